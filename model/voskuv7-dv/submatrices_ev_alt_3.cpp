// Submatrices of equation E_EV_ALT(r:S1), block m00066, variables dpsave to
// amdstwist. X = c00198(r) * 0.01 is formed once per row. dpsave, dpgov and
// dppriv take ln(a / b) with quotient and logarithm in binary64, times the
// binary32 weight ((c00197(r) * 0.01) * c00181(r)) * w widened, rounded
// once: a zero divisor (either sign) makes the factor 0 and is reported
// after the rows; a quotient not above zero is reported at once and no
// further row is handed over. ams and amdstwist merge their later terms.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// ln(c_a(r) / c_b(r)) * (((c00197(r) * 0.01) * c00181(r)) * c_w(r)),
// division and logarithm number `opno`.
void utility_ratio(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                   std::int32_t w_csno, std::int32_t b_csno, std::int32_t a_csno, std::int32_t opno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto w = coefficient<1>(w_csno, {1});
    const auto b = coefficient<1>(b_csno, {1});
    const auto c181 = view_of(coef::c00181);
    const auto a = coefficient<1>(a_csno, {1});
    const auto c197 = view_of(coef::c00197);
    const I n1 = sz(1);
    for (I r = 1; r <= n1; ++r) {
      double l = 0.0;  // ln 1, the factor of a refused division
      if (b(r) == 0.0f) {
        refuse_division(ev, opno, a(r), b(r), r);
      } else {
        const double q = w64(a(r)) / w64(b(r));
        if (!log_allowed(ev, q, opno, r)) return;
        l = std::log(q);
      }
      const float weight = mul32(mul32(mul32(c197(r), 0.01f), c181(r)), w(r));
      rw.add(r, r32(mul64(l, w64(weight))));
      rw.hand_over();
    }
  });
}

// Rows r of set 1 with X, one candidate for each i of set 2: value(i, r, X)
// on column col(i, r).
template <class Col, class Value>
void by_commodity_scaled(frame::row_builder& rw, Col&& col, Value&& value) {
  const auto c198 = view_of(coef::c00198);
  const I n2 = sz(2);
  rows(rw, 1, [&](I r) {
    const float x = scale_x(c198, r);
    for (I i = 1; i <= n2; ++i) rw.add(col(i, r), value(i, r, x));
  });
}

// -((first(i,r) * X) * c00071(i,r)) - ((second(i,r) * X) * c00071(i,r)).
void agent_prices(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                  std::int32_t first_csno, std::int32_t second_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto first = coefficient<2>(first_csno, {2, 1});
    const auto second = coefficient<2>(second_csno, {2, 1});
    const auto c71 = view_of(coef::c00071);
    by_commodity_scaled(rw, c21, [&](I i, I r, float x) {
      return sub32(neg32(mul32(mul32(first(i, r), x), c71(i, r))), mul32(mul32(second(i, r), x), c71(i, r)));
    });
  });
}

// -(imported(i,r) * X) - (domestic(i,r) * X).
void agent_quantities(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                      std::int32_t domestic_csno, std::int32_t imported_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto dom = coefficient<2>(domestic_csno, {2, 1});
    const auto imp = coefficient<2>(imported_csno, {2, 1});
    by_commodity_scaled(rw, c21, [&](I i, I r, float x) {
      return sub32(neg32(mul32(imp(i, r), x)), mul32(dom(i, r), x));
    });
  });
}

// -((share(i,r) - 1) * (imported(i,r) * X)) - (share(i,r) * (domestic(i,r) * X)).
template <class Col>
void agent_twist(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 std::int32_t domestic_csno, std::int32_t imported_csno, std::int32_t share_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto dom = coefficient<2>(domestic_csno, {2, 1});
    const auto imp = coefficient<2>(imported_csno, {2, 1});
    const auto share = coefficient<2>(share_csno, {2, 1});
    by_commodity_scaled(rw, col, [&](I i, I r, float x) {
      return sub32(neg32(mul32(sub32(share(i, r), 1.0f), mul32(imp(i, r), x))), mul32(share(i, r), mul32(dom(i, r), x)));
    });
  });
}

}  // namespace

// dpsave, dpgov, dppriv: ln(UTIL..EV / UTIL..), operations 1, 3 and 5.
void s01876(frame::submatrix_context& ctx) { utility_ratio(s01876_id, s01876_at, ctx, 97, 100, 184, 1); }
void s01877(frame::submatrix_context& ctx) { utility_ratio(s01877_id, s01877_at, ctx, 96, 99, 183, 3); }
void s01878(frame::submatrix_context& ctx) { utility_ratio(s01878_id, s01878_at, ctx, 95, 98, 182, 5); }

