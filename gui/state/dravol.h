// The orchestrator's application state, below the run engine, the
// simulation details and the sensitivity analysis: the program-wide globals,
// the batch requests, the options and run preferences, and every menu item
// or control that those layers read, each a field holding its checked state
// or value. None of them needs a window: calls into the main window
// (gui/main) go through IDravolinForm, which the window registers; until
// then a recording stand-in answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/forms/mruitems.h"
#include "gui/state/datafiles.h"
#include "gui/state/optiontable.h"
#include "gui/state/simrec.h"
#include "gui/support/kxgenfunc.h"

namespace dravol {

// Names of the three run records in the keep folder.
struct TKeepRunInfo {
  std::array<std::string, 3> RunIniFileNames;  // "base.ini", "rbase.ini", "pol.ini"
};
// The run records' names in the keep folder, and the record of sim type 1,
// 2 or 3 ("" for any other).
void SetUpKeepRunInfo(const std::string& KeepFolder, TKeepRunInfo& Info);
std::string RunIniFileName(const TKeepRunInfo& Info, int SimType);
// True while another copy that runs holds the keep folder: this copy then
// writes none of its records (and starts no job). Its lock is tried again
// each time, so a copy whose other copy has ended takes the folder. Why
// (when given): the refusal of a job, naming the part of the other copy's
// job that runs, or that copy ("Cannot <What> since ...").
bool KeepFolderIsAnotherCopys(std::string* Why = nullptr, const std::string& What = "start the job");

struct State {
  // ---- Program start, folders and close-down -----------------------------------------
  // The loaded model (file, folder, name) is simdet::model.
  std::string ProgramFolder;
  // The folder this copy of the program works in: its own folder inside
  // TempParentFolder (the temporary folder found at the start, or the one
  // the options file remembers), which copies of the program running at
  // the same time share (platform/system/instance_folder.h).
  std::string TempFolder;
  std::string TempParentFolder;
  std::string TempFolderForNextRun;
  std::string FoundTempFolder;
  std::string KeepFolder;
  std::string OptionsFolder;
  bool TempFolderOk = false;
  bool KeepFolderOk = false;
  // Another copy that runs holds the keep folder (a window started beside
  // it): its run records, current state and options are that copy's.
  bool KeepFolderOfAnotherCopy = false;
  std::string KeepFolderRefusal;  // why a keep folder found was not taken, naming it
  std::string KeepFoldersPassedOver;  // with none found, each candidate and why it could not be used
  std::string TempFolderRefusal;  // with no temporary folder found, why each candidate was not taken
  // The line that names the folder of TempDir= passed over, why, and the
  // folder used in its place; "" when none was.
  std::string SavedTempFolderPassedOver;
  bool WarnAboutTempFolderName = true;
  std::string SaveZipArchiveFolder, SaveClosureShockZipFolder, LoadZipArchiveFolder, LoadClosureShockZipFolder;
  // The folder of the zip archives chosen at start (SetUpArchiveFolder);
  // empty before, which means "archive" in the program's folder.
  std::string ArchiveFolder;
  bool ArchiveInUserDataFolder = false;
  std::string MainHelpFile, ContentsHelpFile, RationalExpectationsHelpFile, SSAHelpFile;
  std::string EditorProgram, SpreadsheetProgram, SOLViewerProgram, HARViewerProgram, TessaryProgram;
  std::string KestranProgramsFolder;
  std::string ResultsMapFile;
  TKeepRunInfo KeepRunInfo;
  std::string CurrentStateFile;
  bool CurrentStateReadError = false;
  bool BatchMode = false;
  bool InBatchRun = false;
  bool LastRunWasBatch = false;
  bool BatchRunHadError = false;
  // A job refused its working folder (another run's part, or a lock that
  // cannot be taken, holds it): nothing is written there, not even the
  // batch run's sim details.
  bool WorkingFolderRefusedJob = false;
  // The working folder the options file named when it no longer exists (a
  // job moved away): a batch run works in the folder it was started in, but
  // the job last run with the keep folder is that folder's.
  std::string WorkingFolderGone;
  // Why the options file read at start-up holds a value the readers would
  // take as another number without a word ("Steps1=2,5"): every run is
  // refused with it, and the file is not written over, until the user
  // changes it. Empty when the file is sound.
  std::string OptionsValueRefused;
  std::string StartUpFolder;
  bool StartUpDone = false;
  bool FirstTimerTickPending = false;
  bool DeveloperMode = false;
  bool NotDeveloperMode = true;
  bool PlaySounds = false;
  bool DeleteTempFilesOnExit = true;
  bool DoNotRerunBaseWithPolClosures = false;
  bool RationalExpectationsAvailable = true;
  bool UsePatternsWhenChangeSimNames = true;
  std::array<bool, 2> UseCMFStart{true, true};  // CMFSTART; run-specific CMFSTARTB/R/P
  bool SaveSimDetailsWithoutAsking = false;
  std::int32_t StartedJob = 0;
  double TimerElapsedSeconds = 0;
  std::string JobsLogFile, BatchJobsLogFile;
  bool AddToJobsLog = false;
  // Why lines of this job could not be added to the jobs log (the first
  // failure, with the system's reason): the job's end names it.
  std::string JobsLogError;
  std::int32_t FirstJobSlot = 1;
  std::int32_t LastJobSlot = 1;
  std::string JobOrder = "pol-ASAP";
  std::string LastErrorMessage;
  // Where the program looks for the product's programs, for messages.
  std::string ProgramSearchText =
      "Looked in the program's folder, the folder for KESTRAN programs and the folders of PATH.";
  std::array<bool, 3> NetworkDriveWarned{};
  std::int32_t DravolVersionRead = 0;  // "DravolVersion" of the options file read last

