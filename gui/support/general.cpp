#include "gui/support/general.h"

#include "platform/rtl/sysutils.h"

namespace general {

void TSysResult::Clear(bool AOK) {
  OK = AOK;
  Code = 0;
  Msg.clear();
}

TSysResult TSysResult::SetResult(bool AOK) {
  OK = AOK;
  return *this;
}

TSysResult TSysResult::SetResult(const TSysResult& ANewResult) {
  *this = ANewResult;
  return *this;
}

TSysResult TSysResult::SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
  OK = AOK;
  Code = ACode;
  Msg = AMsg;
  return *this;
}

TSysResult TSysResult::AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
  OK = OK && AOK;
  if (Code == 0) Code = ACode;
  if (!AMsg.empty()) {
    if (!Msg.empty()) Msg += "\r\n";
    Msg += AMsg;
  }
  return *this;
}

bool TSysResult::IsOK(std::string& AEmes) const {
  AEmes = OK ? std::string() : Msg;
  return OK;
}

bool TSysResult::IsNotOK(std::string& AEmes) const { return !IsOK(AEmes); }

TNameVal TNameVal::Extract(std::string_view AParam, char ASep, std::string_view ARemNamePfx,
                           bool ATrimName, bool ATrimValue) {
  std::size_t p = AParam.find(ASep);
  if (p == std::string_view::npos) {
    Name = std::string(AParam);
    Value.clear();
  } else {
    Name = std::string(AParam.substr(0, p));
    Value = std::string(AParam.substr(p + 1));
  }
  if (ATrimName) Name = rtl::Trim(Name);
  if (ATrimValue) Value = rtl::Trim(Value);
  if (!ARemNamePfx.empty() && !Name.empty() && ARemNamePfx.find(Name[0]) != std::string_view::npos) {
    Name.erase(0, 1);
    if (ATrimName) Name = rtl::Trim(Name);
  }
  return *this;
}

}  // namespace general
