// Submatrices of block m00073: E_qfactor(r:S1) and the one rows of E_rorg
// and E_qfactwld. E_qfactor's values are mostly N(X) = -(X * K(r)) - X * H(r),
// the two products formed apart (K and H the A and B of E_pfactor; the
// routines of peb, po and qo write them as A and B); peb, afecom, afeall,
// afecomreg and tfe add three terms on shared columns.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The row's factors and N.
struct qf {
  float k, h;
  float n(float x) const { return sub32(neg32(mul32(x, k)), mul32(x, h)); }
};
qf n_factors(const factor_rows& fr, I r) { return {fr.a(r), fr.b(r)}; }

// The three-term routines over (S6, S5, S1): first(k, r, N) gives the term
// over i of set 6 (k outer), which opens the columns; then N(c_17(k, m, r))
// through subset 34 and N(c_18(k, m, r)) through subset 36 add.
template <class Make>
void three_n_terms(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I c17_no,
                   I c18_no, Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto first = make();
    const auto c17 = coefficient<3>(c17_no, {5, 17, 1});
    const auto c18 = coefficient<3>(c18_no, {5, 18, 1});
    const I n5 = sz(5), n6 = sz(6);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      const auto col = [&](I i, I k) { return x_k_r(i, 6, k, r); };
      for (I k = 1; k <= n5; ++k) {
        const auto term = first(k, r, f);  // factors formed once for each k
        for (I i = 1; i <= n6; ++i) rw.add_first(col(i, k), term(i));
      }
      over_m_k(rw, term::merges, 17, 34, col, [&](I m, I k) { return f.n(c17(k, m, r)); });
      over_m_k(rw, term::merges, 18, 36, col, [&](I m, I k) { return f.n(c18(k, m, r)); });
    });
  });
}

// afecom and afecomreg: N(c00755(i, r)) on i, N(c00721(j, r)) on map34(j),
// N(c00722(l, r)) on map36(l), within the row's block `base(r)`.
template <class Base>
void afecom_n_terms(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                    Base&& base) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c721 = view_of(coef::c00721);
    const auto c722 = view_of(coef::c00722);
    const auto c755 = view_of(coef::c00755);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      const I b = base(r), n6 = sz(6);
      for (I i = 1; i <= n6; ++i) rw.add_first(b + i, f.n(c755(i, r)));
      over_m(
          rw, term::merges, 17, 34, [&](I p) { return b + p; }, [&](I m) { return f.n(c721(m, r)); });
      over_m(
          rw, term::merges, 18, 36, [&](I p) { return b + p; }, [&](I m) { return f.n(c722(m, r)); });
    });
  });
}

// One value per k of set 5 on (k, r): value(k, r, N).
template <class Make>
void by_k(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto value = make();
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      for (I k = 1; k <= n5; ++k) rw.add(k_r(k, r), value(k, r, f));
    });
  });
}

// ao, ava: -((c00359 * K) * (c00072 - 1)) - (c00072 - 1) * (c00359 * H).
void ao_ava_n(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  by_k(id, at, ctx, [] {
    const auto c72 = view_of(coef::c00072);
    const auto c359 = view_of(coef::c00359);
    return [=](I k, I r, const qf& f) {
      const float d = sub32(c72(k, r), 1.0f);
      return sub32(neg32(mul32(mul32(c359(k, r), f.k), d)), mul32(d, mul32(c359(k, r), f.h)));
    };
  });
}

// N(own(k, r) - W(k, r) * share(k, r)) on col(k, r).
template <class Col>
void by_k_w(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I share_no,
            I own_no, Col&& col) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const factor_u w;
    const auto share = coefficient<2>(share_no, {5, 1});
    const auto own = coefficient<2>(own_no, {5, 1});
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      for (I k = 1; k <= n5; ++k) rw.add(col(k, r), f.n(sub32(own(k, r), mul32(w(k, r), share(k, r)))));
    });
  });
}

// afelab, afendwxc: (p, k, r), p of `pset` outer: N(own(k, p, r) - W * share(k, p, r)).
void by_p_k_w(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I pset,
              I share_no, I own_no) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const factor_u w;
    const auto share = coefficient<3>(share_no, {5, pset, 1});
    const auto own = coefficient<3>(own_no, {5, pset, 1});
    const I np = sz(pset), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      for (I p = 1; p <= np; ++p)
        for (I k = 1; k <= n5; ++k)
          rw.add(x_k_r(p, pset, k, r), f.n(sub32(own(k, p, r), mul32(w(k, r), share(k, p, r)))));
    });
  });
}

