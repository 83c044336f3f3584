// The rational-expectations commands.
#include "gui/engine/recommands.h"

#include <filesystem>

#include "gui/engine/bigjob.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/opensave.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace runeng {

namespace {

// Any T other than 1 or 2 falls through to the policy count, so callers must pass 1 to 3.
int Wanted(int T) {
  const auto& s = dravol::state;
  return T == 1 ? s.REIterationsBaseSpinEdit : T == 2 ? s.REIterationsRerunSpinEdit : s.REIterationsPolicySpinEdit;
}

struct Ranges {
  TSimYearArray SimStart, SimEnd, SSStart, SSEnd;
};

// Every sim type with nothing to do.
Ranges NothingToDo() {
  Ranges r;
  for (int t = 1; t <= 3; ++t) {
    // A start beyond the end makes the range empty. With NumYear 10 the start is 12 and the end is
    // 0, so no period from 1 to 10 falls inside.
    r.SimStart[t] = r.SSStart[t] = dravol::SimRec().NumYear + 2;
    r.SimEnd[t] = r.SSEnd[t] = 0;
  }
  return r;
}

// Opens the ranges of sim type T alone and leaves the other types as they were, so r must be
// filled by NothingToDo first. When SSJobs is false, the spreadsheet range of T also keeps its
// empty value.
void AllPeriods(Ranges& r, int T, bool SSJobs) {
  const int n = dravol::SimRec().NumYear;
  r.SimStart[T] = 1;
  r.SimEnd[T] = n;
  if (SSJobs) {
    r.SSStart[T] = 1;
    r.SSEnd[T] = n;
  }
}

// Files matching Root + "*" + Ext in Root's folder.
bool AnyFileLike(const std::string& Root, const std::string& Ext) {
  namespace fs = std::filesystem;
  const fs::path root(Root);
  const std::string stem = root.filename().string();
  std::error_code ec;
  // The error_code form yields an empty iteration when the folder can't be opened, so a missing
  // folder counts as having no matching files instead of throwing here.
  for (const auto& e : fs::directory_iterator(root.parent_path(), ec)) {
    const std::string n = e.path().filename().string();
    // The length test keeps stem and extension from overlapping and keeps the subtraction in
    // substr from wrapping below zero. With stem "run" and extension ".csv", "run.csv" (7
    // characters) just passes. The stem must match in case, while the extension is compared
    // without regard to case.
    if (n.size() >= stem.size() + Ext.size() && n.compare(0, stem.size(), stem) == 0 &&
        rtl::SameText(n.substr(n.size() - Ext.size()), Ext))
      return true;
  }
  return false;
}

// Looks for a match before opening the file dialog, so the user gets an explanation of the
// expected names instead of an empty list.
void ViewFiles(int T, const std::string& Kind, const std::string& Root, const std::string& Ext,
               const std::string& FilterName, const std::string& Title, int Help, bool Spreadsheet) {
  if (!AnyFileLike(Root, Ext)) {
    Info(Kind + " Files for the " + simdet::SimTypeName(T) + " are of the form " + kNl + "   " + Root + "*" + Ext +
             kNl + "There are no such files.",
         110);
    return;
  }
  // The folder is cut off here because the dialog receives it separately, as SimDir.
  const std::string pattern = rtl::ExtractFileName(Root) + "*" + Ext;
  const auto chosen = opensave::SelectFileOpen(pattern, dravol::SimRec().SimDir, FilterName + "|" + pattern, Title,
                                               Help, wnd::MainForm());
  const std::string& file = chosen.Msg;
  // A cancelled dialog and a name that doesn't exist both end quietly, with no message.
  if (!chosen.OK || !kxsysutils::FileExists(file)) return;
  if (Spreadsheet)
    dravol::RunSpreadsheet(file);
  else
    dravol::LaunchLumivar(file);
}

}  // namespace

bool CheckREBox() {
  if (dravol::state.DoRECheckBox) return true;
  Info(std::string("If you want to do Rational Expectations, you need to") + kNl +
           "check the \"Do Rational Expectations ?\" box on the Sim Overview page.",
       130);
  return false;
}

// Works out the request from the settings without changing the engine's state; RERunCommand does
// the copying.
TRERequest RERunRequest(TRERun Which) {
  const auto& st = dravol::state;
  TRERequest q;
  const int n = dravol::SimRec().NumYear;
  q.Wanted[1] = Which == TRERun::RerunAndPolicy ? 0 : st.REIterationsBaseSpinEdit;
  q.Wanted[2] = NoRerun() ? 0 : st.REIterationsRerunSpinEdit;
  q.Wanted[3] = Which == TRERun::BaseAndRerun ? 0 : st.REIterationsPolicySpinEdit;
  const bool ss = !st.DoNotRunSSJobs1;
  for (int t = 1; t <= 3; ++t) {
    // The run covers a contiguous stretch of sim types: it begins at 2 for RerunAndPolicy and
    // otherwise at 1, and ends at 2 for BaseAndRerun and otherwise at 3. For RerunAndPolicy with
    // NumYear 10, type 1 gets the empty range 12 to 0, and types 2 and 3 get 1 to 10.
    const bool run = t >= (Which == TRERun::RerunAndPolicy ? 2 : 1) && t <= (Which == TRERun::BaseAndRerun ? 2 : 3);
    q.SimStart[t] = run ? 1 : n + 2;
    q.SimEnd[t] = run ? n : 0;
    q.SSStart[t] = run && ss ? 1 : n + 2;
    q.SSEnd[t] = run && ss ? n : 0;
  }
  return q;
}

