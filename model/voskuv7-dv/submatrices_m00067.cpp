// Submatrices of block m00067.
#include "model/program/frame/rows.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

// Variable dpsave (VCNO 111) in equation E_CNTdpar (equation 188,
// statement 1020): row r of set 1 has one entry, at column r:
// (c00197(r) * 0.01 * c00181(r) * c00097(r)) * ln(c00184(r) / c00100(r)),
// the product in binary32, the quotient, its logarithm and the last product
// in binary64, rounded once. Division 1 and logarithm 1 are guarded.
const frame::identity s01916_id = frame::submatrix_identity("dpsave", 111, "E_CNTdpar", 188, 1020);
const frame::submatrix_counts s01916_at{120, 73, frame::row_style::single_list};
void s01916(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01916_id, s01916_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c097 = frame::coefficient<1>(97, {1});
    const auto c100 = frame::coefficient<1>(100, {1});
    const auto c181 = frame::coefficient<1>(181, {1});
    const auto c184 = frame::coefficient<1>(184, {1});
    const auto c197 = frame::coefficient<1>(197, {1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r) {
      const auto at = [&] { return frame::where{{"r", r, 1}}; };
      const float p = frame::mul32(frame::mul32(frame::mul32(c197(r), 0.01f), c181(r)), c097(r));
      const double l = ev.log_quotient(c184(r), c100(r), 1, at, 1, at);
      rw.add(r, frame::r32(frame::mul64(frame::w64(p), l)));
      rw.hand_over();
    }
  });
}

}  // namespace voskuv7_dv
