// Submatrices of equation E_pgdp(i:S1), called by block m00058. pds, tx and
// txs add their terms per column (the first term opens its columns); atm
// and atall are single-list rows.
#include "model/voskuv7-dv/submatrix_gdp_terms.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;
using gdp::opens;
using gdp::over_j;
using gdp::over_j_k;

// pds: -c00030(n,i) on (map1(n), i); c00619(j,i) on (j, i); c00028(j,k,i) *
// c00131(j,k,i) on (j, k).
void s01515(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01515_id, s01515_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c131 = c3(131);
    const auto c30 = view_of(coef::c00030);
    const auto c619 = view_of(coef::c00619);
    rows(rw, 1, [&](I i) {
      gdp::over_map1(rw, opens::yes, sz(2) * (i - 1), [&](I n) { return neg32(c30(n, i)); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c619(j, i); });
      over_j_k(rw, opens::no, c21, [&](I j, I k) { return mul32(c28(j, k, i), c131(j, k, i)); });
    });
  });
}

// atm(map1(n)): c00468(n,i).
void s01520(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01520_id, s01520_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c468 = view_of(coef::c00468);
    gdp::atm(rw, [&](I n, I i) { return c468(n, i); });
  });
}

// atall(n,j,k,i), k, j, n: -(c00123(n,j,k,i) * p), p = c00028 * c00132 once
// per (j, k).
void s01524(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01524_id, s01524_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c132 = c3(132);
    const auto c123 = view_of(coef::c00123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I i) {
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n2; ++j) {
          const float p = mul32(c28(j, k, i), c132(j, k, i));
          for (I n = 1; n <= n3; ++n) rw.add(c3211(n, j, k, i), neg32(mul32(c123(n, j, k, i), p)));
        }
    });
  });
}

// tx: c00619(j,i) on (j, i), then c00028(j,k,i) * c00131(j,k,i) on (j, k).
void s01525(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01525_id, s01525_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c131 = c3(131);
    const auto c619 = view_of(coef::c00619);
    rows(rw, 1, [&](I i) {
      over_j(rw, opens::yes, [&](I j) { return c21(j, i); }, [&](I j) { return c619(j, i); });
      over_j_k(rw, opens::no, c21, [&](I j, I k) { return mul32(c28(j, k, i), c131(j, k, i)); });
    });
  });
}

// txs: -c00027(j,i,k) on (j,i,k), then c00028(j,k,i) * c00131(j,k,i) on (j,k,i).
void s01526(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01526_id, s01526_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28), c131 = c3(131);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return c211(j, i, k); }, [&](I j, I k) { return neg32(c27(j, i, k)); });
      over_j_k(rw, opens::no, [&](I j, I k) { return c211(j, k, i); },
               [&](I j, I k) { return mul32(c28(j, k, i), c131(j, k, i)); });
    });
  });
}

}  // namespace voskuv7_dv
