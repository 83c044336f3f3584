// Submatrices of block m00072: E_pfactor(r:S1) (E_pabs, E_qabs, E_vabs,
// E_pabsfisher and E_qabsfisher have library submatrices only). Values
// mostly F(x) = x * A(r) - x * B(r), the two products formed apart; peb,
// afecom, afeall, afecomreg and tfe merge three terms.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The row's factors and F.
struct pf {
  float a, b;
  float f(float x) const { return sub32(mul32(x, a), mul32(x, b)); }
};
pf f_factors(const factor_rows& fr, I r) { return {fr.a(r), fr.b(r)}; }

// The three-term routines over (S6, S5, S1): first(i, k, r, F) opens the
// columns (k outer, i inner), then F(c_17(k, m, r)) through subset 34 and
// F(c_18(k, m, r)) through subset 36 merge.
template <class Make>
void three_f_terms(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I c17_no,
                   I c18_no, Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto first = make();
    const auto c17 = coefficient<3>(c17_no, {5, 17, 1});
    const auto c18 = coefficient<3>(c18_no, {5, 18, 1});
    const I n5 = sz(5), n6 = sz(6);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      const auto col = [&](I i, I k) { return x_k_r(i, 6, k, r); };
      for (I k = 1; k <= n5; ++k) {
        const auto term = first(k, r, f);  // factors formed once for each k
        for (I i = 1; i <= n6; ++i) rw.add_first(col(i, k), term(i));
      }
      over_m_k(rw, term::merges, 17, 34, col, [&](I m, I k) { return f.f(c17(k, m, r)); });
      over_m_k(rw, term::merges, 18, 36, col, [&](I m, I k) { return f.f(c18(k, m, r)); });
    });
  });
}

// afecom and afecomreg: F(c00755(i, r)) on i, F(c00721(m, r)) on P34(m),
// F(c00722(m, r)) on P36(m), within the row's block `base(r)`.
template <class Base>
void afecom_f_terms(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                    Base&& base) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c721 = view_of(coef::c00721);
    const auto c722 = view_of(coef::c00722);
    const auto c755 = view_of(coef::c00755);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      const I b = base(r), n6 = sz(6);
      for (I i = 1; i <= n6; ++i) rw.add_first(b + i, f.f(c755(i, r)));
      over_m(
          rw, term::merges, 17, 34, [&](I p) { return b + p; }, [&](I m) { return f.f(c721(m, r)); });
      over_m(
          rw, term::merges, 18, 36, [&](I p) { return b + p; }, [&](I m) { return f.f(c722(m, r)); });
    });
  });
}

// c00359(k, r) * A * d - c00359(k, r) * B * d on (k, r): d = c00072(k, r) (po),
// or c00072(k, r) - 1 (ao, ava).
void po_ao(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, bool less_one) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c72 = view_of(coef::c00072);
    const auto c359 = view_of(coef::c00359);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      for (I k = 1; k <= n5; ++k) {
        const float d = less_one ? sub32(c72(k, r), 1.0f) : c72(k, r);
        rw.add(k_r(k, r), sub32(mul32(mul32(c359(k, r), f.a), d), mul32(mul32(c359(k, r), f.b), d)));
      }
    });
  });
}

// F(own(k, r) - U(k, r) * share(k, r)) on col(k, r).
template <class Col>
void by_k_u(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I share_no,
            I own_no, Col&& col) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const factor_u u;
    const auto share = coefficient<2>(share_no, {5, 1});
    const auto own = coefficient<2>(own_no, {5, 1});
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      for (I k = 1; k <= n5; ++k) rw.add(col(k, r), f.f(sub32(own(k, r), mul32(u(k, r), share(k, r)))));
    });
  });
}

// afelab, afendwxc: (m, k, r), m of `mset` outer: F(own(k, m, r) - U * share(k, m, r)).
void by_m_k_u(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I mset,
              I share_no, I own_no) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const factor_u u;
    const auto share = coefficient<3>(share_no, {5, mset, 1});
    const auto own = coefficient<3>(own_no, {5, mset, 1});
    const I nm = sz(mset), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      for (I m = 1; m <= nm; ++m)
        for (I k = 1; k <= n5; ++k)
          rw.add(x_k_r(m, mset, k, r), f.f(sub32(own(k, m, r), mul32(u(k, r), share(k, m, r)))));
    });
  });
}

// afereg, afelabreg, afendwxcreg: F(c(r)) on r.
void by_r_f(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c = coefficient<1>(csno, {1});
    rows(rw, 1, [&](I r) { rw.add(r, f_factors(fr, r).f(c(r))); });
  });
}

}  // namespace

