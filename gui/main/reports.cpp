// Plain-text reports of the loaded simulation and the comparison of two.
#include "gui/main/reports.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "gui/data/harrecords.h"
#include "gui/sim/cmfread.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/forms/opensave.h"
#include "gui/forms/workarea.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Pads on the left to ten characters. A longer text is returned whole, not cut, and then pushes
// the rest of its row to the right.
std::string RightAlign10(const std::string& s) {
  return s.size() >= 10 ? s : std::string(10 - s.size(), ' ') + s;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Sim type 2, the rerun of the base case, counts only while the flag is off. Otherwise its names
// and blocks stay out of the reports.
bool RerunUsed() { return !state.DoNotRerunBaseWithPolClosures; }

// The last line gets its line end too, and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& Lines) {
  std::string t;
  for (const auto& l : Lines) t += l + kNl;
  return t;
}

// A sorted list without duplicates, case ignored.
void SortUnique(std::vector<std::string>& L) {
  // Names are compared in lower case but kept as written. The sort must come first, because unique
  // drops only neighbours, and being stable it keeps the spelling that was added first: "B.shk",
  // "a.cls", "b.shk" becomes "a.cls", "B.shk".
  auto key = [](const std::string& s) { return rtl::LowerCase(s); };
  std::stable_sort(L.begin(), L.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  L.erase(std::unique(L.begin(), L.end(), [&](const std::string& a, const std::string& b) { return key(a) == key(b); }),
          L.end());
}

// The main window's save chooser: the offered name without blanks, a warning
// before overwriting.
bool ChooseReportFile(std::string& File, const std::string& Dir, const std::string& Filter,
                      const std::string& Title, int Help) {
  // Blanks go from the whole text, not just its ends: "my sim.dr0" is offered as "mysim.dr0".
  std::string name;
  for (char c : File)
    if (c != ' ') name += c;
  const auto r = opensave::SelectFileSave(1, name, Dir, Filter, Title, Help, wnd::MainForm());
  if (!r.OK) return false;
  // File changes only after a confirmed choice; after a cancel the caller still has its own text.
  File = r.Msg;
  return true;
}

// The fixed texts and help numbers in which the three reports differ, so that WriteReport can
// serve them all.
struct ReportKind {
  const char* Ext;
  const char* Title;
  int Help;
  const char* Question;
  // Zero leaves the Help button off the question, as for the "When Run" report.
  int QuestionHelp;
  // Added to the shared last-error text to show which writer failed. The message returned to the
  // caller doesn't carry it.
  const char* Tag;
  const char* Filter;
};

// CompareTwoSimDetails borrows the question of this entry as well.
const ReportKind kSimDetails{".dr0", "Report Closure/Shocks files in Simulation", 7031,
                             "Report of Closure/Shocks page has been written.\r\nDo you want to view the report now?",
                             7031, "[WriteReportSimDetails]", "Sim Report files (*.DR0)|*.DR0"};
const ReportKind kIngredients{".dr1", "Report Ingredients of Simulations", 7031,
                              "Report of ingredients has been written.\r\nDo you want to view the report now?", 7031,
                              "[WriteReportIngredients]", "Sim Report files (*.DR1)|*.DR1"};
const ReportKind kWhenRun{
    ".dr2", "Report When Simulations Were Last Run", 7120,
    "Report of When Simulations Were Last Run has been written.\r\nDo you want to view the report now?", 0,
    "[WriteWhenSimsRunReport]", "\"When Run\" Report files (*.DR2)|*.DR2"};

// The frame every writer shares: the file name, the write, the question after
// it, and the failure text left in the shared last-error text.
TReportResult WriteReport(const ReportKind& K, const std::string& FileName,
                          const std::function<std::vector<std::string>()>& Body) {
  TReportResult res;
  std::string file;
  // In batch mode the name comes from the caller and no dialog may appear. Otherwise FileName is
  // ignored and the user chooses.
  const bool batchReport = state.WriteReportRequested;
  if (batchReport) {
    file = rtl::Trim(FileName);
    if (file.empty()) {
      res.Msg = "Report file not specified";
      state.LastErrorMessage = res.Msg + " " + K.Tag;
      return res;
    }
  } else {
    const auto& R = SimRec();
    // The offered name is built from the model and simulation names and then given the extension
    // of this report, such as ".dr1" for the ingredients.
    file = rtl::ChangeFileExt(simdet::GetOfferDS1Name(simdet::model.ModelName, R.SimName, R.DravolinFileNames,
                                                      R.SimDir, state.DoNotRerunBaseWithPolClosures),
                              K.Ext);
    // The chooser runs first and replaces file, so the blank test sees the chosen name. A cancel
    // or a blank name returns quietly, without touching the last-error text.
    if (!ChooseReportFile(file, R.SimDir, K.Filter, K.Title, K.Help) || rtl::Trim(file).empty()) return res;
  }
  std::string emes;
  // The lines are built only here, once a file name is settled, so a cancelled report costs no
  // work.
  if (!kxhar::WriteFileReplacing(file, Joined(Body()), emes)) {
    res.Msg = emes;
    state.LastErrorMessage = res.Msg + " " + K.Tag;
    // A batch run gets the text through res.Msg alone, and WriteReportInBatch passes it on.
    if (!batchReport) workarea::KXMsgDlg(res.Msg, wnd::mtError, wnd::Btns(wnd::mbOK), K.Help);
    return res;
  }
  // The report counts as written before the question is asked, so answering No doesn't change the
  // result.
  res.OK = true;
  if (!batchReport) {
    const auto btns = K.QuestionHelp ? wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp) : wnd::Btns(wnd::mbYes, wnd::mbNo);
    if (workarea::KXMsgDlg(K.Question, wnd::mtInformation, btns, K.QuestionHelp) == wnd::mrYes) RunEditor(file);
  }
  return res;
}

}  // namespace

