/*
 * Carries the program's settings between ini files and the shared state: dravol::state, the
 * simulation record, the model and solmdlg::state. ReadIniOptions opens a file and hands it to
 * ReadIniOptionsFrom, whose numbered steps must keep their order, since later steps use the
 * folders, the version and the DoTolmekRE flag that earlier ones set. File and folder names in
 * simulation files go through FixPath, so that a file moved together with its folder still finds
 * its neighbours. A reading also notes the file and line where data files and solution methods
 * were named, for later messages. WriteIniOptions goes the other way: it gathers the state in
 * memory and updates the file once, at the end.
 */
#include "gui/sim/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

#include "gui/state/jobrec.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/forms/qmutil.h"
#include "gui/support/locdirs.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace simdet {

namespace {

// FixPath compares and cuts paths by their text, so both the value and the old folder must use one
// kind of separator first.
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The cast matters: isalpha is undefined for a negative char, which a byte of an accented letter
// can be.
bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// The size test keeps a lone "/" whole, so the root folder never becomes an empty name; "/data//"
// becomes "/data".
std::string NoTrailingSlash(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

// Matches whole folder names, not just leading text: with Folder "/a/sim", "/a/sim/x" and "/a/sim"
// itself match, but "/a/simple" does not, because "l" follows the folder's name. A Folder that
// ends in "/" has its separator already. An empty Folder matches nothing.
bool StartsWithFolder(const std::string& Path, const std::string& Folder, bool IgnoreCase) {
  if (Folder.empty() || Path.size() < Folder.size()) return false;
  const std::string head = Path.substr(0, Folder.size());
  if (!(IgnoreCase ? rtl::SameText(head, Folder) : head == Folder)) return false;
  return Path.size() == Folder.size() || Path[Folder.size()] == '/' || Folder.back() == '/';
}

// Where the first-period data files of the last options file read were named.
std::vector<std::pair<std::string, TInputFileOrigin>> inputFileOrigins;

// The solution methods' origins and the notices of the last reading.
TMethodOrigin mainMethodOrigin, altMethodOrigin;
std::vector<std::string> methodNotices;

// The line (from 1) of Key in Section of an options file's lines; 0 when not found.
int IniKeyLine(const std::vector<std::string>& Lines, const std::string& Section, const std::string& Key) {
  // True while the scan is inside Section. Each line that begins with "[" sets it anew, so a
  // header without its closing "]" ends the section too. The first match wins, and names are
  // compared without regard to case.
  bool in = false;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string t = rtl::Trim(Lines[i]);
    if (!t.empty() && t.front() == '[') {
      in = t.size() >= 2 && t.back() == ']' && rtl::SameText(rtl::Trim(t.substr(1, t.size() - 2)), Section);
      continue;
    }
    const std::size_t eq = t.find('=');
    if (in && eq != std::string::npos && rtl::SameText(rtl::Trim(t.substr(0, eq)), Key)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The reading in progress: the folder the file was written for and the one it lies in now.
struct Relocation {
  // Both folders are set before Fix is called. When they are equal, Fix leaves absolute paths
  // where they are and only completes relative ones.
  std::string OldDir, NewDir;
  std::string Fix(const std::string& v) const { return FixPath(v, OldDir, NewDir); }
};

}  // namespace

// Three cases: a relative name is joined to NewDir, an absolute one inside OldDir is moved to the
// same place under NewDir, and another absolute one keeps its place. With OldDir "C:\old" and
// NewDir "/new", "C:\old\m.exe" becomes "/new/m.exe", "m.exe" becomes "/new/m.exe" and "D:\m.exe"
// becomes "D:/m.exe".
std::string FixPath(const std::string& Value, const std::string& OldDir, const std::string& NewDir) {
  if (Value.empty() || Value == "??") return Value;
  // Noted before the value is changed, so that a closing separator is kept just where the value
  // itself had one.
  const bool endsSep = Value.back() == '/' || Value.back() == '\\';
  const std::string v = Slashes(Value);
  const std::string oldDir = NoTrailingSlash(Slashes(OldDir));
  const std::string newDir = NoTrailingSlash(NewDir);
  std::string r;
  if (v[0] != '/' && !HasDrive(v)) {
    r = kxsysutils::JoinPath(newDir, v);
  } else if (!rtl::SameText(oldDir, newDir) && StartsWithFolder(v, oldDir, HasDrive(oldDir))) {
    // The cut starts right after the old folder's name, so the rest keeps its leading "/" and
    // needs no separator added. Case is ignored in the match only when the old folder has a drive
    // letter, as Windows paths do.
    r = newDir + v.substr(oldDir.size());
  } else {
    r = v;
  }
  if (!endsSep) r = NoTrailingSlash(r);
  return r;
}

// Takes the first entry whose logical name matches, whatever its case. Without a match the caller
// gets a default-made origin, not an error.
TInputFileOrigin FirstYearInputFileOrigin(const std::string& LogicalName) {
  for (const auto& [logical, origin] : inputFileOrigins)
    if (rtl::SameText(logical, rtl::Trim(LogicalName))) return origin;
  return {};
}

// Hands out the live list, not a copy: the next reading of input files clears and refills what the
// caller holds.
const std::vector<std::pair<std::string, TInputFileOrigin>>& FirstYearInputFileOrigins() { return inputFileOrigins; }

std::pair<int, std::string> TMethodOrigin::LineOf(const std::string& Key) const {
  for (const auto& [key, line] : Lines)
    if (rtl::SameText(key, Key)) return line;
  return {0, ""};
}

namespace {

// How a key of Section is read: not as a number, as a whole number (flags
// as 1 and 0 among them) or as a real.
enum class TNumberForm { None, Whole, Real };

// Sections whose keys are not looked up in the option table are tried first, then the table
// itself. In the section of period lengths the key does not matter: each value there is whole.
// Options of other forms end as None, and their values are not checked.
TNumberForm NumberFormOf(const std::string& Section, const std::string& Key) {
  if (rtl::SameText(Section, kLengthPeriodsSection)) return TNumberForm::Whole;
  if (rtl::SameText(Section, kSolutionMethodSection) || rtl::SameText(Section, kAlternativeMethodSection)) {
    if (rtl::SameText(Key, solmdlg::kMethodRealKey)) return TNumberForm::Real;
    for (const char* k : solmdlg::kMethodWholeNumberKeys)
      if (rtl::SameText(Key, k)) return TNumberForm::Whole;
  }
  // The program's release and version are whole numbers that are read apart from the option table,
  // so they are named here.
  if (rtl::SameText(Section, kEnvironmentSection) &&
      (rtl::SameText(Key, kxutil::kProgReleaseKey) || rtl::SameText(Key, kxutil::kProgVersionKey)))
    return TNumberForm::Whole;
  for (const TOption* o : kOptionTable)
    if ((o->Form == TOptionForm::Integer || o->Form == TOptionForm::Boolean) && rtl::SameText(Section, o->Section) &&
        rtl::SameText(Key, o->Key))
      return TNumberForm::Whole;
  return TNumberForm::None;
}

// The length of the number Text begins with: a sign and digits, for a real
// also a fraction and an exponent. 0 when it begins with no digit.
std::size_t NumberLength(const std::string& Text, TNumberForm Form) {
  // Guards the index as well as the character, so the scans below may run up to the end of Text
  // without a test of their own.
  const auto digit = [&](std::size_t i) { return i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i])); };
  std::size_t i = Text.empty() || (Text[0] != '+' && Text[0] != '-') ? 0 : 1;
  const std::size_t start = i;
  while (digit(i)) ++i;
  // A sign alone is no number: "-" leaves i at start, and the result is 0. For a whole number the
  // scan ends here, so "2,5" and "2.5" both give 1.
  bool digits = i > start;
  if (Form == TNumberForm::Real) {
    if (i < Text.size() && Text[i] == '.') {
      ++i;
      // Digits on one side of the point are enough: ".5" gives 2 and "5." gives 2, while "." alone
      // has none and gives 0.
      digits = digits || digit(i);
      while (digit(i)) ++i;
    }
    if (digits && i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
      // The exponent is tried on a second index and counted only once a digit follows. "1e-3"
      // gives 4, but "2em" gives 1, since its "e" belongs to the text after the number.
      std::size_t e = i + 1;
      if (e < Text.size() && (Text[e] == '+' || Text[e] == '-')) ++e;
      if (digit(e)) {
        while (digit(e)) ++e;
        i = e;
      }
    }
  }
  return digits ? i : 0;
}

// Whether the reader of Form takes the whole of Value as its number (the
// settings file's integers may be written in hexadecimal, "0x1F").
bool ReadWhole(const std::string& Value, TNumberForm Form) {
  if (Form == TNumberForm::Real) {
    // strtod leaves end at the first character it did not use, so the value was taken whole when
    // end stands at the closing null.
    char* end = nullptr;
    (void)std::strtod(Value.c_str(), &end);
    return end && *end == '\0';
  }
  std::int32_t x = 0;
  // The run-time library writes hexadecimal with "$", so "0x1F" is passed on as "$1F" and read as
  // 31. NumberLength sees only the "0" of such a value; without this step the caller would refuse
  // it.
  const bool hex = Value.size() >= 2 && Value[0] == '0' && (Value[1] == 'x' || Value[1] == 'X');
  return hex ? rtl::TryStrToInt("$" + Value.substr(2), x) : rtl::TryStrToInt(Value, x);
}

}  // namespace

