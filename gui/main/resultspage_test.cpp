#include "gui/main/resultspage.h"

#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/opensave.h"
#include "gui/main/app_test_support.h"
#include "gui/main/resultspage_form.h"
#include "gui/sim/simnames.h"
#include "gui/state/jobtable.h"
#include "gui/state/solmethod.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace dravol;

// Four yearly periods 2005-2008 with policy shocks from period 3, and four
// user files: an output-only HAR file, an updated-input HAR file, a
// constant input (not listed) and an updated-input TXT file.
class ResultsPageTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    resultsPage = TResultsPage{};
    auto& r = YearlyPeriods(4);
    for (int p = 1; p <= 4; ++p) r.CMFbits[p][4] = p >= 3 ? "psh" : "";
    r.SimName[1] = "BS1";
    r.SimName[2] = "RR1";
    r.SimName[3] = "PL1";
    r.NumUserFiles = 4;
    const struct {
      const char* name;
      int purpose;
      const char* typ;
    } files[] = {{"OUT", 0, "HAR"}, {"FID", 1, "HAR"}, {"PAR", 3, "HAR"}, {"NOTES", 1, "TXT"}};
    for (int i = 1; i <= 4; ++i) {
      auto& u = r.UserFileDetails[i];
      u = simdet::TUserFileRec{};
      u.LogicalName = files[i - 1].name;
      u.KesFilePurpose = files[i - 1].purpose;
      u.FilTyp = files[i - 1].typ;
      u.IsInput = u.KesFilePurpose != 0;
      u.IsUpdated = u.KesFilePurpose == 1;
      u.LabellingInfo = std::string("about ") + files[i - 1].name;
    }
    simdet::model.ModelFileName = path("prog/mod");
    runeng::SetUpKeepRunInfo(state.KeepFolder, state.KeepRunInfo);
  }
  void Select(int SimType, int File, int Period) {
    resultsPage.YearsSimType = SimType;
    resultsPage.FileIndex = File;
    resultsPage.PeriodIndex = Period;
    SetupResultsPageState();
  }
};

TEST_F(ResultsPageTest, ListsFollowTheMethodAndTheDataFiles) {
  SetupResultsPageState();
  auto& g = resultsPage;
  EXPECT_EQ(g.FileList, (std::vector<std::string>{"Solution file", "Log file", "OUT", "FID", "NOTES"}));
  EXPECT_EQ(g.PeriodList,
            (std::vector<std::string>{"2004 (base year)", "2005 (pre-policy)", "2006 (pre-policy)", "2007", "2008"}));
  EXPECT_EQ(g.FileIndex, 0);
  EXPECT_EQ(g.PeriodIndex, 1);
  EXPECT_TRUE(g.YearsTessaryEnabled);
  solmdlg::state.MainSLMethod.nSol = 3;
  Select(1, 3, 5);  // FID, a HAR file: "All AHO" and "All CHO" offered
  EXPECT_EQ(g.FileList[2], "Accuracy Summary");
  EXPECT_EQ(g.PeriodList.back(), "All CHO");
  EXPECT_EQ(g.PeriodIndex, 5);
  EXPECT_EQ(g.Label3, "Values in file OUT across all periods");
  EXPECT_FALSE(g.YearsTessaryEnabled);
  Select(1, 5, 6);  // NOTES, a TXT file: the old index no longer exists
  EXPECT_EQ(g.PeriodList.size(), 5u);
  EXPECT_EQ(g.PeriodIndex, 1);
  EXPECT_EQ(g.Label2, "NOTES : about NOTES");
}

TEST_F(ResultsPageTest, LabelsDescribeTheChoice) {
  struct Case {
    int simType, file, period;
    std::string label3;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, "(No such file for the base data year)"},
      {3, 1, 2, "(No such file for this year of this run)"},
      {3, 0, 3, "from the Policy simulation which produces data for year 2007"},
      {1, 3, 0, "Data for the year 2004 (used to start the base case)"},  // FID, updated input
      {2, 3, 1, "(No such file for this run)"},
      {2, 3, 2, "Data for the year 2006 used to start this run (from base case)"},
      {3, 3, 4, "year 2008 data, produced by the Policy simulation for that year"},
      {1, 2, 0, "(No such file)"},  // OUT, output only
      {3, 2, 2, "(No such file)"},
      {3, 2, 3, "Produced by Policy simulation for year 2007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label3);
    Select(c.simType, c.file, c.period);
    EXPECT_EQ(resultsPage.Label3, c.label3);
  }
  EXPECT_EQ(resultsPage.LabelColour, kClBlue);
  // The period just before the first policy period is the base entry.
  for (int p = 1; p <= 4; ++p) R().CMFbits[p][4] = "psh";
  Select(3, 3, 0);
  EXPECT_EQ(resultsPage.Label3, "Data for the year 2004 (used to start this run)");
}

