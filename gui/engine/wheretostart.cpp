// Where to start and which results are good: the walk over the periods
// that finds, per sim type, the first job not done in sequence, and the
// walk that finds the last period whose inputs, settings and outputs are
// still as recorded; the "Where to Start?" report and its offer of a job.
#include <filesystem>
#include <optional>

#include "gui/engine/bigjob.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/waitform.h"
#include "gui/sim/choicedlgs.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// Changes the caption of a wait form that is already up and does nothing otherwise, so the walks
// can report progress without checking whether a form is shown.
void Wait(const std::string& Line) {
  if (waitform::WaitFormShowing) waitform::WaitCaption(Line);
}

// Closes the ini cache and starts it afresh, so the walk that follows does not begin with what an
// earlier walk collected. Each use is paired with a later CloseMemIniCache.
void RestartCache() {
  kxinifiles::CloseMemIniCache();
  kxinifiles::StartMemIniCache();
}

// Lets a description that starts a sentence stand inside one, as in "Start at simulation for year
// 2000". The cast to unsigned char is needed because tolower is undefined for negative char
// values.
std::string LowerFirstLetter(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// Reasons collected by the sequence check end in a line break for each problem; stripping them
// lets the reports control their own spacing.
std::string WithoutTrailingBreaks(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The completion time of a job, when it is done.
bool DoneAt(int SimType, int YearNo, bool IsBot, std::int64_t& At) {
  // At means something only when the result is true, so callers must test the result before
  // comparing times.
  bool done = false;
  std::string msg;
  if (IsBot)
    IsBotJobDoneOk(YearNo, done, At, msg);
  else
    IsSimDoneOk(SimType, YearNo, done, At, msg);
  return done;
}

// The run records name every file by its full path. A record whose files
// lie in a folder other than the working folder (the job moved, or copied
// with its keep folder) is why a job must run again in this folder: the
// file it names, or empty when the record names this folder's.
std::string RecordOfAnotherFolder(int SimType, int YearNo) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const std::string name = RunIniFileName(dravol::state.KeepRunInfo, SimType);
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  // Without a readable run record there is no folder to compare, and the caller falls back to the
  // reason the walk gave.
  if (!RunRecordExists(name) || !kxutil::openmemini(name, ini)) return "";
  std::string named, folder;
  // A period's section names its Solution file, whose folder is compared. A number outside 1 to
  // NumYear, such as NumYear + 1 for the spreadsheet job, has no such section, so the folder noted
  // for the run as a whole is used instead.
  if (YearNo >= 1 && YearNo <= R.NumYear) {
    named = ExtractFileNameFromIDPlusName(ini->ReadString(R.StringDescForPeriod[YearNo], "Solution file", ""));
    folder = rtl::ExtractFileDir(named);
  } else {
    named = folder = ini->ReadString("Run", "Sim Directory", "");
  }
  // With an error code, equivalent returns false instead of throwing. A recorded folder that no
  // longer exists therefore counts as another folder, while two spellings of one existing folder
  // count as the same.
  std::error_code ec;
  if (folder.empty() || std::filesystem::equivalent(folder, R.SimDir, ec)) return "";
  return named;
}

// Why each sim type must start where the check found, once a sim type: the
// record of another folder, else the first reason the walk gave.
std::string ReasonsLines(const TSimYearArray& StartNo, const simdet::TRange<std::string, 1, 3>& Reason) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  std::string lines;
  for (int t = 1; t <= 3; ++t) {
    // A start above N + 1 means that nothing is left to do for this sim type, so it needs no
    // reason.
    if ((t == 2 && NoRerun()) || StartNo[t] > N + 1) continue;
    const std::string where = StartNo[t] <= N ? SimForYearDesc(R, t, StartNo[t], false, false)
                                              : std::string("spreadsheet job");
    // Looked up first because it outranks the walk's own reason: the text below uses Reason only
    // when the record names this folder or no folder.
    const std::string other = RecordOfAnotherFolder(t, StartNo[t]);
    lines += nl + simdet::SimTypeName(t) + " starts at the " + where + ": " +
             (!other.empty() ? "its run record names " + other +
                                   " (the run records name files by their full paths: a job moved from another "
                                   "folder runs again)."
              : Reason[t].empty() ? std::string("it has not been run.")
                                  : WithoutTrailingBreaks(Reason[t]));
  }
  return lines;
}

}  // namespace

