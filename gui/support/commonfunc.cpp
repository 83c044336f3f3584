/*
 * Thin procedural front for the result record: R is changed in place and the setters return what
 * its SetResult returns; the formatting overload builds its text first, and without AData a
 * default variant is stored.
 */
#include "gui/support/commonfunc.h"

namespace commonfunc {

void ClearResult(TResult<>& R, bool AOK) { R.Clear(AOK, 0); }

TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, const std::string& AMsg) {
  return R.SetResult(AOK, ACode, AMsg, rtl::Variant());
}

TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, const std::string& AMsg,
                    const rtl::Variant& AData) {
  return R.SetResult(AOK, ACode, AMsg, AData);
}

TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, std::string_view AMsgFmt,
                    rtl::FmtArgs AFmt) {
  std::string text = rtl::Format(AMsgFmt, AFmt);
  return R.SetResult(AOK, ACode, text, rtl::Variant());
}

}  // namespace commonfunc
