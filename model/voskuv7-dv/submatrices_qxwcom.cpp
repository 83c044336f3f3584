// Submatrices of equation E_qxwcom(i:S2), run by block m00063. F(j) =
// c00158(i,j) * c00767(i,j) opens every product; m runs over set 1 outside j.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pds and tx: -(F(j) * c00620(i,j)) on (i, j).
void qxwcom_price(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c620 = a21(620), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I j = 1; j <= n1; ++j) rw.add(c21(i, j), neg32(mul32(mul32(c158(i, j), c767(i, j)), c620(i, j))));
    });
  });
}
}  // namespace

void s01695(frame::submatrix_context& ctx) { qxwcom_price(s01695_id, s01695_at, ctx); }
void s01707(frame::submatrix_context& ctx) { qxwcom_price(s01707_id, s01707_at, ctx); }

// qst: F(j) * c00030(n,j) on (n, j) where map1(n) is i, else a zero candidate
// (no product formed).
void s01697(frame::submatrix_context& ctx) {
  run(s01697_id, s01697_at, ctx, [&](frame::row_builder& rw) {
    const auto c30 = a31(30);
    const auto c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I n = 1; n <= n3; ++n)
          rw.add(c31(n, j), maps_to(n, i) ? mul32(mul32(c158(i, j), c767(i, j)), c30(n, j)) : 0.0f);
    });
  });
}

// ams: (F(j) * c00027(i,j,m)) * d on (i, j, m), d = c00116(i,m) - 1 once per m.
void s01699(frame::submatrix_context& ctx) {
  run(s01699_id, s01699_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m) {
        const float d = sub32(c116(i, m), 1.0f);
        for (I j = 1; j <= n1; ++j) rw.add(c211(i, j, m), mul32(mul32(mul32(c158(i, j), c767(i, j)), c27(i, j, m)), d));
      }
    });
  });
}

// amdstwist: A + B on (i, j, m), A = F(j) * c00027(i,j,m), B = c00029(i,j,m)
// * w, w = c00775(i,m) * c00886(i,m) once per m; the sum is tested.
void s01700(frame::submatrix_context& ctx) {
  run(s01700_id, s01700_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c29 = a211(29);
    const auto c158 = a21(158), c767 = a21(767), c775 = a21(775), c886 = a21(886);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m) {
        const float w = mul32(c775(i, m), c886(i, m));
        for (I j = 1; j <= n1; ++j) {
          const float b = mul32(c29(i, j, m), w);
          const float a = mul32(mul32(c158(i, j), c767(i, j)), c27(i, j, m));
          rw.add(c211(i, j, m), add32(a, b));
        }
      }
    });
  });
}

// atm: c00777(n,i) on map1(n).
void s01702(frame::submatrix_context& ctx) {
  run(s01702_id, s01702_at, ctx, [&](frame::row_builder& rw) {
    const auto c777 = a32(777);
    const I n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I n = 1; n <= n3; ++n) rw.add(map1(n), c777(n, i));
    });
  });
}

// ats: -(F(j) * c00526(i,j)) on j.
void s01704(frame::submatrix_context& ctx) {
  run(s01704_id, s01704_at, ctx, [&](frame::row_builder& rw) {
    const auto c158 = a21(158), c526 = a21(526), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I j = 1; j <= n1; ++j) rw.add(j, neg32(mul32(mul32(c158(i, j), c767(i, j)), c526(i, j))));
    });
  });
}

// atall: c00123(n,i,j,m) * P on (n, i, j, m), P = (((F(j) * c00027(i,j,m)) *
// c00116(i,m)) * c00132(i,j,m)) once per (m, j).
void s01706(frame::submatrix_context& ctx) {
  run(s01706_id, s01706_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c132 = a211(132);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n1; ++j) {
          const float p =
              mul32(mul32(mul32(mul32(c158(i, j), c767(i, j)), c27(i, j, m)), c116(i, m)), c132(i, j, m));
          for (I n = 1; n <= n3; ++n) rw.add(c3211(n, i, j, m), mul32(c123(n, i, j, m), p));
        }
    });
  });
}

// txs: -((((F(j) * c00027(i,j,m)) * c00116(i,m)) * c00131(i,j,m)) on (i, j, m).
void s01708(frame::submatrix_context& ctx) {
  run(s01708_id, s01708_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c131 = a211(131);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n1; ++j)
          rw.add(c211(i, j, m),
                 neg32(mul32(mul32(mul32(mul32(c158(i, j), c767(i, j)), c27(i, j, m)), c116(i, m)), c131(i, j, m))));
    });
  });
}

// tms: -((F(j) * c00027(i,j,m)) * c00116(i,m)) on (i, j, m).
void s01710(frame::submatrix_context& ctx) {
  run(s01710_id, s01710_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c158 = a21(158), c767 = a21(767);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n1; ++j)
          rw.add(c211(i, j, m), neg32(mul32(mul32(mul32(c158(i, j), c767(i, j)), c27(i, j, m)), c116(i, m))));
    });
  });
}

}  // namespace voskuv7_dv