  // ---- Batch requests ----------------------------------------------------------------
  bool PolToBaseRequested = false;
  bool LoadSimRequested = false;
  std::string LoadSimFile, LoadSimParts;
  bool SaveSimRequested = false;
  std::string SaveSimFile;
  bool LoadZipRequested = false, LoadClShZipRequested = false;
  std::string ZipFileToLoad, WorkDirToUseWhenLoadZip, LoadClShZipFromCommandLinePartsToLoad;
  bool AccRunsRequested = false;
  std::string AccRunsFile;
  bool WriteReportRequested = false;
  std::int32_t WriteReportKind = 0;
  std::string WriteReportFile;
  bool CheckWhereToStartRequested = false;
  std::array<std::int32_t, 3> CheckWhereToStartExpected{};
  bool SSABatchRequested = false;
  std::string SSABatchDetailsFile, SSABatchQuadrature, SSAName;
  std::int32_t MaxConcurrentSSAJobs = 1;
  bool CloseAfterLoadSim = false, CloseAfterSaveSim = false;

  // ---- Options and run preferences ----------------------------------------------------
  // One field an option; the menu items and controls that show an option
  // read its field. The defaults are those of the options file's table
  // (gui/state/optiontable.h).
  bool UseSolFilesForShocks = simdet::opt::kSolFileShocks.On;                   // menu UseSOLfilesforShocks
  bool VisibleLogFiles = simdet::opt::kVisibleLogFiles.On;                      // menu VisibleLOGfiles1
  bool SuppressScreenSaver = simdet::opt::kSuppressScreenSaver.On;              // menu SuppressScreenSaver1
  bool BringToFrontWhenComplete = simdet::opt::kBringToFrontWhenComplete.On;    // menu BringDravolinToFrontWhenComplete1
  bool CheckPrerequisites = simdet::opt::kCheckPrerequisites.On;                // menu CheckJobPrerequisites1
  bool ManageMMNZ = simdet::opt::kManageMMNZ.On;                                // menu ManageMMNZ1
  bool FewerMessages = simdet::opt::kFewerMessages.On;                          // menu FewerMessagesandQuestions1
  // Fewer questions for this run alone: the option sets it, and so does a
  // batch run whatever the option says.
  bool FewerQuestionsThisRun = false;
  bool HideRationalExpectations = simdet::opt::kHideRationalExpectations.On;    // menu HideRationalExpectations1
  // "If sim job crashes": the menu's "Stop immediately" is checked when it
  // is on, "Continue with other parts of job if possible" when it is off.
  bool StopIfSimJobCrashes = false;
  std::int32_t FontSize = simdet::opt::kFontSize.Number;

