// Submatrices of equation E_EV_ALT(r:S1), block m00066, variables afetwist
// to aintall. X = c00198(r) * 0.01 is formed once per row. afetwist, afelab
// and afendwxc list a row by the variable's first index outermost. The
// twist members end in binary64: (s - p) - q, rounded once. afecom,
// afeall and afecomreg merge their later terms onto earlier columns.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The bracket c00341(a,r) - (c00342(a,r) * c00072(a,r)).
struct factor_bracket {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c341 = view_of(coef::c00341);
  frame::view<float, 2> c342 = view_of(coef::c00342);
  float h(I a, I r) const { return sub32(c341(a, r), mul32(c342(a, r), c72(a, r))); }
};

// own(a,r) - (H * share(a,r)) on column col(a, r).
template <class Col>
void factor_share(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                  std::int32_t share_csno, std::int32_t own_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_bracket b;
    const auto share = coefficient<2>(share_csno, {5, 1});
    const auto own = coefficient<2>(own_csno, {5, 1});
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) rw.add(col(a, r), sub32(own(a, r), mul32(b.h(a, r), share(a, r))));
    });
  });
}

// The same over (a, f, r) of set 5 and set `fset`, f outer: column (f, a, r).
void factor_share_by_kind(const frame::identity& id, const frame::submatrix_counts& counts,
                          frame::submatrix_context& ctx, std::int32_t fset, std::int32_t share_csno,
                          std::int32_t own_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_bracket b;
    const auto share = coefficient<3>(share_csno, {5, fset, 1});
    const auto own = coefficient<3>(own_csno, {5, fset, 1});
    const I n5 = sz(5), nf = sz(fset);
    rows(rw, 1, [&](I r) {
      for (I f = 1; f <= nf; ++f)
        for (I a = 1; a <= n5; ++a) rw.add(cx51(nf, f, a, r), sub32(own(a, f, r), mul32(b.h(a, r), share(a, f, r))));
    });
  });
}

// The twist members' value at (i, r), on column col(i, r).
template <class Col>
void twists(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c46 = view_of(coef::c00046);
    const auto c47 = view_of(coef::c00047);
    const auto c49 = view_of(coef::c00049);
    const auto c50 = view_of(coef::c00050);
    const auto c52 = view_of(coef::c00052);
    const auto c53 = view_of(coef::c00053);
    const auto c107 = view_of(coef::c00107);
    const auto c109 = view_of(coef::c00109);
    const auto c110 = view_of(coef::c00110);
    const auto c198 = view_of(coef::c00198);
    const auto c874 = view_of(coef::c00874);
    const I n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I i = 1; i <= n2; ++i) {
        float s = sub32(c874(i, r), mul32(sub32(c107(i, r), 1.0f), mul32(c50(i, r), x)));
        s = sub32(s, mul32(c107(i, r), mul32(c49(i, r), x)));
        s = sub32(s, mul32(sub32(c109(i, r), 1.0f), mul32(c47(i, r), x)));
        s = sub32(s, mul32(c109(i, r), mul32(c46(i, r), x)));
        const float p = mul32(sub32(c110(i, r), 1.0f), mul32(c53(i, r), x));
        const float q = mul32(c110(i, r), mul32(c52(i, r), x));
        rw.add(col(i, r), r32(sub64(sub64(w64(s), w64(p)), w64(q))));
      }
    });
  });
}

// afecom and afecomreg: term 1 on e: c00747(e,r); term 2 on ss34(l):
// c00702(r,l); term 3 on ss36(l): c00703(r,l); columns col(e, r).
template <class Col>
void commodity_shares(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                      Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c702 = view_of(coef::c00702);
    const auto c703 = view_of(coef::c00703);
    const auto c747 = view_of(coef::c00747);
    const I n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      for (I e = 1; e <= n6; ++e) rw.add_first(col(e, r), c747(e, r));
      for (I l = 1; l <= n17; ++l) rw.merge(col(at(34, l), r), c702(r, l));
      for (I l = 1; l <= n18; ++l) rw.merge(col(at(36, l), r), c703(r, l));
    });
  });
}

// ((c00072(a,r) - 1) * c00421(a,r)) + c00340(a,r) on column col(a, r).
template <class Col>
void intermediate_shares(const frame::identity& id, const frame::submatrix_counts& counts,
                         frame::submatrix_context& ctx, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c340 = view_of(coef::c00340);
    const auto c421 = view_of(coef::c00421);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) rw.add(col(a, r), add32(mul32(sub32(c72(a, r), 1.0f), c421(a, r)), c340(a, r)));
    });
  });
}

I activity_only(I a, I) { return a; }
I over_6_1(I e, I r) { return e + sz(6) * (r - 1); }

}  // namespace

// afetwist(l,a,r), l of S17 outer: ((c00346(a,r) * c00885(a,r)) *
// c00031(ss35(l),a,r)) + c00345(a,r,l).
void s01849(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01849_id, s01849_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c345 = view_of(coef::c00345);
    const auto c346 = view_of(coef::c00346);
    const auto c885 = view_of(coef::c00885);
    const I n5 = sz(5), n17 = sz(17);
    rows(rw, 1, [&](I r) {
      for (I l = 1; l <= n17; ++l) {
        const I m = at(35, l);
        for (I a = 1; a <= n5; ++a) {
          rw.add(cx51(n17, l, a, r), add32(mul32(mul32(c346(a, r), c885(a, r)), c31(m, a, r)), c345(a, r, l)));
        }
      }
    });
  });
}