// The underline is as long as the title: "Model Files" gets eleven dashes. The spacer lines hold
// one blank and are not empty.
void WriteReportHeading(std::vector<std::string>& Lines, const std::string& Title) {
  Lines.push_back(" ");
  Lines.push_back(Title);
  Lines.push_back(std::string(Title.size(), '-'));
  Lines.push_back(" ");
}

// An empty label drops the label line, and an empty folder prints the name as it stands. Callers
// use the latter for names that need no folder and for plain texts.
void WriteFileToReport(std::vector<std::string>& Lines, const std::string& Label, const std::string& Folder,
                       const std::string& Name) {
  if (!Label.empty()) Lines.push_back(Label + " :");
  Lines.push_back(Folder.empty() ? Name : kxsysutils::MakeFullPathName(Folder, Name));
}

// Appends to L without clearing it, which lets CompareSimDetailsLines put two reports into one
// list. SimName is indexed by sim type: 1 base, 2 rerun, 3 policy.
bool AddSimDetailsReportToTextFile(const simdet::TSimRecord& R, std::vector<std::string>& L) {
  L.push_back("Report of Sim Details");
  L.push_back(" ");
  L.push_back("Sim Name for Base is : " + R.SimName[1]);
  if (!dravol::state.DoNotRerunBaseWithPolClosures) L.push_back("Sim Name for Rerun is : " + R.SimName[2]);
  L.push_back("Sim Name for Policy is : " + R.SimName[3]);
  const std::string word = runeng::YearOrPeriodString();
  L.push_back("First sim of Base produces data for " + word + " " + R.StringDescForPeriod[1]);
  L.push_back("Last sim of Base produces data for " + word + " " + R.StringDescForPeriod[R.NumYear]);
  L.push_back(" ");
  L.push_back(std::string("  Period  ") + "  Base CLS " + "  Base Shock  " + " Policy CLS" + " Policy Shock");
  // Row -1 holds the starting CMF entries and row 0 the common ones; the periods begin at 1.
  for (int row = -1; row <= R.NumYear; ++row) {
    std::string line = RightAlign10(row == -1 ? "CMFSTART" : row == 0 ? "Common  " : R.StringDescForPeriod[row] + " ");
    // Columns 1 and 2 are the base closure and shocks, 3 and 4 those of the policy. A "?" stands
    // for the common file and an empty entry for none, so "?" prints as "    common | ".
    for (int c = 1; c <= 4; ++c) {
      const std::string& e = R.CMFbits[row][c];
      line += RightAlign10(e == "?" ? "common" : e.empty() ? "none" : e) + " | ";
    }
    L.push_back(line);
  }
  return true;
}