  // Menu items: their checked states.
  bool AbbreviatedSSJobs1 = false;
  bool MakeYonYDiffSS1 = false;
  bool AccumulateSubtotalsResults1 = false;
  bool NeverUseBatJobforSims1 = false;
  bool DoNotRunSSJobs1 = false;
  bool SpecifyDirKestranprograms1 = false;
  bool UsualMethodforfindingKestranprograms1 = true;
  bool CompleteBaseFirst1 = false;
  bool AddtoJobsLogFile1 = false;
  bool Allow2ConcurrentSolves1 = false;
  bool Allow3ConcurrentSolves1 = false;
  bool JustOneSolveNo11 = true;
  bool JustOneSolveNo21 = false;
  bool OutputsBeforeRunMovetoSubdirectory1 = false;
  bool OutputsBeforeRunDelete1 = true;
  bool OutputsBeforeRunDoNotMoveOrDelete1 = false;
  bool ArithmeticProblemsNotFatalforSpreadsheetJobs1 = false;
  bool CreateREHARFiles1 = true;
  bool PreserveREROREXTFiles1 = true;
  bool PreserveRECSVFiles1 = true;
  bool CarryOutStandardTolmekREChecks1 = true;
  bool NROFileAllowsSeveralREIterationsonRerun1 = false;
  bool DoRerunBaseWithPolClosures1 = true;
  bool DoNotRerunBaseWithPolClosures1 = false;
  bool DoPartOfRerunEnabled = true;
  bool DelTempDirFileswhenExit1 = true;
  bool DoNotDelTempDirFileswhenExit1 = false;
  bool UseBatJobsforConcurrentSolves1 = false;

  // Controls of the pages.
  bool DoRECheckBox = false;
  bool NotWinconsoleExeCheckBox = false;
  std::string NotWinconsoleExeCaption = "This is not a &winconsole EXE";
  std::int32_t REIterationsBaseSpinEdit = simdet::opt::kREBaseIterations.Number;
  std::int32_t REIterationsRerunSpinEdit = simdet::opt::kRERerunIterations.Number;
  std::int32_t REIterationsPolicySpinEdit = simdet::opt::kREPolicyIterations.Number;
  std::int32_t REPolicyStartSpinEdit = simdet::opt::kREPolicyStartYear.Number;
  std::string REPolicyStartLabel2;
  simdet::TFirstPeriodFiles FirstYearInputFilesListBox;  // the list of first-period data files
  std::string ModelLabel = "(None selected)";
  bool SaveDataFilesButton = false;  // enabled
  std::string WorkDirLabel;
  std::string DataFilesFolder;  // folder first offered for data files
  std::string MapButtonCaption = "Select";
  std::string MapLabel = "???.MAP";
  bool EditMapButton = false;  // enabled
  std::string SolutionMethodLabel;
  bool RerunControlsEnabled = true;
  int ActivePage = 0;
  // The Results page's radio buttons, one group a line; the end of a big
  // job sets them for the job just run.
  bool YonYRadioButton = true, CumulativeRadioButton = false;
  bool AllYearsRadioButton = true, SomeYearsRadioButton = false;
  bool BaseRadioButton = true, BaseRerunRadioButton = false, PolicyRadioButton = false,
       DifferencesRadioButton = false;
  bool YearsRadioButton1 = true, YearsRadioButton2 = false, YearsRadioButton3 = false;
  // The radio buttons whose click handlers ran, in order, until the Results
  // page's controls are built.
  std::vector<std::string> ResultsRadioClicks;
  // "Run part of &Base Case" remembers a single Base period for the task
  // dialog's next showing: the switch and the period.
  bool RememberedBasePeriodOn = false;
  int RememberedBasePeriod = -1;
  // Set by the run commands when they start a big job.
  bool RunCommandFlag = false;

  // Every call of the launchers ("RunEditor(file)", ...). Programs are
  // started only when StartPrograms is on: the program switches it on; the
  // library's tests of other parts see the record only.
  std::vector<std::string> LauncherCalls;
  bool StartPrograms = false;