// Gives the message for the first such value found, or empty text when there is none. It works on
// the file's plain lines, because it has to quote the line and its number, counted from 1.
std::string ValueWithMoreThanItsNumber(const std::vector<std::string>& Lines, const std::string& FileName,
                                       const std::string& Kind) {
  std::string section;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string t = rtl::Trim(Lines[i]);
    if (t.empty() || t[0] == ';') continue;
    // Text that begins with "[" and ends with "]" has at least two characters, so the length
    // handed to substr cannot fall below 0.
    if (t.front() == '[' && t.back() == ']') {
      section = rtl::Trim(t.substr(1, t.size() - 2));
      continue;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = rtl::Trim(t.substr(0, eq)), value = rtl::Trim(t.substr(eq + 1));
    const TNumberForm form = NumberFormOf(section, key);
    if (form == TNumberForm::None) continue;
    // A value that is no number at all gives the key's default, as ever;
    // one with more after its number ("2,5", "0,001") would be read as
    // something else than the user wrote without a word.
    const std::size_t n = NumberLength(value, form);
    // Three ways to pass: no number at the start, nothing after the number, or a form that the
    // reader itself takes whole. "abc" passes with n 0 and "25" with n 2; "2,5" has n 1 of 3
    // characters, fails as an integer and is reported.
    if (n == 0 || n == value.size() || ReadWhole(value, form)) continue;
    return "The value \"" + value + "\" in " + Kind + "\r\n" + FileName + "\r\n" +
           "holds more than its number, and would be read as another value without a word.\r\n" +
           "A decimal point is written \".\", never \",\"; \"" + key + "\" takes " +
           (form == TNumberForm::Real ? "a number" : "a whole number") + ".\r\n" + "It is line " +
           std::to_string(i + 1) + " of " + FileName + ": " + t + "\r\nPlease change this file.";
  }
  return "";
}

// The reference stays valid for the whole run, but its contents are replaced by each reading that
// includes the simulation settings.
const TMethodOrigin& SolutionMethodOrigin(bool Alternative) {
  return Alternative ? altMethodOrigin : mainMethodOrigin;
}

// A batch run gets no dialog from the reading, so this list is where the notices can be fetched
// for its output.
const std::vector<std::string>& SolutionMethodNotices() { return methodNotices; }

// Returns the message to show, or empty text when no objection was found. Empty text also covers a
// file that cannot be loaded and one that names no model, so it does not prove that there is a
// model.
std::string ModelCannotBeTaken(const std::string& FileName) {
  kxinifiles::CloseMemIniCache();
  auto file = std::make_shared<kxinifiles::TMemIniFileImp>(std::make_unique<kxinifiles::TMemIniFileEx>(FileName));
  if (!file->LoadResult().OK) return "";
  kxinifiles::IMemIniFile& ini = *file;
  // The folders as the reader takes them, so that the file looked at here
  // is the one it would take.
  Relocation rel;
  rel.NewDir = NoTrailingSlash(rtl::ExtractFileDir(FileName));
  // The file's own folder is the default, so a file that names no simulation folder has equal old
  // and new folders and its absolute paths stay put.
  rel.OldDir = NoTrailingSlash(ReadText(ini, opt::kSimDirectory, rel.NewDir));
  // The program's options file does not lie among the simulation's files, so its place says
  // nothing about them. Relative names are taken from the simulation folder it names, and absolute
  // ones are not moved.
  if (rtl::SameText(rtl::ExtractFileName(FileName), "Dravolin.ini")) rel.NewDir = rel.OldDir;
  const std::string model = rel.Fix(ReadText(ini, opt::kModel));
  if (model.empty()) return "";
  std::vector<std::string> lines;
  // The plain lines serve only the message's line number; a file that cannot be read as text does
  // not stop the checks of the model.
  if (kxutil::ReadTextFileLines(FileName, lines) != 0) lines.clear();
  const int line = IniKeyLine(lines, opt::kModel.Section, opt::kModel.Key);
  const std::string where =
      "\r\nThe Model is named on line " + std::to_string(line) + " of " + FileName + ".";
  const std::string page = "(see the Model part of the Model/Data page)";
  if (!kxsysutils::FileExists(model))
    return "The Model program\r\n   " + model + "\r\n" + page + " does not exist." + where;
  // Which of its files is wrong, in the order the program needs them (the
  // quiet check of the model's files looks at its table file alone).
  const bool fvs = IsFvsModel(model);
  // Lower case lets ".EXE" pass as ".exe". A name without an extension is accepted too, as is
  // usual for programs on Unix.
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(model));
  if (!fvs && !ext.empty() && ext != ".exe")
    return "The Model program\r\n   " + model + "\r\n" + page +
           " is not a model program: its name must have no extension, .exe or .fvs." + where;
  // access returns 0 when this process may execute the file. The .fvs kind is left out because
  // another program runs it: ReadIniOptionsFrom makes falvor its SimProgramName.
  if (!fvs && ::access(model.c_str(), X_OK) != 0)
    return "The Model program\r\n   " + model + "\r\n" + page + " cannot be run (it is not executable)." + where;
  // An .fvs model needs one file beside it, a program two. The loop stops at the first one
  // missing, so the user is told of one file at a time.
  for (const char* companion : fvs ? std::vector<const char*>{filekind::kFvsTables}
                                   : std::vector<const char*>{filekind::kAuxStatements, filekind::kAuxTables}) {
    const std::string f = ModelCompanion(model, companion);
    if (!kxsysutils::FileExists(f))
      return "The Auxiliary file\r\n   " + f + "\r\nof the Model " + model + "\r\n" + page +
             " does not exist: the Model's auxiliary files must lie beside it." + where;
  }
  // The files are all present by now, so what remains is their content. A table that is accepted
  // can still be reported as damaged; one that is not accepted gets the general message at the
  // end.
  if (simdet::FindModelFiles(model)) {
    const std::string damaged = ModelTableDamage(model);
    return damaged.empty() ? "" : damaged + where;
  }
  return "The Auxiliary file\r\n   " + ModelCompanion(model, fvs ? filekind::kFvsTables : filekind::kAuxTables) +
         "\r\nof the Model " + model + "\r\n" + page + " cannot be read as a table file of the Model." + where;
}