std::vector<std::string> SimDetailsReportLines() {
  std::vector<std::string> L;
  AddSimDetailsReportToTextFile(SimRec(), L);
  return L;
}

// Gathers the loaded simulation, model and page settings into one list. The files to report depend
// on the model kind, on whether the rerun is used and on which CMFbits entries are filled.
std::vector<std::string> IngredientsReportLines() {
  const auto& R = SimRec();
  const auto& m = simdet::model;
  std::vector<std::string> L;
  WriteReportHeading(L, "Model Files");
  L.push_back("All Model Files are in directory:");
  L.push_back(m.ModelDir);
  L.push_back(" ");
  // The companion files are not stored separately; their names come from the model file name with
  // another extension.
  if (!simdet::IsFvsModel(m.ModelFileName)) {
    WriteFileToReport(L, "Nimro-generated program", m.ModelDir, m.ModelFileName);
    WriteFileToReport(L, "Auxiliary Statement (AXS) file", m.ModelDir,
                      rtl::ChangeFileExt(m.ModelFileName, filekind::kAuxStatements));
    WriteFileToReport(L, "Auxiliary Table (AXT) file", m.ModelDir,
                      rtl::ChangeFileExt(m.ModelFileName, filekind::kAuxTables));
  } else {
    WriteFileToReport(L, "Falvor Auxiliary Statement (FVS) file", m.ModelDir, m.ModelFileName);
    WriteFileToReport(L, "Falvor Auxiliary Table (FVT) file", m.ModelDir,
                      rtl::ChangeFileExt(m.ModelFileName, filekind::kFvsTables));
  }
  WriteFileToReport(L, "Model Information File", m.ModelDir, m.MinDinInfo.MinFileName);
  if (m.MinDinInfo.IsDinFile) WriteFileToReport(L, "Dynamic Information File", m.ModelDir, m.MinDinInfo.DinFileName);

  WriteReportHeading(L, "Data Files Input to First Year of Base Case");
  // The input data belong to the year before the first simulated one: a StartYear of 2012 prints
  // 2011.
  L.push_back("(These are data for the year " + std::to_string(R.StartYear - 1) + ")");
  L.push_back(" ");
  for (const auto& line : state.FirstYearInputFilesListBox)
    WriteFileToReport(L, "File with logical name " + line.LogicalName, "", line.FileName);

  WriteReportHeading(L, "As set on Sim Overview Page");
  L.push_back("First sim of Base Case produces data for year " + std::to_string(R.DataYearForPeriod[1]));
  L.push_back("Last sim of Base Case produces data for year " + std::to_string(R.DataYearForPeriod[R.NumYear]));
  L.push_back("3-character key for Base Case file names is : " + Quoted(R.SimName[1]));
  if (RerunUsed()) L.push_back("3-character key for Base Case Rerun file names is : " + Quoted(R.SimName[2]));
  L.push_back("3-character key for Policy Sims file names is : " + Quoted(R.SimName[3]));
  WriteFileToReport(L, "Mapping file for results", "", state.ResultsMapFile);
  WriteFileToReport(L, "Working Directory", "", R.SimDir);
  L.push_back("Solution method is : " + solmdlg::SlDescription(solmdlg::state.MainSLMethod));

  WriteReportHeading(L, "Closures, Shocks files and their Constituents (see Closures/Shocks Page)");
  WriteFileToReport(L, "All files listed here are in the Working Directory", "", R.SimDir);
  L.push_back(" ");

  std::vector<std::string> all, base, pol;
  // The same file can be named more than once across periods, so the lists may hold duplicates
  // until SortUnique runs.
  auto add = [&](std::vector<std::string>& list, const std::string& name) {
    runeng::AddFilesNamedCMFFileToList(R.SimDir, name, list);
  };
  // Common files of the base (1) and the policy (3) go into the full list only, not into the two
  // separate lists.
  for (int t : {1, 3}) {
    add(all, simdet::CommonClosureFileName(R, t));
    add(all, simdet::CommonShocksFileName(R, t));
  }
  for (int p = 1; p <= R.NumYear; ++p) {
    // An empty entry means that the period has no such file, so no name is made up for it. A "?"
    // is not empty and is therefore looked up too.
    if (!R.CMFbits[p][1].empty()) {
      add(all, simdet::ClosureFile(R, p, 1));
      add(base, simdet::ClosureFile(R, p, 1));
    }
    if (!R.CMFbits[p][2].empty()) {
      add(all, simdet::ShockFile(R, p, 1));
      add(base, simdet::ShockFile(R, p, 1));
    }
    if (!R.CMFbits[p][3].empty()) {
      add(all, simdet::ClosureFile(R, p, 3));
      add(pol, simdet::ClosureFile(R, p, 3));
    }
    if (!R.CMFbits[p][4].empty()) {
      add(all, simdet::ExtraShockFile(R, p, false));
      add(pol, simdet::ExtraShockFile(R, p, true));
    }
  }
  // The table holds pointers, so the loop sorts the lists themselves and not copies.
  const std::pair<const char*, std::vector<std::string>*> lists[] = {
      {"An alphabetical list of all files", &all},
      {"An alphabetical list of all files for the Base Case", &base},
      {"An alphabetical list of all files for the Policy Sims", &pol}};
  for (const auto& [title, list] : lists) {
    SortUnique(*list);
    WriteReportHeading(L, title);
    for (const auto& n : *list) L.push_back(n);
  }
  return L;
}