// afdmtwistall(i,a,r): -((c00081 - 1) * (c00056 * X)) - (c00081 * (c00055 * X)).
void s01850(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01850_id, s01850_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c81 = view_of(coef::c00081);
    const auto c198 = view_of(coef::c00198);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I a = 1; a <= n5; ++a) {
        for (I i = 1; i <= n2; ++i) {
          const float f = c81(i, a, r);
          rw.add(cx51(n2, i, a, r),
                 sub32(neg32(mul32(sub32(f, 1.0f), mul32(c56(i, a, r), x))), mul32(f, mul32(c55(i, a, r), x))));
        }
      }
    });
  });
}

// admtwistall(i,r) and admtwistcom(i): the same value.
void s01854(frame::submatrix_context& ctx) { twists(s01854_id, s01854_at, ctx, c21); }
void s01855(frame::submatrix_context& ctx) { twists(s01855_id, s01855_at, ctx, commodity_only); }

// afsec(a): c00423(a,r) - ((c00420(a,r) - (c00421(a,r) * c00072(a,r))) * c00382(a,r)).
void s01858(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01858_id, s01858_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c382 = view_of(coef::c00382);
    const auto c420 = view_of(coef::c00420);
    const auto c421 = view_of(coef::c00421);
    const auto c423 = view_of(coef::c00423);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) {
        rw.add(a, sub32(c423(a, r), mul32(sub32(c420(a, r), mul32(c421(a, r), c72(a, r))), c382(a, r))));
      }
    });
  });
}

// afall(i,a,r): -(c00076 * (c00420 - (c00421 * c00072))) - ((c00056 * X) *
// (c00074 - 1)) - ((c00055 * X) * (c00074 - 1)) - (c00031(ss14(i),a,r) * X).
void s01860(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01860_id, s01860_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c76 = view_of(coef::c00076);
    const auto c198 = view_of(coef::c00198);
    const auto c420 = view_of(coef::c00420);
    const auto c421 = view_of(coef::c00421);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I a = 1; a <= n5; ++a) {
        for (I i = 1; i <= n2; ++i) {
          const float u = sub32(c74(a, r), 1.0f);
          float v = neg32(mul32(c76(i, a, r), sub32(c420(a, r), mul32(c421(a, r), c72(a, r)))));
          v = sub32(v, mul32(mul32(c56(i, a, r), x), u));
          v = sub32(v, mul32(mul32(c55(i, a, r), x), u));
          v = sub32(v, mul32(c31(at(14, i), a, r), x));
          rw.add(cx51(n2, i, a, r), v);
        }
      }
    });
  });
}

// afecom(e) and afecomreg(e,r).
void s01861(frame::submatrix_context& ctx) { commodity_shares(s01861_id, s01861_at, ctx, activity_only); }
void s01865(frame::submatrix_context& ctx) { commodity_shares(s01865_id, s01865_at, ctx, over_6_1); }

// afesec(a): c00705(a,r) - (H * c00666(a,r)).
void s01862(frame::submatrix_context& ctx) {
  factor_share(s01862_id, s01862_at, ctx, 666, 705, activity_only);
}

// afeall: term 1, a outer, on (e, a, r): -(c00080(e,a,r) * (c00341(a,r) -
// (c00072(a,r) * c00342(a,r)))) - (c00031(ss13(e),a,r) * X); term 2, l of
// S17 outer, on (ss34(l), a, r): c00343(a,r,l); term 3, l of S18, on
// (ss36(l), a, r): c00344(a,r,l).
void s01864(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01864_id, s01864_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c72 = view_of(coef::c00072);
    const auto c80 = view_of(coef::c00080);
    const auto c198 = view_of(coef::c00198);
    const auto c341 = view_of(coef::c00341);
    const auto c342 = view_of(coef::c00342);
    const auto c343 = view_of(coef::c00343);
    const auto c344 = view_of(coef::c00344);
    const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I a = 1; a <= n5; ++a) {
        for (I e = 1; e <= n6; ++e) {
          const float v = neg32(mul32(c80(e, a, r), sub32(c341(a, r), mul32(c72(a, r), c342(a, r)))));
          rw.add_first(cx51(n6, e, a, r), sub32(v, mul32(c31(at(13, e), a, r), x)));
        }
      }
      for (I l = 1; l <= n17; ++l)
        for (I a = 1; a <= n5; ++a) rw.merge(cx51(n6, at(34, l), a, r), c343(a, r, l));
      for (I l = 1; l <= n18; ++l)
        for (I a = 1; a <= n5; ++a) rw.merge(cx51(n6, at(36, l), a, r), c344(a, r, l));
    });
  });
}

// afelab(f,a,r), f of S14 outer: c00707(a,f,r) - (H * c00667(a,f,r));
// afendwxc over S15 with c00710 and c00669.
void s01866(frame::submatrix_context& ctx) { factor_share_by_kind(s01866_id, s01866_at, ctx, 14, 667, 707); }
void s01869(frame::submatrix_context& ctx) { factor_share_by_kind(s01869_id, s01869_at, ctx, 15, 669, 710); }

// afelabact(a,r): c00708 - (H * c00668); afendwxcact(a,r): c00711 - (H * c00670).
void s01867(frame::submatrix_context& ctx) { factor_share(s01867_id, s01867_at, ctx, 668, 708, c51); }
void s01870(frame::submatrix_context& ctx) { factor_share(s01870_id, s01870_at, ctx, 670, 711, c51); }

// aintsec(a) and aintall(a,r): ((c00072 - 1) * c00421) + c00340.
void s01872(frame::submatrix_context& ctx) { intermediate_shares(s01872_id, s01872_at, ctx, activity_only); }
void s01874(frame::submatrix_context& ctx) { intermediate_shares(s01874_id, s01874_at, ctx, c51); }

}  // namespace voskuv7_dv
