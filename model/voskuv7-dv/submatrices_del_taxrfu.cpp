// Submatrices of equation E_del_taxrfu(r:S1), called by block m00053. The
// adding routines (peb, afecom, afeall, afecomreg, tfe) merge the terms over
// subsets 34 and 36 (sets 17 and 18 in set 6) onto the first term's columns.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The component (x, e, r) of a variable over (Sx, S5, S1).
I x_e_r(I x, I xset, I e, I r) { return x + sz(xset) * ((e - 1) + sz(5) * (r - 1)); }
I e_r(I e, I r) { return e + sz(5) * (r - 1); }

// c00323(e,r) - c00324(e,r) * c00072(e,r).
struct margin_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c323 = view_of(coef::c00323);
  frame::view<float, 2> c324 = view_of(coef::c00324);
  float margin(I e, I r) const { return sub32(c323(e, r), mul32(c324(e, r), c72(e, r))); }
};

// Rows r with one candidate for each e of set 5.
template <class Col, class Value>
void over_e(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 1, [&](I r) {
    for (I e = 1; e <= n5; ++e) rw.add(col(e, r), value(e, r));
  });
}

// The adding routines over (S6, S5, S1): term 1 full(j, e, r) on (j, e, r),
// e outer, j inner; then t2(e, k, r) on (M34(k), e, r) and t3(e, k, r) on
// (M36(k), e, r), k outer, e inner.
template <class Full, class T2, class T3>
void three_term_rows(frame::row_builder& rw, Full&& full, T2&& t2, T3&& t3) {
  const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
  rows(rw, 1, [&](I r) {
    for (I e = 1; e <= n5; ++e)
      for (I j = 1; j <= n6; ++j) rw.add_first(x_e_r(j, 6, e, r), full(j, e, r));
    for (I k = 1; k <= n17; ++k)
      for (I e = 1; e <= n5; ++e) rw.merge(x_e_r(at(34, k), 6, e, r), t2(e, k, r));
    for (I k = 1; k <= n18; ++k)
      for (I e = 1; e <= n5; ++e) rw.merge(x_e_r(at(36, k), 6, e, r), t3(e, k, r));
  });
}

// afecom and afecomreg: c00739(j,r) on col(j, r), then c00682(k,r) on
// col(M34(k), r), c00683(k,r) on col(M36(k), r).
template <class Col>
void commodity_term_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                         Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c682 = view_of(coef::c00682);
    const auto c683 = view_of(coef::c00683);
    const auto c739 = view_of(coef::c00739);
    const I n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n6; ++j) rw.add_first(col(j, r), c739(j, r));
      for (I k = 1; k <= n17; ++k) rw.merge(col(at(34, k), r), c682(k, r));
      for (I k = 1; k <= n18; ++k) rw.merge(col(at(36, k), r), c683(k, r));
    });
  });
}

// c(e,r) - margin * f(e,r) on column col(e, r).
template <class Col>
void less_margin(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 I c_csno, I f_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_arrays a;
    const auto c = coefficient<2>(c_csno, {5, 1});
    const auto f = coefficient<2>(f_csno, {5, 1});
    over_e(rw, col, [&](I e, I r) { return sub32(c(e, r), mul32(a.margin(e, r), f(e, r))); });
  });
}

// c(e,x,r) - margin * f(e,x,r) on (x, e, r), x of set `xset` outer, e inner.
void less_margin_by_x(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                      I xset, I c_csno, I f_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_arrays a;
    const auto c = coefficient<3>(c_csno, {5, xset, 1});
    const auto f = coefficient<3>(f_csno, {5, xset, 1});
    const I nx = sz(xset), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I x = 1; x <= nx; ++x)
        for (I e = 1; e <= n5; ++e) rw.add(x_e_r(x, xset, e, r), sub32(c(e, x, r), mul32(a.margin(e, r), f(e, x, r))));
    });
  });
}

// c00072 and c00324, all that po, ao and ava read.
struct fu_price_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c324 = view_of(coef::c00324);
};

// po(e,r): c00324 * c00072; ao and ava: (c00072 - 1) * c00324.
template <class Value>
void over_e_of(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const fu_price_arrays a;
    over_e(rw, e_r, [&](I e, I r) { return value(a, e, r); });
  });
}

}  // namespace

// peb: c00080(j,e,r) * margin - c00058(j,e,r); then c00321(e,k,r) and c00322(e,k,r).
void s01312(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01312_id, s01312_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_arrays a;
    const auto c58 = view_of(coef::c00058);
    const auto c80 = view_of(coef::c00080);
    const auto c321 = view_of(coef::c00321);
    const auto c322 = view_of(coef::c00322);
    three_term_rows(
        rw, [&](I j, I e, I r) { return sub32(mul32(c80(j, e, r), a.margin(e, r)), c58(j, e, r)); },
        [&](I e, I k, I r) { return c321(e, k, r); }, [&](I e, I k, I r) { return c322(e, k, r); });
  });
}

