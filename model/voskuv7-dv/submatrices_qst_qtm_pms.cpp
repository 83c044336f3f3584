// Submatrices of equations E_pms(a:S2, b:S1), E_qtm(a:S3) and
// E_qst(a:S3, b:S1). Subset 1 (set 3 in set 2) places the columns of atm and
// of pds in E_qst; the arrays are indexed by the element of set 3 itself.
// s01130 and s01134 add a second term onto the first sum's column (a, ...);
// the others are single-list rows. Block m00048 calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows of E_pms with one candidate for each k of set 1.
template <class Col, class Value>
void pms_over_k1(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n1 = sz(1);
  rows(rw, 2, 1, [&](I a, I b) {
    for (I k = 1; k <= n1; ++k) rw.add(col(k, a, b), value(k, a, b));
  });
}

// Rows a of E_qtm with one candidate for each component (k, l, n) of a
// variable over (S2, S1, S1), column k + |S2|(l-1) + |S2||S1|(n-1).
template <class Value>
void qtm_over_components(frame::row_builder& rw, Value&& value) {
  const I n1 = sz(1), n2 = sz(2);
  rows(rw, 3, [&](I a) {
    for (I n = 1; n <= n1; ++n)
      for (I l = 1; l <= n1; ++l)
        for (I k = 1; k <= n2; ++k) rw.add(k + n2 * (l - 1) + n2 * n1 * (n - 1), value(a, k, l, n));
  });
}

// -(c00118 * c00131)(a,k,b): the value of pds, tx and txs in E_pms.
template <class Col>
void pms_product(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c118 = view_of(coef::c00118);
    const auto c131 = view_of(coef::c00131);
    pms_over_k1(rw, col, [&](I k, I a, I b) { return neg32(mul32(c118(a, k, b), c131(a, k, b))); });
  });
}

}  // namespace

// E_pms, pds(a,k), k in S1.
void s01110(frame::submatrix_context& ctx) {
  pms_product(s01110_id, s01110_at, ctx, [](I k, I a, I) { return a + sz(2) * (k - 1); });
}

// E_pms, atm(ss1(k)), k in S3: c00454(k,a,b).
void s01114(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01114_id, s01114_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c454 = view_of(coef::c00454);
    const I n3 = sz(3);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n3; ++k) rw.add(at(1, k), c454(k, a, b));
    });
  });
}

// E_pms, ats(k), k in S1: c00118(a,k,b) * c00375(a,k,b).
void s01116(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01116_id, s01116_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c118 = view_of(coef::c00118);
    const auto c375 = view_of(coef::c00375);
    pms_over_k1(rw, [](I k, I, I) { return k; }, [&](I k, I a, I b) { return mul32(c118(a, k, b), c375(a, k, b)); });
  });
}

// E_pms, atall(m,a,k,b), k in S1 then m in S3: (c00118 * c00132)(a,k,b) *
// c00123(m,a,k,b), the product formed once per k.
void s01118(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01118_id, s01118_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c118 = view_of(coef::c00118);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n1; ++k) {
        const float p = mul32(c118(a, k, b), c132(a, k, b));
        for (I m = 1; m <= n3; ++m) {
          rw.add(m + n3 * (a - 1) + n3 * n2 * (k - 1) + n3 * n2 * n1 * (b - 1), mul32(p, c123(m, a, k, b)));
        }
      }
    });
  });
}

// E_pms, tx(a,k) and txs(a,k,b), k in S1.
void s01119(frame::submatrix_context& ctx) {
  pms_product(s01119_id, s01119_at, ctx, [](I k, I a, I) { return a + sz(2) * (k - 1); });
}
void s01120(frame::submatrix_context& ctx) {
  pms_product(s01120_id, s01120_at, ctx,
              [](I k, I a, I b) { return a + sz(2) * (k - 1) + sz(2) * sz(1) * (b - 1); });
}

