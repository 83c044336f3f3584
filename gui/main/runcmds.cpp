/*
 * Turns a button or menu click into a TJobRequest, four arrays of first and last periods indexed
 * by sim type 1 to 3 (Base, Base Rerun, Policy), and hands it to runeng::StartBigSimJob. Checks
 * and dialogs come first, so a refusal or a cancel returns before the run flags are touched; then
 * the rational-expectations switch is set, and RunCommandRequest fills in the ranges. Commands for
 * selected years let the engine ask and start the job itself. A batch run builds its request from
 * the batch settings and reports a job that did not start.
 */
#include "gui/main/runcmds.h"

#include <sys/statfs.h>

#include <algorithm>

#include "gui/engine/bigjob.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/main/batchmode.h"
#include "gui/main/mainlocal.h"
#include "gui/main/simoverview.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Function-local static, so it exists from first use on. While it is empty, ChooseTasks uses the
// real dialog.
TTaskChooser& TaskChooser() {
  static TTaskChooser chooser;
  return chooser;
}

bool ChooseTasks(int FirstOffered, bool WithLast, bool WithSSBox, TTaskChoice& Choice) {
  if (!TaskChooser()) return ChooseRunTasks(FirstOffered, WithLast, WithSSBox, Choice);
  return TaskChooser()(FirstOffered, WithLast, WithSSBox, Choice);
}

// True means carry on, either because no warning was due or because the user did not cancel. The
// cheap tests come first, so the file system is queried only for a named folder not yet warned
// about.
bool Do1DirCheck(int Index, const std::string& Kind, const std::string& Folder) {
  if (state.NetworkDriveWarned[static_cast<std::size_t>(Index)] || Folder.empty() || !IsNetWorkDrive(Folder))
    return true;
  // Set before the question is asked, so even after Cancel the next attempt passes this folder
  // without a warning. The flag belongs to the slot and not to the path: another folder in the
  // same slot is not warned about either.
  state.NetworkDriveWarned[static_cast<std::size_t>(Index)] = true;
  const int a = workarea::KXMsgDlg(
      " Your " + Kind + " folder: " + kNl + Folder + kNl + "seems to be on a network drive." + kNl +
          "That might cause Dravolin to malfunction." + kNl + "Suggest you click Help to find out more about this." +
          kNl + "Or click Cancel to end this job." + kNl + "Or click OK to continue the job anyway." + kNl + kNl +
          "You will not get this warning again during this Dravolin session.",
      wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), 9399);
  return a != wnd::mrCancel;
}

// Drops the engine's result. StartBatchBigJob calls the engine directly because it needs that
// result.
void StartJob(const TJobRequest& Rq) {
  runeng::StartBigSimJob(Rq.SimStart, Rq.SimEnd, Rq.SSStart, Rq.SSEnd, Rq.SSDoSpreon);
}

// The commands other than the three run buttons run without rational
// expectations (only a run button copies the Sim Overview page's box).
void NoRationalExpectations() { runeng::engine.REJobOn = false; }

// The rational-expectations set-up of a run button for its sim type.
void SetUpRationalExpectations(int SimType) {
  // Clears the switch first, so the early return below cannot leave it on from an earlier run.
  NoRationalExpectations();
  if (!state.RationalExpectationsAvailable) return;
  runeng::engine.REJobOn = state.DoRECheckBox;
  const int spin[3] = {state.REIterationsBaseSpinEdit, state.REIterationsRerunSpinEdit,
                       state.REIterationsPolicySpinEdit};
  // Sim types count from 1 but spin from 0, hence t - 1. The types not being run get 0: for
  // SimType 3 the wanted iterations become 0, 0 and the Policy spin value.
  for (int t = 1; t <= 3; ++t) runeng::engine.REIterationsWanted[t] = t == SimType ? spin[t - 1] : 0;
  runeng::engine.REIterationsDone[SimType] = 0;
  runeng::engine.REIterationNo[SimType] = 1;
  runeng::engine.REFirstIterationNo[SimType] = 1;
}

// PolStartYearNo is read after RunButtonChecks, whose last step is SetupPolStartYearNo, so keep
// this order. The zeros stand for F and L, which these commands do not use.
void RunButton(int SimType, TRunCommand Command) {
  if (!RunButtonChecks(SimType)) return;
  SetUpRationalExpectations(SimType);
  StartJob(RunCommandRequest(Command, SimRec().NumYear, runeng::engine.PolStartYearNo, 0, 0, false));
}

// Shared by the three commands that run whole sim types together. Their requests depend on the
// number of periods alone, so P, F and L have no effect here.
void Combined(TRunCommand Command) {
  NoRationalExpectations();
  state.SaveSimDetailsWithoutAsking = true;
  StartJob(RunCommandRequest(Command, SimRec().NumYear, runeng::engine.PolStartYearNo, 0, 0, false));
}

