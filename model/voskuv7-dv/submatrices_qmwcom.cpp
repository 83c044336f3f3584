// Submatrices of equation E_qmwcom(i:S2), block m00064. The single sums
// over r start from B = c00160(i,r) * c00597(i,r), the double sums over
// (r, s), s outer, from A = c00160(i,s) * c00597(i,s). atm's columns come
// through subset 1 (set 3 in set 2), in the order of set 3.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

struct import_weight {
  frame::view<float, 2> c160 = view_of(coef::c00160);
  frame::view<float, 2> c597 = view_of(coef::c00597);
  float of(I i, I r) const { return mul32(c160(i, r), c597(i, r)); }
};

// Rows i of set 2 with one candidate for each r of set 1.
template <class Term>
void by_region(frame::row_builder& rw, Term&& term) {
  const I n1 = sz(1);
  rows(rw, 2, [&](I i) {
    for (I r = 1; r <= n1; ++r) term(i, r);
  });
}

// Rows i of set 2 with one candidate for each (r, s), s outer.
template <class Term>
void by_route(frame::row_builder& rw, Term&& term) {
  const I n1 = sz(1);
  rows(rw, 2, [&](I i) {
    for (I s = 1; s <= n1; ++s)
      for (I r = 1; r <= n1; ++r) term(i, r, s);
  });
}

// -(B * c(i,r)) on column col(i, r).
template <class Col>
void weighted_by_region(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                        std::int32_t csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c = coefficient<2>(csno, {2, 1});
    by_region(rw, [&](I i, I r) { rw.add(col(i, r), neg32(mul32(w.of(i, r), c(i, r)))); });
  });
}

}  // namespace

// pms(i,r), qms(i,r): -(B * c00534(i,r)), -(B * c00535(i,r)).
void s01731(frame::submatrix_context& ctx) { weighted_by_region(s01731_id, s01731_at, ctx, 534, c21); }
void s01732(frame::submatrix_context& ctx) { weighted_by_region(s01732_id, s01732_at, ctx, 535, c21); }

// ams(i,r,s): (A * c00028(i,r,s)) * (c00116(i,s) - 1).
void s01733(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01733_id, s01733_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    by_route(rw, [&](I i, I r, I s) {
      rw.add(c211(i, r, s), mul32(mul32(w.of(i, s), c28(i, r, s)), sub32(c116(i, s), 1.0f)));
    });
  });
}

// amdstwist(i,r,s): (A * c00028(i,r,s)) - (((A * c00536(i,s)) * c00886(i,s)) * c00029(i,r,s)).
void s01734(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01734_id, s01734_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c28 = view_of(coef::c00028);
    const auto c29 = view_of(coef::c00029);
    const auto c536 = view_of(coef::c00536);
    const auto c886 = view_of(coef::c00886);
    by_route(rw, [&](I i, I r, I s) {
      const float a = w.of(i, s);
      rw.add(c211(i, r, s), sub32(mul32(a, c28(i, r, s)), mul32(mul32(mul32(a, c536(i, s)), c886(i, s)), c29(i, r, s))));
    });
  });
}

// atm(ss1(k)) for every k of S3: c00603(k,i).
void s01736(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01736_id, s01736_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c603 = view_of(coef::c00603);
    const I n3 = sz(3);
    rows(rw, 2, [&](I i) {
      for (I k = 1; k <= n3; ++k) rw.add(at(1, k), c603(k, i));
    });
  });
}

// atd(r): -(B * c00539(i,r)).
void s01739(frame::submatrix_context& ctx) {
  weighted_by_region(s01739_id, s01739_at, ctx, 539, [](I, I r) { return r; });
}

// atall(k,i,r,s), s outer, k inner: P * c00123(k,i,r,s) with
// P = ((A * c00028(i,r,s)) * c00116(i,s)) * c00132(i,r,s).
void s01740(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01740_id, s01740_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n3 = sz(3);
    by_route(rw, [&](I i, I r, I s) {
      const float p = mul32(mul32(mul32(w.of(i, s), c28(i, r, s)), c116(i, s)), c132(i, r, s));
      for (I k = 1; k <= n3; ++k) rw.add(c3211(k, i, r, s), mul32(p, c123(k, i, r, s)));
    });
  });
}

// txs(i,r,s): -(((A * c00028(i,r,s)) * c00116(i,s)) * c00131(i,r,s)).
void s01742(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01742_id, s01742_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    const auto c131 = view_of(coef::c00131);
    by_route(rw, [&](I i, I r, I s) {
      rw.add(c211(i, r, s), neg32(mul32(mul32(mul32(w.of(i, s), c28(i, r, s)), c116(i, s)), c131(i, r, s))));
    });
  });
}

// tm(i,r): -(B * c00540(i,r)).
void s01743(frame::submatrix_context& ctx) { weighted_by_region(s01743_id, s01743_at, ctx, 540, c21); }

// tms(i,r,s): -((A * c00028(i,r,s)) * c00116(i,s)).
void s01744(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01744_id, s01744_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    by_route(rw, [&](I i, I r, I s) {
      rw.add(c211(i, r, s), neg32(mul32(mul32(w.of(i, s), c28(i, r, s)), c116(i, s))));
    });
  });
}

}  // namespace voskuv7_dv
