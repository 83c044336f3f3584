// Submatrices of block m00067: E_CNTdpar(r:S1), E_CNTpop(r:S1),
// E_CNTqor(r:S1) and E_CNTqfer(r:S1) (E_WEV_ALT has library submatrices
// only). The E_CNTdpar routines take the logarithm of a quotient in
// binary64; peb, afecom, afeall, afecomreg and tfe merge three terms.
#include <cmath>
#include <optional>

#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The logarithm factor ln(x / y) of row r, or nothing once the logarithm
// guard has fired. A zero divisor of either sign gives the factor 0 and
// records code 2 (division `divno`) when no code is recorded yet; a
// quotient not above zero (a NaN passes) records code 32 (logarithm
// `logno`) over any earlier code, with the quotient rounded as its first
// value, and reports it at once. Should the report return (an error
// already in hand), the routine takes no logarithm of that quotient and
// hands over no further row.
std::optional<double> log_factor(frame::eval &ev, float x, float y, I divno, I logno, I r) {
  const auto where = [&] { return frame::where{{"r", r, 1}}; };
  if (y == 0.0f) [[unlikely]] {
    (void)ev.quotient(x, y, frame::no_default, divno, where);
    return 0.0;
  }
  const double q = w64(x) / w64(y);
  if (q <= 0.0) [[unlikely]] {
    ev.ier = 32;
    frame::record_failure(frame::op_kind::loge, logno, r32(q), 0.0f, where());
    frame::report_arith_error(ev.ier, ev.axtun(), ev.errmes());
    return std::nullopt;
  }
  return std::log(q);
}

// (c00197(r) * 0.01 * c00181(r) * w(r)) * ln(num(r) / den(r)): the weight in
// binary32, times the factor in binary64, rounded once.
void dpar(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, I w_no, I den_no,
          I num_no, I opno) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &ev) {
    const auto w = coefficient<1>(w_no, {1});
    const auto den = coefficient<1>(den_no, {1});
    const auto c181 = view_of(coef::c00181);
    const auto num = coefficient<1>(num_no, {1});
    const auto c197 = view_of(coef::c00197);
    const I n1 = sz(1);
    for (I r = 1; r <= n1; ++r) {
      const float p = mul32(mul32(mul32(c197(r), 0.01f), c181(r)), w(r));
      const std::optional<double> l = log_factor(ev, num(r), den(r), opno, opno, r);
      if (!l) return;
      rw.add(r, r32(frame::mul64(w64(p), *l)));
      rw.hand_over();
    }
  });
}

// D(k, r) = c00341(k, r) - c00342(k, r) * c00072(k, r).
struct d_factor {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c341 = view_of(coef::c00341);
  frame::view<float, 2> c342 = view_of(coef::c00342);
  float operator()(I k, I r) const { return sub32(c341(k, r), mul32(c342(k, r), c72(k, r))); }
};

// One entry per k of set 5 on col(k, r): value(k, r).
template <class Col, class Value>
void over_k(frame::row_builder &rw, Col &&col, Value &&value) {
  rows(rw, 1, [&](I r) {
    const I n5 = sz(5);
    for (I k = 1; k <= n5; ++k) rw.add(col(k, r), value(k, r));
  });
}

// afelab, afendwxc: (m, k, r) over (Sm, S5, S1), m outer: c_own(k, m, r) -
// D(k, r) * c_share(k, m, r).
void by_m_k(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, I mset,
            I share_no, I own_no) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const d_factor d;
    const auto share = coefficient<3>(share_no, {5, mset, 1});
    const auto own = coefficient<3>(own_no, {5, mset, 1});
    const I nm = sz(mset), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= nm; ++m)
        for (I k = 1; k <= n5; ++k) rw.add(x_k_r(m, mset, k, r), sub32(own(k, m, r), mul32(d(k, r), share(k, m, r))));
    });
  });
}

// afelabact, afendwxcact: c_own(k, r) - D(k, r) * c_share(k, r) on (k, r).
void by_k_act(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, I share_no,
              I own_no) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const d_factor d;
    const auto share = coefficient<2>(share_no, {5, 1});
    const auto own = coefficient<2>(own_no, {5, 1});
    over_k(rw, k_r, [&](I k, I r) { return sub32(own(k, r), mul32(d(k, r), share(k, r))); });
  });
}