// Task dialog A: both period lists and the spreadsheet box.
void PartSameParts(TRunCommand Command, int FirstOffered) {
  // The spreadsheet box is offered only while spreadsheet jobs are not switched off. A cancelled
  // dialog returns before any run state changes.
  TTaskChoice c;
  if (!ChooseTasks(FirstOffered, true, !state.DoNotRunSSJobs1, c)) return;
  NoRationalExpectations();
  state.SaveSimDetailsWithoutAsking = true;
  StartJob(RunCommandRequest(Command, SimRec().NumYear, runeng::engine.PolStartYearNo, c.First, c.Last, c.SSBox));
}

// Task dialog B (the first period only), then the confirmation.
void PartAllParts(TRunCommand Command, int FirstOffered) {
  TTaskChoice c;
  if (!ChooseTasks(FirstOffered, false, false, c)) return;
  const simdet::TSimRecord& R = SimRec();
  // The range test guards the array index; a period outside 1 to NumYear shows as "?" in the
  // question.
  const std::string year = c.First >= 1 && c.First <= R.NumYear ? std::to_string(R.DataYearForPeriod[c.First]) : "?";
  std::string text;
  if (Command == TRunCommand::PartRerunAllPartsPolicy)
    text = "Will do Base Rerun from year " + year + " to Spreadsheet job" + kNl + "and will do all parts of Policy.";
  else
    text = "Will do Base from year " + year + " to Spreadsheet job" + kNl +
           (Command == TRunCommand::PartBaseAllPartsRerun ? "and will do all parts of Base Rerun."
            : state.DoNotRerunBaseWithPolClosures        ? "and will do all parts of Policy."
                                                          : "and will do all parts of Base Rerun and Policy.");
  if (workarea::KXMsgDlg(text, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbCancel), 0) != wnd::mrOk) return;
  NoRationalExpectations();
  state.SaveSimDetailsWithoutAsking = true;
  // Only the first period comes from the dialog. The request runs the first sim type from there to
  // the end and the later types in full, with no spreadsheet periods set.
  StartJob(RunCommandRequest(Command, R.NumYear, runeng::engine.PolStartYearNo, c.First, R.NumYear, false));
}

// Asks nothing itself: the engine's routine both selects the years and starts the sims. Remember
// only ever switches the flag on; passing false leaves it as it was.
void PartRun(bool Base, bool Rerun, bool Policy, bool Remember) {
  NoRationalExpectations();
  if (Remember) state.RememberedBasePeriodOn = true;
  runeng::SelectYearsAndSimTypesThenRunSims(Base, Rerun, Policy, !state.DoNotRunSSJobs1);
}

}  // namespace

bool ChooseRunTasks(int FirstOffered, bool WithLast, bool WithSSBox, TTaskChoice& Choice) {
  // The engine's "Which Tasks to Do" with its own caption, the periods
  // alone (no sim-type boxes, no "Do none").
  const int n = SimRec().NumYear;
  // The engine fills all of these, but only chosen, first, last and ss are used below.
  bool chosen = false, none = false, ss = false, base = false, rerun = false, policy = false;
  int first = 0, last = 0;
  // The upper bound is at least 1 because std::clamp needs its low limit not above its high one,
  // even with no periods. With 4 periods, an offer of 6 becomes 4 and an offer of 0 becomes 1.
  runeng::ChooseTasksToDo(true, WithLast, WithSSBox, "", "", "", false, false, false,
                          std::clamp(FirstOffered, 1, std::max(1, n)), 7108, chosen, first, last, none, ss, base, rerun,
                          policy);
  // On cancel Choice keeps whatever the caller had in it.
  if (!chosen) return false;
  Choice.First = first;
  Choice.Last = WithLast ? last : n;
  Choice.SSBox = ss;
  return true;
}

// With 4 periods each start is 6 and each end 0, an empty range. Builders begin from this and
// overwrite just the sim types they want, so the others stay idle.
TJobRequest NothingToDo() {
  TJobRequest r;
  for (int t = 1; t <= 3; ++t) {
    r.SimStart[t] = r.SSStart[t] = SimRec().NumYear + 2;
    r.SimEnd[t] = r.SSEnd[t] = 0;
  }
  return r;
}

