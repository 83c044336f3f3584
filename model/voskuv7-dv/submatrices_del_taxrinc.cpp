// Submatrices of equation E_del_taxrinc(r:S1), block m00056. D(a,r) =
// c00331(a,r) - c00332(a,r) * c00072(a,r). The summing routines (peb,
// afecom, afeall, afecomreg, tfe) add the terms over subsets 34 and 36 (sets
// 17 and 18 in set 6) onto the direct term's columns; afetwist, afelab and
// afendwxc list a row by their first argument.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

struct d_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c331 = view_of(coef::c00331);
  frame::view<float, 2> c332 = view_of(coef::c00332);
  float d(I a, I r) const { return sub32(c331(a, r), mul32(c332(a, r), c72(a, r))); }
};

// The component (x, a, r) of a variable over (Sx, S5, S1).
I x_a_r(I x, I xset, I a, I r) { return x + sz(xset) * ((a - 1) + sz(5) * (r - 1)); }

// peb, afeall, tfe: direct(e, a, r, D) on (e, a, r), a outer, e inner; then
// t34(a, j, r) on (map34(j), a, r) and t36(a, j, r) on (map36(j), a, r), j
// outer, a inner.
template <class Direct, class T34, class T36>
void summed(frame::row_builder& rw, const d_arrays& x, Direct&& direct, T34&& t34, T36&& t36) {
  const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
  rows(rw, 1, [&](I r) {
    for (I a = 1; a <= n5; ++a) {
      const float d = x.d(a, r);
      for (I e = 1; e <= n6; ++e) rw.add_first(x_a_r(e, 6, a, r), direct(e, a, r, d));
    }
    for (I j = 1; j <= n17; ++j)
      for (I a = 1; a <= n5; ++a) rw.merge(x_a_r(at(34, j), 6, a, r), t34(a, j, r));
    for (I j = 1; j <= n18; ++j)
      for (I a = 1; a <= n5; ++a) rw.merge(x_a_r(at(36, j), 6, a, r), t36(a, j, r));
  });
}

// afecom, afecomreg: c00743(e,r) on col(e, r), then c00692(j,r) on
// col(map34(j), r) and c00693(j,r) on col(map36(j), r).
template <class Col>
void commodity(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c692 = view_of(coef::c00692);
    const auto c693 = view_of(coef::c00693);
    const auto c743 = view_of(coef::c00743);
    const I n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 1, [&](I r) {
      for (I e = 1; e <= n6; ++e) rw.add_first(col(e, r), c743(e, r));
      for (I j = 1; j <= n17; ++j) rw.merge(col(at(34, j), r), c692(j, r));
      for (I j = 1; j <= n18; ++j) rw.merge(col(at(36, j), r), c693(j, r));
    });
  });
}

// c(a,r) - D * f(a,r) on col(a, r), a of S5.
template <class Col>
void less_d(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, I c_csno,
            I f_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const d_arrays x;
    const auto c = coefficient<2>(c_csno, {5, 1});
    const auto f = coefficient<2>(f_csno, {5, 1});
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) rw.add(col(a, r), sub32(c(a, r), mul32(x.d(a, r), f(a, r))));
    });
  });
}

// c(a,x,r) - D * f(a,x,r) on (x, a, r), x of `xset` outer, a inner.
void less_d_by_x(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 I xset, I c_csno, I f_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const d_arrays x;
    const auto c = coefficient<3>(c_csno, {5, xset, 1});
    const auto f = coefficient<3>(f_csno, {5, xset, 1});
    const I nx = sz(xset), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I k = 1; k <= nx; ++k)
        for (I a = 1; a <= n5; ++a) rw.add(x_a_r(k, xset, a, r), sub32(c(a, k, r), mul32(x.d(a, r), f(a, k, r))));
    });
  });
}

// po, ao, ava over (a, r) with value(c00072, c00332).
template <class Value>
void by_a(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
          Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c332 = view_of(coef::c00332);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a) rw.add(a + n5 * (r - 1), value(c72(a, r), c332(a, r)));
    });
  });
}

I a_r(I a, I r) { return a + sz(5) * (r - 1); }

}  // namespace

// peb: c00080(e,a,r) * D - c00060(e,a,r); + c00329(a,j,r); + c00330(a,j,r).
void s01433(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01433_id, s01433_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const d_arrays x;
    const auto c60 = view_of(coef::c00060);
    const auto c80 = view_of(coef::c00080);
    const auto c329 = view_of(coef::c00329);
    const auto c330 = view_of(coef::c00330);
    summed(
        rw, x, [&](I e, I a, I r, float d) { return sub32(mul32(c80(e, a, r), d), c60(e, a, r)); },
        [&](I a, I j, I r) { return c329(a, j, r); }, [&](I a, I j, I r) { return c330(a, j, r); });
  });
}

