// Submatrices of equation E_del_taxrexp(i:S1), block m00055. The row i is
// the second index of c00027, c00061, c00131 and c00132; amdstwist (s01404)
// merges its second term onto the first's columns (j, i, m).
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

struct export_arrays {
  frame::view<float, 3> c61 = view_of(coef::c00061);
  frame::view<float, 2> c116 = view_of(coef::c00116);
};

// Rows i; for k of S1 (outer) and j of S2 (inner) value(j, i, k) on col(j, i, k).
template <class Col, class Value>
void by_j_k(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n1 = sz(1), n2 = sz(2);
  rows(rw, 1, [&](I i) {
    for (I k = 1; k <= n1; ++k)
      for (I j = 1; j <= n2; ++j) rw.add(col(j, i, k), value(j, i, k));
  });
}

I jk(I j, I, I k) { return c21(j, k); }
I jik(I j, I i, I k) { return c211(j, i, k); }

}  // namespace

// pms(j,k): -(c00061(j,i,k) * c00116(j,k)).
void s01400(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01400_id, s01400_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    by_j_k(rw, jk, [&](I j, I i, I k) { return neg32(mul32(x.c61(j, i, k), x.c116(j, k))); });
  });
}

// ams(j,i,k): -((c00116(j,k) - 1) * c00061(j,i,k)).
void s01403(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01403_id, s01403_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    by_j_k(rw, jik, [&](I j, I i, I k) { return neg32(mul32(sub32(x.c116(j, k), 1.0f), x.c61(j, i, k))); });
  });
}

// amdstwist: first -c00061(j,i,k) on (j,i,k); then for m, n, j the value
// (c00061(j,i,m) * c00886(j,m)) * c00029(j,n,m) on (j,n,m), merging.
void s01404(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01404_id, s01404_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c61 = view_of(coef::c00061);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n2; ++j) rw.add_first(c211(j, i, k), neg32(c61(j, i, k)));
      for (I m = 1; m <= n1; ++m)
        for (I n = 1; n <= n1; ++n)
          for (I j = 1; j <= n2; ++j) rw.merge(c211(j, n, m), mul32(mul32(c61(j, i, m), c886(j, m)), c29(j, n, m)));
    });
  });
}

// atm(map1(t)): c00494(t,i).
void s01406(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01406_id, s01406_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c494 = view_of(coef::c00494);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I t = 1; t <= n3; ++t) rw.add(at(1, t), c494(t, i));
    });
  });
}

// atall(t,j,i,k), k, j, t: -(c00123(t,j,i,k) * a), a = (c00061 * c00116) *
// c00132 once per (j, k).
void s01410(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01410_id, s01410_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n2; ++j) {
          const float a = mul32(mul32(x.c61(j, i, k), x.c116(j, k)), c132(j, i, k));
          for (I t = 1; t <= n3; ++t) rw.add(c3211(t, j, i, k), neg32(mul32(c123(t, j, i, k), a)));
        }
    });
  });
}

// txs(j,i,k): (c00061 * c00116(j,k)) * c00131 - c00027.
void s01412(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01412_id, s01412_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    const auto c27 = view_of(coef::c00027);
    const auto c131 = view_of(coef::c00131);
    by_j_k(rw, jik, [&](I j, I i, I k) {
      return sub32(mul32(mul32(x.c61(j, i, k), x.c116(j, k)), c131(j, i, k)), c27(j, i, k));
    });
  });
}

// tm(j,k) and tms(j,i,k): c00061(j,i,k) * c00116(j,k).
void s01413(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01413_id, s01413_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    by_j_k(rw, jk, [&](I j, I i, I k) { return mul32(x.c61(j, i, k), x.c116(j, k)); });
  });
}
void s01414(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01414_id, s01414_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const export_arrays x;
    by_j_k(rw, jik, [&](I j, I i, I k) { return mul32(x.c61(j, i, k), x.c116(j, k)); });
  });
}

// del_taxrexp(i): c00043(i) * 100.
void s01415(frame::submatrix_context& ctx) { income_hundredfold(s01415_id, s01415_at, ctx); }

}  // namespace voskuv7_dv
