// Submatrices of the equations of block m00065 that are not the library's:
// E_del_tbal, E_del_tbalry, E_c1_r and E_c3_r, each over r of set 1. The
// trade values divide by the literal 100 in binary32 (no zero test); the
// trade balance multiplies by 100.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// E_c3_r: -(c00178(i,r) * c00179(i,m,r)) for m of set 1, i of set 2 inner,
// on column col(i, m, r).
template <class Col>
void import_shares(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                   Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c178 = view_of(coef::c00178);
    const auto c179 = view_of(coef::c00179);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= n1; ++m)
        for (I i = 1; i <= n2; ++i) rw.add(col(i, m, r), neg32(mul32(c178(i, r), c179(i, m, r))));
    });
  });
}

}  // namespace

// vxwreg(r): -(c00159(r) / 100).
void s01766(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01766_id, s01766_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c159 = view_of(coef::c00159);
    rows(rw, 1, [&](I r) { rw.add(r, neg32(div32(c159(r), 100.0f))); });
  });
}

// vmwreg(r): c00161(r) / 100.
void s01767(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01767_id, s01767_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c161 = view_of(coef::c00161);
    rows(rw, 1, [&](I r) { rw.add(r, div32(c161(r), 100.0f)); });
  });
}

// del_tbalry(r): c00172 * 100, the one value in every row.
void s01774(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01774_id, s01774_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const float c172 = frame::scalar_coefficient(172);
    rows(rw, 1, [&](I r) { rw.add(r, mul32(c172, 100.0f)); });
  });
}

// pxwcom(i): -(c00174(i,r) - c00178(i,r)).
void s01775(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01775_id, s01775_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c174 = view_of(coef::c00174);
    const auto c178 = view_of(coef::c00178);
    const I n2 = sz(2);
    rows(rw, 1, [&](I r) {
      for (I i = 1; i <= n2; ++i) rw.add(i, neg32(sub32(c174(i, r), c178(i, r))));
    });
  });
}

// pds(i,m), tx(i,m), txs(i,m,r): the same values.
void s01781(frame::submatrix_context& ctx) {
  import_shares(s01781_id, s01781_at, ctx, [](I i, I m, I) { return c21(i, m); });
}
void s01783(frame::submatrix_context& ctx) {
  import_shares(s01783_id, s01783_at, ctx, [](I i, I m, I) { return c21(i, m); });
}
void s01784(frame::submatrix_context& ctx) { import_shares(s01784_id, s01784_at, ctx, c211); }

}  // namespace voskuv7_dv