TEST_F(ResultsPageTest, ButtonsFollowTheRunAndTheOptions) {
  auto& g = resultsPage;
  struct Case {
    int run;
    bool yonyDiff, abbreviated;
    bool yony, yonyEnabled, cumEnabled;
  };
  for (const auto& c : std::vector<Case>{{1, false, false, true, true, true},
                                         {1, false, true, true, true, false},
                                         {4, false, false, false, false, true},
                                         {4, true, true, false, true, true}}) {
    g.Run = c.run;
    state.MakeYonYDiffSS1 = c.yonyDiff;
    state.AbbreviatedSSJobs1 = c.abbreviated;
    SynchroniseAllYearsButtons();
    EXPECT_EQ(g.YonY, c.yony);
    EXPECT_EQ(g.YonYEnabled, c.yonyEnabled);
    EXPECT_EQ(g.CumulativeEnabled, c.cumEnabled);
  }
  UpdateRerunBaseWithPolClosures(true);
  SetupResultsPageState();
  EXPECT_EQ(g.DifferencesCaption, "&Differences - Policy v Base");
  EXPECT_FALSE(g.RerunEnabled);
  EXPECT_EQ(g.MainResultsViewCaption, "&Spreadsheet");
  EXPECT_EQ(g.ViewGraphCaption, "&Graph/Brintel");
}

TEST_F(ResultsPageTest, FilesOfOnePeriodAndTheirRefusals) {
  struct Case {
    int choice, simType, period;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, 1, 0, "There is no Solution file for the base year."},
      {2, 3, 2, "There is no Log file for any pre-policy year.\r\nThe first policy sim is for year 2007."},
      {4, 3, 1,
       "There are no data files for this run before the last pre-policy year.\r\n[The last pre-policy year is 2006.]"},
      {3, 1, 0, "This file is output each year so there is no version of it for this year."},
      {2, 1, 2, "File " + path("work/" + rtl::ExtractFileName(simdet::GetLogFileName(R(), 2, 1, false))) +
                    " does not exist."},
  };
  SetupResultsPageState();
  for (const auto& c : cases) {
    seam->Answer(wnd::mrOk);
    YearsViewButtonClickProcedure2("view", c.choice, c.simType, c.period, false);
    EXPECT_EQ(seam->Shown().back().Text, c.text);
  }
  EXPECT_TRUE(state.LauncherCalls.empty());

  // A log that is not the one recorded: the user decides.
  const std::string log = simdet::GetLogFileName(R(), 2, 1, false);
  app_test::WriteFile(log, "log\n");
  app_test::WriteFile(runeng::RunIniFileName(state.KeepRunInfo, 1), "[2006]\r\nLog file=1 2 3 4 other.log\r\n");
  seam->Answer(wnd::mrNo);
  YearsViewButtonClickProcedure2("view", 2, 1, 2, false);
  EXPECT_EQ(seam->Shown().back().Text,
            "This file is not the one created/used during the last successful run.\r\nDo you still want to look at "
            "it?");
  EXPECT_TRUE(state.LauncherCalls.empty());
  seam->Answer(wnd::mrYes);
  YearsViewButtonClickProcedure2("view", 2, 1, 2, false);
  EXPECT_EQ(state.LauncherCalls.back(), "RunEditor(" + log + ")");
  // The Solution file without its SLC companion cannot go to the analysis program.
  app_test::WriteFile(simdet::GetSolutionFileName(R(), 2, 1, false), "sol");
  std::filesystem::remove(runeng::RunIniFileName(state.KeepRunInfo, 1));
  seam->Answer(wnd::mrOk);  // no indication of a good run
  seam->Answer(wnd::mrOk);
  YearsViewButtonClickProcedure2("tessary", 1, 1, 2, false);
  EXPECT_EQ(seam->Shown().back().Text.rfind("Sorry, there is no coresponding SLC file.\r\n", 0), 0u);
}