void RERunCommand(TRERun Which) {
  if (!CheckREBox()) return;
  const TRERequest q = RERunRequest(Which);
  engine.REJobOn = dravol::state.DoRECheckBox;
  Ranges r;
  for (int t = 1; t <= 3; ++t) {
    engine.REIterationsWanted[t] = q.Wanted[static_cast<std::size_t>(t)];
    // A run command starts afresh: nothing done and numbering from 1 for all three sim types,
    // which discards any counters left by earlier extra iterations.
    engine.REIterationsDone[t] = 0;
    engine.REIterationNo[t] = 1;
    engine.REFirstIterationNo[t] = 1;
    r.SimStart[t] = q.SimStart[static_cast<std::size_t>(t)];
    r.SimEnd[t] = q.SimEnd[static_cast<std::size_t>(t)];
    r.SSStart[t] = q.SSStart[static_cast<std::size_t>(t)];
    r.SSEnd[t] = q.SSEnd[static_cast<std::size_t>(t)];
  }
  StartBigSimJob(r.SimStart, r.SimEnd, r.SSStart, r.SSEnd, true);
}

// Leaves the engine's counters alone until the user has confirmed, so every early return keeps
// them as they were.
void StartExtraIterationsProcedure(int T, bool RunSSJobs) {
  int count = 0;
  // The order matters: the iteration count is read only after the setup has succeeded.
  if (!RESetupRorextIterExtraInfo() || !GetNumberIterationsFromIterFile(T, count)) return;
  // Turns the last iteration number into a count for this sim type. If the file gives 7 and the
  // first iteration was 4, then 7 - (4 - 1) = 4 are done.
  const int done = count - (FirstIterationThisSimTypeFn(T) - 1);
  const int wanted = Wanted(T);
  const std::string head = "You have done " + std::to_string(done) + " iterations." + kNl +
                           "The Sim Overview page indicates that you wish to do a total of " + std::to_string(wanted) +
                           " iterations." + kNl;
  // The page holds a total, not a number of additional iterations, so an equal count also means
  // there is nothing left.
  if (done >= wanted) {
    Info(head + "This leaves no iterations to do." + kNl +
             "Please adjust the Sim Overview page if you want to do more iterations.",
         130);
    return;
  }
  if (workarea::KXMsgDlg(head + "Please click OK if this is correct or Cancel if it is not correct.",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), 131) != wnd::mrOk)
    return;
  // Starting from empty ranges keeps the two other sim types out of this job.
  Ranges r = NothingToDo();
  AllPeriods(r, T, RunSSJobs);
  engine.REJobOn = dravol::state.DoRECheckBox;
  engine.REIterationsWanted[T] = wanted;
  engine.REIterationsDone[T] = done;
  // Numbering resumes after the finished iterations. With 5 done and 8 wanted, the job starts at
  // iteration 6.
  engine.REIterationNo[T] = engine.REFirstIterationNo[T] = done + 1;
  StartBigSimJob(r.SimStart, r.SimEnd, r.SSStart, r.SSEnd, true);
}

// As the run commands, the extra iterations first ask for the box: without it
// a plain run would be presented as extra iterations.
void BaseDoExtraIterationsProcedure() {
  if (CheckREBox()) StartExtraIterationsProcedure(1, !dravol::state.DoNotRunSSJobs1);
}

void RerunofBaseDoExtraIterationsProcedure() {
  if (!CheckREBox()) return;
  // Asked before the iteration file is looked at, since further Rerun iterations depend on this
  // option.
  if (!dravol::state.NROFileAllowsSeveralREIterationsonRerun1) {
    Info(std::string("This is only possible if your NRO file allows more than one iteration of Rerun.") + kNl +
             "If so, please check the relevant menu item under the Rational Expectations menu.",
         0);
    return;
  }
  StartExtraIterationsProcedure(2, !dravol::state.DoNotRunSSJobs1);
}

void PolicyDoExtraIterationsProcedure() {
  if (CheckREBox()) StartExtraIterationsProcedure(3, !dravol::state.DoNotRunSSJobs1);
}

void ViewREHARProcedure(int T) {
  ViewFiles(T, "Convergence HAR", GetTolmekREIterationHARFileRoot(T), filekind::kHeaderArray, "Conv. HAR Files",
            "Select Convergence HAR File", 110, false);
}

