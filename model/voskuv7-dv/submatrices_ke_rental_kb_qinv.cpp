// Submatrices of equations E_ke(r:S1), E_rental(r:S1), E_kb(r:S1) and the
// first of E_qinv(r:S1), block m00052. Subset 3 (set 7 in set 6) places
// E_rental's columns and reads c00033 in E_kb, whose columns subset 11 (set
// 7 in set 11) places. The quotients are formed in binary64 and rounded
// once; a zero divisor gives 1.0, the first recorded and reported after the
// rows. The integer c00153 enters through the checked integer helper.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// E_rental: for e of S5 (outer) and q of S7 (inner), on column
// (M3(q), e, r): value(c00151(q,e,r)).
template <class Value>
void rental(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
            Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c151 = view_of(coef::c00151);
    const I n5 = sz(5), n6 = sz(6), n7 = sz(7);
    rows(rw, 1, [&](I r) {
      for (I e = 1; e <= n5; ++e)
        for (I q = 1; q <= n7; ++q) rw.add(at(3, q) + n6 * ((e - 1) + n5 * (r - 1)), value(c151(q, e, r)));
    });
  });
}

}  // namespace

// E_ke, kb(r): -(1 - c00147(r)).
void s01272(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01272_id, s01272_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c147 = view_of(coef::c00147);
    rows(rw, 1, [&](I r) { rw.add(r, neg32(sub32(1.0f, c147(r)))); });
  });
}

// E_rental: qes and peb -c00151(q,e,r), tinc c00151(q,e,r).
void s01275(frame::submatrix_context& ctx) { rental(s01275_id, s01275_at, ctx, [](float c) { return neg32(c); }); }
void s01276(frame::submatrix_context& ctx) { rental(s01276_id, s01276_at, ctx, [](float c) { return neg32(c); }); }
void s01278(frame::submatrix_context& ctx) { rental(s01278_id, s01278_at, ctx, [](float c) { return c; }); }

// E_kb, qe(M11(q), r) for q of S7: -c00033(M3(q), r) / c00148(r), division
// 1; the record names r and e (q, set 7).
void s01284(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01284_id, s01284_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c33 = view_of(coef::c00033);
    const auto c148 = view_of(coef::c00148);
    const I n7 = sz(7), n11 = sz(11);
    rows(rw, 1, [&](I r) {
      for (I q = 1; q <= n7; ++q) {
        const double v = ev.quotient(neg32(c33(at(3, q), r)), c148(r), frame::no_default, 1,
                                     [&] { return frame::where{{"r", r, 1}, {"e", q, 7}}; });
        rw.add(at(11, q) + n11 * (r - 1), r32(v));
      }
    });
  });
}

// E_qinv, kb(r): -((1 - c00153) * c00025(r)) / c00066(r), division 1.
void s01289(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01289_id, s01289_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c25 = view_of(coef::c00025);
    const auto c66 = view_of(coef::c00066);
    const auto c153 = frame::int_coefficient<1>(153, {-1});
    rows(rw, 1, [&](I r) {
      const float i1 = static_cast<float>(frame::isub(1, c153(1)));
      const double v = ev.quotient(neg32(mul32(i1, c25(r))), c66(r), frame::no_default, 1,
                                   [&] { return frame::where{{"r", r, 1}}; });
      rw.add(r, r32(v));
    });
  });
}

}  // namespace voskuv7_dv