TEST_F(ResultsPageTest, AllYearsCommands) {
  auto& g = resultsPage;
  SetupResultsPageState();
  // Graph letters by run and style.
  struct Case {
    int run;
    bool yony;
    char letter;
  };
  for (const auto& c : std::vector<Case>{{1, true, 'b'}, {2, false, 'B'}, {3, true, 'p'}, {4, false, 'D'}}) {
    g.Run = c.run;
    g.YonY = c.yony;
    ViewGraphButtonClick();
    EXPECT_EQ(state.LauncherCalls.back().substr(0, 16), std::string("LaunchBrintel(#") + c.letter) << c.run;
  }
  // Some years without files: the information, nothing opened.
  g.Run = 1;
  g.YonY = true;
  g.SomeYears = true;
  const std::size_t calls = state.LauncherCalls.size();
  seam->Answer(wnd::mrOk);
  MainResultsViewButtonClick();
  EXPECT_EQ(seam->Shown().back().Text.rfind("Found no CSV files with names\r\n", 0), 0u);
  seam->Answer(wnd::mrOk);
  ViewGraphButtonClick();
  EXPECT_EQ(seam->Shown().back().Text.rfind("Are no SEQ files with names\r\n", 0), 0u);
  EXPECT_EQ(state.LauncherCalls.size(), calls);
  // An RSL file whose name does not end in two data years.
  app_test::WriteFile(path("work/bad-name.rsl"), "");
  seam->AnswerText(path("work/bad-name.rsl"));
  seam->Answer(wnd::mrOk);
  MainResultsTessaryButtonClick();
  EXPECT_EQ(seam->Shown().back().Text, "This file is not of the expected form. Cannot load.");
  // All years without a run record: the warning, then the spreadsheet.
  g.SomeYears = false;
  seam->Answer(wnd::mrOk);
  MainResultsViewButtonClick();
  EXPECT_EQ(seam->Shown().back().Text, "Can see no indication that this run completed successfully.");
  EXPECT_EQ(state.LauncherCalls.back().rfind("RunSpreadsheet(" + path("work/"), 0), 0u);
}

// The all-years spreadsheets open without a question once the run record
// of their spreadsheet job holds them: the page asks the record under the
// key its job's part has in the table, the key the record was written with.
TEST_F(ResultsPageTest, AllYearsSpreadsheetsOpenWhatTheRunRecordHolds) {
  auto& g = resultsPage;
  auto& R = SimRec();
  state.MakeYonYDiffSS1 = true;
  state.AbbreviatedSSJobs1 = false;
  SetupResultsPageState();
  struct Case {
    int run, type;
    const char* job;
  } cases[] = {{1, 1, runeng::kTotvexJob}, {2, 2, runeng::kTotvexJob}, {3, 3, runeng::kTotvexJob},
               {4, 3, runeng::kSpreonJob}};
  auto name = [&](const Case& c, const char* part) {
    return kxsysutils::MakeFullPathName(
        R.SimDir, simdet::GetTotvexSpreonFileName(R, c.job, part, false, c.type, runeng::engine.PolStartYearNo,
                                                  runeng::YearnoStartFn(c.type), R.NumYear));
  };
  for (const Case& c : cases)
    for (const char* part : {runeng::kYonyPart, runeng::kCumPart}) app_test::WriteFile(name(c, part), "csv");
  for (int t = 1; t <= 3; ++t)
    ASSERT_TRUE(runeng::StoreOneYearRunIni(t, R.NumYear + 1, t == 3 ? runeng::kDevsolJob : runeng::kCumsolJob,
                                           solmdlg::state.MainSLMethod, solmdlg::state.MainAutoAccMethod, false,
                                           nullptr, ""));
  for (const Case& c : cases)
    for (const char* part : {runeng::kYonyPart, runeng::kCumPart}) {
      SCOPED_TRACE(std::to_string(c.run) + " " + part);
      g.Run = c.run;
      g.YonY = part == std::string(runeng::kYonyPart);
      g.SomeYears = false;
      const std::size_t shown = seam->Shown().size();
      MainResultsViewButtonClick();
      EXPECT_EQ(seam->Shown().size(), shown) << seam->Shown().back().Text;
      ASSERT_FALSE(state.LauncherCalls.empty());
      EXPECT_EQ(state.LauncherCalls.back(), "RunSpreadsheet(" + name(c, part) + ")");
    }
}

