// The Results page: its rules and commands.
#include "gui/main/resultspage.h"

#include <algorithm>
#include <memory>

#include "gui/data/dvaccsum.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/opensave.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/main/accruns.h"
#include "gui/main/accsum.h"
#include "gui/main/fusilor.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Used by the commands for all years; the view of a single period has its own wording, since its
// file may have been an input as well as an output.
const char* const kNotTheOne =
    "This file is not the one created during the last successful run.\r\nDo you still want to look at it?";
const char* const kNoIndication = "Can see no indication that this run completed successfully.";

// When this is set there is no rerun, so the policy run is compared with the base itself and the
// file names are built accordingly.
bool Skip() { return state.DoNotRerunBaseWithPolClosures; }
std::string TU() { return runeng::TimeUnitString(SimRec()); }
// The caller must pass a period from 0, the base data, up to NumYear.
std::string D(int p) { return SimRec().StringDescForPeriod[p]; }
// Reads a value shared with the engine. SetupPolStartYearNo sets it, so code that needs it for a
// given sim type calls that first.
int Pol() { return runeng::engine.PolStartYearNo; }

void Error(const std::string& Text, int Help) {
  workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), Help);
}
// Anything other than Yes counts as a refusal.
bool AskYes(const std::string& Text, int Help) {
  return workarea::KXMsgDlg(Text, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), Help) ==
         wnd::mrYes;
}

// The user files the file list shows, in user-file order.
std::vector<int> ShownUserFiles() {
  const auto& R = SimRec();
  std::vector<int> v;
  // The count in the record is capped at kMaxFiles, so the loop stays inside the table.
  for (int i = 1; i <= std::min(R.NumUserFiles, simdet::kMaxFiles); ++i) {
    const auto& u = R.UserFileDetails[i];
    // Files of purpose 2 appear only when the simulation updates them. The page's file list and
    // the view command both use this order, and a position in one must mean the same file in the
    // other.
    if (u.KesFilePurpose == 0 || u.KesFilePurpose == 1 || (u.KesFilePurpose == 2 && u.IsUpdated)) v.push_back(i);
  }
  return v;
}

// The version of a rational-expectations file (ROREXT, ITER or EXTRA) that
// the first iteration of sim type T used; empty for any other user file.
std::string StartFileOfFirstIteration(int T, int j) {
  const auto& re = runeng::tolmekre;
  // The entry is chosen by sim type because base, rerun and policy each keep the names of their
  // own first iteration.
  const auto& first = re.TolmekREFirstSimFiles[T];
  if (j == re.ROREXTFileNo) return first.ROREXT;
  if (j == re.ITERFileNo) return first.ITER;
  if (j == re.EXTRAFileNo) return first.EXTRA;
  return "";
}

// The match is exact, so these texts must stay the same as the two entries that
// SetupResultsPageState appends.
bool IsAllEntry(const std::string& e) { return e == "All AHO" || e == "All CHO"; }

// The recorded entry of a file in sim type T's run record: true when it is
// the file of the last good run or the user wants to see it anyway.
bool RecordAllows(int T, int Period, const std::string& Section, const std::string& Key, const std::string& File,
                  const std::string& Question, int Help) {
  const std::string rec = runeng::RunIniFileName(state.KeepRunInfo, T);
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  // The tests run left to right, so opening is tried only for a record that exists. Without a
  // readable record the user gets a warning and the file is still shown.
  if (rec.empty() || !kxsysutils::FileExists(rec) || !kxutil::openmemini(rec, ini) || !ini) {
    workarea::KXMsgDlg(kNoIndication, wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7021);
    return true;
  }
  std::string msg;
  // A file that matches its recorded entry passes without a question; otherwise the user decides,
  // and a refusal makes the caller stop.
  if (runeng::CheckNameAndFileId3(Key, T, Period, false, true, true, File, ini->ReadString(Section, Key, ""), "file",
                                  false, msg))
    return true;
  return AskYes(Question, Help);
}

}  // namespace

