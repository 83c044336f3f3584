// A statement, or a part of one, printed from its token records in the form
// the modeller wrote it: references with their arguments and set mappings,
// operators, sums, quantifiers, conditions, constants and function names, in
// lines of at most 75 characters, each led by 5 blanks.
//
//   nbcndm2("ngfv", 0, n, rec, 1, n, "TER", 0, ...model tables..., errmes);
//   //      X(i) = A(i) * {B(i) + C(i)}
//
// Nested parentheses print in turn as "{ }", "[ ]", "( )", outermost "{". A
// reference is broken between arguments, never inside one. A token with no
// printed form is skipped with a counted warning and errmes
// "W-Unexpected token encountered in NBCNDM2"; printing goes on.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Prints the tokens starting at positions `stpos`..`endpos` of `array`
// (`maxsiz` records) on the terminal (and the log). `caller` must be "ngfv"
// and `mode` "TER"; `outun` is not used. The model tables give the names:
// coefficients `csnam` and argument counts `csnind`, variables `vcnam` and
// `vcnind` (one past `mmnvc` is the zero variable), sets `stnam`, `stelst`,
// sizes `stszub` and first element positions `stadd` in the element names
// `stel` (`mmel` of them), index names `innam`.
void nbcndm2(std::string_view caller, std::int32_t unit, std::int32_t maxsiz, rt::text_array_view array,
             std::int32_t stpos, std::int32_t endpos, std::string_view mode, std::int32_t outun, std::int32_t mmncs,
             std::int32_t numcs, rt::text_array_view csnam, const rt::farray_view<std::int32_t, 1>& csnind,
             std::int32_t mmnvc, std::int32_t numvc, rt::text_array_view vcnam,
             const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst, std::int32_t numst,
             rt::text_array_view stnam, const rt::farray_view<char, 1>& stelst,
             const rt::farray_view<std::int32_t, 1>& stszub, const rt::farray_view<std::int32_t, 1>& stadd,
             std::int64_t mmel, rt::text_array_view stel, std::int32_t mmnin, std::int32_t numin,
             rt::text_array_view innam, rt::text_ref errmes);