// peb and tfe: c00337 over set 17, c00338 over set 18 (columns through
// subsets 34 and 36) and c00080(i, k, r) * D(k, r); tfe runs the product
// term first.
void peb_tfe(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx,
             bool product_first) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const d_factor d;
    const auto c80 = view_of(coef::c00080);
    const auto c337 = view_of(coef::c00337);
    const auto c338 = view_of(coef::c00338);
    rows(rw, 1, [&](I r) {
      const auto col = [&](I i, I k) { return x_k_r(i, 6, k, r); };
      const auto product = [&](term t) {
        const I n5 = sz(5), n6 = sz(6);
        for (I k = 1; k <= n5; ++k) {
          const float dk = d(k, r);
          for (I i = 1; i <= n6; ++i) put(rw, t, col(i, k), mul32(c80(i, k, r), dk));
        }
      };
      if (product_first) product(term::opens);
      over_m_k(rw, product_first ? term::merges : term::opens, 17, 34, col, [&](I m, I k) { return c337(k, r, m); });
      over_m_k(rw, term::merges, 18, 36, col, [&](I m, I k) { return c338(k, r, m); });
      if (!product_first) product(term::merges);
    });
  });
}

// afecom and afecomreg: c00751(i, r) on i, c00702(r, m) on P34(m), c00703(r, m)
// on P36(m), within the row's block of columns `base(r)`.
template <class Base>
void afecom_terms(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx,
                  Base &&base) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c702 = view_of(coef::c00702);
    const auto c703 = view_of(coef::c00703);
    const auto c751 = view_of(coef::c00751);
    rows(rw, 1, [&](I r) {
      const I b = base(r), n6 = sz(6);
      for (I i = 1; i <= n6; ++i) rw.add_first(b + i, c751(i, r));
      over_m(
          rw, term::merges, 17, 34, [&](I p) { return b + p; }, [&](I m) { return c702(r, m); });
      over_m(
          rw, term::merges, 18, 36, [&](I p) { return b + p; }, [&](I m) { return c703(r, m); });
    });
  });
}

}  // namespace

// dpsave (division and logarithm 1), dpgov (3), dppriv (5).
void s01916(frame::submatrix_context &ctx) { dpar(s01916_id, s01916_at, ctx, 97, 100, 184, 1); }
void s01917(frame::submatrix_context &ctx) { dpar(s01917_id, s01917_at, ctx, 96, 99, 183, 3); }
void s01918(frame::submatrix_context &ctx) { dpar(s01918_id, s01918_at, ctx, 95, 98, 182, 5); }

// pop: -(c00181(r) * 0.01) on r.
void s01920(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01920_id, s01920_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c181 = view_of(coef::c00181);
    rows(rw, 1, [&](I r) { rw.add(r, neg32(mul32(c181(r), 0.01f))); });
  });
}

// to(k, j, r), j outer: -(c00198(r) * 0.01 * c00044 * c00082(j, r) * c00434)
// where c00010(k, j, r) > 0 (a NaN fails), else a 0 candidate.
void s01924(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01924_id, s01924_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c10 = view_of(coef::c00010);
    const auto c44 = view_of(coef::c00044);
    const auto c82 = view_of(coef::c00082);
    const auto c198 = view_of(coef::c00198);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n5; ++j)
        for (I k = 1; k <= n2; ++k) {
          float v = 0.0f;
          if (c10(k, j, r) > 0.0f) {
            v = neg32(mul32(mul32(mul32(mul32(c198(r), 0.01f), c44(k, j, r)), c82(j, r)), c434(k, j, r)));
          }
          rw.add(k + n2 * ((j - 1) + n5 * (r - 1)), v);
        }
    });
  });
}

// peb: c00337 (set 17), c00338 (set 18), then c00080 * D, merged.
void s01929(frame::submatrix_context &ctx) { peb_tfe(s01929_id, s01929_at, ctx, false); }