TEST_F(ResultsPageTest, RationalExpectationsAskWhichStartingFile) {
  // The scheme's three logical files, all updated inputs, after the four
  // of the fixture: choices 6 (ROREXT), 7 (ITER) and 8 (EXTRA).
  auto& r = R();
  r.NumUserFiles = 7;
  const char* names[] = {"ROREXT", "ITER", "EXTRA"};
  for (int i = 5; i <= 7; ++i) {
    auto& u = r.UserFileDetails[i];
    u = simdet::TUserFileRec{};
    u.LogicalName = names[i - 5];
    u.KeyName = rtl::LowerCase(names[i - 5]);
    u.KesFilePurpose = 1;
    u.FilTyp = "HAR";
    u.IsInput = u.IsUpdated = true;
    u.InputUsage[0] = i;  // starts from its own earlier version
    for (int t = 1; t <= 3; ++t) u.InputUsage[t] = t;
  }
  state.FirstYearInputFilesListBox = simdet::ParseFirstPeriodFileTexts({"File EXTRA = extra0.har ; "});
  state.DoRECheckBox = true;
  SetupResultsPageState();
  ASSERT_TRUE(runeng::RESetupRorextIterExtraInfo());
  const auto& first = runeng::tolmekre.TolmekREFirstSimFiles;
  // Policy from period 3: period 2 holds the files that start the run.
  runeng::engine.PolStartYearNo = 3;
  auto start = [&](int T, int j) {
    return kxsysutils::MakeFullPathName(
        r.SimDir, simdet::GetUserFileName(r, T == 1 ? 1 : 3, T, j, true, state.FirstYearInputFilesListBox, false, 3));
  };
  for (int j = 5; j <= 7; ++j) app_test::WriteFile(start(3, j), "start");
  const std::string extraPrepared = start(1, 7);
  app_test::WriteFile(extraPrepared, "prepared");
  const std::string next = runeng::TolmekREStartYearInputFile(3, 5);
  const std::string record = runeng::RunIniFileName(state.KeepRunInfo, 3);
  auto launched = [&] { return state.LauncherCalls.empty() ? std::string() : state.LauncherCalls.back(); };

  // No file of the first iteration yet: no question, and the run record is
  // read in the section of the last period.
  app_test::WriteFile(record, "[2008]\r\nROREXT=" + runeng::FileIdOnIni(start(3, 5)) + "\r\n");
  kxinifiles::CloseMemIniCache();
  const std::size_t before = seam->Shown().size();
  YearsViewButtonClickProcedure2("view", 6, 3, 2, false);
  EXPECT_EQ(seam->Shown().size(), before);
  EXPECT_EQ(launched(), "LaunchLumivar(" + start(3, 5) + ")");

  for (const std::string& f : {first[3].ROREXT, first[3].ITER, first[3].EXTRA}) app_test::WriteFile(f, "it1");
  std::filesystem::remove(record);
  struct Case {
    int choice;
    int answer;
    bool recordWarning;  // the run record is consulted (and missing)
    std::string shown;
    std::string textStart;
  };
  const std::string iterText =
      "This file is input into the first year of the Policy.\r\nSince you are doing Rational Expectations a la "
      "Tolmek, this file\r\n changes from iteration to iteration.\r\nClick \"Yes\" if you wish to see the file\r\n  " +
      next + "\r\nwhich WOULD be used if you did an EXTRA iteration of the Policy or\r\nclick \"No\" if you wish to "
      "see the file\r\n  " + first[3].ROREXT + "\r\nwhich WAS used in the FIRST iteration of the Policy.";
  const std::string extraText =
      "Since you are doing Rational Expectations a la Tolmek, the file\r\n" + extraPrepared +
      "\r\nyou prepared was altered by Dravolin.\r\nClick \"Yes\" if you wish to see the file you prepared, or\r\n"
      "click \"No\" if you wish to see the file\r\n  " + first[3].EXTRA +
      "\r\nused by Dravolin when you ran the FIRST iteration of the Base.";
  const std::vector<Case> cases = {
      {6, wnd::mrYes, true, next, iterText},
      {6, wnd::mrNo, false, first[3].ROREXT, iterText},
      {7, wnd::mrNo, false, first[3].ITER, "This file is input into the first year of the Policy.\r\n"},
      {8, wnd::mrYes, false, extraPrepared, extraText},
      {8, wnd::mrNo, true, first[3].EXTRA, extraText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::size_t n = seam->Shown().size();
    seam->Answer(c.answer);
    if (c.recordWarning) seam->Answer(wnd::mrOk);
    YearsViewButtonClickProcedure2("view", c.choice, 3, 2, false);
    ASSERT_EQ(seam->Shown().size(), n + (c.recordWarning ? 2 : 1));
    EXPECT_EQ(seam->Shown()[n].Text.rfind(c.textStart, 0), 0u) << seam->Shown()[n].Text;
    if (c.recordWarning) {
      EXPECT_EQ(seam->Shown()[n + 1].Text, "Can see no indication that this run completed successfully.");
    }
    EXPECT_EQ(launched(), "LaunchLumivar(" + c.shown + ")");
  }
  // Without rational expectations the file is shown as it is.
  state.DoRECheckBox = false;
  seam->Answer(wnd::mrOk);  // no run record
  YearsViewButtonClickProcedure2("view", 6, 3, 2, false);
  EXPECT_EQ(launched(), "LaunchLumivar(" + start(3, 5) + ")");
}

TEST_F(ResultsPageTest, DrawnPageFollowsTheUsersChoices) {
  wnd::TForm form;
  form.SetClientSize(800, 500);
  TResultsPageView v(&form);
  v.LayOut(800, 500, 15);
  v.SetupResultsPage();
  EXPECT_EQ(v.YearsListBox1->Items(), (std::vector<std::string>{"Solution file", "Log file", "OUT", "FID", "NOTES"}));
  EXPECT_EQ(v.YearsListBox2->ItemIndex(), 1);
  EXPECT_EQ(v.MainResultsViewButton->Caption(), "&Spreadsheet");
  EXPECT_EQ(v.YearsLabel2->Caption(), "Solution file");
  EXPECT_EQ(v.YearsLabel3->Caption(), "from the Base simulation which produces data for year 2005");
  EXPECT_EQ(v.YearsLabel2->TextColour(), 0x000080u);  // navy for the Base
  EXPECT_TRUE(v.YearsTessaryButton->Enabled());

  // The updated-input HAR file: the combining entries join the periods.
  v.YearsListBox1->ClickItem(3);
  EXPECT_EQ(v.YearsListBox2->Items().back(), "All CHO");
  EXPECT_EQ(v.YearsLabel2->Caption(), "FID : about FID");
  EXPECT_FALSE(v.YearsTessaryButton->Enabled());
  v.YearsListBox2->ClickItem(0);
  EXPECT_EQ(v.YearsLabel3->Caption(), "Data for the year 2004 (used to start the base case)");
  // The Policy of the pre-policy period before its first: the start of the run.
  v.YearsRadioGroup->Click(2);
  v.YearsListBox2->ClickItem(2);
  EXPECT_EQ(v.YearsLabel3->Caption(), "Data for the year 2006 used to start this run (from base case)");
  EXPECT_EQ(v.YearsLabel3->TextColour(), 0x0000FFu);  // blue for the Policy

  // Differences: cumulative only, unless year-on-year differences are made.
  v.MainResultsGroupBox->Click(3);
  EXPECT_EQ(v.StyleGroupBox->ItemIndex(), 1);
  EXPECT_FALSE(v.StyleGroupBox->ItemEnabled(0));
  state.MakeYonYDiffSS1 = true;
  v.MainResultsGroupBox->Click(3);
  EXPECT_TRUE(v.StyleGroupBox->ItemEnabled(0));
  // The base not rerun: no Rerun buttons, the Differences against the Base.
  UpdateRerunBaseWithPolClosures(true);
  v.SetupResultsPage();
  EXPECT_FALSE(v.MainResultsGroupBox->ItemEnabled(1));
  EXPECT_FALSE(v.YearsRadioGroup->ItemEnabled(1));
  EXPECT_EQ(v.MainResultsGroupBox->Items()[3], "&Differences - Policy v Base");

  // View on the base entry of the Solution file: the refusal.
  v.YearsRadioGroup->Click(0);
  v.YearsListBox1->ClickItem(0);
  v.YearsListBox2->ClickItem(0);
  seam->Answer(wnd::mrOk);
  v.YearsViewButton->Click();
  EXPECT_EQ(seam->Shown().back().Text, "There is no Solution file for the base year.");
}

TEST_F(ResultsPageTest, CombiningWhileAJobRunsIsAPassingNote) {
  Select(1, 3, 5);  // FID (a HAR file), "All AHO"
  ASSERT_EQ(resultsPage.PeriodList[5], "All AHO");
  runeng::engine.BigJobDetails.Running = true;
  const int beeps = wnd::BeepCount();
  YearsViewButtonClickProcedure1("view");
  YearsViewButtonClickProcedure1("view");
  runeng::engine.BigJobDetails.Running = false;
  EXPECT_TRUE(seam->Shown().empty());  // no box to answer
  ASSERT_NE(tempdlg::TempMessage(), nullptr);
  EXPECT_EQ(tempdlg::TempMessage()->Caption(), " Too many balls in the air");
  EXPECT_LE(wnd::BeepCount(), beeps + 1);  // sounds once in a run at most
  tempdlg::CloseTempMessage();
  EXPECT_TRUE(state.LauncherCalls.empty());
}

}  // namespace
