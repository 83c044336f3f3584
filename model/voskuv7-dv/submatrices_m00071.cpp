// Submatrices of block m00071: the one rows of E_pmuvfisher and
// E_qmuvfisher. Every value has a term 0.5 * c00805 * ..., those of pds, tx
// and txs a second with 0.5 * c00804 (each formed 0.5 * weight first). The
// E_qmuvfisher routine of a variable gives the E_pmuvfisher row with the
// sign of every value changed, as written: a leading minus on the finished
// value, or the difference taken the other way round. Coefficients over
// sets 45 and 46 are read at the elements j and k, those over sets 1 and 2
// at H (subset 90) and K (subset 91); amdstwist merges its two terms.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;
using muv::one_row;

namespace {

// 0.5 * the one value of coefficient `csno`.
float half(I csno) { return mul32(0.5f, frame::scalar_coefficient(csno)); }

enum class sign { p, q };
float signed_(sign s, float v) { return s == sign::p ? v : neg32(v); }

// pds and tx: p: h805 * c00633(k, j) - h804 * c00631(k, j); q: h804 * c00631 -
// h805 * c00633, on (K, H).
void pds_tx_signed(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c631 = k_j(631), c633 = k_j(633);
    const float h804 = half(804), h805 = half(805);
    muv::over_j_k([&](I j, I k, I h, I kk) {
      const float a = mul32(h805, c633(k, j)), b = mul32(h804, c631(k, j));
      rw.add(c21(kk, h), s == sign::p ? sub32(a, b) : sub32(b, a));
    });
  });
}

// pms, qms, tm: +-(h805 * c(k, i)) on (K, i).
void by_i_k(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno,
            sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c = k_i(csno);
    const float h805 = half(805);
    muv::over_i_k([&](I i, I k, I kk) { rw.add(c21(kk, i), signed_(s, mul32(h805, c(k, i)))); });
  });
}

// ams: +-((c00116(K, i) - 1) * (h805 * c00293(K, H, i))) on (K, H, i).
void ams(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c293 = c3(293);
    const float h805 = half(805);
    muv::over_i_j_k([&](I i, I, I, I h, I kk) {
      rw.add(c211(kk, h, i), signed_(s, mul32(sub32(c116(kk, i), 1.0f), mul32(h805, c293(kk, h, i)))));
    });
  });
}

// amdstwist: +-(h805 * c00293(K, H, i)) on (K, H, i); then the product h805 *
// c00588(k, i) * c00886(K, i) * c00029(K, h, i) on (K, h, i), added (p) or
// subtracted (q).
void amdstwist(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c29 = c3(29), c293 = c3(293);
    const auto c588 = k_i(588);
    const auto c886 = c2(886);
    const float h805 = half(805);
    muv::over_i_j_k(
        [&](I i, I, I, I h, I kk) { rw.add_first(c211(kk, h, i), signed_(s, mul32(h805, c293(kk, h, i)))); });
    muv::over_i_h_k([&](I i, I h, I k, I kk) {
      const float v = mul32(mul32(mul32(h805, c588(k, i)), c886(kk, i)), c29(kk, h, i));
      if (s == sign::p) {
        rw.merge(c211(kk, h, i), v);
      } else {
        rw.merge_minus(c211(kk, h, i), v);
      }
    });
  });
}

// A coefficient over one set, on the column `col(element)`: +-(h805 * c(element)).
template <class Col>
void by_element(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno,
                I setno, Col&& col, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c = coefficient<1>(csno, {setno});
    const float h805 = half(805);
    const I n = sz(setno);
    for (I e = 1; e <= n; ++e) rw.add(col(e), signed_(s, mul32(h805, c(e))));
  });
}
I own_e(I e) { return e; }
I via_1(I e) { return at(1, e); }
I via_90(I e) { return at(90, e); }
I via_91(I e) { return at(91, e); }

// atall(m, K, H, i): +-(h805 * c00293(K, H, i) * c00116(K, i) * c00132(K, H, i) *
// c00123(m, K, H, i)), the first five once per (i, j, k).
void atall(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = c3(132), c293 = c3(293);
    const float h805 = half(805);
    const I n3 = sz(3);
    muv::over_i_j_k([&](I i, I, I, I h, I kk) {
      const float p = mul32(mul32(mul32(h805, c293(kk, h, i)), c116(kk, i)), c132(kk, h, i));
      for (I m = 1; m <= n3; ++m) rw.add(c3211(m, kk, h, i), signed_(s, mul32(p, c123(m, kk, h, i))));
    });
  });
}

// txs on (K, H, i): p: -(h804 * c00292) - h805 * c00293 * c00116(K, i) * c00131;
// q: h805 * c00293 * c00116(K, i) * c00131 + h804 * c00292.
void txs(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c131 = c3(131), c292 = c3(292), c293 = c3(293);
    const float h804 = half(804), h805 = half(805);
    muv::over_i_j_k([&](I i, I, I, I h, I kk) {
      const float a = mul32(h804, c292(kk, h, i));
      const float b = mul32(mul32(mul32(h805, c293(kk, h, i)), c116(kk, i)), c131(kk, h, i));
      rw.add(c211(kk, h, i), s == sign::p ? sub32(neg32(a), b) : add32(b, a));
    });
  });
}

