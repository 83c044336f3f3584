// Element totals of the coefficients by value type and phase, counted by the
// size check before the memory set-up and read by the memory estimates, and
// the flags of the passes and membership functions that check reads.
// Each count is kept as an integer (what the arrays are sized with) and as a
// double (what the 4-byte limit tests compare).
#pragma once

#include <cstdint>

#include "solver/runstate/psimmod1.h"

namespace fvinc1 {
// The preliminary pass runs; it has been set up.
inline bool prelim = false;
inline bool didpre = false;
// Real and integer elements of the coefficients used before and during the
// simulation.
inline std::int64_t tprcm = 0;
inline std::int32_t tpicm = 0;
}  // namespace fvinc1

namespace fvinc4 {
inline double tprcmdouble = 0, tpicmdouble = 0;
}  // namespace fvinc4

namespace psimmod2 {
// The same for the post-simulation coefficients.
inline std::int32_t tprcmps = 0, tpicmps = 0;
inline double tprcmpsdouble = 0, tpicmpsdouble = 0;
}  // namespace psimmod2

namespace nbngcom1 {
// Every membership function was computed in the first pass; index
// conditions were turned into sums (the values array then has one entry).
inline bool mfalldonefstpas = false;
inline bool haveconvertediinstosums = false;
}  // namespace nbngcom1

namespace coefficient_totals {
inline void reset_state() {
  fvinc1::prelim = fvinc1::didpre = false;
  fvinc1::tprcm = 0;
  fvinc1::tpicm = 0;
  fvinc4::tprcmdouble = fvinc4::tpicmdouble = 0;
  psimmod2::tprcmps = psimmod2::tpicmps = 0;
  psimmod2::tprcmpsdouble = psimmod2::tpicmpsdouble = 0;
  psimmod1::reset_state();
  nbngcom1::mfalldonefstpas = nbngcom1::haveconvertediinstosums = false;
}
}  // namespace coefficient_totals
