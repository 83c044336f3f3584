// Submatrices of equation E_vmwreg(i:S1), block m00060. P(j) = c00160(j,i)
// * c00597(j,i); m runs over set 1 outside j of set 2. One term each.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pds, tx and txs: -(P(j) * (((c00116(j,i) * c00028(j,m,i)) * c00131(j,m,i)) -
// (c00131(j,m,i) * c00028(j,m,i)))) on col(j, m, i).
template <class Col>
void vmwreg_export_tax(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                       Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c131 = a211(131);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) {
          const float d = sub32(mul32(mul32(c116(j, i), c28(j, m, i)), c131(j, m, i)), mul32(c131(j, m, i), c28(j, m, i)));
          rw.add(col(j, m, i), neg32(mul32(mul32(c160(j, i), c597(j, i)), d)));
        }
    });
  });
}

// pms, qms, atf and tm: -(P(j) * c(j,i)) on col(j, i).
template <class Col>
void vmwreg_share(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                  I csno, Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c = a21(csno), c160 = a21(160), c597 = a21(597);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n2; ++j) rw.add(col(j, i), neg32(mul32(mul32(c160(j, i), c597(j, i)), c(j, i))));
    });
  });
}
}  // namespace

void s01584(frame::submatrix_context& ctx) {
  vmwreg_export_tax(s01584_id, s01584_at, ctx, [](I j, I m, I) { return c21(j, m); });
}
void s01595(frame::submatrix_context& ctx) {
  vmwreg_export_tax(s01595_id, s01595_at, ctx, [](I j, I m, I) { return c21(j, m); });
}
void s01596(frame::submatrix_context& ctx) {
  vmwreg_export_tax(s01596_id, s01596_at, ctx, [](I j, I m, I i) { return c211(j, m, i); });
}

void s01585(frame::submatrix_context& ctx) { vmwreg_share(s01585_id, s01585_at, ctx, 527, c21); }
void s01586(frame::submatrix_context& ctx) { vmwreg_share(s01586_id, s01586_at, ctx, 528, c21); }
void s01591(frame::submatrix_context& ctx) {
  vmwreg_share(s01591_id, s01591_at, ctx, 532, [](I j, I) { return j; });
}
void s01597(frame::submatrix_context& ctx) { vmwreg_share(s01597_id, s01597_at, ctx, 533, c21); }

// ams: (c00116(j,i) - 1) * (c00028(j,m,i) * P(j)) on (j, m, i).
void s01587(frame::submatrix_context& ctx) {
  run(s01587_id, s01587_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(c211(j, m, i),
                 mul32(sub32(c116(j, i), 1.0f), mul32(c28(j, m, i), mul32(c160(j, i), c597(j, i)))));
    });
  });
}

// amdstwist: (c00028(j,m,i) * P(j)) - (((P(j) * c00529(j,i)) * c00886(j,i)) *
// c00029(j,m,i)) on (j, m, i).
void s01588(frame::submatrix_context& ctx) {
  run(s01588_id, s01588_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c29 = a211(29);
    const auto c160 = a21(160), c529 = a21(529), c597 = a21(597), c886 = a21(886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) {
          const float p = mul32(c160(j, i), c597(j, i));
          rw.add(c211(j, m, i),
                 sub32(mul32(c28(j, m, i), p), mul32(mul32(mul32(p, c529(j, i)), c886(j, i)), c29(j, m, i))));
        }
    });
  });
}

// atm: c00782(t,i) on map1(t).
void s01590(frame::submatrix_context& ctx) {
  run(s01590_id, s01590_at, ctx, [&](frame::row_builder& rw) {
    const auto c782 = a31(782);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I t = 1; t <= n3; ++t) rw.add(map1(t), c782(t, i));
    });
  });
}

// atall: -(((c00123(t,j,m,i) * A) - (c00123(t,j,m,i) * B)) * P(j)) on (t, j,
// m, i), A = c00028(j,m,i) * c00132(j,m,i) and B = (c00028(j,m,i) *
// c00116(j,i)) * c00132(j,m,i) once per (m, j).
void s01594(frame::submatrix_context& ctx) {
  run(s01594_id, s01594_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c132 = a211(132);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) {
          const float a = mul32(c28(j, m, i), c132(j, m, i));
          const float b = mul32(mul32(c28(j, m, i), c116(j, i)), c132(j, m, i));
          const float p = mul32(c160(j, i), c597(j, i));
          for (I t = 1; t <= n3; ++t) {
            const float c = c123(t, j, m, i);
            rw.add(c3211(t, j, m, i), neg32(mul32(sub32(mul32(c, a), mul32(c, b)), p)));
          }
        }
    });
  });
}

// tms: -((P(j) * c00028(j,m,i)) * c00116(j,i)) on (j, m, i).
void s01598(frame::submatrix_context& ctx) {
  run(s01598_id, s01598_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j)
          rw.add(c211(j, m, i), neg32(mul32(mul32(mul32(c160(j, i), c597(j, i)), c28(j, m, i)), c116(j, i))));
    });
  });
}

}  // namespace voskuv7_dv
