// Submatrices of equations E_qes1(i:S9, j:S5, r:S1), E_qes2(i:S10, j:S5,
// r:S1), E_pe2(i:S10, r:S1) and E_qes3(i:S12, j:S5, r:S1), block m00051:
// one entry per row (E_pe2's coefficient routines one per j), its column
// placed through a subset map; the constants are never dropped.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The component (x, r) of a variable over (Sbig, S1).
I x_r(I x, I big, I r) { return x + sz(big) * (r - 1); }

// Rows (i, j, r) over the equation's first set `iset`; one entry each.
template <class Col, class Value>
void one_per_row_of(frame::row_builder& rw, I iset, Col&& col, Value&& value) {
  rows(rw, iset, 5, 1, [&](I i, I j, I r) { rw.add(col(i, j, r), value(i, j, r)); });
}

// A routine of one constant entry per row (i, j, r).
template <class Col>
void constant(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
              I iset, float value, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    one_per_row_of(rw, iset, col, [&](I, I, I) { return value; });
  });
}

}  // namespace

// E_qes1: peb(M4(i),j,r) 1.0; tinc(M4(i),j,r) -1.0; pe(M8(i),r) -1.0.
void s01239(frame::submatrix_context& ctx) {
  constant(s01239_id, s01239_at, ctx, 9, 1.0f, [](I i, I j, I r) { return x_j_r(at(4, i), j, r); });
}
void s01240(frame::submatrix_context& ctx) {
  constant(s01240_id, s01240_at, ctx, 9, -1.0f, [](I i, I j, I r) { return x_j_r(at(4, i), j, r); });
}
void s01241(frame::submatrix_context& ctx) {
  constant(s01241_id, s01241_at, ctx, 9, -1.0f, [](I i, I, I r) { return x_r(at(8, i), 11, r); });
}

// E_qes2: qes(M6(i),j,r) 1.0; peb and tinc c00144(M6(i),r) and its negation;
// endwslack(M6(i),r) 1.0; pe(M9(i),r) -c00144(M6(i),r); qe(M9(i),r) -1.0.
void s01242(frame::submatrix_context& ctx) {
  constant(s01242_id, s01242_at, ctx, 10, 1.0f, [](I i, I j, I r) { return x_j_r(at(6, i), j, r); });
}
void s01243(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01243_id, s01243_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c144 = view_of(coef::c00144);
    one_per_row_of(rw, 10, [](I i, I j, I r) { return x_j_r(at(6, i), j, r); },
                   [&](I i, I, I r) { return c144(at(6, i), r); });
  });
}
void s01244(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01244_id, s01244_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c144 = view_of(coef::c00144);
    one_per_row_of(rw, 10, [](I i, I j, I r) { return x_j_r(at(6, i), j, r); },
                   [&](I i, I, I r) { return neg32(c144(at(6, i), r)); });
  });
}
void s01245(frame::submatrix_context& ctx) {
  constant(s01245_id, s01245_at, ctx, 10, 1.0f, [](I i, I, I r) { return x_r(at(6, i), 6, r); });
}
void s01246(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01246_id, s01246_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c144 = view_of(coef::c00144);
    one_per_row_of(rw, 10, [](I i, I, I r) { return x_r(at(9, i), 11, r); },
                   [&](I i, I, I r) { return neg32(c144(at(6, i), r)); });
  });
}
void s01247(frame::submatrix_context& ctx) {
  constant(s01247_id, s01247_at, ctx, 10, -1.0f, [](I i, I, I r) { return x_r(at(9, i), 11, r); });
}

// E_pe2, rows (i, r): peb(M6(i),j,r) -c00145(M6(i),j,r) and tinc(M6(i),j,r)
// c00145(M6(i),j,r) for every j; pe(M9(i),r) 1.0.
void s01248(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01248_id, s01248_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c145 = view_of(coef::c00145);
    const I n5 = sz(5);
    rows(rw, 10, 1, [&](I i, I r) {
      const I x = at(6, i);
      for (I j = 1; j <= n5; ++j) rw.add(x_j_r(x, j, r), neg32(c145(x, j, r)));
    });
  });
}
void s01249(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01249_id, s01249_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c145 = view_of(coef::c00145);
    const I n5 = sz(5);
    rows(rw, 10, 1, [&](I i, I r) {
      const I x = at(6, i);
      for (I j = 1; j <= n5; ++j) rw.add(x_j_r(x, j, r), c145(x, j, r));
    });
  });
}
void s01250(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01250_id, s01250_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    rows(rw, 10, 1, [&](I i, I r) { rw.add(x_r(at(9, i), 11, r), 1.0f); });
  });
}

// E_qes3: qes(M12(i),j,r) 1.0.
void s01251(frame::submatrix_context& ctx) {
  constant(s01251_id, s01251_at, ctx, 12, 1.0f, [](I i, I j, I r) { return x_j_r(at(12, i), j, r); });
}

}  // namespace voskuv7_dv
