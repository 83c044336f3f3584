// The big job: its start (StartBigSimJob), the scheduler that picks the
// next job (FindNextJobToRun), the slot filler (StartNextDosJobs) with the
// successor parts, and the beginning and end of the whole job.
#include "gui/engine/bigjob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobfiles.h"
#include "gui/engine/jobio.h"
#include "gui/engine/jobparts.h"
#include "gui/engine/makecmf.h"
#include "gui/engine/outlists.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/engine/slots.h"
#include "gui/engine/ssafiles.h"
#include "gui/sim/solmdlg.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/appinstance.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/state/ssastate.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/process_exit.h"

namespace runeng {

namespace {

// The ranges of the job last started, for the repeated runs of "Run Single
// Job, then Concurrent".
struct TLastRanges {
  TSimYearArray SimStart, SimEnd, SSStart, SSEnd;
  bool SSDoSpreon = false;
  bool Set = false;
};
TLastRanges& LastRanges() {
  static TLastRanges r;
  return r;
}

// The offered sim-details name of the part last prepared.
std::string& OfferedDS1Name() {
  static std::string n;
  return n;
}

void Abandon() {
  ClearWaitFormIfShowing();
  bigjob.NoREQuestion = false;
  windowhelper::SetAppProgressState(4);
}

}  // namespace

std::int64_t NowAsFileTime() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return ns / 100 + 116444736000000000LL;
}

// ---- Guards ---------------------------------------------------------------------------------

