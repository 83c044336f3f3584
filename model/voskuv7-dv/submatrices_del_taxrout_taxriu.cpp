// Submatrices of equations E_del_taxrout(r:S1) and E_del_taxriu(r:S1),
// called by block m00053. to (s01307) is evaluated in binary64 throughout
// and rounded once; the others in binary32 in the grouping written.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows r with one candidate for each j of set 5: column col(j, r), value
// value(j, r).
template <class Col, class Value>
void over_j(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 1, [&](I r) {
    for (I j = 1; j <= n5; ++j) rw.add(col(j, r), value(j, r));
  });
}

I j_r(I j, I r) { return j + sz(5) * (r - 1); }

}  // namespace

// to(i,k,r), k outer, i inner: ((F * c00044) * c00434) - c00011, F = 1 -
// c00082(k,r) where c00010(i,k,r) > 0, else 1; all in binary64.
void s01307(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01307_id, s01307_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c44 = view_of(coef::c00044);
    const auto c82 = view_of(coef::c00082);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I k = 1; k <= n5; ++k)
        for (I i = 1; i <= n2; ++i) {
          const double f = c10(i, k, r) > 0.0f ? frame::sub64(1.0, w64(c82(k, r))) : 1.0;
          const double v = frame::sub64(frame::mul64(frame::mul64(f, w64(c44(i, k, r))), w64(c434(i, k, r))),
                                        w64(c11(i, k, r)));
          rw.add(i + n2 * ((k - 1) + n5 * (r - 1)), r32(v));
        }
    });
  });
}

// del_taxrout(r): c00043(r) * 100.
void s01311(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01311_id, s01311_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    rows(rw, 1, [&](I r) { rw.add(r, mul32(c43(r), 100.0f)); });
  });
}

// po(j,r): c00416(j,r) * c00072(j,r).
void s01335(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01335_id, s01335_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c416 = view_of(coef::c00416);
    over_j(rw, j_r, [&](I j, I r) { return mul32(c416(j, r), c72(j, r)); });
  });
}

// ao(j,r): (c00072(j,r) - 1) * c00416(j,r).
void s01337(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01337_id, s01337_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c416 = view_of(coef::c00416);
    over_j(rw, j_r, [&](I j, I r) { return mul32(sub32(c72(j, r), 1.0f), c416(j, r)); });
  });
}

// afdmtwistall(i,k,r), k outer, i inner: -((c00081 - 1) * c00056) -
// (c00081 * c00055).
void s01338(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01338_id, s01338_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c81 = view_of(coef::c00081);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 1, [&](I r) {
      for (I k = 1; k <= n5; ++k)
        for (I i = 1; i <= n2; ++i) {
          const float v = sub32(neg32(mul32(sub32(c81(i, k, r), 1.0f), c56(i, k, r))), mul32(c81(i, k, r), c55(i, k, r)));
          rw.add(i + n2 * ((k - 1) + n5 * (r - 1)), v);
        }
    });
  });
}

// afsec(j): c00418(j,r) - ((c00415(j,r) - (c00416(j,r) * c00072(j,r))) *
// c00382(j,r)).
void s01346(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01346_id, s01346_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c382 = view_of(coef::c00382);
    const auto c415 = view_of(coef::c00415);
    const auto c416 = view_of(coef::c00416);
    const auto c418 = view_of(coef::c00418);
    over_j(rw, [](I j, I) { return j; }, [&](I j, I r) {
      return sub32(c418(j, r), mul32(sub32(c415(j, r), mul32(c416(j, r), c72(j, r))), c382(j, r)));
    });
  });
}

}  // namespace voskuv7_dv
