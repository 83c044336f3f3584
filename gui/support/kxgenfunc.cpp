#include "gui/support/kxgenfunc.h"

namespace kxgenfunc {

TCleanupExecImp::~TCleanupExecImp() {
  try {
    if (FProc) FProc();
    else if (FMethod.Code) FMethod.Code(FMethod.Object);
  } catch (...) {
    // A clean-up action must never raise out of the release of a reference.
  }
  FProc = nullptr;
  FMethod = TMethodProc{};
}

ICleanupExecPtr GetCleanupExec(TMethodProc AMethod) { return std::make_shared<TCleanupExecImp>(AMethod); }

ICleanupExecPtr GetCleanupExec(std::function<void()> AProc) {
  return std::make_shared<TCleanupExecImp>(std::move(AProc));
}

IStrDictionaryPtr GetNewStrDict() { return std::make_shared<TDictionaryIntf<std::string, std::string>>(); }

namespace detail {

std::string quoted_msg(const std::string& s) { return rtl::AnsiQuotedStr(s, '"'); }

}  // namespace detail
}  // namespace kxgenfunc
