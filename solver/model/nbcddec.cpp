// Allocators of module nbcddec.
#include "solver/model/nbcddec.h"

#include "solver/model/table_growth.h"

namespace nbcddec {

using table_growth::resize_p_or_d;

// The capacity mmiitv is handed over together with its column, so both are changed in one call.
void nbaitv(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_p_or_d("NBAITV", action, desval, minval, mmiitv, errmes, false, iitval);
}

void nbanit(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  // Five parallel columns share mmniit; a column added to this list must join this call, and
  // reset_state, to keep the same extent.
  resize_p_or_d("NBANIT", action, desval, minval, mmniit, errmes, false, iitnm, iitos, iitsn1, iitsn2, iitvst);
}

void nbaclk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_p_or_d("NBACLK", action, desval, minval, mmclsk, errmes, false, clsk, cdecsk);
}

void nbacek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  // mmcesk is separate from mmclsk, so resizing one list leaves the other alone.
  resize_p_or_d("NBACEK", action, desval, minval, mmcesk, errmes, false, cesk);
}

void nbacdl(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_p_or_d("NBACDL", action, desval, minval, mmcdln, errmes, false, codeln);
}

}  // namespace nbcddec