  // The recent-files list of the File menu; the window sets it up with its
  // menu. Without a window it is made on first use, without menu entries.
  std::shared_ptr<mruitems::TMRUItems> MRUItems;
};

inline State state;
// The loaded simulation. Initialised by ResetState.
simdet::TSimRecord& SimRec();
// Fresh state: the start values above, the simulation record initialised and
// filled with its defaults for the program's folder.
void ResetState();

// The folder of the zip archives: "archive" in the program's folder, or,
// where that folder (with its "clos-sh") cannot be made or written, as in a
// system-wide installation, "dravolin/archive" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share). SetUpArchiveFolder makes the
// folder and its "clos-sh" and records the choice in the state;
// ArchiveFolder gives it (the program's one before the choice).
void SetUpArchiveFolder();
std::string ArchiveFolder();
// The line of the folder report that names the archive folder and why.
std::string ArchiveFolderReport();

// ---- Calls into the main window ------------------------------------------------------------

class IDravolinForm {
 public:
  virtual ~IDravolinForm() = default;
  virtual void CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) = 0;
  virtual void Exit1Click() = 0;
  virtual void SetMainFormCaption(bool WithSim) = 0;
  virtual void SetupResultsPage() = 0;
  virtual void SetupSimOverviewPage() = 0;
  // False, with nothing changed, when the Sim Overview page's values are
  // refused (the page says why); menus and run buttons then go no further.
  virtual bool SetUpCMFtableChangeYears() = 0;
  // The Closure / Shock table forgets the start year and number of periods
  // of its last rebuild, so that the next rebuild takes the loaded periods'
  // alternative-method marks as they are (after loading sim details or
  // restoring an archive).
  virtual void ForgetCMFtablePeriods() = 0;
  virtual void SetUpOtherFilesTable() = 0;
  virtual void ListAllLogWarnings() = 0;
  virtual void UpdateLengthPeriodsStuff() = 0;
  virtual void ShowOrHideTolmekRE() = 0;
  // The run buttons show (true) or hide their accelerators' underlines.
  virtual void ShowOrHideRunPanelAccelerators(bool Show) = 0;
  // The page-changing check: true when the change to page Index is allowed.
  virtual bool TabbedNotebook1Changing(int Index) = 0;
  // Lets the user choose the data file of a first-period entry.
  virtual bool FirstYearInputFilesListBoxChange(int Index) = 0;
  // Shows page Index; the page-changing check has allowed it already.
  virtual void ShowPage(int Index) = 0;
  // Gives the keys to the run chosen on the Results page (after a job).
  virtual void ResultsRunTakesKeys() = 0;
};

// A stand-in that records every call ("Name(args)") and allows page changes.
class TRecordingForm : public IDravolinForm {
 public:
  std::vector<std::string> Calls;
  void CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) override;
  void Exit1Click() override { Calls.push_back("Exit1Click"); }
  void SetMainFormCaption(bool WithSim) override;
  void SetupResultsPage() override { Calls.push_back("SetupResultsPage"); }
  void SetupSimOverviewPage() override { Calls.push_back("SetupSimOverviewPage"); }
  bool SetUpCMFtableChangeYears() override {
    Calls.push_back("SetUpCMFtableChangeYears");
    return true;
  }
  void ForgetCMFtablePeriods() override { Calls.push_back("ForgetCMFtablePeriods"); }
  void SetUpOtherFilesTable() override { Calls.push_back("SetUpOtherFilesTable"); }
  void ListAllLogWarnings() override { Calls.push_back("ListAllLogWarnings"); }
  void UpdateLengthPeriodsStuff() override { Calls.push_back("UpdateLengthPeriodsStuff"); }
  void ShowOrHideTolmekRE() override { Calls.push_back("ShowOrHideTolmekRE"); }
  void ShowOrHideRunPanelAccelerators(bool) override { Calls.push_back("ShowOrHideRunPanelAccelerators"); }
  bool TabbedNotebook1Changing(int Index) override;
  bool FirstYearInputFilesListBoxChange(int Index) override;
  void ShowPage(int Index) override;
  void ResultsRunTakesKeys() override { Calls.push_back("ResultsRunTakesKeys"); }
};

