// What the submatrix routines of voskuv7-dv share: the walk over an
// equation's rows (first argument innermost, each row handed over after its
// terms, also an empty one) and the short names their bodies use.
//
//   rows(rw, 5, 1, [&](I a, I b) {            // E_qo(a:S5, b:S1)
//     for (I k = 1; k <= n2; ++k) rw.add(k + n2 * (b - 1), value(k, a, b));
//   });
#pragma once

#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/rows.h"
#include "model/voskuv7-dv/submatrix_tables_m00044_m00057.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::sm {

using I = std::int32_t;
using frame::add32;
using frame::coefficient;
using frame::mul32;
using frame::neg32;
using frame::r32;
using frame::sub32;
using frame::w64;

// The size of a set as a loop bound and stride.
inline I sz(I setno) { return static_cast<I>(frame::size(setno)); }
// Element k of subset `ssno` as a position in its big set.
inline I at(I ssno, I k) { return static_cast<I>(frame::map(ssno, k)); }

// Coefficient `csno` over (S1), over (S2, S1) and over (S2, S1, S1).
inline frame::view<float, 1> c1(I csno) { return coefficient<1>(csno, {1}); }
inline frame::view<float, 2> c2(I csno) { return coefficient<2>(csno, {2, 1}); }
inline frame::view<float, 3> c3(I csno) { return coefficient<3>(csno, {2, 1, 1}); }

// Components of variables over (S2, S1), (S2, S1, S1) and (S3, S2, S1, S1),
// first argument fastest.
inline I c21(I j, I k) { return j + sz(2) * (k - 1); }
inline I c211(I j, I a, I b) { return j + sz(2) * ((a - 1) + sz(1) * (b - 1)); }
inline I c3211(I n, I j, I a, I b) { return n + sz(3) * ((j - 1) + sz(2) * ((a - 1) + sz(1) * (b - 1))); }

// Rows over one set.
template <class Terms>
void rows(frame::row_builder& rw, I s1, Terms&& terms) {
  const I n1 = sz(s1);
  for (I a = 1; a <= n1; ++a) {
    terms(a);
    rw.hand_over();
  }
}

// Rows over two sets, the second outermost.
template <class Terms>
void rows(frame::row_builder& rw, I s1, I s2, Terms&& terms) {
  const I n1 = sz(s1), n2 = sz(s2);
  for (I b = 1; b <= n2; ++b) {
    for (I a = 1; a <= n1; ++a) {
      terms(a, b);
      rw.hand_over();
    }
  }
}

// Rows over three sets, the last outermost.
template <class Terms>
void rows(frame::row_builder& rw, I s1, I s2, I s3, Terms&& terms) {
  const I n1 = sz(s1), n2 = sz(s2), n3 = sz(s3);
  for (I c = 1; c <= n3; ++c) {
    for (I b = 1; b <= n2; ++b) {
      for (I a = 1; a <= n1; ++a) {
        terms(a, b, c);
        rw.hand_over();
      }
    }
  }
}

// A routine whose rows r of set 1 take one candidate for each c of set 2:
// `make` builds the value function (its array views) once the routine runs;
// value(c, r) goes on column col(c, r).
template <class Col, class Make>
void by_commodity(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                  Col&& col, Make&& make) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    const I n2 = sz(2);
    rows(rw, 1, [&](I r) {
      for (I c = 1; c <= n2; ++c) rw.add(col(c, r), value(c, r));
    });
  });
}

// One entry per row r of set 1, on column r: c00043(r) * 100.
inline void income_hundredfold(const frame::identity& id, const frame::submatrix_counts& counts,
                               frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    rows(rw, 1, [&](I r) { rw.add(r, mul32(c43(r), 100.0f)); });
  });
}

inline I own_c(I c, I r) { return c21(c, r); }
inline I com_c(I c, I) { return c; }

// The component (x, j, r) of a variable over (S6, S5, S1).
inline I x_j_r(I x, I j, I r) { return x + sz(6) * ((j - 1) + sz(5) * (r - 1)); }

}  // namespace voskuv7_dv::sm