// po: c00342(k, r) * c00072(k, r) on (k, r).
void s01931(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01931_id, s01931_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c72 = view_of(coef::c00072);
    const auto c342 = view_of(coef::c00342);
    over_k(rw, k_r, [&](I k, I r) { return mul32(c342(k, r), c72(k, r)); });
  });
}

namespace {
// ao and ava: (c00072(k, r) - 1) * c00342(k, r) on (k, r).
void ao_ava(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c72 = view_of(coef::c00072);
    const auto c342 = view_of(coef::c00342);
    over_k(rw, k_r, [&](I k, I r) { return mul32(sub32(c72(k, r), 1.0f), c342(k, r)); });
  });
}
}  // namespace

void s01933(frame::submatrix_context &ctx) { ao_ava(s01933_id, s01933_at, ctx); }
void s01934(frame::submatrix_context &ctx) { ao_ava(s01934_id, s01934_at, ctx); }

// afetwist(m, k, r), m outer: c00346 * c00885 * c00031(P35(m), k, r) +
// c00345(k, r, m).
void s01935(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01935_id, s01935_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c31 = view_of(coef::c00031);
    const auto c345 = view_of(coef::c00345);
    const auto c346 = view_of(coef::c00346);
    const auto c885 = view_of(coef::c00885);
    const I n17 = sz(17), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= n17; ++m) {
        const I p = at(35, m);
        for (I k = 1; k <= n5; ++k) {
          rw.add(x_k_r(m, 17, k, r), add32(mul32(mul32(c346(k, r), c885(k, r)), c31(p, k, r)), c345(k, r, m)));
        }
      }
    });
  });
}

// afecom: the columns of set 6 in every row.
void s01936(frame::submatrix_context &ctx) {
  afecom_terms(s01936_id, s01936_at, ctx, [](I) { return 0; });
}

// afesec: c00713(k, r) - D(k, r) * c00666(k, r) on k.
void s01937(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01937_id, s01937_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const d_factor d;
    const auto c666 = view_of(coef::c00666);
    const auto c713 = view_of(coef::c00713);
    over_k(
        rw, [](I k, I) { return k; }, [&](I k, I r) { return sub32(c713(k, r), mul32(d(k, r), c666(k, r))); });
  });
}

// afeall: -(c00080 * D), then c00343 (set 17) and c00344 (set 18), merged.
void s01939(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01939_id, s01939_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const d_factor d;
    const auto c80 = view_of(coef::c00080);
    const auto c343 = view_of(coef::c00343);
    const auto c344 = view_of(coef::c00344);
    const I n5 = sz(5), n6 = sz(6);
    rows(rw, 1, [&](I r) {
      const auto col = [&](I i, I k) { return x_k_r(i, 6, k, r); };
      for (I k = 1; k <= n5; ++k) {
        const float dk = d(k, r);
        for (I i = 1; i <= n6; ++i) rw.add_first(col(i, k), neg32(mul32(c80(i, k, r), dk)));
      }
      over_m_k(rw, term::merges, 17, 34, col, [&](I m, I k) { return c343(k, r, m); });
      over_m_k(rw, term::merges, 18, 36, col, [&](I m, I k) { return c344(k, r, m); });
    });
  });
}

// afecomreg: as afecom within the row's block of set-6 columns.
void s01940(frame::submatrix_context &ctx) {
  afecom_terms(s01940_id, s01940_at, ctx, [](I r) { return sz(6) * (r - 1); });
}

void s01941(frame::submatrix_context &ctx) { by_m_k(s01941_id, s01941_at, ctx, 14, 667, 715); }
void s01942(frame::submatrix_context &ctx) { by_k_act(s01942_id, s01942_at, ctx, 668, 716); }
void s01944(frame::submatrix_context &ctx) { by_m_k(s01944_id, s01944_at, ctx, 15, 669, 718); }
void s01945(frame::submatrix_context &ctx) { by_k_act(s01945_id, s01945_at, ctx, 670, 719); }

// tfe: c00080 * D first, then c00337 and c00338, merged.
void s01947(frame::submatrix_context &ctx) { peb_tfe(s01947_id, s01947_at, ctx, true); }

}  // namespace voskuv7_dv
