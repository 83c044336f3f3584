#include "gui/support/descline.h"

namespace descline {

void FreeDesc(TDesclines& D) {
  for (auto& s : D.DescLines) std::string().swap(s);
  D.NDescLine = 0;
}

bool ReadDescNLinesUnKnown(rtl::TextFile& F, TDesclines& D, std::string& Msg) {
  FreeDesc(D);
  std::string message;
  (void)rtl::IOResult();
  std::int64_t n = 0;
  rtl::ReadLnInt(F, n);
  if (rtl::IOResult() != 0) {
    message = "cannot read NDescLine";
  } else if (n < 0) {
    message = "NumToRead<0";
  } else {
    D.NDescLine = static_cast<std::int32_t>(std::min<std::int64_t>(n, kMaxDescLines));
    for (std::int32_t i = 1; i <= D.NDescLine; ++i) {
      if (rtl::Eof(F)) {
        message = "Unexpected end of file";
        break;
      }
      rtl::ReadLn(F, D.DescLines[static_cast<std::size_t>(i)]);
      rtl::CheckIO();
    }
    // The lines beyond those kept still belong to the block: step over them
    // so that the caller's next read starts after the block.
    for (std::int64_t i = kMaxDescLines + 1; message.empty() && i <= n; ++i) {
      if (rtl::Eof(F)) {
        message = "Unexpected end of file";
        break;
      }
      std::string dropped;
      rtl::ReadLn(F, dropped);
      rtl::CheckIO();
    }
  }
  if (!message.empty()) {
    Msg = message + "[ReadDescNLinesUnKnown]";
    return false;
  }
  return true;
}

}  // namespace descline
