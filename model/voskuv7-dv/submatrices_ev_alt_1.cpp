// Submatrices of equation E_EV_ALT(r:S1), block m00066, variables pds to
// ava. X = c00198(r) * 0.01 is formed once per row. pds, pms, peb and qms
// merge their later terms onto the columns an earlier term took.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows r of set 1 with X: terms(r, X).
template <class Terms>
void scaled_rows(frame::row_builder& rw, Terms&& terms) {
  const auto c198 = view_of(coef::c00198);
  rows(rw, 1, [&](I r) { terms(r, scale_x(c198, r)); });
}

// Rows r of set 1, one candidate for each a of set 5: value(a, r) on (a, r).
template <class Value>
void by_activity(frame::row_builder& rw, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 1, [&](I r) {
    for (I a = 1; a <= n5; ++a) rw.add(c51(a, r), value(a, r));
  });
}

// (c_tax(i,r) * X) * c00071(i,r) on (i, r).
void scaled_tax(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                std::int32_t tax_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto tax = coefficient<2>(tax_csno, {2, 1});
    const auto c71 = view_of(coef::c00071);
    const I n2 = sz(2);
    scaled_rows(rw, [&](I r, float x) {
      for (I i = 1; i <= n2; ++i) rw.add(c21(i, r), mul32(mul32(tax(i, r), x), c71(i, r)));
    });
  });
}

// One entry on column r: value(X, c(r)).
template <class Value>
void own_region(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                std::int32_t csno, Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c = coefficient<1>(csno, {1});
    scaled_rows(rw, [&](I r, float x) { rw.add(r, value(x, c(r))); });
  });
}

}  // namespace

// pds: term 1, k of S3, on (ss1(k), r): -(c00030(k,r) * X); term 2 on
// (i, r): ((c00049(i,r) * X) * c00071(i,r)) + c00653(i,r); term 3, s outer,
// on (i, s): (((c00063(i,s,r) * X) * c00116(i,r)) * c00131(i,s,r)) +
// (c00027(i,s,r) * X).
void s01833(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01833_id, s01833_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = view_of(coef::c00027);
    const auto c30 = view_of(coef::c00030);
    const auto c49 = view_of(coef::c00049);
    const auto c63 = view_of(coef::c00063);
    const auto c71 = view_of(coef::c00071);
    const auto c116 = view_of(coef::c00116);
    const auto c131 = view_of(coef::c00131);
    const auto c653 = view_of(coef::c00653);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    scaled_rows(rw, [&](I r, float x) {
      for (I k = 1; k <= n3; ++k) rw.add_first(c21(at(1, k), r), neg32(mul32(c30(k, r), x)));
      for (I i = 1; i <= n2; ++i) rw.merge(c21(i, r), add32(mul32(mul32(c49(i, r), x), c71(i, r)), c653(i, r)));
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          rw.merge(c21(i, s), add32(mul32(mul32(mul32(c63(i, s, r), x), c116(i, r)), c131(i, s, r)),
                                    mul32(c27(i, s, r), x)));
        }
      }
    });
  });
}

// pms: term 1, s outer, on (i, s): -((c00061(i,r,s) * X) * c00116(i,s));
// term 2 on (i, r): ((c00047(i,r) * X) * c00071(i,r)) + c00654(i,r).
void s01834(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01834_id, s01834_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c47 = view_of(coef::c00047);
    const auto c61 = view_of(coef::c00061);
    const auto c71 = view_of(coef::c00071);
    const auto c116 = view_of(coef::c00116);
    const auto c654 = view_of(coef::c00654);
    const I n1 = sz(1), n2 = sz(2);
    scaled_rows(rw, [&](I r, float x) {
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c21(i, s), neg32(mul32(mul32(c61(i, r, s), x), c116(i, s))));
      for (I i = 1; i <= n2; ++i) rw.merge(c21(i, r), add32(mul32(mul32(c47(i, r), x), c71(i, r)), c654(i, r)));
    });
  });
}

// qes(e,a,r): -((c00060(e,a,r) + c00007(e,a,r)) * X).
void s01835(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01835_id, s01835_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c7 = view_of(coef::c00007);
    const auto c60 = view_of(coef::c00060);
    const I n5 = sz(5), n6 = sz(6);
    scaled_rows(rw, [&](I r, float x) {
      for (I a = 1; a <= n5; ++a)
        for (I e = 1; e <= n6; ++e) rw.add(cx51(n6, e, a, r), neg32(mul32(add32(c60(e, a, r), c7(e, a, r)), x)));
    });
  });
}