// Packs a date as DOS does: from the top, 7 bits of years since 1980, 4 of month, 5 of day, 5 of
// hour, 6 of minute and 5 of seconds halved. 15 March 2020, 10:30:20 has the parts 40, 3, 15, 10,
// 30 and 10 and gives 1349473226. Odd seconds lose one.
std::uint32_t PackedFileDate(double DateTime) {
  if (DateTime <= 0) return 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  rtl::DecodeDateTime(DateTime, y, mo, d, h, mi, s, ms);
  // Seven bits hold 0 to 127, hence 1980 to 2107. A year outside would spill over or wrap, so it
  // gives 0, the same as a date that is not set.
  if (y < 1980 || y > 2107) return 0;
  return (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
         (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
         (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2);
}

// The flag is derived from the yearly choices, so it must be worked out again after they change
// and before it is shown or written. Years count from 1; element 0 is not looked at.
void UpdateAlternativeSLMethodInUseValue() {
  TSimRecord& R = dravol::SimRec();
  bool any = false;
  for (int i = 1; i <= kMaxYear; ++i) any = any || R.UseAlternativeSLMethodInYear[i];
  R.AlternativeSLMethodInUse = any;
}

// Gives the user options their values without a file, mostly from the defaults held in the option
// table. An option added to the user parts of ReadIniOptionsFrom needs its default here too, or it
// keeps whatever the state held before.
void SetDefaultUserOptions() {
  dravol::State& s = dravol::state;
  s.WarnAboutTempFolderName = opt::kWarnAboutTempDirName.On;
  dravol::SetDeveloperMode(opt::kDeveloperMode.On);
  s.AbbreviatedSSJobs1 = opt::kAbbreviatedSSJobs.On;
  s.MakeYonYDiffSS1 = opt::kMakeYonYDifferencesSS.On;
  s.AccumulateSubtotalsResults1 = opt::kAccumulateSubtotalsResults.On;
  s.NeverUseBatJobforSims1 = opt::kNeverUseBatJobForSims.On;
  s.DoNotRunSSJobs1 = opt::kDoNotRunSSJobs.On;
  s.VisibleLogFiles = opt::kVisibleLogFiles.On;
  s.SuppressScreenSaver = opt::kSuppressScreenSaver.On;
  s.BringToFrontWhenComplete = opt::kBringToFrontWhenComplete.On;
  s.FewerMessages = opt::kFewerMessages.On;
  s.CheckPrerequisites = opt::kCheckPrerequisites.On;
  s.ManageMMNZ = opt::kManageMMNZ.On;
  s.DoRECheckBox = opt::kDoTolmekRE.On;
  s.HideRationalExpectations = opt::kHideRationalExpectations.On;
  s.EditorProgram.clear();
  s.SpreadsheetProgram.clear();
  s.SOLViewerProgram.clear();
  s.HARViewerProgram.clear();
  s.TessaryProgram.clear();
  s.KestranProgramsFolder.clear();
  // These two flags are a pair with exactly one true. The Kestran folder has just been cleared, so
  // the usual search is the one chosen.
  s.UsualMethodforfindingKestranprograms1 = true;
  s.SpecifyDirKestranprograms1 = false;
  dravol::WhetherToDeleteTempDirFilesOnExit(opt::kClearTempDirWhenExit.On, true);
  s.CompleteBaseFirst1 = opt::kCompleteBaseFirst.On;
  s.JobOrder = "pol-ASAP";
  dravol::StartAddToJobsLogFile(opt::kAddToJobsLogFile.On, true);
  const int cpus = plat::sys::processor_count();
  // Two processors allow two solves at once, more than two allow three, and one allows neither: 1
  // gives false and false, 2 gives true and false, 8 gives false and true.
  dravol::SetConcurrentSolveStatus(cpus == 2, cpus > 2, true);
  // The three choices exclude each other, so the two others are cleared where one is set.
  s.OutputsBeforeRunMovetoSubdirectory1 = s.OutputsBeforeRunDoNotMoveOrDelete1 = false;
  s.OutputsBeforeRunDelete1 = true;
  // The option says that the base is rerun, the function takes that it is not, hence the negation.
  dravol::UpdateRerunBaseWithPolClosures(!opt::kRerunFCWithDev.On);
  // On here, unlike the file's default: a program that has never had an
  // options file takes the policy shocks from Solution files.
  s.UseSolFilesForShocks = true;
  s.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = opt::kArithProbNotFatalRsl.On;
  s.StopIfSimJobCrashes = false;
}

// The four switches choose which groups of settings are read; the rest of the state stays as it
// was, apart from a few values that are always read. If the file cannot be loaded, nothing
// changes, and DoTolmekRE keeps the value the caller gave it.
void ReadIniOptions(const std::string& FileName, bool ReadUserOptions, bool ReadModel, bool ReadInputFiles,
                    bool ReadSimSettings, bool& DoTolmekRE) {
  kxinifiles::CloseMemIniCache();
  auto file = std::make_shared<kxinifiles::TMemIniFileImp>(std::make_unique<kxinifiles::TMemIniFileEx>(FileName));
  if (!file->LoadResult().OK) return;
  ReadIniOptionsFrom(*file, FileName, ReadUserOptions, ReadModel, ReadInputFiles, ReadSimSettings, DoTolmekRE);
}

// Takes an ini that is already open. FileName is still needed: it decides which folder names are
// relative to, whether this is the program's own options file, and which plain text the line
// numbers come from.
void ReadIniOptionsFrom(kxinifiles::IMemIniFile& ini, const std::string& FileName, bool ReadUserOptions,
                        bool ReadModel, bool ReadInputFiles, bool ReadSimSettings, bool& DoTolmekRE) {
  // In the window, a model a sim details file names that cannot be taken
  // is said as a batch run says it, with the file's line; the rest loads.
  const std::string refused =
      ReadModel && !dravol::state.BatchMode && !rtl::SameText(rtl::ExtractFileName(FileName), "Dravolin.ini")
          ? ModelCannotBeTaken(FileName)
          : "";
  dravol::State& s = dravol::state;
  TSimRecord& R = dravol::SimRec();
  ModelState& m = model;

  // 2. The folders of the reading.
  const bool isOptionsFile = rtl::SameText(rtl::ExtractFileName(FileName), "Dravolin.ini");
  Relocation rel;
  rel.NewDir = NoTrailingSlash(rtl::ExtractFileDir(FileName));
  rel.OldDir = NoTrailingSlash(ReadText(ini, opt::kSimDirectory, rel.NewDir));
  if (isOptionsFile) rel.NewDir = rel.OldDir;
  // Keeps the folder as the file gave it, before a move is allowed for; SimDir below is the one
  // that is really used.
  R.OrgSimDir = rel.OldDir;
  if (isOptionsFile) {
    std::vector<std::string> lines;
    // Set on each reading of the options file, so a complaint from an earlier reading goes away
    // once the value has been corrected.
    s.OptionsValueRefused =
        kxutil::ReadTextFileLines(FileName, lines) == 0 ? ValueWithMoreThanItsNumber(lines, FileName, "options file") : "";
  }

  // 3. User options, first part.
  if (ReadUserOptions) {
    s.WarnAboutTempFolderName = ReadFlag(ini, opt::kWarnAboutTempDirName);
    dravol::SetDeveloperMode(ReadFlag(ini, opt::kDeveloperMode));
    s.PlaySounds = ReadFlag(ini, opt::kPlayMusic);
  }
  // 4.
  s.DravolVersionRead = ReadNumber(ini, opt::kDravolVersion);

  // 5. The model.
  if (ReadModel) {
    // From here to the test for an empty name, each check that fails clears ModelFileName. That
    // keeps later checks from reporting the same model twice and leads to the branch that resets
    // everything about the model.
    m.ModelFileName = rel.Fix(ReadText(ini, opt::kModel));
    kxutil::ReadProgVersionInfoFromIniFile(ini, kEnvironmentSection, m.ModelProgVersionInfo);
    s.NotWinconsoleExeCheckBox = ReadFlag(ini, opt::kNotWinconsoleExe);
    runeng::UpdateUseBatForSim(m.ModelProgVersionInfo);
    if (!refused.empty()) {
      workarea::KXMsgDlg(refused, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7006);
      m.ModelFileName.clear();
    }
    // Still needed after the check above: in a batch run and for the options file, refused is
    // always empty. A batch run drops the model without a dialog, since nobody may be there to
    // close it.
    if (!m.ModelFileName.empty() && !kxsysutils::FileExists(m.ModelFileName)) {
      if (!s.BatchMode)
        workarea::KXMsgDlg("Model Exe File\r\n  " + m.ModelFileName + "\r\n" + "does not exist.", wnd::mtError,
                           wnd::Btns(wnd::mbOK, wnd::mbHelp), 7006);
      m.ModelFileName.clear();
    }
    if (!m.ModelFileName.empty() && !simdet::FindModelFiles(m.ModelFileName)) m.ModelFileName.clear();
    if (!m.ModelFileName.empty()) {
      if (!IsFvsModel(m.ModelFileName)) {
        m.SimProgramName = m.ModelFileName;
      } else {
        // An .fvs model is no program itself, so falvor runs it. When falvor is not available the
        // program name is empty, though the model stays loaded.
        std::string falvor;
        m.SimProgramName = dravol::IsAvailable("falvor", falvor) ? falvor : "";
      }
      m.ModelName = ReadText(ini, opt::kModelName);
      // The name begins the names of the sim-details files: one that would
      // reach outside their folder gives way to the model file's own.
      if (!ModelNameIsSafe(m.ModelName)) {
        const std::string f = rtl::ExtractFileName(m.ModelFileName);
        // Drops the extension, so "sj.exe" gives the name "sj"; a file name without one is used as
        // it stands.
        m.ModelName = rtl::ExtractFileExt(f).empty() ? f : rtl::ChangeFileExt(f, "");
      }
      s.ModelLabel = "Model (click for details): " + m.ModelFileName;
      m.ModelDir = rtl::ExtractFileDir(m.ModelFileName);
      // Holds only when the simulation settings are not read as well: step 8 then points this
      // folder at "data" under the working folder.
      s.DataFilesFolder = m.ModelDir;
      m.MinDinInfo.MinFileName = rel.Fix(ReadText(ini, opt::kModelInfoFile));
      m.MinDinInfo.DinFileName = rel.Fix(ReadText(ini, opt::kDynamicInfoFile));
      m.MinDinInfo.IsDinFile = ReadFlag(ini, opt::kIsDinFile);
    } else {
      // Without a model, all that describes the last one is reset, so that its name, folder and
      // version cannot be used with the next.
      kxutil::InitialiseProgVersionInfo(m.ModelProgVersionInfo);
      s.NotWinconsoleExeCheckBox = false;
      m.ModelDir.clear();
      m.ModelName.clear();
      m.SimProgramName.clear();
      m.MinDinInfo = TMinDinInfo{};
      s.ModelLabel = "(None selected)";
      s.DataFilesFolder = s.ProgramFolder;
    }
  }

  // 6. Input files.
  if (ReadInputFiles) {
    // The list and its origins are cleared and filled together, one entry each per file, so an
    // origin can always be found for a file read here.
    s.FirstYearInputFilesListBox.clear();
    inputFileOrigins.clear();
    rtl::TStringList lines;
    ini.ReadSectionValues(kInputFilesSection, lines);
    // The file's lines, read once, for the line each data file is named on.
    std::vector<std::string> fileLines;
    if (lines.Count() > 0 && kxutil::ReadTextFileLines(FileName, fileLines) != 0) fileLines.clear();
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string& line = lines[i];
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      TFirstPeriodFile f = ParseFirstPeriodFileText(rtl::Trim(line.substr(eq + 1)));
      // An entry that names no file is skipped in both lists. The test comes before Fix, which is
      // meant for real names.
      if (f.FileName.empty()) continue;
      f.FileName = rel.Fix(f.FileName);
      s.FirstYearInputFilesListBox.push_back(f);
      // The name is stored after its move, beside the options file that named it and the line of
      // its key, so a later message about a missing data file can point to the place to change.
      inputFileOrigins.push_back({f.LogicalName,
                                  {f.FileName, FileName,
                                   IniKeyLine(fileLines, kInputFilesSection, rtl::Trim(line.substr(0, eq)))}});
    }
  }

  // 7.
  DoTolmekRE = ReadFlag(ini, opt::kDoTolmekRE);

  // 8. The simulation.
  if (ReadSimSettings) {
    // A batch run that finds no working folder works in the folder it was
    // started in: its check of where to start, its saved sim details and
    // its outputs never go into the installation's program folder, which
    // the window offers only for the user to change.
    const std::string fallback = s.BatchMode && !s.StartUpFolder.empty() ? s.StartUpFolder : s.ProgramFolder;
    R.SimDir = NoTrailingSlash(rel.Fix(ReadText(ini, opt::kSimDirectory, fallback)));
    // A working folder that is gone is replaced by the fallback and does not end the reading.
    // Outside a batch run the fallback is the program folder, which is why the message can name
    // that one.
    if (!kxsysutils::DirectoryExists(R.SimDir)) {
      if (!s.BatchMode)
        workarea::KXMsgDlg("Previously the Working Directory (see Sim Overview page) was\r\n" + R.SimDir + "\r\n" +
                               "Since this directory no longer exists, the Working Directory is now set to" + "\r\n" +
                               s.ProgramFolder + "\r\n" + "You may wish to change this as soon as possible.",
                           wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7009);
      // Remembers the folder that was lost before SimDir is overwritten in the next statement.
      if (isOptionsFile) s.WorkingFolderGone = R.SimDir;
      R.SimDir = fallback;
    }
    s.WorkDirLabel = R.SimDir;
    s.DataFilesFolder = kxsysutils::JoinPath(R.SimDir, "data");
    s.ResultsMapFile = rel.Fix(ReadText(ini, opt::kResultsMapFile));
    // A map file that no longer exists counts as none chosen, and the button, label and edit flag
    // below follow from that one test.
    if (!s.ResultsMapFile.empty() && !kxsysutils::FileExists(s.ResultsMapFile)) s.ResultsMapFile.clear();
    if (!s.ResultsMapFile.empty()) {
      s.MapButtonCaption = "Change";
      s.MapLabel = s.ResultsMapFile;
      s.EditMapButton = true;
    } else {
      s.MapButtonCaption = "Select";
      s.MapLabel = "???.MAP";
      s.EditMapButton = false;
    }
    s.UseSolFilesForShocks = ReadFlag(ini, opt::kSolFileShocks);
    s.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = ReadFlag(ini, opt::kArithProbNotFatalRsl);
    s.DoRECheckBox = DoTolmekRE;
    // Hiding these controls while the feature is switched on would leave the user unable to switch
    // it off, so they are shown. Step 9 holds to the same rule.
    if (s.DoRECheckBox) s.HideRationalExpectations = false;
    s.REIterationsBaseSpinEdit = ReadNumber(ini, opt::kREBaseIterations);
    s.REIterationsRerunSpinEdit = opt::kRERerunIterations.Number;
    s.REIterationsPolicySpinEdit = ReadNumber(ini, opt::kREPolicyIterations);
    // With the feature off, the iteration counts go back to their defaults, whatever the file
    // says.
    if (!s.DoRECheckBox) {
      s.REIterationsBaseSpinEdit = opt::kREBaseIterations.Number;
      s.REIterationsRerunSpinEdit = opt::kRERerunIterations.Number;
      s.REIterationsPolicySpinEdit = opt::kREPolicyIterations.Number;
    }
    s.REPolicyStartSpinEdit = ReadNumber(ini, opt::kREPolicyStartYear);
    s.CreateREHARFiles1 = ReadFlag(ini, opt::kPrepareConvergenceHar);
    s.PreserveREROREXTFiles1 = ReadFlag(ini, opt::kPrepareConvergenceRorext);
    s.PreserveRECSVFiles1 = ReadFlag(ini, opt::kPrepareConvergenceCsv);
    s.CarryOutStandardTolmekREChecks1 = ReadFlag(ini, opt::kStandardTolmekREChecks);
    s.NROFileAllowsSeveralREIterationsonRerun1 = false;
    // Only the exact word "no" stops the rerun; other text, "No" among it, leaves it on.
    dravol::UpdateRerunBaseWithPolClosures(ReadText(ini, opt::kRerunFCWithDev) == "no");
    R.TimeUnit = KnownTimeUnit(ReadText(ini, opt::kTimeUnit));
    const int qm = ReadNumber(ini, opt::kStartDataQuarterOrMonth);
    // A time unit without parts gets the upper limit 0, so no number can pass the range test and
    // the start is 1. For "quarter" a 5 becomes 1, while for "month" it stays 5.
    const int top = R.TimeUnit == "quarter" ? 4 : R.TimeUnit == "month" ? 12 : 0;
    R.StartDataQuarterOrMonth = qm >= 1 && qm <= top ? qm : 1;
    UpdateDravolinFileNamesInfo(R);
  }

  // 9. User options, second part.
  if (ReadUserOptions) {
    // "yes" exactly, case included, as the values are written.
    s.AbbreviatedSSJobs1 = ReadFlag(ini, opt::kAbbreviatedSSJobs);
    s.MakeYonYDiffSS1 = false;
    s.MakeYonYDiffSS1 = ReadFlag(ini, opt::kMakeYonYDifferencesSS);
    s.AccumulateSubtotalsResults1 = ReadFlag(ini, opt::kAccumulateSubtotalsResults);
    s.NeverUseBatJobforSims1 = ReadFlag(ini, opt::kNeverUseBatJobForSims);
    s.DoNotRunSSJobs1 = ReadFlag(ini, opt::kDoNotRunSSJobs);
    s.VisibleLogFiles = ReadFlag(ini, opt::kVisibleLogFiles);
    s.SuppressScreenSaver = ReadFlag(ini, opt::kSuppressScreenSaver);
    s.BringToFrontWhenComplete = ReadFlag(ini, opt::kBringToFrontWhenComplete);
    s.FontSize = ReadNumber(ini, opt::kFontSize);
    // One option feeds two fields: the saved preference, which WriteIniOptions writes back, and
    // the one for this run, which can differ later without being saved.
    s.FewerMessages = s.FewerQuestionsThisRun = ReadFlag(ini, opt::kFewerMessages);
    s.CheckPrerequisites = ReadFlag(ini, opt::kCheckPrerequisites);
    s.ManageMMNZ = ReadFlag(ini, opt::kManageMMNZ);
    // Hidden whatever the file says when the program has none.
    bool hide = s.RationalExpectationsAvailable ? ReadFlag(ini, opt::kHideRationalExpectations) : true;
    // Depends on step 8 having run first when the simulation settings are read too; otherwise the
    // flag already in the state decides.
    if (s.DoRECheckBox) hide = false;
    s.HideRationalExpectations = hide;
    s.MaxConcurrentSSAJobs = ReadNumber(ini, opt::kMaxConcurrentSSAJobs);
  }

  // 10. Solution methods, each with where it was given.
  if (ReadSimSettings) {
    solmdlg::State& sm = solmdlg::state;
    std::vector<std::string> fileLines;
    if (kxutil::ReadTextFileLines(FileName, fileLines) != 0) fileLines.clear();
    methodNotices.clear();
    // The notice of each section: the alternative method's is said only
    // when a period uses it.
    std::string mainNotice, altNotice;
    // Reads one method section into M and A and records in Origin where it came from. It serves
    // the main and the alternative method alike, so both follow the same rules. Notice is filled
    // only when the default method had to stand in.
    auto read = [&](const std::string& Section, kestypes::TSLMethod& M, kestypes::TAutoAccMethod& A,
                    TMethodOrigin& Origin, std::string& Notice) {
      std::string fallback;
      // When the section is incomplete, M holds the default method afterwards, and fallback names
      // the key that was the cause; empty text means that the section was used as written.
      solmdlg::ReadSLMethodFromIni(ini, Section, true, M, &fallback);
      if (M.AutoAccDo)
        solmdlg::ReadAutoAccMethodFromIni(ini, Section, A);
      else
        solmdlg::SetDefaultAutoAccMethod(A);
      // Made after the method is settled, so the origin holds the method really in use. The empty
      // list drops the lines of an earlier reading.
      Origin = TMethodOrigin{FileName, {}, M, A};
      rtl::TStringList keys;
      ini.ReadSection(Section, keys);
      for (int i = 0; i < keys.Count(); ++i) {
        const int line = IniKeyLine(fileLines, Section, keys[i]);
        Origin.Lines.push_back(
            {keys[i], {line, line > 0 ? rtl::Trim(fileLines[static_cast<std::size_t>(line - 1)]) : std::string()}});
      }
      // A section that gives nothing of the method asks for none: only one
      // that gives some of it has what it asked for replaced.
      if (fallback.empty() || keys.Count() == 0) return;
      const auto [line, text] = Origin.LineOf(fallback);
      Notice = "The " + Section + " of " + FileName + " does not give the method whole: " +
          (line > 0 ? text + " (line " + std::to_string(line) + ")" : "it has no " + fallback) +
          ". The default method is used: " + solmdlg::SlDescription(M) +
          ". (Method 1 to 4, NSOL 1 to 3 and each of Steps1, Steps2 and Steps3 must be given, not 0.)";
    };
    read(kSolutionMethodSection, sm.MainSLMethod, sm.MainAutoAccMethod, mainMethodOrigin, mainNotice);
    read(kAlternativeMethodSection, sm.AltSLMethod, sm.AltAutoAccMethod, altMethodOrigin, altNotice);
    s.SolutionMethodLabel = solmdlg::SlDescriptionV2(sm.MainSLMethod, sm.MainAutoAccMethod);
    R.AlternativeSLMethodInUse = ReadFlag(ini, opt::kAlternativeSLMethodInUse);
    // One letter per period, "a" for the alternative method. "uau" chooses it for period 2 alone:
    // periods past the end of a short text count as not chosen, as does an "A".
    const std::string letters = ReadText(ini, opt::kUseAlternativesInYears, std::string(kMaxYear, 'u'));
    for (int i = 1; i <= kMaxYear; ++i)
      R.UseAlternativeSLMethodInYear[i] = i <= static_cast<int>(letters.size()) && letters[i - 1] == 'a';
    // The letters have the last word over the flag just read, so the two cannot disagree. This
    // must come before the notices are gathered, which depends on the flag.
    UpdateAlternativeSLMethodInUseValue();
    for (const std::string& n : {mainNotice, R.AlternativeSLMethodInUse ? altNotice : std::string()})
      if (!n.empty()) methodNotices.push_back(n);
    // The window says it when sim details are loaded (a batch run on its
    // output); the program's own options file holds the method the program
    // last had.
    if (!methodNotices.empty() && !s.BatchMode && !isOptionsFile) {
      std::string text;
      for (const std::string& n : methodNotices) text += (text.empty() ? "" : "\r\n") + n;
      workarea::KXMsgDlg(text, wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7137);
    }
  }

  // 11. User options, third part.
  if (ReadUserOptions) {
    // A viewer or editor that has been removed since is forgotten here, so that it is not started
    // later. The spreadsheet program below is taken without this test.
    auto program = [&](const TOption& o) {
      std::string f = ReadText(ini, o);
      return !f.empty() && kxsysutils::FileExists(f) ? f : std::string();
    };
    s.EditorProgram = program(opt::kEditor);
    s.SpreadsheetProgram = ReadText(ini, opt::kSpreadsheet);
    s.FontSize = ReadNumber(ini, opt::kFontSize, s.FontSize);
    s.SOLViewerProgram = program(opt::kBrintel);
    s.HARViewerProgram = program(opt::kLumivar);
    s.TessaryProgram = program(opt::kTessary);
    s.KestranProgramsFolder = ReadText(ini, opt::kUseKestranDir);
    if (!s.KestranProgramsFolder.empty() && !kxsysutils::DirectoryExists(s.KestranProgramsFolder))
      s.KestranProgramsFolder.clear();
    // Both flags follow from whether a folder is left, so exactly one of them is true.
    s.SpecifyDirKestranprograms1 = !s.KestranProgramsFolder.empty();
    s.UsualMethodforfindingKestranprograms1 = s.KestranProgramsFolder.empty();
    dravol::WhetherToDeleteTempDirFilesOnExit(ReadFlag(ini, opt::kClearTempDirWhenExit), true);
    // A temporary folder saved by version 169 or earlier is not looked at, and the one in use
    // stays. The version was read in step 4, which runs whatever the switches are.
    if (s.DravolVersionRead > 169) {
      const std::string saved = ReadText(ini, opt::kTempDir, s.FoundTempFolder);
      std::string why;
      const std::string t = qmutil::CheckTempDir(saved, s.FoundTempFolder, &why);
      s.TempFolder = s.TempFolderForNextRun = t;
      // Held to the rule every other source is held to, and passed over
      // with the same one line.
      s.SavedTempFolderPassedOver.clear();
      // Speaks only when there is a reason, a folder to use instead, and that folder differs from
      // the saved one; otherwise the notice stays cleared.
      if (!why.empty() && !t.empty() && saved != t)
        s.SavedTempFolderPassedOver = "The temporary folder " + locdirs::VisibleName(saved) + " cannot be used (" +
                                      why + "), so " + t + " is used.";
    }
    s.CompleteBaseFirst1 = ReadFlag(ini, opt::kCompleteBaseFirst);
    s.JobOrder = s.CompleteBaseFirst1 ? "base-ASAP" : "pol-ASAP";
    dravol::StartAddToJobsLogFile(ReadFlag(ini, opt::kAddToJobsLogFile), true);
    // The order of these two calls decides: when the file allows both two and three solves, the
    // second call replaces the first and three are allowed.
    dravol::SetConcurrentSolveStatus(ReadFlag(ini, opt::kAllow2ConcurrentSolves), false, true);
    if (ReadFlag(ini, opt::kAllow3ConcurrentSolves)) dravol::SetConcurrentSolveStatus(false, true, true);
    const std::string outs = ReadText(ini, opt::kOutputsBeforeRun);
    s.OutputsBeforeRunMovetoSubdirectory1 = outs == "move";
    s.OutputsBeforeRunDoNotMoveOrDelete1 = outs == "neither";
    // Deleting is what is left when neither word matches exactly, so an unknown or misspelt word
    // means "delete", and always just one of the three flags is true.
    s.OutputsBeforeRunDelete1 = !s.OutputsBeforeRunMovetoSubdirectory1 && !s.OutputsBeforeRunDoNotMoveOrDelete1;
    s.StopIfSimJobCrashes = ReadText(ini, opt::kIfSimJobCrashes) == "stop";
    const std::string archive = dravol::ArchiveFolder();
    const std::string clsh = kxsysutils::JoinPath(archive, "clos-sh");
    // Reads one archive folder, with a standard place as its default. The default passes through
    // Fix like a value from the file.
    auto folder = [&](const TOption& o, const std::string& def, std::string& target) {
      const std::string v = rel.Fix(ReadText(ini, o, def));
      if (v != target) target = v;
    };
    folder(opt::kSaveZipArchiveDir, archive, s.SaveZipArchiveFolder);
    folder(opt::kSaveClShZipArchiveDir, clsh, s.SaveClosureShockZipFolder);
    folder(opt::kLoadZipArchiveDir, archive, s.LoadZipArchiveFolder);
    folder(opt::kLoadClShZipArchiveDir, clsh, s.LoadClosureShockZipFolder);
    s.LastRunWasBatch = ReadFlag(ini, opt::kLastRunInBatchMode);
  }

  // 12. Lengths of the periods.
  if (ReadSimSettings) {
    const int n = ReadNumber(ini, opt::kNumberPeriods);
    // A count outside 0 to kMaxYear changes no length. Within it, only periods 1 to n are read,
    // and later ones keep what they had.
    if (n >= 1 && n <= kMaxYear) {
      for (int i = 1; i <= n; ++i) {
        const int v = ini.ReadInteger(kLengthPeriodsSection, std::to_string(i), opt::kLengthOfPeriod.Number);
        // A length outside its range is passed over, and the period keeps its earlier length.
        if (opt::kLengthOfPeriod.Range.Holds(v)) R.LengthPeriods[i] = v;
      }
    } else if (n == 0) {
      // No periods given means a fresh start: each length becomes 1.
      R.LengthPeriods.fill(1);
    }
  }

  // 13.
  CalcDataYearForPeriod(R);
  // Runs at the end of each reading, whatever was read, because the form shows the lengths that
  // step 12 may have changed.
  dravol::Form().UpdateLengthPeriodsStuff();
}

// Writes the whole state, with no switches as for reading. False means that the file was not
// written; Why, if given, then receives the reason. Exceptions derived from std::exception are
// caught and end as false too, so the caller needs only the result. The second argument is not
// used.
bool WriteIniOptions(const std::string& FileName, std::string /*ErrorText*/, std::string* Why) {
  try {
    kxinifiles::CloseMemIniCache();
    auto ex = std::make_unique<kxinifiles::TMemIniFileEx>(FileName);
    // The ini object takes over ownership in the next statement, but the final update needs the
    // inner object. The plain pointer is valid for as long as ini lives, which is until the end of
    // this block.
    kxinifiles::TMemIniFileEx* raw = ex.get();
    kxinifiles::TMemIniFileImp ini(std::move(ex));
    dravol::State& s = dravol::state;
    TSimRecord& R = dravol::SimRec();
    ModelState& m = model;
    UpdateDINStatus(true);

    WriteFlag(ini, opt::kWarnAboutTempDirName, s.WarnAboutTempFolderName);
    WriteNumber(ini, opt::kDravolVersion, kDravolVersion);

    WriteText(ini, opt::kModel, m.ModelFileName);
    kxutil::WriteProgVersionInfoToIni(ini, m.ModelProgVersionInfo);
    WriteFlag(ini, opt::kNotWinconsoleExe, s.NotWinconsoleExeCheckBox);
    WriteText(ini, opt::kModelName, m.ModelName);
    WriteText(ini, opt::kModelInfoFile, m.MinDinInfo.MinFileName);
    WriteText(ini, opt::kDynamicInfoFile, m.MinDinInfo.DinFileName);
    // The packed date uses all 32 bits, so from the year 2044 on (64 in the top 7 bits) it is
    // written as a negative number.
    WriteNumber(ini, opt::kMinFileId, static_cast<std::int32_t>(PackedFileDate(m.MinDinInfo.MinFileId)));
    WriteNumber(ini, opt::kDinFileId, static_cast<std::int32_t>(PackedFileDate(m.MinDinInfo.DinFileId)));
    WriteFlag(ini, opt::kIsDinFile, m.MinDinInfo.IsDinFile);

    WriteText(ini, opt::kSimDirectory, R.SimDir);
    WriteText(ini, opt::kResultsMapFile, s.ResultsMapFile);
    WriteFlag(ini, opt::kSolFileShocks, s.UseSolFilesForShocks);
    WriteFlag(ini, opt::kArithProbNotFatalRsl, s.ArithmeticProblemsNotFatalforSpreadsheetJobs1);
    WriteFlag(ini, opt::kDoTolmekRE, s.DoRECheckBox);
    WriteNumber(ini, opt::kREBaseIterations, s.REIterationsBaseSpinEdit);
    WriteNumber(ini, opt::kRERerunIterations, s.REIterationsRerunSpinEdit);
    WriteNumber(ini, opt::kREPolicyIterations, s.REIterationsPolicySpinEdit);
    WriteNumber(ini, opt::kREPolicyStartYear, s.REPolicyStartSpinEdit);
    WriteFlag(ini, opt::kPrepareConvergenceHar, s.CreateREHARFiles1);
    WriteFlag(ini, opt::kPrepareConvergenceRorext, s.PreserveREROREXTFiles1);
    WriteFlag(ini, opt::kPrepareConvergenceCsv, s.PreserveRECSVFiles1);
    WriteFlag(ini, opt::kStandardTolmekREChecks, s.CarryOutStandardTolmekREChecks1);
    WriteFlag(ini, opt::kSeveralREIterationsOnRerun, s.NROFileAllowsSeveralREIterationsonRerun1);
    // The state holds the opposite of the option, so it is negated here, just as the reader turns
    // it back.
    WriteFlag(ini, opt::kRerunFCWithDev, !s.DoNotRerunBaseWithPolClosures);
    WriteText(ini, opt::kTimeUnit, R.TimeUnit);
    WriteNumber(ini, opt::kStartDataQuarterOrMonth, R.StartDataQuarterOrMonth);

    WriteFlag(ini, opt::kAbbreviatedSSJobs, s.AbbreviatedSSJobs1);
    WriteFlag(ini, opt::kMakeYonYDifferencesSS, s.MakeYonYDiffSS1);
    WriteFlag(ini, opt::kAccumulateSubtotalsResults, s.AccumulateSubtotalsResults1);
    WriteFlag(ini, opt::kNeverUseBatJobForSims, s.NeverUseBatJobforSims1);
    WriteFlag(ini, opt::kDoNotRunSSJobs, s.DoNotRunSSJobs1);
    WriteFlag(ini, opt::kVisibleLogFiles, s.VisibleLogFiles);
    WriteFlag(ini, opt::kSuppressScreenSaver, s.SuppressScreenSaver);
    WriteFlag(ini, opt::kBringToFrontWhenComplete, s.BringToFrontWhenComplete);
    // What Kept returns goes into the state as well as the file, so the two cannot hold different
    // sizes.
    s.FontSize = Kept(opt::kFontSize, s.FontSize, opt::kFontSize.Number);
    WriteNumber(ini, opt::kFontSize, s.FontSize);
    WriteFlag(ini, opt::kFewerMessages, s.FewerMessages);
    WriteFlag(ini, opt::kCheckPrerequisites, s.CheckPrerequisites);
    WriteFlag(ini, opt::kManageMMNZ, s.ManageMMNZ);
    WriteFlag(ini, opt::kHideRationalExpectations, s.HideRationalExpectations);
    WriteNumber(ini, opt::kMaxConcurrentSSAJobs, s.MaxConcurrentSSAJobs);
    WriteText(ini, opt::kEditor, s.EditorProgram);
    WriteText(ini, opt::kSpreadsheet, s.SpreadsheetProgram);
    WriteText(ini, opt::kBrintel, s.SOLViewerProgram);
    WriteText(ini, opt::kLumivar, s.HARViewerProgram);
    WriteText(ini, opt::kTessary, s.TessaryProgram);
    WriteText(ini, opt::kUseKestranDir, s.KestranProgramsFolder);
    WriteFlag(ini, opt::kClearTempDirWhenExit, s.DeleteTempFilesOnExit);
    // The folder chosen for the next start; the one in use until then is
    // not written.
    WriteText(ini, opt::kTempDir, s.TempFolderForNextRun);
    WriteFlag(ini, opt::kCompleteBaseFirst, s.CompleteBaseFirst1);
    WriteFlag(ini, opt::kAddToJobsLogFile, s.AddtoJobsLogFile1);
    WriteFlag(ini, opt::kAllow2ConcurrentSolves, s.Allow2ConcurrentSolves1);
    WriteFlag(ini, opt::kAllow3ConcurrentSolves, s.Allow3ConcurrentSolves1);
    // Follows from the first flag that is true, in the same words the reader compares with.
    // "delete" covers all the rest.
    WriteText(ini, opt::kOutputsBeforeRun,
              s.OutputsBeforeRunMovetoSubdirectory1   ? "move"
              : s.OutputsBeforeRunDoNotMoveOrDelete1 ? "neither"
                                                     : "delete");
    WriteText(ini, opt::kIfSimJobCrashes, s.StopIfSimJobCrashes ? "stop" : "continue");
    WriteText(ini, opt::kSaveZipArchiveDir, s.SaveZipArchiveFolder);
    WriteText(ini, opt::kSaveClShZipArchiveDir, s.SaveClosureShockZipFolder);
    WriteText(ini, opt::kLoadZipArchiveDir, s.LoadZipArchiveFolder);
    WriteText(ini, opt::kLoadClShZipArchiveDir, s.LoadClosureShockZipFolder);
    // The mode of this run is stored for the next one, which reads it as LastRunWasBatch.
    WriteFlag(ini, opt::kLastRunInBatchMode, s.BatchMode);
    WriteFlag(ini, opt::kUseCMFStart, s.UseCMFStart[0]);
    WriteFlag(ini, opt::kUseRunSpecificCMFStart, s.UseCMFStart[1]);

    // Keys are numbered from 0, so the old section must go first. After a change from five files
    // to three, keys 3 and 4 would otherwise remain and come back at the next reading.
    ini.EraseSection(kInputFilesSection);
    // An entry without a value keeps the section in the file when there are no data files.
    if (s.FirstYearInputFilesListBox.empty()) ini.WriteString(kInputFilesSection, "0", "");
    for (std::size_t i = 0; i < s.FirstYearInputFilesListBox.size(); ++i)
      ini.WriteString(kInputFilesSection, std::to_string(i), FirstPeriodFileText(s.FirstYearInputFilesListBox[i]));

    const solmdlg::State& sm = solmdlg::state;
    solmdlg::WriteSLMethodToIni(kSolutionMethodSection, sm.MainSLMethod, ini);
    // The settings for automatic accuracy are written only when the method uses it, which matches
    // the reader: without it, they are set to their defaults.
    if (sm.MainSLMethod.AutoAccDo) solmdlg::WriteAutoAccMethodToIni(kSolutionMethodSection, sm.MainAutoAccMethod, ini);
    solmdlg::WriteSLMethodToIni(kAlternativeMethodSection, sm.AltSLMethod, ini);
    if (sm.AltSLMethod.AutoAccDo) solmdlg::WriteAutoAccMethodToIni(kAlternativeMethodSection, sm.AltAutoAccMethod, ini);
    // Brings the flag up to date before it is written, since the yearly choices may have changed
    // since it was last worked out.
    UpdateAlternativeSLMethodInUseValue();
    WriteFlag(ini, opt::kAlternativeSLMethodInUse, R.AlternativeSLMethodInUse);
    // The reverse of the reading: one letter for each of the kMaxYear periods. Period i stands at
    // position i - 1, so with only period 2 chosen the text starts "uau".
    std::string letters(kMaxYear, 'u');
    for (int i = 1; i <= kMaxYear; ++i)
      if (R.UseAlternativeSLMethodInYear[i]) letters[static_cast<std::size_t>(i - 1)] = 'a';
    WriteText(ini, opt::kUseAlternativesInYears, letters);

    WriteNumber(ini, opt::kNumberPeriods, R.NumYear);
    // Lengths are written for the periods in use only; the count written just before tells the
    // reader how many keys to expect.
    for (int i = 1; i <= R.NumYear; ++i) ini.WriteInteger(kLengthPeriodsSection, std::to_string(i), R.LengthPeriods[i]);

    // Up to here the changes exist only in memory. This one call brings them to the disk, so an
    // exception before it leaves the file as it was.
    const kxgenfunc::TResult<> r = kxinifiles::UpdateMemIniFile(raw, false);
    // The system's reason ends the message of the failed write.
    if (!r.OK && Why) {
      // The pattern is three characters long, a closing quote, a full stop and a space, and the
      // reason begins right after them: from a message ending in x.ini". Disk full, Why gets "Disk
      // full". The last match is taken, as a file name could hold the same characters. Without a
      // match the whole message is given.
      const std::size_t dot = r.Msg.rfind("\". ");
      *Why = dot == std::string::npos ? r.Msg : r.Msg.substr(dot + 3);
    }
    return r.OK;
  } catch (const std::exception& e) {
    if (Why) *Why = e.what();
    return false;
  }
}

}  // namespace simdet
