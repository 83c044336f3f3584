// Submatrices of equation E_pds(i:S2, r:S1), block m00050. Subset 1 (set 3
// in set 2): s01190 compares its 64-bit entries with the row's i, s01196
// places atm's columns through it. amdstwist (s01194) merges its second
// term onto the first's column where s = r.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows with one candidate for each s of set 1: column col(i, r, s), value
// value(i, r, s).
template <class Col, class Value>
void over_s(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n1 = sz(1);
  rows(rw, 2, 1, [&](I i, I r) {
    for (I s = 1; s <= n1; ++s) rw.add(col(i, r, s), value(i, r, s));
  });
}

// The component (i, y, z) of a variable over (S2, S1, S1).
I over_2_1_1(I i, I y, I z) { return i + sz(2) * ((y - 1) + sz(1) * (z - 1)); }

// c00139(i,r,s) * c00116(i,s), the product most of E_pds's entries start from.
struct base_arrays {
  frame::view<float, 2> c116 = view_of(coef::c00116);
  frame::view<float, 3> c139 = view_of(coef::c00139);
  float product(I i, I r, I s) const { return mul32(c139(i, r, s), c116(i, s)); }
};

}  // namespace

// pms(i,s): -(c00139(i,r,s) * c00116(i,s)).
void s01189(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01189_id, s01189_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    over_s(rw, [](I i, I, I s) { return i + sz(2) * (s - 1); },
           [&](I i, I r, I s) { return neg32(x.product(i, r, s)); });
  });
}

// qst(t,r) for every t of S3: -c00138(t,r) where ss1(t) = i, else 0.
void s01190(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01190_id, s01190_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c138 = view_of(coef::c00138);
    const I n3 = sz(3);
    rows(rw, 2, 1, [&](I i, I r) {
      for (I t = 1; t <= n3; ++t) {
        const bool match = frame::map(1, t) == static_cast<std::int64_t>(i);
        rw.add(t + n3 * (r - 1), match ? neg32(c138(t, r)) : 0.0f);
      }
    });
  });
}

// ams(i,r,s): -((c00116(i,s) - 1) * c00139(i,r,s)).
void s01193(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01193_id, s01193_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    over_s(rw, over_2_1_1, [&](I i, I r, I s) { return neg32(mul32(sub32(x.c116(i, s), 1.0f), x.c139(i, r, s))); });
  });
}

// amdstwist: term 1 on (i,r,s) for every s: -c00139(i,r,s); term 2 on
// (i,s,u), u outer, s inner: c00029(i,s,u) * (c00139(i,r,u) * c00886(i,u)),
// merging onto term 1 where s = r.
void s01194(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01194_id, s01194_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c139 = view_of(coef::c00139);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sz(1);
    rows(rw, 2, 1, [&](I i, I r) {
      for (I s = 1; s <= n1; ++s) rw.add_first(over_2_1_1(i, r, s), neg32(c139(i, r, s)));
      for (I u = 1; u <= n1; ++u)
        for (I s = 1; s <= n1; ++s) rw.merge(over_2_1_1(i, s, u), mul32(c29(i, s, u), mul32(c139(i, r, u), c886(i, u))));
    });
  });
}

// atm(ss1(t)) for every t of S3: c00490(t,i,r).
void s01196(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01196_id, s01196_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c490 = view_of(coef::c00490);
    const I n3 = sz(3);
    rows(rw, 2, 1, [&](I i, I r) {
      for (I t = 1; t <= n3; ++t) rw.add(at(1, t), c490(t, i, r));
    });
  });
}

// atd(s): -((c00139(i,r,s) * c00116(i,s)) * c00375(i,r,s)).
void s01199(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01199_id, s01199_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    const auto c375 = view_of(coef::c00375);
    over_s(rw, [](I, I, I s) { return s; },
           [&](I i, I r, I s) { return neg32(mul32(x.product(i, r, s), c375(i, r, s))); });
  });
}

// atall(t,i,r,s), s outer, t inner: -(c00123(t,i,r,s) * ((c00139(i,r,s) *
// c00116(i,s)) * c00132(i,r,s))).
void s01200(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01200_id, s01200_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 2, 1, [&](I i, I r) {
      for (I s = 1; s <= n1; ++s) {
        const float p = mul32(x.product(i, r, s), c132(i, r, s));
        for (I t = 1; t <= n3; ++t) {
          rw.add(t + n3 * ((i - 1) + n2 * ((r - 1) + n1 * (s - 1))), neg32(mul32(c123(t, i, r, s), p)));
        }
      }
    });
  });
}

// txs(i,r,s): (c00139(i,r,s) * c00116(i,s)) * c00131(i,r,s).
void s01202(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01202_id, s01202_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    const auto c131 = view_of(coef::c00131);
    over_s(rw, over_2_1_1, [&](I i, I r, I s) { return mul32(x.product(i, r, s), c131(i, r, s)); });
  });
}

// tm(i,s) and tms(i,r,s): c00139(i,r,s) * c00116(i,s).
void s01203(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01203_id, s01203_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    over_s(rw, [](I i, I, I s) { return i + sz(2) * (s - 1); }, [&](I i, I r, I s) { return x.product(i, r, s); });
  });
}
void s01204(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01204_id, s01204_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const base_arrays x;
    over_s(rw, over_2_1_1, [&](I i, I r, I s) { return x.product(i, r, s); });
  });
}

}  // namespace voskuv7_dv