// Tells whether a job that finished at CompletedAt did so after the jobs it directly depends on.
// YearNo 1 to N means a period, N + 1 the spreadsheet job, and N + 2 with sim type 3 the Policy's
// differences, which need the other type's spreadsheet job. CompletedAt must come from a job known
// to be done. The result is false once a problem is found, even if Continue lets checking go on.
bool IsJobInSequenceWithImmediatePredecessors(int SimType, int YearNo, bool IsBot, std::int64_t CompletedAt,
                                              const TJobRanges& J, int ForSimType, int ForYearNo, bool ShowProblems,
                                              bool& Continue, std::string& Msg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const std::string U = TimeUnitString(R);
  // BOT jobs come in with sim type 0, which has no name to look up.
  const std::string type = SimType >= 1 && SimType <= 3 ? simdet::SimTypeName(SimType) : std::string();
  bool ok = true;
  // A problem: said (or only noted); without Continue checking stops.
  auto problem = [&](const std::string& E) {
    ok = false;
    // The newest problem goes in front, so with several problems Msg lists them in reverse order
    // of discovery, each ended by a line break.
    Msg = E + nl + Msg;
    if (ShowProblems) {
      std::string m = E;
      PrerequisiteProblemMessage(ForSimType, ForYearNo, 7127, m, Continue);
    } else {
      // Without messages nobody can choose to go on, so the first problem ends the check and Msg
      // holds just that one.
      Continue = false;
    }
    // The callers below return at once when this is false; when it is true they carry on to the
    // next predecessor, with ok already false.
    return Continue;
  };
  // A predecessor that is not done is not a problem here, and neither is one with the same
  // completion time: only a strictly later time breaks the sequence.
  auto later = [&](int T, int Y, bool Bot) {
    std::int64_t at = 0;
    return DoneAt(T, Y, Bot, at) && at > CompletedAt;
  };
  auto P = [&](int y) { return R.StringDescForPeriod[y]; };
  if (!IsBot && YearNo <= N) {
    // The first period of a sim type has no earlier period of its own type, so the comparison
    // begins with the second.
    if (YearNo > YearnoStartFn(SimType) && later(SimType, YearNo - 1, false) &&
        !problem("Sim for " + U + " " + P(YearNo) + " of " + type + " was completed before sim for year " +
                 std::to_string(R.DataYearForPeriod[YearNo - 1]) + " of " + type + "."))
      return false;
    // Rerun and Policy sims also use the BOT job of their own period. The Base has none, hence the
    // test for type 2 or above.
    if (SimType >= 2 && YearNo >= YearnoStartFn(SimType) && later(0, YearNo, true) &&
        !problem("Sim for " + U + " " + P(YearNo) + " of " + type + " was completed before BOT job for the same " + U +
                 "."))
      return false;
  }
  // A BOT job follows the Base sim of its own period and, after the first policy period, the
  // previous period's sim of the type that BotJobIniSimTypeFn gives, whose updated data it starts
  // from.
  if (IsBot && YearNo >= engine.PolStartYearNo) {
    if (later(1, YearNo, false) &&
        !problem(BotJobForYearDesc(R, YearNo) + " was completed before sim for " + U + " " + P(YearNo) + " of Base."))
      return false;
    const int bt = BotJobIniSimTypeFn();
    if (YearNo > engine.PolStartYearNo && later(bt, YearNo - 1, false) &&
        !problem("   The " + BotJobForYearDesc(R, YearNo) + " was completed before the " +
                 SimForYearDesc(R, bt, YearNo - 1, false, true) + "." + nl +
                 "      [The starting data for this BOT job includes updated data from that simulation.]"))
      return false;
  }
  // The spreadsheet job must be newer than each sim in its range. The range is clamped to 1 to N,
  // so an empty one (start N + 1, end 0) compares nothing.
  if (!IsBot && YearNo == N + 1 && J.SSAnyToDo[SimType]) {
    for (int y = std::max(1, J.SSStart[SimType]); y <= std::min(N, J.SSEnd[SimType]); ++y)
      if (later(SimType, y, false) && !problem("SS job for " + type + " was completed before sim for " + U + " " +
                                               P(y) + " of " + type + "."))
        return false;
  }
  if (!IsBot && YearNo == N + 2 && SimType == 3) {
    // The differences are taken against the Rerun, or against the Base when there is no Rerun.
    // CompletedAt is here compared with that type's spreadsheet job.
    const int base = NoRerun() ? 1 : 2;
    if (later(base, N + 1, false) && !problem("SS job for " + type + " was completed before SS job for " +
                                              simdet::SimTypeName(base) + "."))
      return false;
  }
  return ok;
}