namespace {

// When each sim, BOT job and spreadsheet job of the run records was completed.
struct Completion {
  // Tells whether a completion time was found. At means nothing while this is false, so the
  // comparisons test Done first.
  bool Done = false;
  double At = 0;
};

// Snapshot taken once by CollectWhenRun, from which the whole report is written. The first index
// is the sim type, so element 0 stays unused.
struct WhenRun {
  std::array<std::vector<Completion>, 4> Sim;  // sim type 1..3, period 0..NumYear
  std::array<Completion, 4> SS;
  // Highest completed period of each sim type, or 0 when none was completed. Earlier periods may
  // still be missing.
  std::array<int, 4> LastDone{};
  std::vector<Completion> Bot;
  int LastBot = 0;
};

// Returns null when there is no name, no file, or the file can't be opened. Read turns a null
// record into "not done", so a missing record looks like a run that never happened.
std::shared_ptr<kxinifiles::IMemIniFile> OpenRecord(int SimType) {
  const std::string name = runeng::RunIniFileName(state.KeepRunInfo, SimType);
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (name.empty() || !kxsysutils::FileExists(name) || !kxutil::openmemini(name, ini)) return nullptr;
  return ini;
}

// A key that is absent or blank counts as not done; anything else counts as done, with its text
// converted to a time.
Completion Read(const std::shared_ptr<kxinifiles::IMemIniFile>& Ini, const std::string& Section,
                const std::string& Key) {
  Completion c;
  const std::string v = Ini ? Ini->ReadString(Section, Key, "") : std::string();
  if (rtl::Trim(v).empty()) return c;
  c.Done = true;
  c.At = runeng::GetDateTimeFromFileTimeString(v);
  return c;
}

WhenRun CollectWhenRun() {
  const auto& R = SimRec();
  WhenRun w;
  for (int t = 1; t <= 3; ++t) {
    // One element more than there are periods, so that the period number is the index. This comes
    // before the skip below, so the vector has its full size even when the rerun is not used.
    w.Sim[t].assign(R.NumYear + 1, Completion{});
    if (t == 2 && !RerunUsed()) continue;
    const auto ini = OpenRecord(t);
    // The start period is raised to at least 1, because index 0 is no period.
    for (int p = std::max(1, runeng::YearnoStartFn(t)); p <= R.NumYear; ++p) {
      w.Sim[t][p] = Read(ini, R.StringDescForPeriod[p], "Year finished ok");
      // Periods go upwards, so the last assignment wins: with periods 1 and 3 done, LastDone is 3
      // and period 2 is later shown as "Not run".
      if (w.Sim[t][p].Done) w.LastDone[t] = p;
    }
    w.SS[t] = Read(ini, "Run", "ss job finished ok");
  }
  w.Bot.assign(R.NumYear + 1, Completion{});
  // The BOT jobs have no record of their own; they are read from the record of the sim type that
  // BotJobIniSimTypeFn returns.
  const auto bot = OpenRecord(runeng::BotJobIniSimTypeFn());
  // PolStartYearNo must be set by now; WriteWhenSimsRunReport does that before the lines are
  // built.
  for (int p = std::max(1, runeng::engine.PolStartYearNo); p <= R.NumYear; ++p) {
    w.Bot[p] = Read(bot, R.StringDescForPeriod[p], "Bot job finished ok");
    if (w.Bot[p].Done) w.LastBot = p;
  }
  return w;
}

// With the word "year", period 3 described as "2014" gives " 2014 (year number 3): ".
std::string PeriodPrefix(const simdet::TSimRecord& R, int p) {
  return " " + R.StringDescForPeriod[p] + " (" + runeng::YearOrPeriodString() + " number " + std::to_string(p) +
         "): ";
}

}  // namespace

