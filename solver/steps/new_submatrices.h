// Widening of new left-hand-side entries to whole submatrices.
//
// When a step meets entries outside the pattern kept with the pivots and
// gives the kept pivots up, the LHS can be enlarged before the new analysis
// so that the pattern kept from this step already holds the entries later
// steps are likely to bring. For each (equation, condensed variable) pair in
// which a new entry was found, every position that the variable's
// occurrence in the equation can fill is added with value zero; afterwards
// the LHS is sorted by column again.
//
//   i32 lhsnz = ngmnz::eqnz;  bool ok = false;
//   ngsim3sm(600, 1, cvcno, eqno, false, lhsnz, cap, cap, cap, ok, errmes);
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `newsubmateqno`/`newsubmatcvcno` (1..`numnewsubmat`): equation numbers and
// condensed-variable numbers. Entries are added to ngmnz::eqcoef/eqrow/eqcol
// after position `lhsnz`, which grows by their number; the LHS is then sorted
// by column into fvinc5::colptr (N = fvinc1::totrow). With
// `ludecomposetranspose` rows belong to condensed variables and columns to
// equations. `storedsubmatentriesok` turns false when the triplet arrays are
// full (the entries that fitted stay).
void ngsim3sm(std::int32_t maxnewsubmat, std::int32_t numnewsubmat,
              rt::farray_view<std::int32_t, 1> newsubmatcvcno, rt::farray_view<std::int32_t, 1> newsubmateqno,
              bool ludecomposetranspose, std::int32_t& lhsnz, std::int32_t maxeqcoefposuse,
              std::int32_t maxeqrowposuse, std::int32_t maxeqcolposuse, bool& storedsubmatentriesok,
              rt::text_ref errmes);
