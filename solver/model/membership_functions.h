// The membership functions the condensation introduces ("mf" statements):
// for every element of the domain set, the position of the element of the
// same name (case ignored) in the codomain set, or 0 where it has none.
//
//   ng1mf(igno, fstpas, errmes);   // appends the values, sets mfskippos
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Computes the values of "mf" statement `igno` when the preliminary pass or
// the first pass (`fstpas`) runs and the statement is not of the
// post-simulation passes; appends them to nbngcom1::mfvaluesarray (grown as
// needed, keeping what is there) and points the function's mfskippos at
// them. Does nothing once index conditions have been turned into sums.
void ng1mf(std::int32_t igno, bool fstpas, rt::text_ref errmes);
