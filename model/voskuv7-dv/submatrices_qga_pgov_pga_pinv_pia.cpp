// Submatrices of equations E_qga(a:S2, b:S1), E_pgov(a:S1), E_pga(a:S2,
// b:S1), E_pinv(a:S1) and E_pia(a:S2, b:S1). The quotients of E_pgov and
// E_pinv take the negated binary32 numerator over the divisor in binary64,
// rounded once; a zero divisor gives 1.0 for every entry of its row, the
// first such entry recorded and reported after the rows. Block m00047
// calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Row a: for k in S2, column (k, a): -num(k,a) / den(a), division 1.
void quotient_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                   I num_csno, I den_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto num = coefficient<2>(num_csno, {2, 1});
    const auto den = coefficient<1>(den_csno, {1});
    const I n2 = sz(2);
    rows(rw, 1, [&](I a) {
      for (I k = 1; k <= n2; ++k) {
        const double q = ev.quotient(neg32(num(k, a)), den(a), frame::no_default, 1,
                                     [&] { return frame::where{{"r", a, 1}, {"c", k, 2}}; });
        rw.add(k + n2 * (a - 1), r32(q));
      }
    });
  });
}

// One entry per row (a, b): value(a, b) on column col(a, b).
template <class Col, class Value>
void single_rows(frame::row_builder& rw, Col&& col, Value&& value) {
  rows(rw, 2, 1, [&](I a, I b) { rw.add(col(a, b), value(a, b)); });
}

// E_pga's pds and tgd: c00109(a,b) - 1 on the row's own component.
void e_pga(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c109 = view_of(coef::c00109);
    const I n2 = sz(2);
    single_rows(rw, [&](I a, I b) { return a + n2 * (b - 1); }, [&](I a, I b) { return sub32(c109(a, b), 1.0f); });
  });
}

}  // namespace

// E_qga, pgov(b): 1 - c00108(b).
void s01046(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01046_id, s01046_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c108 = view_of(coef::c00108);
    single_rows(rw, [](I, I b) { return b; }, [&](I, I b) { return sub32(1.0f, c108(b)); });
  });
}

// E_pgov, pga(k,a): -c00038(k,a) / c00039(a).
void s01051(frame::submatrix_context& ctx) { quotient_rows(s01051_id, s01051_at, ctx, 38, 39); }

// E_pga, pds(a,b) and tgd(a,b).
void s01056(frame::submatrix_context& ctx) { e_pga(s01056_id, s01056_at, ctx); }
void s01059(frame::submatrix_context& ctx) { e_pga(s01059_id, s01059_at, ctx); }

// E_pinv, pia(k,a): -c00042(k,a) / c00065(a).
void s01062(frame::submatrix_context& ctx) { quotient_rows(s01062_id, s01062_at, ctx, 42, 65); }

// E_pia, pid(a,b): c00110(a,b) - 1.
void s01063(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01063_id, s01063_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c110 = view_of(coef::c00110);
    const I n2 = sz(2);
    single_rows(rw, [&](I a, I b) { return a + n2 * (b - 1); }, [&](I a, I b) { return sub32(c110(a, b), 1.0f); });
  });
}

}  // namespace voskuv7_dv
