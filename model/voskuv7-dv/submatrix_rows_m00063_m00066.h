// What the submatrix routines of blocks m00063 to m00066 share beyond
// submatrix_rows.h: the components of variables over set 5 and set 1, the
// welfare factor X of a row, and the logarithm guard that ends a routine's
// rows.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/program/frame/eval.h"
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/submatrix_tables_m00063_m00066.h"

namespace voskuv7_dv::sm {

using frame::add64;
using frame::div32;
using frame::mul64;
using frame::sub64;

// Components of variables over (S5, S1) and over (Sn, S5, S1), n = sz of
// the first set, first argument fastest.
inline I c51(I a, I r) { return a + sz(5) * (r - 1); }
inline I cx51(I n, I x, I a, I r) { return x + n * ((a - 1) + sz(5) * (r - 1)); }

// X = c00198(r) * 0.01, the welfare scale of row r of E_EV_ALT.
inline float scale_x(const frame::view<float, 1>& c198, I r) { return mul32(c198(r), 0.01f); }

// Column i of a row (i, r): its commodity alone.
inline I commodity_only(I i, I) { return i; }

// The row's index r over set 1, as the error record names it.
inline frame::where row_index(I r) { return frame::where{{"r", r, 1}}; }

// A zero divisor of either sign: the first one of the call is recorded
// (code 2, division `divno`, numerator and divisor) and reported after the
// rows; a later one changes nothing.
inline void refuse_division(frame::eval& ev, I divno, float numerator, float divisor, I r) {
  if (ev.ier != 0) return;
  ev.ier = 2;
  frame::record_failure(frame::op_kind::division, divno, numerator, divisor, row_index(r));
}

// The guard of a logarithm of `v` (binary64): a value not above zero (a
// NaN passes) records the failure (code 32, over any earlier one, the value
// rounded to binary32) and reports it at once. False when the guard fired:
// the routine then takes no logarithm and hands over no further row, also
// should the report return.
inline bool log_allowed(frame::eval& ev, double v, I logno, I r) {
  if (!(v <= 0.0)) [[likely]] return true;
  ev.ier = 32;
  frame::record_failure(frame::op_kind::loge, logno, static_cast<float>(v), 0.0f, row_index(r));
  frame::report_arith_error(ev.ier, ev.axtun(), ev.errmes());
  return false;
}

}  // namespace voskuv7_dv::sm