// Also the index of the first user file in the list: with three or more solutions the Accuracy
// Summary takes index 2 and user files start at 3, otherwise they start at 2.
int FixedFileEntries() { return solmdlg::state.MainSLMethod.nSol >= 3 ? 3 : 2; }

int GetUserFileNumberYearsListBox1(int Index) {
  // Goes from list position to logical name to file number, because the list leaves out some user
  // files and its positions do not match their numbers. An index outside the list gives 0.
  const auto& l = resultsPage.FileList;
  if (Index < 0 || Index >= static_cast<int>(l.size())) return 0;
  return simdet::UserFileNumber(SimRec(), l[static_cast<std::size_t>(Index)]);
}

std::string GetLabellingInfo(const std::string& LogicalName) {
  const int n = simdet::UserFileNumber(SimRec(), LogicalName);
  return n > 0 ? SimRec().UserFileDetails[n].LabellingInfo : "";
}

int PeriodOfEntry(const std::string& Entry) {
  const auto& R = SimRec();
  // Entries may have a note after the period, so only the start is compared: "2005 (pre-policy)"
  // gives the period described as "2005". The first match wins.
  for (int p = 0; p <= R.NumYear; ++p) {
    const std::string& d = R.StringDescForPeriod[p];
    // An empty description would match the start of any entry, so it is passed over.
    if (!d.empty() && Entry.compare(0, d.size(), d) == 0) return p;
  }
  // Period 0 is also the answer for "All AHO" and "All CHO", so callers must tell those apart with
  // IsAllEntry.
  return 0;
}

void SynchroniseAllYearsButtons() {
  auto& g = resultsPage;
  // Run 4 shows the differences, which start as cumulative and offer year-on-year only when those
  // are made. Runs 1 to 3 start as year-on-year and lose the cumulative choice when abbreviated
  // jobs are set. Each call overwrites the style the user had picked.
  if (g.Run == 4) {
    g.CumulativeEnabled = true;
    g.YonY = false;
    g.YonYEnabled = state.MakeYonYDiffSS1;
  } else {
    g.YonYEnabled = true;
    g.YonY = true;
    g.CumulativeEnabled = !state.AbbreviatedSSJobs1;
  }
}

void SetupResultsPageState() {
  auto& g = resultsPage;
  const auto& R = SimRec();
  // Must come before the period list is built, which uses the policy start to mark the pre-policy
  // periods.
  SetupPolStartYearNo(1);
  g.DifferencesCaption = Skip() ? "&Differences - Policy v Base" : "&Differences - Policy v Rerun";
  g.RerunEnabled = !Skip();
  // Without a rerun, type 2 would point at a run that does not exist, so the selection moves to
  // the policy run.
  if (!g.RerunEnabled && g.YearsSimType == 2) g.YearsSimType = 3;
  SynchroniseAllYearsButtons();
  g.ViewGraphCaption = "&Graph/Brintel";
  g.MainResultsViewCaption = "&Spreadsheet";
  g.LabelColour = g.YearsSimType == 1 ? kClNavy : g.YearsSimType == 2 ? kClTeal : kClBlue;

  // The selections are kept by position and not by name, so they are noted before the lists are
  // rebuilt and checked against the new sizes afterwards.
  const int oldFile = g.FileIndex, oldPeriod = g.PeriodIndex;
  g.FileList = {"Solution file", "Log file"};
  if (FixedFileEntries() == 3) g.FileList.push_back("Accuracy Summary");
  for (int i : ShownUserFiles()) g.FileList.push_back(R.UserFileDetails[i].LogicalName);
  // A position that no longer exists falls back to the Solution file.
  g.FileIndex = oldFile < 0 ? 0 : oldFile < static_cast<int>(g.FileList.size()) ? oldFile : 0;

  g.PeriodList = {D(0) + " (base " + TU() + ")"};
  for (int p = 1; p <= R.NumYear; ++p) g.PeriodList.push_back(D(p) + (p < Pol() ? " (pre-policy)" : ""));
  const int F = FixedFileEntries();
  // Whether the two entries for all periods appear depends on the selected file, so the file index
  // has to be settled first. They are offered for user files of type HAR.
  if (g.FileIndex >= F) {
    const int j = GetUserFileNumberYearsListBox1(g.FileIndex);
    if (j > 0 && rtl::SameText(R.UserFileDetails[j].FilTyp, "HAR")) {
      g.PeriodList.push_back("All AHO");
      g.PeriodList.push_back("All CHO");
    }
  }
  // The first period is the usual choice, since the base data at index 0 have no solution or log
  // file.
  g.PeriodIndex = oldPeriod < 0 ? 1 : oldPeriod < static_cast<int>(g.PeriodList.size()) ? oldPeriod : 1;
  // With no periods the list holds just the base entry, and the default of 1 would lie beyond its
  // end.
  if (g.PeriodIndex >= static_cast<int>(g.PeriodList.size())) g.PeriodIndex = 0;
  // Uses both indexes without checking them, so it can run only after the corrections above.
  UpdateYearsBox();
  g.YearsTessaryEnabled = rtl::LowerCase(g.FileList[static_cast<std::size_t>(g.FileIndex)]) == "solution file";
}