// afereg, afelabreg, afendwxcreg: N(c(r)) on r.
void by_r(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c = coefficient<1>(csno, {1});
    rows(rw, 1, [&](I r) { rw.add(r, n_factors(fr, r).n(c(r))); });
  });
}

// E_rorg and E_qfactwld, peb: -(c00008(i, k, r) * G(r)) on (i, k, r), r, k, i
// innermost, G(r) = ((c00813 * 0.5) * c00155(r)) * c00812(r).
void rorg_peb(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  sm::muv::one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c8 = view_of(coef::c00008);
    const auto c155 = view_of(coef::c00155);
    const auto c812 = view_of(coef::c00812);
    const float c813 = frame::scalar_coefficient(813);
    const I n1 = sz(1), n5 = sz(5), n6 = sz(6);
    for (I r = 1; r <= n1; ++r) {
      const float g = mul32(mul32(mul32(c813, 0.5f), c155(r)), c812(r));
      for (I k = 1; k <= n5; ++k)
        for (I i = 1; i <= n6; ++i) rw.add(x_k_r(i, 6, k, r), neg32(mul32(c8(i, k, r), g)));
    }
  });
}

// One entry per r of set 1 on column r, in the one row: value(r).
template <class Make>
void one_row_by_r(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                  Make&& make) {
  sm::muv::one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto value = make();
    const I n1 = sz(1);
    for (I r = 1; r <= n1; ++r) rw.add(r, value(r));
  });
}

// pfactor: +-(c00296(r) * (0.5 * c00802)).
template <bool negated>
auto pfactor_value() {
  return [] {
    const auto c296 = view_of(coef::c00296);
    const float p = mul32(0.5f, frame::scalar_coefficient(802));
    return [=](I r) { return negated ? neg32(mul32(c296(r), p)) : mul32(c296(r), p); };
  };
}

}  // namespace

// peb: (c00008 * c00812 - c00080 * (U * c00812)) * 0.5 + (-(c00008 * E) - c00080 *
// (A * U)), E = 0.5 * c00806 * c00296 * c00812; then N(c00356), N(c00357).
void s02179(frame::submatrix_context& ctx) {
  three_n_terms(s02179_id, s02179_at, ctx, 356, 357, [] {
    const factor_rows fr;
    const factor_u u;
    const auto c8 = view_of(coef::c00008);
    const auto c80 = view_of(coef::c00080);
    const auto c296 = view_of(coef::c00296);
    const auto c806 = view_of(coef::c00806);
    return [=](I k, I r, const qf& f) {
      const float e = mul32(mul32(mul32(0.5f, c806(r)), c296(r)), fr.c812(r));
      const float uc = mul32(u(k, r), fr.c812(r)), au = mul32(f.k, u(k, r));
      return [=](I i) {
        return add32(mul32(sub32(mul32(c8(i, k, r), fr.c812(r)), mul32(c80(i, k, r), uc)), 0.5f),
                     sub32(neg32(mul32(c8(i, k, r), e)), mul32(c80(i, k, r), au)));
      };
    };
  });
}

// po: -(c00359 * A * c00072) - c00359 * B * c00072.
void s02180(frame::submatrix_context& ctx) {
  by_k(s02180_id, s02180_at, ctx, [] {
    const auto c72 = view_of(coef::c00072);
    const auto c359 = view_of(coef::c00359);
    return [=](I k, I r, const qf& f) {
      return sub32(neg32(mul32(mul32(c359(k, r), f.k), c72(k, r))), mul32(mul32(c359(k, r), f.h), c72(k, r)));
    };
  });
}

// qo: N(c00359(k, r)).
void s02181(frame::submatrix_context& ctx) {
  by_k(s02181_id, s02181_at, ctx, [] {
    const auto c359 = view_of(coef::c00359);
    return [=](I k, I r, const qf& f) { return f.n(c359(k, r)); };
  });
}

void s02182(frame::submatrix_context& ctx) { ao_ava_n(s02182_id, s02182_at, ctx); }
void s02183(frame::submatrix_context& ctx) { ao_ava_n(s02183_id, s02183_at, ctx); }

// afetwist(j, k, r), j outer: N(c00362(k, j, r)) + (c00885(k, r) * N(c00363(k, r))) *
// c00031(map35(j), k, r).
void s02184(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02184_id, s02184_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c31 = view_of(coef::c00031);
    const auto c362 = view_of(coef::c00362);
    const auto c363 = view_of(coef::c00363);
    const auto c885 = view_of(coef::c00885);
    const I n17 = sz(17), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const qf f = n_factors(fr, r);
      for (I j = 1; j <= n17; ++j) {
        const I p = at(35, j);
        for (I k = 1; k <= n5; ++k) {
          rw.add(x_k_r(j, 17, k, r),
                 add32(f.n(c362(k, j, r)), mul32(mul32(c885(k, r), f.n(c363(k, r))), c31(p, k, r))));
        }
      }
    });
  });
}

