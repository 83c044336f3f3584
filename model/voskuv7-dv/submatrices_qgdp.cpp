// Submatrices of equation E_qgdp(i:S1), called by block m00058. All but atm
// (s01538) add their terms per column: the first term opens its columns,
// later terms merge onto them or append.
#include "model/voskuv7-dv/submatrix_gdp_terms.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;
using gdp::opens;
using gdp::over_j;
using gdp::over_j_k;

namespace {
using v2 = frame::view<float, 2>;
using v3 = frame::view<float, 3>;

// pds and tx: c00620(j,i) on (j, i), then -((c00028(j,k,i) * c00116(j,i)) *
// c00131(j,k,i)) on (j, k).
void quantity_and_freight(const frame::identity& id, const frame::submatrix_counts& counts,
                          frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c131 = c3(131);
    const auto c116 = c2(116), c620 = c2(620);
    rows(rw, 1, [&](I i) {
      over_j(rw, opens::yes, [&](I j) { return c21(j, i); }, [&](I j) { return c620(j, i); });
      over_j_k(rw, opens::no, c21,
               [&](I j, I k) { return neg32(mul32(mul32(c28(j, k, i), c116(j, i)), c131(j, k, i))); });
    });
  });
}
}  // namespace

void s01528(frame::submatrix_context& ctx) { quantity_and_freight(s01528_id, s01528_at, ctx); }
void s01543(frame::submatrix_context& ctx) { quantity_and_freight(s01543_id, s01543_at, ctx); }

// pms: -(c00027(j,i,k) * c00116(j,k)) on (j, k); c00508(j,i) on (j, i).
void s01529(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01529_id, s01529_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c116 = c2(116), c508 = c2(508);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, c21, [&](I j, I k) { return neg32(mul32(c27(j, i, k), c116(j, k))); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c508(j, i); });
    });
  });
}

// qms: -c00027(j,i,k) on (j, k); c00509(j,i) on (j, i).
void s01531(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01531_id, s01531_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c509 = c2(509);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, c21, [&](I j, I k) { return neg32(c27(j, i, k)); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c509(j, i); });
    });
  });
}

// ams and amdstwist.
void s01535(frame::submatrix_context& ctx) { gdp::ams(s01535_id, s01535_at, ctx); }
void s01536(frame::submatrix_context& ctx) { gdp::amdstwist(s01536_id, s01536_at, ctx); }

// atm(map1(n)): c00520(n,i).
void s01538(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01538_id, s01538_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c520 = view_of(coef::c00520);
    gdp::atm(rw, [&](I n, I i) { return c520(n, i); });
  });
}

// ats: c00514(i) on i, then c00522(k,i) on k; atd: c00516(i,k) on k, then
// c00523(i) on i.
void s01540(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01540_id, s01540_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c514 = view_of(coef::c00514);
    const auto c522 = view_of(coef::c00522);
    gdp::own_then_each(rw, [&](I i) { return c514(i); }, [&](I k, I i) { return c522(k, i); });
  });
}
void s01541(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01541_id, s01541_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c516 = view_of(coef::c00516);
    const auto c523 = view_of(coef::c00523);
    gdp::each_then_own(rw, [&](I k, I i) { return c516(i, k); }, [&](I i) { return c523(i); });
  });
}

// atall: -(((c00116(j,k) * c00027(j,i,k)) * c00132(j,i,k)) * c00123(n,j,i,k))
// on (n,j,i,k); then ((c00028(j,k,i) * c00116(j,i)) * c00132(j,k,i)) *
// c00123(n,j,k,i) on (n,j,k,i).
void s01542(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01542_id, s01542_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28), c132 = c3(132);
    const auto c116 = c2(116);
    const auto c123 = view_of(coef::c00123);
    rows(rw, 1, [&](I i) {
      gdp::over_n_j_k(
          rw, opens::yes, [&](I j, I k) { return mul32(mul32(c116(j, k), c27(j, i, k)), c132(j, i, k)); },
          [&](I n, I j, I k) { return c3211(n, j, i, k); },
          [&](I n, I j, I k, float p) { return neg32(mul32(p, c123(n, j, i, k))); });
      gdp::over_n_j_k(
          rw, opens::no, [&](I j, I k) { return mul32(mul32(c28(j, k, i), c116(j, i)), c132(j, k, i)); },
          [&](I n, I j, I k) { return c3211(n, j, k, i); },
          [&](I n, I j, I k, float p) { return mul32(p, c123(n, j, k, i)); });
    });
  });
}

// txs: (c00027(j,i,k) * c00116(j,k)) * c00131(j,i,k) on (j,i,k), then
// -((c00028(j,k,i) * c00116(j,i)) * c00131(j,k,i)) on (j,k,i).
void s01544(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01544_id, s01544_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28), c131 = c3(131);
    const auto c116 = c2(116);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return c211(j, i, k); },
               [&](I j, I k) { return mul32(mul32(c27(j, i, k), c116(j, k)), c131(j, i, k)); });
      over_j_k(rw, opens::no, [&](I j, I k) { return c211(j, k, i); },
               [&](I j, I k) { return neg32(mul32(mul32(c28(j, k, i), c116(j, i)), c131(j, k, i))); });
    });
  });
}

}  // namespace voskuv7_dv
