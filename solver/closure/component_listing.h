// Listings of chosen components for the lists dialogue: the components
// marked with a letter so far (chwch) and the components of a pointer list
// (whichc). Each variable gets an "All" line or a "Just ... namely
// components:" line followed by its component numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// On `unit` (0: the terminal): the components whose letter in sset (after
// sksset letters) is setch; scomp holds their per-variable counts; the
// numbers are written as compact ranges on lines of linwid characters.
void chwch(std::int32_t unit, std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<const std::int32_t, 1> ncomp,
           rt::farray_view<const std::int32_t, 1> scomp, std::int32_t dsset, std::int32_t sksset,
           rt::farray_view<const char, 1> sset, std::string_view setdes, char setch, std::int32_t linwid,
           rt::text_ref errmes);

// On `unit` (0: the terminal): the components of the pointer list (numcom,
// totlis, list; len1 the sizes), under the description descri, in lines of
// at most llinew characters.
void whichc(std::int32_t unit, std::int32_t nvar, rt::text_array_view var, rt::farray_view<const std::int32_t, 1> len1,
            rt::farray_view<const std::int32_t, 1> numcom, std::int32_t mmlist, std::int32_t totlis,
            rt::farray_view<std::int32_t, 1> list, std::string_view descri, std::int32_t llinew, rt::text_ref errmes);