void UpdateYearsBox() {
  auto& g = resultsPage;
  const auto& R = SimRec();
  const int f = g.FileIndex, y = g.PeriodIndex, T = g.YearsSimType, P = Pol(), F = FixedFileEntries();
  // The entry is read directly, so PeriodIndex must lie inside the list.
  const std::string entry = g.PeriodList[static_cast<std::size_t>(y)];
  const std::string d = D(PeriodOfEntry(entry));
  const std::string name = simdet::SimTypeName(T);
  if (f < F) {
    g.Label2 = g.FileList[static_cast<std::size_t>(f)];
    const std::string w = f >= 2 ? "summary" : "file";
    // Solution, log and summary exist only for periods that the run simulates: from 1 for the
    // base, from the policy start for the others. With a policy start of 2, period 1 of a policy
    // run has none.
    if (T == 1 && y == 0)
      g.Label3 = "(No such " + w + " for the base data " + TU() + ")";
    else if (T > 1 && y < P)
      g.Label3 = "(No such " + w + " for this " + TU() + " of this run)";
    else
      g.Label3 = "from the " + name + " simulation which produces data for " + TU() + " " + d;
    return;
  }
  const int j = GetUserFileNumberYearsListBox1(f);
  // An unknown file gives number 0; raising it to 1 keeps the table index valid.
  const auto& u = R.UserFileDetails[std::max(1, j)];
  g.Label2 = rtl::UpperCase(u.LogicalName) + " : " + u.LabellingInfo;
  if (IsAllEntry(entry)) {
    g.Label3 = "Values in file " + u.LogicalName + " across all periods";
  } else if (u.KesFilePurpose == 1) {
    // Data files exist one period earlier than simulations, as they start the run. With a policy
    // start of 2, a policy run has no file for period 0, starts from the base case data of period
    // 1 and produces its own from period 2.
    if (T == 1 && y == 0)
      g.Label3 = "Data for the " + TU() + " " + d + " (used to start the base case)";
    else if (T > 1 && y < P - 1)
      g.Label3 = "(No such file for this run)";
    else if (T > 1 && y == P - 1)
      g.Label3 = y == 0 ? "Data for the " + TU() + " " + d + " (used to start this run)"
                        : "Data for the " + TU() + " " + d + " used to start this run (from base case)";
    else
      g.Label3 = TU() + " " + d + " data, produced by the " + name + " simulation for that " + TU();
  } else if (u.KesFilePurpose == 0) {
    // Base and pre-policy entries carry a bracketed note, so for rerun and policy the bracket
    // tells that the run makes no output there. Changing how the entries are written would break
    // this test.
    const bool has = (T == 1 && y > 0) || (T > 1 && entry.find('(') == std::string::npos);
    g.Label3 = has ? "Produced by " + name + " simulation for " + TU() + " " + d : "(No such file)";
  } else {
    g.Label3.clear();
  }
}

