// Submatrices of equation E_EV_ALT(r:S1), block m00066, variables atm to
// tfe. X = c00198(r) * 0.01 is formed once per row. The members with two or
// three terms merge later terms onto the columns earlier ones took. tfd and
// tfm add their two binary32 parts in binary64 and round once.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// ((c00063(i,s,r) * X) * c00116(i,r)) * c00131(i,s,r) + (c00027(i,s,r) * X),
// the term over s of tx and txs.
struct fob_arrays {
  frame::view<float, 3> c27 = view_of(coef::c00027);
  frame::view<float, 3> c63 = view_of(coef::c00063);
  frame::view<float, 2> c116 = view_of(coef::c00116);
  frame::view<float, 3> c131 = view_of(coef::c00131);
  float into(I i, I s, I r, float x) const {
    return add32(mul32(mul32(mul32(c63(i, s, r), x), c116(i, r)), c131(i, s, r)), mul32(c27(i, s, r), x));
  }
};

// tfd and tfm at (i, a, r): part(t, u, g * h, p * X, q * X, f, Y) gives P
// and Q, added in binary64.
template <class Parts>
void firm_taxes(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                Parts&& parts) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c71 = view_of(coef::c00071);
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c76 = view_of(coef::c00076);
    const auto c81 = view_of(coef::c00081);
    const auto c198 = view_of(coef::c00198);
    const auto c420 = view_of(coef::c00420);
    const auto c421 = view_of(coef::c00421);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I a = 1; a <= n5; ++a) {
        const float u = c74(a, r);
        const float h = sub32(c420(a, r), mul32(c421(a, r), c72(a, r)));
        for (I i = 1; i <= n2; ++i) {
          const float t = c71(i, r);
          const float px = mul32(c55(i, a, r), x);
          const float qx = mul32(c56(i, a, r), x);
          const float f = c81(i, a, r);
          const float gh = mul32(c76(i, a, r), h);
          const float y = add32(sub32(neg32(mul32(sub32(t, u), qx)), mul32(t, px)), mul32(px, u));
          float p = 0.0f, q = 0.0f;
          parts(t, gh, px, qx, f, y, p, q);
          rw.add(cx51(n2, i, a, r), r32(add64(w64(p), w64(q))));
        }
      }
    });
  });
}

// (c_tax(i,r) * X) * c00071(i,r) on (i, r).
void scaled_tax_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                     std::int32_t tax_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto tax = coefficient<2>(tax_csno, {2, 1});
    const auto c71 = view_of(coef::c00071);
    const auto c198 = view_of(coef::c00198);
    const I n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I i = 1; i <= n2; ++i) rw.add(c21(i, r), mul32(mul32(tax(i, r), x), c71(i, r)));
    });
  });
}

}  // namespace

// atm(ss1(k)) for every k of S3: c00545(k,r).
void s01897(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01897_id, s01897_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c545 = view_of(coef::c00545);
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I k = 1; k <= n3; ++k) rw.add(at(1, k), c545(k, r));
    });
  });
}

// ats: c00547(r) on r, then c00548(s,r) on s.
void s01899(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01899_id, s01899_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c547 = view_of(coef::c00547);
    const auto c548 = view_of(coef::c00548);
    const I n1 = sz(1);
    rows(rw, 1, [&](I r) {
      rw.add_first(r, c547(r));
      for (I s = 1; s <= n1; ++s) rw.merge(s, c548(s, r));
    });
  });
}

// atd: c00549(r,s) on s, then c00550(r) on r.
void s01900(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01900_id, s01900_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c549 = view_of(coef::c00549);
    const auto c550 = view_of(coef::c00550);
    const I n1 = sz(1);
    rows(rw, 1, [&](I r) {
      for (I s = 1; s <= n1; ++s) rw.add_first(s, c549(r, s));
      rw.merge(r, c550(r));
    });
  });
}

// atall: term 1, s, i, then k inner, on (k,i,r,s): -(c00123(k,i,r,s) *
// (((c00061(i,r,s) * X) * c00116(i,s)) * c00132(i,r,s))); term 2 on
// (k,i,s,r): (-(c00123(k,i,s,r) * (((c00063(i,s,r) * X) * c00116(i,r)) *
// c00132(i,s,r)))) - (c00119(k,i,s,r) * X).
void s01901(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01901_id, s01901_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c116 = view_of(coef::c00116);
    const auto c119 = view_of(coef::c00119);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const auto c198 = view_of(coef::c00198);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          const float p = mul32(mul32(mul32(c61(i, r, s), x), c116(i, s)), c132(i, r, s));
          for (I k = 1; k <= n3; ++k) rw.add_first(c3211(k, i, r, s), neg32(mul32(c123(k, i, r, s), p)));
        }
      }
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          const float p = mul32(mul32(mul32(c63(i, s, r), x), c116(i, r)), c132(i, s, r));
          for (I k = 1; k <= n3; ++k) {
            rw.merge(c3211(k, i, s, r), sub32(neg32(mul32(c123(k, i, s, r), p)), mul32(c119(k, i, s, r), x)));
          }
        }
      }
    });
  });
}

