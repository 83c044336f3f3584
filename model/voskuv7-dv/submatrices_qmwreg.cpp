// Submatrices of equation E_qmwreg(p:S1) for pds and pms, run by block
// m00063. One term each, both negated.
#include "model/voskuv7-dv/submatrix_trade_terms.h"

namespace voskuv7_dv {

using namespace sm;
using namespace trade;

// pds: -((((c00160(k,p) * c00597(k,p)) * c00028(k,q,p)) * c00116(k,p)) *
// c00131(k,q,p)) on (k, q), q of set 1 outside k of set 2.
void s01714(frame::submatrix_context& ctx) {
  run(s01714_id, s01714_at, ctx, [&](frame::row_builder& rw) {
    const auto c28 = a211(28), c131 = a211(131);
    const auto c116 = a21(116), c160 = a21(160), c597 = a21(597);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I p) {
      for (I q = 1; q <= n1; ++q)
        for (I k = 1; k <= n2; ++k)
          rw.add(c21(k, q),
                 neg32(mul32(mul32(mul32(mul32(c160(k, p), c597(k, p)), c28(k, q, p)), c116(k, p)), c131(k, q, p))));
    });
  });
}

// pms: -((c00160(k,p) * c00597(k,p)) * c00534(k,p)) on (k, p).
void s01715(frame::submatrix_context& ctx) {
  run(s01715_id, s01715_at, ctx, [&](frame::row_builder& rw) {
    const auto c160 = a21(160), c534 = a21(534), c597 = a21(597);
    const I n2 = sz(2);
    rows(rw, 1, [&](I p) {
      for (I k = 1; k <= n2; ++k) rw.add(c21(k, p), neg32(mul32(mul32(c160(k, p), c597(k, p)), c534(k, p))));
    });
  });
}

}  // namespace voskuv7_dv
