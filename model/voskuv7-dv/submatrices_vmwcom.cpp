// Submatrices of equation E_vmwcom(i:S2), block m00060. P(m) = c00160(i,m)
// * c00597(i,m); one term each.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pms, qms, tm and atd: -(P(r) * c(i,r)) on col(i, r).
template <class Col>
void vmwcom_share(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                  I csno, Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c = a21(csno), c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r) rw.add(col(i, r), neg32(mul32(mul32(c160(i, r), c597(i, r)), c(i, r))));
    });
  });
}

// A term over m (outer) and r of set 1 on (i, r, m): value(i, r, m, P(m)).
template <class Value>
void vmwcom_over_r_m(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                     Value&& make) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto value = make();
    const auto c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m) {
        const float p = mul32(c160(i, m), c597(i, m));
        for (I r = 1; r <= n1; ++r) rw.add(c211(i, r, m), value(i, r, m, p));
      }
    });
  });
}
}  // namespace

void s01601(frame::submatrix_context& ctx) { vmwcom_share(s01601_id, s01601_at, ctx, 527, c21); }
void s01602(frame::submatrix_context& ctx) { vmwcom_share(s01602_id, s01602_at, ctx, 528, c21); }
void s01613(frame::submatrix_context& ctx) { vmwcom_share(s01613_id, s01613_at, ctx, 533, c21); }
void s01609(frame::submatrix_context& ctx) {
  vmwcom_share(s01609_id, s01609_at, ctx, 532, [](I, I r) { return r; });
}

// ams: (c00028(i,r,m) * P(m)) * (c00116(i,m) - 1).
void s01603(frame::submatrix_context& ctx) {
  vmwcom_over_r_m(s01603_id, s01603_at, ctx, [] {
    return [c28 = a211(28), c116 = a21(116)](I i, I r, I m, float p) {
      return mul32(mul32(c28(i, r, m), p), sub32(c116(i, m), 1.0f));
    };
  });
}

// tms: -((c00028(i,r,m) * P(m)) * c00116(i,m)).
void s01614(frame::submatrix_context& ctx) {
  vmwcom_over_r_m(s01614_id, s01614_at, ctx, [] {
    return [c28 = a211(28), c116 = a21(116)](I i, I r, I m, float p) {
      return neg32(mul32(mul32(c28(i, r, m), p), c116(i, m)));
    };
  });
}

// amdstwist: (c00028(i,r,m) * P(m)) - (c00029(i,r,m) * ((c00529(i,m) * P(m)) *
// c00886(i,m))).
void s01604(frame::submatrix_context& ctx) {
  vmwcom_over_r_m(s01604_id, s01604_at, ctx, [] {
    return [c28 = a211(28), c29 = a211(29), c529 = a21(529), c886 = a21(886)](I i, I r, I m, float p) {
      return sub32(mul32(c28(i, r, m), p), mul32(c29(i, r, m), mul32(mul32(c529(i, m), p), c886(i, m))));
    };
  });
}

// txs: -((((c00028(i,r,m) * c00116(i,m)) * c00131(i,r,m)) - (c00028(i,r,m) *
// c00131(i,r,m))) * P(m)).
void s01612(frame::submatrix_context& ctx) {
  vmwcom_over_r_m(s01612_id, s01612_at, ctx, [] {
    return [c28 = a211(28), c131 = a211(131), c116 = a21(116)](I i, I r, I m, float p) {
      return neg32(mul32(
          sub32(mul32(mul32(c28(i, r, m), c116(i, m)), c131(i, r, m)), mul32(c28(i, r, m), c131(i, r, m))), p));
    };
  });
}

// atm: c00787(j,i) on map1(j), j of set 3.
void s01606(frame::submatrix_context& ctx) {
  run(s01606_id, s01606_at, ctx, [&](frame::row_builder& rw) {
    const auto c787 = a32(787);
    const I n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I j = 1; j <= n3; ++j) rw.add(map1(j), c787(j, i));
    });
  });
}

// atall: for a, b of set 1 and c of set 3, -(((c00123(c,i,b,a) * (c00028(i,b,a)
// * c00132(i,b,a))) - (c00123(c,i,b,a) * ((c00028(i,b,a) * c00116(i,a)) *
// c00132(i,b,a)))) * P(a)) on (c, i, b, a).
void s01610(frame::submatrix_context& ctx) {
  run(s01610_id, s01610_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c132 = a211(132);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I a = 1; a <= n1; ++a)
        for (I b = 1; b <= n1; ++b)
          for (I c = 1; c <= n3; ++c) {
            const float k = c123(c, i, b, a);
            const float x = mul32(k, mul32(c28(i, b, a), c132(i, b, a)));
            const float y = mul32(k, mul32(mul32(c28(i, b, a), c116(i, a)), c132(i, b, a)));
            rw.add(c3211(c, i, b, a), neg32(mul32(sub32(x, y), mul32(c160(i, a), c597(i, a)))));
          }
    });
  });
}

}  // namespace voskuv7_dv
