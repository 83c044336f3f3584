// Components named by a variable and an argument list: x(GOODS,AREA),
// x("food",AREA), x(SUBG,AREA). The list parsed by `clas` (set numbers, 0
// for a quoted element) is checked against the variable's own argument sets
// and turned into the component numbers it denotes, every combination of the
// given sets' elements with the first argument varying fastest.
//
// A set given for an argument must be the variable's set or a subset
// declared directly in it (the translator declares the implied subsets, so
// a subset of a subset is found directly); its elements are carried over to
// the variable's set through the subset map, or the offset of an
// intertemporal subset.
//
//   // x over (GOODS,AREA) of sizes 3 and 2, SUBG = {third, first} of GOODS
//   clcmpa("x", 15, 2, arg /* SUBG, AREA */, arge, ..., 10, "COMPS", 0, comps, ncmp,
//          false, cvclvn, argok, isinc, errmes);          // 3, 1, 6, 4; isinc false
//
// `kxparg` is the position rule of an argument tuple in an array of up to
// 10 dimensions, shared with the rest of the library.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes the `ncmp` component numbers of variable `vname` (found among
// vcnam(1..numvc) without regard to case, or among the levels names
// `cvclvn` when `levok`) with the arguments arg/arge(1..narg) into
// comps(skcomp+1 ...) (`mmcomp` entries, named `dname` in the size report).
// `argok` is false after a user error (an unknown variable, a wrong number
// of arguments, an element not in its set, a set not a subset of the
// required one), which is reported and stops the run with code 17000 unless
// the run is in recovery mode. `isinc` tells that the numbers strictly
// increase.
void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg,
            rt::text_array_view arge, std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, std::int32_t mmcomp, std::string_view dname,
            std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, std::int32_t& ncmp, bool levok,
            rt::text_array_view cvclvn, bool& argok, bool& isinc, rt::text_ref errmes);

// Maps position `indval` within the set given for argument `indno` to the
// position `xelt` within the variable's own argument set, through the
// subset steps ssmaps(smapsk(indno)+1 .. smapsk(indno+1)) (the last
// argument's steps end at `nsmap`). An argument after `narg` gives 1; an
// argument given as element-and-set (arg < 0) gives xarg(indno).
void clcma1(std::int32_t indval, std::int32_t indno, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int64_t, 1> ssmpst, rt::farray_view<char, 1> sttp, std::int32_t mmnss,
            std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios, std::int32_t mmarg, std::int32_t narg,
            rt::farray_view<std::int32_t, 1> arg, rt::farray_view<std::int32_t, 1> xarg, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::farray_view<std::int32_t, 1> smapsk,
            std::int32_t dsmap, std::int32_t nsmap, rt::farray_view<std::int32_t, 1> ssmaps, std::int32_t& xelt,
            rt::text_ref errmes);

// The 1-based position of the element with indices args(1..narg) in an
// array of extents argsz(1..narg): `fastin` "f" first index fastest (up to
// 10 dimensions), "l" last index fastest (up to 7). No index is checked
// against its extent.
std::int32_t kxparg(std::string_view fastin, std::int32_t mmarg, std::int32_t narg,
                    rt::farray_view<std::int32_t, 1> argsz, rt::farray_view<std::int32_t, 1> args,
                    rt::text_ref errmes);