void YearsViewButtonClickProcedure1(const std::string& Action) {
  const auto& g = resultsPage;
  // An index outside the list gives an empty entry, which PeriodOfEntry turns into period 0.
  const std::string entry = g.PeriodIndex >= 0 && g.PeriodIndex < static_cast<int>(g.PeriodList.size())
                                ? g.PeriodList[static_cast<std::size_t>(g.PeriodIndex)]
                                : std::string();
  if (!IsAllEntry(entry)) {
    // The list index counts from 0 and the choice from 1, hence the added 1.
    YearsViewButtonClickProcedure2(Action, g.FileIndex + 1, g.YearsSimType, PeriodOfEntry(entry), false);
    return;
  }
  // The entries for all periods need a job of their own, which is refused while the main one is
  // running.
  if (runeng::engine.BigJobDetails.Running) {
    // A passing note; the first refusal of the run also sounds (a beep: the
    // window layer plays no wave resources).
    static bool sounded = false;
    // The flag is static, so the beep comes once for as long as the program runs, while the
    // message appears on each refusal.
    if (!sounded) {
      sounded = true;
      wnd::Beep();
    }
    tempdlg::ShowTempMessage(nullptr, "Sorry, cannot run AHO/CHO job while main simulation is running !",
                             "Too many balls in the air", 4000);
    return;
  }
  // The 0 stands for no period: the procedure reads the selected entry again and starts the job
  // before it looks at the period.
  YearsViewButtonClickProcedure2(Action, g.FileIndex + 1, g.YearsSimType, 0, false);
}

