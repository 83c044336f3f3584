// Submatrices of equation E_del_taxriu(r:S1), the routines block m00053 runs
// after those of the earlier tax-revenue equations: single-list rows in
// binary32, in the grouping written.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// The arrays of afall, tfd and tfm; A = c00415 - c00416 * c00072 and
// B = c00074 - 1 are formed once per (j, r).
struct factor_arrays {
  frame::view<float, 3> c55 = view_of(coef::c00055);
  frame::view<float, 3> c56 = view_of(coef::c00056);
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c74 = view_of(coef::c00074);
  frame::view<float, 3> c76 = view_of(coef::c00076);
  frame::view<float, 2> c415 = view_of(coef::c00415);
  frame::view<float, 2> c416 = view_of(coef::c00416);
  float a(I j, I r) const { return sub32(c415(j, r), mul32(c416(j, r), c72(j, r))); }
};

// Rows r; for j of S5 (outer) and k of S2 (inner) value(k, j, r, A) on
// (k, j, r).
template <class Value>
void by_k_j(frame::row_builder& rw, const factor_arrays& x, Value&& value) {
  const I n2 = sz(2), n5 = sz(5);
  rows(rw, 1, [&](I r) {
    for (I j = 1; j <= n5; ++j) {
      const float a = x.a(j, r);
      for (I k = 1; k <= n2; ++k) rw.add(k + n2 * ((j - 1) + n5 * (r - 1)), value(k, j, r, a));
    }
  });
}

// -((F - T) * c00056) - F * c00055 + c00055 * T, the part tfd and tfm share,
// with F * c00055 given.
float shared_part(const factor_arrays& x, I k, I j, I r, float f, float fc55) {
  const float t = x.c74(j, r);
  return add32(sub32(neg32(mul32(sub32(f, t), x.c56(k, j, r))), fc55), mul32(x.c55(k, j, r), t));
}

}  // namespace

// afall(k,j,r): -(c00076 * A) - c00056 * B - c00055 * B.
void s01348(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01348_id, s01348_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_arrays x;
    by_k_j(rw, x, [&](I k, I j, I r, float a) {
      const float b = sub32(x.c74(j, r), 1.0f);
      return sub32(sub32(neg32(mul32(x.c76(k, j, r), a)), mul32(x.c56(k, j, r), b)), mul32(x.c55(k, j, r), b));
    });
  });
}

// aintsec(j) and aintall(j,r): (c00072(j,r) - 1) * c00416(j,r).
void s01349(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01349_id, s01349_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c416 = view_of(coef::c00416);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n5; ++j) rw.add(j, mul32(sub32(c72(j, r), 1.0f), c416(j, r)));
    });
  });
}
void s01351(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01351_id, s01351_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c416 = view_of(coef::c00416);
    const I n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I j = 1; j <= n5; ++j) rw.add(j + n5 * (r - 1), mul32(sub32(c72(j, r), 1.0f), c416(j, r)));
    });
  });
}

// tfd(k,j,r): H * (c00076 * A) + H * shared - (c00005 - F * c00055), H = 1 -
// c00081, F = c00071(k,r).
void s01352(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01352_id, s01352_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_arrays x;
    const auto c5 = view_of(coef::c00005);
    const auto c71 = view_of(coef::c00071);
    const auto c81 = view_of(coef::c00081);
    by_k_j(rw, x, [&](I k, I j, I r, float a) {
      const float h = sub32(1.0f, c81(k, j, r));
      const float f = c71(k, r);
      const float fc55 = mul32(f, x.c55(k, j, r));
      const float first = add32(mul32(h, mul32(x.c76(k, j, r), a)), mul32(h, shared_part(x, k, j, r, f, fc55)));
      return sub32(first, sub32(c5(k, j, r), fc55));
    });
  });
}

// tfm(k,j,r): c00081 * (c00076 * A) + F * c00056 + c00081 * shared - c00006.
void s01353(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01353_id, s01353_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const factor_arrays x;
    const auto c6 = view_of(coef::c00006);
    const auto c71 = view_of(coef::c00071);
    const auto c81 = view_of(coef::c00081);
    by_k_j(rw, x, [&](I k, I j, I r, float a) {
      const float m = c81(k, j, r);
      const float f = c71(k, r);
      const float fc55 = mul32(f, x.c55(k, j, r));
      const float v = add32(add32(mul32(m, mul32(x.c76(k, j, r), a)), mul32(f, x.c56(k, j, r))),
                            mul32(m, shared_part(x, k, j, r, f, fc55)));
      return sub32(v, c6(k, j, r));
    });
  });
}

// del_taxriu(r): c00043(r) * 100.
void s01354(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01354_id, s01354_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    rows(rw, 1, [&](I r) { rw.add(r, mul32(c43(r), 100.0f)); });
  });
}

}  // namespace voskuv7_dv