bool IsOkToStartNewJob() {
  const int code = dravol::state.StartedJob;
  if (code != 0) {
    workarea::KXMsgDlg("Internal Program Error.\r\nCannot start job since Job number " + std::to_string(code) +
                           " is already running.",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  if (JobTimerOn()) {
    workarea::KXMsgDlg("Internal Program Error.\r\nCannot start job since timer is currently enabled.", wnd::mtError,
                       wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  return true;
}

namespace {
locdirs::TKeepFolderWatch& KeepWatch() {
  static locdirs::TKeepFolderWatch w;
  return w;
}
}  // namespace

std::string KeepFolderChangedUnderJob() { return KeepWatch().Change(); }

void InitialiseAfterJobFinished() {
  // The job's block of the jobs log has ended (a stop says so before).
  NoteJobsLogBlock(false);
  KeepWatch().Release();
  // The working folder's lock is let go; parts still ending hold it
  // until they have ended.
  std::string ignored, unusable;
  (void)appinstance::TakeWorkingFolderLock("", "", ignored, unusable);
  dravol::state.StartedJob = 0;
  SetJobTimer(false);
  engine.BigJobDetails.Running = false;
  ssa::state.SSARunning = false;
}

void FatalError(const std::string& Text) {
  workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 700);
  workarea::KXMsgDlg("Dravolin will be halted due to fatal errors", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  throw rt::ProcessExit(1);
}

// ---- The scheduler --------------------------------------------------------------------------

namespace {

// The next spreadsheet job of T after its last one done; empty when none.
void NextSpreadsheetJob(int T, std::string& Job, std::string& Part) {
  const TBigJobDetails& d = engine.BigJobDetails;
  const std::string& last = d.SSLastJobDone[T];
  Job.clear();
  Part.clear();
  if (last.empty()) {
    Job = kCsvJob;
    Part = kCsvPart;
  } else if (last == kCsvJob) {
    Job = kSssolJob;
    Part = kSssolPart;
  } else if (last == kSssolJob) {
    Job = kTotvexJob;
    Part = (T == 1 || T == 2) && !d.SSAnyToDo[T] ? kPyPart : kYonyPart;
  } else if (last == kTotvexJob) {
    Job = kCumsolJob;
    Part = T == 1 && !d.SSAnyToDo[1] ? kPyPart : kCumPart;
  }
  // The Policy's sums over the periods wait for those of its base: its
  // base's jobs done up to cumsol, or after it in the table's order.
  if (T == 3 && (Job == kTotvexJob || Job == kCumsolJob) &&
      !JobAtOrAfter(d.SSLastJobDone[NoRerun() ? 1 : 2], kCumsolJob)) {
    Job.clear();
    Part.clear();
  }
}

}  // namespace

bool FindNextJobToRun(const std::string& Order, bool FirstCall, bool& Found, std::string& JobName,
                      std::string& JobPart, int& SimType, int& YearNo) {
  Found = false;
  JobName.clear();
  JobPart.clear();
  SimType = YearNo = 0;
  kxinifiles::CloseMemIniCache();
  kxinifiles::StartMemIniCache();
  struct CacheCloser {
    ~CacheCloser() { kxinifiles::CloseMemIniCache(); }
  } closer;

  TBigJobDetails& d = engine.BigJobDetails;
  const simdet::TSimRecord& R = dravol::SimRec();
  const bool noRerun = NoRerun();
  std::vector<int> types;
  if (Order == "pol-ASAP") types = {3, 2, 1};
  if (Order == "base-ASAP") types = {1, 2, 3};
  auto take = [&](const std::string& J, const std::string& P, int T, int Y) {
    Found = true;
    JobName = J;
    JobPart = P;
    SimType = T;
    YearNo = Y;
  };
  for (int T : types) {
    if (T == 2 && noRerun) continue;
    const int Try = d.SimLastYearNoDone[T] + 1;
    if ((d.SSAnyToDo[T] || d.SSExtraAnyToDo[T]) && Try > d.SimEndYearNo[T]) {
      std::string J, P;
      NextSpreadsheetJob(T, J, P);
      if (!J.empty() && !ThisSSJobIsRunning(T, J)) take(J, P, T, R.NumYear + 1);
    } else if (T == 1) {
      if (d.SimsAnyToDo[1] && d.SimStartYearNo[1] <= Try && Try <= d.SimEndYearNo[1] && !SimIsRunning(1, Try))
        take(kSimJob, kSimPart, 1, Try);
    } else if (d.SimsAnyToDo[T] && Try >= engine.PolStartYearNo && d.SimStartYearNo[T] <= Try &&
               Try <= d.SimEndYearNo[T]) {
      const bool baseDone = d.SimLastYearNoDone[1] >= Try;
      bool consider = !BotJobIsRunning(Try) && baseDone && (T == 2 || noRerun || d.SimLastYearNoDone[2] + 1 >= Try);
      if (consider && T == 2 && !JobDoesThisYearOfThisSimType(Try, 2)) {
        qmutil::InternalErrorMessage("Expect to be doing TryYearNo of the Rerun here", 0);
        return false;
      }
      if (consider) {
        bool needed;
        if (noRerun || (JobDoesThisYearOfThisSimType(Try, 3) && JobDoesThisYearOfThisSimType(Try, 2)))
          needed = FirstCall || !ThisBotJobDoneThisRun(Try);
        else
          needed = NeedToRunBotJob(Try);
        if (needed && !FirstCall && ThisBotJobDoneThisRun(Try)) {
          const std::string loop = "Have got into infinite loop running BOT job for year " +
                                   std::to_string(R.DataYearForPeriod[Try]) + " [TrySimType=" + std::to_string(T) +
                                   "]";
          if (T == 2) {
            qmutil::InternalErrorMessage(loop, 7114);
            return false;
          }
          bool done = false;
          std::int64_t at = 0;
          std::string msg;
          IsSimDoneOk(1, Try, done, at, msg);
          if (!done)
            workarea::KXMsgDlg("Sorry, Dravolin can find no record of " + YearOrPeriodString() + " " +
                                   R.StringDescForPeriod[Try] + " of the Base being completed with model " +
                                   simdet::model.ModelName + " and Sim Name " + R.SimName[1] + "." + "\r\n" +
                                   " So you must first run " + YearOrPeriodString() + " " +
                                   R.StringDescForPeriod[Try] + " of the Base before you can continue",
                               wnd::mtError, wnd::Btn(wnd::mbOK), 0);
          else
            qmutil::InternalErrorMessage(loop, 7114);
          return false;
        }
        if (needed) take(kBotJob, kEnvPart, noRerun ? 3 : 2, Try);
      }
      if (!Found && !SimIsRunning(T, Try) && !BotJobIsRunning(Try) && baseDone &&
          (T == 2 || noRerun || d.SimLastYearNoDone[2] >= Try - 1))
        take(kSimJob, kSimPart, T, Try);
    }
    if (!Found && engine.REJobOn && engine.REIterationsDone[T] < engine.REIterationsWanted[T] &&
        !SimIsRunning(T, Try)) {
      engine.REIterationNo[T] = engine.REIterationsDone[T] + 1;
      d.SimLastYearNoDone[T] = d.SimStartYearNo[T] - 1;
      d.SSLastJobDone[T].clear();
      take(kSimJob, kSimPart, T, d.SimStartYearNo[T]);
    }
    if (Found) break;
  }
  if (Found && (JobName.empty() || JobPart.empty())) {
    workarea::KXMsgDlg("Found one to run, namely SimType " + std::to_string(SimType) + " Yearno " +
                           std::to_string(YearNo) + " but JobName or JobPart is nul",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  return true;
}

// ---- Start of a big job ---------------------------------------------------------------------

bool StartBigSimJob(const TSimYearArray& SimStart, const TSimYearArray& SimEnd, const TSimYearArray& SSStart,
                    const TSimYearArray& SSEnd, bool SSDoSpreon) {
  dravol::State& st = dravol::state;
  simdet::TSimRecord& R = dravol::SimRec();
  TBigJobDetails& d = engine.BigJobDetails;
  if (!simdet::AnotherCheckShortNamesFirstYearInputFiles(st.FirstYearInputFilesListBox, false)) return false;
  if (d.Running) {
    workarea::KXMsgDlg("Is already a big job running. Cannot start another.", wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
    Abandon();
    return false;
  }
  // No job beside another copy's in the keep folder: it would write over
  // that job's run records. Refused before anything is written.
  if (std::string why; dravol::KeepFolderIsAnotherCopys(&why)) {
    workarea::KXMsgDlg(why, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    Abandon();
    return false;
  }
  windowhelper::SetAppProgressState(0);
  if (!st.DeveloperMode && !IsOkToStartNewJob()) {
    // A refused start ends this command after its message.
    Abandon();
    return false;
  }
  if (!simdet::CheckModelFileDetailsAreOk()) {
    workarea::KXMsgDlg(simdet::model.MinDinInfo.IsDinFile
                           ? "Sorry, you cannot run a simulation until you fix the\r\n problem with your DIN (Dynamic "
                             "Info) file."
                           : "Sorry, you cannot run a simulation until you fix the\r\n problem on the Other Files page.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7082);
    return false;
  }
  if (TryingToRun64BitExeUnderWin32(simdet::model.SimProgramName)) {
    InitialiseAfterJobFinished();
    return false;
  }
  // The simulation is kept before the model program first runs (its
  // release check among the checks below): a window killed while the model
  // is checked starts again on this job, the first of a new keep folder too.
  if (!ssa::state.SSARunning && KeepSimulationOfJob) KeepSimulationOfJob();
  simdet::ProcessModel(false, true);
  engine.JobOrder = st.CompleteBaseFirst1 ? "base-ASAP" : "pol-ASAP";
  if (engine.REJobOn) engine.JobOrder = "base-ASAP";
  st.JobOrder = engine.JobOrder;

  TSimYearArray simStart = SimStart, simEnd = SimEnd, ssStart = SSStart, ssEnd = SSEnd;
  TSimTypeBoolArray sims, ss, extraAny;
  TSimYearArray extraStart, extraEnd;
  bool ok = false;
  ChecksBeforeRunningSim(simStart, simEnd, ssStart, ssEnd, SSDoSpreon, sims, ss, extraStart, extraEnd, extraAny, ok);
  if (ok && !simdet::CheckShortNamesDataCMFBits(false)) ok = false;
  if (ok && engine.MaxConcurrentSolves > 1 && MaxPartsToDo(sims, ss, extraAny) > 1) {
    rtl::TStringList list;
    list.SetSorted(true);
    list.Duplicates = rtl::TDuplicates::dupIgnore;
    list.SetCaseSensitive(false);
    simdet::TOutputTypes all;
    simdet::AllOutputsWanted(all);
    TSimYearArray first, last;
    for (int t = 1; t <= 3; ++t) {
      first[t] = 1;
      last[t] = R.NumYear;
    }
    if (!AddNonSSOutputsRelevantYearsToList(first, last, all, false, list)) {
      Abandon();
      return false;
    }
    for (int i = 0; i < list.Count() && ok; ++i) {
      for (const simdet::TFirstPeriodFile& line : st.FirstYearInputFilesListBox) {
        if (kxutil::FlexEqualStrings(list[i], rtl::ExtractFileName(line.FileName))) {
          ok = false;
          workarea::KXMsgDlg("Sorry, you cannot run this simulation with 2 or more concurrent solves\r\n since one "
                             "output file name " +
                                 list[i] + "\r\n" +
                                 " is the same as the short file name of one of the starting data files." + "\r\n" +
                                 "That can cause errors when are 2 or more concurrent solves." + "\r\n" +
                                 "We suggest that you change the name of this starting data file and try again.",
                             wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7007);
          break;
        }
      }
    }
  }
  if (!ok) {
    workarea::KXMsgDlg("Cannot run this simulation because of problems reported.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7138);
    Abandon();
    return false;
  }
  if (!waitform::WaitFormShowing) ShowWaitForm2("Please Wait - Dravolin at work", "Preparing to run the first sim", false, true);
  SetDosJobsWorkDir();

  d.HasBeenAnError = false;
  d.NumErrorDosJobs = 0;
  d.SSDoSpreon = SSDoSpreon;
  for (int T = 1; T <= 3; ++T) {
    d.SimStartYearNo[T] = simStart[T];
    d.SimEndYearNo[T] = simEnd[T];
    d.SSStartYearNo[T] = ssStart[T];
    d.SSEndYearNo[T] = ssEnd[T];
    d.SimsAnyToDo[T] = sims[T];
    d.SSAnyToDo[T] = ss[T];
    d.SSExtraStartYearNo[T] = extraStart[T];
    d.SSExtraEndYearNo[T] = extraEnd[T];
    d.SSExtraAnyToDo[T] = extraAny[T];
    d.SimLastYearNoDone[T] = sims[T] ? simStart[T] - 1 : R.NumYear;
    if (!ss[T] && !extraAny[T]) {
      d.SSLastJobDone[T] = kCumsolJob;
      d.SSLastPartDone[T] = kCumPart;
    } else {
      d.SSLastJobDone[T].clear();
      d.SSLastPartDone[T] = kCsvPart;
    }
    d.FirstYearNoError[T] = R.NumYear + 2;
  }
  d.SSDoSpreon = SSDoSpreon;
  if (!d.SimsAnyToDo[1] && !d.SimsAnyToDo[2] && !d.SimsAnyToDo[3] && !d.SSAnyToDo[1] && !d.SSAnyToDo[2] &&
      !d.SSAnyToDo[3]) {
    ClearWaitFormIfShowing();
    workarea::KXMsgDlg("Are no simulations or spreadsheet jobs to do.", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    Abandon();
    return false;
  }
  if (engine.REJobOn) {
    ClearWaitFormIfShowing();
    FreeTolmekREData();
    if (!RESetupRorextIterExtraInfo() || !CheckIterationNumbers()) {
      Abandon();
      return false;
    }
    if (st.CreateREHARFiles1 && !kxsysutils::FileExists(IterVariablesUserFileName())) {
      workarea::KXMsgDlg("Since you are creating Convergence HAR files,\r\n you must specify the names of the "
                         "variables to include\r\n on the Interation Variables Mapping file\r\n" +
                             IterVariablesUserFileName() + "\r\n" + "This file does not exist. Please create such a file.",
                         wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 111);
      Abandon();
      return false;
    }
    if (!st.BatchMode)
      workarea::KXMsgDlg("Doing Rational Expectations a la TOLMEK.", wnd::mtInformation,
                         wnd::Btns(wnd::mbOK, wnd::mbHelp), 130);
    ShowWaitForm2("Please Wait - Dravolin at work", "Preparing to run the first sim", false, true);
  } else if (!st.HideRationalExpectations && st.RationalExpectationsAvailable && st.DoRECheckBox &&
             !bigjob.NoREQuestion) {
    ClearWaitFormIfShowing();
    const int a = workarea::KXMsgDlg("Although you have checked the \"Do Rational Expectations\" box,\r\n this way of "
                                     "running the job will NOT do Rational Expectations.\r\nDo you wish to continue?",
                                     wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 133);
    if (a != wnd::mrYes) {
      Abandon();
      return false;
    }
    ShowWaitForm2("Please Wait - Dravolin at work", "Preparing to run the first sim", false, true);
  }
  int last = engine.REJobOn ? 1 : engine.MaxConcurrentSolves;
  if (engine.JobOrder == "base-ASAP") last = 1;
  last = std::min(last, MaxPartsToDo(d.SimsAnyToDo, d.SSAnyToDo, d.SSExtraAnyToDo));
  // One solve as job number 2 runs in slot 2 alone.
  if (engine.FirstSlot > 1 && last < engine.FirstSlot) last = engine.FirstSlot;
  engine.LastSlot = std::max(last, engine.FirstSlot);
  if (engine.LastSlot > 1) {
    if (!st.DeveloperMode)
      for (int s = std::max(engine.FirstSlot, 2); s <= engine.LastSlot; ++s) {
        const std::string& f = d.CurrentDosJobsArray[s].WorkingDir;
        if (kxsysutils::DirectoryExists(f) && f.size() > 8 && rtl::LowerCase(f) != rtl::LowerCase(st.ProgramFolder))
          kxutil::ClearDirectory(f);
      }
    if (!CopyMostSimFilesToWorkDir()) {
      Abandon();
      return false;
    }
  }
  for (int s = 1; s <= 3; ++s) {
    d.CurrentDosJobsArray[s].Running = false;
    d.CurrentDosJobsArray[s].EndedWithError = false;
  }
  LastRanges() = {SimStart, SimEnd, SSStart, SSEnd, SSDoSpreon, true};
  d.Running = true;
  st.StartedJob = 41;
  engine.CancelJobRequested = false;
  UpdateBottomPanel(true);
  EnablingDuringOrDisablingAfterBigSimJob();
  const kestypes::TKXVersionInfo& v = simdet::model.ModelProgVersionInfo;
  if (!st.BatchMode && d.SimsAnyToDo[1] && d.SimStartYearNo[1] == 1 && !st.UseSolFilesForShocks && v.KXVerKnown &&
      v.KXVer >= 70000) {
    if (workarea::KXMsgDlg("We recommend that you use SOL Files for Shocks.\r\nIf you want to do that, please click "
                           "on the Yes button.\r\n[Click on the Help button for information about this.]",
                           wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7095) == wnd::mrYes)
      st.UseSolFilesForShocks = true;
    ShowWaitForm2("Please Wait - Dravolin at work", "Preparing to run the first sim", false, true);
  }
  StartNextDosJobs(0, false);
  return true;
}

// ---- Successor parts ------------------------------------------------------------------------

bool SuccessorPart(const TOneDosJob& F, std::string& J, std::string& P) {
  const dravol::State& st = dravol::state;
  const TBigJobDetails& d = engine.BigJobDetails;
  const bool sol = st.UseSolFilesForShocks;
  J = F.JobName;
  P.clear();
  if (F.JobName == kBotJob) {
    if (F.JobPart == kEnvPart) P = sol ? kSolpolPart : kGlimpex1Part;
    else if (F.JobPart == kGlimpex1Part && !sol) P = kMorfex1Part;
    else if (F.JobPart == kSolpolPart && sol) P = kGlimpex2Part;
  } else if (F.JobName == kSimJob && F.JobPart == kSimPart) {
    P = kSolPart;
  } else if (F.JobName == kTotvexJob && F.JobPart == kYonyPart && !st.AbbreviatedSSJobs1) {
    P = kCumPart;
  } else if (F.JobName == kTotvexJob || F.JobName == kCumsolJob) {
    const int T = F.SimType;
    if (d.SSExtraAnyToDo[T] && d.SSLastPartDone[T] != kPyPart) {
      P = kPyPart;
    } else if (T == 3 && F.JobName == kCumsolJob && d.SSDoSpreon &&
               (F.JobPart == kYonyPart || F.JobPart == kCumPart || F.JobPart == kPyPart)) {
      J = kSpreonJob;
      P = st.MakeYonYDiffSS1 ? kYonyPart : kCumPart;
    }
  } else if (F.JobName == kSpreonJob && F.JobPart == kYonyPart) {
    P = kCumPart;
  } else if (F.JobName == kSpreonJob && F.JobPart == kCumPart) {
    J = kDevsolJob;
    P = kCumPart;
  }
  if (P.empty()) J.clear();
  return !P.empty();
}

// ---- The first start and the end of the whole job --------------------------------------------

std::vector<std::string> FinishSetsStoppedRunsLeft(std::string* Refusal) {
  const dravol::State& st = dravol::state;
  std::vector<std::string> lines;
  auto finish = [&](const std::string& Folder) {
    if (Folder.empty()) return;
    const std::vector<rt::finished_file_set> sets = rt::finish_interrupted_sets(Folder);
    for (const rt::finished_file_set& f : sets) {
      for (const std::string& n : f.names)
        lines.push_back("Put " + n + " in place, an output of a run stopped while it put its outputs in place.");
      if (!f.why.empty() && !f.kept) lines.push_back("%% " + f.why);
    }
    if (const std::string left = rt::sets_left_unfinished(sets); !left.empty()) {
      lines.push_back("%% " + left);
      if (Refusal != nullptr) *Refusal += (Refusal->empty() ? "" : "\r\n") + left;
    }
  };
  finish(dravol::SimRec().SimDir);
  if (!st.KeepFolder.empty() && st.KeepFolder != dravol::SimRec().SimDir) finish(st.KeepFolder);
  return lines;
}

namespace {

// The outputs the job will make again, by name in the working folder.
bool OldOutputs(const std::string& FirstJob, const std::string& FirstPart, rtl::TStringList& List) {
  const TBigJobDetails& d = engine.BigJobDetails;
  rtl::TStringList list;
  list.SetSorted(false);
  simdet::TOutputTypes kinds;
  simdet::AllOutputsWanted(kinds);
  kinds.cmf = kinds.seq = false;
  // The BOT file (and the Solution file for the Policy shocks) is the
  // period's BOT job's output, though the list names it with the sims of
  // the sim type whose record holds that job: it is an old output only for
  // a period whose BOT job this job runs. A Rerun run alone while its BOT
  // job is still good keeps it: removed, the next Policy would find that
  // BOT job to run again, and the BOT job, ending after the Rerun, would
  // leave the Rerun to run again in its turn, for ever. A BOT job that
  // runs removes its own output as its part starts.
  kinds.bot = kinds.rsl = false;
  if (!AddNonSSOutputsRelevantYearsToList(d.SimStartYearNo, d.SimEndYearNo, kinds, true, list)) return false;
  TJobRanges J;
  J.SimsAnyToDo = d.SimsAnyToDo;
  J.SimStart = d.SimStartYearNo;
  J.SimEnd = d.SimEndYearNo;
  simdet::TOutputTypes botKinds;
  botKinds.bot = botKinds.rsl = true;
  const int botType = BotJobIniSimTypeFn();
  for (int y = std::max(1, engine.PolStartYearNo); y <= dravol::SimRec().NumYear; ++y) {
    bool runs = false, rerun = false, policy = false;
    WillThisBotJobBeRun(y, J, runs, rerun, policy);
    if (!runs) continue;
    TSimYearArray first, last;
    for (int t = 1; t <= 3; ++t) {
      first[t] = t == botType ? y : 1;
      last[t] = t == botType ? y : 0;
    }
    if (!AddNonSSOutputsRelevantYearsToList(first, last, botKinds, true, list)) return false;
  }
  AddSSOutputFilesToList(d.SSAnyToDo, d.SSStartYearNo, d.SSEndYearNo, true, d.SSDoSpreon, true, d.SSDoSpreon, list);
  List.SetSorted(false);
  for (int i = 0; i < list.Count(); ++i) {
    // A Results file is the first sim's to make again, not an old output.
    if (rtl::SameText(rtl::ExtractFileExt(list[i]), filekind::kRsl) && FirstJob == kSimJob && FirstPart == kSimPart)
      continue;
    List.Add(list[i]);
  }
  return true;
}

// The outputs that cannot be dealt with, each with the system's reason
// beside it (an open file is no lock here: a file made immutable, a folder
// that may not be written, ...); whether the user goes on all the same.
// Why gets the list for a batch run's end.
bool GoOnDespite(const std::vector<std::string>& Names, const std::string& Verb, std::string& Why) {
  std::string names;
  for (const std::string& n : Names) names += n + "\r\n";
  const std::string head = "The following files in the Working Directory: " + dravol::SimRec().SimDir + "\r\n" +
                           " cannot be " + Verb + ", for the reason beside each." + "\r\n";
  Why = head + names;
  Why.resize(Why.size() - 2);
  // A batch run asks no one: it stops, as the box recommends, and names the
  // files once, as the reason its run ended.
  if (dravol::state.BatchMode) return false;
  const int a = workarea::KXMsgDlg(
      head + "This will probably cause an error running this job since" + "\r\n" +
          " new versions of these files cannot be created." + "\r\n" + names + "\r\n" +
          "We recommend that you cancel the job now in order" + "\r\n" + " to deal with these files." + "\r\n" +
          "Is this what you wish to do?",
      wnd::mtError, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7117);
  return a == wnd::mrNo;
}

// Moves, deletes or keeps the outputs the job will make again; false when
// the job must stop, with why in Why for a batch run's end.
bool HandleOldOutputs(const std::string& FirstJob, const std::string& FirstPart, std::string& Why) {
  const dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  rtl::TStringList list;
  if (!OldOutputs(FirstJob, FirstPart, list)) return false;
  bool move = st.OutputsBeforeRunMovetoSubdirectory1;
  const bool keep = st.OutputsBeforeRunDoNotMoveOrDelete1;
  const std::string res = kxsysutils::MakeFullFileName(R.SimDir, "Res");
  if (move) {
    // Res must be a folder of the working folder: a link there (to a
    // folder elsewhere, or dangling) is replaced by one, so that nothing is
    // moved out through it.
    if (rt::is_link(res)) rt::remove_file(res);
    std::error_code ec;
    std::filesystem::create_directory(res, ec);
    // Anything else in its place (a file, a pipe, ...) stays, and so do the
    // outputs: the job does not start, rather than replace them unmoved.
    if (!kxsysutils::DirectoryExists(res, false)) {
      struct stat sb {};
      const std::string what = ::lstat(res.c_str(), &sb) != 0 ? (ec ? ec.message() : std::strerror(errno))
                               : S_ISREG(sb.st_mode)          ? "it is a file, not a folder"
                               : S_ISFIFO(sb.st_mode)         ? "it is a pipe, not a folder"
                               : S_ISSOCK(sb.st_mode)         ? "it is a socket, not a folder"
                               : S_ISCHR(sb.st_mode) || S_ISBLK(sb.st_mode) ? "it is a device, not a folder"
                                                                            : (ec ? ec.message() : "it is not a folder");
      Why = "The Res folder " + res + " cannot be made, so the outputs of the last run in the working folder " +
            "cannot be moved into it (" + what + ")." + "\r\n" +
            "Remove or rename it, or choose another Outputs Before Run, and run the job again.";
      workarea::KXMsgDlg(Why, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7117);
      return false;
    }
  }
  std::vector<std::string> locked;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string name = list[i];
    const std::string full = kxsysutils::MakeFullFileName(R.SimDir, name);
    // The entry itself: a link under the name, dangling or not, is moved
    // or deleted as the file would be, never followed. A folder (or
    // anything else that is no file) under an output's name is not the
    // last run's output, and the job could not write its own there: it is
    // listed whatever is done with the outputs.
    struct stat sb {};
    if (::lstat(full.c_str(), &sb) != 0) continue;
    if (!S_ISREG(sb.st_mode) && !S_ISLNK(sb.st_mode)) {
      locked.push_back(name + " (" + (S_ISDIR(sb.st_mode) ? "a folder" : "not a file") + " in place of the output)");
      continue;
    }
    // Linux keeps no locks on open files: "keep" leaves every output where
    // it is; a move that fails lists the file, with the system's reason,
    // and never deletes it.
    if (keep) continue;
    std::error_code ec;
    if (move) {
      std::filesystem::rename(full, kxsysutils::MakeFullFileName(res, name), ec);
    } else if (!kxutil::KillFile(full)) {
      ec.assign(errno, std::generic_category());
    }
    if (kxsysutils::FileExists(full, false))
      locked.push_back(name + (ec ? " (" + ec.message() + ")" : std::string()));
  }
  return locked.empty() ||
         GoOnDespite(locked, keep ? "replaced" : move ? "moved to the Res folder" : "deleted", Why);
}

// Before the first job file is written (the Command file is written before
// the outputs are dealt with): a working folder that may not be written
// takes no file of the job, and replaces, deletes or moves none of its
// outputs. The outputs there are listed with the system's reason; with
// none there yet, the folder is named with it. False when the job must
// stop.
bool WorkingFolderTakesTheJob(const std::string& FirstJob, const std::string& FirstPart, std::string& Why) {
  const dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  if (::access(R.SimDir.c_str(), W_OK | X_OK) == 0) return true;
  const std::string why = std::strerror(errno);
  // A folder of another user's (a job taken over where it lies) is said so
  // once, before what it holds.
  std::string owner;
  struct stat sb {};
  if (::stat(R.SimDir.c_str(), &sb) == 0 && sb.st_uid != ::geteuid()) {
    auto user = [](uid_t u) { return rt::user_name(u); };
    owner = "The Working Directory " + R.SimDir + " belongs to another user, " + user(sb.st_uid) +
            ", and this run's user " + user(::geteuid()) + " may not write there: take a copy of the job into a " +
            "folder of your own and run it there." + "\r\n";
  }
  rtl::TStringList list;
  if (!OldOutputs(FirstJob, FirstPart, list)) return false;
  std::vector<std::string> there;
  for (int i = 0; i < list.Count(); ++i)
    if (kxsysutils::FileExists(kxsysutils::MakeFullFileName(R.SimDir, list[i]), false))
      there.push_back(list[i] + " (" + why + ")");
  if (!there.empty()) {
    const bool goOn = GoOnDespite(there,
                                  st.OutputsBeforeRunDoNotMoveOrDelete1    ? "replaced"
                                  : st.OutputsBeforeRunMovetoSubdirectory1 ? "moved to the Res folder"
                                                                           : "deleted",
                                  Why);
    Why = owner + Why;
    // Refused before anything is written: the run has nothing to save there.
    dravol::state.WorkingFolderRefusedJob = !goOn;
    return goOn;
  }
  dravol::state.WorkingFolderRefusedJob = true;
  Why = owner + "The Working Directory: " + R.SimDir + "\r\n may not be written (" + why +
        "): the job cannot create its files there.";
  workarea::KXMsgDlg(Why, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7117);
  return false;
}

// The temporaries a killed run (SIGKILL, a crash) left half-made in the
// keep folder and the working folder go, each named in the logs. Only
// while this run holds the folder's lock: then no run that could be
// writing one is running (the parts of a killed run hold the locks with
// it until they end).
std::string RemoveWhatStoppedRunsLeft() {
  const dravol::State& st = dravol::state;
  std::string refusal;
  std::vector<std::string> lines = FinishSetsStoppedRunsLeft(&refusal);
  auto sweep = [&](const std::string& Folder) {
    std::vector<std::pair<std::string, uid_t>> others;
    for (const std::string& n : rt::remove_left_temporaries(Folder, "", &others))
      lines.push_back("Removed " + kxsysutils::MakeFullFileName(Folder, n) +
                      ", a temporary file that a stopped run left half-made.");
    // Another user's are that user's: named once, so that whoever finds
    // them knows whose next run removes them.
    for (const auto& [n, uid] : others) {
      const std::string user = rt::user_name(uid);
      lines.push_back("Left " + kxsysutils::MakeFullFileName(Folder, n) + ", a temporary file that a stopped run of " +
                      user + "'s left half-made: only a run of " + user + "'s removes it.");
    }
  };
  if (appinstance::KeepFolderLockHeld(st.KeepFolder)) sweep(st.KeepFolder);
  sweep(dravol::SimRec().SimDir);
  if (lines.empty()) return refusal;
  for (const std::string& l : lines) kxauditlog::WriteAuditLog(l, kxauditlog::atInfo);
  if (st.AddtoJobsLogFile1) AppendStringListToJobsLogFile(false, lines, 0);
  if (st.BatchMode) AppendStringListToJobsLogFile(true, lines, 0);
  return refusal;
}

// No job runs beside a part of another in its working folder (of a copy
// that was killed, of another copy, of another user's): it waits for it,
// or stops naming it. Taken before the first part is prepared: a start
// refused writes nothing into the folder another run holds.
bool TakeTheWorkingFolder(std::string& Why) {
  const dravol::State& st = dravol::state;
  std::string holding, unusable;
  dravol::state.WorkingFolderRefusedJob = false;
  if (appinstance::TakeWorkingFolderLock(dravol::SimRec().SimDir, st.KeepFolder, holding, unusable)) return true;
  Why = !unusable.empty() ? "Cannot start the job since " + unusable + "."
                          : "Cannot start the job since another job runs in the working folder " +
                                dravol::SimRec().SimDir + ": " + holding + ".";
  dravol::state.WorkingFolderRefusedJob = true;
  // A batch run names it once, as the reason its run ended.
  if (!st.BatchMode) workarea::KXMsgDlg(Why, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  return false;
}

bool FirstStartOfBigJob(const std::string& FirstJob, const std::string& FirstPart, std::string& Why) {
  const dravol::State& st = dravol::state;
  ClearWaitFormIfShowing();
  // A batch run asks no one.
  if (!st.FewerMessages && !st.BatchMode) {
    // OK is the box's default: Enter starts the job, as a click on OK does
    // (with the message boxes' usual default, Cancel, Enter stopped the job
    // without a word). Only Cancel, or Escape, stops it.
    const int a = workarea::KXMsgDlg("Beginning simulation(s). The Bottom Panel indicates the part(s) currently "
                                     "running.\r\n[Job can be cancelled using the \"Cancel Job\" button there.]",
                                     wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), wnd::mbOK,
                                     7102, 0, {});
    if (a != wnd::mrOk) {
      windowhelper::SetAppProgressState(0);
      return false;
    }
  }
  std::int32_t count = 0;
  kxutil::WildDelete(kxsysutils::MakeFullFileName(dravol::SimRec().SimDir, "*.xx"), count);
  if (!st.KeepFolder.empty()) (void)KeepWatch().Hold(st.KeepFolder);
  // An analysis runs the job kept already, in folders of its own.
  if (!ssa::state.SSARunning && KeepSimulationOfJob) KeepSimulationOfJob();
  simdet::UpdateKeepRunInfoFiles();
  bigjob.JobStartTime = rtl::Now();
  engine.BigJobDetails.BeginDateTime = NowAsFileTime();
  // Each job names the loss of its own lines only.
  dravol::state.JobsLogError.clear();
  if (st.AddtoJobsLogFile1) {
    std::vector<std::string> lines = {" ", "BEGINNING A JOB at " + rtl::DateTimeToStr(bigjob.JobStartTime)};
    if (engine.FirstSlot == 1 && engine.LastSlot == 2) lines.push_back("  [Allowing two concurrent jobs.]");
    if (engine.FirstSlot == 1 && engine.LastSlot == 1) lines.push_back("  [Allowing just one job (job number 1).]");
    if (engine.FirstSlot == 2 && engine.LastSlot == 2) lines.push_back("  [Allowing just one job (job number 2).]");
    if (AppendStringListToJobsLogFile(false, lines, 0)) NoteJobsLogBlock(true);
  }
  if (const std::string refusal = RemoveWhatStoppedRunsLeft(); !refusal.empty()) {
    Why = "Cannot start the job: " + refusal;
    if (!st.BatchMode) workarea::KXMsgDlg(Why, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  if (!ssa::state.SSARunning && !HandleOldOutputs(FirstJob, FirstPart, Why)) return false;
  return true;
}

void RestartWholeJob() {
  const TLastRanges r = LastRanges();
  if (r.Set) StartBigSimJob(r.SimStart, r.SimEnd, r.SSStart, r.SSEnd, r.SSDoSpreon);
}

bool EndOfWholeJob() {
  dravol::State& st = dravol::state;
  TBigJobDetails& d = engine.BigJobDetails;
  BigJobState& b = bigjob;
  std::int32_t count = 0;
  kxutil::WildDelete(kxsysutils::MakeFullFileName(dravol::SimRec().SimDir, "*.xx"), count);
  d.Running = false;
  InitialiseAfterJobFinished();
  b.ElapsedText = "Total elapsed time is: " + ConvertDateTimeToHoursMinsEtc(rtl::Now() - b.JobStartTime);
  // A job whose failed parts were kept while the rest went on ends with
  // errors, not "OK", after their ERROR lines.
  if (st.AddtoJobsLogFile1)
    AppendStringListToJobsLogFile(false,
                                  {std::string(d.NumErrorDosJobs > 0 ? "WHOLE JOB FINISHED WITH ERRORS at "
                                                                     : "WHOLE JOB FINISHED OK at ") +
                                       rtl::DateTimeToStr(rtl::Now()),
                                   " [" + b.ElapsedText + "]"},
                                  0);
  // The machine may sleep again once the whole job is over.
  b.KeepAwake = false;
  SystemCritical().SetIsCritical(false);
  if (b.RepeatOn) {
    if (!b.RepeatConcurrentPhase) {
      b.RepeatConcurrentPhase = true;
      dravol::SetConcurrentSolveStatus(true, false, true);
      CleanUpAfterBigSimJob(false);
      RestartWholeJob();
      return false;
    }
    ++b.RepeatRoundsDone;
    if (b.RepeatRoundsDone < b.RepeatRoundsWanted) {
      b.RepeatConcurrentPhase = false;
      dravol::SetConcurrentSolveStatus(false, false, true);
      CleanUpAfterBigSimJob(false);
      RestartWholeJob();
      return false;
    }
    b.RepeatOn = false;
  }
  const bool errors = d.NumErrorDosJobs > 0;
  windowhelper::SetAppProgressState(errors ? 4 : 8);
  if (st.BringToFrontWhenComplete) windowhelper::BringAppToFront();
  std::string errText;
  if (errors) errText = FormJobErrorMessage();
  // The batch run's close names a jobs log that lost the job's lines.
  if (st.BatchMode) {
    if (errors)
      dravol::Form().CloseInBatchMode(true, "Job finished but there were error(s).\r\n" + errText);
    else
      dravol::Form().CloseInBatchMode(false, "Job finished successfully");
  }
  const std::string lostLog = st.JobsLogError.empty() ? std::string() : "\r\n" + JobsLogLossText();
  if (!errText.empty()) errText += lostLog;
  if (!errors) {
    SetLab(b.JobBottomLabel[0], "[Job finished] ", "black", true);
    SetLab(b.JobBottomLabel[1], "", "black", b.JobBottomLabel[1].Visible);
    SetLab(b.JobBottomLabel[2], "", "black", b.JobBottomLabel[2].Visible);
  } else if (d.NumErrorDosJobs == 1) {
    SetLab(b.JobBottomLabel[1], "[Job finished, but there were error(s).] ", "red", true);
  } else if (d.NumErrorDosJobs == 2) {
    SetLab(b.JobBottomLabel[2], "[Job finished, but there were error(s).] ", "red", true);
  } else {
    SetLab(b.JobBottomLabel[2], "**ERROR** " + b.JobBottomLabel[2].Caption + " **ERROR**  [All done]", "red", true);
  }
  if (errors) {
    ShowErrorsAndLogs(errText);
  } else {
    windowhelper::SetAppProgressState(8);
    workarea::KXMsgDlg("Dravolin:\r\nWhole job is finished\r\n[" + b.ElapsedText + ".]" + lostLog, wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7084);
    dravol::Form().ListAllLogWarnings();
  }
  windowhelper::SetAppProgressState(0);
  if (engine.REJobOn) CheckTolmekREConvergence();
  CleanUpAfterBigSimJob(true);
  SetResultsPageForJob();
  return true;
}

}  // namespace

void SetResultsPageForJob() {
  dravol::State& st = dravol::state;
  const TBigJobDetails& d = engine.BigJobDetails;
  const int N = dravol::SimRec().NumYear;
  auto click = [&](const char* Name) { st.ResultsRadioClicks.push_back(Name); };
  auto kind = [&](bool& Button, const char* Name) {
    st.BaseRadioButton = st.BaseRerunRadioButton = st.PolicyRadioButton = st.DifferencesRadioButton = false;
    Button = true;
    click(Name);
  };
  auto years = [&](bool All) {
    st.AllYearsRadioButton = All;
    st.SomeYearsRadioButton = !All;
  };
  auto period = [&](bool& Button, const char* Name) {
    st.YearsRadioButton1 = st.YearsRadioButton2 = st.YearsRadioButton3 = false;
    Button = true;
    click(Name);
  };
  st.YonYRadioButton = true;
  st.CumulativeRadioButton = false;
  years(true);
  kind(st.BaseRadioButton, "BaseRadioButton");
  if (d.SSAnyToDo[3]) {
    if (d.SSDoSpreon) {
      st.YonYRadioButton = false;
      st.CumulativeRadioButton = true;
      kind(st.DifferencesRadioButton, "DifferencesRadioButton");
    } else {
      kind(st.PolicyRadioButton, "PolicyRadioButton");
    }
    years(d.SSStartYearNo[3] == engine.PolStartYearNo && d.SSEndYearNo[3] == N);
  } else if (d.SSAnyToDo[2]) {
    kind(st.BaseRerunRadioButton, "BaseRerunRadioButton");
    years(d.SSStartYearNo[2] == engine.PolStartYearNo && d.SSEndYearNo[2] == N);
  } else if (d.SSAnyToDo[1]) {
    kind(st.BaseRadioButton, "BaseRadioButton");
    years(d.SSStartYearNo[1] == 1 && d.SSEndYearNo[1] == N);
  }
  period(st.YearsRadioButton1, "YearsRadioButton1");
  if (d.SimsAnyToDo[3])
    period(st.YearsRadioButton3, "YearsRadioButton3");
  else if (d.SimsAnyToDo[2])
    period(st.YearsRadioButton2, "YearsRadioButton2");
  else if (d.SimsAnyToDo[1])
    period(st.YearsRadioButton1, "YearsRadioButton1");
  dravol::Form().SetupResultsPage();
  simdet::ChangeToPage(4);
  // The keys were on the bottom bar, which the job's Cancel took over: the
  // page shown has them, on the run it shows.
  dravol::Form().ResultsRunTakesKeys();
}

namespace {

// The outcome of preparing and starting one part.
enum class TStart { Started, Stop, StartFailure, Quiet };

TStart PrepareAndStart(int S, const std::string& J, const std::string& P, int T, int Y, int Finished,
                       std::string& ErrMsg) {
  dravol::State& st = dravol::state;
  simdet::TSimRecord& R = dravol::SimRec();
  TBigJobDetails& d = engine.BigJobDetails;
  TOneDosJob& slot = d.CurrentDosJobsArray[S];
  const bool inSSA = ssa::state.SSARunning;
  const bool skip = NoRerun();
  ErrMsg.clear();
  // The slot must be free before anything is prepared or started in it.
  if (slot.Running) {
    workarea::KXMsgDlg("Internal error. Spot for job conflict.", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return TStart::Quiet;
  }
  // The working folder is held before anything in it is written, moved
  // or deleted.
  const bool firstStart = Finished <= 0 && [&] {
    for (int s = engine.FirstSlot; s <= engine.LastSlot; ++s)
      if (d.CurrentDosJobsArray[s].Running) return false;
    return true;
  }();
  if (firstStart && !TakeTheWorkingFolder(ErrMsg)) return TStart::Stop;
  const std::string folder = slot.WorkingDir;
  if (inSSA) ssa::state.SSARunFolder = folder;
  const kestypes::TKXVersionInfo& v = simdet::model.ModelProgVersionInfo;
  const int release = v.KXVerKnown ? v.KXVer : 0;
  if (J == kSimJob || J == kBotJob)
    simdet::GetSLAutoAccMethodForSim(Y, R, solmdlg::state.MainSLMethod, solmdlg::state.AltSLMethod,
                                     solmdlg::state.MainAutoAccMethod, solmdlg::state.AltAutoAccMethod,
                                     slot.SimSLMethod, slot.SimAutoAccMethod);
  const bool firstIteration = !engine.REJobOn || engine.REIterationNo[T] == engine.REFirstIterationNo[T];
  if (engine.REJobOn && firstIteration &&
      ((T != 2 && J == kSimJob && P == kSimPart) || (T == 2 && J == kBotJob && P == kEnvPart)) &&
      Y == d.SimStartYearNo[T] &&
      !TolmekREStartingDataFiles(T)) {
    workarea::KXMsgDlg("Could not set up ROREXT, ITER and EXTRA files to start " + simdet::SimTypeName(T),
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 134);
    return TStart::Stop;
  }
  // With several iterations on the Rerun, each Rerun iteration after the
  // first starts from the ROREXT file the last period of the one before
  // updated.
  if (engine.REJobOn && st.NROFileAllowsSeveralREIterationsonRerun1 && T == 2 && Y == engine.PolStartYearNo &&
      engine.REIterationNo[2] > 1 && IsModelPart(J, P)) {
    const std::string updated = kxsysutils::MakeFullPathName(
        R.SimDir, simdet::GetUpdatedFileName(R, R.NumYear, 2, tolmekre.ROREXTFileNo, skip));
    if (kxsysutils::FileExists(updated)) {
      std::string msg;
      if (!qmutil::FileCopyPossiblyIncId2(updated, TolmekREROREXTRerunStartFile(engine.REIterationNo[2]), true, msg)) {
        workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
        return TStart::Quiet;
      }
    }
  }
  const bool udc = SimCreatesUDCFile(Y, T, true, v);
  if (!inSSA && Y >= 1 && Y <= R.NumYear) {
    const std::string u = rtl::ChangeFileExt(simdet::GetSolutionFileName(R, Y, T, skip), filekind::kUdc);
    if (kxsysutils::FileExists(u)) kxutil::KillFile(u);
  }
  if (Y >= 1 && Y <= R.NumYear) {
    if (J == kSimJob && P == kSimPart) {
      bool changed = false;
      std::int32_t a = 0, b = 0, c = 0;
      ChangeMMNZ(Y, T, R, changed, a, b, c);
      R.ChangedMMNZ[Y][T] = changed;
      R.StartWithMMNZ[Y][T] = a;
      R.StartWithMMNZ1[Y][T] = b;
      R.StartWithMMNZ2[Y][T] = c;
    } else {
      R.ChangedMMNZ[Y][T] = false;
    }
  }
  slot.SSASimNo = inSSA ? slot.SSASimNo : 0;
  TDataFileArgs A;
  A.SSASimNo = slot.SSASimNo;
  A.UseFirstPeriodList = true;
  A.FirstPeriodFilesList = st.FirstYearInputFilesListBox;
  A.PolStartYearNo = engine.PolStartYearNo;
  A.NoBaseRerun = skip;
  A.SlotAboveOne = S > 1;
  A.DoTolmekRE = engine.REJobOn;
  A.FirstREIteration = engine.REJobOn && firstIteration;
  if (engine.REJobOn) {
    // The first period reads the start files just prepared.
    const TTolmekREFileNames& f = tolmekre.TolmekREStartFiles;
    A.REStartFileNames = {f.ROREXT, f.ITER, f.EXTRA};
  }
  // Before the first file of the job is written: a working folder that
  // takes none stops the job, naming what is there and why.
  if (firstStart && !inSSA && !WorkingFolderTakesTheJob(J, P, ErrMsg)) return TStart::Stop;
  // The part is prepared from its record alone: its row and the run's state.
  const TPartRun part = PartRunOf(J, P, T, Y, slot.WorkingDir);
  if (!WritePartInput(part, A, release, slot, udc, ErrMsg)) return TStart::StartFailure;
  slot.SimType = T;
  slot.YearNo = Y;
  slot.JobName = J;
  slot.JobPart = P;
  twtask::TCmdRec cmd;
  const TPartPrep prep = SetUpJobPart(part, slot, cmd, ErrMsg);
  if (prep == TPartPrep::StopBigJob) return TStart::Stop;
  if (prep == TPartPrep::StartFailure) return TStart::StartFailure;
  OfferedDS1Name() = simdet::GetOfferDS1Name(simdet::model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, skip);
  simdet::WriteUserDSName(OfferedDS1Name(), RunIniFileName(st.KeepRunInfo, T));
  if (Finished <= 0) {
    bool anyRunning = false;
    for (int s = engine.FirstSlot; s <= engine.LastSlot; ++s) anyRunning = anyRunning || d.CurrentDosJobsArray[s].Running;
    if (!anyRunning && !FirstStartOfBigJob(J, P, ErrMsg)) return TStart::Stop;
  }
  for (const std::string& f : {slot.PartLogFile, slot.PartReportFile, slot.PartSuccessFile})
    if (!f.empty() && !qmutil::DeleteFileAndCheck(f, &ErrMsg)) return TStart::Stop;
  auto output = std::make_shared<plat::proc::output_tail>();
  if (!qmutil::KXShellExecute("", 0, cmd.Command, cmd.Arguments, cmd.WorkDir, 7, slot.Handle, true, true,
                              output->write_end())) {
    StopBigSimJob();
    workarea::KXMsgDlg("Could not launch solution process !", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7065);
    CleanUpAfterBigSimJob(false);
    return TStart::Quiet;
  }
  output->started();
  slot.Output = std::move(output);
  bigjob.KeepAwake = st.SuppressScreenSaver;
  if (bigjob.KeepAwake) SystemCritical().SetIsCritical(true);
  slot.Running = true;
  slot.RunningExeName = cmd.Command;
  slot.EndedWithError = false;
  slot.EndSignal = 0;
  slot.ExitCode = 0;
  slot.EndFault.clear();
  if (st.AddtoJobsLogFile1 && (J == kSimJob || (J == kBotJob && P == kEnvPart) || (J == kCsvJob && P == kCsvPart) ||
                               (J == kTotvexJob && P == kYonyPart)))
    AppendStringListToJobsLogFile(false, {"START " + DescribeCurrentJobAndPart(S) + " " + JobsLogTime()}, S);
  SetJobTimer(true);
  return TStart::Started;
}

}  // namespace

const std::string& OfferedSimDetailsName() { return OfferedDS1Name(); }

// ---- The slot filler -------------------------------------------------------------------------

bool StartNextDosJobs(int Finished, bool NewSSASim) {
  TBigJobDetails& d = engine.BigJobDetails;
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const bool inSSA = ssa::state.SSARunning;
  auto stop = [&]() {
    ClearWaitFormIfShowing();
    if (d.Running) {
      StopBigSimJob();
      CleanUpAfterBigSimJob(false);
    }
    // A job stopped with no part running lets its working folder go: a
    // window left open would hold it against the user's other runs.
    bool anyRunning = false;
    for (int s = engine.FirstSlot; s <= engine.LastSlot; ++s) anyRunning = anyRunning || d.CurrentDosJobsArray[s].Running;
    if (!anyRunning) {
      std::string holding, unusable;
      (void)appinstance::TakeWorkingFolderLock("", "", holding, unusable);
    }
    return false;
  };
  auto startFailure = [&](const std::string& Err) {
    ClearWaitFormIfShowing();
    const std::string text = Err.empty() ? std::string("Sorry, problem starting new job.")
                                         : "Sorry, problem starting new job.\r\n  [Emes is \"" + Err + "\"]";
    workarea::KXMsgDlg(text, wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    const bool r = stop();
    // A part after the first that cannot start ends a batch run with its
    // reason in the batch jobs log, not only the note that the run stopped
    // (the first start's failure is the start's to report).
    if (dravol::state.BatchMode && Finished >= 1) dravol::Form().CloseInBatchMode(true, text);
    return r;
  };

  // The updated inputs of a finished sim go to the folders of the other slots.
  if (Finished >= 1 && !inSSA) {
    const TOneDosJob& f = d.CurrentDosJobsArray[Finished];
    // A failed sim made none: the parts that would read them are cancelled.
    if (f.JobName == kSimJob && f.JobPart == kSimPart && !f.EndedWithError && f.YearNo < R.NumYear)
      for (int s = engine.FirstSlot; s <= engine.LastSlot; ++s) {
        if (s <= 1) continue;
        std::string why;
        if (!CopySimFilesToDir("updated inputs", f.SimType, f.YearNo, f.YearNo, d.CurrentDosJobsArray[s].WorkingDir,
                               true, &why))
          return startFailure(why);
      }
  }

  bool started = false;
  bool firstPass = true;
  for (;;) {
    windowhelper::SetAppProgressState(0);
    if (d.HasBeenAnError) break;
    int S = 0;
    if (inSSA) {
      S = Finished;
    } else {
      for (int s = engine.FirstSlot; s <= engine.LastSlot; ++s)
        if (!d.CurrentDosJobsArray[s].Running) {
          S = s;
          break;
        }
    }
    if (S <= 0) break;
    std::string J, P;
    int T = 0, Y = 0;
    bool found = false;
    if (firstPass && Finished >= 1) {
      TOneDosJob& f = d.CurrentDosJobsArray[Finished];
      if (f.EndedWithError) {
        f.EndedWithError = false;
      } else if (SuccessorPart(f, J, P)) {
        found = true;
        T = f.SimType;
        Y = f.YearNo;
        if (inSSA && f.JobName == kSimJob && f.JobPart == kSimPart) {
          const std::string target = ssa::OutputSolutionFileNameForSSARun(f.SimType, f.YearNo, f.SSASimNo);
          for (const char* ext : {filekind::kSolution, filekind::kSolutionCoefficients, filekind::kLog}) {
            std::string msg;
            if (!kxutil::APIFileCopy(rtl::ChangeFileExt(f.PartSuccessFile, ext), rtl::ChangeFileExt(target, ext), 5,
                                     msg))
              return startFailure(msg);
          }
        }
      }
    }
    firstPass = false;
    if (!found) {
      if (inSSA) {
        TOneDosJob& f = d.CurrentDosJobsArray[S];
        const int N = R.NumYear;
        if (NewSSASim) {
          if (d.LastSSASimNoStarted < ssa::state.NumSSASims) {
            ++d.LastSSASimNoStarted;
            f.SSASimNo = d.LastSSASimNoStarted;
            found = true;
            J = kSimJob;
            P = kSimPart;
            T = 1;
            Y = 1;
          }
        } else if (f.JobName == kBotJob) {
          found = true;
          J = kSimJob;
          P = kSimPart;
          T = f.SimType;
          Y = f.YearNo;
        } else if (f.JobName == kSimJob) {
          if ((f.SimType == 3 || (f.SimType == 1 && f.YearNo < engine.PolStartYearNo)) && f.YearNo < N) {
            found = true;
            J = kSimJob;
            P = kSimPart;
            T = 1;
            Y = f.YearNo + 1;
          } else if (f.SimType == 2) {
            found = true;
            J = kSimJob;
            P = kSimPart;
            T = 3;
            Y = f.YearNo;
          } else if (f.SimType == 1 && f.YearNo >= engine.PolStartYearNo) {
            found = true;
            J = kBotJob;
            P = kEnvPart;
            T = NoRerun() ? 3 : 2;
            Y = f.YearNo;
          } else if (f.SimType == 3 && f.YearNo >= N) {
            if (f.SSASimNo >= 1 && f.SSASimNo <= static_cast<int>(ssa::state.SSADoneFlags.size()))
              ssa::state.SSADoneFlags[static_cast<std::size_t>(f.SSASimNo - 1)] = 'y';
            std::string msg;
            if (!ssa::WriteTempDirSSASEQFiles(f.SSASimNo, msg)) return false;
            if (d.LastSSASimNoStarted < ssa::state.NumSSASims) {
              ++d.LastSSASimNoStarted;
              f.SSASimNo = d.LastSSASimNoStarted;
              found = true;
              J = kSimJob;
              P = kSimPart;
              T = 1;
              Y = 1;
            } else if (ssa::state.SSADoneFlags == ssa::state.SSAAllDoneFlags) {
              UpdateBigJobOverviewMemo();
              ssa::state.SSAConclusionDue = true;
              return false;
            } else {
              dravol::state.StartedJob = 41;
              SetJobTimer(true);
              return false;
            }
          } else {
            return false;
          }
        }
      } else if (!FindNextJobToRun(engine.JobOrder, Finished <= 0, found, J, P, T, Y)) {
        return stop();
      }
    }
    if (!found) break;
    std::string err;
    const TStart r = PrepareAndStart(S, J, P, T, Y, Finished, err);
    // A batch run that stops here ends naming the part and what stopped it
    // (a file that cannot be deleted, with the system's reason), rather
    // than as a run found idle.
    if (r == TStart::Stop && dravol::state.BatchMode && !err.empty()) {
      TOneDosJob at;
      at.Running = true;
      at.SimType = T;
      at.YearNo = Y;
      at.JobName = J;
      at.JobPart = P;
      const std::string part = DescribeCurrentJobAndPart2(at) + " cannot start:\r\n" + err;
      stop();
      dravol::Form().CloseInBatchMode(true, part);
      return false;
    }
    if (r == TStart::Stop) return stop();
    if (r == TStart::StartFailure) return startFailure(err);
    if (r == TStart::Quiet) {
      ClearWaitFormIfShowing();
      return false;
    }
    started = true;
    if (inSSA) break;
  }
  bool anyRunning = false;
  for (int s = engine.FirstSlot; s <= std::max(engine.LastSlot, engine.FirstSlot); ++s)
    anyRunning = anyRunning || d.CurrentDosJobsArray[s].Running;
  if (started || anyRunning) {
    if (anyRunning) SetJobTimer(true);
    UpdateBigJobOverviewMemo();
    return true;
  }
  if (d.HasBeenAnError) return true;
  bool found = false;
  std::string J, P;
  int T = 0, Y = 0;
  if (!FindNextJobToRun(engine.JobOrder, false, found, J, P, T, Y)) return stop();
  if (found) {
    StopBigSimJob();
    qmutil::InternalErrorMessage("Internal error determining if whole job is finished.", 0);
    CleanUpAfterBigSimJob(false);
    UpdateBigJobOverviewMemo();
    return true;
  }
  (void)st;
  return EndOfWholeJob();
}

}  // namespace runeng