// Lists the steps in the order base, BOT jobs, rerun, policy, and flags a step when something it
// builds on is missing or was finished later than the step itself. Equal times are not flagged.
std::vector<std::string> WhenSimsRunReportLines() {
  const auto& R = SimRec();
  const WhenRun w = CollectWhenRun();
  std::vector<std::string> L;
  auto simBlock = [&](int t) {
    const std::string name = simdet::SimTypeName(t);
    L.push_back(rtl::UpperCase(name) + ":");
    // With no completed period the block ends here, and the spreadsheet job is not mentioned
    // either.
    if (w.LastDone[t] == 0) {
      L.push_back("None have been run.");
      return;
    }
    // The same start as in CollectWhenRun, so periods before it are not listed as "Not run".
    const int first = std::max(1, runeng::YearnoStartFn(t));
    // Stops at the last completed period; gaps before it are listed, later periods are not.
    for (int p = first; p <= w.LastDone[t]; ++p) {
      const Completion& c = w.Sim[t][p];
      if (!c.Done) {
        L.push_back(PeriodPrefix(R, p) + "Not run");
        continue;
      }
      L.push_back(PeriodPrefix(R, p) + "Completed on " + kxutil::KXDateTimeAsString(c.At));
      // Each period builds on the one before. If period 2 finished at 10:00 and period 3 at 9:00,
      // period 3 is flagged. The first period has no predecessor to compare with.
      if (p > first && w.Sim[t][p - 1].Done && w.Sim[t][p - 1].At > c.At)
        L.push_back("   %% Needs to be rerun - was completed BEFORE previous year of the " + name);
      // The rerun and the policy also depend on the base simulation and the BOT job of the same
      // period. Both are checked, so one period can collect several warnings.
      if (t >= 2) {
        const Completion& b = w.Sim[1][p];
        if (!b.Done)
          L.push_back(std::string("   %% Needs to be rerun since same year of the ") + "Base" +
                      " has NOT been completed.");
        else if (b.At > c.At)
          L.push_back(std::string("   %% Needs to be rerun - was completed BEFORE same year of the ") + "Base");
        const Completion& bot = w.Bot[p];
        if (!bot.Done)
          L.push_back("   %% Needs to be rerun since BOT job of same year has NOT been completed.");
        else if (bot.At > c.At)
          L.push_back("   %% Needs to be rerun - was completed BEFORE BOT job of same year");
      }
    }
    const std::string S = " spreadsheet job: ";
    const Completion& last = w.Sim[t][R.NumYear];
    if (w.SS[t].Done) {
      L.push_back(S + "Completed on " + kxutil::KXDateTimeAsString(w.SS[t].At));
      // The spreadsheet job uses the finished run, so it is compared with the final period,
      // NumYear, and not with the last completed one.
      if (last.Done && last.At > w.SS[t].At)
        L.push_back("   %% Needs to be rerun - was completed BEFORE last simulation of the " + name);
      if (t == 3) {
        // The policy job is compared with the job of the sim type that PreviousSimTypeFn gives,
        // and the warning names that type.
        const int q = runeng::PreviousSimTypeFn(3);
        const std::string qn = simdet::SimTypeName(q);
        if (!w.SS[q].Done)
          L.push_back("   %% Needs to be rerun since spreadsheet job of the " + qn + " has NOT been completed.");
        else if (w.SS[q].At > w.SS[t].At)
          L.push_back("   %% Needs to be rerun - was completed BEFORE spreadsheet job of the " + qn);
      }
    } else if (!last.Done) {
      L.push_back(S + "Not run");
    }
  };
  simBlock(1);
  L.push_back("BOT jobs:");
  if (w.LastBot == 0) {
    L.push_back("None have been run.");
  } else {
    const int first = std::max(1, runeng::engine.PolStartYearNo);
    for (int p = first; p <= w.LastBot; ++p) {
      if (!w.Bot[p].Done) {
        L.push_back(PeriodPrefix(R, p) + "Not run");
        continue;
      }
      L.push_back(PeriodPrefix(R, p) + "Completed on " + kxutil::KXDateTimeAsString(w.Bot[p].At));
      // BOT jobs are checked only against the job of the previous period, not against the base
      // simulation.
      if (p > first && w.Bot[p - 1].Done && w.Bot[p - 1].At > w.Bot[p].At)
        L.push_back("   %% Needs to be rerun - was completed BEFORE Bot Job for previous year");
    }
  }
  if (RerunUsed()) simBlock(2);
  simBlock(3);
  return L;
}

