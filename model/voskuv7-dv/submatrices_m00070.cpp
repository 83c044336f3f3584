// Submatrices of block m00070: E_pstxw(r:S1) and the one row of E_vmuv
// (E_qstxw, E_pfobxw, E_pgdpfisher, E_qgdpfisher and E_vgdpfisher have
// library submatrices only). Coefficients over sets 45 and 46 are read at
// the elements j and k themselves, those over sets 1 and 2 at their mapped
// positions H (subset 90) and K (subset 91). amdstwist merges its two terms.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;
using muv::one_row;

namespace {
frame::view<float, 3> c291v() { return view_of(coef::c00291); }

// pds and tx: c00629(k, j) + c00630(k, j) on (K, H).
void pds_tx_sum(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c629 = k_j(629), c630 = k_j(630);
    muv::over_j_k([&](I j, I k, I h, I kk) { rw.add(c21(kk, h), add32(c629(k, j), c630(k, j))); });
  });
}

// pms, qms, tm: c(k, i) on (K, i).
void by_i_k_sum(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c = k_i(csno);
    muv::over_i_k([&](I i, I k, I kk) { rw.add(c21(kk, i), c(k, i)); });
  });
}
}  // namespace

// pds(T(m), r): -c00030(m, r).
void s02032(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02032_id, s02032_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c30 = view_of(coef::c00030);
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= n3; ++m) rw.add(c21(at(1, m), r), neg32(c30(m, r)));
    });
  });
}

void s02065(frame::submatrix_context& ctx) { pds_tx_sum(s02065_id, s02065_at, ctx); }
void s02066(frame::submatrix_context& ctx) { by_i_k_sum(s02066_id, s02066_at, ctx, 577); }
void s02067(frame::submatrix_context& ctx) { by_i_k_sum(s02067_id, s02067_at, ctx, 578); }

// ams(K, H, i): -((c00116(K, i) - 1) * c00291(k, j, i)).
void s02068(frame::submatrix_context& ctx) {
  one_row(s02068_id, s02068_at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c291 = c291v();
    muv::over_i_j_k([&](I i, I j, I k, I h, I kk) {
      rw.add(c211(kk, h, i), neg32(mul32(sub32(c116(kk, i), 1.0f), c291(k, j, i))));
    });
  });
}

// amdstwist: -c00291(k, j, i) on (K, H, i), then c00886(K, i) * c00579(k, i) *
// c00029(K, h, i) added on (K, h, i).
void s02069(frame::submatrix_context& ctx) {
  one_row(s02069_id, s02069_at, ctx, [&](frame::row_builder& rw) {
    const auto c29 = c3(29);
    const auto c291 = c291v();
    const auto c579 = k_i(579);
    const auto c886 = c2(886);
    muv::over_i_j_k([&](I i, I j, I k, I h, I kk) { rw.add_first(c211(kk, h, i), neg32(c291(k, j, i))); });
    muv::over_i_h_k(
        [&](I i, I h, I k, I kk) { rw.merge(c211(kk, h, i), mul32(mul32(c886(kk, i), c579(k, i)), c29(kk, h, i))); });
  });
}

// atm(T(m)): c00581(m); atf(K): c00582(k); ats(H): c00583(j).
void s02071(frame::submatrix_context& ctx) {
  one_row(s02071_id, s02071_at, ctx, [&](frame::row_builder& rw) {
    const auto c581 = view_of(coef::c00581);
    const I n3 = sz(3);
    for (I m = 1; m <= n3; ++m) rw.add(at(1, m), c581(m));
  });
}
void s02072(frame::submatrix_context& ctx) {
  one_row(s02072_id, s02072_at, ctx, [&](frame::row_builder& rw) {
    const auto c582 = view_of(coef::c00582);
    const I n46 = sz(46);
    for (I k = 1; k <= n46; ++k) rw.add(at(91, k), c582(k));
  });
}
void s02073(frame::submatrix_context& ctx) {
  one_row(s02073_id, s02073_at, ctx, [&](frame::row_builder& rw) {
    const auto c583 = view_of(coef::c00583);
    const I n45 = sz(45);
    for (I j = 1; j <= n45; ++j) rw.add(at(90, j), c583(j));
  });
}

// atall(m, K, H, i): -(c00116(K, i) * c00291(k, j, i) * c00132(K, H, i) *
// c00123(m, K, H, i)), the first three once per (i, j, k).
void s02075(frame::submatrix_context& ctx) {
  one_row(s02075_id, s02075_at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = c3(132);
    const auto c291 = c291v();
    const I n3 = sz(3);
    muv::over_i_j_k([&](I i, I j, I k, I h, I kk) {
      const float p = mul32(mul32(c116(kk, i), c291(k, j, i)), c132(kk, h, i));
      for (I m = 1; m <= n3; ++m) rw.add(c3211(m, kk, h, i), neg32(mul32(p, c123(m, kk, h, i))));
    });
  });
}

void s02076(frame::submatrix_context& ctx) { pds_tx_sum(s02076_id, s02076_at, ctx); }

// txs(K, H, i): c00116(K, i) * c00291(k, j, i) * c00131(K, H, i) - c00291(k, j, i).
void s02077(frame::submatrix_context& ctx) {
  one_row(s02077_id, s02077_at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c131 = c3(131);
    const auto c291 = c291v();
    muv::over_i_j_k([&](I i, I j, I k, I h, I kk) {
      rw.add(c211(kk, h, i), sub32(mul32(mul32(c116(kk, i), c291(k, j, i)), c131(kk, h, i)), c291(k, j, i)));
    });
  });
}

void s02078(frame::submatrix_context& ctx) { by_i_k_sum(s02078_id, s02078_at, ctx, 585); }

// tms(K, H, i): c00116(K, i) * c00291(k, j, i).
void s02079(frame::submatrix_context& ctx) {
  one_row(s02079_id, s02079_at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c291 = c291v();
    muv::over_i_j_k([&](I i, I j, I k, I h, I kk) { rw.add(c211(kk, h, i), mul32(c116(kk, i), c291(k, j, i))); });
  });
}

}  // namespace voskuv7_dv
