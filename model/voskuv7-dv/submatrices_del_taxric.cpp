// Submatrices of equation E_del_taxric(i:S1), block m00055: one candidate
// for each commodity j of set 2 per row, in binary32, products first and
// then the terms from left to right.
#include "model/voskuv7-dv/submatrix_rows.h"

namespace voskuv7_dv {

using namespace sm;

namespace {
using v2 = frame::view<float, 2>;

// -((c00110 - 1) * c00053) - c00110 * c00052, the twist of the admtwist and
// aidmtwist routines.
auto twist_ic() {
  return [c52 = c2(52), c53 = c2(53), c110 = c2(110)](I j, I i) {
    return sub32(neg32(mul32(sub32(c110(j, i), 1.0f), c53(j, i))), mul32(c110(j, i), c52(j, i)));
  };
}
}  // namespace

// pid: c00052 * c00071; pim: c00053 * c00071.
void s01385(frame::submatrix_context& ctx) {
  by_commodity(s01385_id, s01385_at, ctx, own_c,
               [] { return [c52 = c2(52), c71 = c2(71)](I j, I i) { return mul32(c52(j, i), c71(j, i)); }; });
}
void s01386(frame::submatrix_context& ctx) {
  by_commodity(s01386_id, s01386_at, ctx, own_c,
               [] { return [c53 = c2(53), c71 = c2(71)](I j, I i) { return mul32(c53(j, i), c71(j, i)); }; });
}
// admtwistall, admtwistcom, aidmtwistall, aidmtwistcom.
void s01388(frame::submatrix_context& ctx) { by_commodity(s01388_id, s01388_at, ctx, own_c, twist_ic); }
void s01389(frame::submatrix_context& ctx) { by_commodity(s01389_id, s01389_at, ctx, com_c, twist_ic); }
void s01393(frame::submatrix_context& ctx) { by_commodity(s01393_id, s01393_at, ctx, own_c, twist_ic); }
void s01394(frame::submatrix_context& ctx) { by_commodity(s01394_id, s01394_at, ctx, com_c, twist_ic); }
// pia: -(c00052 * c00071) - c00071 * c00053.
void s01391(frame::submatrix_context& ctx) {
  by_commodity(s01391_id, s01391_at, ctx, own_c, [] {
    return [c52 = c2(52), c53 = c2(53), c71 = c2(71)](I j, I i) {
      return sub32(neg32(mul32(c52(j, i), c71(j, i))), mul32(c71(j, i), c53(j, i)));
    };
  });
}
// del_taxric(i): c00043(i) * 100.
void s01398(frame::submatrix_context& ctx) { income_hundredfold(s01398_id, s01398_at, ctx); }

}  // namespace voskuv7_dv
