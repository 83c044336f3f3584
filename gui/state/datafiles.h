// The first-period data files: for each logical input file of the model, the
// actual file the first period reads and the model's words for it. They are
// held as records; the text form "File <logical name> = <file> ; ! <comment>"
// is made only for the list the window shows, the sim details file, a saved
// list and the Command file, and read back only from those files.
#pragma once

#include <string>
#include <vector>

namespace simdet {

struct TFirstPeriodFile {
  std::string LogicalName;  // without the word "File"
  std::string FileName;     // unquoted; "??" while none is chosen
  std::string Comment;
  bool operator==(const TFirstPeriodFile&) const = default;
};
using TFirstPeriodFiles = std::vector<TFirstPeriodFile>;

// The text of a record, as the list shows it and the sim details file keeps
// it: the file quoted when it holds a blank or a ";".
std::string FirstPeriodFileText(const TFirstPeriodFile& F);
std::vector<std::string> FirstPeriodFileTexts(const TFirstPeriodFiles& List);
// The record of such a text; a quoted file runs to its closing quote.
TFirstPeriodFile ParseFirstPeriodFileText(const std::string& Line);
TFirstPeriodFiles ParseFirstPeriodFileTexts(const std::vector<std::string>& Lines);

// The line itself, with LogicalName and FileName as given (a logical name
// already starting "File " keeps it, a quoted file stays quoted); the Command
// file's statements are written with it.
std::string CreateOutputFileInfo(const std::string& LogicalName, const std::string& FileName,
                                 const std::string& Comment);
// Its parts: the text before "=" (the word "File" kept), the file unquoted,
// the comment after the "!".
void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName,
                           std::string& Comment);

}  // namespace simdet
