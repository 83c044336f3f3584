/*
 * Cuts a statement's word down to a bare file name first and joins it to the run folder after, so
 * quotes and trailing blanks never reach the path.
 */
#include "gui/sim/solvername.h"

#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

std::string WithoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string SolverFileName(const std::string& Word) {
  if (Word.size() > 2 && Word[0] == '"') {
    const std::size_t close = Word.find('"', 1);
    // `"a b "` followed by blanks gives `a b`; `"a"x` has text after the closing quote and stays
    // whole.
    if (close != std::string::npos && close > 1 && Word.find_first_not_of(' ', close + 1) == std::string::npos)
      return WithoutTrailingBlanks(Word.substr(1, close - 1));
  }
  return WithoutTrailingBlanks(Word);
}

std::string SolverFullFileName(const std::string& RunDir, const std::string& Word) {
  const std::string name = SolverFileName(Word);
  // An empty name stays empty instead of turning into the folder itself.
  if (name.empty()) return name;
  return kxsysutils::MakeFullPathName(RunDir, name);
}

bool NamesCommandFileRoot(const std::string& Word) { return rtl::LowerCase(Word).find("<cmf>") != std::string::npos; }

}  // namespace runeng
