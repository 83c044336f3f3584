// Submatrices of equation E_del_taxrgc(r:S1), block m00054: one candidate
// for each commodity c of set 2 per row, in binary32, products first and
// then the terms from left to right.
#include "model/voskuv7-dv/submatrix_rows.h"

namespace voskuv7_dv {

using namespace sm;

namespace {
using v2 = frame::view<float, 2>;

// -((c00109 - 1) * c00047) - c00109 * c00046, the twist of the four
// admtwist and agdmtwist routines.
auto twist_gc() {
  return [c46 = c2(46), c47 = c2(47), c109 = c2(109)](I c, I r) {
    return sub32(neg32(mul32(sub32(c109(c, r), 1.0f), c47(c, r))), mul32(c109(c, r), c46(c, r)));
  };
}
}  // namespace

// pds: c00071 * c00046 - c00046; pms: c00071 * c00047 - c00047.
void s01369(frame::submatrix_context& ctx) {
  by_commodity(s01369_id, s01369_at, ctx, own_c, [] {
    return [c46 = c2(46), c71 = c2(71)](I c, I r) { return sub32(mul32(c71(c, r), c46(c, r)), c46(c, r)); };
  });
}
void s01370(frame::submatrix_context& ctx) {
  by_commodity(s01370_id, s01370_at, ctx, own_c, [] {
    return [c47 = c2(47), c71 = c2(71)](I c, I r) { return sub32(mul32(c71(c, r), c47(c, r)), c47(c, r)); };
  });
}
// admtwistall, admtwistcom, agdmtwistall, agdmtwistcom.
void s01372(frame::submatrix_context& ctx) { by_commodity(s01372_id, s01372_at, ctx, own_c, twist_gc); }
void s01373(frame::submatrix_context& ctx) { by_commodity(s01373_id, s01373_at, ctx, com_c, twist_gc); }
void s01377(frame::submatrix_context& ctx) { by_commodity(s01377_id, s01377_at, ctx, own_c, twist_gc); }
void s01378(frame::submatrix_context& ctx) { by_commodity(s01378_id, s01378_at, ctx, com_c, twist_gc); }
// pga: -(c00047 * c00071) - c00071 * c00046.
void s01375(frame::submatrix_context& ctx) {
  by_commodity(s01375_id, s01375_at, ctx, own_c, [] {
    return [c46 = c2(46), c47 = c2(47), c71 = c2(71)](I c, I r) {
      return sub32(neg32(mul32(c47(c, r), c71(c, r))), mul32(c71(c, r), c46(c, r)));
    };
  });
}
// qga: -c00047 - c00046.
void s01376(frame::submatrix_context& ctx) {
  by_commodity(s01376_id, s01376_at, ctx, own_c, [] {
    return [c46 = c2(46), c47 = c2(47)](I c, I r) { return sub32(neg32(c47(c, r)), c46(c, r)); };
  });
}
// tgd: c00046 * c00071 - c00014; tgm: c00047 * c00071 - c00015.
void s01380(frame::submatrix_context& ctx) {
  by_commodity(s01380_id, s01380_at, ctx, own_c, [] {
    return [c14 = c2(14), c46 = c2(46), c71 = c2(71)](I c, I r) { return sub32(mul32(c46(c, r), c71(c, r)), c14(c, r)); };
  });
}
void s01381(frame::submatrix_context& ctx) {
  by_commodity(s01381_id, s01381_at, ctx, own_c, [] {
    return [c15 = c2(15), c47 = c2(47), c71 = c2(71)](I c, I r) { return sub32(mul32(c47(c, r), c71(c, r)), c15(c, r)); };
  });
}
// del_taxrgc(r): c00043(r) * 100.
void s01382(frame::submatrix_context& ctx) { income_hundredfold(s01382_id, s01382_at, ctx); }

}  // namespace voskuv7_dv
