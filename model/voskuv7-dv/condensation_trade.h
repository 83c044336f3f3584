// The trade aggregates of the condensation formulas C00765 to C00801: the
// negated sums of products of VXW and C00767 (VMCIF and C00597) with the
// trade shares, and the picks of one element of set 2 through subset 1.
// Each summand is formed in binary32 left to right and widened; the SUM is
// binary64 from +0.0; a minus before the SUM flips the rounded value.
#pragma once

#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::cond {

using frame::coefficient;
using frame::mul32;
using frame::mul64;
using frame::neg32;
using frame::r32;
using frame::sub32;
using frame::w64;

// A value stored under a minus before its SUM: rounded first, then negated.
inline float negated(double total) { return neg32(r32(total)); }

// -SUM(k, S2, A(k,b)*B(k,b)*X(a,k,b)) over (a:3, b:1).
inline void over_s2_by_3(std::int32_t a_no, std::int32_t b_no, std::int32_t x_no, std::int32_t out) {
  const auto A = coefficient<2>(a_no, {2, 1});
  const auto B = coefficient<2>(b_no, {2, 1});
  const auto X = coefficient<3>(x_no, {3, 2, 1});
  const auto o = coefficient<2>(out, {3, 1});
  over(3, 1, [&](idx a, idx b) {
    o(a, b) = negated(sum(2, [&](idx k) { return mul32(mul32(A(k, b), B(k, b)), X(a, k, b)); }));
  });
}
// -SUM(j, S1, A(b,j)*B(b,j)*X(a,b,j)) over (a:3, b:2).
inline void over_s1_by_3(std::int32_t a_no, std::int32_t b_no, std::int32_t x_no, std::int32_t out) {
  const auto A = coefficient<2>(a_no, {2, 1});
  const auto B = coefficient<2>(b_no, {2, 1});
  const auto X = coefficient<3>(x_no, {3, 2, 1});
  const auto o = coefficient<2>(out, {3, 2});
  over(3, 2, [&](idx a, idx b) {
    o(a, b) = negated(sum(1, [&](idx j) { return mul32(mul32(A(b, j), B(b, j)), X(a, b, j)); }));
  });
}
// -SUM(k, S2, A(k,a)*B(k,a)*X(k,a)) over a:1.
inline void over_s2(std::int32_t a_no, std::int32_t b_no, std::int32_t x_no, std::int32_t out) {
  const auto A = coefficient<2>(a_no, {2, 1});
  const auto B = coefficient<2>(b_no, {2, 1});
  const auto X = coefficient<2>(x_no, {2, 1});
  const auto o = coefficient<1>(out, {1});
  over(1, [&](idx a) { o(a) = negated(sum(2, [&](idx k) { return mul32(mul32(A(k, a), B(k, a)), X(k, a)); })); });
}
// -SUM(j, S1, A(a,j)*B(a,j)*X(a,j)) over a:2.
inline void over_s1(std::int32_t a_no, std::int32_t b_no, std::int32_t x_no, std::int32_t out) {
  const auto A = coefficient<2>(a_no, {2, 1});
  const auto B = coefficient<2>(b_no, {2, 1});
  const auto X = coefficient<2>(x_no, {2, 1});
  const auto o = coefficient<1>(out, {2});
  over(2, [&](idx a) { o(a) = negated(sum(1, [&](idx j) { return mul32(mul32(A(a, j), B(a, j)), X(a, j)); })); });
}

// VXW and its reciprocal C00767 over (S2, S1). A routine views only the
// arrays its statement has: the memory service makes those available and
// no others.
struct vxw_pair {
  frame::view<float, 2> c158 = view_of(coef::c00158);
  frame::view<float, 2> c767 = view_of(coef::c00767);
  // c00158(k,j)*c00767(k,j), binary32.
  float value(idx k, idx j) const { return mul32(c158(k, j), c767(k, j)); }
};
// The VXW flows: c00158(k,j)*c00767(k,j)*c00027(k,j,b), binary32 left to right.
struct vxw_flows {
  vxw_pair v;
  frame::view<float, 3> c27 = view_of(coef::c00027);
  float operator()(idx k, idx j, idx b) const { return mul32(v.value(k, j), c27(k, j, b)); }
};
// VMCIF and C00597 over (S2, S1).
struct vmcif_pair {
  frame::view<float, 2> c160 = view_of(coef::c00160);
  frame::view<float, 2> c597 = view_of(coef::c00597);
  // c00160(k,j)*c00597(k,j), binary32.
  float value(idx k, idx j) const { return mul32(c160(k, j), c597(k, j)); }
};
// -SUM(k, S2, [k = map_1(a)]*(-c(a,b)) * y(k, b)): the bracket is a binary64
// factor, the negated c widened at k = map_1(a) and +0 elsewhere, and it
// multiplies y at every k (so a NaN or an infinite y anywhere reaches the
// total). c is read only at the selected k.
template <class Y>
double picked(const frame::view<float, 2>& c, idx a, idx b, Y&& y) {
  const idx at = map(1, a);
  double s = +0.0;
  for (idx k = 1; k <= size(2); ++k) {
    const double bracket = k == at ? w64(neg32(c(a, b))) : +0.0;
    s += mul64(bracket, w64(y(k)));
  }
  return s;
}
// -SUM(j, S1, (c00116(a,j)*c00028(a,b,j)*c00131(a,b,j) - c00131(a,b,j)*c00028(a,b,j))
//             * (c00160(a,j)*c00597(a,j))) over (a:2, b:1); also C00790 of block m00040.
inline void fob_rows(std::int32_t out) {
  const vmcif_pair v;
  const auto c116 = view_of(coef::c00116);
  const auto c28 = view_of(coef::c00028);
  const auto c131 = view_of(coef::c00131);
  const auto o = coefficient<2>(out, {2, 1});
  over(2, 1, [&](idx a, idx b) {
    o(a, b) = negated(sum(1, [&](idx j) {
      const float d = sub32(mul32(mul32(c116(a, j), c28(a, b, j)), c131(a, b, j)), mul32(c131(a, b, j), c28(a, b, j)));
      return mul32(d, v.value(a, j));
    }));
  });
}
}  // namespace voskuv7_dv::cond