void s02185(frame::submatrix_context& ctx) {
  afecom_n_terms(s02185_id, s02185_at, ctx, [](I) { return 0; });
}
void s02186(frame::submatrix_context& ctx) { by_k_w(s02186_id, s02186_at, ctx, 666, 723, own_k); }
void s02187(frame::submatrix_context& ctx) { by_r(s02187_id, s02187_at, ctx, 756); }

// afeall: c00080 * (K * W) + c00080 * (H * W); then N(c00360), N(c00361).
void s02188(frame::submatrix_context& ctx) {
  three_n_terms(s02188_id, s02188_at, ctx, 360, 361, [] {
    const factor_u w;
    const auto c80 = view_of(coef::c00080);
    return [=](I k, I r, const qf& f) {
      const float kw = mul32(f.k, w(k, r)), hw = mul32(f.h, w(k, r));
      return [=](I i) { return add32(mul32(c80(i, k, r), kw), mul32(c80(i, k, r), hw)); };
    };
  });
}

void s02189(frame::submatrix_context& ctx) {
  afecom_n_terms(s02189_id, s02189_at, ctx, [](I r) { return sz(6) * (r - 1); });
}
void s02190(frame::submatrix_context& ctx) { by_p_k_w(s02190_id, s02190_at, ctx, 14, 667, 725); }
void s02191(frame::submatrix_context& ctx) { by_k_w(s02191_id, s02191_at, ctx, 668, 726, k_r); }
void s02192(frame::submatrix_context& ctx) { by_r(s02192_id, s02192_at, ctx, 757); }
void s02193(frame::submatrix_context& ctx) { by_p_k_w(s02193_id, s02193_at, ctx, 15, 669, 728); }
void s02194(frame::submatrix_context& ctx) { by_k_w(s02194_id, s02194_at, ctx, 670, 729, k_r); }
void s02195(frame::submatrix_context& ctx) { by_r(s02195_id, s02195_at, ctx, 758); }

// tfe: -(c00080 * (K * W)) - c00080 * (H * W); then N(c00356), N(c00357).
void s02196(frame::submatrix_context& ctx) {
  three_n_terms(s02196_id, s02196_at, ctx, 356, 357, [] {
    const factor_u w;
    const auto c80 = view_of(coef::c00080);
    return [=](I k, I r, const qf& f) {
      const float kw = mul32(f.k, w(k, r)), hw = mul32(f.h, w(k, r));
      return [=](I i) { return sub32(neg32(mul32(c80(i, k, r), kw)), mul32(c80(i, k, r), hw)); };
    };
  });
}

// ---- E_rorg ----
void s02198(frame::submatrix_context& ctx) { rorg_peb(s02198_id, s02198_at, ctx); }
void s02199(frame::submatrix_context& ctx) { one_row_by_r(s02199_id, s02199_at, ctx, pfactor_value<true>()); }

// qfactor: c00297(r) * (c00803 * 0.5) - c00298(r) * 0.5.
void s02200(frame::submatrix_context& ctx) {
  one_row_by_r(s02200_id, s02200_at, ctx, [] {
    const auto c297 = view_of(coef::c00297);
    const auto c298 = view_of(coef::c00298);
    const float p = mul32(frame::scalar_coefficient(803), 0.5f);
    return [=](I r) { return sub32(mul32(c297(r), p), mul32(c298(r), 0.5f)); };
  });
}

// ---- E_qfactwld ----
void s02202(frame::submatrix_context& ctx) { rorg_peb(s02202_id, s02202_at, ctx); }
void s02203(frame::submatrix_context& ctx) { one_row_by_r(s02203_id, s02203_at, ctx, pfactor_value<false>()); }

// qfactor: -(c00297(r) * (c00803 * 0.5)) - c00298(r) * 0.5.
void s02204(frame::submatrix_context& ctx) {
  one_row_by_r(s02204_id, s02204_at, ctx, [] {
    const auto c297 = view_of(coef::c00297);
    const auto c298 = view_of(coef::c00298);
    const float p = mul32(frame::scalar_coefficient(803), 0.5f);
    return [=](I r) { return sub32(neg32(mul32(c297(r), p)), mul32(c298(r), 0.5f)); };
  });
}

}  // namespace voskuv7_dv
