// Whether a closure is valid, and the summary the user sees while the closure
// is set up and at every round of its modification.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// A closure is valid when its exogenous components number ncol - nequat
// (ncol components, nequat equations of the condensed system); exog holds
// the per-variable counts of exogenous components. Prints the summary
// (terminal and log) and sets enok.
void ensum(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, rt::farray_view<std::int32_t, 1> exog,
           bool& enok, rt::text_ref errmes);
