// Submatrices of equation E_valuewu(i:S2), block m00061. b = map14(i) is the
// row's element of set 13, at which c00031 is read; r runs over set 1
// outside a of set 5.
#include "model/voskuv7-dv/submatrix_trade_terms.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

namespace {
// pds and pms: own(i,r) on (i, r); then for r, j the value c(i,j,r) merged
// onto (j, r).
void valuewu_price(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                   I own_csno, I csno) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto own = a21(own_csno);
    const auto c = sm::coefficient<3>(csno, {2, 2, 1});
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 2, [&](I i) {
      for (I r = 1; r <= n1; ++r) rw.add_first(c21(i, r), own(i, r));
      for (I r = 1; r <= n1; ++r)
        for (I j = 1; j <= n2; ++j) rw.merge(c21(j, r), c(i, j, r));
    });
  });
}

// po, qo, ao and aintall: value(b, a, r) on (a, r).
template <class Value>
void valuewu_over_a_r(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                      Value&& value) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c31 = a1351(31);
    const auto c72 = a51(72);
    const I n1 = sz(1), n5 = sz(5);
    rows(rw, 2, [&](I i) {
      const I b = map14(i);
      for (I r = 1; r <= n1; ++r)
        for (I a = 1; a <= n5; ++a) rw.add(c51(a, r), value(c31(b, a, r), c72(a, r)));
    });
  });
}

// afall, tfd and tfm: for r, a: X = (c00072(a,r) * c00031(b,a,r)) -
// (c00031(b,a,r) * c00074(a,r)), then first(c00076, c00081 at (j, a, r), X)
// on (j, a, r) for j; then for r, a the product q subtracted on (i, a, r).
// afall does not read c00081 (its share is passed as 0).
template <class First, class Q>
void valuewu_fd(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                bool reads_share, First&& first, Q&& q) {
  run(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c31 = a1351(31);
    const auto c72 = a51(72), c74 = a51(74);
    const auto c76 = a251(76);
    const auto share = reads_share ? a251(81) : f3{};
    const auto c81 = [&](I j, I a, I r) { return reads_share ? share(j, a, r) : 0.0f; };
    const I n1 = sz(1), n2 = sz(2), n5 = sz(5);
    rows(rw, 2, [&](I i) {
      const I b = map14(i);
      for (I r = 1; r <= n1; ++r)
        for (I a = 1; a <= n5; ++a) {
          const float x = sub32(mul32(c72(a, r), c31(b, a, r)), mul32(c31(b, a, r), c74(a, r)));
          for (I j = 1; j <= n2; ++j) rw.add_first(c251(j, a, r), first(c76(j, a, r), c81(j, a, r), x));
        }
      for (I r = 1; r <= n1; ++r)
        for (I a = 1; a <= n5; ++a) rw.merge_minus(c251(i, a, r), q(c31(b, a, r), c74(a, r), c81(i, a, r)));
    });
  });
}
}  // namespace

void s01619(frame::submatrix_context& ctx) { valuewu_price(s01619_id, s01619_at, ctx, 429, 646); }
void s01620(frame::submatrix_context& ctx) { valuewu_price(s01620_id, s01620_at, ctx, 609, 647); }

// po: -(c00031(b,a,r) * c00072(a,r)).
void s01621(frame::submatrix_context& ctx) {
  valuewu_over_a_r(s01621_id, s01621_at, ctx, [](float c31, float c72) { return neg32(mul32(c31, c72)); });
}
// qo: -c00031(b,a,r).
void s01622(frame::submatrix_context& ctx) {
  run(s01622_id, s01622_at, ctx, [&](frame::row_builder& rw) {
    const auto c31 = a1351(31);
    const I n1 = sz(1), n5 = sz(5);
    rows(rw, 2, [&](I i) {
      const I b = map14(i);
      for (I r = 1; r <= n1; ++r)
        for (I a = 1; a <= n5; ++a) rw.add(c51(a, r), neg32(c31(b, a, r)));
    });
  });
}
// ao and aintall: -((c00072(a,r) - 1) * c00031(b,a,r)).
void s01623(frame::submatrix_context& ctx) {
  valuewu_over_a_r(s01623_id, s01623_at, ctx,
                   [](float c31, float c72) { return neg32(mul32(sub32(c72, 1.0f), c31)); });
}
void s01630(frame::submatrix_context& ctx) {
  valuewu_over_a_r(s01630_id, s01630_at, ctx,
                   [](float c31, float c72) { return neg32(mul32(sub32(c72, 1.0f), c31)); });
}

// afcom: c00648(i,j) on j; then c00400(i) merged onto i.
void s01624(frame::submatrix_context& ctx) {
  run(s01624_id, s01624_at, ctx, [&](frame::row_builder& rw) {
    const auto c400 = view_of(coef::c00400);
    const auto c648 = view_of(coef::c00648);
    const I n2 = sz(2);
    rows(rw, 2, [&](I i) {
      for (I j = 1; j <= n2; ++j) rw.add_first(j, c648(i, j));
      rw.merge(i, c400(i));
    });
  });
}

// afall: -(c00076(j,a,r) * X); Q = (c00074(a,r) - 1) * c00031(b,a,r).
void s01627(frame::submatrix_context& ctx) {
  valuewu_fd(
      s01627_id, s01627_at, ctx, false, [](float c76, float, float x) { return neg32(mul32(c76, x)); },
      [](float c31, float c74, float) { return mul32(sub32(c74, 1.0f), c31); });
}

// tfd: (1 - c00081(j,a,r)) * (c00076(j,a,r) * X); Q = ((1 - c00074(a,r)) *
// c00031(b,a,r)) * (1 - c00081(i,a,r)).
void s01635(frame::submatrix_context& ctx) {
  valuewu_fd(
      s01635_id, s01635_at, ctx, true,
      [](float c76, float c81, float x) { return mul32(sub32(1.0f, c81), mul32(c76, x)); },
      [](float c31, float c74, float c81) { return mul32(mul32(sub32(1.0f, c74), c31), sub32(1.0f, c81)); });
}

// tfm: (c00076(j,a,r) * X) * c00081(j,a,r); Q = ((1 - c00074(a,r)) *
// c00031(b,a,r)) * c00081(i,a,r).
void s01636(frame::submatrix_context& ctx) {
  valuewu_fd(
      s01636_id, s01636_at, ctx, true, [](float c76, float c81, float x) { return mul32(mul32(c76, x), c81); },
      [](float c31, float c74, float c81) { return mul32(mul32(sub32(1.0f, c74), c31), c81); });
}

}  // namespace voskuv7_dv
