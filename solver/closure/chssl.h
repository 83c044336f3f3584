// The lists way of choosing components: a small command loop in which the
// user builds a chosen set out of a before set ("a"/"s" lists of variables,
// "m" macro variables, "w" and "c" listings, "f" finish, "q" quit, "?"
// help). The chosen set comes back as a pointer list and status letters
// ("y" chosen).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Before set: bcomp/blist (capacity dblist) and its letters bset from stbset
// (capacity dbset), described as bname. Chosen set: scomp/slist/tslist
// (capacity dslist, named dslnam) and letters sset from stsset (capacity
// dsset), described as sname; nchosn its size; quit when the user gave up.
// mmline (at most 200) is the longest input line. The set-argument, order
// and subset arguments are handed to the argument-list parser.
void chssl(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vname,
           rt::farray_view<std::int32_t, 1> bcomp, std::int32_t dblist, rt::farray_view<std::int32_t, 1> blist,
           std::int32_t dbset, std::int32_t stbset, rt::farray_view<char, 1> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, rt::farray_view<std::int32_t, 1> scomp,
           std::int32_t dslist, std::string_view dslnam, rt::farray_view<std::int32_t, 1> slist, std::int32_t& tslist,
           std::int32_t dsset, std::int32_t stsset, rt::farray_view<char, 1> sset, std::int32_t mmline, bool stvaav,
           std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t dvcnin,
           rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
           bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes);
