// Submatrices of equation E_del_taxrpc(r:S1), block m00054: one candidate
// for each commodity c of set 2 per row, in binary32, products first and
// then the terms from left to right.
#include "model/voskuv7-dv/submatrix_rows.h"

namespace voskuv7_dv {

using namespace sm;

namespace {
using v2 = frame::view<float, 2>;

// -((c00107 - 1) * c00050) - c00107 * c00049, the twist of the four
// admtwist and apdmtwist routines.
auto twist_pc() {
  return [c49 = c2(49), c50 = c2(50), c107 = c2(107)](I c, I r) {
    return sub32(neg32(mul32(sub32(c107(c, r), 1.0f), c50(c, r))), mul32(c107(c, r), c49(c, r)));
  };
}
}  // namespace

// pds: c00071 * c00049 - c00049; pms: c00071 * c00050 - c00050.
void s01355(frame::submatrix_context& ctx) {
  by_commodity(s01355_id, s01355_at, ctx, own_c, [] {
    return [c49 = c2(49), c71 = c2(71)](I c, I r) { return sub32(mul32(c71(c, r), c49(c, r)), c49(c, r)); };
  });
}
void s01356(frame::submatrix_context& ctx) {
  by_commodity(s01356_id, s01356_at, ctx, own_c, [] {
    return [c50 = c2(50), c71 = c2(71)](I c, I r) { return sub32(mul32(c71(c, r), c50(c, r)), c50(c, r)); };
  });
}
// admtwistall, admtwistcom, apdmtwistall, apdmtwistcom.
void s01358(frame::submatrix_context& ctx) { by_commodity(s01358_id, s01358_at, ctx, own_c, twist_pc); }
void s01359(frame::submatrix_context& ctx) { by_commodity(s01359_id, s01359_at, ctx, com_c, twist_pc); }
void s01363(frame::submatrix_context& ctx) { by_commodity(s01363_id, s01363_at, ctx, own_c, twist_pc); }
void s01364(frame::submatrix_context& ctx) { by_commodity(s01364_id, s01364_at, ctx, com_c, twist_pc); }
// ppa: -(c00050 * c00071) - c00071 * c00049.
void s01361(frame::submatrix_context& ctx) {
  by_commodity(s01361_id, s01361_at, ctx, own_c, [] {
    return [c49 = c2(49), c50 = c2(50), c71 = c2(71)](I c, I r) {
      return sub32(neg32(mul32(c50(c, r), c71(c, r))), mul32(c71(c, r), c49(c, r)));
    };
  });
}
// qpa: -c00050 - c00049.
void s01362(frame::submatrix_context& ctx) {
  by_commodity(s01362_id, s01362_at, ctx, own_c, [] {
    return [c49 = c2(49), c50 = c2(50)](I c, I r) { return sub32(neg32(c50(c, r)), c49(c, r)); };
  });
}
// tpd: c00049 * c00071 - c00018; tpm: c00050 * c00071 - c00019.
void s01366(frame::submatrix_context& ctx) {
  by_commodity(s01366_id, s01366_at, ctx, own_c, [] {
    return [c18 = c2(18), c49 = c2(49), c71 = c2(71)](I c, I r) { return sub32(mul32(c49(c, r), c71(c, r)), c18(c, r)); };
  });
}
void s01367(frame::submatrix_context& ctx) {
  by_commodity(s01367_id, s01367_at, ctx, own_c, [] {
    return [c19 = c2(19), c50 = c2(50), c71 = c2(71)](I c, I r) { return sub32(mul32(c50(c, r), c71(c, r)), c19(c, r)); };
  });
}
// del_taxrpc(r): c00043(r) * 100.
void s01368(frame::submatrix_context& ctx) { income_hundredfold(s01368_id, s01368_at, ctx); }

}  // namespace voskuv7_dv
