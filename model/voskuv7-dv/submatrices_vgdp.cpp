// Submatrices of equation E_vgdp(i:S1), block m00057. All but atm (s01505)
// add their terms per column: the first term opens its columns, later terms
// merge onto them or append; each term is tested on its own.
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

// c00028(j,k,i) * c00131(j,k,i) - c00131(j,k,i) * (c00028(j,k,i) * c00116(j,i)),
// the freight term of pds, tx and txs.
float freight_term(const v3& c28, const v3& c131, const v2& c116, I j, I k, I i) {
  return sub32(mul32(c28(j, k, i), c131(j, k, i)), mul32(c131(j, k, i), mul32(c28(j, k, i), c116(j, i))));
}
}  // namespace

// pds: -c00030(n,i) on (map1(n), i); c00618(j,i) on (j, i); the freight
// term on (j, k).
void s01492(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01492_id, s01492_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c131 = c3(131);
    const auto c116 = c2(116), c618 = c2(618);
    const auto c30 = view_of(coef::c00030);
    rows(rw, 1, [&](I i) {
      gdp::over_map1(rw, opens::yes, sz(2) * (i - 1), [&](I n) { return neg32(c30(n, i)); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c618(j, i); });
      over_j_k(rw, opens::no, c21, [&](I j, I k) { return freight_term(c28, c131, c116, j, k, i); });
    });
  });
}

// pms: -(c00027(j,i,k) * c00116(j,k)) on (j, k); c00508(j,i) on (j, i).
void s01493(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01493_id, s01493_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c116 = c2(116), c508 = c2(508);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, c21, [&](I j, I k) { return neg32(mul32(c27(j, i, k), c116(j, k))); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c508(j, i); });
    });
  });
}

// qms: -c00027(j,i,k) on (j, k); c00509(j,i) on (j, i).
void s01496(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01496_id, s01496_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c509 = c2(509);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, c21, [&](I j, I k) { return neg32(c27(j, i, k)); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c509(j, i); });
    });
  });
}

// ams and amdstwist.
void s01502(frame::submatrix_context& ctx) { gdp::ams(s01502_id, s01502_at, ctx); }
void s01503(frame::submatrix_context& ctx) { gdp::amdstwist(s01503_id, s01503_at, ctx); }

// atm(map1(n)): c00512(n,i).
void s01505(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01505_id, s01505_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c512 = view_of(coef::c00512);
    gdp::atm(rw, [&](I n, I i) { return c512(n, i); });
  });
}

// ats: c00514(i) on i, then c00515(k,i) on k; atd: c00516(i,k) on k, then
// c00517(i) on i.
void s01507(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01507_id, s01507_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c514 = view_of(coef::c00514);
    const auto c515 = view_of(coef::c00515);
    gdp::own_then_each(rw, [&](I i) { return c514(i); }, [&](I k, I i) { return c515(k, i); });
  });
}
void s01508(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01508_id, s01508_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c516 = view_of(coef::c00516);
    const auto c517 = view_of(coef::c00517);
    gdp::each_then_own(rw, [&](I k, I i) { return c516(i, k); }, [&](I i) { return c517(i); });
  });
}

// atall: -(c00123(n,j,i,k) * ((c00116(j,k) * c00027(j,i,k)) * c00132(j,i,k)))
// on (n,j,i,k); then c00123(n,j,k,i) * p2 - c00123(n,j,k,i) * p3 on (n,j,k,i),
// p2 = (c00116(j,i) * c00028(j,k,i)) * c00132(j,k,i), p3 = c00028 * c00132.
void s01509(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01509_id, s01509_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28), c132 = c3(132);
    const auto c116 = c2(116);
    const auto c123 = view_of(coef::c00123);
    struct pair {
      float p2, p3;
    };
    rows(rw, 1, [&](I i) {
      gdp::over_n_j_k(
          rw, opens::yes, [&](I j, I k) { return mul32(mul32(c116(j, k), c27(j, i, k)), c132(j, i, k)); },
          [&](I n, I j, I k) { return c3211(n, j, i, k); },
          [&](I n, I j, I k, float p) { return neg32(mul32(c123(n, j, i, k), p)); });
      gdp::over_n_j_k(
          rw, opens::no,
          [&](I j, I k) {
            return pair{mul32(mul32(c116(j, i), c28(j, k, i)), c132(j, k, i)), mul32(c28(j, k, i), c132(j, k, i))};
          },
          [&](I n, I j, I k) { return c3211(n, j, k, i); },
          [&](I n, I j, I k, pair p) { return sub32(mul32(c123(n, j, k, i), p.p2), mul32(c123(n, j, k, i), p.p3)); });
    });
  });
}

// tx: c00618(j,i) on (j, i), then the freight term on (j, k).
void s01510(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01510_id, s01510_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = c3(28), c131 = c3(131);
    const auto c116 = c2(116), c618 = c2(618);
    rows(rw, 1, [&](I i) {
      over_j(rw, opens::yes, [&](I j) { return c21(j, i); }, [&](I j) { return c618(j, i); });
      over_j_k(rw, opens::no, c21, [&](I j, I k) { return freight_term(c28, c131, c116, j, k, i); });
    });
  });
}

// txs: ((c00116(j,k) * c00027(j,i,k)) * c00131(j,i,k)) - c00027(j,i,k) on
// (j,i,k), then the freight term on (j,k,i).
void s01511(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01511_id, s01511_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28), c131 = c3(131);
    const auto c116 = c2(116);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return c211(j, i, k); },
               [&](I j, I k) { return sub32(mul32(mul32(c116(j, k), c27(j, i, k)), c131(j, i, k)), c27(j, i, k)); });
      over_j_k(rw, opens::no, [&](I j, I k) { return c211(j, k, i); },
               [&](I j, I k) { return freight_term(c28, c131, c116, j, k, i); });
    });
  });
}

// tm: c00027(j,i,k) * c00116(j,k) on (j, k), then c00518(j,i) on (j, i).
void s01512(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01512_id, s01512_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c116 = c2(116), c518 = c2(518);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, c21, [&](I j, I k) { return mul32(c27(j, i, k), c116(j, k)); });
      over_j(rw, opens::no, [&](I j) { return c21(j, i); }, [&](I j) { return c518(j, i); });
    });
  });
}

// tms: c00027(j,i,k) * c00116(j,k) on (j,i,k), then -(c00028(j,k,i) *
// c00116(j,i)) on (j,k,i).
void s01513(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01513_id, s01513_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c28 = c3(28);
    const auto c116 = c2(116);
    rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return c211(j, i, k); },
               [&](I j, I k) { return mul32(c27(j, i, k), c116(j, k)); });
      over_j_k(rw, opens::no, [&](I j, I k) { return c211(j, k, i); },
               [&](I j, I k) { return neg32(mul32(c28(j, k, i), c116(j, i))); });
    });
  });
}

}  // namespace voskuv7_dv
