// The checks before a run: the ranges of a big job made consistent, the
// extra spreadsheet ranges the differences need, the sequence check, the
// job predicates, and whether the BOT job of a period must run again.
#include "gui/engine/bigjob.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/qmdialogs.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"

namespace runeng {

// Looks for a Base that would be redone while the Rerun or Policy of the same period is not. If
// Base starts at 1 and Policy could start at 2 but is asked for from 4, Policy for period 2 would
// be left older than its Base, so this is reported and false returned.
bool CheckYearsOfRunsNotSilly(const TSimYearArray& SimStart, const TSimYearArray& SimEnd,
                              const TSimTypeBoolArray& SimsAnyToDo) {
  const simdet::TSimRecord& R = dravol::SimRec();
  (void)SimEnd;
  for (int T = 2; T <= 3; ++T) {
    const int S = SimStart[T], F = YearnoStartFn(T), B = SimStart[1];
    // There is no gap when the later type starts at its own first period, or when the Base starts
    // no earlier than that type does.
    if (!SimsAnyToDo[T] || S <= F || !SimsAnyToDo[1] || B >= S) continue;
    const int X = std::max(F, B);
    workarea::KXMsgDlg("If you run these jobs, you will end up with run jobs not run in sequence.\r\nFor example, you "
                       "have asked to run the " +
                           SimForYearDesc(R, 1, X, false, true) + "\r\n" + " to be follwed later on by the " +
                           SimForYearDesc(R, T, S, false, true) + "." + "\r\n" + "However you have not asked to run the " +
                           SimForYearDesc(R, T, X, false, true) + "." + "\r\n" + "This means that this latter " +
                           SimForYearDesc(R, T, X, false, true) + "\r\n" +
                           " will not have been run after the simulation for the " + "\r\n" + " same year of the " +
                           "Base" + " which is a prerequisite for it.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7127);
    return false;
  }
  return true;
}

// Trims the ranges in place, works out the extra ranges and only then checks the job. Ok is
// cleared first, so each early return refuses the run.
void ChecksBeforeRunningSim(TSimYearArray& SimStart, TSimYearArray& SimEnd, TSimYearArray& SSStart,
                            TSimYearArray& SSEnd, bool& SSDoSpreon, TSimTypeBoolArray& SimsAnyToDo,
                            TSimTypeBoolArray& SSAnyToDo, TSimYearArray& SSExtraStart, TSimYearArray& SSExtraEnd,
                            TSimTypeBoolArray& SSExtraAnyToDo, bool& Ok) {
  Ok = false;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  // An empty range is N + 1 to 0, for three periods 4 to 0, so the start exceeds the end and the
  // flags come out false.
  auto nothing = [&](TSimYearArray& a, TSimYearArray& b, int T) {
    a[T] = N + 1;
    b[T] = 0;
  };
  if (noRerun) {
    nothing(SimStart, SimEnd, 2);
    nothing(SSStart, SSEnd, 2);
  }
  auto flags = [&]() {
    for (int T = 1; T <= 3; ++T) {
      SimsAnyToDo[T] = SimEnd[T] >= SimStart[T];
      SSAnyToDo[T] = SSEnd[T] >= SSStart[T];
    }
  };
  flags();
  // Only Rerun and Policy need a policy start; a job of Base alone passes without policy shocks.
  if (SimsAnyToDo[2] || SimsAnyToDo[3] || SSAnyToDo[2] || SSAnyToDo[3]) {
    if (!dravol::SetupPolStartYearNo(3)) {
      qmdialogs::ErrDlg("There are no policy shocks, so period to start Policy run (or Rerun) is not well defined. "
                        "For policy run, shocks in the Common row are only applied in those years where the shock "
                        "cell has either Common or a shock file selected.\r\nSimulation will not be run",
                        7002);
      return;
    }
    const int P = engine.PolStartYearNo;
    for (int T = 2; T <= 3; ++T) {
      SimStart[T] = std::max(SimStart[T], P);
      SSStart[T] = std::max(SSStart[T], P);
    }
    // Raising a start can empty a range: 1 to 1 with a policy start of 2 becomes 2 to 1, so the
    // flags are taken again.
    flags();
  }
  for (int T = 1; T <= 3; ++T) {
    const int F = YearnoStartFn(T);
    if (SimsAnyToDo[T]) {
      SimStart[T] = std::max(SimStart[T], F);
      SimEnd[T] = std::min(SimEnd[T], N);
    }
    if (SSAnyToDo[T]) {
      SSStart[T] = std::max(SSStart[T], F);
      SSEnd[T] = std::min(SSEnd[T], N);
    }
  }
  if (!SSAnyToDo[3]) SSDoSpreon = false;
  for (int T = 1; T <= 3; ++T) nothing(SSExtraStart, SSExtraEnd, T);
  if (SSDoSpreon) {
    const int P = engine.PolStartYearNo;
    const bool policyWhole = SSStart[3] == P && SSEnd[3] == N;
    // Without a rerun the Policy is compared with the Base, whose own sheets may begin at period
    // 1. With P = 2 and N = 3 the extra Base range 2 to 3 lines up with the Policy's.
    if (noRerun && P > 1 && policyWhole) {
      SSExtraStart[1] = P;
      SSExtraEnd[1] = N;
    } else if (!policyWhole) {
      // A partial Policy range needs its partner, Base or Rerun, over the same periods: Policy 3
      // to 4 against a partner of 1 to 5 adds the extra range 3 to 4.
      const int B = noRerun ? 1 : 2;
      if (!(SSStart[B] == SSStart[3] && SSEnd[B] == SSEnd[3])) {
        SSExtraStart[B] = SSStart[3];
        SSExtraEnd[B] = SSEnd[3];
      }
    }
  }
  for (int T = 1; T <= 3; ++T) SSExtraAnyToDo[T] = SSExtraEnd[T] >= SSExtraStart[T];
  if (!CheckYearsOfRunsNotSilly(SimStart, SimEnd, SimsAnyToDo)) return;
  if (!simdet::CheckModelRelease()) return;
  // 'u' marks a period not yet worked out. The memo is on only for the check below, since jobs run
  // afterwards can change the answers.
  BigJobState& b = bigjob;
  b.BotMemo.assign(1000, 'u');
  b.BotMemoOn = true;
  if (!waitform::WaitFormShowing)
    ShowWaitForm2("Please Wait - Dravolin at work", "Checking if prerequisite files exist", false, true);
  if (waitform::WaitFormShowing) waitform::WaitCaption(" Checking if previous sims are still ok");
  TJobRanges J;
  J.SimStart = SimStart;
  J.SimEnd = SimEnd;
  J.SSStart = SSStart;
  J.SSEnd = SSEnd;
  J.SimsAnyToDo = SimsAnyToDo;
  J.SSAnyToDo = SSAnyToDo;
  J.SSDoSpreon = SSDoSpreon;
  Ok = PreviousSimsEtcStillOk_Version2(J);
  ClearWaitFormIfShowing();
  b.BotMemoOn = false;
}

// Without a rerun the job follows the Policy alone and the two detail flags stay false, so a
// caller must then go by WillRun.
void WillThisBotJobBeRun(int YearNo, const TJobRanges& J, bool& WillRun, bool& RerunSimRuns, bool& PolicySimRuns) {
  WillRun = RerunSimRuns = PolicySimRuns = false;
  auto runs = [&](int T) { return J.SimsAnyToDo[T] && J.SimStart[T] <= YearNo && YearNo <= J.SimEnd[T]; };
  if (NoRerun()) {
    WillRun = runs(3);
    return;
  }
  RerunSimRuns = runs(2);
  PolicySimRuns = runs(3);
  // When both runs are wanted the job runs without a look at the files; with just one of them it
  // depends on whether the earlier result still holds.
  if (RerunSimRuns && PolicySimRuns)
    WillRun = true;
  else if (RerunSimRuns || PolicySimRuns)
    WillRun = NeedToRunBotJob(YearNo);
}

// Numbers beyond NumYear stand for spreadsheet jobs: with N = 3, 4 is a type's own sheets and 5
// the differences, which exist for Policy only.
bool IsThisJobToBeRun(int SimType, int YearNo, bool IsBot, const TJobRanges& J) {
  const int N = dravol::SimRec().NumYear;
  if (IsBot) {
    bool will = false, r = false, p = false;
    WillThisBotJobBeRun(YearNo, J, will, r, p);
    return will;
  }
  if (YearNo <= N) return J.SimsAnyToDo[SimType] && J.SimStart[SimType] <= YearNo && YearNo <= J.SimEnd[SimType];
  if (YearNo == N + 1) return J.SSAnyToDo[SimType];
  if (YearNo == N + 2) return SimType == 3 && J.SSDoSpreon && J.SSAnyToDo[3];
  return false;
}

// Tries the possible users of a job in turn and reports the first one found, so the order of the
// tests decides which is named. Both outputs are 0 when nothing needs the job.
bool IsJobPrerequisiteForAnythingToBeRun(int SimType, int YearNo, bool IsBot, const TJobRanges& J,
                                         int& NeededByYearNo, int& NeededBySimType) {
  const int N = dravol::SimRec().NumYear;
  const bool noRerun = NoRerun();
  const int B2 = noRerun ? 1 : 2;
  const int T = SimType, y = YearNo;
  auto need = [&](int Y, int Ty) {
    NeededByYearNo = Y;
    NeededBySimType = Ty;
    return true;
  };
  NeededByYearNo = NeededBySimType = 0;
  if (y == N + 2) return T == 3 && J.SSDoSpreon && J.SSAnyToDo[3] ? need(y, T) : false;
  if (y == N + 1) {
    if (J.SSAnyToDo[T]) return need(y, T);
    if (J.SSDoSpreon && J.SSAnyToDo[3] && T == B2) return need(N + 1, 3);
    return false;
  }
  // A period before the range is needed by the range's start: with 3 to 5, period 1 is needed by
  // 3. A period after the range falls through to the tests below.
  if (!IsBot && y <= N && J.SimsAnyToDo[T]) {
    if (J.SimStart[T] <= y && y <= J.SimEnd[T]) return need(y, T);
    if (y < J.SimStart[T]) return need(J.SimStart[T], T);
  }
  // Policy is tried before Rerun. With Policy 2 to 4, period 1 is needed by 2 and period 3 by 3,
  // while period 5 is not needed by it.
  auto laterTypes = [&]() {
    for (int Ty : {3, 2}) {
      if (Ty == 2 && noRerun) continue;
      if (!J.SimsAnyToDo[Ty]) continue;
      if (J.SimStart[Ty] >= y) return need(J.SimStart[Ty], Ty);
      if (J.SimEnd[Ty] >= y) return need(y, Ty);
    }
    return false;
  };
  if (!IsBot && T == 1 && laterTypes()) return true;
  // This type's results lead on to the bot jobs of later periods, so the search starts at y + 1
  // and stops at the first one that will run.
  const int feeder = noRerun ? 3 : 2;
  if (!IsBot && T == feeder) {
    for (int g = y + 1; g <= N; ++g) {
      bool will = false, r = false, p = false;
      WillThisBotJobBeRun(g, J, will, r, p);
      // r is never set without a rerun, so Policy is named directly in that case.
      if (will) return need(g, noRerun ? 3 : (r ? 2 : 3));
    }
  }
  if (IsBot && laterTypes()) return true;
  if (!IsBot && J.SSAnyToDo[T] && J.SSStart[T] <= y && y <= J.SSEnd[T]) return need(N + 1, T);
  if (J.SSDoSpreon && J.SSAnyToDo[3] && J.SSStart[3] <= y && y <= J.SSEnd[3] && T == B2) return need(N + 2, 3);
  return false;
}

// Keeps the answer for each period while the memo is on, because the search for prerequisites can
// ask about the same period many times.
bool NeedToRunBotJob(int YearNo) {
  BigJobState& b = bigjob;
  const bool memo = b.BotMemoOn && YearNo >= 1 && YearNo < static_cast<int>(b.BotMemo.size());
  if (memo && b.BotMemo[static_cast<std::size_t>(YearNo)] != 'u') return b.BotMemo[static_cast<std::size_t>(YearNo)] == 'y';
  bool baseDone = false, botDone = false;
  std::int64_t baseAt = 0, botAt = 0;
  std::string msg;
  IsSimDoneOk(1, YearNo, baseDone, baseAt, msg);
  if (baseDone) IsBotJobDoneOk(YearNo, botDone, botAt, msg);
  bool needed = true;
  // A bot job older than its Base is redone without comparing inputs and outputs; equal times
  // count as up to date.
  if (baseDone && botDone && baseAt <= botAt) {
    TVitalOutputs vital;
    AllOutputsAreVital(vital);
    bool cont = false;
    std::string reasons;
    const int bt = BotJobIniSimTypeFn();
    needed = !AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(bt, YearNo, true, bt, YearNo, vital, true, false,
                                                                  false, cont, reasons);
  }
  if (memo) b.BotMemo[static_cast<std::size_t>(YearNo)] = needed ? 'y' : 'n';
  return needed;
}

}  // namespace runeng
