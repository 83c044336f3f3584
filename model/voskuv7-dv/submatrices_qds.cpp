// Submatrices of equation E_qds(i:S2, r:S1), the routines block m00049 runs
// after those of E_pt and the first ones of E_qds: one product per row, and
// the two terms of tfd and tfm, whose second merges onto the first's
// column (i, k, r).
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// One entry per row: sign * (cx(i,r) * cy(i,r)) on column col(i, r).
template <class Col>
void product(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, I x,
             I y, bool negated, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto cx = coefficient<2>(x, {2, 1});
    const auto cy = coefficient<2>(y, {2, 1});
    rows(rw, 2, 1, [&](I i, I r) {
      const float v = mul32(cx(i, r), cy(i, r));
      rw.add(col(i, r), negated ? neg32(v) : v);
    });
  });
}

I own(I i, I r) { return i + sz(2) * (r - 1); }
I first(I i, I) { return i; }
I second(I, I r) { return r; }

struct trade_arrays {
  frame::view<float, 2> c71 = view_of(coef::c00071);
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c74 = view_of(coef::c00074);
  frame::view<float, 3> c76 = view_of(coef::c00076);
  frame::view<float, 3> c81 = view_of(coef::c00081);
  frame::view<float, 3> c133 = view_of(coef::c00133);
};

// For k in S5 (P(k) formed once) and j in S2: A(x, j, k, r, P) on column
// (j, k, r); then for k in S5: B(x, i, k, r) merging onto (i, k, r).
template <class A, class B>
void two_terms(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               A&& a_value, B&& b_value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const trade_arrays x;
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 2, 1, [&](I i, I r) {
      for (I k = 1; k <= n5; ++k) {
        const float p = sub32(mul32(x.c72(k, r), x.c133(i, k, r)), mul32(x.c133(i, k, r), x.c74(k, r)));
        for (I j = 1; j <= n2; ++j) rw.add_first(j + n2 * (k - 1) + n2 * n5 * (r - 1), a_value(x, j, k, r, p));
      }
      for (I k = 1; k <= n5; ++k) rw.merge(i + n2 * (k - 1) + n2 * n5 * (r - 1), b_value(x, i, k, r));
    });
  });
}

}  // namespace

// pga(i,r): -(c00135 * c00071).
void s01173(frame::submatrix_context& ctx) { product(s01173_id, s01173_at, ctx, 135, 71, true, own); }
// agdmtwistall/com/reg: -(c00135 * c00109).
void s01175(frame::submatrix_context& ctx) { product(s01175_id, s01175_at, ctx, 135, 109, true, own); }
void s01176(frame::submatrix_context& ctx) { product(s01176_id, s01176_at, ctx, 135, 109, true, first); }
void s01177(frame::submatrix_context& ctx) { product(s01177_id, s01177_at, ctx, 135, 109, true, second); }
// pia(i,r): -(c00136 * c00071).
void s01178(frame::submatrix_context& ctx) { product(s01178_id, s01178_at, ctx, 136, 71, true, own); }
// aidmtwistall/com/reg: -(c00136 * c00110).
void s01180(frame::submatrix_context& ctx) { product(s01180_id, s01180_at, ctx, 136, 110, true, own); }
void s01181(frame::submatrix_context& ctx) { product(s01181_id, s01181_at, ctx, 136, 110, true, first); }
void s01182(frame::submatrix_context& ctx) { product(s01182_id, s01182_at, ctx, 136, 110, true, second); }

// tfd: A = (1 - c00081(j,k,r)) * (c00076(j,k,r) * P(k)); B = (c00133(i,k,r) *
// c00074(k,r) - Q) * (1 - c00081(i,k,r)) + Q, Q = c00133(i,k,r) * c00071(i,r).
void s01184(frame::submatrix_context& ctx) {
  two_terms(
      s01184_id, s01184_at, ctx,
      [](const trade_arrays& x, I j, I k, I r, float p) {
        return mul32(sub32(1.0f, x.c81(j, k, r)), mul32(x.c76(j, k, r), p));
      },
      [](const trade_arrays& x, I i, I k, I r) {
        const float q = mul32(x.c133(i, k, r), x.c71(i, r));
        return add32(mul32(sub32(mul32(x.c133(i, k, r), x.c74(k, r)), q), sub32(1.0f, x.c81(i, k, r))), q);
      });
}

// tfm: A = (c00076(j,k,r) * P(k)) * c00081(j,k,r); B = (c00074(k,r) *
// c00133(i,k,r) - c00133(i,k,r) * c00071(i,r)) * c00081(i,k,r).
void s01185(frame::submatrix_context& ctx) {
  two_terms(
      s01185_id, s01185_at, ctx,
      [](const trade_arrays& x, I j, I k, I r, float p) { return mul32(mul32(x.c76(j, k, r), p), x.c81(j, k, r)); },
      [](const trade_arrays& x, I i, I k, I r) {
        return mul32(sub32(mul32(x.c74(k, r), x.c133(i, k, r)), mul32(x.c133(i, k, r), x.c71(i, r))),
                     x.c81(i, k, r));
      });
}

// tpd(i,r): c00134 * c00071; tgd(i,r): c00135 * c00071.
void s01186(frame::submatrix_context& ctx) { product(s01186_id, s01186_at, ctx, 134, 71, false, own); }
void s01187(frame::submatrix_context& ctx) { product(s01187_id, s01187_at, ctx, 135, 71, false, own); }

}  // namespace voskuv7_dv
