// Submatrices of equations E_u(a:S1), E_qpa(a:S2, b:S1), E_uepriv(a:S1) and
// E_ppa(a:S2, b:S1): one candidate per row. The quotients of E_u are formed
// in binary64 and rounded once; a zero divisor is not divided by (the entry
// is 1.0, the first is recorded and reported after the rows). Its
// logarithms are taken in binary64, times the widened factor, rounded once
// and then negated; an argument not above zero is reported at once, before
// its row is handed over. Block m00046 calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// E_u's quotient rows: num / c00094(a), division `divno` of the equation.
void e_u_quotient(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                  float num, I divno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c94 = view_of(coef::c00094);
    rows(rw, 1, [&](I a) {
      const double q = ev.quotient(num, c94(a), frame::no_default, divno, [&] { return frame::where{{"r", a, 1}}; });
      rw.add(a, r32(q));
    });
  });
}

// E_u's logarithm rows: -(factor(a) * ln(arg(a))), logarithm `logno`.
void e_u_log(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
             I factor_csno, I arg_csno, I logno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto factor = coefficient<1>(factor_csno, {1});
    const auto arg = coefficient<1>(arg_csno, {1});
    rows(rw, 1, [&](I a) {
      const double l = ev.loge(w64(arg(a)), logno, [&] { return frame::where{{"r", a, 1}}; });
      rw.add(a, neg32(r32(frame::mul64(w64(factor(a)), l))));
    });
  });
}

}  // namespace

// y(a): -1 / c00094(a), division 1.
void s01015(frame::submatrix_context& ctx) { e_u_quotient(s01015_id, s01015_at, ctx, -1.0f, 1); }
// pop(a): 1 / c00094(a), division 3.
void s01016(frame::submatrix_context& ctx) { e_u_quotient(s01016_id, s01016_at, ctx, 1.0f, 3); }
// dpsave(a): -(c00097(a) * ln(c00100(a))), logarithm 1.
void s01017(frame::submatrix_context& ctx) { e_u_log(s01017_id, s01017_at, ctx, 97, 100, 1); }
// dpgov(a): -(c00096(a) * ln(c00099(a))), logarithm 3.
void s01018(frame::submatrix_context& ctx) { e_u_log(s01018_id, s01018_at, ctx, 96, 99, 3); }
// dppriv(a): -(c00095(a) * ln(c00098(a))), logarithm 5.
void s01019(frame::submatrix_context& ctx) { e_u_log(s01019_id, s01019_at, ctx, 95, 98, 5); }
// p(a): 1 / c00094(a), division 5.
void s01020(frame::submatrix_context& ctx) { e_u_quotient(s01020_id, s01020_at, ctx, 1.0f, 5); }

// E_qpa, pop(b): c00104(a,b) - 1.
void s01027(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01027_id, s01027_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c104 = view_of(coef::c00104);
    rows(rw, 2, 1, [&](I a, I b) { rw.add(b, sub32(c104(a, b), 1.0f)); });
  });
}

// E_uepriv, yp(a): the sum of c00106(k,a) over k in S2, in binary64 from
// +0.0, rounded once.
void s01031(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01031_id, s01031_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c106 = view_of(coef::c00106);
    const I n2 = sz(2);
    rows(rw, 1, [&](I a) {
      frame::sum64 s;
      for (I k = 1; k <= n2; ++k) s.add(c106(k, a));
      rw.add(a, s.stored());
    });
  });
}

namespace {
// E_ppa, on the row's own component: c00107(a,b) - 1.
void e_ppa(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c107 = view_of(coef::c00107);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) { rw.add(a + n2 * (b - 1), sub32(c107(a, b), 1.0f)); });
  });
}
}  // namespace

// pds(a,b) and tpd(a,b).
void s01041(frame::submatrix_context& ctx) { e_ppa(s01041_id, s01041_at, ctx); }
void s01044(frame::submatrix_context& ctx) { e_ppa(s01044_id, s01044_at, ctx); }

}  // namespace voskuv7_dv
