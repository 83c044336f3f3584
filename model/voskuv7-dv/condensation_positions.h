// The position forms of the condensation formulas C00814 on: half of a
// reciprocal total times one column of GDPEXP_FPIQ or GDPEXP_IPFQ (built in
// with 6 columns, one per expenditure category of set 19), taken at a fixed
// position of set 19, or once for each element of set 47 that subset 93
// maps to that position. A summand whose position is not selected is not
// formed and reads nothing: an infinity or a NaN elsewhere in the columns
// never reaches the result. The summand is binary32 (0.5 times the total
// first, then the column, then the sign), the SUM binary64 from +0.0.
#pragma once

#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/voskuv7-dv/condensation_loops.h"

namespace voskuv7_dv::cond {

enum class sign : bool { plus, minus };

// (0.5*half_of(a))*column(a, c), negated for a minus row.
inline float half_share(const frame::view<float, 1>& half_of, const frame::view<float, 2>& column, idx a, idx c,
                        sign s) {
  const float p = frame::mul32(frame::mul32(0.5f, half_of(a)), column(a, c));
  return s == sign::minus ? frame::neg32(p) : p;
}

// out(a) = SUM(j, S19, [j = c]*(+-0.5*total(a)*column(a, c))) over a in S1.
inline void at_category(std::int32_t total, std::int32_t column, idx c, sign s, std::int32_t out) {
  const auto h = frame::coefficient<1>(total, {1});
  const auto col = frame::coefficient<2>(column, {1, -6});
  const auto o = frame::coefficient<1>(out, {1});
  over(1, [&](idx a) {
    double t = +0.0;
    for (idx j = 1; j <= size(19); ++j) {
      if (j == c) t += frame::w64(half_share(h, col, a, c, s));
    }
    o(a) = frame::r32(t);
  });
}

// out(a) = SUM(k, S47, [map_93(k) = c]*(+-0.5*total(a)*column(a, c))) over a in S1.
inline void at_mapped_category(std::int32_t total, std::int32_t column, idx c, sign s, std::int32_t out) {
  const auto h = frame::coefficient<1>(total, {1});
  const auto col = frame::coefficient<2>(column, {1, -6});
  const auto o = frame::coefficient<1>(out, {1});
  over(1, [&](idx a) {
    double t = +0.0;
    for (idx k = 1; k <= size(47); ++k) {
      if (map(93, k) == c) t += frame::w64(half_share(h, col, a, c, s));
    }
    o(a) = frame::r32(t);
  });
}

}  // namespace voskuv7_dv::cond
