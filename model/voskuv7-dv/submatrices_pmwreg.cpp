// Submatrices of equation E_pmwreg(i:S1), block m00061. P(k) = c00160(k,i)
// * c00597(k,i), k of set 2 inside j of set 1. One term each.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pds, tx and txs: ((P(k) * c00028(k,j,i)) * c00131(k,j,i)) on col(k, j, i).
template <class Col>
void pmwreg_tax(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                Col&& col) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c131 = a211(131);
    const auto c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k)
          rw.add(col(k, j, i), mul32(mul32(mul32(c160(k, i), c597(k, i)), c28(k, j, i)), c131(k, j, i)));
    });
  });
}
}  // namespace

void s01648(frame::submatrix_context& ctx) {
  pmwreg_tax(s01648_id, s01648_at, ctx, [](I k, I j, I) { return c21(k, j); });
}
void s01655(frame::submatrix_context& ctx) {
  pmwreg_tax(s01655_id, s01655_at, ctx, [](I k, I j, I) { return c21(k, j); });
}
void s01656(frame::submatrix_context& ctx) {
  pmwreg_tax(s01656_id, s01656_at, ctx, [](I k, I j, I i) { return c211(k, j, i); });
}

// atm: c00793(n,i) on map1(n).
void s01650(frame::submatrix_context& ctx) {
  run(s01650_id, s01650_at, ctx, [&](frame::row_builder& rw) {
    const auto c793 = a31(793);
    const I n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I n = 1; n <= n3; ++n) rw.add(map1(n), c793(n, i));
    });
  });
}

// atf: -(P(k) * c00474(k,i)) on k.
void s01651(frame::submatrix_context& ctx) {
  run(s01651_id, s01651_at, ctx, [&](frame::row_builder& rw) {
    const auto c160 = a21(160), c474 = a21(474), c597 = a21(597);
    const I n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n2; ++k) rw.add(k, neg32(mul32(mul32(c160(k, i), c597(k, i)), c474(k, i))));
    });
  });
}

// atall: -(c00123(n,k,j,i) * P) on (n, k, j, i), P = ((P(k) * c00028(k,j,i)) *
// c00132(k,j,i)) once per (j, k).
void s01654(frame::submatrix_context& ctx) {
  run(s01654_id, s01654_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c132 = a211(132);
    const auto c160 = a21(160), c597 = a21(597);
    const auto c123 = a3211(123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I j = 1; j <= n1; ++j)
        for (I k = 1; k <= n2; ++k) {
          const float p = mul32(mul32(mul32(c160(k, i), c597(k, i)), c28(k, j, i)), c132(k, j, i));
          for (I n = 1; n <= n3; ++n) rw.add(c3211(n, k, j, i), neg32(mul32(c123(n, k, j, i), p)));
        }
    });
  });
}

}  // namespace voskuv7_dv
