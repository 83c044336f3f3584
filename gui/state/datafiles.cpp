#include "gui/state/datafiles.h"

#include "gui/support/winext_process.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

std::string CreateOutputFileInfo(const std::string& LogicalName, const std::string& FileName,
                                 const std::string& Comment) {
  const std::string l = rtl::Trim(LogicalName), f = rtl::Trim(FileName), c = rtl::Trim(Comment);
  std::string r;
  if (!(l.size() >= 5 && rtl::SameText(l.substr(0, 5), "File "))) r = "File ";
  r += l + " = " + winext::SysPathAddQuotes(f) + " ; ";
  if (!c.empty()) {
    if (c[0] != '!') r += "! ";
    r += c;
  }
  return r;
}

void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName,
                           std::string& Comment) {
  LogicalName.clear();
  FileName.clear();
  Comment.clear();
  const std::size_t eq = Line.find('=');
  if (eq == std::string::npos) return;
  LogicalName = rtl::Trim(Line.substr(0, eq));
  const std::size_t semi = Line.find(';', eq + 1);
  FileName = rtl::Trim(Line.substr(eq + 1, semi == std::string::npos ? std::string::npos : semi - eq - 1));
  if (semi != std::string::npos) {
    const std::size_t bang = Line.find('!', semi + 1);
    if (bang != std::string::npos) Comment = rtl::Trim(Line.substr(bang + 1));
  }
  if (FileName.size() >= 2 && FileName.front() == '"' && FileName.back() == '"')
    FileName = rtl::Trim(FileName.substr(1, FileName.size() - 2));
}

void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName) {
  std::string c;
  ExtractOutputFileInfo(Line, LogicalName, FileName, c);
}

}  // namespace simdet
