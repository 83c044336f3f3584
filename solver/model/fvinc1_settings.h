// Run settings of module fvinc1 that the generated statement routines and
// their services read: echo, zero entries, the shock side, the values of
// divisions by zero and the solution method. The main program and the
// Command-file options set them before the first pass.
#pragma once

#include "solver/base/fixed_text.h"

namespace fvinc1 {
// Progress messages of every statement (counts, timings) are written.
inline bool echo1 = false;
// Zero submatrix entries are kept as LHS entries.
inline bool kzc = false;
// Entries of exogenous columns go to the shock side as the LHS is built.
inline bool fmrhsc = false;
// Values given to zero divided by zero and to nonzero divided by zero.
inline float zdzval = 0.0f;
inline float ndzval = 0.0f;
// Solution method ("euler", "midpt", "gragg", ...).
inline rt::ftext<6> method;

inline void reset_settings() {
  echo1 = kzc = fmrhsc = false;
  zdzval = ndzval = 0.0f;
  method = "";
}
}  // namespace fvinc1
