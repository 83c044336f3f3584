// Listings of a set of variable components at the terminal (unit 0) or on a
// file unit: the total, then per variable either all its components or just
// some, with their numbers as a compact list.
//   whichc: the set as a component pointer list (counts `numcom`, numbers
//           `list`; a variable with all components has no list entries);
//   chwch:  the set as status letters, the components whose letter in
//           sset(sksset + start of the variable + k) is `setch`.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

void whichc(std::int32_t unit, std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> len1,
            rt::farray_view<std::int32_t, 1> numcom, std::int32_t mmlist, std::int32_t totlis,
            rt::farray_view<std::int32_t, 1> list, std::string_view descri, std::int32_t llinew,
            rt::text_ref errmes);

void chwch(std::int32_t unit, std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> scomp, std::int32_t dsset, std::int32_t sksset,
           rt::farray_view<char, 1> sset, std::string_view setdes, char setch, std::int32_t linwid,
           rt::text_ref errmes);
