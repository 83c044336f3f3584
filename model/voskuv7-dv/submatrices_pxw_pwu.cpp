// Submatrices of equations E_pxw(i:S2, r:S1) (block m00061) and E_pwu(i:S2)
// (block m00062).
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// pds in E_pxw: c00617(i,r) on the row's own column (i, r); then for m of
// set 3 with a = map1(m): -c00030(m,r) where a is i, a zero candidate
// elsewhere, merged onto (a, r).
void s01638(frame::submatrix_context& ctx) {
  run(s01638_id, s01638_at, ctx, [&](frame::row_builder& rw) {
    const auto c30 = a31(30), c617 = a21(617);
    const I n3 = sz(3);
    rows(rw, 2, 1, [&](I i, I r) {
      rw.add_first(c21(i, r), c617(i, r));
      for (I m = 1; m <= n3; ++m) rw.merge(c21(map1(m), r), maps_to(m, i) ? neg32(c30(m, r)) : 0.0f);
    });
  });
}

namespace {
// tfd and tfm in E_pwu: value(c00031(b,j,r), c00081(i,j,r)) on (i, j, r) for
// r of set 1 and j of set 5, b = map14(i).
template <class Value>
void pwu_tax(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
             Value&& value) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c31 = a1351(31), c81 = a251(81);
    const I n1 = sz(1), n5 = sz(5);
    rows(rw, 2, [&](I i) {
      const I b = map14(i);
      for (I r = 1; r <= n1; ++r)
        for (I j = 1; j <= n5; ++j) rw.add(c251(i, j, r), value(c31(b, j, r), c81(i, j, r)));
    });
  });
}
}  // namespace

// tfd: -((1 - c00081(i,j,r)) * c00031(b,j,r)).
void s01675(frame::submatrix_context& ctx) {
  pwu_tax(s01675_id, s01675_at, ctx, [](float c31, float c81) { return neg32(mul32(sub32(1.0f, c81), c31)); });
}
// tfm: -(c00031(b,j,r) * c00081(i,j,r)).
void s01676(frame::submatrix_context& ctx) {
  pwu_tax(s01676_id, s01676_at, ctx, [](float c31, float c81) { return neg32(mul32(c31, c81)); });
}

}  // namespace voskuv7_dv
