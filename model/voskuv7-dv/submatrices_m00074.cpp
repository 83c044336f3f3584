// Submatrices of block m00074: E_del_fsave to E_del_tbalrgdp, each row r of
// set 1 with at most one entry, on component r of the variable. Products
// left to right as written, a leading minus after the product.
#include "model/voskuv7-dv/submatrix_rows_2.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Row r: value(r) on column r; `make` builds the value once the routine runs.
template <class Make>
void diagonal(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
              Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    rows(rw, 1, [&](I r) { rw.add(r, value(r)); });
  });
}

// psave, qsave: SAVE(r) * 0.01.
auto save_hundredth() {
  return [] {
    const auto c24 = c1(24);
    return [=](I r) { return mul32(c24(r), 0.01f); };
  };
}
// kb: -(((NETINV(r) * 0.01) * C00887(r)) * VDEP(r)), or without the 0.01.
template <bool hundredth>
auto kb_value() {
  return [] {
    const auto c25 = c1(25), c66 = c1(66), c887 = c1(887);
    return [=](I r) {
      const float n = hundredth ? mul32(c66(r), 0.01f) : c66(r);
      return neg32(mul32(mul32(n, c887(r)), c25(r)));
    };
  };
}
// qinv: ((NETINV(r) * 0.01) * C00887(r)) * REGINV(r), or without the 0.01.
template <bool hundredth>
auto qinv_value() {
  return [] {
    const auto c65 = c1(65), c66 = c1(66), c887 = c1(887);
    return [=](I r) {
      const float n = hundredth ? mul32(c66(r), 0.01f) : c66(r);
      return mul32(mul32(n, c887(r)), c65(r));
    };
  };
}
// A coefficient over set 1 times 100.
auto hundredfold(I csno) {
  return [csno] {
    const auto c = c1(csno);
    return [=](I r) { return mul32(c(r), 100.0f); };
  };
}

}  // namespace

// ---- E_del_fsave ----
void s02206(frame::submatrix_context& ctx) { diagonal(s02206_id, s02206_at, ctx, save_hundredth()); }
void s02207(frame::submatrix_context& ctx) { diagonal(s02207_id, s02207_at, ctx, save_hundredth()); }
// pinv: -(NETINV(r) * 0.01).
void s02208(frame::submatrix_context& ctx) {
  diagonal(s02208_id, s02208_at, ctx, [] {
    const auto c66 = c1(66);
    return [=](I r) { return neg32(mul32(c66(r), 0.01f)); };
  });
}
void s02209(frame::submatrix_context& ctx) { diagonal(s02209_id, s02209_at, ctx, kb_value<true>()); }
void s02210(frame::submatrix_context& ctx) { diagonal(s02210_id, s02210_at, ctx, qinv_value<true>()); }

// ---- E_del_rfsave ----
void s02212(frame::submatrix_context& ctx) { diagonal(s02212_id, s02212_at, ctx, save_hundredth()); }
void s02213(frame::submatrix_context& ctx) { diagonal(s02213_id, s02213_at, ctx, kb_value<true>()); }
void s02214(frame::submatrix_context& ctx) { diagonal(s02214_id, s02214_at, ctx, qinv_value<true>()); }

// ---- E_del_fsaverywld ----
void s02219(frame::submatrix_context& ctx) { diagonal(s02219_id, s02219_at, ctx, kb_value<false>()); }
void s02220(frame::submatrix_context& ctx) { diagonal(s02220_id, s02220_at, ctx, qinv_value<false>()); }
// del_fsaverywld: INCOMEWLD * 100, the same in every row.
void s02222(frame::submatrix_context& ctx) {
  diagonal(s02222_id, s02222_at, ctx, [] {
    const float v = mul32(frame::scalar_coefficient(172), 100.0f);
    return [=](I) { return v; };
  });
}

// ---- E_del_fsavery ----
void s02226(frame::submatrix_context& ctx) { diagonal(s02226_id, s02226_at, ctx, kb_value<false>()); }
void s02228(frame::submatrix_context& ctx) { diagonal(s02228_id, s02228_at, ctx, qinv_value<false>()); }
void s02229(frame::submatrix_context& ctx) { diagonal(s02229_id, s02229_at, ctx, hundredfold(43)); }

// ---- E_del_fsavergdp, E_del_tbalrgdp ----
void s02233(frame::submatrix_context& ctx) { diagonal(s02233_id, s02233_at, ctx, kb_value<false>()); }
void s02234(frame::submatrix_context& ctx) { diagonal(s02234_id, s02234_at, ctx, qinv_value<false>()); }
void s02236(frame::submatrix_context& ctx) { diagonal(s02236_id, s02236_at, ctx, hundredfold(163)); }
void s02240(frame::submatrix_context& ctx) { diagonal(s02240_id, s02240_at, ctx, hundredfold(163)); }

}  // namespace voskuv7_dv
