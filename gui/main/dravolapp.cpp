#include "gui/main/dravolapp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/poltobase.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/engine/slots.h"
#include "gui/sim/solmdlg.h"
#include "gui/data/harrecords.h"
#include "gui/forms/appinstance.h"
#include "gui/forms/kxguikit.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/qmdiag.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/main/batchmode.h"
#include "gui/main/dravolform.h"
#include "gui/main/dravolicon.h"
#include "gui/main/formsaver.h"
#include "gui/main/mainlocal.h"
#include "gui/main/savestate.h"
#include "gui/main/zipcmds.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simrecfile.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/varyfiles.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "gui/support/post_programs.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/instance_folder.h"
#include "platform/system/system.h"
#include "platform/window/mouse.h"
#include "platform/window/window.h"
#include "runtime/clock.h"
#include "runtime/file_make.h"
#include "runtime/process_exit.h"
#include "runtime/regular_file.h"

namespace dravol {

namespace fs = std::filesystem;

namespace {

const char* const kProgramName = "Dravolin";
const char* const kProbe = "testfil.$$$";
// The names of the copies' own folders in the temporary folder.
const char* const kInstancePrefix = "run-";

bool Exists(const std::string& f) {
  std::error_code ec;
  return !f.empty() && fs::exists(f, ec);
}

void ErrorBox(const std::string& Msg) {
  workarea::KXMsgDlg(Msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
}

// Copies of the program of one user running at the same time (a window and
// batch jobs, runs with other keep folders) find the same temporary folder:
// each works in a folder of its own inside it, so that none removes or
// overwrites what another is using. Without one the start-up's folder check
// stops the program as for an unusable temporary folder.
void TakeOwnTempFolder() {
  auto& s = state;
  s.TempParentFolder = s.TempFolder;
  if (s.TempFolder.empty()) return;
  std::string why;
  s.TempFolder = plat::sys::take_instance_folder(s.TempParentFolder, kInstancePrefix, why);
  if (s.TempFolder.empty()) {
    kxauditlog::WriteAuditLog("No folder of its own in " + s.TempParentFolder + ": " + why, kxauditlog::atWarning);
    return;
  }
  plat::sys::add_owned_folder(s.TempFolder);
  // The parts make their own temporary files there too: given the folder
  // in every variable the model reads, none reads again a folder that was
  // passed over (a TMP the user may not write).
  plat::proc::set_parts_environment({"TEMP=" + s.TempFolder, "TMPDIR=" + s.TempFolder, "TMP=" + s.TempFolder});
}

// An options or records file of the keep folder far larger than any of its
// kind is not loaded (the defaults hold, an empty last simulation), and the
// user is told which in one line.
bool TooLargeToLoad(const std::string& File) {
  std::string large = rt::too_large(File, rt::kJobInputBytes);
  if (large.empty()) {
    // Within the bound, it may still hold more lines than are parsed.
    const int fd = rt::open_regular(File, O_RDONLY | O_CLOEXEC);
    std::string text;
    if (fd >= 0 && rt::read_bounded(fd, rt::kJobInputBytes, text) == 0) large = rt::too_many_lines(text);
    if (fd >= 0) ::close(fd);
  }
  if (large.empty()) return false;
  workarea::KXMsgDlg("File " + File + " is " + large + ": it is not loaded.", wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
  return true;
}

// A batch run prints the text of the box it answers: the refusal is shown
// once, on the error stream, with the copy that runs (WHO: its process and
// the lock or keep folder it holds) on a line of its own, so that the user
// can find it.
void RefuseSecondCopyInBatch(const std::string& Who) {
  ErrorBox(std::string(kSecondCopyInBatch) + (Who.empty() ? "" : "\nThe other copy is " + Who + "."));
}

}  // namespace

void FormCreate(const std::vector<std::string>& Params) {
  auto& s = state;
  // If sim job crashes: continue with the other parts.
  s.StopIfSimJobCrashes = false;
  s.MaxConcurrentSSAJobs = 1;
  s.ManageMMNZ = true;
  // Batch requests off.
  s.LoadZipRequested = s.LoadClShZipRequested = s.LoadSimRequested = s.SaveSimRequested = false;
  s.WriteReportRequested = s.AccRunsRequested = s.PolToBaseRequested = false;
  s.ZipFileToLoad.clear();
  s.LoadSimFile.clear();
  s.SaveSimFile.clear();
  s.WriteReportFile.clear();
  s.SSABatchRequested = false;
  s.SSABatchDetailsFile.clear();
  s.SSABatchQuadrature.clear();
  s.SSAName.clear();
  s.CheckWhereToStartRequested = false;
  s.BatchMode = !Params.empty();
  s.LastRunWasBatch = false;
  s.StartUpFolder = plat::sys::current_folder();
  s.BatchRunHadError = false;
  s.UsePatternsWhenChangeSimNames = true;
  s.CurrentStateReadError = s.TempFolderOk = s.KeepFolderOk = false;
  ResetBatchState();
  batch.CommandLine = Params;
  simdet::InitialiseYearToFromRowNumbers();
  solmdlg::SetJohansen(solmdlg::state.AltSLMethod);
  solmdlg::SetDefaultAutoAccMethod(solmdlg::state.AltAutoAccMethod);
  s.StartUpDone = false;
  s.SaveSimDetailsWithoutAsking = false;
  s.StartedJob = 0;
  s.NotDeveloperMode = !s.DeveloperMode;
  // Rational expectations: the options' defaults, from their table.
  s.DoRECheckBox = simdet::opt::kDoTolmekRE.On;
  s.REIterationsBaseSpinEdit = simdet::opt::kREBaseIterations.Number;
  s.REIterationsRerunSpinEdit = simdet::opt::kRERerunIterations.Number;
  s.REIterationsPolicySpinEdit = simdet::opt::kREPolicyIterations.Number;
  s.REPolicyStartSpinEdit = simdet::opt::kREPolicyStartYear.Number;
  s.CreateREHARFiles1 = simdet::opt::kPrepareConvergenceHar.On;
  s.PreserveREROREXTFiles1 = simdet::opt::kPrepareConvergenceRorext.On;
  s.PreserveRECSVFiles1 = simdet::opt::kPrepareConvergenceCsv.On;
  s.CarryOutStandardTolmekREChecks1 = simdet::opt::kStandardTolmekREChecks.On;
  s.NROFileAllowsSeveralREIterationsonRerun1 = simdet::opt::kSeveralREIterationsOnRerun.On;
  runeng::engine.PolStartYearNo = 1;
  WhetherToDeleteTempDirFilesOnExit(true, true);
  s.ActivePage = 0;

  // Folders.
  s.ProgramFolder = rtl::ExtractFileDir(plat::sys::program_file());
  SetUpArchiveFolder();
  qmdiag::ProgramFolderLines = {{"Program Archive Dir:", ArchiveFolderReport()}};
  s.SaveZipArchiveFolder = ArchiveFolder();
  s.SaveClosureShockZipFolder = kxsysutils::MakeFullFileName(s.SaveZipArchiveFolder, "clos-sh");
  s.LoadZipArchiveFolder = s.SaveZipArchiveFolder;
  s.LoadClosureShockZipFolder = s.SaveClosureShockZipFolder;
  // The sensitivity analysis' help is the help page of its first context.
  s.SSAHelpFile = kxhelp::PageFile(9001);
  s.MainHelpFile = kxsysutils::MakeFullFileName(s.ProgramFolder, "dravolin.chm");
  s.ContentsHelpFile = s.MainHelpFile;
  s.RationalExpectationsHelpFile =
      s.RationalExpectationsAvailable ? kxsysutils::MakeFullFileName(s.ProgramFolder, "rexphelp.chm") : "";
  SimRec().SimDir = SimRec().OrgSimDir = s.StartUpFolder;

  std::string folder, report;
  bool defined = false;
  // A folder passed over is named at the start, with why and the folder
  // taken: the user's files are never put elsewhere without a word.
  std::string passedOver;
  auto tellPassedOver = [&passedOver] {
    if (!passedOver.empty()) workarea::KXMsgDlg(passedOver, wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
  };
  // The temporary folder's line waits for the options: a usable folder saved
  // by an earlier run is taken before any found here, and then no folder
  // found here was passed over for it.
  std::string tempPassedOver;
  s.TempFolderOk =
      locdirs::GetKXTempDir(std::string(kProgramName) + "temp", kProbe, folder, report, defined, &tempPassedOver);
  s.FoundTempFolder = folder;
  s.TempFolder = s.TempFolderOk ? folder : "";
  s.TempFolderRefusal = s.TempFolderOk ? std::string() : tempPassedOver;
  s.TempFolderForNextRun = s.TempFolder;
  s.WarnAboutTempFolderName = true;
  if (s.TempFolderOk) plat::sys::add_owned_folder(s.TempFolder);
  folder.clear();
  s.KeepFolderOk = locdirs::GetKXKeepDir(std::string(kProgramName) + "keep", kProbe, folder, report, defined,
                                         &s.KeepFolderRefusal, &passedOver);
  // None found, the refusal at the first tick names them.
  s.KeepFoldersPassedOver = s.KeepFolderOk ? std::string() : passedOver;
  if (s.KeepFolderOk) tellPassedOver();
  s.KeepFolder = s.KeepFolderOk ? folder : "";
  if (s.KeepFolderOk) {
    plat::sys::add_owned_folder(s.KeepFolder);
    kxsysutils::NeverRemakeFolder(s.KeepFolder);
    // A keep folder an earlier job lost under it: where its records went.
    if (const std::string gone = locdirs::TakeKeepFolderGoneNote(s.KeepFolder); !gone.empty())
      workarea::KXMsgDlg("The last job ended early. " + gone + "\r\nThe keep folder used now is " + s.KeepFolder + ".",
                         wnd::mtWarning,
                         wnd::Btn(wnd::mbOK), 0);
  }
  // The keep folder's run records and logs are one copy's, whatever the
  // runtime folder of the single-instance lock: a batch run beside a copy
  // that keeps them is refused before it reads or writes any of them.
  std::string partsRunning, unusable;
  appinstance::TKeepFolderUser user;
  if (s.KeepFolderOk && !appinstance::TakeKeepFolderLock(s.KeepFolder, "dravolin", &partsRunning,
                                                         std::chrono::seconds(10), &unusable, &user)) {
    // A lock that cannot be the user's holds nothing back: refused in both
    // modes, naming it and why.
    if (!unusable.empty()) {
      ErrorBox("Cannot run since " + unusable + ".");
      throw rt::ProcessExit(1);
    }
    // A run beside a part of an earlier run would work on the files that
    // part is writing: refused in both modes, naming it.
    if (!partsRunning.empty()) {
      ErrorBox("Cannot run since a part of an earlier run of Dravolin in the keep folder " + s.KeepFolder +
               " is still running: " + partsRunning + ".");
      throw rt::ProcessExit(1);
    }
    if (s.BatchMode) {
      RefuseSecondCopyInBatch((user.Copy.empty() ? std::string("a copy of another session") : user.Copy) +
                              ", which uses the keep folder " + s.KeepFolder);
      throw rt::ProcessExit(1);
    }
    // A window beside the copy that keeps them reads them and writes none:
    // its jobs wait for the keep folder (KeepFolderIsAnotherCopys).
    s.KeepFolderOfAnotherCopy = true;
  }
  runeng::SetUpKeepRunInfo(s.KeepFolder, s.KeepRunInfo);
  // A Make Policy the Base that was killed is finished or undone before
  // anything it writes (the run records, the options, the current state)
  // is read.
  if (const std::string refusal = simdet::FinishStoppedPolicyToBase(); !refusal.empty()) {
    ErrorBox(refusal);
    throw rt::ProcessExit(1);
  }
  s.EditorProgram.clear();
  s.SpreadsheetProgram.clear();
  s.SOLViewerProgram.clear();
  s.HARViewerProgram.clear();
  s.TessaryProgram.clear();

  // Concurrent solves from the processor count.
  const int cpus = plat::sys::processor_count();
  if (cpus <= 1) {
    s.LastJobSlot = 1;
    SetConcurrentSolveStatus(false, false, true);
  } else {
    s.LastJobSlot = 3;
    SetConcurrentSolveStatus(cpus == 2, cpus > 2, true);
  }
  s.UseBatJobsforConcurrentSolves1 = false;
  s.JobOrder = "pol-ASAP";
  s.JobsLogFile = s.KeepFolder.empty() ? "" : kxsysutils::MakeFullFileName(s.KeepFolder, "bigjobs.log");
  s.BatchJobsLogFile = s.KeepFolder.empty() ? "" : kxsysutils::MakeFullFileName(s.KeepFolder, "BatchJobs.log");
  s.AddtoJobsLogFile1 = s.AddToJobsLog = true;
  // A job stopped by a signal ends its blocks of both logs saying so.
  runeng::NoteStopSignalsInLogs();
  s.NeverUseBatJobforSims1 = false;
  if (s.AddToJobsLog) {
    (void)CreateJobsLogFileIfNecessary();
    if (!Exists(s.JobsLogFile)) s.AddtoJobsLogFile1 = s.AddToJobsLog = false;
  }
  s.CurrentStateFile = s.KeepFolder.empty() ? "" : kxsysutils::MakeFullFileName(s.KeepFolder, "DrvlSim.txt");
  solmdlg::SetGragg(solmdlg::state.MainSLMethod);
  s.SolutionMethodLabel = "Gragg 2,4,6";
  simdet::SetSimRecordDefault(SimRec(), s.ProgramFolder, false);
  SimRec().SimDir = SimRec().OrgSimDir = s.StartUpFolder;
  s.FirstYearInputFilesListBox.clear();

  // The options file: the keep folder's, else the older keep folder's.
  s.OptionsFolder = s.KeepFolder;
  auto ini = [&] { return kxsysutils::MakeFullFileName(s.OptionsFolder, "Dravolin.ini"); };
  if (!s.KeepFolder.empty() && !Exists(ini())) {
    std::string old;
    if (locdirs::GetKXKeepDir("DRVLkeep", kProbe, old, report, defined) &&
        Exists(kxsysutils::MakeFullFileName(old, "Dravolin.ini")))
      s.OptionsFolder = old;
  }
  bool doRE = false;
  if (!s.OptionsFolder.empty() && Exists(ini()) && !TooLargeToLoad(ini())) {
    simdet::ReadIniOptions(ini(), true, true, true, true, doRE);
  } else if (!s.OptionsFolder.empty() && !Exists(ini()) && kxsysutils::MakeFullFileName(s.OptionsFolder, "") != "" &&
             [&] {
               // A new file of the keep folder's own, never one through a
               // link left under the name.
               const int fd = rt::make_file(ini(), O_WRONLY);
               return fd >= 0 && ::close(fd) == 0;
             }()) {
    simdet::ReadIniOptions(ini(), true, false, false, false, doRE);
    std::error_code ec;
    fs::remove(ini(), ec);
  } else {
    simdet::SetDefaultUserOptions();
  }
  if (s.OptionsFolder != s.KeepFolder) {
    s.TempFolder = s.TempFolderForNextRun = s.TempFolderOk ? s.FoundTempFolder : "";
    s.SavedTempFolderPassedOver.clear();
  }
  // The folder saved by an earlier run comes first: refused, it is named
  // before those the environment gave.
  std::string tempLines = s.TempFolder.empty() ? std::string() : s.SavedTempFolderPassedOver;
  if (s.TempFolderOk && s.TempFolder == s.FoundTempFolder && !tempPassedOver.empty())
    tempLines += (tempLines.empty() ? "" : "\r\n") + tempPassedOver;
  if (!tempLines.empty()) workarea::KXMsgDlg(tempLines, wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
  TakeOwnTempFolder();
  const std::string current = kxsysutils::MakeFullFileName(s.OptionsFolder, "DrvlSim.txt");
  if (!s.OptionsFolder.empty() && Exists(current) && !TooLargeToLoad(current)) {
    std::string err;
    if (!simdet::ReadWriteSimRecordToFile(SimRec(), true, current, s.DoNotRerunBaseWithPolClosures, err)) {
      s.CurrentStateReadError = true;
      simdet::SetSimRecordDefault(SimRec(), s.ProgramFolder, false);
      SimRec().SimDir = SimRec().OrgSimDir = s.StartUpFolder;
    }
  }
  UpdateRerunBaseWithPolClosures(s.DoNotRerunBaseWithPolClosures);
  simdet::CalcDataYearForPeriod(SimRec());
  if (!s.TempFolder.empty()) runeng::SetDosJobsWorkDir();
  s.UseCMFStart = {true, true};
  s.FirstTimerTickPending = true;
  s.TimerElapsedSeconds = 0;
}

void FirstTimerTick() {
  auto& s = state;
  s.FirstTimerTickPending = false;
  // Without its temporary or keep folder the program shuts down; a batch
  // run that shuts down so has failed, and says so in its exit code.
  if (s.TempFolder.empty() || !plat::sys::folder_writeable(s.TempFolder)) {
    qmutil::ReportTempDirNotOk(kProgramName, 7121, s.TempFolder.empty() ? s.TempFolderRefusal : std::string());
    s.TempFolder = "??";
    if (s.BatchMode) s.BatchRunHadError = true;
    Form().Exit1Click();
    return;
  }
  if (!s.KeepFolderOk) {
    qmutil::ReportKeepDirNotOk(kProgramName, 7122, s.KeepFolderRefusal, s.KeepFoldersPassedOver);
    s.KeepFolder = "??";
    if (s.BatchMode) s.BatchRunHadError = true;
    Form().Exit1Click();
    return;
  }
  JustAfterStarting();
}

void JustAfterStarting() {
  auto& s = state;
  std::string path;
  for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
    if (p.kind == postprograms::PostKind::Dynamic) IsNotAvailable(std::string(postprograms::ShortName(p)), path);
  if (s.WarnAboutTempFolderName) {
    const std::string chars = qmutil::CheckTempDirName(s.TempFolder);
    if (!chars.empty()) {
      bool showAgain = true;
      qmutil::ShowTempDirNameWarning(s.TempFolder, kProgramName, chars, 7079, showAgain);
      s.WarnAboutTempFolderName = showAgain;
    }
  }
  simdet::ProcessModel(false, false);
  simdet::AreInputDataFilesSelected(s.BatchMode);
  // Every run ends with the spreadsheets of its results: without the
  // program that writes them there is nothing useful to run, in batch mode
  // neither.
  if (!IsAvailable("totvex", path)) runeng::FatalError("TOTVEX is not available");
  SetupPolStartYearNo2(3, true);
  if (s.CurrentStateReadError)
    workarea::KXMsgDlg(
        "There was an error reading the status of Dravolin as stored\r\n from the last time you ran it.\r\n"
        "Default values have been set, as you can see (for example) from the Closure/Shocks page.\r\n"
        "You can continue to run Dravolin.\r\n"
        "However, it this problem persists, please tell the developers of Dravolin.",
        wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7073);
  s.StartUpDone = true;
  if (s.BatchMode) {
    StartBatchRun();
    return;
  }
  if (s.LastRunWasBatch &&
      workarea::KXMsgDlg("Your last run was in batch mode.\r\nDo you want to check the Batch Jobs Log File now?",
                         wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7148) == wnd::mrYes) {
    workarea::KXMsgDlg("Latest information is at the end of the Batch Jobs Log File.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7148);
    RunEditor2(s.BatchJobsLogFile, false);
  }
  if (!s.OptionsFolder.empty() && !Exists(kxsysutils::MakeFullFileName(s.OptionsFolder, "Dravolin.ini")) &&
      workarea::KXMsgDlg("If you are running this program for the first time, the best way\r\n to start is to load a "
                         "model and simulation from a Zip Archive.\r\nDo you wish to do this now?\r\n[Click on Help "
                         "if you want more information.]",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7087) == wnd::mrYes) {
    RestoreIngredientsFromZip1Click();
  }
}

void CloseDown(const wnd::TForm* Window) {
  auto& s = state;
  // A job the user chose to leave by closing down ends first, as a stopped
  // job does: its programs would go on writing into the working folder
  // with their inputs and logs cleared away below.
  runeng::EndBigJobAtCloseDown();
  bool cleared = false;
  if (s.DeleteTempFilesOnExit && !s.DeveloperMode) {
    // Only the program's own folders: an empty or "??" folder name would
    // make a relative folder of whatever the current folder is.
    if (s.TempFolder.size() > 3 && s.TempFolder != "??" && s.TempFolder.front() == '/' &&
        Lower(s.TempFolder) != Lower(s.ProgramFolder)) {
      kxutil::ClearDirectory(s.TempFolder);
      kxutil::ClearDirectory(kxsysutils::MakeFullFileName(s.TempFolder, "simdir2"));
      kxutil::ClearDirectory(kxsysutils::MakeFullFileName(s.TempFolder, "simdir3"));
      ssa::ClearSSASimDirs();
      cleared = true;
    }
  }
  // This copy's own folder goes with what is left in it, and so do those
  // of copies that ended without removing theirs, while the folders of
  // copies still running stay. Kept, the files stay until a later copy
  // ends clearing.
  plat::sys::release_instance_folder(cleared);
  std::string optionsErr, stateErr;
  // A batch run refused for the job of another folder leaves the keep
  // folder's state as it found it: one started where the job's folder is
  // gone holds the defaults, which would take the place of the job last run
  // (and the next run would not be refused).
  // So does a window beside the copy that holds the keep folder: that
  // copy's job and options are the folder's.
  if (!(s.BatchMode && batch.KeepStateAsFound) && !KeepFolderIsAnotherCopys() &&
      !SaveCurrentState(Window && !s.BatchMode ? Window : nullptr, optionsErr, stateErr)) {
    if (!optionsErr.empty()) ErrorBox(optionsErr + "[CloseDown]");
    if (!stateErr.empty()) ErrorBox(stateErr + "[CloseDown]");
  }
  if (s.MRUItems) s.MRUItems.reset();
}

int ExitCode() { return state.BatchMode && state.BatchRunHadError ? 1 : 0; }

void TDravolinHeadlessForm::CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) {
  TRecordingForm::CloseInBatchMode(HasBeenError, ErrorMessage);
  CloseBatchRun(HasBeenError, ErrorMessage);
}

void TDravolinHeadlessForm::Exit1Click() {
  TRecordingForm::Exit1Click();
  CloseRequested = true;
}

int DravolinMain(const std::vector<std::string>& Params) {
  const bool batchRun = !Params.empty();
  // The orchestrator finishes the sets of its job's folders itself, at the
  // job's start under the job's lock, and reads a part's outputs only once
  // that part has ended, whose failure it reports: its reads finish no set.
  // A finish once per folder and process would, in a program that runs
  // jobs for hours, keep a folder shut, or take it as finished, long after.
  kxhar::FinishSetsBeforeReading(false);
  if (!batchRun) {
    const char* plat = std::getenv("QT_QPA_PLATFORM");
    const char* disp = std::getenv("DISPLAY");
    const char* way = std::getenv("WAYLAND_DISPLAY");
    if ((!plat || !*plat) && (!disp || !*disp) && (!way || !*way)) {
      std::cerr << kNoDisplay << "\n";
      return 1;
    }
  }
  kxguikit::StartOptions opts;
  opts.InstanceName = "dravolin";
  kxguikit::StartKit(opts);
  struct Stop {
    ~Stop() { kxguikit::StopKit(); }
  } stop;
  wnd::SetApplicationTitle(kProgramName);
  wnd::SetApplicationIcon(DravolinIcon());
  // A batch run never waits for a person, also when a display exists.
  if (batchRun) wnd::SetBatchMode(true);
  // A lock that is there but cannot be taken would let copies run at once.
  if (const std::string unusable = appinstance::InstanceLockProblem(); !unusable.empty()) {
    ErrorBox("Cannot run since " + unusable + ".");
    return 1;
  }
  if (!appinstance::IsFirstAppInstance()) {
    if (batchRun) {
      RefuseSecondCopyInBatch(appinstance::InstanceLockHolder());
      return 1;
    }
    appinstance::ShowOtherAppInstance();
  }
  ResetState();
  state.StartPrograms = true;
  auto form = std::make_shared<TDravolinForm>();
  RegisterForm(form);
  wnd::SetMainForm(form.get());
  FormCreate(Params);
  // A job of the window keeps its simulation before its first part (a
  // batch run keeps it as its job is asked for). A write that fails here
  // is named by the close-down, which writes the same files.
  if (!batchRun)
    runeng::KeepSimulationOfJob = [w = form.get()] {
      std::string optionsErr, stateErr;
      (void)SaveCurrentState(w, optionsErr, stateErr);
    };
  struct Unhook {
    ~Unhook() { runeng::KeepSimulationOfJob = nullptr; }
  } unhook;
  // Half the screen or the kept position, then the window is shown before
  // anything is loaded: the first tick of the job timer finishes the start.
  form->PlaceAtStart(state.OptionsFolder.empty() ? std::string()
                                                 : kxsysutils::MakeFullFileName(state.OptionsFolder, "Dravolin.ini"));
  form->SetupSimOverviewPage();
  form->SetUpCMFtableChangeYears();
  form->SetMainFormCaption(false);
  // Laid out for its pages' contents before it is shown.
  form->SetSizes();
  // Tab goes from the tabs through the page shown, then to the bottom bar.
  wnd::PutLastInTabOrder(*form->BottomPanel);
  form->Show();
  // A test names a file to learn where every control is on the screen.
  if (const std::string map = plat::sys::environment("DRAVOLIN_CONTROL_MAP"); !map.empty())
    wnd::StartControlMap(map);
  wnd::TTimer jobTimer;
  jobTimer.Interval = 200;
  jobTimer.OnTimer = [&] {
    jobTimer.SetEnabled(false);
    if (!state.FirstTimerTickPending) return;
    FirstTimerTick();
    if (!form->CloseRequested()) form->ShowAllPages();
  };
  jobTimer.SetEnabled(true);
  // A fatal stop raised in a timer (the start-up's, the engine's job timer)
  // comes back out of the window system's event handling here and ends the
  // program.
  std::exception_ptr fatalStop;
  int idleTurns = 0;
  while (!fatalStop && !form->CloseRequested() && (form->Visible() || state.FirstTimerTickPending)) {
    try {
      wnd::ProcessMessages();
      // The big job has run an analysis's last sim: it is concluded here,
      // above the engine.
      ssa::ConcludeSSAIfDue();
    } catch (const rt::ProcessExit&) {
      fatalStop = std::current_exception();
      break;
    }
    rt::clocks().sleep_ms(10);
    // A batch run whose job stopped without ending the run ends here after
    // a second, with an error, instead of waiting for ever.
    idleTurns = BatchRunIdle() ? idleTurns + 1 : 0;
    if (idleTurns > 100) form->CloseInBatchMode(true, kBatchRunStalled);
  }
  jobTimer.SetEnabled(false);
  // A fatal stop writes nothing back: the options and state stay as found.
  if (!fatalStop) CloseDown(form.get());
  RegisterForm(nullptr);
  wnd::SetMainForm(nullptr);
  if (fatalStop) std::rethrow_exception(fatalStop);
  return ExitCode();
}

}  // namespace dravol