// Example: RerunBase with n = 4 and P = 3 gives sim type 2 the range 3 to 4, for sims and, if
// wanted, spreadsheet jobs. Types 1 and 3 keep start 6 and end 0.
TJobRequest RunCommandRequest(TRunCommand Command, int n, int P, int F, int L, bool SSBox) {
  TJobRequest r = NothingToDo();
  const bool ss = !state.DoNotRunSSJobs1;
  // Sims of a type over First..Last, spreadsheet jobs over the same periods when wanted.
  auto sims = [&](int T, int First, int Last, bool WithSS) {
    r.SimStart[T] = First;
    r.SimEnd[T] = Last;
    // Both must agree: the command's own wish and the general option. A ticked spreadsheet box
    // therefore cannot override "Do not run SS Jobs".
    if (WithSS && ss) {
      r.SSStart[T] = First;
      r.SSEnd[T] = Last;
    }
  };
  using C = TRunCommand;
  switch (Command) {
    case C::RunBase: sims(1, 1, n, true); break;
    // Run alone, the rerun and the policy start at the first policy period P; in the combined
    // commands below they are requested from period 1.
    case C::RerunBase: sims(2, P, n, true); break;
    case C::RunPolicy: sims(3, P, n, true); break;
    case C::BaseToPolicy:
      for (int t = 1; t <= 3; ++t) sims(t, 1, n, true);
      break;
    case C::BaseAndRerun:
      for (int t = 1; t <= 2; ++t) sims(t, 1, n, true);
      break;
    case C::RerunAndPolicy:
      for (int t = 2; t <= 3; ++t) sims(t, 1, n, true);
      break;
    // One range for all the types: F = 2 and L = 3 request periods 2 to 3 of Base, Base Rerun and
    // Policy alike.
    case C::PartBaseSamePartsOthers:
      for (int t = 1; t <= 3; ++t) sims(t, F, L, SSBox);
      break;
    case C::PartBaseSamePartsRerun:
      for (int t = 1; t <= 2; ++t) sims(t, F, L, SSBox);
      break;
    case C::PartRerunSamePartsPolicy:
      for (int t = 2; t <= 3; ++t) sims(t, F, L, SSBox);
      break;
    // Only the first type is partial. With n = 5 and F = 3, Base gets 3 to 5 while the other two
    // get 1 to 5; L and SSBox are ignored.
    case C::PartBaseAllPartsOthers:
      sims(1, F, n, false);
      sims(2, 1, n, false);
      sims(3, 1, n, false);
      break;
    case C::PartBaseAllPartsRerun:
      sims(1, F, n, false);
      sims(2, 1, n, false);
      // SSDoSpreon is true by default, so the commands that cover just two sim types in this way
      // must switch it off explicitly.
      r.SSDoSpreon = false;
      break;
    case C::PartRerunAllPartsPolicy:
      sims(2, F, n, false);
      sims(3, 1, n, false);
      r.SSDoSpreon = false;
      break;
  }
  return r;
}

void SetTaskChooser(TTaskChooser Chooser) { TaskChooser() = std::move(Chooser); }

// A folder that cannot be queried, for instance one that does not exist, counts as local and so
// causes no warning.
bool IsNetWorkDrive(const std::string& Folder) {
  struct statfs s {};
  if (::statfs(Folder.c_str(), &s) != 0) return false;
  // The type of f_type varies between platforms and may be signed. The cast makes it match the
  // unsigned labels, some of which, such as 0xFF534D42, do not fit a signed 32-bit integer.
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x73757245UL:  // Coda
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x6B414653UL:  // kAFS
      return true;
    default:
      return false;
  }
}

// Stops at the first Cancel, so the folders after it are not examined and can still give their
// warning next time. The numbers are the slots in NetworkDriveWarned.
bool Do3DirChecks() {
  return Do1DirCheck(0, "KEEP", state.KeepFolder) && Do1DirCheck(1, "temporary", state.TempFolder) &&
         Do1DirCheck(2, "working", SimRec().SimDir);
}

bool RunButtonChecks(int SimType) {
  if (!Do3DirChecks()) return false;
  if (!simdet::IsModel(simdet::model.ModelFileName)) return false;
  // The Closure/Shock table is rebuilt for the periods; it refuses exactly
  // when the Sim Overview values are refused (with the page's message).
  if (!SimOverviewPageOk()) return false;
  // Runs only after the overview values were accepted, since the table is rebuilt from them.
  Form().SetUpCMFtableChangeYears();
  // The total length of the periods is not limited.
  return SetupPolStartYearNo(SimType);
}

void RunBaseCasePanelClick() { RunButton(1, TRunCommand::RunBase); }
void ReRunBasePanelClick() { RunButton(2, TRunCommand::RerunBase); }
void RunPolicyPanelClick() { RunButton(3, TRunCommand::RunPolicy); }

// Adds the folder checks to the menu command, which does not make them itself.
void RunAllPanelClick() {
  if (!Do3DirChecks()) return;
  RunBaseToPolicy1Click();
}

void CancelBigJobPanelClick() {
  if (workarea::KXMsgDlg("Do you really want to kill this job?", wnd::mtConfirmation,
                         wnd::Btns(wnd::mbYes, wnd::mbNo), 0) != wnd::mrYes)
    return;
  // Nothing is stopped here; this only leaves a request for the engine.
  runeng::engine.CancelJobRequested = true;
  windowhelper::SetAppProgressState(0);
}