// Works in stages, each of which may end the command: refuse periods without a file, build the
// file name, settle which version is meant under rational expectations, compare it with the run
// record, and open it by kind. Choice counts from 1, with the fixed entries first and then the
// shown user files.
void YearsViewButtonClickProcedure2(const std::string& Action, int Choice, int T, int p, bool UseDefaultPosition) {
  auto& R = SimRec();
  const auto& g = resultsPage;
  const int F = FixedFileEntries();
  const bool fixed = Choice <= F;
  const bool accuracy = F == 3 && Choice == 3;
  const std::string entry = g.PeriodIndex >= 0 && g.PeriodIndex < static_cast<int>(g.PeriodList.size())
                                ? g.PeriodList[static_cast<std::size_t>(g.PeriodIndex)]
                                : std::string();
  // This looks at the page's selection and not at the arguments, so a caller that passes its own
  // period still gets the job while such an entry is selected.
  if (!fixed && IsAllEntry(entry)) return DoFUSILORDataFilesJob();
  const std::string label = Choice == 1 ? "Solution file" : Choice == 2 ? "Log file" : "Accuracy Summary";
  // S is the first period the run simulates: 1 for the base, the policy start for rerun and
  // policy. The start has to be set for type T before it is read.
  int S = 1;
  if (T >= 2) {
    SetupPolStartYearNo(T);
    S = Pol();
  }
  if (fixed && p == 0) return Info("There is no " + label + " for the base " + TU() + ".", 7083);
  if (T >= 2 && fixed && p < Pol())
    return Info("There is no " + label + " for any pre-policy " + TU() + "." + kNl + "The first policy sim is for " +
                    TU() + " " + D(Pol()) + ".",
                7083);
  // Data files are allowed one period earlier than solutions, because the last pre-policy data
  // start this run. With a policy start of 3, period 2 passes and period 1 is refused.
  if (T >= 2 && !fixed && p < Pol() - 1)
    return Info("There are no data files for this run before the last pre-policy " + TU() + "." + kNl +
                    "[The last pre-policy " + TU() + " is " + D(Pol() - 1) + ".]",
                7083);
  // The list offers the summary on the strength of the main method, but a year solved with the
  // alternative method may have fewer than the three solutions it needs.
  if (accuracy && R.AlternativeSLMethodInUse && R.UseAlternativeSLMethodInYear[p] &&
      solmdlg::state.AltSLMethod.nSol < 3)
    return Info(std::string("You are using the alternative solution method for this year.") + kNl +
                    "This does not extrapolate from 3 solutions so there is" + kNl +
                    " no Accuracy Summary information available for this year.",
                7137);
  std::string name, key = label, section = D(p);
  int j = 0;
  if (Choice == 1) {
    name = rtl::ExtractFileName(simdet::GetSolutionFileName(R, p, T, Skip()));
  } else if (fixed) {
    name = rtl::ExtractFileName(simdet::GetLogFileName(R, p, T, Skip()));
    // The accuracy summary is read from the log file, so both choices are checked against the
    // record's entry for the log.
    key = "Log file";
  } else {
    const auto shown = ShownUserFiles();
    // With three fixed entries, choice 5 gives position 2, the second shown user file. The list is
    // built again here and must have the order the page used.
    const int pos = Choice - F;
    if (pos < 1 || pos > static_cast<int>(shown.size())) return;
    j = shown[static_cast<std::size_t>(pos - 1)];
    const auto& u = R.UserFileDetails[j];
    key = u.LogicalName;
    // Such files are output by each simulation, so there is none where the run has no simulation.
    if (u.KesFilePurpose == 0) {
      if ((T == 1 && p == 0) || (T >= 2 && p < Pol()))
        return Info("This file is output each year so there is no version of it for this year.", 7083);
      name = simdet::GetUserFileName(R, p, T, j, true, state.FirstYearInputFilesListBox, Skip(), Pol());
    } else {
      // When the period is the one just before the run's first simulation, the data are the input
      // of that simulation and are looked up under period S. For a later period the file is the
      // one updated by that period's own simulation.
      name = S == p + 1 ? simdet::GetUserFileName(R, S, T, j, true, state.FirstYearInputFilesListBox, Skip(), Pol())
                        : simdet::GetUpdatedFileName(R, p, T, j, Skip());
    }
  }
  // The names were built as bare or relative ones; a full path is needed for the existence test
  // and for the programs started below.
  name = kxsysutils::MakeFullPathName(R.SimDir, name);
  if (!kxsysutils::FileExists(name)) return Info("File " + name + " does not exist.", 7083);
  // With rational expectations the files that start a run change from one
  // iteration to the next: the user chooses which version to see.
  std::string reFile;
  bool checkRecord = true;
  // The setup call comes last, so it runs only when the other conditions hold, and before the file
  // numbers and names of the first iteration are read.
  if (!fixed && state.DoRECheckBox && S == p + 1 && runeng::RESetupRorextIterExtraInfo())
    reFile = StartFileOfFirstIteration(T, j);
  // An input is recorded under the period it starts, marked "i": data for 2004 that start 2005 are
  // found in section "2005i". A file changed by the iterations is looked up under the last period
  // instead.
  if (!fixed && R.UserFileDetails[j].KesFilePurpose != 0 && p < S)
    section = reFile.empty() ? D(p + 1) + "i" : D(R.NumYear);
  if (!reFile.empty() && kxsysutils::FileExists(reFile)) {
    const std::string type = simdet::SimTypeName(T);
    if (j != runeng::tolmekre.EXTRAFileNo) {
      // Yes shows what an extra iteration would read, which is still compared with the record. No
      // shows the first iteration's version, for which the comparison is skipped.
      name = runeng::TolmekREStartYearInputFile(T, j);
      if (!AskYes("This file is input into the first year of the " + type + "." + kNl +
                      "Since you are doing Rational Expectations a la Tolmek, this file" + kNl +
                      " changes from iteration to iteration." + kNl + "Click \"Yes\" if you wish to see the file" +
                      kNl + "  " + name + kNl + "which WOULD be used if you did an EXTRA iteration of the " + type +
                      " or" + kNl + "click \"No\" if you wish to see the file" + kNl + "  " + reFile + kNl +
                      "which WAS used in the FIRST iteration of the " + type + ".",
                  134)) {
        name = reFile;
        checkRecord = false;
      }
    } else {
      // The EXTRA file is offered as the user prepared it or as altered for the first iteration.
      // The prepared one skips the record check, while the altered one goes through it.
      name = kxsysutils::MakeFullPathName(
          R.SimDir, simdet::GetUserFileName(R, 1, 1, j, true, state.FirstYearInputFilesListBox, Skip(), Pol()));
      if (AskYes(std::string("Since you are doing Rational Expectations a la Tolmek, the file") + kNl + name + kNl +
                     "you prepared was altered by " + "Dravolin" + "." + kNl +
                     "Click \"Yes\" if you wish to see the file you prepared, or" + kNl +
                     "click \"No\" if you wish to see the file" + kNl + "  " + reFile + kNl + "used by " +
                     "Dravolin" + " when you ran the FIRST iteration of the Base.",
                 134))
        checkRecord = false;
      else
        name = reFile;
    }
  }
  if (checkRecord && !RecordAllows(T, p, section, key, name,
                                   "This file is not the one created/used during the last successful run.\r\nDo you "
                                   "still want to look at it?",
                                   7128))
    return;
  if (Action == "tessary") {
    // Tessary works from the coefficients file beside the solution, which has the same name with
    // another extension, so that file must exist too.
    const std::string slc = rtl::ChangeFileExt(name, filekind::kSolutionCoefficients);
    if (kxsysutils::FileExists(slc))
      qmutil::RunTessary2(state.TessaryProgram, state.ProgramFolder, false, slc, "", "", "",
                          rtl::ExtractFileDir(slc));
    else
      Info(std::string("Sorry, there is no coresponding SLC file.") + kNl +
               "This means that you cannot run Tessary on this Solution file." + kNl +
               "[SLC files are only created by Release 7.0 or later KESTRAN programs.]",
           0);
    return;
  }
  if (Choice == 1) return LaunchBrintel(name);
  if (Choice == 2) return RunEditor(name);
  if (accuracy) {
    auto summary = std::make_unique<dvaccsum::TAccSummary>();
    std::string msg;
    const auto& v = simdet::model.ModelProgVersionInfo;
    if (!dvaccsum::GetAccSummary(name, NumberUpdatedDataFiles(), v.KXVerKnown && v.KXVer > 119003, summary.get(), msg))
      return Error("Could not make accuracy summary:" + std::string(kNl) + msg, 7115);
    ShowAccSummary2(*summary, UseDefaultPosition, simdet::SimTypeName(T) + ": " + TU() + " " + D(p), 7115);
    return;
  }
  // HAR and TXT files each have their viewer; a file of another type opens nothing.
  const std::string typ = rtl::UpperCase(R.UserFileDetails[j].FilTyp);
  if (typ == "HAR")
    LaunchLumivar(name);
  else if (typ == "TXT")
    RunEditor(name);
}

