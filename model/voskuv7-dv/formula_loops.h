// Loops and totals shared by voskuv7-dv's formula routines. A formula's
// quantifiers nest with the written coefficient's last index outermost and
// its first index innermost; a SUM is an inner loop of its own with its own
// binary64 running total from +0.0.
//
//   loop2(2, 1, [&](I c, I r) { out(c, r) = frame::sub32(a(c, r), b(c, r)); });
//   out(j, i) = frame::r32(total(5, [&](I k) { return makeb(j, k, i); }));
#pragma once

#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/program/frame/eval.h"
#include "model/program/frame/model_data.h"

namespace voskuv7_dv::loops {

using I = std::int32_t;

// Elements of set `setno` now (a negative size counts as 0).
inline I n(std::int32_t setno) { return static_cast<I>(frame::size(setno)); }
// Position in its big set of element k of subset `ssno`.
inline I at(std::int32_t ssno, I k) { return static_cast<I>(frame::map(ssno, k)); }

template <class F>
void loop1(std::int32_t a, F&& f) {
  for (I x = 1; x <= n(a); ++x) f(x);
}
template <class F>
void loop2(std::int32_t a, std::int32_t b, F&& f) {
  for (I y = 1; y <= n(b); ++y)
    for (I x = 1; x <= n(a); ++x) f(x, y);
}
template <class F>
void loop3(std::int32_t a, std::int32_t b, std::int32_t c, F&& f) {
  for (I z = 1; z <= n(c); ++z)
    for (I y = 1; y <= n(b); ++y)
      for (I x = 1; x <= n(a); ++x) f(x, y, z);
}
template <class F>
void loop4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, F&& f) {
  for (I w = 1; w <= n(d); ++w)
    for (I z = 1; z <= n(c); ++z)
      for (I y = 1; y <= n(b); ++y)
        for (I x = 1; x <= n(a); ++x) f(x, y, z, w);
}

// SUM(k:set, term(k)): each binary32 term widened, a binary64 term (a
// nested SUM's total) taken as it is; the unrounded total.
template <class F>
double total(std::int32_t setno, F&& term) {
  frame::sum64 s;
  for (I k = 1; k <= n(setno); ++k) s.add(term(k));
  return s.value();
}
// A SUM whose body has several terms: `terms(k, s)` adds each to the
// running total on its own, in the order written.
template <class F>
double total_of_terms(std::int32_t setno, F&& terms) {
  frame::sum64 s;
  for (I k = 1; k <= n(setno); ++k) terms(k, s);
  return s.value();
}
// SUM(m:small, IF(map(m) = i, term(m))): the whole small set in order, the
// terms of the elements that the subset map carries to i.
template <class F>
double total_mapped(std::int32_t small, std::int32_t ssno, I i, F&& term) {
  frame::sum64 s;
  for (I m = 1; m <= n(small); ++m) {
    if (at(ssno, m) == i) s.add(term(m));
  }
  return s.value();
}

// A quotient whose condition keeps its divisor away from zero: the binary64
// division with nothing to count.
inline double guarded(float x, float y) { return static_cast<double>(x) / static_cast<double>(y); }

// out = x over (S1) and over (S2, S1), bit for bit.
inline void copy1(std::int32_t x, std::int32_t out) {
  const auto v = frame::coefficient<1>(x, {1});
  const auto o = frame::coefficient<1>(out, {1});
  loop1(1, [&](I i) { o(i) = v(i); });
}
inline void copy2(std::int32_t x, std::int32_t out) {
  const auto v = frame::coefficient<2>(x, {2, 1});
  const auto o = frame::coefficient<2>(out, {2, 1});
  loop2(2, 1, [&](I i, I j) { o(i, j) = v(i, j); });
}

// The value a position term stores: the chosen term widened, +0.0 added for
// each term that does not apply, rounded (a -0.0 term is stored as +0.0).
inline float chosen(float term) { return frame::r32(frame::add64(frame::w64(term), +0.0)); }
// (v / 100 + 1) * c, all in binary32 (a literal divisor: no zero test).
inline float grown(float v, float c) { return frame::mul32(frame::add32(frame::div32(v, 100.0f), 1.0f), c); }

}  // namespace voskuv7_dv::loops
