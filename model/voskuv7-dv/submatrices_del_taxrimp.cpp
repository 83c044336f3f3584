// Submatrices of equation E_del_taxrimp(i:S1), block m00056: the row i is
// the last index of c00029, c00063, c00131 and c00132; single-list rows in
// binary32, in the grouping written.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

struct import_arrays {
  frame::view<float, 3> c63 = view_of(coef::c00063);
  frame::view<float, 2> c116 = view_of(coef::c00116);
};

// Rows i; for k of S1 (outer) and j of S2 (inner) value(j, k, i) on col(j, k, i).
template <class Col, class Value>
void by_j_k_imp(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n1 = sz(1), n2 = sz(2);
  rows(rw, 1, [&](I i) {
    for (I k = 1; k <= n1; ++k)
      for (I j = 1; j <= n2; ++j) rw.add(col(j, k, i), value(j, k, i));
  });
}

I jk_imp(I j, I k, I) { return c21(j, k); }
I jki(I j, I k, I i) { return c211(j, k, i); }

// (c00116(j,i) * c00063(j,k,i)) * c00131(j,k,i) - c00131(j,k,i) * c00063(j,k,i):
// pds, tx and txs.
template <class Col>
void tariff(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
            Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_arrays x;
    const auto c131 = view_of(coef::c00131);
    by_j_k_imp(rw, col, [&](I j, I k, I i) {
      return sub32(mul32(mul32(x.c116(j, i), x.c63(j, k, i)), c131(j, k, i)), mul32(c131(j, k, i), x.c63(j, k, i)));
    });
  });
}

}  // namespace

// pds(j,k), tx(j,k), txs(j,k,i).
void s01416(frame::submatrix_context& ctx) { tariff(s01416_id, s01416_at, ctx, jk_imp); }
void s01428(frame::submatrix_context& ctx) { tariff(s01428_id, s01428_at, ctx, jk_imp); }
void s01429(frame::submatrix_context& ctx) { tariff(s01429_id, s01429_at, ctx, jki); }

// ams(j,k,i): -((c00116(j,i) - 1) * c00063(j,k,i)).
void s01420(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01420_id, s01420_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_arrays x;
    by_j_k_imp(rw, jki, [&](I j, I k, I i) { return neg32(mul32(sub32(x.c116(j, i), 1.0f), x.c63(j, k, i))); });
  });
}

// amdstwist(j,k,i): ((c00501(j,i) * c00886(j,i)) * c00029(j,k,i)) - c00063(j,k,i).
void s01421(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01421_id, s01421_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c63 = view_of(coef::c00063);
    const auto c501 = view_of(coef::c00501);
    const auto c886 = view_of(coef::c00886);
    by_j_k_imp(rw, jki, [&](I j, I k, I i) {
      return sub32(mul32(mul32(c501(j, i), c886(j, i)), c29(j, k, i)), c63(j, k, i));
    });
  });
}

// atm(map1(n)): c00503(n,i).
void s01423(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01423_id, s01423_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c503 = view_of(coef::c00503);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I n = 1; n <= n3; ++n) rw.add(at(1, n), c503(n, i));
    });
  });
}

// atall(n,j,k,i), k, j, n: c00123 * a - c00123 * b, a = c00063 * c00132 and
// b = (c00063 * c00116(j,i)) * c00132 once per (j, k).
void s01427(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01427_id, s01427_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_arrays x;
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n2; ++j) {
          const float a = mul32(x.c63(j, k, i), c132(j, k, i));
          const float b = mul32(mul32(x.c63(j, k, i), x.c116(j, i)), c132(j, k, i));
          for (I n = 1; n <= n3; ++n) {
            rw.add(c3211(n, j, k, i), sub32(mul32(c123(n, j, k, i), a), mul32(c123(n, j, k, i), b)));
          }
        }
    });
  });
}

// tms(j,k,i): (c00063(j,k,i) * c00116(j,i)) - c00029(j,k,i).
void s01431(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01431_id, s01431_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_arrays x;
    const auto c29 = view_of(coef::c00029);
    by_j_k_imp(rw, jki, [&](I j, I k, I i) { return sub32(mul32(x.c63(j, k, i), x.c116(j, i)), c29(j, k, i)); });
  });
}

// del_taxrimp(i): c00043(i) * 100.
void s01432(frame::submatrix_context& ctx) { income_hundredfold(s01432_id, s01432_at, ctx); }

}  // namespace voskuv7_dv
