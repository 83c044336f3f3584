// Text reports about a file the user points at: the creation details and
// descriptive string headers of a Header Array file, and the properties of a
// model file (a program file's signature and the auxiliary table file beside
// it). None fails: a problem becomes the text of the report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/data/hardata.h"

namespace kesprop {

// The signature report of a program file and the strings found in it. The
// identification of program files lives in the GUI kit, above this layer; it
// installs itself here at start-up. Until then the answer is "Unknown".
using TExeSigProc = std::function<std::string(const std::string& FileName, std::string& Second,
                                              std::vector<std::string>& Strings)>;
struct TKesPropHooks {
  TExeSigProc GetExeSig;
  void Reset() { GetExeSig = nullptr; }
};
inline TKesPropHooks kesprop_hooks;

void Cumit(const kxhar::THarData& HarData, const std::string& HeadName, std::string& S);
std::string ReportHARfileDetails(const std::string& fName);
std::string ReportHARHistory(const std::string& fName);
std::string ReportFileProperties(const std::string& fName, bool ShowStrings);

}  // namespace kesprop