// The registered window, or the recording stand-in.
IDravolinForm& Form();
void RegisterForm(std::shared_ptr<IDravolinForm> F);
// The stand-in in use when no window is registered.
TRecordingForm& Recorder();

// ---- Options that other code sets silently ---------------------------------------------------

void UpdateRerunBaseWithPolClosures(bool DoNotRerun);
void WhetherToDeleteTempDirFilesOnExit(bool DeleteThem, bool Silent);
// Ticked when the options are read (Silent), the option stays as set when
// the jobs log cannot be made (the job's appends then name it in
// JobsLogError); ticked in the menu, it is unticked, with the reason.
void StartAddToJobsLogFile(bool NewCheckedValue, bool Silent);
// Empty when the jobs log is there or has been made, else why not.
std::string CreateJobsLogFileIfNecessary();
void SetDeveloperMode(bool On);
// The menu command "Bring Dravolin To Front When Complete": inverts the option.
void BringDravolinToFrontWhenComplete1Click();

// Puts a file at the top of the recent-files list ("MRUFiles" of
// "DravolinF.ini" in the keep folder, 15 entries).
void AddToRecentFiles(const std::string& FileName);

// ---- Launchers (programs.cpp) ------------------------------------------------------------------

// In batch mode (state.BatchMode) the editor launchers open nothing and ask
// for no editor: they print the path of the file (each file of an "@list")
// on standard output.
void RunEditor(const std::string& Argument);
void RunEditor2(const std::string& FileName, bool MarkForViewing);
// The batch command "-viewbatchjobslogfile": opens the file with the editor
// that IsAvailable finds, never asking for one; without one it prints the
// path as the launchers do in batch mode.
void OpenInEditorIfThere(const std::string& FileName);
void RunSpreadsheet(const std::string& FileName);
void LaunchLumivar(const std::string& FileName);
void LaunchBrintel(const std::string& FileName);

// ---- Model files and first-period inputs ---------------------------------------------------------

// A model-file entry line split by its columns.
struct TDataFileInfo {
  std::string LogicalName, InOut, Type, First36, ActualName;
  bool Updated = false;
};
bool ExtractDataFileInfo(const std::string& Line, TDataFileInfo& Info);
std::string FindLogicalNameInputFile(const std::string& TextBeforeEquals);
// The record of a logical file and its actual file, with the model's words
// for the logical file as its comment.
simdet::TFirstPeriodFile FirstYearInputFilesListBoxLine(const std::string& LogicalName, const std::string& FileName,
                                                        const simdet::TSimRecord& R);
int GetFirstYearFileNumber(bool Flag, const simdet::TFirstPeriodFiles& List, const std::string& LogicalName);
void RegenerateInputFilesListBox(const std::string& SavedLinesFile, simdet::TFirstPeriodFiles& List,
                                 const std::vector<std::string>& ModelFilesList, const simdet::TSimRecord& R);
// The same from a saved list in memory.
void RegenerateInputFilesListBoxFrom(const simdet::TFirstPeriodFiles& Saved, simdet::TFirstPeriodFiles& List,
                                     const std::vector<std::string>& ModelFilesList, const simdet::TSimRecord& R);
std::string ModelAXTFVTFileFullName();
bool NeedMinFileThisModel();
std::string SimulationExeFullName();
// A product program by its short name ("totvex" and the other post-processing
// programs: name + "a" in the program's folder; "falvor", "brintel", "lumivar",
// "editor", ...): an absolute name, never one in the current folder.
bool IsAvailable(const std::string& ShortName, std::string& FullName);
kxgenfunc::TResult<> IsAvailable_2(const std::string& Name);
bool IsNotAvailable(const std::string& Name, std::string& Path);
// The same for a post-processing program (short name) sought in
// ProgramFolder, the folder a job part's record names: false with its file
// in Path when it is there, else true after the message that it is not.
bool PostProgramIsNotAvailable(const std::string& ProgramFolder, const std::string& Name, std::string& Path);
// False when a line other than Index holds a file of the same name, apart
// from its folder, as FileName (blanks and case ignored); unless Silent each
// clash is shown.
bool CheckShortNamesFirstYearInputFiles(int Index, const std::string& FileName, bool Silent);

}  // namespace dravol
