// Submatrices of equation E_qms(a:S2, b:S1), the later fifteen computed
// ones: twist terms on one column per row, and the two sums of tfd and tfm,
// whose second sum merges onto the first's column (a, k, b). Block m00047
// calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// One entry per row: -((cx(a,b) - 1) * cy(a,b)) on column col(a, b).
template <class Col>
void twist_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, I x,
                I y, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto cx = coefficient<2>(x, {2, 1});
    const auto cy = coefficient<2>(y, {2, 1});
    rows(rw, 2, 1, [&](I a, I b) { rw.add(col(a, b), neg32(mul32(sub32(cx(a, b), 1.0f), cy(a, b)))); });
  });
}

// One entry per row on its own component: sign * (c(a,b) * c00071(a,b)).
void own_product(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, I c,
                 bool negated) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto cc = coefficient<2>(c, {2, 1});
    const auto c71 = view_of(coef::c00071);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      const float v = mul32(cc(a, b), c71(a, b));
      rw.add(a + n2 * (b - 1), negated ? neg32(v) : v);
    });
  });
}

I own_ab(I a, I b) { return a + sz(2) * (b - 1); }
I first_a(I a, I) { return a; }
I second_b(I, I b) { return b; }

// The arrays of tfd and tfm.
struct tfd_tfm_arrays {
  frame::view<float, 2> c71 = view_of(coef::c00071);
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c74 = view_of(coef::c00074);
  frame::view<float, 3> c76 = view_of(coef::c00076);
  frame::view<float, 3> c81 = view_of(coef::c00081);
  frame::view<float, 3> c112 = view_of(coef::c00112);
};

// The two sums of tfd and tfm: for k in S5 (D formed once) and c in S2 the
// first(x, c, k, b, D) on column (c, k, b); then for k in S5 the
// second(x, k, a, b) merging onto column (a, k, b).
template <class First, class Second>
void two_sums(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
              First&& first_value, Second&& second_value) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const tfd_tfm_arrays x;
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        const float d = sub32(mul32(x.c72(k, b), x.c112(a, k, b)), mul32(x.c112(a, k, b), x.c74(k, b)));
        for (I c = 1; c <= n2; ++c) rw.add_first(c + n2 * (k - 1) + n2 * n5 * (b - 1), first_value(x, c, k, b, d));
      }
      for (I k = 1; k <= n5; ++k) rw.merge(a + n2 * (k - 1) + n2 * n5 * (b - 1), second_value(x, k, a, b));
    });
  });
}

}  // namespace

// apdmtwistall(a,b), apdmtwistcom(a), apdmtwistreg(b): -((c00107 - 1) * c00113).
void s01089(frame::submatrix_context& ctx) { twist_rows(s01089_id, s01089_at, ctx, 107, 113, own_ab); }
void s01090(frame::submatrix_context& ctx) { twist_rows(s01090_id, s01090_at, ctx, 107, 113, first_a); }
void s01091(frame::submatrix_context& ctx) { twist_rows(s01091_id, s01091_at, ctx, 107, 113, second_b); }
// pga(a,b): -(c00114 * c00071).
void s01092(frame::submatrix_context& ctx) { own_product(s01092_id, s01092_at, ctx, 114, true); }
// agdmtwistall/com/reg: -((c00109 - 1) * c00114).
void s01094(frame::submatrix_context& ctx) { twist_rows(s01094_id, s01094_at, ctx, 109, 114, own_ab); }
void s01095(frame::submatrix_context& ctx) { twist_rows(s01095_id, s01095_at, ctx, 109, 114, first_a); }
void s01096(frame::submatrix_context& ctx) { twist_rows(s01096_id, s01096_at, ctx, 109, 114, second_b); }
// pia(a,b): -(c00115 * c00071).
void s01097(frame::submatrix_context& ctx) { own_product(s01097_id, s01097_at, ctx, 115, true); }
// aidmtwistall/com/reg: -((c00110 - 1) * c00115).
void s01099(frame::submatrix_context& ctx) { twist_rows(s01099_id, s01099_at, ctx, 110, 115, own_ab); }
void s01100(frame::submatrix_context& ctx) { twist_rows(s01100_id, s01100_at, ctx, 110, 115, first_a); }
void s01101(frame::submatrix_context& ctx) { twist_rows(s01101_id, s01101_at, ctx, 110, 115, second_b); }

// tfd: first (1 - c00081(c,k,b)) * (c00076(c,k,b) * D); second
// -(((c00071(a,b) - c00074(k,b)) * c00112(a,k,b)) * (1 - c00081(a,k,b))).
void s01102(frame::submatrix_context& ctx) {
  two_sums(
      s01102_id, s01102_at, ctx,
      [](const tfd_tfm_arrays& x, I c, I k, I b, float d) {
        return mul32(sub32(1.0f, x.c81(c, k, b)), mul32(x.c76(c, k, b), d));
      },
      [](const tfd_tfm_arrays& x, I k, I a, I b) {
        return neg32(mul32(mul32(sub32(x.c71(a, b), x.c74(k, b)), x.c112(a, k, b)), sub32(1.0f, x.c81(a, k, b))));
      });
}

// tfm: first (c00076(c,k,b) * D) * c00081(c,k,b); second
// c00112(a,k,b)*c00071(a,b) - (c00112(a,k,b)*(c00071(a,b) - c00074(k,b)))*c00081(a,k,b).
void s01103(frame::submatrix_context& ctx) {
  two_sums(
      s01103_id, s01103_at, ctx,
      [](const tfd_tfm_arrays& x, I c, I k, I b, float d) { return mul32(mul32(x.c76(c, k, b), d), x.c81(c, k, b)); },
      [](const tfd_tfm_arrays& x, I k, I a, I b) {
        return sub32(mul32(x.c112(a, k, b), x.c71(a, b)),
                     mul32(mul32(x.c112(a, k, b), sub32(x.c71(a, b), x.c74(k, b))), x.c81(a, k, b)));
      });
}

// tpm(a,b): c00113 * c00071; tgm(a,b): c00114 * c00071.
void s01104(frame::submatrix_context& ctx) { own_product(s01104_id, s01104_at, ctx, 113, false); }
void s01105(frame::submatrix_context& ctx) { own_product(s01105_id, s01105_at, ctx, 114, false); }

}  // namespace voskuv7_dv
