// Loops and running totals shared by the condensation formulas. They hold
// nothing of either evaluation rule: the loops visit a result's elements
// last index outermost, and a total starts at +0.0 and takes each binary64
// term as the formula writes it (added, or subtracted where a minus stands
// before it). How a term is formed stays in the routine that forms it.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/program/frame/model_data.h"

namespace voskuv7_dv::cond {

using idx = std::int64_t;
using frame::map;
using frame::size;

// Every element of the result, the first index innermost.
template <class F>
void over(std::int32_t s1, F&& f) {
  for (idx i = 1; i <= size(s1); ++i) f(i);
}
template <class F>
void over(std::int32_t s1, std::int32_t s2, F&& f) {
  for (idx j = 1; j <= size(s2); ++j)
    for (idx i = 1; i <= size(s1); ++i) f(i, j);
}
template <class F>
void over(std::int32_t s1, std::int32_t s2, std::int32_t s3, F&& f) {
  for (idx k = 1; k <= size(s3); ++k)
    for (idx j = 1; j <= size(s2); ++j)
      for (idx i = 1; i <= size(s1); ++i) f(i, j, k);
}
template <class F>
void over(std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, F&& f) {
  for (idx l = 1; l <= size(s4); ++l)
    for (idx k = 1; k <= size(s3); ++k)
      for (idx j = 1; j <= size(s2); ++j)
        for (idx i = 1; i <= size(s1); ++i) f(i, j, k, l);
}

// SUM(k, set s, t(k)): from +0.0, each term added in ascending k.
template <class F>
double sum(std::int32_t s, F&& t) {
  double total = +0.0;
  for (idx k = 1; k <= size(s); ++k) total += static_cast<double>(t(k));
  return total;
}
// SUM(k, set s, -t(k)): from +0.0, each term subtracted in ascending k.
template <class F>
double sum_minus(std::int32_t s, F&& t) {
  double total = +0.0;
  for (idx k = 1; k <= size(s); ++k) total -= static_cast<double>(t(k));
  return total;
}

// SUM(l, subset set, IF(l = k, x)) for an element k of the big set: x,
// widened, added once for each element of the subset that maps to k (a
// subset element and a big-set element are equal when the map says so).
inline double sum_matches(std::int32_t ssno, std::int32_t small_set, idx k, double x) {
  double total = +0.0;
  for (idx l = 1; l <= size(small_set); ++l) {
    if (map(ssno, l) == k) total += x;
  }
  return total;
}
// The same with x subtracted at each match (IF(l = k, -1)).
inline double sum_matches_minus(std::int32_t ssno, std::int32_t small_set, idx k, double x) {
  double total = +0.0;
  for (idx l = 1; l <= size(small_set); ++l) {
    if (map(ssno, l) == k) total -= x;
  }
  return total;
}
// SUM(l, set 17, IF(l = k, x)) and the same over set 18, k of set 6.
inline double in17(idx k, double x) { return sum_matches(34, 17, k, x); }
inline double in18(idx k, double x) { return sum_matches(36, 18, k, x); }

// A condition "x > 0" through a quiet comparison: a NaN fails without
// raising the invalid-operation flag.
inline bool positive(float x) { return std::isgreater(x, 0.0f); }

// The binary32 constant 0.01 (0x3C23D70A).
inline constexpr float k001 = 0.01f;

// A binary64 total stored as binary32, rounded once.
inline float rounded(double v) { return static_cast<float>(v); }

}  // namespace voskuv7_dv::cond
