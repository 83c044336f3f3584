// Submatrices of equations E_yev(r:S1) and E_EV(r:S1), block m00066: one
// entry per row, on column r. The quotients by c00197 are taken in
// binary64 and rounded once; a zero divisor (either sign) gives 1.0 and is
// reported after the rows. The logarithms are taken of the widened value,
// times the widened weight, rounded once and then negated; a value not
// above zero is reported at once, and no further row is handed over.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// numerator / c00197(r) in binary64, division `divno`.
void reciprocal(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                double numerator, std::int32_t divno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c197 = view_of(coef::c00197);
    rows(rw, 1, [&](I r) {
      const double q = ev.quotient(numerator, c197(r), frame::no_default, divno, [&] { return row_index(r); });
      rw.add(r, r32(q));
    });
  });
}

// -(ln c_arg(r) * c_weight(r)), logarithm `logno`.
void log_utility(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 std::int32_t weight_csno, std::int32_t arg_csno, std::int32_t logno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto weight = coefficient<1>(weight_csno, {1});
    const auto arg = coefficient<1>(arg_csno, {1});
    const I n1 = sz(1);
    for (I r = 1; r <= n1; ++r) {
      const double v = w64(arg(r));
      if (!log_allowed(ev, v, logno, r)) return;
      rw.add(r, neg32(r32(mul64(std::log(v), w64(weight(r))))));
      rw.hand_over();
    }
  });
}

}  // namespace

// pop(r): 1 / c00197(r), division 1.
void s01822(frame::submatrix_context& ctx) { reciprocal(s01822_id, s01822_at, ctx, 1.0, 1); }

// dpsave, dpgov, dppriv: logarithms 1, 3 and 5.
void s01823(frame::submatrix_context& ctx) { log_utility(s01823_id, s01823_at, ctx, 97, 184, 1); }
void s01824(frame::submatrix_context& ctx) { log_utility(s01824_id, s01824_at, ctx, 96, 183, 3); }
void s01825(frame::submatrix_context& ctx) { log_utility(s01825_id, s01825_at, ctx, 95, 182, 5); }

// yev(r): (-1) / c00197(r), division 3 (1.0, not -1.0, for a zero divisor).
void s01828(frame::submatrix_context& ctx) { reciprocal(s01828_id, s01828_at, ctx, -1.0, 3); }

// yev(r) in E_EV: -(c00181(r) / 100).
void s01829(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01829_id, s01829_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c181 = view_of(coef::c00181);
    rows(rw, 1, [&](I r) { rw.add(r, neg32(div32(c181(r), 100.0f))); });
  });
}

}  // namespace voskuv7_dv
