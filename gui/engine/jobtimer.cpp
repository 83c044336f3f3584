// The job timer: polls the running parts (or the single job) every 200 ms
// without blocking, and at once when one of them ends, and judges an ended
// part by its report and its output: success is recorded and the slot
// filled again; a failure stops the job or is kept while the rest goes on;
// Cancel stops the job and its processes.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "gui/engine/failsource.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/closurechecks.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobio.h"
#include "gui/engine/jobparts.h"
#include "gui/engine/runrec.h"
#include "gui/engine/tasks.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/qmdialogs.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/jobtable.h"
#include "gui/state/ssastate.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "gui/support/txtfile.h"
#include "gui/data/harrecords.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"
#include "runtime/file_make.h"

namespace runeng {

void ResetBigJobState() {
  SetJobTimer(false);
  bigjob = BigJobState{};
}

void ResetEngineState() {
  engine = EngineState{};
  ResetTolmekREState();
  ResetBigJobState();
  ResetChTasksState();
}

// ---- The timer ------------------------------------------------------------------------------

wnd::TTimer& DosJobTimer() {
  static std::unique_ptr<wnd::TTimer> t;
  if (!t) {
    t = std::make_unique<wnd::TTimer>();
    t->Interval = 200;
    t->OnTimer = [] { DosJobTimerTimer(); };
  }
  return *t;
}

namespace {
bool& TimerOn() {
  static bool on = false;
  return on;
}
}  // namespace

namespace {
// The exit descriptors of every program the job runs: the parts in their
// slots and a single job.
std::vector<int> RunningProgramDescriptors() {
  std::vector<int> fds;
  const TBigJobDetails& d = engine.BigJobDetails;
  for (int k = 1; k <= 20; ++k) {
    const TOneDosJob& j = d.CurrentDosJobsArray[k];
    if (j.Running && j.Handle.hProcess != 0) fds.push_back(plat::proc::exit_descriptor(j.Handle.hProcess));
  }
  if (bigjob.SingleJobHandle.hProcess != 0) fds.push_back(plat::proc::exit_descriptor(bigjob.SingleJobHandle.hProcess));
  return fds;
}
}  // namespace

void SetJobTimer(bool On) {
  TimerOn() = On;
  wnd::TTimer& t = DosJobTimer();
  t.SetEnabled(On);
  // A program's end runs the routine at once, so that the next part starts
  // when the last one ends rather than at the next tick; the ticks go on
  // for everything else (Cancel, the wait window, a system with no exit
  // descriptors).
  if (On) t.SetWakeDescriptors(RunningProgramDescriptors());
}

bool JobTimerOn() { return TimerOn(); }

void DosJobTimerTimer() {
  if (bigjob.TimerHandlerBusy) return;
  bigjob.TimerHandlerBusy = true;
  struct Clear {
    ~Clear() { bigjob.TimerHandlerBusy = false; }
  } clear;
  JobTimerRoutine();
}

// ---- Polling ---------------------------------------------------------------------------------

bool IsOneDosJobFinished(int& Slot, winext::TProcessInformation& Info) {
  TBigJobDetails& d = engine.BigJobDetails;
  const bool inSSA = ssa::state.SSARunning;
  const int first = inSSA ? 1 : engine.FirstSlot;
  const int last = inSSA ? std::min(d.MaxDosJobsUseForSSA, 20) : 3;
  for (int k = first; k <= last; ++k) {
    TOneDosJob& j = d.CurrentDosJobsArray[k];
    if (engine.DebugStatus > 0)
      workarea::KXMsgDlg(j.Running ? "About to check if KJob=" + std::to_string(k) + " is still running"
                                   : "KJob=" + std::to_string(k) + " is not running according to Dravolin",
                         wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    if (!j.Running) continue;
    Info = j.Handle;
    if (const auto done = kxutil::KXTaskCompleteEx(j.Handle, 0); done.OK) {
      // How it ended is asked before the handle goes.
      j.EndSignal = j.Handle.hProcess != 0 ? plat::proc::end_signal(j.Handle.hProcess) : 0;
      j.ExitCode = static_cast<std::uint32_t>(done.Code);
      winext::SysTaskCloseHandles(j.Handle);
      Slot = k;
      return true;
    }
  }
  return false;
}

// ---- Stopping --------------------------------------------------------------------------------

namespace {

// Ends the process group of every running part and waits for it, so that
// nothing goes on writing into slot folders the next job clears.
// Every group is signalled at once and all are waited for under one limit
// of 5 seconds, the window going on meanwhile.
void EndRunningParts() {
  TBigJobDetails& d = engine.BigJobDetails;
  // The slots are taken off first: whatever the window does while the
  // groups end, it never sees these parts as running.
  std::vector<winext::TProcessInformation> ended;
  std::vector<plat::proc::handle_t> groups;
  for (int k = 1; k <= 20; ++k) {
    TOneDosJob& j = d.CurrentDosJobsArray[k];
    if (!j.Running) continue;
    if (j.Handle.hProcess != 0) {
      groups.push_back(j.Handle.hProcess);
      ended.push_back(j.Handle);
      j.Handle = winext::TProcessInformation{};
    }
    j.Running = false;
  }
  if (!groups.empty()) (void)plat::proc::terminate_groups(groups, 1, 5000, [] { wnd::ProcessMessages(); });
  for (winext::TProcessInformation& h : ended) winext::SysTaskCloseHandles(h);
}

}  // namespace

void StopBigSimJob() {
  engine.BigJobDetails.HasBeenAnError = true;
  SetJobTimer(false);
  engine.BigJobDetails.Running = false;
  InitialiseAfterJobFinished();
  EndRunningParts();
  bigjob.KeepAwake = false;
  SystemCritical().SetIsCritical(false);
  if (engine.REJobOn) FreeTolmekREData();
  engine.REJobOn = false;
}

void EndBigJobAtCloseDown() {
  if (engine.BigJobDetails.Running) {
    if (!dravol::state.BatchMode) NoteJobStopped(TJobStop::WindowClosed);
    StopBigSimJob();
    CleanUpAfterBigSimJob(false);
  } else {
    EndRunningParts();
  }
}

// ---- Success ---------------------------------------------------------------------------------

bool UpdateBigJobDetailsSuccess(int K) {
  const dravol::State& st = dravol::state;
  TBigJobDetails& d = engine.BigJobDetails;
  TOneDosJob& s = d.CurrentDosJobsArray[K];
  if (engine.DebugStatus > 0)
    workarea::KXMsgDlg("Updating after success job number " + std::to_string(K), wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
  s.Running = false;
  const int T = s.SimType, Y = s.YearNo;
  const std::string J = s.JobName, P = s.JobPart;
  const bool END = st.AddtoJobsLogFile1;
  auto endLine = [&]() {
    s.Running = true;
    const std::string line = "END " + DescribeCurrentJobAndPart(K) + " " + JobsLogTime();
    s.Running = false;
    AppendStringListToJobsLogFile(false, {line}, K);
  };
  auto fail = [&]() {
    if (engine.DebugStatus > 0)
      workarea::KXMsgDlg("UpdateBigJobDetailsSuccess finished with result false", wnd::mtInformation,
                         wnd::Btn(wnd::mbOK), 0);
    return false;
  };
  if (J == kSimJob) {
    // The period's sim is done with the part that completes it, as its
    // record says (the sim job's last row, PartFiles).
    if (s.PartCompletesYearOrBotJob) {
      d.SimLastYearNoDone[T] = Y;
      if (engine.REJobOn && st.CreateREHARFiles1 && engine.REIterationNo[T] == engine.REFirstIterationNo[T] &&
          Y == YearnoStartFn(T)) {
        const int first = YearnoStartFn(T);
        if (!TolmekREGetSOLHeaders(first, T) || !SetUpTolmekREReportIterations(T) ||
            !InitialiseTolmekREHarData(first, T)) {
          workarea::KXMsgDlg("Cannot continue with Rational Expectations because of earlier error.",
                             wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 110);
          StopBigSimJob();
          CleanUpAfterBigSimJob(false);
          return fail();
        }
      }
    }
    if (END) endLine();
  } else if (J == kBotJob) {
    if (END && P == (st.UseSolFilesForShocks ? kGlimpex2Part : kMorfex1Part)) endLine();
  } else {
    d.SSLastPartDone[T] = P;
    if (J == kTotvexJob || J == kCumsolJob) {
      bool complete;
      if (J == kTotvexJob && P == kYonyPart && st.AbbreviatedSSJobs1)
        complete = !d.SSExtraAnyToDo[T];
      else if (P == kCumPart)
        complete = !d.SSExtraAnyToDo[T];
      else
        complete = P == kPyPart;
      if (complete) {
        d.SSLastJobDone[T] = J;
        if (END && T != 3) endLine();
        if (engine.REJobOn && J == kCumsolJob) {
          ++engine.REIterationsDone[T];
          if (!RecordOneTolmekREIteration(T)) {
            StopBigSimJob();
            CleanUpAfterBigSimJob(false);
            return fail();
          }
        }
      }
    } else if (IsLastPartOfJob(J, P)) {
      // The other jobs are done with their last part in the table.
      d.SSLastJobDone[T] = J;
      if (END) endLine();
    }
  }
  return true;
}

// ---- The routine -----------------------------------------------------------------------------

namespace {

// The explanation a part's log gets when the program reported ok but did
// not make its output.
std::vector<std::string> MissingOutputLines(int K) {
  const TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[K];
  std::vector<std::string> l = {" ", " This is LOG file from " + DescribeCurrentJobAndPart(K),
                                " ** Although no apparent error in this LOG file,\r\n     this job did not create the "
                                "expected file:\r\n        " +
                                    s.PartSuccessFile,
                                " That is why " + DescribeCurrentJobAndPart(K) + " has failed. **"};
  if (s.JobName == kBotJob && s.JobPart == kEnvPart)
    l.push_back(" Are there any closure statements\r\n   (eg, \"exogenous\", \"endogenous\", \"use env file\" "
                "statements)\r\n in the relevant .CLS Closure file(s)?");
  l.push_back(" \r\n ");
  return l;
}

bool ExplainMissingOutput(int K) {
  const TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[K];
  const std::vector<std::string> lines = MissingOutputLines(K);
  std::string text = LinesToText(lines);
  if (kxsysutils::FileExists(s.PartLogFile)) {
    std::ifstream in(s.PartLogFile, std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), {});
    if (!log.empty() && log.back() != '\n') log += "\r\n";
    text += log;
  }
  text += LinesToText(lines);
  std::string err;
  return kxhar::WriteFileReplacing(s.PartLogFile, text, err);
}

// The verdict of a part whose report says ok: done only when its program
// also exited 0 and no signal ended it (dravolin's own wait says how it
// ended: a program can write its report and then fail to put its outputs
// in place, or be killed while it does), and, when its outputs are
// checked, every output it was to make is a file. What failed it goes to
// the slot's EndFault (a signal is said by SignalEndText). An exit status
// the system could not tell leaves the verdict to the report and the
// outputs.
bool PartEndedAsItsReportSays(TOneDosJob& S, bool CheckOutputs) {
  S.EndFault.clear();
  const bool model = IsModelPart(S.JobName, S.JobPart);
  const bool exitFailed = S.EndSignal == 0 && S.ExitCode != 0 && S.ExitCode != plat::proc::kUnknownExitCode;
  if (exitFailed)
    S.EndFault.push_back(std::string(model ? "The model program " : "The program ") + S.RunningExeName +
                         " ended with exit code " + std::to_string(S.ExitCode) + " after its report said ok.");
  if (CheckOutputs)
    for (const std::string& f : PartOutputs(S)) {
      // The Solution file or the part's one output is named as before, by
      // the lines of a missing expected file.
      if (f == S.PartSuccessFile && S.EndSignal == 0 && !exitFailed) continue;
      struct stat sb {};
      if (::stat(f.c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) continue;
      S.EndFault.push_back(::stat(f.c_str(), &sb) == 0
                               ? "The output " + f + " is not a file: the part did not make it."
                               : "The output " + f + " is not there: the part did not make it.");
    }
  return S.EndSignal == 0 && S.EndFault.empty();
}

// The log of a part that holds something: an empty one (its program could
// not write a line of it) is no Error Log to name or keep.
bool LogHoldsSomething(const std::string& Log) {
  struct stat sb {};
  return kxsysutils::FileExists(Log) && ::stat(Log.c_str(), &sb) == 0 && sb.st_size > 0;
}

std::string ErrorLogOfPart(const TOneDosJob& s) {
  if (LogHoldsSomething(s.PartLogFile)) return s.PartLogFile;
  if (kxsysutils::FileExists(s.PartReportFile)) {
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    if (kxutil::openmemini(s.PartReportFile, ini)) {
      const std::string l = ini->ReadString("Result", "Log file", "");
      if (!l.empty() && LogHoldsSomething(l)) return l;
    }
  }
  return "";
}

// The error log of a failed part as the user finds it after a batch run:
// the slot folders go when the run ends, so a log in one is copied into the
// working folder (an old copy deleted first). Empty when there is none, or
// when the copy could not be made whole: no part of one is left, and
// NotKept says which file could not be written and the system's reason.
std::string KeptCopyOfLog(const std::string& ErrorLog, std::string* NotKept = nullptr) {
  if (ErrorLog.empty() || rtl::ExtractFileDir(ErrorLog) == dravol::SimRec().SimDir) return ErrorLog;
  const std::string copy = kxsysutils::MakeFullFileName(dravol::SimRec().SimDir, rtl::ExtractFileName(ErrorLog));
  kxutil::KillFile(copy);
  if (rt::copy_to_new_file(ErrorLog, copy)) return copy;
  if (NotKept) *NotKept = "Cannot keep the Error Log file as " + copy + ": " + std::strerror(errno);
  return "";
}

// Why the part in slot S failed, in the words of its program: what its log
// ErrorLog says, else the error its report gives, so that a program whose
// log the disk could not take is still heard (a post-processing program
// that could not write an output names it there, with the system's reason).
std::vector<std::string> PartFailureLines(const TOneDosJob& S, const std::string& ErrorLog) {
  std::vector<std::string> lines = S.EndFault;
  for (std::string& l : FailureExplanation(ErrorLog, S.RunningExeName)) lines.push_back(std::move(l));
  if (lines.size() == S.EndFault.size() && kxsysutils::FileExists(S.PartReportFile)) {
    bool found = false;
    std::string error;
    kxutil::GetErrorValueFromRPTFile(S.PartReportFile, found, error);
    error = rtl::Trim(error);
    if (found && !error.empty()) lines.push_back(ProgramSays(S.RunningExeName) + error);
  }
  // A program that failed after its report said ok gives its reason on
  // its terminal, after its log was closed.
  if (lines.size() == S.EndFault.size() && !S.EndFault.empty() && S.Output)
    if (const std::string last = LastErrorSaid(S.Output->text(2000)); !last.empty())
      lines.push_back(ProgramSays(S.RunningExeName) + last);
  // A write that failed where its log and report were to go (the temporary
  // folder full) is said on the program's terminal alone.
  std::string said = S.Output ? WriteFailureSaid(S.Output->text(2000)) : std::string();
  // A post-processing program begins its terminal's lines with its name.
  if (const std::string own = rtl::ExtractFileName(S.RunningExeName) + ": "; said.rfind(own, 0) == 0)
    said.erase(0, own.size());
  if (!said.empty()) {
    const std::string why = said.substr(said.rfind(": ") == std::string::npos ? 0 : said.rfind(": ") + 2);
    bool told = false;
    for (const std::string& l : lines) told = told || l.find(why) != std::string::npos;
    if (!told) lines.push_back(ProgramSays(S.RunningExeName) + said);
  }
  return lines;
}

// The part of slot K as the reports name it, also once its slot is no
// longer marked running (a part that ended is described as it ran).
std::string DescribeEndedPart(int K) {
  TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[K];
  const bool was = s.Running;
  s.Running = true;
  std::string t = DescribeCurrentJobAndPart(K);
  s.Running = was;
  return t;
}

// The error log of a failed job: offered to the user, or, in batch mode,
// copied beside the working folder and named in the batch jobs log.
// Ended, when given, says what signal ended the part's program.
void ShowErrorLog(const std::string& ErrorLog, int K, const std::string& Ended = "") {
  const dravol::State& st = dravol::state;
  // What the model said and which of the user's files it was about, as the
  // report of a failed job gives it (read while the log's Command file is
  // still in its folder).
  const TOneDosJob& part = engine.BigJobDetails.CurrentDosJobsArray[K];
  std::string explained;
  if (!Ended.empty()) explained += "\r\n     " + Ended;
  for (const std::string& l : PartFailureLines(part, ErrorLog)) explained += "\r\n     " + l;
  if (st.BatchMode) {
    std::string notKept;
    const std::string named = KeptCopyOfLog(ErrorLog, &notKept);
    const std::string text =
        (named.empty() ? "Error running job - no log file" + (notKept.empty() ? "" : "\r\n     " + notKept)
                       : "Error running job - see log file\r\n" + named) +
        explained;
    AppendStringListToJobsLogFile(true, {text, "ERROR " + DescribeEndedPart(K)}, K);
    dravol::Form().CloseInBatchMode(true, text);
    return;
  }
  if (!ErrorLog.empty()) {
    kxutil::FileCopy(ErrorLog, kxsysutils::MakeFullFileName(st.KeepFolder, "lasterr.log"));
    if (workarea::KXMsgDlg("Look at LOG file\r\n" + ErrorLog + "\r\n" + "to find details of the error." + explained +
                               "\r\n" + "Do you want to look at it now?",
                           wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes)
      dravol::RunEditor2(ErrorLog, false);
  } else {
    workarea::KXMsgDlg("(Unfortunately cannot find an Error Log file for you to look at.)", wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
  }
}

void ErrorLineToJobsLog(int K, const std::string& D) {
  if (!dravol::state.AddtoJobsLogFile1) return;
  AppendStringListToJobsLogFile(false, {"ERROR " + D + " " + JobsLogTime()}, K);
}

// A job that cannot go on: the parts still running are ended, the jobs log
// says why and the job ends with the text, a batch run with its exit code,
// the window's job with a box that says what the batch run says.
void EndJobWithError(int K, const std::string& Text) {
  const std::string part = DescribeEndedPart(K);
  StopBigSimJob();
  CleanUpAfterBigSimJob(true);
  if (dravol::state.BatchMode) {
    AppendStringListToJobsLogFile(true, {Text, "ERROR " + part}, K);
    dravol::Form().CloseInBatchMode(true, Text);
  } else {
    ErrorLineToJobsLog(K, part);
    workarea::KXMsgDlg("Job finished with error: " + Text, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  }
  InitialiseAfterJobFinished();
}

// True when the part succeeded in a sensitivity analysis: the routine then
// polls again at once instead of waiting for the next tick.
bool BigJobPartEnded() {
  dravol::State& st = dravol::state;
  BigJobState& b = bigjob;
  TBigJobDetails& d = engine.BigJobDetails;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int K = b.KJob;
  TOneDosJob& s = d.CurrentDosJobsArray[K];
  if (d.HasBeenAnError) return false;
  // Nothing more goes into a keep folder other than the one the job began
  // in: not the part's log, nor the record of its run.
  if (const std::string gone = KeepFolderChangedUnderJob(); !gone.empty()) {
    locdirs::NoteKeepFolderGone(st.KeepFolder, gone);
    EndJobWithError(K, gone);
    return false;
  }
  // What the part's program wrote comes out before what is said of its end.
  if (s.Output) (void)s.Output->text(2000);
  const int T = s.SimType;
  const std::string J = s.JobName, P = s.JobPart;
  b.JobYearNo = (J == kSimJob || J == kBotJob) ? s.YearNo : R.NumYear + 1;
  if (T >= 1 && T <= 3 && b.JobYearNo >= 1 && b.JobYearNo <= R.NumYear)
    b.JobBatFileName =
        kxsysutils::MakeFullFileName(R.SimDir, R.SimName[T] + std::string(1, "brp"[T - 1]) +
                                                   std::to_string(R.DataYearForPeriod[b.JobYearNo]) + filekind::kBatch);
  // The part's log goes on the end of the period's log (made when missing);
  // a part that wrote nothing adds nothing, and leaves no empty log.
  if (LogHoldsSomething(s.PartLogFile) && !s.MainLogFile.empty()) {
    std::string err;
    if (!AppendFileToFile(s.MainLogFile, s.PartLogFile, err)) st.LastErrorMessage = err;
  }
  bool ok = false;
  if (T != 0) {
    // A report that says how the part ended more than once says nothing:
    // the part fails, its report named.
    std::string reportFault;
    if (kxsysutils::FileExists(s.PartReportFile)) {
      kxinifiles::CloseMemIniCache();
      ok = kxutil::ReportSaysOk(s.PartReportFile, reportFault);
      if (IsModelPart(J, P)) {
        kxutil::GetKXVerInfo(s.PartReportFile, "Result", simdet::model.ModelProgVersionInfo);
      }
    }
    if (ok) ok = PartEndedAsItsReportSays(s, b.CheckExpectedOutput);
    else s.EndFault = reportFault.empty() ? std::vector<std::string>{} : std::vector<std::string>{reportFault};
    if (b.CheckExpectedOutput && ok && !kxsysutils::FileExists(s.PartSuccessFile)) {
      ok = false;
      ExplainMissingOutput(K);
    }
  }
  const std::string D = DescribeEndedPart(K);
  if (T != 0 && ok && b.CheckExpectedOutput) {
    const bool inSSA = ssa::state.SSARunning;
    if (s.PartCompletesYearOrBotJob && !inSSA) {
      std::string why;
      if (!StoreOneYearRunIni(T, b.JobYearNo, J, s.SimSLMethod, s.SimAutoAccMethod, false, nullptr, "", &why) &&
          (st.BatchMode || !why.empty())) {
        // What the next parts need to know is done is not on disk: the job
        // ends here, naming the file and the system's reason, rather than
        // going on to parts that would wait for it for ever or find the
        // period not done and run it again and again.
        EndJobWithError(K, why.empty() ? "Cannot update the record of runs " + RunIniFileName(st.KeepRunInfo, T)
                                       : why);
        return false;
      }
      simdet::WriteUserDSName(OfferedSimDetailsName(), RunIniFileName(st.KeepRunInfo, T));
    }
    if (engine.REJobOn && P == kSolPart && st.CarryOutStandardTolmekREChecks1 && !CheckTolmekRESim(s)) {
      StopBigSimJob();
      CleanUpAfterBigSimJob(false);
      InitialiseAfterJobFinished();
      return false;
    }
    if (!UpdateBigJobDetailsSuccess(K)) return false;
    if (!inSSA && s.PartCompletesYearOrBotJob) {
      std::string err;
      // The sim details as the job ran them go beside its results: a batch
      // job whose copy cannot be written ends naming the file and why.
      if (!simdet::WriteDynamicSimInfo(OfferedSimDetailsName(), true, T, err) && st.BatchMode && !err.empty()) {
        EndJobWithError(K, D + " ended, but " + err);
        return false;
      }
    }
    StartNextDosJobs(K, false);
    // The analysis's last sim done: the main loop concludes it, so the
    // other slots are not polled for a part that will not come.
    return inSSA && !ssa::state.SSAConclusionDue;
  }
  if (T == 0) {
    StopBigSimJob();
    qmutil::InternalErrorMessage("Background Task Number " + std::to_string(K) + " not spawned another job", 0);
    CleanUpAfterBigSimJob(false);
    InitialiseAfterJobFinished();
    return false;
  }
  // The part failed.
  if (st.StopIfSimJobCrashes || ssa::state.SSARunning) {
    StopBigSimJob();
    const int prev = s.YearNo - 1;
    if (!st.BatchMode) {
      if ((T == 1 && prev >= 1) || ((T == 2 || T == 3) && prev >= engine.PolStartYearNo)) {
        const int c = qmdialogs::ShowQMDialogNoCheckBox(
            "Simulation Error", "Sorry, an error has occurred doing " + D + ".", 0,
            {"Earlier Results",
             "Tell me how I can look at results prior to this period.\r\n [You will also get to look at the error log "
             "file.]",
             "Continue", "Skip the above and go straight to showing me the error log file."},
            1.0f);
        if (c == 1) {
          const std::string name = simdet::SimTypeName(T);
          const std::string upTo = "up to and including the simulation for " + TimeUnitString(R) + " " +
                                   R.StringDescForPeriod[prev] + ".";
          workarea::KXErrDlg(
              "The results prior to the period where your simulation crashed\r\n   are those for the " + name +
                  "\r\n" + "   " + upTo + "\r\n" + "To look at results prior to this period," + "\r\n" +
                  "  1. Run the SS jobs for all periods of the " + name + "\r\n" + "       " + upTo + "\r\n" +
                  "      [Do this via menu item \"Run SS Jobs for Selected Years\" under the Tasks menu." + "\r\n" +
                  "        This SS Job will run very quickly - usually less than a minute.]" + "\r\n" +
                  "  2. Look at the results via the Some button in the Results for All/Several Years part" + "\r\n" +
                  "       of the Results page." + "\r\n" + "      [You can look at results via Brintel, Tessary or "
                  "Spreadsheets.]",
              7105);
        }
      } else {
        workarea::KXMsgDlg("Sorry, an error has occurred doing\r\n" + D, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      }
    }
    CleanUpAfterBigSimJob(true);
    ErrorLineToJobsLog(K, D);
    // A program ended by a signal did start: a test run would not explain
    // its missing report, the signal does.
    if (s.EndSignal == 0 && !kxsysutils::FileExists(s.PartReportFile) && !kxsysutils::FileExists(s.PartLogFile)) {
      IfNoReportFile(s.RunningExeName, "");
      if (J == kSimJob && P == kSimPart)
        workarea::KXMsgDlg("An alternative is that the model \r\n   " + simdet::model.ModelFileName + "\r\n" +
                               "was not made with Release 7.0 or later of Kestran." + "\r\n" +
                               "You can check that explicitly if you load this model again," + "\r\n" +
                               " using the \"Change Model\" button on the Model/Data page." + "\r\n" +
                               " That will check which version of Kestran was used to create this model." + "\r\n" +
                               "[Click on the \"Help\" button for more information.]",
                           wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7006);
      // A batch run ends here, naming the part, rather than waiting until
      // it is found idle.
      if (st.BatchMode)
        dravol::Form().CloseInBatchMode(true, "Error running job - no log file\r\n     An error occurred doing " + D);
      InitialiseAfterJobFinished();
      return false;
    }
    ShowErrorLog(ErrorLogOfPart(s), K, SignalEndText(s));
    InitialiseAfterJobFinished();
    return false;
  }
  // "continue": keep the failure and go on with what does not depend on it.
  ++d.NumErrorDosJobs;
  if (d.NumErrorDosJobs > 3) {
    StopBigSimJob();
    qmutil::InternalErrorMessage("BigJobDetails.NumErrorDosJobs became larger than 3", 0);
    CleanUpAfterBigSimJob(false);
    InitialiseAfterJobFinished();
    return false;
  }
  CopyOneDosJob(s, d.ErrorDosJobsArray[d.NumErrorDosJobs]);
  d.ErrorDosJobsArray[d.NumErrorDosJobs].Running = true;  // kept as it was running, for its description
  // The end of the job names this log: in a batch run the copy kept in the
  // working folder, since by then the slot folder is gone; empty when the
  // part's program wrote none, so that no report names a file not there.
  TOneDosJob& failed = d.ErrorDosJobsArray[d.NumErrorDosJobs];
  const std::string errorLog = ErrorLogOfPart(s);
  failed.FailureLines = PartFailureLines(s, errorLog);
  failed.PartLogFile = st.BatchMode ? KeptCopyOfLog(errorLog, &failed.LogNotKept) : errorLog;
  s.Running = false;
  s.EndedWithError = true;
  ErrorLineToJobsLog(K, D);
  const int Y = s.YearNo;
  d.SimEndYearNo[T] = Y - 1;
  d.SimLastYearNoDone[T] = Y - 1;
  if (J != kSimJob && J != kBotJob) {
    // A spreadsheet part: the sims of the type are all done.
    d.SimEndYearNo[T] = std::min(d.SimEndYearNo[T], R.NumYear);
    d.SimLastYearNoDone[T] = std::min(d.SimLastYearNoDone[T], R.NumYear);
  }
  for (int t = T; t <= 3; ++t) {
    d.SimsAnyToDo[t] = false;
    d.SSAnyToDo[t] = false;
    d.SSExtraAnyToDo[t] = false;
    d.SSEndYearNo[t] = 0;
  }
  d.SSDoSpreon = false;
  StartNextDosJobs(K, false);
  return false;
}

void SingleJobEnded() {
  BigJobState& b = bigjob;
  dravol::State& st = dravol::state;
  const int code = st.StartedJob;
  const std::string rpt = rtl::ChangeFileExt(b.JobBatFileName, filekind::kReport);
  const std::string log = rtl::ChangeFileExt(b.JobBatFileName, filekind::kLog);
  std::string errorLog;
  if (code == 15 || code == 16) {
    bool found = false;
    std::string err;
    if (kxsysutils::FileExists(rpt)) kxutil::GetErrorValueFromRPTFile(rpt, found, err);
    const bool ok = found && err == "E-Solution contains closure and zero endogenous values";
    if (kxsysutils::FileExists(rpt)) kxutil::GetKXVerInfo(rpt, "Result", simdet::model.ModelProgVersionInfo);
    if (ok) {
      if (code == 16 && b.TessaryColumn == 2) {
        b.TessaryColumn = 4;
        b.ClosureCheckType = 4;
        InitialiseAfterJobFinished();
        StartJobRunning(16, b.PolicyAnalyseJobFile, "");
        return;
      }
      workarea::KXMsgDlg("Job to prepare closure and shocks for Tessary seems to have run ok.\r\nAbout to load into "
                         "Tessary.",
                         wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7182);
      qmutil::RunTessary2(st.TessaryProgram, st.ProgramFolder, false,
                          rtl::ChangeFileExt(b.JobBatFileName, filekind::kSolution), "", "", st.TempFolder,
                          dravol::SimRec().SimDir);
      InitialiseAfterJobFinished();
      return;
    }
    if (kxsysutils::FileExists(log)) errorLog = log;
    std::string text;
    if (!CanModelDoAnalyseClosure(text)) {
      workarea::KXMsgDlg(text, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7182);
      InitialiseAfterJobFinished();
      return;
    }
    workarea::KXMsgDlg("Sorry, job to prepare closure and shocks for Tessary did not run ok.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7182);
  } else {
    std::string reportFault;
    kxinifiles::CloseMemIniCache();
    const bool ok = kxutil::ReportSaysOk(rpt, reportFault);
    if (ok) {
      if (code == 11 || code == 12) {
        workarea::KXMsgDlg(code == 11 ? "Closure is ok." : "Closure and shocks are ok.", wnd::mtInformation,
                           wnd::Btns(wnd::mbOK, wnd::mbHelp), 7019);
        InitialiseAfterJobFinished();
      } else {
        InitialiseAfterJobFinished();
        CheckSomeClosuresShocks();
      }
      return;
    }
    // The model program's own reason follows, so that the user need not
    // open its log to learn what is wrong.
    const std::string reason = reportFault.empty() ? ClosureCheckReason(log, rpt) : reportFault;
    workarea::KXMsgDlg(std::string(code == 11 || code == 13 ? "Closure is NOT ok." : "Closure and shocks are NOT ok.") +
                           (reason.empty() ? "" : std::string(kNl) + kNl + "The model says:" + kNl + reason),
                       wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 0);
    if (kxsysutils::FileExists(log)) errorLog = log;
  }
  b.PendingBatchRun = false;
  ShowErrorLog(errorLog, 1);
  InitialiseAfterJobFinished();
}

bool NoPartRunning() {
  const TBigJobDetails& d = engine.BigJobDetails;
  for (int k = 1; k <= 20; ++k)
    if (d.CurrentDosJobsArray[k].Running) return false;
  return true;
}

// A big job whose timer runs with no part running has nothing that will
// ever end and start the next part: it is ended, with what was last said
// to be wrong, instead of waiting for ever.
void EndStalledJob() {
  const dravol::State& st = dravol::state;
  StopBigSimJob();
  CleanUpAfterBigSimJob(true);
  const std::string text = "The job stopped: no part of it is running and none can be started." +
                           (st.LastErrorMessage.empty() ? std::string() : "\r\n" + st.LastErrorMessage);
  AppendStringListToJobsLogFile(true, {text}, 0);
  if (st.BatchMode)
    dravol::Form().CloseInBatchMode(true, text);
  else
    workarea::KXMsgDlg(text, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  InitialiseAfterJobFinished();
}

}  // namespace

void JobTimerRoutine() {
  dravol::State& st = dravol::state;
  BigJobState& b = bigjob;
  if (st.FirstTimerTickPending) {
    st.FirstTimerTickPending = false;
    SetJobTimer(false);
    InitialiseAfterJobFinished();
    return;
  }
  if (engine.DebugStatus >= 2)
    workarea::KXMsgDlg(b.TimerRoutineCalled ? "TimerRoutineCalled is true" : "TimerRoutineCalled is false",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
  if (waitform::WaitFormShowing && waitform::WaitForm()->AbortConfirm) return;
  if (b.TimerRoutineCalled) return;
  b.TimerRoutineCalled = true;
  struct Clear {
    ~Clear() { bigjob.TimerRoutineCalled = false; }
  } clear;

  if (st.StartedJob == 61 && b.TimerSeconds > 20) {
    ClearWaitFormIfShowing();
    SetJobTimer(false);
    qmutil::EndTempDirCheck(qmutil::GetTempDirRPTFileName(st.TempFolder), st.TempFolder, 7079);
    InitialiseAfterJobFinished();
    return;
  }
  bool big = false;
  for (;;) {
    b.TimerSeconds += 200.0 / 1000.0;
    if (waitform::WaitFormShowing) waitform::WaitForm()->IconUpdate();
    big = st.StartedJob == 41;
    b.AbortSolve = big ? engine.CancelJobRequested : (waitform::WaitFormShowing && waitform::WaitForm()->AbortWait);
    b.KJob = 1;
    if (!b.AbortSolve) {
      if (big) {
        winext::TProcessInformation info;
        int k = 0;
        if (!IsOneDosJobFinished(k, info)) {
          if (NoPartRunning()) EndStalledJob();
          return;
        }
        b.KJob = k;
      } else if (!kxutil::KXTaskComplete(b.SingleJobHandle)) {
        return;
      }
    }
    SetJobTimer(false);
    dravol::Form().SetMainFormCaption(true);
    if (st.StartedJob == 61) {
      ClearWaitFormIfShowing();
      qmutil::EndTempDirCheck(qmutil::GetTempDirRPTFileName(st.TempFolder), st.TempFolder, 7079);
      InitialiseAfterJobFinished();
      return;
    }
    if (!big || b.AbortSolve) break;
    // A part of a sensitivity analysis that succeeded: the other slots are
    // polled again at once.
    if (!BigJobPartEnded() || st.StartedJob != 41) return;
  }
  if (!big) ClearWaitFormIfShowing();
  if (b.AbortSolve) {
    if (big) {
      NoteJobStopped(TJobStop::CancelJob);
      StopBigSimJob();
      CleanUpAfterBigSimJob(false);
    } else if (b.SingleJobHandle.hProcess != 0) {
      plat::proc::terminate_group(b.SingleJobHandle.hProcess, 1);
      winext::SysTaskCloseHandles(b.SingleJobHandle);
    }
    // The parts' process groups have been ended: nothing goes on running
    // in the background, so the hint about ending it by hand is not shown.
    workarea::KXMsgDlg("Solve job aborted via Cancel button", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    if (big && engine.BigJobDetails.NumErrorDosJobs > 0) ShowErrorsAndLogs(FormJobErrorMessage());
    InitialiseAfterJobFinished();
    return;
  }
  SingleJobEnded();
}

}  // namespace runeng