// Sets S[t] to the first job of each sim type that is not done in sequence. With N = 3, a value of
// 3 means the sim of period 3, 4 the spreadsheet job, and 5 that all is done. The order of the
// walks matters: the BOT walk needs the Base's result, and the Rerun and Policy walks need both.
void WhereRunInSequence(TSimYearArray& S, simdet::TRange<std::string, 1, 3>& Reason) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  TJobRanges J;
  for (int t = 1; t <= 3; ++t) {
    const bool skip = t == 2 && noRerun;
    J.SSAnyToDo[t] = !skip;
    // A skipped Rerun gets the range N + 1 to 0, which is empty to a loop from start to end.
    J.SSStart[t] = skip ? N + 1 : YearnoStartFn(t);
    J.SSEnd[t] = skip ? 0 : N;
    Reason[t].clear();
  }
  Wait("Finding first year of Base which is not run in sequence");
  dravol::SetupPolStartYearNo(3);
  bool cont = false;
  // Base.
  S[1] = 1;
  RestartCache();
  for (;;) {
    bool done = false;
    std::int64_t at = 0;
    // The check writes its explanation straight into Reason, so a job that is not done needs no
    // further text before the walk stops.
    IsSimDoneOk(1, S[1], done, at, Reason[1]);
    if (!done) break;
    std::string m;
    // Messages are off and cont is false, so this returns at the first problem, with its text in
    // m.
    if (!IsJobInSequenceWithImmediatePredecessors(1, S[1], false, at, J, 1, S[1], false, cont, m)) {
      Reason[1] = m;
      break;
    }
    // The step after period N is the spreadsheet job, N + 1. Passing that as well leaves S[1] at N
    // + 2.
    if (++S[1] > N + 1) break;
  }
  kxinifiles::CloseMemIniCache();
  // BOT jobs.
  Wait("Finding first year of Rerun which is not run in sequence");
  // From here j is the first period whose BOT job is not in sequence; it ends at N + 1 when all of
  // them are.
  int j = engine.PolStartYearNo;
  std::string botReason;
  RestartCache();
  for (;;) {
    bool done = false;
    std::int64_t at = 0;
    IsBotJobDoneOk(j, done, at, botReason);
    if (!done) break;
    // The Base sim of this period is to be run again, so its BOT job will be out of date even
    // though its record says it is done.
    if (j == S[1]) {
      botReason = "Must rerun this " + TimeUnitString(R) + " of the Base";
      break;
    }
    std::string m;
    if (!IsJobInSequenceWithImmediatePredecessors(0, j, true, at, J, 0, j, false, cont, m)) {
      botReason = m;
      break;
    }
    if (++j > N) break;
  }
  RestartCache();
  for (int t = 2; t <= 3; ++t) {
    if (t == 2 && noRerun) continue;
    Wait(std::string("Finding first year of ") + (t == 2 ? "Rerun" : "Policy") + " which is not run in sequence");
    S[t] = engine.PolStartYearNo;
    for (;;) {
      bool done = false;
      std::int64_t at = 0;
      IsSimDoneOk(t, S[t], done, at, Reason[t]);
      if (!done) break;
      // At the spreadsheet step a Base that must be redone matters only without a Rerun, since the
      // differences then compare the Policy with the Base. With a Rerun, just the periods up to N
      // are tied to the Base here.
      if (S[t] == S[1] && (noRerun || S[t] <= N)) {
        Reason[t] = S[t] <= N ? "Must rerun this " + TimeUnitString(R) + " of the Base."
                              : std::string("Must rerun this part of the Base.");
        break;
      }
      // The bound matters: when all BOT jobs are in order j is N + 1, the same number as the
      // spreadsheet step, which must not be blamed on a BOT job.
      if (S[t] <= N && S[t] == j) {
        Reason[t] = botReason;
        break;
      }
      std::string m;
      bool pass = IsJobInSequenceWithImmediatePredecessors(t, S[t], false, at, J, t, S[t], false, cont, m);
      // The Policy's spreadsheet step has a second predecessor, checked as N + 2 against the same
      // completion time.
      if (pass && t == 3 && S[t] == N + 1)
        pass = IsJobInSequenceWithImmediatePredecessors(3, N + 2, false, at, J, 3, N + 2, false, cont, m);
      if (!pass) {
        Reason[t] = m;
        break;
      }
      if (++S[t] > N + 1) break;
    }
  }
  kxinifiles::CloseMemIniCache();
}

