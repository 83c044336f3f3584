// The options of the options file "Dravolin.ini" (also the ".ds1" of a
// sim-details file and the "app.ds1" of an ingredients archive), one row
// each: its section and key, its form on the file, its default when the key
// is absent, the values the reader keeps and the window's control that shows
// it. The reader and the writer (gui/sim/options.cpp), the start values of
// the application state, the limits of the window's spin edits and the
// other files that share a key (the run records, the sim details) all take
// them from here, so a key, a default or a range is written once.
//
// kOptionTable lists the rows in the order the writer writes them; the
// section "Input Files" and the solution methods' own keys are written by
// their own routines and are not rows.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "gui/support/kxinifiles.h"

namespace simdet {

// A range of whole numbers, both ends included.
struct TIntRange {
  int Lo, Hi;
  constexpr bool Holds(int v) const { return v >= Lo && v <= Hi; }
};
inline constexpr TIntRange kAnyInt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

enum class TOptionForm {
  Boolean,  // the ini service's "1"/"0"
  YesNo,    // the words "yes" and "no"
  Integer,
  Text,     // a word, a name, a file or a folder
};

// What the reader does with an integer outside Range.
enum class TOutOfRange {
  Default,  // takes the default
  Nearer,   // takes the nearer end of the range
};

struct TOption {
  const char* Section;
  const char* Key;
  TOptionForm Form;
  // The default when the key is absent: On for a Boolean or yes/no option,
  // Number for an integer, Words for a text ("" also where the reader's
  // caller supplies a default found at run time: a folder).
  bool On = false;
  std::int32_t Number = 0;
  const char* Words = "";
  // The integers the reader keeps; a spin edit that shows the option allows
  // exactly these, so a value set in the window comes back the same after
  // a restart.
  TIntRange Range = kAnyInt;
  TOutOfRange OutOfRange = TOutOfRange::Default;
  // The window's control or menu item that shows the option ("" for none).
  const char* Control = "";
  bool WrittenOnly = false;  // never read back from this file
  bool ReadOnly = false;     // never written
};

inline constexpr const char* kOptionsSection = "Options";
inline constexpr const char* kEnvironmentSection = "Environment";
inline constexpr const char* kSolutionMethodSection = "Solution Method";
inline constexpr const char* kAlternativeMethodSection = "Alternative Solution Method";
inline constexpr const char* kLengthPeriodsSection = "Length Periods";
inline constexpr const char* kInputFilesSection = "Input Files";

namespace opt {

using F = TOptionForm;
inline constexpr const char* O = kOptionsSection;
inline constexpr const char* E = kEnvironmentSection;

// ---- Section "Options" -----------------------------------------------------------------------
inline constexpr TOption kWarnAboutTempDirName{.Section = O, .Key = "Warn about Temp Dir name", .Form = F::Boolean,
                                               .On = true};
inline constexpr TOption kDeveloperMode{.Section = O, .Key = "DeveloperMode", .Form = F::Boolean, .ReadOnly = true};
inline constexpr TOption kPlayMusic{.Section = O, .Key = "PlayMusic", .Form = F::Boolean, .ReadOnly = true};
inline constexpr TOption kDravolVersion{.Section = O, .Key = "DravolVersion", .Form = F::Integer};

// ---- The model -------------------------------------------------------------------------------
inline constexpr TOption kModel{.Section = E, .Key = "Model", .Form = F::Text};
inline constexpr TOption kNotWinconsoleExe{.Section = E, .Key = "Not winconsole exe", .Form = F::Boolean,
                                           .Control = "NotWinconsoleExeCheckBox"};
inline constexpr TOption kModelName{.Section = E, .Key = "Model Name", .Form = F::Text};
inline constexpr TOption kModelInfoFile{.Section = E, .Key = "Model Info File", .Form = F::Text};
inline constexpr TOption kDynamicInfoFile{.Section = E, .Key = "Dynamic Info File", .Form = F::Text};
inline constexpr TOption kMinFileId{.Section = E, .Key = "MIN File Id", .Form = F::Integer, .WrittenOnly = true};
inline constexpr TOption kDinFileId{.Section = E, .Key = "DIN File Id", .Form = F::Integer, .WrittenOnly = true};
inline constexpr TOption kIsDinFile{.Section = E, .Key = "Is DIN file", .Form = F::Boolean};

// ---- The simulation --------------------------------------------------------------------------
// The default of "Sim Directory" is the folder of the file read (or the
// program's folder), which the reader supplies.
inline constexpr TOption kSimDirectory{.Section = E, .Key = "Sim Directory", .Form = F::Text};
inline constexpr TOption kResultsMapFile{.Section = E, .Key = "Results Map File", .Form = F::Text};
inline constexpr TOption kSolFileShocks{.Section = E, .Key = "Sol File Shocks", .Form = F::Boolean,
                                        .Control = "UseSOLfilesforShocks"};
inline constexpr TOption kArithProbNotFatalRsl{.Section = E, .Key = "Arith Prob Not Fatal RSL", .Form = F::Boolean,
                                               .Control = "ArithmeticProblemsNotFatalforSpreadsheetJobs1"};
inline constexpr TOption kDoTolmekRE{.Section = E, .Key = "Do Tolmek RE", .Form = F::Boolean,
                                     .Control = "DoRECheckBox"};
inline constexpr TOption kREBaseIterations{.Section = E, .Key = "Tolmek RE Base Iterations", .Form = F::Integer,
                                           .Number = 30, .Range = {1, 99}, .Control = "REIterationsBaseSpinEdit"};
// Written only: on reading the Rerun iterations are 1.
inline constexpr TOption kRERerunIterations{.Section = E, .Key = "Tolmek RE Rerun Iterations", .Form = F::Integer,
                                            .Number = 1, .Range = {1, 99}, .Control = "REIterationsRerunSpinEdit",
                                            .WrittenOnly = true};
inline constexpr TOption kREPolicyIterations{.Section = E, .Key = "Tolmek RE Policy Iterations", .Form = F::Integer,
                                             .Number = 20, .Range = {1, 99}, .Control = "REIterationsPolicySpinEdit"};
// The periods before the first policy shock at which the Policy starts.
inline constexpr TOption kREPolicyStartYear{.Section = E, .Key = "Tolmek RE Policy Start Year", .Form = F::Integer,
                                            .Number = 0, .Range = {0, 99}, .Control = "REPolicyStartSpinEdit"};
inline constexpr TOption kPrepareConvergenceHar{.Section = E, .Key = "Prepare Convergence HAR files",
                                                .Form = F::Boolean, .On = true, .Control = "CreateREHARFiles1"};
inline constexpr TOption kPrepareConvergenceRorext{.Section = E, .Key = "Prepare Convergence ROREXT files",
                                                   .Form = F::Boolean, .On = true,
                                                   .Control = "PreserveREROREXTFiles1"};
inline constexpr TOption kPrepareConvergenceCsv{.Section = E, .Key = "Prepare Convergence CSV files",
                                                .Form = F::Boolean, .On = true, .Control = "PreserveRECSVFiles1"};
inline constexpr TOption kStandardTolmekREChecks{.Section = E, .Key = "Do Standard TOLMEK RE checks",
                                                 .Form = F::Boolean, .On = true,
                                                 .Control = "CarryOutStandardTolmekREChecks1"};
inline constexpr TOption kSeveralREIterationsOnRerun{.Section = E, .Key = "Allow several TOLMEK RE iterations on Rerun",
                                                     .Form = F::Boolean,
                                                     .Control = "NROFileAllowsSeveralREIterationsonRerun1",
                                                     .WrittenOnly = true};
// "no" means the base is not rerun with the policy closures, any other word
// that it is.
inline constexpr TOption kRerunFCWithDev{.Section = E, .Key = "Rerun FC with Dev", .Form = F::YesNo, .On = true,
                                         .Control = "DoRerunBaseWithPolClosures1"};
// "year", "quarter" or "month"; any other word is "year".
inline constexpr TOption kTimeUnit{.Section = E, .Key = "Time Unit", .Form = F::Text, .Words = "year"};
// Kept when it is a quarter (1..4) or a month (1..12) of the time unit read,
// otherwise 1.
inline constexpr TOption kStartDataQuarterOrMonth{.Section = E, .Key = "Start data quarter or month",
                                                  .Form = F::Integer, .Control = "StartQuarterSpinEdit"};

// ---- User options ----------------------------------------------------------------------------
inline constexpr TOption kAbbreviatedSSJobs{.Section = E, .Key = "Abbreviated SS jobs", .Form = F::YesNo,
                                            .Control = "AbbreviatedSSJobs1"};
inline constexpr TOption kMakeYonYDifferencesSS{.Section = E, .Key = "Make YonY Differences SS", .Form = F::YesNo,
                                                .Control = "MakeYonYDiffSS1"};
inline constexpr TOption kAccumulateSubtotalsResults{.Section = E, .Key = "Accumulate subtotals results",
                                                     .Form = F::YesNo, .Control = "AccumulateSubtotalsResults1"};
inline constexpr TOption kNeverUseBatJobForSims{.Section = E, .Key = "Never use bat job for simulations",
                                                .Form = F::YesNo, .Control = "NeverUseBatJobforSims1"};
inline constexpr TOption kDoNotRunSSJobs{.Section = E, .Key = "Do Not Run SS Jobs", .Form = F::YesNo,
                                         .Control = "DoNotRunSSJobs1"};
inline constexpr TOption kVisibleLogFiles{.Section = E, .Key = "Visible Log Files", .Form = F::Boolean,
                                          .Control = "VisibleLOGfiles1"};
inline constexpr TOption kSuppressScreenSaver{.Section = E, .Key = "Suppress Screen Saver", .Form = F::Boolean,
                                              .On = true, .Control = "SuppressScreenSaver1"};
inline constexpr TOption kBringToFrontWhenComplete{.Section = E, .Key = "Bring To Front When Complete",
                                                   .Form = F::Boolean, .On = true,
                                                   .Control = "BringDravolinToFrontWhenComplete1"};
// Brought into its range on reading and on writing; the window's font-size
// buttons and keys step within it.
inline constexpr TOption kFontSize{.Section = E, .Key = "FontSize", .Form = F::Integer, .Number = 16,
                                   .Range = {8, 25}, .OutOfRange = TOutOfRange::Nearer};
inline constexpr TOption kFewerMessages{.Section = E, .Key = "Fewer Messages", .Form = F::Boolean,
                                        .Control = "FewerMessagesandQuestions1"};
inline constexpr TOption kCheckPrerequisites{.Section = E, .Key = "Check Prerequisites", .Form = F::Boolean,
                                             .On = true, .Control = "CheckJobPrerequisites1"};
inline constexpr TOption kManageMMNZ{.Section = E, .Key = "Manage MMNZ", .Form = F::Boolean, .On = true,
                                     .Control = "ManageMMNZ1"};
inline constexpr TOption kHideRationalExpectations{.Section = E, .Key = "HideRationalExpectations",
                                                   .Form = F::Boolean, .On = true,
                                                   .Control = "HideRationalExpectations1"};
// The most sensitivity-analysis solves run at once (also "-maxconcssa").
inline constexpr TOption kMaxConcurrentSSAJobs{.Section = E, .Key = "MaxConcurrentSSAJobs", .Form = F::Integer,
                                               .Number = 3, .Range = {1, 20},
                                               .Control = "MaxConcurrentSolvesSpinEdit1"};
inline constexpr TOption kEditor{.Section = E, .Key = "Editor", .Form = F::Text};
inline constexpr TOption kSpreadsheet{.Section = E, .Key = "Spreadsheet", .Form = F::Text};
inline constexpr TOption kBrintel{.Section = E, .Key = "Brintel", .Form = F::Text};
inline constexpr TOption kLumivar{.Section = E, .Key = "Lumivar", .Form = F::Text};
inline constexpr TOption kTessary{.Section = E, .Key = "Tessary", .Form = F::Text};
inline constexpr TOption kUseKestranDir{.Section = E, .Key = "UseKestranDir", .Form = F::Text,
                                        .Control = "SpecifyDirKESTRANprograms1"};
inline constexpr TOption kClearTempDirWhenExit{.Section = E, .Key = "Clear Temp Dir when Exit", .Form = F::Boolean,
                                               .On = true, .Control = "DelTempDirFileswhenExit1"};
// The default is the temporary folder found at start-up.
inline constexpr TOption kTempDir{.Section = E, .Key = "TempDir", .Form = F::Text};
inline constexpr TOption kCompleteBaseFirst{.Section = E, .Key = "Complete Base First", .Form = F::Boolean,
                                            .Control = "CompleteBaseFirst1"};
inline constexpr TOption kAddToJobsLogFile{.Section = E, .Key = "Add to Jobs Log File", .Form = F::Boolean,
                                           .Control = "AddtoJobsLogFile1"};
inline constexpr TOption kAllow2ConcurrentSolves{.Section = E, .Key = "Allow 2 Concurrent Solves",
                                                 .Form = F::Boolean, .Control = "Allow2ConcurrentSolves1"};
inline constexpr TOption kAllow3ConcurrentSolves{.Section = E, .Key = "Allow 3 Concurrent Solves",
                                                 .Form = F::Boolean, .Control = "Allow3ConcurrentSolves1"};
// "move", "delete" or "neither", compared exactly; any other word is "delete".
inline constexpr TOption kOutputsBeforeRun{.Section = E, .Key = "Outputs Before Run", .Form = F::Text,
                                           .Words = "delete", .Control = "OutputsBeforeRun1"};
// "stop" exactly, or "continue".
inline constexpr TOption kIfSimJobCrashes{.Section = E, .Key = "If sim job crashes", .Form = F::Text,
                                          .Words = "continue", .Control = "IfSimJobCrashes1"};
// The defaults of the four archive folders are the archive folder and its
// "clos-sh", which the reader supplies.
inline constexpr TOption kSaveZipArchiveDir{.Section = E, .Key = "Save Zip Archive Dir", .Form = F::Text};
inline constexpr TOption kSaveClShZipArchiveDir{.Section = E, .Key = "Save Cl-Sh Zip Archive Dir", .Form = F::Text};
inline constexpr TOption kLoadZipArchiveDir{.Section = E, .Key = "Load Zip Archive Dir", .Form = F::Text};
inline constexpr TOption kLoadClShZipArchiveDir{.Section = E, .Key = "Load Cl-Sh Zip Archive Dir", .Form = F::Text};
inline constexpr TOption kLastRunInBatchMode{.Section = E, .Key = "Last Run in Batch Mode", .Form = F::Boolean};
// The two CMFSTART switches: the run records keep them per job.
inline constexpr TOption kUseCMFStart{.Section = E, .Key = "Use CMFStart", .Form = F::Boolean, .On = true,
                                      .WrittenOnly = true};
inline constexpr TOption kUseRunSpecificCMFStart{.Section = E, .Key = "Use RunSpecific CMFStart", .Form = F::Boolean,
                                                 .On = true, .WrittenOnly = true};

// ---- The alternative solution method and the lengths of the periods --------------------------
inline constexpr TOption kAlternativeSLMethodInUse{.Section = kAlternativeMethodSection,
                                                   .Key = "Alternative SLMethod In Use", .Form = F::Boolean};
// One letter a period: "a" the alternative method, any other the main one.
// The default is a "u" for every period, which the reader supplies.
inline constexpr TOption kUseAlternativesInYears{.Section = kAlternativeMethodSection,
                                                 .Key = "Use Alternatives in Years", .Form = F::Text};
inline constexpr TOption kNumberPeriods{.Section = kLengthPeriodsSection, .Key = "Number periods",
                                        .Form = F::Integer};
// The key of each period is its number; a length outside the range leaves
// the period's length as it was.
inline constexpr TOption kLengthOfPeriod{.Section = kLengthPeriodsSection, .Key = "", .Form = F::Integer,
                                         .Number = 1, .Range = {1, 99}, .Control = "LengthPeriodsSpinEdit"};

}  // namespace opt

// Every option, in the order the writer writes them.
inline constexpr const TOption* kOptionTable[] = {
    &opt::kWarnAboutTempDirName, &opt::kDeveloperMode, &opt::kPlayMusic, &opt::kDravolVersion,
    &opt::kModel, &opt::kNotWinconsoleExe, &opt::kModelName, &opt::kModelInfoFile, &opt::kDynamicInfoFile,
    &opt::kMinFileId, &opt::kDinFileId, &opt::kIsDinFile,
    &opt::kSimDirectory, &opt::kResultsMapFile, &opt::kSolFileShocks, &opt::kArithProbNotFatalRsl,
    &opt::kDoTolmekRE, &opt::kREBaseIterations, &opt::kRERerunIterations, &opt::kREPolicyIterations,
    &opt::kREPolicyStartYear, &opt::kPrepareConvergenceHar, &opt::kPrepareConvergenceRorext,
    &opt::kPrepareConvergenceCsv, &opt::kStandardTolmekREChecks, &opt::kSeveralREIterationsOnRerun,
    &opt::kRerunFCWithDev, &opt::kTimeUnit, &opt::kStartDataQuarterOrMonth,
    &opt::kAbbreviatedSSJobs, &opt::kMakeYonYDifferencesSS, &opt::kAccumulateSubtotalsResults,
    &opt::kNeverUseBatJobForSims, &opt::kDoNotRunSSJobs, &opt::kVisibleLogFiles, &opt::kSuppressScreenSaver,
    &opt::kBringToFrontWhenComplete, &opt::kFontSize, &opt::kFewerMessages, &opt::kCheckPrerequisites,
    &opt::kManageMMNZ, &opt::kHideRationalExpectations, &opt::kMaxConcurrentSSAJobs, &opt::kEditor,
    &opt::kSpreadsheet, &opt::kBrintel, &opt::kLumivar, &opt::kTessary, &opt::kUseKestranDir,
    &opt::kClearTempDirWhenExit, &opt::kTempDir, &opt::kCompleteBaseFirst, &opt::kAddToJobsLogFile,
    &opt::kAllow2ConcurrentSolves, &opt::kAllow3ConcurrentSolves, &opt::kOutputsBeforeRun,
    &opt::kIfSimJobCrashes, &opt::kSaveZipArchiveDir, &opt::kSaveClShZipArchiveDir, &opt::kLoadZipArchiveDir,
    &opt::kLoadClShZipArchiveDir, &opt::kLastRunInBatchMode, &opt::kUseCMFStart, &opt::kUseRunSpecificCMFStart,
    &opt::kAlternativeSLMethodInUse, &opt::kUseAlternativesInYears, &opt::kNumberPeriods, &opt::kLengthOfPeriod,
};

// ---- Reading and writing one option ----------------------------------------------------------
// Each reads the option's key of its section (or of Section, for the other
// files that share a key) with the option's default; an integer outside the
// range gives the default or the nearer end, as the option says.

bool ReadFlag(kxinifiles::IMemIniFile& Ini, const TOption& O);
std::int32_t ReadNumber(kxinifiles::IMemIniFile& Ini, const TOption& O);
// The same with a default of the caller's (the value in use).
std::int32_t ReadNumber(kxinifiles::IMemIniFile& Ini, const TOption& O, std::int32_t Default);
std::string ReadText(kxinifiles::IMemIniFile& Ini, const TOption& O);
std::string ReadText(kxinifiles::IMemIniFile& Ini, const TOption& O, const std::string& Default);
bool ReadFlagIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O);
std::string ReadTextIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O);
// The time unit a "Time Unit" word gives: "quarter" or "month" as written,
// any other word "year".
std::string KnownTimeUnit(const std::string& Word);
// An integer option's value as the reader keeps it.
std::int32_t Kept(const TOption& O, std::int32_t Value, std::int32_t Default);

void WriteFlag(kxinifiles::IMemIniFile& Ini, const TOption& O, bool Value);
void WriteNumber(kxinifiles::IMemIniFile& Ini, const TOption& O, std::int32_t Value);
void WriteText(kxinifiles::IMemIniFile& Ini, const TOption& O, const std::string& Value);
void WriteFlagIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O, bool Value);
void WriteTextIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O,
                 const std::string& Value);

}  // namespace simdet