// tinc(e,a,r): c00060 - c00008.
void s01435(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01435_id, s01435_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c8 = view_of(coef::c00008);
    const auto c60 = view_of(coef::c00060);
    const I n5 = sz(5), n6 = sz(6);
    rows(rw, 1, [&](I r) {
      for (I a = 1; a <= n5; ++a)
        for (I e = 1; e <= n6; ++e) rw.add(x_a_r(e, 6, a, r), sub32(c60(e, a, r), c8(e, a, r)));
    });
  });
}

// po(a,r): c00332 * c00072; ao and ava: (c00072 - 1) * c00332.
void s01436(frame::submatrix_context& ctx) {
  by_a(s01436_id, s01436_at, ctx, [](float c72, float c332) { return mul32(c332, c72); });
}
void s01438(frame::submatrix_context& ctx) {
  by_a(s01438_id, s01438_at, ctx, [](float c72, float c332) { return mul32(sub32(c72, 1.0f), c332); });
}
void s01439(frame::submatrix_context& ctx) {
  by_a(s01439_id, s01439_at, ctx, [](float c72, float c332) { return mul32(sub32(c72, 1.0f), c332); });
}

// afetwist(j,a,r), j of S17 outer, a inner: ((c00336 * c00885) *
// c00031(map35(j),a,r)) + c00335(a,j,r).
void s01440(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01440_id, s01440_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c335 = view_of(coef::c00335);
    const auto c336 = view_of(coef::c00336);
    const auto c885 = view_of(coef::c00885);
    const I n5 = sz(5), n17 = sz(17);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n17; ++j)
        for (I a = 1; a <= n5; ++a) {
          const float v = add32(mul32(mul32(c336(a, r), c885(a, r)), c31(at(35, j), a, r)), c335(a, j, r));
          rw.add(x_a_r(j, 17, a, r), v);
        }
    });
  });
}

// afecom(e) and afecomreg(e,r).
void s01441(frame::submatrix_context& ctx) { commodity(s01441_id, s01441_at, ctx, [](I e, I) { return e; }); }
void s01445(frame::submatrix_context& ctx) {
  commodity(s01445_id, s01445_at, ctx, [](I e, I r) { return e + sz(6) * (r - 1); });
}

// afesec(a): c00694 - D * c00666; afelabact(a,r): c00697 - D * c00668;
// afendwxcact(a,r): c00700 - D * c00670.
void s01442(frame::submatrix_context& ctx) { less_d(s01442_id, s01442_at, ctx, 694, 666, [](I a, I) { return a; }); }
void s01447(frame::submatrix_context& ctx) { less_d(s01447_id, s01447_at, ctx, 697, 668, a_r); }
void s01450(frame::submatrix_context& ctx) { less_d(s01450_id, s01450_at, ctx, 700, 670, a_r); }

// afeall: -(c00080(e,a,r) * D); + c00333(a,j,r); + c00334(a,j,r).
void s01444(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01444_id, s01444_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const d_arrays x;
    const auto c80 = view_of(coef::c00080);
    const auto c333 = view_of(coef::c00333);
    const auto c334 = view_of(coef::c00334);
    summed(
        rw, x, [&](I e, I a, I r, float d) { return neg32(mul32(c80(e, a, r), d)); },
        [&](I a, I j, I r) { return c333(a, j, r); }, [&](I a, I j, I r) { return c334(a, j, r); });
  });
}

// afelab(k,a,r) over S14: c00696 - D * c00667; afendwxc(m,a,r) over S15:
// c00699 - D * c00669.
void s01446(frame::submatrix_context& ctx) { less_d_by_x(s01446_id, s01446_at, ctx, 14, 696, 667); }
void s01449(frame::submatrix_context& ctx) { less_d_by_x(s01449_id, s01449_at, ctx, 15, 699, 669); }

// tfe: c00080(e,a,r) * D; + c00329(a,j,r); + c00330(a,j,r).
void s01452(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01452_id, s01452_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const d_arrays x;
    const auto c80 = view_of(coef::c00080);
    const auto c329 = view_of(coef::c00329);
    const auto c330 = view_of(coef::c00330);
    summed(
        rw, x, [&](I e, I a, I r, float d) { return mul32(c80(e, a, r), d); },
        [&](I a, I j, I r) { return c329(a, j, r); }, [&](I a, I j, I r) { return c330(a, j, r); });
  });
}

// del_taxrinc(r): c00043(r) * 100.
void s01453(frame::submatrix_context& ctx) { income_hundredfold(s01453_id, s01453_at, ctx); }

}  // namespace voskuv7_dv
