// Submatrices of equation E_qxwreg(i:S1), block m00062. F(k) = c00158(k,i)
// * c00767(k,i) opens every product; j runs over set 1 outside k of set 2.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pds and tx: -(F(k) * c00620(k,i)) on (k, i).
void qxwreg_price(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c620 = a21(620), c767 = a21(767);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n2; ++k) rw.add(c21(k, i), neg32(mul32(mul32(c158(k, i), c767(k, i)), c620(k, i))));
    });
  });
}

// pms, tm and tms: ((F(k) * c00027(k,i,j)) * c00116(k,j)), negated or not,
// on col(k, i, j).
template <class Col>
void qxwreg_import(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                   bool negated, Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k) {
          const float v = mul32(mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)), c116(k, j));
          rw.add(col(k, i, j), negated ? neg32(v) : v);
        }
    });
  });
}
}  // namespace

void s01678(frame::submatrix_context& ctx) { qxwreg_price(s01678_id, s01678_at, ctx); }
void s01690(frame::submatrix_context& ctx) { qxwreg_price(s01690_id, s01690_at, ctx); }

void s01679(frame::submatrix_context& ctx) {
  qxwreg_import(s01679_id, s01679_at, ctx, false, [](I k, I, I j) { return c21(k, j); });
}
void s01692(frame::submatrix_context& ctx) {
  qxwreg_import(s01692_id, s01692_at, ctx, true, [](I k, I, I j) { return c21(k, j); });
}
void s01693(frame::submatrix_context& ctx) {
  qxwreg_import(s01693_id, s01693_at, ctx, true, [](I k, I i, I j) { return c211(k, i, j); });
}

// qms: F(k) * c00027(k,i,j) on (k, j).
void s01681(frame::submatrix_context& ctx) {
  run(s01681_id, s01681_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k) rw.add(c21(k, j), mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)));
    });
  });
}

// ams: (c00116(k,j) - 1) * (c00027(k,i,j) * F(k)) on (k, i, j).
void s01682(frame::submatrix_context& ctx) {
  run(s01682_id, s01682_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k)
          rw.add(c211(k, i, j),
                 mul32(sub32(c116(k, j), 1.0f), mul32(c27(k, i, j), mul32(c158(k, i), c767(k, i)))));
    });
  });
}

// amdstwist: F(k) * c00027(k,i,j) on (k, i, j); then for j, m, k the product
// ((F(k) * c00027(k,i,j)) * c00886(k,j)) * c00029(k,m,j) subtracted on (k, m, j).
void s01683(frame::submatrix_context& ctx) {
  run(s01683_id, s01683_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c29 = a211(29);
    const auto c158 = a21(158), c767 = a21(767), c886 = a21(886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k) rw.add_first(c211(k, i, j), mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)));
      for (I j = 1; j <= n1; ++j)
        for (I m = 1; m <= n1; ++m)
          for (I k = 1; k <= n2; ++k)
            rw.merge_minus(c211(k, m, j),
                           mul32(mul32(mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)), c886(k, j)), c29(k, m, j)));
    });
  });
}

// atm: c00770(n,i) on map1(n).
void s01685(frame::submatrix_context& ctx) {
  run(s01685_id, s01685_at, ctx, [&](frame::row_builder& rw) {
    const auto c770 = a31(770);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I n = 1; n <= n3; ++n) rw.add(map1(n), c770(n, i));
    });
  });
}

// atf: -(F(k) * c00526(k,i)) on k.
void s01686(frame::submatrix_context& ctx) {
  run(s01686_id, s01686_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c526 = a21(526), c767 = a21(767);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n2; ++k) rw.add(k, neg32(mul32(mul32(c158(k, i), c767(k, i)), c526(k, i))));
    });
  });
}

// atall: c00123(n,k,i,j) * P on (n, k, i, j), P = (((F(k) * c00027(k,i,j)) *
// c00116(k,j)) * c00132(k,i,j)) once per (j, k).
void s01689(frame::submatrix_context& ctx) {
  run(s01689_id, s01689_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c132 = a211(132);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k) {
          const float p =
              mul32(mul32(mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)), c116(k, j)), c132(k, i, j));
          for (I n = 1; n <= n3; ++n) rw.add(c3211(n, k, i, j), mul32(c123(n, k, i, j), p));
        }
    });
  });
}

// txs: -((((F(k) * c00027(k,i,j)) * c00116(k,j)) * c00131(k,i,j)) on (k, i, j).
void s01691(frame::submatrix_context& ctx) {
  run(s01691_id, s01691_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c131 = a211(131);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k)
          rw.add(c211(k, i, j),
                 neg32(mul32(mul32(mul32(mul32(c158(k, i), c767(k, i)), c27(k, i, j)), c116(k, j)), c131(k, i, j))));
    });
  });
}

}  // namespace voskuv7_dv
