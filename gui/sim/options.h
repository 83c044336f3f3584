// The options file "Dravolin.ini" (also the ".ds1" of a sim-details file and
// the "app.ds1" of an ingredients archive): one reader that takes the groups
// its caller asks for, one writer that writes everything, the defaults used
// when no options file can be made, and the relocation of paths read from a
// file that was moved with its folder. The keys, their defaults and ranges
// are the rows of the options table (gui/state/optiontable.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/state/optiontable.h"
#include "gui/support/kestypes.h"

namespace simdet {

// The version number the writer puts under "DravolVersion".
inline constexpr std::int32_t kDravolVersion = 382;

void ReadIniOptions(const std::string& FileName, bool ReadUserOptions, bool ReadModel, bool ReadInputFiles,
                    bool ReadSimSettings, bool& DoTolmekRE);
// The same reading of the file FileName, already loaded as Ini (the test
// of the option table reads through a file that notes the keys read).
void ReadIniOptionsFrom(kxinifiles::IMemIniFile& Ini, const std::string& FileName, bool ReadUserOptions,
                        bool ReadModel, bool ReadInputFiles, bool ReadSimSettings, bool& DoTolmekRE);
// Why, when given, gets the system's reason of a write that fails.
bool WriteIniOptions(const std::string& FileName, std::string ErrorText, std::string* Why = nullptr);
void SetDefaultUserOptions();
void UpdateAlternativeSLMethodInUseValue();

// Why a sim-details or options file (Kind: "Sim Details file", "options
// file") with these Lines is refused: the first value of a key the readers
// take as a number that holds more than its number ("2,5", "0,001", "3 4"),
// named with its line; the readers would take the default or the number
// before the comma without a word. Empty when every such value is a number
// whole or no number at all (which gives the key's default, as ever).
std::string ValueWithMoreThanItsNumber(const std::vector<std::string>& Lines, const std::string& FileName,
                                       const std::string& Kind);

// Relocates one path read from a file written for the folder OldDir that now
// lies in NewDir. Paths written on Windows take "\" as a separator.
std::string FixPath(const std::string& Value, const std::string& OldDir, const std::string& NewDir);

// Where the first-period data file of a logical file was named when the
// sim details were read last: the name as given there (made absolute), the
// sim-details or options file and the line of its "Input Files" section.
// Empty when none was read for that logical file. A file that is missing
// is shown as "??" on the Data page, but the name it was given is kept
// here for the message that says so.
struct TInputFileOrigin {
  std::string Given, File;
  int Line = 0;
};
TInputFileOrigin FirstYearInputFileOrigin(const std::string& LogicalName);

// Where the solution methods were given when the sim details were read
// last: the file, the line (from 1) and text of each key of the section, and
// the method as taken, so that a message about the method names the user's
// line while the method is still the one read. Empty File: none was read.
struct TMethodOrigin {
  std::string File;
  std::vector<std::pair<std::string, std::pair<int, std::string>>> Lines;  // key, (line, its text)
  kestypes::TSLMethod Method;
  kestypes::TAutoAccMethod Acc;
  // The line of Key ("Steps2") and its text; 0 and empty when not there.
  std::pair<int, std::string> LineOf(const std::string& Key) const;
};
// The Solution Method section's origin, or (Alternative) the Alternative
// Solution Method's.
const TMethodOrigin& SolutionMethodOrigin(bool Alternative);
// What the last reading of sim details replaced by the default method (a
// section that does not give the method whole: "Steps2=0", a key missing, a
// method not known), one line a section: said where the user sees it, the
// window's box or a batch run's output. Empty when nothing was replaced.
const std::vector<std::string>& SolutionMethodNotices();

// Every first-period data file the sim details read last named, by the
// logical name they gave it (one the model lacks among them: such a line is
// dropped from the Data page, but kept here for the messages).
const std::vector<std::pair<std::string, TInputFileOrigin>>& FirstYearInputFileOrigins();

// Why the model that the sim-details or options file FileName names (its
// "Model" line, relocated as the reader relocates it) cannot be taken: the
// program is missing or cannot be run, or a table file it needs is not
// beside it. Each reason names the file that is wrong and ends "It is named
// on line N of FILE."; empty when the model can be taken or none is named.
std::string ModelCannotBeTaken(const std::string& FileName);

// The MS-DOS packed date and time of a file id (a date-time number); 0 when
// it is not a date of the years 1980 to 2107.
std::uint32_t PackedFileDate(double DateTime);

}  // namespace simdet