// E_qtm, ams(k,l,n): -((c00116(k,n) - 1) * c00127(a,k,l,n)).
void s01126(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01126_id, s01126_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c116 = view_of(coef::c00116);
    const auto c127 = view_of(coef::c00127);
    qtm_over_components(rw, [&](I a, I k, I l, I n) {
      return neg32(mul32(sub32(c116(k, n), 1.0f), c127(a, k, l, n)));
    });
  });
}

// E_qtm, amdstwist(k,l,n): ((c00482(a,k,n) * c00886(k,n)) * c00029(k,l,n)) -
// c00127(a,k,l,n).
void s01127(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01127_id, s01127_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c127 = view_of(coef::c00127);
    const auto c482 = view_of(coef::c00482);
    const auto c886 = view_of(coef::c00886);
    qtm_over_components(rw, [&](I a, I k, I l, I n) {
      return sub32(mul32(mul32(c482(a, k, n), c886(k, n)), c29(k, l, n)), c127(a, k, l, n));
    });
  });
}

// E_qtm, atm(ss1(k)), k in S3: c00484(a,k); then atm(ss1(a)): c00371(a),
// merging onto the first sum's entry.
void s01130(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01130_id, s01130_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c371 = view_of(coef::c00371);
    const auto c484 = view_of(coef::c00484);
    const I n3 = sz(3);
    rows(rw, 3, [&](I a) {
      for (I k = 1; k <= n3; ++k) rw.add_first(at(1, k), c484(a, k));
      rw.merge(at(1, a), c371(a));
    });
  });
}

// E_qtm, atall(m,k,l,n) over n, l, k in S1, S1, S2 and m in S3:
// -(P * c00123(m,k,l,n)), P = (c00116(k,n) * c00127(a,k,l,n)) * c00132(k,l,n)
// once per (k, l, n); then atall(a,k,l,n): c00127(a,k,l,n), merging onto
// the first sum's entry.
void s01134(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01134_id, s01134_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const auto c127 = view_of(coef::c00127);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    const auto col = [&](I m, I k, I l, I n) { return m + n3 * (k - 1) + n3 * n2 * (l - 1) + n3 * n2 * n1 * (n - 1); };
    rows(rw, 3, [&](I a) {
      for (I n = 1; n <= n1; ++n)
        for (I l = 1; l <= n1; ++l)
          for (I k = 1; k <= n2; ++k) {
            const float p = mul32(mul32(c116(k, n), c127(a, k, l, n)), c132(k, l, n));
            for (I m = 1; m <= n3; ++m) rw.add_first(col(m, k, l, n), neg32(mul32(p, c123(m, k, l, n))));
          }
      for (I n = 1; n <= n1; ++n)
        for (I l = 1; l <= n1; ++l)
          for (I k = 1; k <= n2; ++k) rw.merge(col(a, k, l, n), c127(a, k, l, n));
    });
  });
}

// E_qtm, txs(k,l,n): (c00127(a,k,l,n) * c00116(k,n)) * c00131(k,l,n).
void s01136(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01136_id, s01136_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c116 = view_of(coef::c00116);
    const auto c127 = view_of(coef::c00127);
    const auto c131 = view_of(coef::c00131);
    qtm_over_components(rw, [&](I a, I k, I l, I n) {
      return mul32(mul32(c127(a, k, l, n), c116(k, n)), c131(k, l, n));
    });
  });
}

// E_qtm, tms(k,l,n): c00127(a,k,l,n) * c00116(k,n).
void s01138(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01138_id, s01138_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c116 = view_of(coef::c00116);
    const auto c127 = view_of(coef::c00127);
    qtm_over_components(rw, [&](I a, I k, I l, I n) { return mul32(c127(a, k, l, n), c116(k, n)); });
  });
}

// E_qst, pds(ss1(a),b): c00128(a).
void s01139(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01139_id, s01139_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c128 = view_of(coef::c00128);
    const I n2 = sz(2);
    rows(rw, 3, 1, [&](I a, I b) { rw.add(at(1, a) + n2 * (b - 1), c128(a)); });
  });
}

}  // namespace voskuv7_dv
