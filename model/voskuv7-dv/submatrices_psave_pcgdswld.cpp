// Submatrices of pinv in equations E_psave(r:S1) and E_pcgdswld (one row),
// block m00052. Both divide by the scalar c00067 in binary64, rounded once;
// a zero divisor gives the entry 1.0 (kept whatever its term), the first
// recorded and reported after the rows.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

// E_psave: term 1 -1.0 on pinv(r); term 2 on pinv(s) for every s:
// -(c00066(s) - c00024(s)) / c00067, merging onto term 1 where s = r.
void s01301(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01301_id, s01301_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c24 = view_of(coef::c00024);
    const auto c66 = view_of(coef::c00066);
    const float c67 = frame::scalar_coefficient(67);
    const I n1 = sz(1);
    rows(rw, 1, [&](I r) {
      rw.add_first(r, -1.0f);
      for (I s = 1; s <= n1; ++s) {
        const float a = neg32(sub32(c66(s), c24(s)));
        const double q = ev.quotient(a, c67, frame::no_default, 1, [&] { return frame::where{{"r", r, 1}, {"s", s, 1}}; });
        rw.merge(s, r32(q));
      }
    });
  });
}

// E_pcgdswld, its one row: pinv(s) for every s: -c00066(s) / c00067; the
// record names s as index "r".
void s01303(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01303_id, s01303_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c66 = view_of(coef::c00066);
    const float c67 = frame::scalar_coefficient(67);
    const I n1 = sz(1);
    for (I s = 1; s <= n1; ++s) {
      const double q = ev.quotient(neg32(c66(s)), c67, frame::no_default, 1, [&] { return frame::where{{"r", s, 1}}; });
      rw.add(s, r32(q));
    }
    rw.hand_over();
  });
}

}  // namespace voskuv7_dv
