// Submatrices of equation E_qgdp(i:S1) for tm and tms, the last two of the
// equation's routines (block m00058). Both merge a second term onto the
// columns the first term opened.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// tm: c00027(j,i,m) * c00116(j,m) on (j, m), m outer; then c00518(j,i)
// merged onto (j, i).
void s01545(frame::submatrix_context& ctx) {
  run(s01545_id, s01545_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27);
    const auto c116 = a21(116), c518 = a21(518);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) rw.add_first(c21(j, m), mul32(c27(j, i, m), c116(j, m)));
      for (I j = 1; j <= n2; ++j) rw.merge(c21(j, i), c518(j, i));
    });
  });
}

// tms: c00027(j,i,m) * c00116(j,m) on (j, i, m); then c00028(j,m,i) *
// c00116(j,i) subtracted on (j, m, i).
void s01546(frame::submatrix_context& ctx) {
  run(s01546_id, s01546_at, ctx, [&](frame::row_builder& rw) {
    const auto c27 = a211(27), c28 = a211(28);
    const auto c116 = a21(116);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I i) {
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) rw.add_first(c211(j, i, m), mul32(c27(j, i, m), c116(j, m)));
      for (I m = 1; m <= n1; ++m)
        for (I j = 1; j <= n2; ++j) rw.merge_minus(c211(j, m, i), mul32(c28(j, m, i), c116(j, i)));
    });
  });
}

}  // namespace voskuv7_dv
