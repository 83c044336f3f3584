// Submatrices of equation E_vxwreg(i:S1), block m00059. F(j) = c00158(j,i)
// * c00767(j,i) opens every product; m runs over set 1 outside j of set 2.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// pds: c00791(t,i) on (map1(t), i); then F(j) * c00621(j,i) subtracted on (j, i).
void s01548(frame::submatrix_context& ctx) {
  run(s01548_id, s01548_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c621 = a21(621), c767 = a21(767);
    const auto c791 = a31(791);
    const I n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I t = 1; t <= n3; ++t) rw.add_first(c21(map1(t), i), c791(t, i));
      for (I j = 1; j <= n2; ++j) rw.merge_minus(c21(j, i), mul32(mul32(c158(j, i), c767(j, i)), c621(j, i)));
    });
  });
}

// pms: ((F(j) * c00027(j,i,m)) * c00116(j,m)) on (j, m).
void s01549(frame::submatrix_context& ctx) {
  run(s01549_id, s01549_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(c21(j, m), mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)), c116(j, m)));
    });
  });
}

// qms: F(j) * c00027(j,i,m) on (j, m).
void s01551(frame::submatrix_context& ctx) {
  run(s01551_id, s01551_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) rw.add(c21(j, m), mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)));
    });
  });
}

// ams: (F(j) * c00027(j,i,m)) * (c00116(j,m) - 1) on (j, i, m).
void s01552(frame::submatrix_context& ctx) {
  run(s01552_id, s01552_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(c211(j, i, m),
                 mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)), sub32(c116(j, m), 1.0f)));
    });
  });
}

// amdstwist: F(j) * c00027(j,i,m) on (j, i, m); then for p, q, j the product
// ((F(j) * c00027(j,i,p)) * c00886(j,p)) * c00029(j,q,p) subtracted on (j, q, p).
void s01553(frame::submatrix_context& ctx) {
  run(s01553_id, s01553_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c29 = a211(29);
    const auto c158 = a21(158), c767 = a21(767), c886 = a21(886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) rw.add_first(c211(j, i, m), mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)));
      for (I p = 1; p <= n1; ++p)
        for (I q = 1; q <= n1; ++q)
          for (I j = 1; j <= n2; ++j)
            rw.merge_minus(c211(j, q, p),
                           mul32(mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, p)), c886(j, p)), c29(j, q, p)));
    });
  });
}

// atm: c00770(t,i) on map1(t).
void s01555(frame::submatrix_context& ctx) {
  run(s01555_id, s01555_at, ctx, [&](frame::row_builder& rw) {
    const auto c770 = a31(770);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I t = 1; t <= n3; ++t) rw.add(map1(t), c770(t, i));
    });
  });
}

// atf: -(F(j) * c00526(j,i)) on j.
void s01556(frame::submatrix_context& ctx) {
  run(s01556_id, s01556_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c526 = a21(526), c767 = a21(767);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n2; ++j) rw.add(j, neg32(mul32(mul32(c158(j, i), c767(j, i)), c526(j, i))));
    });
  });
}

// atall: F(j, m) * c00123(t,j,i,m) on (t, j, i, m), with F(j, m) =
// (((F(j) * c00027(j,i,m)) * c00116(j,m)) * c00132(j,i,m)) once per (m, j).
void s01559(frame::submatrix_context& ctx) {
  run(s01559_id, s01559_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c132 = a211(132);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) {
          const float f =
              mul32(mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)), c116(j, m)), c132(j, i, m));
          for (I t = 1; t <= n3; ++t) rw.add(c3211(t, j, i, m), mul32(f, c123(t, j, i, m)));
        }
    });
  });
}

// tx: -(F(j) * c00621(j,i)) on (j, i).
void s01560(frame::submatrix_context& ctx) {
  run(s01560_id, s01560_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c621 = a21(621), c767 = a21(767);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n2; ++j) rw.add(c21(j, i), neg32(mul32(mul32(c158(j, i), c767(j, i)), c621(j, i))));
    });
  });
}

// txs: (F(j) * c00027(j,i,m)) * (1 - c00116(j,m) * c00131(j,i,m)) on (j, i, m).
void s01561(frame::submatrix_context& ctx) {
  run(s01561_id, s01561_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c131 = a211(131);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(c211(j, i, m), mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)),
                                      sub32(1.0f, mul32(c116(j, m), c131(j, i, m)))));
    });
  });
}

namespace {
// tm and tms: -((F(j) * c00027(j,i,m)) * c00116(j,m)) on col(j, i, m).
template <class Col>
void vxwreg_tariff(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                   Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(col(j, i, m), neg32(mul32(mul32(mul32(c158(j, i), c767(j, i)), c27(j, i, m)), c116(j, m))));
    });
  });
}
}  // namespace

void s01562(frame::submatrix_context& ctx) {
  vxwreg_tariff(s01562_id, s01562_at, ctx, [](I j, I, I m) { return c21(j, m); });
}
void s01563(frame::submatrix_context& ctx) {
  vxwreg_tariff(s01563_id, s01563_at, ctx, [](I j, I i, I m) { return c211(j, i, m); });
}

}  // namespace voskuv7_dv