// peb: term 1, l of S17 outer, on (ss34(l), a, r): c00337(a,r,l); term 2,
// l of S18, on (ss36(l), a, r): c00338(a,r,l); term 3, a outer, on
// (e, a, r): c00080(e,a,r) * (c00341(a,r) - (c00342(a,r) * c00072(a,r))).
void s01836(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01836_id, s01836_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c80 = view_of(coef::c00080);
    const auto c337 = view_of(coef::c00337);
    const auto c338 = view_of(coef::c00338);
    const auto c341 = view_of(coef::c00341);
    const auto c342 = view_of(coef::c00342);
    const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      for (I l = 1; l <= n17; ++l)
        for (I a = 1; a <= n5; ++a) rw.add_first(cx51(n6, at(34, l), a, r), c337(a, r, l));
      for (I l = 1; l <= n18; ++l)
        for (I a = 1; a <= n5; ++a) rw.merge(cx51(n6, at(36, l), a, r), c338(a, r, l));
      for (I a = 1; a <= n5; ++a)
        for (I e = 1; e <= n6; ++e)
          rw.merge(cx51(n6, e, a, r), mul32(c80(e, a, r), sub32(c341(a, r), mul32(c342(a, r), c72(a, r)))));
    });
  });
}

// pid(i,r), pim(i,r): (c00052(i,r) * X) * c00071(i,r); c00053.
void s01837(frame::submatrix_context& ctx) { scaled_tax(s01837_id, s01837_at, ctx, 52); }
void s01838(frame::submatrix_context& ctx) { scaled_tax(s01838_id, s01838_at, ctx, 53); }

// psave(r): X * c00024(r); pinv(r): -(X * c00066(r)); kb(r): X * c00025(r).
void s01839(frame::submatrix_context& ctx) {
  own_region(s01839_id, s01839_at, ctx, 24, [](float x, float c) { return mul32(x, c); });
}
void s01840(frame::submatrix_context& ctx) {
  own_region(s01840_id, s01840_at, ctx, 66, [](float x, float c) { return neg32(mul32(x, c)); });
}
void s01841(frame::submatrix_context& ctx) {
  own_region(s01841_id, s01841_at, ctx, 25, [](float x, float c) { return mul32(x, c); });
}

// to(i,a,r): where c00010(i,a,r) > 0 (a NaN fails),
// -(((X * c00044(i,a,r)) * c00082(a,r)) * c00434(i,a,r)); elsewhere 0.
void s01843(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01843_id, s01843_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c44 = view_of(coef::c00044);
    const auto c82 = view_of(coef::c00082);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    scaled_rows(rw, [&](I r, float x) {
      for (I a = 1; a <= n5; ++a) {
        for (I i = 1; i <= n2; ++i) {
          const float v = c10(i, a, r) > 0.0f
                              ? neg32(mul32(mul32(mul32(x, c44(i, a, r)), c82(a, r)), c434(i, a, r)))
                              : 0.0f;
          rw.add(cx51(n2, i, a, r), v);
        }
      }
    });
  });
}

// qms: term 1, s outer, on (i, s): -(c00061(i,r,s) * X); term 2 on (i, r): c00542(i,r).
void s01844(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01844_id, s01844_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c61 = view_of(coef::c00061);
    const auto c542 = view_of(coef::c00542);
    const I n1 = sz(1), n2 = sz(2);
    scaled_rows(rw, [&](I r, float x) {
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c21(i, s), neg32(mul32(c61(i, r, s), x)));
      for (I i = 1; i <= n2; ++i) rw.merge(c21(i, r), c542(i, r));
    });
  });
}

// po(a,r): ((c00421 * c00072) + c00446) + (c00072 * c00342), all at (a,r).
void s01845(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01845_id, s01845_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c342 = view_of(coef::c00342);
    const auto c421 = view_of(coef::c00421);
    const auto c446 = view_of(coef::c00446);
    by_activity(rw, [&](I a, I r) {
      return add32(add32(mul32(c421(a, r), c72(a, r)), c446(a, r)), mul32(c72(a, r), c342(a, r)));
    });
  });
}

// qo(a,r): (c00447 + c00421) + c00342.
void s01846(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01846_id, s01846_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c342 = view_of(coef::c00342);
    const auto c421 = view_of(coef::c00421);
    const auto c447 = view_of(coef::c00447);
    by_activity(rw, [&](I a, I r) { return add32(add32(c447(a, r), c421(a, r)), c342(a, r)); });
  });
}

// ao(a,r): ((c00421 * (c00072 - 1)) - (c00032 * X)) + ((c00072 - 1) * c00342).
void s01847(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01847_id, s01847_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c32 = view_of(coef::c00032);
    const auto c72 = view_of(coef::c00072);
    const auto c198 = view_of(coef::c00198);
    const auto c342 = view_of(coef::c00342);
    const auto c421 = view_of(coef::c00421);
    by_activity(rw, [&](I a, I r) {
      const float x = scale_x(c198, r);
      const float t = sub32(c72(a, r), 1.0f);
      return add32(sub32(mul32(c421(a, r), t), mul32(c32(a, r), x)), mul32(t, c342(a, r)));
    });
  });
}

// ava(a,r): ((c00072 - 1) * c00342) - (c00078 * X).
void s01848(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01848_id, s01848_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c78 = view_of(coef::c00078);
    const auto c198 = view_of(coef::c00198);
    const auto c342 = view_of(coef::c00342);
    by_activity(rw, [&](I a, I r) {
      return sub32(mul32(sub32(c72(a, r), 1.0f), c342(a, r)), mul32(c78(a, r), scale_x(c198, r)));
    });
  });
}

}  // namespace voskuv7_dv
