// How the condensation formulas from C00490 on evaluate (registry rules
// `binary64_sums`): the right-hand side is itself a binary64 sum of its
// terms from +0.0; a term is formed in binary32, factor by factor left to
// right as written, and widened as it enters; a binary32 factor in front
// of a binary64 one (a SUM, a count) is widened and the product formed in
// binary64; a minus before the whole right-hand side flips the sign after
// the one rounding. The formulas before C00490 evaluate by another rule:
// nothing here is for them.
//
//   out(i, j) = negated(sum(1, [&](idx k) { return a(i, k, j) * b(i, j); }));   // -SUM(k; a*b)
//   out(i, j) = stored(sum_minus(1, ...) + w64(c(i, j)));                      //  SUM(k; -t) + c
//   out(i) = negated(times(c198(i) * k001, sum(2, ...)));                      // -(c198*0.01*SUM)
#pragma once

#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/program/frame/model_data.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::sums {

using namespace cond;  // NOLINT: the loops and SUM totals
using frame::w64;

// The binary32 constant 0.01 (0x3C23D70A).
using cond::k001;
// The binary32 one of "1.0 - x" and "x - 1".
inline constexpr float one = 1.0f;

// The right-hand side's binary64 total, rounded once.
inline float stored(double total) { return frame::r32(total); }
// -(right-hand side): rounded, then the sign flipped, so a total of +0.0
// is stored as -0.0.
inline float negated(double total) { return frame::neg32(frame::r32(total)); }
// A binary32 factor times a binary64 factor: the binary32 value widened,
// the product formed in binary64 (also where the binary64 factor is a
// count of 0, so an infinite or NaN factor gives NaN).
inline double times(float f, double d) { return frame::mul64(w64(f), d); }

// out(i...) = f(i...) for every element of result `csno` over the given
// sets, the last index outermost.
template <class F>
void fill(std::int32_t csno, std::int32_t s1, F&& f) {
  const auto out = frame::coefficient<1>(csno, {s1});
  over(s1, [&](idx i) { out(i) = f(i); });
}
template <class F>
void fill(std::int32_t csno, std::int32_t s1, std::int32_t s2, F&& f) {
  const auto out = frame::coefficient<2>(csno, {s1, s2});
  over(s1, s2, [&](idx i, idx j) { out(i, j) = f(i, j); });
}
template <class F>
void fill(std::int32_t csno, std::int32_t s1, std::int32_t s2, std::int32_t s3, F&& f) {
  const auto out = frame::coefficient<3>(csno, {s1, s2, s3});
  over(s1, s2, s3, [&](idx i, idx j, idx l) { out(i, j, l) = f(i, j, l); });
}

// SUM(k:s; IF(when(k); t(k))): the term is formed, widened and added only
// where the condition holds; elsewhere nothing is read.
template <class When, class Term>
double sum_where(std::int32_t s, When&& when, Term&& t) {
  frame::sum64 total;
  for (idx k = 1; k <= size(s); ++k) {
    if (when(k)) total.add(t(k));
  }
  return total.value();
}

// SUM(m:s; IF(map_ss(m) = target; 1)): how many elements of set s the map
// of subset `ss` sends onto element `target` of the big set, as a binary64
// whole number (one added per match). Map values compare as integers.
inline double count(std::int32_t ss, std::int32_t s, idx target) {
  frame::sum64 n;
  for (idx m = 1; m <= size(s); ++m) {
    if (map(ss, m) == target) n.add(1.0);
  }
  return n.value();
}

// The products that many of these formulas sum, each formed left to right
// in binary32 after its leading factor `lead` (an element, or a factor
// times an element, already formed):
//   shares(lead, i, a, b, c) = lead * c00116(a, c) * c00132(a, b, c) * c00123(i, a, b, c)
//   flows(lead, a, b, c)     = lead * c00116(a, c) * c00375(a, b, c)
struct shares {
  frame::view<float, 2> c116 = view_of(coef::c00116);
  frame::view<float, 3> c132 = view_of(coef::c00132);
  frame::view<float, 4> c123 = view_of(coef::c00123);
  float operator()(float lead, idx i, idx a, idx b, idx c) const {
    return lead * c116(a, c) * c132(a, b, c) * c123(i, a, b, c);
  }
};
struct flows {
  frame::view<float, 2> c116 = view_of(coef::c00116);
  frame::view<float, 3> c375 = view_of(coef::c00375);
  float operator()(float lead, idx a, idx b, idx c) const { return lead * c116(a, c) * c375(a, b, c); }
};

// f(x) = c00198(x) * 0.01 in binary32, formed before it multiplies anything.
struct percent {
  frame::view<float, 1> c198 = view_of(coef::c00198);
  float operator()(idx x) const { return c198(x) * k001; }
};

// c00072(k, l) * v - v * c00074(k, l) in binary32, the two products
// rounded before the difference (v an element over set 5 at k and set 1
// at l).
struct margins {
  frame::view<float, 2> c072 = view_of(coef::c00072);
  frame::view<float, 2> c074 = view_of(coef::c00074);
  float operator()(float v, idx k, idx l) const { return c072(k, l) * v - v * c074(k, l); }
};

}  // namespace voskuv7_dv::sums
