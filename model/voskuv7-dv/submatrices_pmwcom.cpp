// Submatrices of equation E_pmwcom(i:S2), block m00062. P(s) = c00160(i,s)
// * c00597(i,s). One term each.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// atm: c00798(n,i) on map1(n).
void s01660(frame::submatrix_context& ctx) {
  run(s01660_id, s01660_at, ctx, [&](frame::row_builder& rw) {
    const auto c798 = a32(798);
    const I n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I n = 1; n <= n3; ++n) rw.add(map1(n), c798(n, i));
    });
  });
}

// atd: -(P(r) * c00474(i,r)) on r.
void s01663(frame::submatrix_context& ctx) {
  run(s01663_id, s01663_at, ctx, [&](frame::row_builder& rw) {
    const auto c160 = a21(160), c474 = a21(474), c597 = a21(597);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r) rw.add(r, neg32(mul32(mul32(c160(i, r), c597(i, r)), c474(i, r))));
    });
  });
}

// atall: -(c00123(n,i,r,s) * P) on (n, i, r, s), P = ((P(s) * c00028(i,r,s)) *
// c00132(i,r,s)) once per (s, r).
void s01664(frame::submatrix_context& ctx) {
  run(s01664_id, s01664_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c132 = a211(132);
    const auto c160 = a21(160), c597 = a21(597);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I s = 1; s <= n1; ++s)
        for (I r = 1; r <= n1; ++r) {
          const float p = mul32(mul32(mul32(c160(i, s), c597(i, s)), c28(i, r, s)), c132(i, r, s));
          for (I n = 1; n <= n3; ++n) rw.add(c3211(n, i, r, s), neg32(mul32(c123(n, i, r, s), p)));
        }
    });
  });
}

// txs: ((P(s) * c00028(i,r,s)) * c00131(i,r,s)) on (i, r, s).
void s01666(frame::submatrix_context& ctx) {
  run(s01666_id, s01666_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c131 = a211(131);
    const auto c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1);
    rows(rw, 2, [&](I i) {
      for (I s = 1; s <= n1; ++s)
        for (I r = 1; r <= n1; ++r)
          rw.add(c211(i, r, s), mul32(mul32(mul32(c160(i, s), c597(i, s)), c28(i, r, s)), c131(i, r, s)));
    });
  });
}

}  // namespace voskuv7_dv