// tms: +-(h805 * c00293(K, H, i) * c00116(K, i)) on (K, H, i), the p value negated.
void tms(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, sign s) {
  one_row(id, at, ctx, [&](frame::row_builder& rw) {
    const auto c116 = c2(116);
    const auto c293 = c3(293);
    const float h805 = half(805);
    muv::over_i_j_k([&](I i, I, I, I h, I kk) {
      const float v = mul32(mul32(h805, c293(kk, h, i)), c116(kk, i));
      rw.add(c211(kk, h, i), s == sign::p ? neg32(v) : v);
    });
  });
}

}  // namespace

// ---- E_pmuvfisher ----
void s02081(frame::submatrix_context& ctx) { pds_tx_signed(s02081_id, s02081_at, ctx, sign::p); }
void s02082(frame::submatrix_context& ctx) { by_i_k(s02082_id, s02082_at, ctx, 586, sign::p); }
void s02083(frame::submatrix_context& ctx) { by_i_k(s02083_id, s02083_at, ctx, 587, sign::p); }
void s02084(frame::submatrix_context& ctx) { ams(s02084_id, s02084_at, ctx, sign::p); }
void s02085(frame::submatrix_context& ctx) { amdstwist(s02085_id, s02085_at, ctx, sign::p); }
void s02086(frame::submatrix_context& ctx) { by_element(s02086_id, s02086_at, ctx, 589, 3, own_e, sign::p); }
void s02087(frame::submatrix_context& ctx) { by_element(s02087_id, s02087_at, ctx, 590, 3, via_1, sign::p); }
void s02088(frame::submatrix_context& ctx) { by_element(s02088_id, s02088_at, ctx, 591, 46, via_91, sign::p); }
void s02089(frame::submatrix_context& ctx) { by_element(s02089_id, s02089_at, ctx, 592, 45, via_90, sign::p); }
void s02090(frame::submatrix_context& ctx) { by_element(s02090_id, s02090_at, ctx, 593, 1, own_e, sign::p); }
void s02091(frame::submatrix_context& ctx) { atall(s02091_id, s02091_at, ctx, sign::p); }
void s02092(frame::submatrix_context& ctx) { pds_tx_signed(s02092_id, s02092_at, ctx, sign::p); }
void s02093(frame::submatrix_context& ctx) { txs(s02093_id, s02093_at, ctx, sign::p); }
void s02094(frame::submatrix_context& ctx) { by_i_k(s02094_id, s02094_at, ctx, 594, sign::p); }
void s02095(frame::submatrix_context& ctx) { tms(s02095_id, s02095_at, ctx, sign::p); }

// ---- E_qmuvfisher ----
void s02098(frame::submatrix_context& ctx) { pds_tx_signed(s02098_id, s02098_at, ctx, sign::q); }
void s02099(frame::submatrix_context& ctx) { by_i_k(s02099_id, s02099_at, ctx, 586, sign::q); }
void s02100(frame::submatrix_context& ctx) { by_i_k(s02100_id, s02100_at, ctx, 587, sign::q); }
void s02101(frame::submatrix_context& ctx) { ams(s02101_id, s02101_at, ctx, sign::q); }
void s02102(frame::submatrix_context& ctx) { amdstwist(s02102_id, s02102_at, ctx, sign::q); }
void s02103(frame::submatrix_context& ctx) { by_element(s02103_id, s02103_at, ctx, 589, 3, own_e, sign::q); }
void s02104(frame::submatrix_context& ctx) { by_element(s02104_id, s02104_at, ctx, 590, 3, via_1, sign::q); }
void s02105(frame::submatrix_context& ctx) { by_element(s02105_id, s02105_at, ctx, 591, 46, via_91, sign::q); }
void s02106(frame::submatrix_context& ctx) { by_element(s02106_id, s02106_at, ctx, 592, 45, via_90, sign::q); }
void s02107(frame::submatrix_context& ctx) { by_element(s02107_id, s02107_at, ctx, 593, 1, own_e, sign::q); }
void s02108(frame::submatrix_context& ctx) { atall(s02108_id, s02108_at, ctx, sign::q); }
void s02109(frame::submatrix_context& ctx) { pds_tx_signed(s02109_id, s02109_at, ctx, sign::q); }
void s02110(frame::submatrix_context& ctx) { txs(s02110_id, s02110_at, ctx, sign::q); }
void s02111(frame::submatrix_context& ctx) { by_i_k(s02111_id, s02111_at, ctx, 594, sign::q); }
void s02112(frame::submatrix_context& ctx) { tms(s02112_id, s02112_at, ctx, sign::q); }

}  // namespace voskuv7_dv