// ppa(i,r): -((c00050 * X) * c00071) - ((c00049 * X) * c00071).
void s01879(frame::submatrix_context& ctx) { agent_prices(s01879_id, s01879_at, ctx, 50, 49); }
// qpa(i,r): -(c00050 * X) - (c00049 * X).
void s01880(frame::submatrix_context& ctx) { agent_quantities(s01880_id, s01880_at, ctx, 49, 50); }
// apdmtwistall(i,r), apdmtwistcom(i): c00107 with c00050 and c00049.
void s01881(frame::submatrix_context& ctx) { agent_twist(s01881_id, s01881_at, ctx, 49, 50, 107, c21); }
void s01882(frame::submatrix_context& ctx) { agent_twist(s01882_id, s01882_at, ctx, 49, 50, 107, commodity_only); }
// pga(i,r): -((c00047 * X) * c00071) - ((c00046 * X) * c00071).
void s01884(frame::submatrix_context& ctx) { agent_prices(s01884_id, s01884_at, ctx, 47, 46); }
// qga(i,r): -(c00047 * X) - (c00046 * X).
void s01885(frame::submatrix_context& ctx) { agent_quantities(s01885_id, s01885_at, ctx, 46, 47); }
// agdmtwistall(i,r), agdmtwistcom(i): c00109 with c00047 and c00046.
void s01886(frame::submatrix_context& ctx) { agent_twist(s01886_id, s01886_at, ctx, 46, 47, 109, c21); }
void s01887(frame::submatrix_context& ctx) { agent_twist(s01887_id, s01887_at, ctx, 46, 47, 109, commodity_only); }
// pia(i,r): -((c00052 * X) * c00071) - ((c00053 * X) * c00071).
void s01889(frame::submatrix_context& ctx) { agent_prices(s01889_id, s01889_at, ctx, 52, 53); }
// aidmtwistall(i,r), aidmtwistcom(i): c00110 with c00053 and c00052.
void s01891(frame::submatrix_context& ctx) { agent_twist(s01891_id, s01891_at, ctx, 52, 53, 110, c21); }
void s01892(frame::submatrix_context& ctx) { agent_twist(s01892_id, s01892_at, ctx, 52, 53, 110, commodity_only); }

// ams: term 1, s outer, on (i,r,s): -((c00116(i,s) - 1) * (c00061(i,r,s) * X));
// term 2 on (i,s,r): -((c00116(i,r) - 1) * (c00063(i,s,r) * X)) - (c00029(i,s,r) * X).
void s01894(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01894_id, s01894_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c116 = view_of(coef::c00116);
    const auto c198 = view_of(coef::c00198);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i)
          rw.add_first(c211(i, r, s), neg32(mul32(sub32(c116(i, s), 1.0f), mul32(c61(i, r, s), x))));
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          rw.merge(c211(i, s, r), sub32(neg32(mul32(sub32(c116(i, r), 1.0f), mul32(c63(i, s, r), x))),
                                        mul32(c29(i, s, r), x)));
        }
      }
    });
  });
}

// amdstwist: term 1 on (i,r,s): -(c00061(i,r,s) * X); term 2 on (i,s,r):
// ((c00543(i,r) * c00886(i,r)) * c00029(i,s,r)) - (c00063(i,s,r) * X);
// term 3, t outer, s, i inner, on (i,s,t): ((c00061(i,r,t) * X) *
// c00886(i,t)) * c00029(i,s,t).
void s01895(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01895_id, s01895_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c198 = view_of(coef::c00198);
    const auto c543 = view_of(coef::c00543);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = scale_x(c198, r);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c211(i, r, s), neg32(mul32(c61(i, r, s), x)));
      for (I s = 1; s <= n1; ++s) {
        for (I i = 1; i <= n2; ++i) {
          rw.merge(c211(i, s, r),
                   sub32(mul32(mul32(c543(i, r), c886(i, r)), c29(i, s, r)), mul32(c63(i, s, r), x)));
        }
      }
      for (I t = 1; t <= n1; ++t) {
        for (I s = 1; s <= n1; ++s) {
          for (I i = 1; i <= n2; ++i) {
            rw.merge(c211(i, s, t), mul32(mul32(mul32(c61(i, r, t), x), c886(i, t)), c29(i, s, t)));
          }
        }
      }
    });
  });
}

}  // namespace voskuv7_dv