// Finds L[t], the last job of each sim type whose files are still as recorded, looking no further
// than S[t] - 1, the last one in sequence. If S[3] is 5 and the shocks of period 3 have changed,
// period 2 passes, period 3 fails and L[3] stays 2. A Reason is replaced only when this walk stops
// early; otherwise the one from the sequence walk stands.
void CalculateLastYearDirectInputsVitalOutputsStillAsWhenLastRan(const TVitalOutputs& Vital, bool CheckInputs,
                                                                 const TSimYearArray& S,
                                                                 simdet::TRange<std::string, 1, 3>& Reason,
                                                                 TSimYearArray& L, TSimTypeBoolArray& BaseProblem) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  const int botType = BotJobIniSimTypeFn();
  // The walk asks nothing and changes none of the files it compares: each
  // is looked at once, though every job names the model's files.
  TFileIdMemo memo;
  for (int t = 1; t <= 3; ++t) {
    BaseProblem[t] = false;
    // The starting value means that nothing is good yet: the period before the type's first one.
    // L[t] + 1 is thus a valid start even if the loop never runs.
    L[t] = t == 1 ? 0 : engine.PolStartYearNo - 1;
    if (t == 2 && noRerun) continue;
    const std::string name = simdet::SimTypeName(t);
    Wait("Checking outputs from (and inputs to) " + nl + name);
    std::string M;
    for (int y = L[t] + 1; y <= S[t] - 1; ++y) {
      Wait("Checking outputs from (and inputs to) " + nl + name + " [Year " + std::to_string(y) + "]");
      // Rerun and Policy periods rest on the Base, so none past the Base's last good period can be
      // good. The Base must therefore be walked first. The spreadsheet step, N + 1, is exempt and
      // judged on its own files.
      if (t > 1 && y <= N && y > L[1]) {
        if (L[1] >= engine.PolStartYearNo) L[t] = L[1];
        Reason[t] = "Results from the " + SimForYearDesc(R, 1, y, false, true) + " are not ok.";
        BaseProblem[t] = true;
        break;
      }
      bool cont = false;
      // BOT jobs are checked along with one sim type, just before the sim of the same period, so
      // that a stale BOT job stops the walk at that period.
      if (y <= N && t == botType &&
          !AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(t, y, true, t, y, Vital, CheckInputs, true, false, cont,
                                                               M)) {
        Reason[t] = M;
        break;
      }
      if (!AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(t, y, false, t, y, Vital, CheckInputs, true, false, cont,
                                                               M)) {
        Reason[t] = M;
        break;
      }
      // Moved on only after all checks of this step have passed, so a break above leaves the last
      // good one in place.
      L[t] = y;
    }
  }
}

