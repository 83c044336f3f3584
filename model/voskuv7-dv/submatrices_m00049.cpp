// Submatrices of block m00049.
#include "model/program/frame/rows.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

// Variable pms (VCNO 3) in equation E_qds (equation 80, statement 659),
// merging: row (a, b) takes pms(a, b) : c00607(a, b), then for k in set 2
// pms(k, b) : c00639(a, k, b), the term k = a falling on the first term's
// column.
const frame::identity s01149_id = frame::submatrix_identity("pms", 3, "E_qds", 80, 659);
const frame::submatrix_counts s01149_at{36, 2, frame::row_style::merging};
void s01149(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01149_id, s01149_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c607 = frame::coefficient<2>(607, {2, 1});
    const auto c639 = frame::coefficient<3>(639, {2, 2, 1});
    const auto n2 = static_cast<std::int32_t>(frame::size(2));
    for (std::int32_t b = 1; b <= frame::size(1); ++b) {
      for (std::int32_t a = 1; a <= n2; ++a) {
        rw.add_first(a + n2 * (b - 1), c607(a, b));
        for (std::int32_t k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), c639(a, k, b));
        rw.hand_over();
      }
    }
  });
}

}  // namespace voskuv7_dv
