// Range tests of coefficient values and the run's summary of range-check
// and assertion warnings. A coefficient is tested at most once per pass,
// through the range test of the simulation layer (ngcuv), on its current
// values at the start of a simulation ("s") or its updated values ("u").
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Resets the range-check and assertion warning counters and their limits
// (/ngrcw1/, ngbas1) at the start of the run.
void ngirwa(rt::text_ref errmes);
// The summary at the end of the run: the range-check warnings by kind of
// value (counted as one general warning) and the failed assertions with
// the file holding their values. Prints nothing when there were none.
void ngerwa(rt::text_ref errmes);