void WhereResultsOk(bool CheckInputs, bool InSequence, TSimYearArray& L) {
  dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  // Callers see zeros when the check is refused or the dialog is cancelled.
  for (int t = 1; t <= 3; ++t) L[t] = 0;
  if (!simdet::CheckShortNamesDataCMFBits(false)) {
    workarea::KXMsgDlg("Sorry, not checking Results Ok until this problem is fixed.", wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
    return;
  }
  TVitalOutputs vital;
  {
    simdet::TChResF f(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
    f.SetCaption("Which Results to Check");
    f.CMFCheckBox->SetCaption("LOG files from simulations");
    f.CMFCheckBox->SetChecked(false);
    f.SOLCheckBox->SetCaption("BOT files used for in Policy and Rerun");
    f.SOLCheckBox->SetChecked(false);
    f.SeqCheckBox->SetCaption("SOL files used for Shocks in Policy and Rerun");
    f.SeqCheckBox->SetChecked(false);
    f.SeqCheckBox->SetVisible(st.UseSolFilesForShocks);
    // F1 and the Help button open one page: the checking of results'.
    f.HelpContext = 7126;
    f.ChResHC = 7126;
    if (f.ShowModal() != wnd::mrOk) return;
    const simdet::TOutputTypes& o = f.OutputChoice;
    // Starts from everything and removes what was not ticked; a kind of output that has no box
    // here stays vital.
    AllOutputsAreVital(vital);
    if (!o.sl4) vital.SolutionFile = false;
    if (!o.slc) vital.SlcAndUdcFiles = false;
    if (!o.har) vital.UpdatedDataFiles = false;
    if (!o.wrt) vital.OutputDataFiles = false;
    // One tick box governs both the spreadsheets and the Solution-style file of the same results;
    // the differences below work alike.
    if (!o.ss) vital.TotvexSpreadsheets = vital.CumulativeResultsRSL = false;
    if (!o.dev) vital.SpreonSpreadsheets = vital.CumulativeDifferencesRSL = false;
    if (!o.cmf) vital.LogFile = false;
    if (!o.sol) vital.BotFile = false;
    if (!o.seq) vital.ShocksSolutionFile = false;
  }
  if (!waitform::WaitFormShowing)
    ShowWaitForm2("Please Wait - Dravolin at work", "Checking times completed and prerequisites" + nl +
                                                        "[This may take a while]",
                  false, false);
  simdet::UpdateKeepRunInfoFiles();
  RestartCache();
  TSimYearArray S;
  simdet::TRange<std::string, 1, 3> reason;
  if (InSequence) {
    WhereRunInSequence(S, reason);
  } else {
    for (int t = 1; t <= 3; ++t) {
      // Pretends that all is done in sequence, so the walk below looks at each period and the
      // spreadsheet job, up to N + 1.
      S[t] = N + 2;
      reason[t].clear();
    }
  }
  RestartCache();
  TSimTypeBoolArray baseProblem;
  CalculateLastYearDirectInputsVitalOutputsStillAsWhenLastRan(vital, CheckInputs, S, reason, L, baseProblem);
  kxinifiles::CloseMemIniCache();
  // The question whether a new run would give the same results is put only when both inputs and
  // sequence are checked; either one alone does not answer it.
  std::string report = CheckInputs && InSequence
                           ? "Results OK. Would the specified Results be the Same if you Run the jobs Again?"
                           : "Results OK. Are the specified Results the Same as when they were last Created?";
  report += nl +
            (InSequence ? "The report below is based on completion of the jobs in sequence."
                        : "The report below does NOT take into account completion of the jobs in sequence.") +
            nl;
  report += CheckInputs ? "It has checked if the results would be the same if you were to run again" + nl +
                              " by checking that the prerequisites (input files) are still ok."
                        : "It does NOT take account of prerequisites being ok, so does not" + nl +
                              " indicate whether or not the results would be the same if you were to run again.";
  report += nl + nl;
  bool anyNotGood = false;
  for (int t = 1; t <= 3; ++t) {
    if (t == 2 && noRerun) continue;
    // F is the first step that is not ok. With N = 3, L = 4 gives 5 (all ok), L = 3 gives 4
    // (spreadsheet job not ok), and L = 2 gives 3, reported as ok up to period 2.
    const int F = L[t] + 1;
    std::string line = simdet::SimTypeName(t) + ": ";
    if (F == N + 1)
      line += "Results you asked to be checked are ok for all simulations but not for the Spreadsheet job";
    else if (F > N + 1)
      line += "All results you asked to be checked are ok";
    else
      line += "Results you asked to be checked are ok up to the " +
              LowerFirstLetter(SimForYearDesc(R, t, F - 1, false, false));
    if (F <= N + 1) anyNotGood = true;
    report += line;
    if (t < 3) report += nl;
  }
  if (anyNotGood) {
    report += nl + nl + "Reasons:";
    bool first = true;
    for (int t = 1; t <= 3; ++t) {
      if (reason[t].empty() || (t == 2 && noRerun)) continue;
      if (!first) report += nl;
      report += nl + " " + simdet::SimTypeName(t) + ": " + WithoutTrailingBreaks(reason[t]);
      first = false;
    }
  }
  ClearWaitFormIfShowing();
  workarea::KXMsgDlg(report, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7126);
}

// Fills StartNo with the first job to do for each sim type, reports it, and may start a job for
// the rest. Returns false when the check could not be made, and true once a result was found, even
// if the batch comparison fails or the user declines the job.
bool WhereToStart2(bool JustInSequence, TSimYearArray& StartNo, bool AlsoSSJobs) {
  dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  dravol::SetupPolStartYearNo2(3, true);
  // From the check of the short names to the end of the walk nothing is
  // asked and none of the files compared is changed: each closure or shock
  // file is read once, though the check and every job name it.
  std::optional<TFileIdMemo> memo;
  memo.emplace();
  if (!simdet::CheckShortNamesDataCMFBits(false)) {
    // Dropped before the message opens, because files may change while it waits for the user.
    memo.reset();
    workarea::KXMsgDlg("Sorry, not checking Where to Start until this problem is fixed.", wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  if (!waitform::WaitFormShowing)
    ShowWaitForm2("Please Wait - Dravolin at work", "Checking times completed and prerequisites" + nl +
                                                        "[This may take a while]",
                  false, false);
  simdet::UpdateKeepRunInfoFiles();
  // A part's outputs that a kill left half renamed are its set finished
  // first: the check judges one run's files.
  std::string refusal;
  for (const std::string& l : FinishSetsStoppedRunsLeft(&refusal)) kxauditlog::WriteAuditLog(l, kxauditlog::atInfo);
  if (!refusal.empty()) {
    ClearWaitFormIfShowing();
    workarea::KXMsgDlg("Cannot check where to start: " + refusal, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  TSimTypeBoolArray baseProblem;
  simdet::TRange<std::string, 1, 3> reason;
  WhereRunInSequence(StartNo, reason);
  // The second pass overwrites StartNo but still needs the sequence result as the limit of its
  // walk.
  const TSimYearArray S = StartNo;
  // The sequence walk closed the cache when it ended, so the file checks need a new one.
  RestartCache();
  std::string report;
  bool anyToDo = false;
  TSimYearArray simStart, simEnd, ssStart, ssEnd;
  const int passes = JustInSequence ? 1 : 2;
  // The second pass rebuilds report, reasons and ranges, so the user sees the text of the last
  // pass only.
  for (int pass = 1; pass <= passes; ++pass) {
    if (pass == 2) {
      TVitalOutputs vital;
      AllOutputsAreVital(vital);
      // Losing or changing a log, BOT file or shocks Solution file alone does not move the start.
      vital.LogFile = vital.BotFile = vital.ShocksSolutionFile = false;
      TSimYearArray L;
      CalculateLastYearDirectInputsVitalOutputsStillAsWhenLastRan(vital, true, S, reason, L, baseProblem);
      for (int t = 1; t <= 3; ++t) {
        // L is the last good step, so a Policy good up to period 2 starts at 3, and one good
        // through the spreadsheet job of N = 3 gets 5, nothing to do.
        StartNo[t] = L[t] + 1;
        if (baseProblem[t])
          reason[t] = StartNo[t] > N ? std::string("Must rerun this part of the Base.")
                                     : "Must rerun this " + TimeUnitString(R) + " of the Base.";
      }
    }
    if (JustInSequence)
      report = "Where to Start?. Just based on completion of jobs in sequence." + nl +
               "The report below does not take account of prerequisites being ok, so does not" + nl +
               " indicate whether or not the results would be the same if you were to run again.";
    else
      report = "Where to Start?. Taking account of prerequisites." + nl +
               " That is, \"Would the Results be the Same if you Run the jobs Again?\"" + nl +
               "The report below takes account of prerequisites (input files) and of" + nl +
               " completion of the jobs in sequence.";
    report += nl + nl;
    for (int t = 1; t <= 3; ++t) {
      if (t == 2 && noRerun) continue;
      std::string line = simdet::SimTypeName(t) + ": ";
      if (StartNo[t] == N + 1)
        line += "Start at Spreadsheet job";
      else if (StartNo[t] > N + 1)
        line += JustInSequence ? "All completed in sequence."
                               : "Completed in sequence. Results would be the same if you were to run the jobs again.";
      else {
        line += "Start at " + LowerFirstLetter(SimForYearDesc(R, t, StartNo[t], false, false));
        if (baseProblem[t]) line += " but" + nl + "      only after this year of the Base has been run.";
      }
      report += line;
      if (t < 3) report += nl;
    }
    anyToDo = false;
    for (int t = 1; t <= 3; ++t) {
      // The ranges begin empty (N + 1 to 0) and stay so for a type with nothing to do or a Rerun
      // that is not made.
      simStart[t] = ssStart[t] = N + 1;
      simEnd[t] = ssEnd[t] = 0;
      if (t == 2 && noRerun) continue;
      if (StartNo[t] <= N) {
        simStart[t] = StartNo[t];
        simEnd[t] = N;
      }
      // Once any step of a type is to be redone, its spreadsheet job covers all periods, not just
      // the new ones. With N = 3, a start of 4 leaves the sims empty and gives spreadsheets 1 to
      // 3.
      if (StartNo[t] <= N + 1) {
        if (AlsoSSJobs) {
          ssStart[t] = 1;
          ssEnd[t] = N;
        }
        anyToDo = true;
      }
    }
    if (anyToDo) {
      report += nl + nl + "Reasons:";
      bool first = true;
      for (int t = 1; t <= 3; ++t) {
        if (reason[t].empty()) continue;
        const std::string r = WithoutTrailingBreaks(reason[t]);
        if (pass == 1) {
          report += nl + "  " + r;
        } else {
          if (!first) report += nl;
          report += nl + " " + simdet::SimTypeName(t) + ":  " + r;
        }
        first = false;
      }
    }
  }
  memo.reset();
  ClearWaitFormIfShowing();
  kxinifiles::CloseMemIniCache();
  if (st.CheckWhereToStartRequested) {
    // The expected starts count from index 0, StartNo from sim type 1. A batch check ends here,
    // with no report or question shown.
    const auto& e = st.CheckWhereToStartExpected;
    if (StartNo[1] == e[0] && StartNo[2] == e[1] && StartNo[3] == e[2])
      dravol::Form().CloseInBatchMode(false, "");
    else
      dravol::Form().CloseInBatchMode(true, "Checking where to start." + nl + "Expected " + std::to_string(e[0]) +
                                                " " + std::to_string(e[1]) + " " + std::to_string(e[2]) + " " +
                                                "but found " + std::to_string(StartNo[1]) + " " +
                                                std::to_string(StartNo[2]) + " " + std::to_string(StartNo[3]) + "." +
                                                ReasonsLines(StartNo, reason));
    return true;
  }
  workarea::KXMsgDlg(report, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7109);
  // The offer uses the ranges of the last pass and is not made while a job is already running.
  if (!engine.BigJobDetails.Running && anyToDo &&
      workarea::KXMsgDlg("Do you want to start a job to carry out the parts not done?", wnd::mtInformation,
                         wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7109) == wnd::mrYes)
    StartBigSimJob(simStart, simEnd, ssStart, ssEnd, true);
  return true;
}

}  // namespace runeng