namespace {

// Kind, sim type and style of the all-years group: the spreadsheet job
// and its part (gui/state/jobtable.h) whose output the group shows.
struct AllYearsChoice {
  std::string Kind;
  // Sim type whose files are used: 1 base, 2 rerun, 3 policy.
  int T = 1;
  std::string Style;
};
AllYearsChoice Choice() {
  const auto& g = resultsPage;
  AllYearsChoice c;
  c.Kind = g.Run == 4 ? runeng::kSpreonJob : runeng::kTotvexJob;
  // The differences belong to the policy run, so Run 4 maps to type 3; the other values are sim
  // types already. Run 4 with cumulative style gives the kSpreonJob kind, type 3 and the
  // cumulative part.
  c.T = g.Run == 4 ? 3 : g.Run;
  c.Style = g.YonY ? runeng::kYonyPart : runeng::kCumPart;
  return c;
}

bool ChooseFile(const std::string& Title, const std::string& Pattern, const std::string& Filter, std::string& File) {
  const auto chosen = opensave::SelectFileOpen(Pattern, SimRec().SimDir, Filter, Title, 0, wnd::MainForm());
  // File is overwritten even when the user cancels, so callers must not use it after a false
  // result.
  File = chosen.Msg;
  return chosen.OK && !File.empty();
}

}  // namespace