TReportResult WriteReportSimDetails(const std::string& FileName) {
  return WriteReport(kSimDetails, FileName, SimDetailsReportLines);
}

TReportResult WriteReportIngredients(const std::string& FileName) {
  return WriteReport(kIngredients, FileName, IngredientsReportLines);
}

// The policy start period must be set first, because both collecting and listing the BOT jobs read
// it. In batch mode a failure to set it ends the report with an error.
TReportResult WriteWhenSimsRunReport(const std::string& FileName) {
  if (state.WriteReportRequested) {
    if (!SetupPolStartYearNo2(3, true)) {
      TReportResult r;
      r.Msg = "Unable to set policy start year";
      state.LastErrorMessage = r.Msg + " " + kWhenRun.Tag;
      return r;
    }
  } else {
    SetupPolStartYearNo(3);
  }
  simdet::UpdateKeepRunInfoFiles();
  // Cached records are dropped after the update and before the report opens them, so it doesn't
  // work from older contents.
  kxinifiles::CloseMemIniCache();
  return WriteReport(kWhenRun, FileName, WhenSimsRunReportLines);
}

// Both summaries are written in full before any comparison, so they appear even when the
// simulations can't be compared.
std::vector<std::string> CompareSimDetailsLines(const simdet::TSimRecord& A, const simdet::TSimRecord& B) {
  std::vector<std::string> L = {"Summary of First Simulation", "---------------------------", " "};
  AddSimDetailsReportToTextFile(A, L);
  for (const char* s : {" ", "Summary of Second Simulation", "----------------------------", " "}) L.push_back(s);
  AddSimDetailsReportToTextFile(B, L);
  for (const char* s : {" ", "Summary of Differences", "----------------------", " "}) L.push_back(s);
  // Rows are matched by period number, which makes sense only when both runs start in the same
  // year and use the same time unit.
  if (A.StartYear != B.StartYear) {
    L.push_back("They start at different years. Sorry, nothing more to report.");
  } else if (A.TimeUnit != B.TimeUnit) {
    L.push_back("They have different time units (year/quarter/month). Sorry, nothing more to report.");
  } else {
    // With 10 and 8 periods only the first 8 rows are compared. The starting and common rows, -1
    // and 0, are shown in the summaries but not compared.
    const int n = std::min(A.NumYear, B.NumYear);
    if (A.NumYear != B.NumYear) L.push_back("Only comparing the first " + std::to_string(n) + " rows");
    const char* cols[] = {"Base Closures", "Base Shocks", "Policy Closures", "Policy Shocks"};
    // The column is the outer loop, so all differences in base closures come before the base
    // shocks.
    for (int c = 1; c <= 4; ++c)
      for (int p = 1; p <= n; ++p) {
        auto entry = [&](const simdet::TSimRecord& R) {
          return R.CMFbits[p][c].empty() ? std::string("\"none\"") : R.CMFbits[p][c];
        };
        const std::string a = entry(A), b = entry(B);
        // Case is ignored: "AB" and "ab" count as equal.
        if (!rtl::SameText(a, b))
          L.push_back("Year " + std::to_string(A.DataYearForPeriod[p]) + " " + cols[c - 1] + ". First is " + a +
                      ", second is " + b);
      }
  }
  return L;
}