// tx: c00624(i,r) on (i,r), then the term over s on (i,s).
void s01902(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01902_id, s01902_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const fob_arrays f;
    const auto c198 = view_of(coef::c00198);
    const auto c624 = view_of(coef::c00624);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I i = 1; i <= n2; ++i) rw.add_first(c21(i, r), c624(i, r));
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.merge(c21(i, s), f.into(i, s, r, x));
    });
  });
}

// txs: term 1 on (i,r,s): (((c00061(i,r,s) * X) * c00116(i,s)) *
// c00131(i,r,s)) - (c00027(i,r,s) * X); term 2 on (i,s,r): the term over s.
void s01903(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01903_id, s01903_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const fob_arrays f;
    const auto c61 = view_of(coef::c00061);
    const auto c198 = view_of(coef::c00198);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          rw.add_first(c211(i, r, s), sub32(mul32(mul32(mul32(c61(i, r, s), x), f.c116(i, s)), f.c131(i, r, s)),
                                            mul32(f.c27(i, r, s), x)));
        }
      }
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.merge(c211(i, s, r), f.into(i, s, r, x));
    });
  });
}

// tm: term 1 on (i,s): (c00061(i,r,s) * X) * c00116(i,s); term 2 on (i,r): c00551(i,r).
void s01904(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01904_id, s01904_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c61 = view_of(coef::c00061);
    const auto c116 = view_of(coef::c00116);
    const auto c198 = view_of(coef::c00198);
    const auto c551 = view_of(coef::c00551);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c21(i, s), mul32(mul32(c61(i, r, s), x), c116(i, s)));
      for (I i = 1; i <= n2; ++i) rw.merge(c21(i, r), c551(i, r));
    });
  });
}

// tms: term 1 on (i,r,s): (c00061(i,r,s) * X) * c00116(i,s); term 2 on
// (i,s,r): (c00063(i,s,r) * X) * c00116(i,r).
void s01905(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01905_id, s01905_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c116 = view_of(coef::c00116);
    const auto c198 = view_of(coef::c00198);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c211(i, r, s), mul32(mul32(c61(i, r, s), x), c116(i, s)));
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.merge(c211(i, s, r), mul32(mul32(c63(i, s, r), x), c116(i, r)));
    });
  });
}

// tfd: P = t * (p * X), Q = ((1 - f) * (g * h)) + (Y * (1 - f)).
void s01906(frame::submatrix_context& ctx) {
  firm_taxes(s01906_id, s01906_at, ctx,
             [](float t, float gh, float px, float, float f, float y, float& p, float& q) {
               p = mul32(t, px);
               q = add32(mul32(sub32(1.0f, f), gh), mul32(y, sub32(1.0f, f)));
             });
}

// tfm: P = Y * f, Q = (t * (q * X)) + (f * (g * h)).
void s01907(frame::submatrix_context& ctx) {
  firm_taxes(s01907_id, s01907_at, ctx, [](float t, float gh, float, float qx, float f, float y, float& p, float& q) {
    p = mul32(y, f);
    q = add32(mul32(t, qx), mul32(f, gh));
  });
}

// tpd, tpm, tgd, tgm(i,r): (c(i,r) * X) * c00071(i,r) with c00049, c00050, c00046, c00047.
void s01908(frame::submatrix_context& ctx) { scaled_tax_rows(s01908_id, s01908_at, ctx, 49); }
void s01909(frame::submatrix_context& ctx) { scaled_tax_rows(s01909_id, s01909_at, ctx, 50); }
void s01910(frame::submatrix_context& ctx) { scaled_tax_rows(s01910_id, s01910_at, ctx, 46); }
void s01911(frame::submatrix_context& ctx) { scaled_tax_rows(s01911_id, s01911_at, ctx, 47); }

// tfe: term 1, a outer, on (e,a,r): c00080(e,a,r) * (c00341(a,r) -
// (c00342(a,r) * c00072(a,r))); term 2, l of S17 outer, on (ss34(l),a,r):
// c00337(a,r,l); term 3, l of S18, on (ss36(l),a,r): c00338(a,r,l).
void s01912(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01912_id, s01912_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c80 = view_of(coef::c00080);
    const auto c337 = view_of(coef::c00337);
    const auto c338 = view_of(coef::c00338);
    const auto c341 = view_of(coef::c00341);
    const auto c342 = view_of(coef::c00342);
    const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) {
        const float h = sub32(c341(a, r), mul32(c342(a, r), c72(a, r)));
        for (I e = 1; e <= n6; ++e) rw.add_first(cx51(n6, e, a, r), mul32(c80(e, a, r), h));
      }
      for (I l = 1; l <= n17; ++l)
        for (I a = 1; a <= n5; ++a) rw.merge(cx51(n6, at(34, l), a, r), c337(a, r, l));
      for (I l = 1; l <= n18; ++l)
        for (I a = 1; a <= n5; ++a) rw.merge(cx51(n6, at(36, l), a, r), c338(a, r, l));
    });
  });
}

}  // namespace voskuv7_dv