void MainResultsViewButtonClick() {
  const auto& R = SimRec();
  const auto c = Choice();
  const std::string name = kxsysutils::MakeFullPathName(
      R.SimDir, simdet::GetTotvexSpreonFileName(R, c.Kind, c.Style, Skip(), c.T, Pol(), runeng::YearnoStartFn(c.T),
                                                R.NumYear));
  // Jobs for selected years add a range to the name, so the user picks among the files that share
  // the stem. The picked file is opened without a look at the run record.
  if (resultsPage.SomeYears) {
    const std::string pattern = rtl::ChangeFileExt(name, "") + "-*.csv";
    if (!kxsysutils::FileExistsWC(pattern))
      return Info("Found no CSV files with names" + std::string(kNl) + pattern + kNl + "so nothing to show." + kNl +
                      "Maybe you need first to go  Tasks...Run SS jobs for selected years.",
                  7084);
    std::string file;
    if (!ChooseFile("Select Spreadsheet File", pattern, "CSV Files|*.csv", file)) return;
    RunSpreadsheet(file);
    return;
  }
  // Jobs over all years are recorded in the "Run" section and not under a period, with a key made
  // from the kind and the style.
  if (RecordAllows(c.T, R.NumYear, "Run", runeng::RecordKeyOf(c.Kind, c.Style), name, kNotTheOne, 7093))
    RunSpreadsheet(name);
}

void ViewGraphButtonClick() {
  const auto& R = SimRec();
  const auto& g = resultsPage;
  std::string seq;
  char letter = 'b';
  // Policy and differences share one sequence file; the letter, p or d, tells them apart. Base and
  // rerun have their own files and both use b.
  if (g.Run >= 3) {
    seq = simdet::GetSEQFileName(R, true, Skip(), 3, Pol(), runeng::YearnoStartFn(3), R.NumYear);
    letter = g.Run == 3 ? 'p' : 'd';
  } else {
    seq = simdet::GetSEQFileName(R, false, Skip(), g.Run, Pol(), runeng::YearnoStartFn(g.Run), R.NumYear);
  }
  // A capital letter asks for cumulative results: 'd' - 'a' + 'A' gives 'D'.
  if (!g.YonY) letter = static_cast<char>(letter - 'a' + 'A');
  seq = kxsysutils::MakeFullPathName(R.SimDir, seq);
  if (g.SomeYears) {
    const std::string pattern = rtl::ChangeFileExt(seq, "") + "*.seq";
    if (!kxsysutils::FileExistsWC(pattern))
      return Info("Are no SEQ files with names" + std::string(kNl) + pattern + kNl + "so nothing to show." + kNl +
                      "Maybe you need first to go  Tasks...Write SEQ file for Brintel.",
                  7084);
    if (!ChooseFile("Select Sequence File", pattern, "SEQ Files|*.seq", seq)) return;
  }
  // The literal is made a string first, because adding a character to a plain literal would move
  // its pointer and not join the texts.
  LaunchBrintel(std::string("#") + letter + seq);
}