void RunBaseToPolicy1Click() { Combined(TRunCommand::BaseToPolicy); }
void DoBaseandBaseRerun1Click() { Combined(TRunCommand::BaseAndRerun); }
void RerunBaseandRunPolicy1Click() { Combined(TRunCommand::RerunAndPolicy); }
void RunPartBaseSamePartsOthers1Click() { PartSameParts(TRunCommand::PartBaseSamePartsOthers, 1); }
void RunPartBaseSamePartsBaseRerun1Click() { PartSameParts(TRunCommand::PartBaseSamePartsRerun, 1); }
// The base is not part of this command, so the periods offered start at the first policy period
// and not at 1.
void RunPartBaseRerunSamePartsPolicy1Click() {
  PartSameParts(TRunCommand::PartRerunSamePartsPolicy, runeng::engine.PolStartYearNo);
}
void RunPartBaseAllPartsOthers1Click() { PartAllParts(TRunCommand::PartBaseAllPartsOthers, 1); }
void RunPartBaseAllPartsBaseRerun1Click() { PartAllParts(TRunCommand::PartBaseAllPartsRerun, 1); }
void RunPartBaseRerunAllPartsPolicy1Click() {
  PartAllParts(TRunCommand::PartRerunAllPartsPolicy, runeng::engine.PolStartYearNo);
}
void PartBaseCase1Click() { PartRun(true, false, false, true); }
void PartReRunBaseCase1Click() { PartRun(false, true, false, false); }
void PartPolicySims1Click() { PartRun(false, false, true, false); }
void RunSimulationsforSelectedYears1Click() { PartRun(true, true, true, false); }

// The repeat state and the solve status have to be in place before the last line starts the job.
void RunSingleConcurrent1Click() {
  runeng::BigJobState& b = runeng::bigjob;
  b.RepeatOn = true;
  b.RepeatConcurrentPhase = false;
  b.RepeatRoundsWanted = 3;
  b.RepeatRoundsDone = 0;
  // Just one solve (no. 1) for the first pass; the engine switches between
  // one and two concurrent solves from pass to pass.
  SetConcurrentSolveStatus(false, false, true);
  RunBaseToPolicy1Click();
}

// Differs from the next command only in the first argument. The array s is required by the call
// and its contents are discarded.
void WheretoStartResultsSameifRunAgainClick() {
  runeng::TSimYearArray s;
  runeng::WhereToStart2(false, s, !state.DoNotRunSSJobs1);
}

void WhereToStartJustCheckRuninSequenceClick() {
  runeng::TSimYearArray s;
  runeng::WhereToStart2(true, s, !state.DoNotRunSSJobs1);
}

void SummaryOfCurrentJob1Click() { runeng::GiveSummaryCurrentBigSimJob(); }

// Sims follow the chosen periods, but spreadsheet jobs cover them all: with periods 3 to 4 of 6,
// sims get 3 to 4 and spreadsheet jobs 1 to 6. The general "Do not run SS Jobs" option is not
// consulted.
TJobRequest BatchJobRequest() {
  const BatchState::RunRequest& b = batch.Run;
  TJobRequest r = NothingToDo();
  for (int t = 1; t <= 3; ++t) {
    if (!b.SimTypes[static_cast<std::size_t>(t - 1)]) continue;
    if (b.DoSims) {
      r.SimStart[t] = b.FirstPeriod;
      r.SimEnd[t] = b.LastPeriod;
    }
    if (b.DoSSJobs) {
      r.SSStart[t] = 1;
      r.SSEnd[t] = b.NumPeriods;
    }
  }
  r.SSDoSpreon = true;
  return r;
}

void StartBatchBigJob() {
  NoRationalExpectations();
  const TJobRequest r = BatchJobRequest();
  // Remembers how many messages existed before the start, so that only newer ones are reported:
  // with 2 before and 5 after, entries 2 to 4 are added to the error.
  const std::size_t told = wnd::BatchAnsweredTexts().size();
  const bool started = runeng::StartBigSimJob(r.SimStart, r.SimEnd, r.SSStart, r.SSEnd, r.SSDoSpreon);
  // A batch run never waits for a person: a job that did not start (or
  // ended at once without its end) ends the run with an error, and the log
  // says what the messages on the way said (a working folder that takes no
  // files, no policy shocks), not only that.
  if (!batch.Closing && (!started || !runeng::engine.BigJobDetails.Running)) {
    std::string why;
    const std::vector<std::string>& texts = wnd::BatchAnsweredTexts();
    for (std::size_t i = told; i < texts.size(); ++i) why += "\r\n" + texts[i];
    Form().CloseInBatchMode(true, "The job could not be started." + why);
  }
}

}  // namespace dravol