namespace {

// Reads a saved simulation: the record from its ".ds2" and the periods from its ".ds1".
bool ReadSavedSim(const std::string& Ds1, simdet::TSimRecord& R, std::string& Emes) {
  // Defaults go in first, so whatever the saved files don't supply still has a value. The current
  // simulation lends its working folder.
  simdet::InitialiseSimRec(R);
  simdet::SetSimRecordDefault(R, SimRec().SimDir, false);
  if (!simdet::ReadWriteSimRecordToFile(R, true, rtl::ChangeFileExt(Ds1, filekind::kSimRecord),
                                        state.DoNotRerunBaseWithPolClosures, Emes))
    return false;
  // The time unit must be known before the start quarter or month is checked below.
  R.TimeUnit = simdet::GetTimeUnitFromIni(Ds1, "Environment");
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  // If the ".ds1" can't be opened here, the defaults stay in place and reading still succeeds;
  // only the ".ds2" is essential.
  if (kxutil::openmemini(Ds1, ini) && ini) {
    const int q = ini->ReadInteger("Environment", "Start data quarter or month", 0);
    // The top value is 4 for quarters, 12 for months and 0 for other units. A stored 5 with
    // quarters becomes 1, a 3 is kept, and a yearly run gets 1 whatever is stored.
    const int top = R.TimeUnit == "quarter" ? 4 : R.TimeUnit == "month" ? 12 : 0;
    R.StartDataQuarterOrMonth = q >= 1 && q <= top ? q : 1;
    const int np = ini->ReadInteger("Length Periods", "Number Periods", 0);
    // A count outside 1 to 999 leaves all period lengths as they were.
    if (np >= 1 && np <= 999)
      for (int i = 1; i <= np; ++i) {
        // A missing length reads as 1, while a stored one outside 1 to 99 is skipped and the
        // earlier value stays.
        const int len = ini->ReadInteger("Length Periods", std::to_string(i), 1);
        if (len >= 1 && len <= 99) R.LengthPeriods[i] = len;
      }
  }
  // Has to come last, since the data years are worked out from values set above.
  simdet::CalcDataYearForPeriod(R);
  return true;
}

// The chooser of one sim-details file; empty when cancelled.
std::string ChooseDs1(const std::string& Title) {
  // Repeats until a usable pair of files is chosen or the user cancels. The empty result tells the
  // caller to stop without a message.
  for (;;) {
    std::string f;
    if (!opensave::ChooseFileOpen(f, "", SimRec().SimDir, "Sim Details Files|*.ds1", Title, 7030, wnd::MainForm()))
      return "";
    if (!rtl::SameText(rtl::ExtractFileExt(f), filekind::kSimDetails)) {
      workarea::KXMsgDlg(std::string("Sim Details file name must end with ") + "\"" + filekind::kSimDetails + "\"" +
                             "." + kNl + "Please choose it again.",
                         wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7030);
      continue;
    }
    // The ".ds2" beside the chosen file is checked here because ReadSavedSim takes the record
    // itself from it.
    const std::string ds2 = rtl::ChangeFileExt(f, filekind::kSimRecord);
    if (!kxsysutils::FileExists(ds2)) {
      workarea::KXMsgDlg("Associated file " + ds2 + " does not exist." + kNl + "Please try again.", wnd::mtError,
                         wnd::Btns(wnd::mbOK, wnd::mbHelp), 7030);
      continue;
    }
    return f;
  }
}

}  // namespace

