// Submatrices of equations E_qinv(r:S1) and E_globalcgds (one row), block
// m00052. The integer coefficient c00153 enters through the checked integer
// helper: I1 = 1 - c00153 afresh for every entry, and -c00153 the same way
// (the plain negation of -2,147,483,648 would overflow unreported); -I1
// cannot overflow. Quotients are formed in binary64 and rounded once; a
// zero divisor gives 1.0, the first recorded and reported after the rows.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

I coefficient_153() { return frame::int_coefficient<1>(153, {-1})(1); }
I one_less_153() { return frame::isub(1, coefficient_153()); }
float real(I v) { return static_cast<float>(v); }

// E_qinv: one entry per row r on col(r), value(r, ev).
template <class Col, class Value>
void qinv_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               Col&& col, Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    rows(rw, 1, [&](I r) { rw.add(col(r), value(r, ev)); });
  });
}

// E_globalcgds, its one row: value on column 1.
template <class Value>
void global_single(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                   Value&& value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    rw.add(1, value());
    rw.hand_over();
  });
}

// E_globalcgds, its one row: for every r of S1 on column r,
// num(r) / c00067, division `divno`.
template <class Num>
void global_quotients(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                      I divno, Num&& num) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const float c67 = frame::scalar_coefficient(67);
    const I n1 = sz(1);
    for (I r = 1; r <= n1; ++r) {
      const double q =
          ev.quotient(num(r), c67, frame::no_default, divno, [&] { return frame::where{{"r", r, 1}}; });
      rw.add(r, r32(q));
    }
    rw.hand_over();
  });
}

}  // namespace

// globalcgds in every row: real(-I1).
void s01290(frame::submatrix_context& ctx) {
  qinv_rows(s01290_id, s01290_at, ctx, [](I) { return 1; }, [](I, frame::eval&) { return real(-one_less_153()); });
}

// qinv(r): (real(I1) * c00065(r)) / c00066(r), division 3.
void s01291(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01291_id, s01291_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c65 = view_of(coef::c00065);
    const auto c66 = view_of(coef::c00066);
    rows(rw, 1, [&](I r) {
      const double q = ev.quotient(mul32(real(one_less_153()), c65(r)), c66(r), frame::no_default, 3,
                                   [&] { return frame::where{{"r", r, 1}}; });
      rw.add(r, r32(q));
    });
  });
}

// rore(r): real(c00153).
void s01292(frame::submatrix_context& ctx) {
  qinv_rows(s01292_id, s01292_at, ctx, [](I r) { return r; }, [](I, frame::eval&) { return real(coefficient_153()); });
}

// rorg in every row: real(-c00153), the negation checked.
void s01293(frame::submatrix_context& ctx) {
  qinv_rows(s01293_id, s01293_at, ctx, [](I) { return 1; },
            [](I, frame::eval&) { return real(frame::isub(0, coefficient_153())); });
}

// kb(r): (c00025(r) * real(c00153)) / c00067, division 1.
void s01295(frame::submatrix_context& ctx) {
  const auto c25 = [](I r) { return view_of(coef::c00025)(r); };
  global_quotients(s01295_id, s01295_at, ctx, 1, [&](I r) { return mul32(c25(r), real(coefficient_153())); });
}

// globalcgds: real(c00153).
void s01296(frame::submatrix_context& ctx) {
  global_single(s01296_id, s01296_at, ctx, [] { return real(coefficient_153()); });
}

// qinv(r): -(c00065(r) * real(c00153)) / c00067, division 3.
void s01297(frame::submatrix_context& ctx) {
  const auto c65 = [](I r) { return view_of(coef::c00065)(r); };
  global_quotients(s01297_id, s01297_at, ctx, 3,
                   [&](I r) { return neg32(mul32(c65(r), real(coefficient_153()))); });
}

// rore(r): -(real(I1) * c00066(r)) / c00067, division 5.
void s01298(frame::submatrix_context& ctx) {
  const auto c66 = [](I r) { return view_of(coef::c00066)(r); };
  global_quotients(s01298_id, s01298_at, ctx, 5,
                   [&](I r) { return neg32(mul32(real(one_less_153()), c66(r))); });
}

// rorg: real(I1).
void s01299(frame::submatrix_context& ctx) {
  global_single(s01299_id, s01299_at, ctx, [] { return real(one_less_153()); });
}

}  // namespace voskuv7_dv