void ViewREROREXTProcedure(int T) {
  // The setup has to succeed before the file root is asked for; otherwise the command ends here.
  if (!RESetupRorextIterExtraInfo()) return;
  ViewFiles(T, "Convergence ROREXT", GetTolmekREIterationROREXTFileRoot(T), filekind::kHeaderArray,
            "Conv. ROREXT Files", "Select Convergence ROREXT File", 124, false);
}

void ViewRECSVProcedure(int T) {
  ViewFiles(T, "Convergence CSV", GetTolmekREIterationCSVFileRoot(T, "yony"), ".csv", "Conv. CSV Files",
            "Select Convergence CSV File", 120, true);
}

void REOptionClick(TREOption Option) {
  auto& s = dravol::state;
  // Points into the shared state, so the single inversion after the switch changes the setting
  // itself. It stays null unless a case sets it, so a new TREOption needs its own case.
  bool* item = nullptr;
  std::string ending;
  int help = 0;
  switch (Option) {
    case TREOption::CreateHAR:
      item = &s.CreateREHARFiles1, ending = " preserve Convergence HAR Files", help = 110;
      break;
    case TREOption::PreserveROREXT:
      item = &s.PreserveREROREXTFiles1, ending = " preserve Convergence ROREXT Files", help = 124;
      break;
    case TREOption::PreserveCSV:
      item = &s.PreserveRECSVFiles1, ending = " preserve Convergence CSV Files", help = 120;
      break;
    case TREOption::StandardChecks:
      item = &s.CarryOutStandardTolmekREChecks1,
      ending = " carry out standard TOLMEK checks when doing rational expectations.", help = 140;
      break;
    case TREOption::SeveralRerunIterations:
      item = &s.NROFileAllowsSeveralREIterationsonRerun1,
      ending = " allow more than one iteration when doing the Rerun under rational expectations.", help = 132;
      break;
  }
  *item = !*item;
  // Tested after the inversion, so the note about the NRO file appears when the option is switched
  // on, not off.
  if (Option == TREOption::SeveralRerunIterations && *item)
    ending += std::string(kNl) + "Note that the NRO file for your model must also allow this.";
  Info(std::string(*item ? "Will" : "Will not") + ending, help);
}

TREMenuState RationalExpectationsMenuState() {
  const auto& s = dravol::state;
  TREMenuState m;
  const bool notRerun = NoRerun();
  m.BaseToPolicyCaption = notRerun ? "Run Base and Policy" : "Run Base, BaseRerun and Policy";
  // Without a rerun these two commands are hidden, which leaves Base to Policy as the one run
  // command on show.
  m.BaseAndRerunVisible = m.RerunAndPolicyVisible = !notRerun;
  m.ViewHeaderArrayEnabled = s.CreateREHARFiles1;
  m.ViewCSVEnabled = s.PreserveRECSVFiles1;
  m.ViewROREXTEnabled = true;
  m.PreserveROREXTVisible = false;
  const bool running = engine.BigJobDetails.Running;
  m.RunCommandsEnabled = !running;
  m.RerunExtraVisible = m.SeveralRerunOptionVisible = s.DeveloperMode;
  // Visibility follows developer mode, but enabling also needs an idle big job and the option that
  // RerunofBaseDoExtraIterationsProcedure checks.
  m.RerunExtraEnabled = !running && s.NROFileAllowsSeveralREIterationsonRerun1;
  return m;
}

void REIterationsRerunSpinEditChange() {
  auto& s = dravol::state;
  // Changes made while the program is still starting up must not bring up the message or alter the
  // value.
  if (!s.StartUpDone) return;
  if (s.REIterationsRerunSpinEdit >= 2 && !s.NROFileAllowsSeveralREIterationsonRerun1) {
    Info("Only one iteration is allowed for the Base Rerun.", 132);
    s.REIterationsRerunSpinEdit = 1;
  }
}

void REPolicyStartSpinEditChange() {
  if (dravol::state.StartUpDone) UpdateREInfoShown(false);
}

void UpdateREInfoShown(bool Silent) {
  auto& s = dravol::state;
  if (!s.DoRECheckBox) return;
  dravol::SetupPolStartYearNo2(3, Silent);
  // Assigned afresh before the year is appended, so repeated calls don't pile up suffixes.
  s.REPolicyStartLabel2 = YearOrPeriodString() + "s before first Policy shock";
  // PolStartYearNo is also the index into DataYearForPeriod, so the year is added only when it is
  // positive; at 0 the label keeps its short form.
  if (engine.PolStartYearNo > 0)
    s.REPolicyStartLabel2 +=
        " (ie, with sim for " + std::to_string(dravol::SimRec().DataYearForPeriod[engine.PolStartYearNo]) + ")";
}

}  // namespace runeng