// peb: (c00080 * (A * U) + c00008 * E) + (c00008 * c00812 - c00080 * (U * c00812)) * 0.5,
// E = 0.5 * c00806 * c00296 * c00812; then F(c00356), F(c00357).
void s02160(frame::submatrix_context& ctx) {
  three_f_terms(s02160_id, s02160_at, ctx, 356, 357, [] {
    const factor_rows fr;
    const factor_u u;
    const auto c8 = view_of(coef::c00008);
    const auto c80 = view_of(coef::c00080);
    const auto c296 = view_of(coef::c00296);
    const auto c806 = view_of(coef::c00806);
    return [=](I k, I r, const pf& f) {
      const float e = mul32(mul32(mul32(0.5f, c806(r)), c296(r)), fr.c812(r));
      const float au = mul32(f.a, u(k, r)), uc = mul32(u(k, r), fr.c812(r));
      return [=](I i) {
        return add32(add32(mul32(c80(i, k, r), au), mul32(c8(i, k, r), e)),
                     mul32(sub32(mul32(c8(i, k, r), fr.c812(r)), mul32(c80(i, k, r), uc)), 0.5f));
      };
    };
  });
}

void s02161(frame::submatrix_context& ctx) { po_ao(s02161_id, s02161_at, ctx, false); }

// qo: F(c00359(k, r)) on (k, r).
void s02162(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02162_id, s02162_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c359 = view_of(coef::c00359);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      for (I k = 1; k <= n5; ++k) rw.add(k_r(k, r), f.f(c359(k, r)));
    });
  });
}

void s02163(frame::submatrix_context& ctx) { po_ao(s02163_id, s02163_at, ctx, true); }
void s02164(frame::submatrix_context& ctx) { po_ao(s02164_id, s02164_at, ctx, true); }

// afetwist(m, k, r), m outer: F(c00362(k, m, r)) + (c00885(k, r) * F(c00363(k, r))) *
// c00031(P35(m), k, r).
void s02165(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02165_id, s02165_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_rows fr;
    const auto c31 = view_of(coef::c00031);
    const auto c362 = view_of(coef::c00362);
    const auto c363 = view_of(coef::c00363);
    const auto c885 = view_of(coef::c00885);
    const I n17 = sz(17), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      const pf f = f_factors(fr, r);
      for (I m = 1; m <= n17; ++m) {
        const I p = at(35, m);
        for (I k = 1; k <= n5; ++k) {
          rw.add(x_k_r(m, 17, k, r),
                 add32(f.f(c362(k, m, r)), mul32(mul32(c885(k, r), f.f(c363(k, r))), c31(p, k, r))));
        }
      }
    });
  });
}

void s02166(frame::submatrix_context& ctx) {
  afecom_f_terms(s02166_id, s02166_at, ctx, [](I) { return 0; });
}
void s02167(frame::submatrix_context& ctx) { by_k_u(s02167_id, s02167_at, ctx, 666, 723, own_k); }
void s02168(frame::submatrix_context& ctx) { by_r_f(s02168_id, s02168_at, ctx, 756); }

// afeall: c00080 * (B * U) - c00080 * (A * U); then F(c00360), F(c00361).
void s02169(frame::submatrix_context& ctx) {
  three_f_terms(s02169_id, s02169_at, ctx, 360, 361, [] {
    const factor_u u;
    const auto c80 = view_of(coef::c00080);
    return [=](I k, I r, const pf& f) {
      const float bu = mul32(f.b, u(k, r)), au = mul32(f.a, u(k, r));
      return [=](I i) { return sub32(mul32(c80(i, k, r), bu), mul32(c80(i, k, r), au)); };
    };
  });
}

void s02170(frame::submatrix_context& ctx) {
  afecom_f_terms(s02170_id, s02170_at, ctx, [](I r) { return sz(6) * (r - 1); });
}
void s02171(frame::submatrix_context& ctx) { by_m_k_u(s02171_id, s02171_at, ctx, 14, 667, 725); }
void s02172(frame::submatrix_context& ctx) { by_k_u(s02172_id, s02172_at, ctx, 668, 726, k_r); }
void s02173(frame::submatrix_context& ctx) { by_r_f(s02173_id, s02173_at, ctx, 757); }
void s02174(frame::submatrix_context& ctx) { by_m_k_u(s02174_id, s02174_at, ctx, 15, 669, 728); }
void s02175(frame::submatrix_context& ctx) { by_k_u(s02175_id, s02175_at, ctx, 670, 729, k_r); }
void s02176(frame::submatrix_context& ctx) { by_r_f(s02176_id, s02176_at, ctx, 758); }

// tfe: c00080 * (A * U) - c00080 * (B * U); then F(c00356), F(c00357).
void s02177(frame::submatrix_context& ctx) {
  three_f_terms(s02177_id, s02177_at, ctx, 356, 357, [] {
    const factor_u u;
    const auto c80 = view_of(coef::c00080);
    return [=](I k, I r, const pf& f) {
      const float au = mul32(f.a, u(k, r)), bu = mul32(f.b, u(k, r));
      return [=](I i) { return sub32(mul32(c80(i, k, r), au), mul32(c80(i, k, r), bu)); };
    };
  });
}

}  // namespace voskuv7_dv