void MainResultsTessaryButtonClick() {
  const auto& R = SimRec();
  const auto c = Choice();
  const bool diff = resultsPage.Run == 4;
  int first = runeng::YearnoStartFn(c.T), last = R.NumYear;
  if (resultsPage.SomeYears) {
    const std::string pattern =
        rtl::ExtractFileName(rtl::ChangeFileExt(simdet::GetCumsolDevsolRSLFileName(
                                                    R, c.Kind, Skip(), c.T, Pol(), runeng::YearnoStartFn(c.T), R.NumYear),
                                                "")) +
        "-*.rsl";
    std::string file;
    if (!ChooseFile("Select RSL File", pattern, "RSL Files (*.RSL)|" + pattern, file)) return;
    const std::string stem = rtl::ExtractFileName(rtl::ChangeFileExt(file, ""));
    // Both are cleared so that a year not found in the name stays 0 and is reported below.
    first = last = 0;
    if (stem.size() >= 9) {
      // The last nine characters are read as two years with one character between them. For a name
      // ending in 2005-2007, with periods starting in 2005, this gives first 1 and last 3.
      const std::string tail = stem.substr(stem.size() - 9);
      for (int p = 1; p <= R.NumYear; ++p) {
        const std::string y = std::to_string(R.DataYearForPeriod[p]);
        if (y == tail.substr(0, 4)) first = p;
        if (y == tail.substr(5, 4)) last = p;
      }
    }
    if (first == 0 || last == 0) return Error("This file is not of the expected form. Cannot load.", 7146);
  }
  // For cumulative results, closure and coefficients come from the first simulation in the range,
  // so the coefficients reflect the data before any of it was run.
  int closureP = first, closureT = c.T, coefP = first, coefT = c.T;
  // For differences, both come from the last year: the closure from the policy run, the
  // coefficients from the run it is compared with, which is the base when there is no rerun.
  if (diff) {
    closureP = last;
    closureT = 3;
    coefP = last;
    coefT = Skip() ? 1 : 2;
  }
  const std::string sol = kxsysutils::MakeFullPathName(R.SimDir, simdet::GetSolutionFileName(R, closureP, closureT, Skip()));
  const std::string coefSol = kxsysutils::MakeFullPathName(R.SimDir, simdet::GetSolutionFileName(R, coefP, coefT, Skip()));
  bool udc = false;
  std::string coef = rtl::ChangeFileExt(coefSol, filekind::kSolutionCoefficients);
  // For differences the updated coefficients are preferred. Without that file the ordinary ones
  // stay in use and the message says so.
  if (diff && kxsysutils::FileExists(rtl::ChangeFileExt(coefSol, filekind::kUdc))) {
    coef = rtl::ChangeFileExt(coefSol, filekind::kUdc);
    udc = true;
  }
  // The name is built again from the first and last period, also when the user picked a file; the
  // range read from its name leads back to it.
  const std::string rsl = kxsysutils::MakeFullPathName(
      R.SimDir, simdet::GetCumsolDevsolRSLFileName(R, c.Kind, Skip(), c.T, Pol(), first, last));
  auto Y = [&](int p) { return std::to_string(R.DataYearForPeriod[p]); };
  std::string text = diff ? "Will load cumulative differences for years " + Y(first) + " to " + Y(last) + "."
                          : "Will load cumulative results for years " + Y(first) + " to " + Y(last) + kNl + " of the " +
                                simdet::SimTypeName(c.T) + ".";
  text += std::string(kNl) +
          (diff && udc ? "Coefficient values will be taken from the updated data at the end of the"
                       : "Coefficient values will be taken from data as it was just before the") +
          kNl + "  " + runeng::SimForYearDesc(R, coefT, coefP, false, true) + ".";
  if (diff && !udc) text += std::string(kNl) + " [The UDC file after this simulation does not exist.]";
  text += std::string(kNl) + "Closure shown in Tessary will be taken from the simulation for year " + Y(closureP) +
          kNl + " of the " + simdet::SimTypeName(closureT) + ".";
  // The user sees which files will be used before they are tested, and can cancel without getting
  // an error about one of them.
  if (workarea::KXMsgDlg(text, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), 7146) !=
      wnd::mrOk)
    return;
  if (!kxsysutils::FileExists(sol))
    return Error("The designated Solution file" + std::string(kNl) + "     " + sol + kNl + "does not exist.", 7146);
  if (!kxsysutils::FileExists(coef))
    return Error("The designated file from which Coefficient values are to be read" + std::string(kNl) + "     " +
                     coef + kNl + "does not exist.",
                 7146);
  if (!kxsysutils::FileExists(rsl))
    return Error("The designated Header Array (RSL) file containing results" + std::string(kNl) + "     " + rsl + kNl +
                     "does not exist.",
                 7146);
  // The record is consulted only for the full range, since its entry describes the job for all
  // years.
  if (!resultsPage.SomeYears &&
      !RecordAllows(c.T, R.NumYear, "Run",
                    runeng::RecordKeyOf(diff ? runeng::kDevsolJob : runeng::kCumsolJob, runeng::kCumPart), rsl,
                    kNotTheOne, 7146))
    return;
  // The solution supplies the closure, the second file the coefficients and the third the results.
  qmutil::RunTessary2(state.TessaryProgram, state.ProgramFolder, true, sol, coef, rsl, "", R.SimDir);
}

}  // namespace dravol