void s01314(frame::submatrix_context& ctx) {
  over_e_of(s01314_id, s01314_at, ctx, [](const fu_price_arrays& a, I e, I r) { return mul32(a.c324(e, r), a.c72(e, r)); });
}
void s01316(frame::submatrix_context& ctx) {
  over_e_of(s01316_id, s01316_at, ctx,
            [](const fu_price_arrays& a, I e, I r) { return mul32(sub32(a.c72(e, r), 1.0f), a.c324(e, r)); });
}
void s01317(frame::submatrix_context& ctx) {
  over_e_of(s01317_id, s01317_at, ctx,
            [](const fu_price_arrays& a, I e, I r) { return mul32(sub32(a.c72(e, r), 1.0f), a.c324(e, r)); });
}

// afetwist(k,e,r), k of S17 outer, e inner: (c00328(e,r) * c00885(e,r)) *
// c00031(M35(k),e,r) + c00327(e,k,r).
void s01318(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01318_id, s01318_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c327 = view_of(coef::c00327);
    const auto c328 = view_of(coef::c00328);
    const auto c885 = view_of(coef::c00885);
    const I n5 = sz(5), n17 = sz(17);
    rows(rw, 1, [&](I r) {
      for (I k = 1; k <= n17; ++k)
        for (I e = 1; e <= n5; ++e) {
          const float v = add32(mul32(mul32(c328(e, r), c885(e, r)), c31(at(35, k), e, r)), c327(e, k, r));
          rw.add(x_e_r(k, 17, e, r), v);
        }
    });
  });
}

// afecom(j) and afecomreg(j,r).
void s01319(frame::submatrix_context& ctx) { commodity_term_rows(s01319_id, s01319_at, ctx, [](I j, I) { return j; }); }
void s01323(frame::submatrix_context& ctx) {
  commodity_term_rows(s01323_id, s01323_at, ctx, [](I j, I r) { return j + sz(6) * (r - 1); });
}

// afesec(e): c00684 - margin * c00666.
void s01320(frame::submatrix_context& ctx) {
  less_margin(s01320_id, s01320_at, ctx, 684, 666, [](I e, I) { return e; });
}

// afeall: -(c00080(j,e,r) * margin); then c00325(e,k,r) and c00326(e,k,r).
void s01322(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01322_id, s01322_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_arrays a;
    const auto c80 = view_of(coef::c00080);
    const auto c325 = view_of(coef::c00325);
    const auto c326 = view_of(coef::c00326);
    three_term_rows(
        rw, [&](I j, I e, I r) { return neg32(mul32(c80(j, e, r), a.margin(e, r))); },
        [&](I e, I k, I r) { return c325(e, k, r); }, [&](I e, I k, I r) { return c326(e, k, r); });
  });
}

// afelab(l,e,r) over S14 and afendwxc(n,e,r) over S15.
void s01324(frame::submatrix_context& ctx) { less_margin_by_x(s01324_id, s01324_at, ctx, 14, 686, 667); }
void s01327(frame::submatrix_context& ctx) { less_margin_by_x(s01327_id, s01327_at, ctx, 15, 689, 669); }

// afelabact(e,r): c00687 - margin * c00668; afendwxcact(e,r): c00690 -
// margin * c00670.
void s01325(frame::submatrix_context& ctx) { less_margin(s01325_id, s01325_at, ctx, 687, 668, e_r); }
void s01328(frame::submatrix_context& ctx) { less_margin(s01328_id, s01328_at, ctx, 690, 670, e_r); }

// tfe: c00080(j,e,r) * (c00323 - c00072 * c00324) - c00031(M13(j),e,r);
// then c00321(e,k,r) and c00322(e,k,r).
void s01330(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01330_id, s01330_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_arrays a;
    const auto c31 = view_of(coef::c00031);
    const auto c80 = view_of(coef::c00080);
    const auto c321 = view_of(coef::c00321);
    const auto c322 = view_of(coef::c00322);
    three_term_rows(
        rw,
        [&](I j, I e, I r) {
          const float mg = sub32(a.c323(e, r), mul32(a.c72(e, r), a.c324(e, r)));
          return sub32(mul32(c80(j, e, r), mg), c31(at(13, j), e, r));
        },
        [&](I e, I k, I r) { return c321(e, k, r); }, [&](I e, I k, I r) { return c322(e, k, r); });
  });
}

// del_taxrfu(r): c00043(r) * 100.
void s01331(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01331_id, s01331_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    rows(rw, 1, [&](I r) { rw.add(r, mul32(c43(r), 100.0f)); });
  });
}

}  // namespace voskuv7_dv
