// Shock values for a run without a Command file: after the shocked
// components have been chosen, one value per shocked component, typed at the
// terminal (or read from the Stored-input file) or read from a text shock
// file per variable.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// shkcmp(i) components of variable i are shocked (tshock in all); the values
// go into shock(1..tshock) in the order of the shock list (variables in
// order, each variable's shocked components in list order). A shock file is
// opened on unit `shkun` and its name returned in `shfile`. ncomp is not
// consulted.
void zbshk(std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<const std::int32_t, 1> ncomp,
           rt::farray_view<const std::int32_t, 1> shkcmp, std::int32_t mmshk, std::int32_t tshock,
           rt::farray_view<float, 1> shock, std::int32_t shkun, rt::text_ref shfile, rt::text_ref errmes);
