// End-of-run summary of the equations that the solves did not satisfy
// accurately (counted in /zbwens/ `nwens`; `nwensalloksubint` those of the
// accepted subintervals under automatic accuracy). Too many of them, more
// than a tenth of the `totrow` equations per solve, end the run.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void zbrens(std::int32_t nwens, bool autacc, std::int32_t nwensalloksubint, std::int32_t nsint, std::int32_t dmstsl,
            std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t totrow, rt::text_ref errmes);
