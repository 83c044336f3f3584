// Submatrices of equation E_qmwreg(s:S1), block m00063, from qms on: every
// weight but atm's starts from A = c00160(i,s) * c00597(i,s). atm's columns
// come through subset 1 (set 3 in set 2), in the order of set 3.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// A = c00160(i,s) * c00597(i,s), the first product of the weights.
struct import_weight_a {
  frame::view<float, 2> c160 = view_of(coef::c00160);
  frame::view<float, 2> c597 = view_of(coef::c00597);
  float a(I i, I s) const { return mul32(c160(i, s), c597(i, s)); }
};

// Rows s of set 1 with one candidate for each i of set 2.
template <class Term>
void by_commodity_of_row(frame::row_builder& rw, Term&& term) {
  const I n2 = sz(2);
  rows(rw, 1, [&](I s) {
    for (I i = 1; i <= n2; ++i) term(i, s);
  });
}

// Rows s of set 1 with one candidate for each (i, r), r outer.
template <class Term>
void by_route_into_row(frame::row_builder& rw, Term&& term) {
  const I n1 = sz(1), n2 = sz(2);
  rows(rw, 1, [&](I s) {
    for (I r = 1; r <= n1; ++r)
      for (I i = 1; i <= n2; ++i) term(i, r, s);
  });
}

// ((A * c00028(i,r,s)) * c00116(i,s)) * c00131(i,r,s), tx's and txs's weight.
struct fob_weight {
  import_weight_a w;
  frame::view<float, 3> c28 = view_of(coef::c00028);
  frame::view<float, 2> c116 = view_of(coef::c00116);
  frame::view<float, 3> c131 = view_of(coef::c00131);
  float value(I i, I r, I s) const {
    return mul32(mul32(mul32(w.a(i, s), c28(i, r, s)), c116(i, s)), c131(i, r, s));
  }
};

}  // namespace

// qms(i,s): -(A * c00535(i,s)).
void s01716(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01716_id, s01716_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c535 = view_of(coef::c00535);
    by_commodity_of_row(rw, [&](I i, I s) { rw.add(c21(i, s), neg32(mul32(w.a(i, s), c535(i, s)))); });
  });
}

// ams(i,r,s): (c00116(i,s) - 1) * (A * c00028(i,r,s)).
void s01717(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01717_id, s01717_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    by_route_into_row(rw, [&](I i, I r, I s) {
      rw.add(c211(i, r, s), mul32(sub32(c116(i, s), 1.0f), mul32(w.a(i, s), c28(i, r, s))));
    });
  });
}

// amdstwist(i,r,s): (A * c00028(i,r,s)) - (((A * c00536(i,s)) * c00886(i,s)) * c00029(i,r,s)).
void s01718(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01718_id, s01718_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c28 = view_of(coef::c00028);
    const auto c29 = view_of(coef::c00029);
    const auto c536 = view_of(coef::c00536);
    const auto c886 = view_of(coef::c00886);
    by_route_into_row(rw, [&](I i, I r, I s) {
      const float a = w.a(i, s);
      rw.add(c211(i, r, s), sub32(mul32(a, c28(i, r, s)), mul32(mul32(mul32(a, c536(i, s)), c886(i, s)), c29(i, r, s))));
    });
  });
}

// atm(ss1(k)) for every k of S3: c00599(k,s).
void s01720(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01720_id, s01720_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c599 = view_of(coef::c00599);
    const I n3 = sz(3);
    rows(rw, 1, [&](I s) {
      for (I k = 1; k <= n3; ++k) rw.add(at(1, k), c599(k, s));
    });
  });
}

// atf(i): -(A * c00539(i,s)).
void s01721(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01721_id, s01721_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c539 = view_of(coef::c00539);
    by_commodity_of_row(rw, [&](I i, I s) { rw.add(i, neg32(mul32(w.a(i, s), c539(i, s)))); });
  });
}

// atall(k,i,r,s), r outer, k inner: P * c00123(k,i,r,s) with
// P = ((A * c00028(i,r,s)) * c00116(i,s)) * c00132(i,r,s).
void s01724(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01724_id, s01724_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n3 = sz(3);
    by_route_into_row(rw, [&](I i, I r, I s) {
      const float p = mul32(mul32(mul32(w.a(i, s), c28(i, r, s)), c116(i, s)), c132(i, r, s));
      for (I k = 1; k <= n3; ++k) rw.add(c3211(k, i, r, s), mul32(p, c123(k, i, r, s)));
    });
  });
}

// tx(i,r) and txs(i,r,s): the same value, -(((A * c00028) * c00116) * c00131).
void s01725(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01725_id, s01725_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const fob_weight w;
    by_route_into_row(rw, [&](I i, I r, I s) { rw.add(c21(i, r), neg32(w.value(i, r, s))); });
  });
}
void s01726(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01726_id, s01726_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const fob_weight w;
    by_route_into_row(rw, [&](I i, I r, I s) { rw.add(c211(i, r, s), neg32(w.value(i, r, s))); });
  });
}

// tm(i,s): -(A * c00540(i,s)).
void s01727(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01727_id, s01727_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c540 = view_of(coef::c00540);
    by_commodity_of_row(rw, [&](I i, I s) { rw.add(c21(i, s), neg32(mul32(w.a(i, s), c540(i, s)))); });
  });
}

// tms(i,r,s): -((A * c00028(i,r,s)) * c00116(i,s)).
void s01728(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01728_id, s01728_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const import_weight_a w;
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    by_route_into_row(rw, [&](I i, I r, I s) {
      rw.add(c211(i, r, s), neg32(mul32(mul32(w.a(i, s), c28(i, r, s)), c116(i, s))));
    });
  });
}

}  // namespace voskuv7_dv
