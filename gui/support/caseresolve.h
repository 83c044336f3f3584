// Names the program derives by a rule (a table cell + ".CLS", a model's
// companion files, CMFSTART files) were written without regard to case on
// the system they came from. The resolver finds the file that such a name
// means on a case-sensitive file system.
#pragma once

#include <string>

namespace kxsysutils {

// The exact name when that file exists; else the single entry of its folder
// whose name equals the name part ignoring ASCII case; else the name as
// given. Never changes the folder part.
std::string ResolveNameCase(const std::string& FileName);

// While one lives, ResolveNameCase looks at the disk once for each name and
// gives that answer again: for a walk that creates, renames and deletes no
// file (a check over every job of a simulation names the same files for
// each job). Only the outermost one counts.
class TNameCaseMemo {
 public:
  TNameCaseMemo();
  // Exists answers whether stat finds an exact name, for the one who holds
  // the memo and looks at the same files (for a name that is not empty).
  explicit TNameCaseMemo(bool (*Exists)(const std::string& FileName));
  ~TNameCaseMemo();
  TNameCaseMemo(const TNameCaseMemo&) = delete;
  TNameCaseMemo& operator=(const TNameCaseMemo&) = delete;

 private:
  bool FOuter = false;
};

}  // namespace kxsysutils
