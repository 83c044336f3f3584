// Submatrices of equation E_vxwcom(i:S2), block m00059. F(s) = c00158(i,s)
// * c00767(i,s) opens every product; r runs over set 1 outside s.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// pds: for r, m of S3 with a = map1(m): F(r) * c00030(m,r) on (a, r) where a
// is i, a zero candidate elsewhere (no product formed); then q = F(r) *
// c00621(i,r) subtracted on (i, r).
void s01565(frame::submatrix_context& ctx) {
  run(s01565_id, s01565_at, ctx, [&](frame::row_builder& rw) {
    const auto c30 = a31(30);
    const auto c158 = a21(158), c621 = a21(621), c767 = a21(767);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I m = 1; m <= n3; ++m)
          rw.add_first(c21(map1(m), r), maps_to(m, i) ? mul32(mul32(c158(i, r), c767(i, r)), c30(m, r)) : 0.0f);
      for (I r = 1; r <= n1; ++r) rw.merge_minus(c21(i, r), mul32(mul32(c158(i, r), c767(i, r)), c621(i, r)));
    });
  });
}

// qst: F(r) * c00030(m,r) on (m, r) where map1(m) is i, else a zero candidate.
void s01567(frame::submatrix_context& ctx) {
  run(s01567_id, s01567_at, ctx, [&](frame::row_builder& rw) {
    const auto c30 = a31(30);
    const auto c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I m = 1; m <= n3; ++m)
          rw.add(c31(m, r), maps_to(m, i) ? mul32(mul32(c158(i, r), c767(i, r)), c30(m, r)) : 0.0f);
    });
  });
}

// ams: (F(s) * c00027(i,s,r)) * (c00116(i,r) - 1) on (i, s, r).
void s01569(frame::submatrix_context& ctx) {
  run(s01569_id, s01569_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I s = 1; s <= n1; ++s)
          rw.add(c211(i, s, r),
                 mul32(mul32(mul32(c158(i, s), c767(i, s)), c27(i, s, r)), sub32(c116(i, r), 1.0f)));
    });
  });
}

// amdstwist: (F(s) * c00027(i,s,r)) + c00029(i,s,r) * w on (i, s, r), w =
// c00775(i,r) * c00886(i,r) once per r.
void s01570(frame::submatrix_context& ctx) {
  run(s01570_id, s01570_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c29 = a211(29);
    const auto c158 = a21(158), c767 = a21(767), c775 = a21(775), c886 = a21(886);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r) {
        const float w = mul32(c775(i, r), c886(i, r));
        for (I s = 1; s <= n1; ++s)
          rw.add(c211(i, s, r),
                 add32(mul32(mul32(c158(i, s), c767(i, s)), c27(i, s, r)), mul32(c29(i, s, r), w)));
      }
    });
  });
}

// atm: c00777(m,i) on map1(m).
void s01572(frame::submatrix_context& ctx) {
  run(s01572_id, s01572_at, ctx, [&](frame::row_builder& rw) {
    const auto c777 = a32(777);
    const I n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n3; ++m) rw.add(map1(m), c777(m, i));
    });
  });
}

// ats: -(F(s) * c00526(i,s)) on s.
void s01574(frame::submatrix_context& ctx) {
  run(s01574_id, s01574_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c526 = a21(526), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I s = 1; s <= n1; ++s) rw.add(s, neg32(mul32(mul32(c158(i, s), c767(i, s)), c526(i, s))));
    });
  });
}

// atall: c00123(m,i,s,r) * P on (m, i, s, r), P = (((F(s) * c00027(i,s,r)) *
// c00116(i,r)) * c00132(i,s,r)), formed once per (r, s) and only when set 3
// has elements.
void s01576(frame::submatrix_context& ctx) {
  run(s01576_id, s01576_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c132 = a211(132);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I s = 1; s <= n1; ++s) {
          if (n3 <= 0) continue;
          const float p =
              mul32(mul32(mul32(mul32(c158(i, s), c767(i, s)), c27(i, s, r)), c116(i, r)), c132(i, s, r));
          for (I m = 1; m <= n3; ++m) rw.add(c3211(m, i, s, r), mul32(c123(m, i, s, r), p));
        }
    });
  });
}

// tx: -(F(s) * c00621(i,s)) on (i, s).
void s01577(frame::submatrix_context& ctx) {
  run(s01577_id, s01577_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c621 = a21(621), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I s = 1; s <= n1; ++s) rw.add(c21(i, s), neg32(mul32(mul32(c158(i, s), c767(i, s)), c621(i, s))));
    });
  });
}

// txs: (F(s) * c00027(i,s,r)) * (1 - c00131(i,s,r) * c00116(i,r)) on (i, s, r).
void s01578(frame::submatrix_context& ctx) {
  run(s01578_id, s01578_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c131 = a211(131);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I s = 1; s <= n1; ++s)
          rw.add(c211(i, s, r), mul32(mul32(mul32(c158(i, s), c767(i, s)), c27(i, s, r)),
                                      sub32(1.0f, mul32(c131(i, s, r), c116(i, r)))));
    });
  });
}

// tms: -((F(s) * c00027(i,s,r)) * c00116(i,r)) on (i, s, r).
void s01580(frame::submatrix_context& ctx) {
  run(s01580_id, s01580_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r)
        for (I s = 1; s <= n1; ++s)
          rw.add(c211(i, s, r), neg32(mul32(mul32(mul32(c158(i, s), c767(i, s)), c27(i, s, r)), c116(i, r))));
    });
  });
}

}  // namespace voskuv7_dv