// Interactive only: the two files are chosen first, then both are read, and the report file is
// asked for last, so unreadable input is reported before the user picks a name.
void CompareTwoSimDetails() {
  const std::string first = ChooseDs1("First Sim Details File");
  if (first.empty()) return;
  const std::string second = ChooseDs1("Second Sim Details File");
  if (second.empty()) return;
  auto a = std::make_unique<simdet::TSimRecord>();
  auto b = std::make_unique<simdet::TSimRecord>();
  std::string emes;
  // Shows the message and keeps a tagged copy as the last error. It returns nothing, which allows
  // "return fail(...)" in this void function.
  auto fail = [&](const std::string& m) {
    state.LastErrorMessage = m + " [CompareTwoSimDetails]";
    workarea::KXMsgDlg(m, wnd::mtError, wnd::Btns(wnd::mbOK), 7031);
  };
  // The second file is read only if the first succeeded, so emes describes the one that failed.
  if (!ReadSavedSim(first, *a, emes) || !ReadSavedSim(second, *b, emes)) return fail(emes);
  // A pattern rather than a proposed name. If it comes back unchanged, no name was chosen and
  // nothing is written.
  std::string file = "*.DRC";
  if (!ChooseReportFile(file, SimRec().SimDir, "Sim Comparison Report files (*.DRC)|*.DRC",
                        "Report Differences in Closure/Shocks files between Two Simulations", 7031) ||
      rtl::Trim(file).empty() || file == "*.DRC")
    return;
  if (!kxhar::WriteFileReplacing(file, Joined(CompareSimDetailsLines(*a, *b)), emes)) return fail(emes);
  if (workarea::KXMsgDlg(kSimDetails.Question, wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp),
                         7031) == wnd::mrYes)
    RunEditor(file);
}

// Relies on WriteReportRequested being on; without it the writers would open their choosers. Each
// outcome ends in CloseInBatchMode, with the error flag and text set on failure.
void WriteReportInBatch() {
  static const char* const prefix[] = {"Error writing sim details report: ", "Error writing ingredients report: ",
                                       "Error writing sims run report: "};
  const int k = state.WriteReportKind;
  // Kind 0 writes the sim details, 1 the ingredients, and other values the "When Run" report.
  TReportResult r = k == 0   ? WriteReportSimDetails(state.WriteReportFile)
                    : k == 1 ? WriteReportIngredients(state.WriteReportFile)
                             : WriteWhenSimsRunReport(state.WriteReportFile);
  if (r.OK)
    Form().CloseInBatchMode(false, "");
  else
    Form().CloseInBatchMode(true, std::string(prefix[std::clamp(k, 0, 2)]) + r.Msg);
}

}  // namespace dravol
