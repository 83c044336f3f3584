// The range test of one coefficient's values against the restrictions of
// its declaration (GE, GT, LE, LT with a bound), for initial values ("s"),
// updated values ("u") and extrapolated updated values ("e"). Failures are
// echoed, counted as range-check warnings of the run and decide whether
// the subinterval passes its range tests (`rtsiok`) and may continue
// (`contsi`).
#pragma once

#include <cstdint>
#include <span>

#include "solver/base/fixed_text.h"

// `rarray` holds the values first index fastest with the 7 extents
// `dimarray`; each index runs from 1 to its `sizearray` entry. `silen` is
// the subinterval's length, `minsil` the minimum length, `minsfl` "c" when
// the run continues at the minimum length. `errmes` receives the warning
// text of a counted failure when automatic accuracy is off.
void ngcuv(std::int32_t csno, char when, std::span<const std::int32_t> dimarray, std::span<const float> rarray,
           std::span<const std::int32_t> sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, rt::text_ref errmes);
