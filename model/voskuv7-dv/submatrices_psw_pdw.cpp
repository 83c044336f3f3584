// Submatrices of equations E_psw(r:S1) and E_pdw(r:S1), block m00057.
// Subset 1 (set 3 in set 2) gives the columns of pds's second term in E_psw
// and of atm; pds in E_psw subtracts its second term from the first's
// entry on a shared column.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows r; for s of S1 (outer) and c of S2 (inner) value(c, s, r) on col(c, s, r).
template <class Col, class Value>
void by_c_s(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n1 = sz(1), n2 = sz(2);
  rows(rw, 1, [&](I r) {
    for (I s = 1; s <= n1; ++s)
      for (I c = 1; c <= n2; ++c) rw.add(col(c, s, r), value(c, s, r));
  });
}

// -(c00028(c,s,r) * c00131(c,s,r)) on col(c, s, r): pds, tx and txs of E_pdw.
template <class Col>
void freight(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
             Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = view_of(coef::c00028);
    const auto c131 = view_of(coef::c00131);
    by_c_s(rw, col, [&](I c, I s, I r) { return neg32(mul32(c28(c, s, r), c131(c, s, r))); });
  });
}

}  // namespace

// E_psw, pds: c00617(c,r) on (c, r) for c of S2; then c00030(j,r) for j of
// S3 subtracted on (m(j), r), or -c00030(j,r) appended.
void s01475(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01475_id, s01475_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c30 = view_of(coef::c00030);
    const auto c617 = view_of(coef::c00617);
    const I n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I c = 1; c <= n2; ++c) rw.add_first(c + n2 * (r - 1), c617(c, r));
      for (I j = 1; j <= n3; ++j) rw.merge_minus(at(1, j) + n2 * (r - 1), c30(j, r));
    });
  });
}

// E_pdw: pds(c,s), tx(c,s), txs(c,s,r).
void s01479(frame::submatrix_context& ctx) { freight(s01479_id, s01479_at, ctx, [](I c, I s, I) { return c21(c, s); }); }
void s01486(frame::submatrix_context& ctx) { freight(s01486_id, s01486_at, ctx, [](I c, I s, I) { return c21(c, s); }); }
void s01487(frame::submatrix_context& ctx) { freight(s01487_id, s01487_at, ctx, c211); }

// E_pdw, atm(m(j)): c00463(j,r).
void s01481(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01481_id, s01481_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c463 = view_of(coef::c00463);
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n3; ++j) rw.add(at(1, j), c463(j, r));
    });
  });
}

// E_pdw, atall(j,c,s,r), s, c, j: c00123(j,c,s,r) * p, p = c00028 * c00132
// once per (c, s).
void s01485(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01485_id, s01485_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c28 = view_of(coef::c00028);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I s = 1; s <= n1; ++s)
        for (I c = 1; c <= n2; ++c) {
          const float p = mul32(c28(c, s, r), c132(c, s, r));
          for (I j = 1; j <= n3; ++j) rw.add(c3211(j, c, s, r), mul32(c123(j, c, s, r), p));
        }
    });
  });
}

}  // namespace voskuv7_dv
