// Pieces of the by-blocks factorisation phase of the step solver.
//
//   const i32 job = ngsim_factorise_job(nd48a, debug53, modify, allabove, use48orig);
//   ngsim_values_for_save(totrow, lhnzor, mmnz, eqcoef, eqcol, errmes);   // analysis out of space
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The factorisation job of the step, with its message: 1 after an analysis
// of this step (or under debug option 53); 2 to reuse the pivots of an
// earlier step; for a reused sequence modified for new entries, not all
// above, 1 with the unchanged kernel (`use48orig`) and 81 with the changed
// one.
std::int32_t ngsim_factorise_job(bool nd48a, bool debug53, bool modifypivotinfo, bool modifypivotinfoallabove,
                                 bool use48orig);

// After an analysis that ran out of room: stops with "E-MMNZ,LHNZOR
// problem" (15300) when 2 lhnzor exceeds mmnz (or the moves would leave the
// arrays); otherwise moves eqcoef(1..lhnzor) up to eqcoef(totrow+1..) and
// then sets eqcoef(eqcol(k)) = eqcoef(lhnzor+k), k = 1..totrow, the layout
// the save before the memory growth reads.
void ngsim_values_for_save(std::int32_t totrow, std::int32_t lhnzor, std::int32_t mmnz,
                           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqcol,
                           rt::text_ref errmes);

// The factorisation asked for more room (INFO(4) = `info4`): the capacities
// to grow to (/nwnz/) and the run's minima (/zbnz2/, only raised); a request
// within all three present capacities stops with "E-NWMNZ,NWMNZ1,MMNZ2
// problem MA48" (15300). Debug option 107 announces the growth.
void ngsim_factorise_needs_room(std::int32_t info4, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
                                bool debug107, rt::text_ref errmes);
