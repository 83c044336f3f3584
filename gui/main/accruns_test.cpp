/*
 * Checks the accuracy summaries all the way from solver logs to report, grid and dialog. The
 * fixture sets up three yearly periods, and the tests write small logs or fill a summary by hand.
 * They then compare the text of a batch run's report, call the grid and view rules directly, or
 * examine a dialog while it is open. Replies to dialogs are queued on seam before the call that
 * opens them. Settings live in global state and log names depend on it, so a test must change them
 * before it writes logs or starts a run.
 */
#include "gui/main/accruns.h"

#include "gui/sim/runsettings.h"
#include "gui/main/accfaces.h"
#include "gui/main/accsum.h"
#include "gui/main/app_test_support.h"
#include "gui/main/batchmode.h"
#include "gui/sim/simnames.h"
#include "gui/forms/kxhelp.h"
#include "platform/window/mouse.h"

namespace {

using namespace dravol;

// The accuracy lines a solver log holds for one subinterval (variables and,
// when given, the updated data).
std::string Counts(const std::array<int, 7>& c) {
  // c[f] is the number of results accurate to f figures, so k7 writes 0 for figures 0 to 3, then
  // 2, 3 and 5.
  std::string s;
  for (int f = 0; f <= 6; ++f)
    s += "  " + std::to_string(c[static_cast<std::size_t>(f)]) + " results are judged accurate to " +
         std::to_string(f) + " figures.\n";
  return s;
}
// The variables' counts stand twice with the same numbers, before and after the line on levels
// values, so a test passes whichever of the two blocks is read. The data's counts follow their own
// heading.
std::string AccLog(const std::array<int, 7>& vars, const std::array<int, 7>& data) {
  return " SUMMARY FOR SUBINTERVAL 1\n" + Counts(vars) +
         " Below are for levels values of percent-change and change results.\n\n" + Counts(vars) + "\n" +
         " NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE X\n" + Counts(data) + "\n" +
         " Accuracy for subinterval 1 is sufficient - accuracy was 99 percent.\n";
}
// Counts giving faces 10, 7, 5 and 0.
const std::array<int, 7> k10{0, 0, 0, 0, 0, 0, 9}, k7{0, 0, 0, 0, 2, 3, 5}, k5{0, 0, 0, 0, 1, 0, 0},
    k0{0, 0, 0, 0, 0, 0, 0};

class AccRunsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    auto& r = YearlyPeriods(3);
    r.SimName[1] = "BS1";
    r.SimName[2] = "RR1";
    r.SimName[3] = "PL1";
    for (int p = 1; p <= 3; ++p) r.CMFbits[p][4] = p >= 2 ? "pol" : "";
    r.NumUserFiles = 1;
    r.UserFileDetails[1].KesFilePurpose = 1;  // one updated data file
    simdet::model.ModelFileName = path("prog/mod");
    // Three solutions are the precondition for the summaries; RefusedWithoutThreeSolutions lowers
    // this to 2 to get the refusal.
    solmdlg::state.MainSLMethod.nSol = 3;
  }
  // The file name depends on DoNotRerunBaseWithPolClosures as it stands now, so a test that
  // changes the setting must do so before its first Log call.
  void Log(int p, int t, const std::string& text) {
    app_test::WriteFile(simdet::GetLogFileName(R(), p, t, state.DoNotRerunBaseWithPolClosures), text);
  }
  // Runs the -accruns command and returns the report's text. The reset comes before the command
  // line and start folder are filled in, so that it cannot clear them. Where the run is refused no
  // report exists, and that test calls this for its effects and ignores the result.
  std::string RunBatch() {
    state.BatchMode = true;
    state.AccRunsFile = path("work/acc.txt");
    ResetBatchState();
    batch.CommandLine = {"-accruns", "acc.txt"};
    state.StartUpFolder = path("work");
    StartBatchRun();
    return app_test::ReadFile(path("work/acc.txt"));
  }
};

// Tags count from 1 through the cells row by row, three to a row here. With three rows 9 is the
// last tag (row 3, period 3) and 10 is outside. With two rows the last is 6, so 7 is outside, and
// tag 4 means Policy instead of Rerun, since row 2 is then sim type 3.
TEST_F(AccRunsTest, RowsAndTags) {
  struct Case {
    bool notRerun;
    int tag, period, simType;
  };
  const std::vector<Case> cases = {{false, 1, 1, 1}, {false, 4, 1, 2}, {false, 9, 3, 3}, {false, 10, -1, -1},
                                   {true, 3, 3, 1},  {true, 4, 1, 3},  {true, 7, -1, -1}, {false, 0, -1, -1}};
  for (const auto& c : cases) {
    state.DoNotRerunBaseWithPolClosures = c.notRerun;
    // Starting from 0 shows that a bad tag really writes -1 to both.
    int p = 0, t = 0;
    TagNoToYearSimType(c.tag, p, t);
    EXPECT_EQ(p, c.period) << c.tag;
    EXPECT_EQ(t, c.simType) << c.tag;
    if (p > 0) { EXPECT_EQ(TagNumber(t, p), c.tag); }
  }
  state.DoNotRerunBaseWithPolClosures = true;
  EXPECT_EQ(AccRunsRows(), 2);
  EXPECT_EQ(RowNumberToSimType(2), 3);
}

// V marks the row's worst period for the variables and D its worst for the data, and both marks
// appear in both sections. Base 2007 has faces 0 and 5, the lowest of each kind, so it reads 5VD
// under Data though its variables entry is N/A. Policy 2007 has no log and is also N/A, but it
// does not take the marks from 2006, which keeps 7VD.
TEST_F(AccRunsTest, BatchFileWithWorstMarksNotApplicableAndNotRun) {
  Log(1, 1, AccLog(k10, k7));
  Log(2, 1, AccLog(k7, k10));
  Log(3, 1, AccLog(k0, k5));  // face 0: "N/A", still the row's worst, so no mark
  Log(2, 2, AccLog(k5, k5));
  Log(3, 2, AccLog(k10, k10));
  Log(2, 3, AccLog(k7, k7));  // Policy 2007 has no log
  const std::string text = RunBatch();
  EXPECT_EQ(Recorder().Calls.back(), "CloseInBatchMode(false,)");
  EXPECT_EQ(text,
            "Accuracy of Runs summary\r\n"
            "Variables\r\n"
            "Base: 2005  10\r\nBase: 2006  7\r\nBase: 2007  N/A\r\n"
            "Rerun: 2006  5VD\r\nRerun: 2007  10\r\n"
            "Policy: 2006  7VD\r\nPolicy: 2007  N/A\r\n"
            "Data\r\n"
            "Base: 2005  7\r\nBase: 2006  10\r\nBase: 2007  5VD\r\n"
            "Rerun: 2006  5VD\r\nRerun: 2007  10\r\n"
            "Policy: 2006  7VD\r\nPolicy: 2007  N/A\r\n");
}

// With the base not rerun the report still lists Rerun, as Not Run. That differs from N/A, which
// Policy 2006 gets for having no log. Base 2005 is the one logged Base period and therefore the
// worst in both kinds, hence 10VD even with the best face.
TEST_F(AccRunsTest, BaseNotRerunHasTwoRowsAndRerunNotRun) {
  UpdateRerunBaseWithPolClosures(true);
  Log(1, 1, AccLog(k10, k10));
  Log(3, 3, AccLog(k5, k5));
  const std::string text = RunBatch();
  EXPECT_NE(text.find("Variables\r\nBase: 2005  10VD\r\nBase: 2006  N/A\r\nBase: 2007  N/A\r\n"
                      "Rerun: 2006  Not Run\r\nRerun: 2007  Not Run\r\n"
                      "Policy: 2006  N/A\r\nPolicy: 2007  5VD\r\nData\r\n"),
            std::string::npos)
      << text;
}

TEST_F(AccRunsTest, RefusedWithoutThreeSolutions) {
  solmdlg::state.MainSLMethod.nSol = 2;
  RunBatch();
  EXPECT_EQ(Recorder().Calls.back(),
            "CloseInBatchMode(true,No accuracy summaries are available since you are not extrapolating from 3 "
            "separate solutions.)");
  EXPECT_FALSE(std::filesystem::exists(path("work/acc.txt")));
  // Leaving batch mode turns the same refusal into an information dialog, which needs its answer
  // queued first.
  state.BatchMode = false;
  state.AccRunsRequested = false;
  seam->Answer(wnd::mrOk);
  ViewAccuracySummaries();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Type, "information");
}

TEST_F(AccRunsTest, DataTabWithoutDataAndTheWindow) {
  R().NumUserFiles = 0;  // no updated data: no data summaries
  // The log does hold data counts, so the missing data summary follows from the file count of 0
  // and not from the log's text.
  Log(1, 1, AccLog(k7, k7));
  ASSERT_TRUE(SetupPolStartYearNo2(3, true));
  TAccRunsTable t;
  std::string m;
  // The lists give the first and last period of Base, Rerun and Policy: 1 to 3, 2 to 3 and 2 to 3.
  // Rerun in period 1 thus lies outside its range and stays blank, while a missing summary inside
  // the range shows N/A.
  ASSERT_TRUE(GetAccRuns({1, 2, 2}, {3, 3, 3}, t, m));
  bool noData = false;
  auto grid = ShowFacesAndNumbers(t, dvaccsum::tstData, noData);
  EXPECT_TRUE(noData);
  EXPECT_EQ(grid[0][0].Label, "N/A");
  EXPECT_FALSE(grid[1][0].LabelVisible);  // Rerun before the first policy period: no label
  grid = ShowFacesAndNumbers(t, dvaccsum::tstVars, noData);
  EXPECT_FALSE(noData);
  // Period 1 is the one logged period and so the worst, but without data there is no D.
  EXPECT_EQ(grid[0][0].Label, "7V");
  EXPECT_TRUE(grid[0][0].ImageVisible && grid[0][0].Red && grid[0][0].Clickable);
  EXPECT_EQ(AccRunsCaption(true, dvaccsum::tstData), "Overall Accuracy Summaries for data");
  EXPECT_EQ(AccRunsCaption(false, dvaccsum::tstVars), "Accuracy Summaries of WORST Subinterval for variables");

  // Interactively the window opens on the variables.
  wnd::DialogAnswer a;
  std::string caption;
  // The caption is read while the form is open; by then ShowFaces has replaced the one the
  // constructor set first.
  a.Inspect = [&](wnd::TForm& f) { caption = f.Caption(); };
  a.ModalResult = wnd::mrOk;
  seam->Answer(a);
  ViewAccuracySummaries();
  EXPECT_EQ(caption, "Overall Accuracy Summaries for variables");
}

// Subinterval 1 has face 10 throughout and subinterval 2 has 5 for the variables and 7 for the
// data, so a report of 5 and 7 proves that the lower subinterval is taken for each kind.
TEST_F(AccRunsTest, WorstSubintervalsWhenOverallIsNotAvailable) {
  solmdlg::state.MainSLMethod.NonAutoAccSubInt = 2;  // several subintervals, solver release unknown
  Log(1, 1,
      " SUMMARY FOR SUBINTERVAL 1\n" + Counts(k10) + " Below are for levels values of x.\n\n" + Counts(k10) +
          "\n NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE X\n" + Counts(k10) +
          "\n Accuracy for subinterval 1 is sufficient - accuracy was 99 percent.\n" + " SUMMARY FOR SUBINTERVAL 2\n" +
          Counts(k5) + " Below are for levels values of x.\n\n" + Counts(k5) +
          "\n NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE X\n" + Counts(k7) +
          "\n Accuracy for subinterval 2 is sufficient - accuracy was 99 percent.\n");
  // The notice is shown even in batch mode, so its answer must be queued before the run.
  seam->Answer(wnd::mrOk);
  const std::string text = RunBatch();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text,
            "Overall Accuracy information is not available here.\r\nWill show Accuracy Summaries for the WORST "
            "subinterval for each year of each run.");
  EXPECT_NE(text.find("Variables\r\nBase: 2005  5VD\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Data\r\nBase: 2005  7VD\r\n"), std::string::npos) << text;
}

TEST_F(AccRunsTest, OneSolutionDialogRules) {
  auto s = std::make_unique<dvaccsum::TAccSummary>();
  s->NSubInt = 1;
  // The largest count, 5, gets the full 370 pixels; 2 gives 2/5 * 370 = 148 and 3 gives 222.
  s->DecPlaces[1][dvaccsum::tstVars] = {0, 0, 0, 0, 2, 3, 5};
  s->DecPlaces[1][dvaccsum::tstData] = {1, 1000, 0, 0, 0, 3, 7};
  s->TheFaceNo[1] = {7, 4};
  {
    TAccSummaryView v(*s, "");
    EXPECT_EQ(v.DispSubInt, 1);
    EXPECT_EQ(v.BarLengths(), (std::array<int, 7>{0, 0, 0, 0, 148, 222, 370}));
    EXPECT_EQ(v.Caption(), "Accuracy Summary for whole simulation: variables");
    v.ChooseKind(dvaccsum::tstData);
    // 1/1000 × 370 = 0.37 rounds to 0; 3.7 × 0.37 = 1.11; 7 × 0.37 = 2.59.
    EXPECT_EQ(v.BarLengths(), (std::array<int, 7>{0, 370, 0, 0, 0, 1, 3}));
    EXPECT_EQ(v.Caption(), "Accuracy Summary for whole simulation: data");
    const auto it = v.ItemOf(1);
    // With one entry there is nothing to tell apart, so the label is a blank and no number is
    // marked worst.
    EXPECT_EQ(it.Label, " ");
    EXPECT_EQ(it.LeftText, "7");
    EXPECT_EQ(it.RightText, "4");
    EXPECT_TRUE(v.DataTabShown());
    TAccSummaryView p(*s, "Base: year 2005");
    EXPECT_EQ(p.Caption(), "Base: year 2005: whole simulation");
  }
  // Three subintervals and an overall entry without data.
  s->NSubInt = 4;
  s->IsOverallSummary = true;
  s->OverAllSummarySubInt = 4;
  s->OverAllSubInt = {4, -1};
  s->WorstSubInt = {2, 3};
  TAccSummaryView v(*s, "");
  EXPECT_EQ(v.DispSubInt, 4);
  EXPECT_FALSE(v.DataTabShown());
  EXPECT_EQ(v.Caption(), "Overall Accuracy Summary (no corresponding summary for data)");
  EXPECT_EQ(v.BarLengths(), (std::array<int, 7>{0, 0, 0, 0, 0, 0, 0}));  // all counts 0
  struct ItemCase {
    int k;
    std::string label, left, right;
    bool picture;
  };
  // Faces were set for entry 1 alone, so the numbers here are 0. Entry 2 is worst for the
  // variables and entry 3 for the data, which puts the mark on the left in one and on the right in
  // the other.
  for (const auto& c : std::vector<ItemCase>{{4, "Overall", "0", "-", false},
                                             {2, "Subinterval 2", "0 worst", "0", true},
                                             {3, "Subinterval 3", "0", "0 worst", true}}) {
    const auto it = v.ItemOf(c.k);
    EXPECT_EQ(it.Label, c.label);
    EXPECT_EQ(it.LeftText, c.left);
    EXPECT_EQ(it.RightText, c.right);
    EXPECT_EQ(it.RightPicture, c.picture);
  }
  // The argument is the list's index from 0, so 1 means subinterval 2.
  v.ChooseEntry(1);
  EXPECT_EQ(v.Caption(), "Accuracy Summary for Subinterval Number 2: variables");
  TAccSummaryView p(*s, "Policy: year 2007");
  EXPECT_EQ(p.Caption(), "Policy: year 2007: Overall Accuracy Summary");
  p.ChooseEntry(2);
  EXPECT_EQ(p.Caption(), "Policy: year 2007: Subinterval Number 3");
}

TEST_F(AccRunsTest, FacesAreTwentyPixelsAndDiffer) {
  std::vector<wnd::TBitmap> f;
  for (int i = 0; i <= 10; ++i) f.push_back(FacePicture(i));
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(f[i].Width(), 20);
    EXPECT_EQ(f[i].Height(), 20);
  }
  auto same = [](const wnd::TBitmap& a, const wnd::TBitmap& b) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  };
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(same(f[i], f[i + 1])) << i;
  EXPECT_EQ(f[10].Pixel(10, 3) & 0xFFFFFF, 0xFFFF00u);  // fully yellow
  EXPECT_EQ(PointerPicture().Width(), 16);
}

}  // namespace

namespace {

TEST_F(AccRunsTest, OneSolutionDialogShowsTheRules) {
  auto s = std::make_unique<dvaccsum::TAccSummary>();
  s->NSubInt = 2;
  s->IsOverallSummary = true;
  s->OverAllSummarySubInt = 2;
  s->OverAllSubInt = {2, -1};
  s->DecPlaces[2][dvaccsum::tstVars] = {0, 0, 0, 0, 2, 3, 5};
  std::string caption, count6, overallData;
  int tabs = 0;
  int barsWidth = 0;
  wnd::DialogAnswer a;
  // The dialog is gone once ShowAccSummary2 returns, so what the checks below need is copied out
  // here while it is open.
  a.Inspect = [&](wnd::TForm& f) {
    caption = f.Caption();
    count6 = f.FindControl("Count6")->Caption();
    // The Data tab is not offered; the Variables tab stays.
    tabs = f.FindControl("TabSet1")->Visible() ? static_cast<wnd::TPageControl*>(f.FindControl("TabSet1"))->PageCount() : 0;
    barsWidth = f.FindControl("Bars")->Width();
    // Item 1 is entry 2, the overall one. Its data text is the last part, since ItemParts adds
    // that last with or without a data face.
    const auto item = static_cast<wnd::TDrawnComboBox*>(f.FindControl("SubintervalComboBox"))->Item(1);
    overallData = item.back().Text;
    // No picture in the data column of the overall entry.
    int pictures = 0;
    for (const auto& part : item) pictures += part.Picture.Empty() ? 0 : 1;
    EXPECT_EQ(pictures, 1);
  };
  a.ModalResult = wnd::mrOk;
  seam->Answer(a);
  ShowAccSummary2(*s, true, "", 7115);
  EXPECT_EQ(caption, "Overall Accuracy Summary (no corresponding summary for data)");
  EXPECT_EQ(count6, "5");
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(overallData, "-");
  EXPECT_EQ(barsWidth, kBarMaxLength + 1);
}

// Several subintervals without an overall summary: the list draws both
// faces of every entry with their numbers and the worst marks; the legend
// row shows while the button is held on the pointer picture; Help opens
// the dialog's help.
TEST_F(AccRunsTest, OneSolutionDialogDrawsItsListAndLegend) {
  auto s = std::make_unique<dvaccsum::TAccSummary>();
  s->NSubInt = 3;
  s->WorstSubInt = {2, 3};
  s->TheFaceNo[1] = {7, 10};
  s->TheFaceNo[2] = {3, 8};
  s->TheFaceNo[3] = {9, 1};
  s->DecPlaces[2][dvaccsum::tstVars] = {0, 0, 0, 4, 0, 0, 0};
  s->DecPlaces[3][dvaccsum::tstVars] = {0, 0, 0, 0, 0, 6, 2};
  std::vector<std::string> opened;
  // The hook replaces the opening of the help with a record of what was asked. It holds a
  // reference to the local opened, so it must be cleared before the test ends.
  kxhelp::Opener = [&](const std::string& t) { opened.push_back(t); };
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  wnd::DialogAnswer a;
  a.Inspect = [&](wnd::TForm& f) {
    captions.push_back(f.Caption());
    auto* list = static_cast<wnd::TDrawnComboBox*>(f.FindControl("SubintervalComboBox"));
    // A failed ASSERT leaves just this lambda, not the test; the comparison of texts after the
    // dialog then fails in its turn.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->ItemIndex(), 1);  // the worst for the variables
    for (int i = 0; i < 3; ++i) {
      std::string line;
      for (const auto& part : list->Item(i))
        if (part.Picture.Empty()) line += "[" + part.Text + "]";
        else line += "(face)";
      texts.push_back(line);
    }
    // The data face of entry 1 (face 10) is drawn where its part stands.
    const auto item = list->Item(0);
    // With both faces present the parts are label, face, number, face, number, so index 3 is the
    // data's face.
    const auto& face = item[3];
    ASSERT_FALSE(face.Picture.Empty());
    const wnd::TBitmap drawn = list->DrawnItem(0);
    EXPECT_EQ(drawn.Pixel(face.X + face.Picture.Width() / 2, face.Y + 3), face.Picture.Pixel(face.Picture.Width() / 2, 3));
    EXPECT_EQ(drawn.Pixel(face.X + face.Picture.Width() / 2, face.Y + 3) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(f.FindControl("VarAccLabel")->Caption(), "Variables accuracy");
    EXPECT_EQ(f.FindControl("DatAccLabel")->Caption(), "Data accuracy");
    auto* show = static_cast<wnd::TClickImage*>(f.FindControl("ShowImage"));
    EXPECT_EQ(show->Hint(), "Click and hold");

    // Held: the window and the strip grow by the same amount and the
    // legend row comes into view; released: back as before.
    wnd::TControl* tabs = f.FindControl("TabSet1");
    const int h = f.ClientHeight(), th = tabs->Height();
    for (const char* name : {"Face0", "FaceNumber10", "LeastAccLabel", "MostAccLabel"})
      EXPECT_GE(f.FindControl(name)->Top(), h) << name;
    show->MouseDown();
    const int grown = f.ClientHeight() - h;
    EXPECT_GE(grown, 60);
    EXPECT_EQ(tabs->Height() - th, grown);
    for (const char* name : {"Face0", "Face10", "FaceNumber0", "FaceNumber10", "LeastAccLabel", "MostAccLabel"}) {
      wnd::TControl* c = f.FindControl(name);
      EXPECT_LE(c->Top() + c->Height(), f.ClientHeight()) << name;
    }
    EXPECT_EQ(f.FindControl("FaceNumber7")->Caption(), "7");
    EXPECT_LT(f.FindControl("LeastAccLabel")->Left(), f.FindControl("Face0")->Left());
    EXPECT_GT(f.FindControl("MostAccLabel")->Left(), f.FindControl("Face10")->Left());
    show->MouseUp();
    EXPECT_EQ(f.ClientHeight(), h);
    EXPECT_EQ(tabs->Height(), th);

    list->Select(2);
    captions.push_back(f.Caption());
    EXPECT_EQ(f.FindControl("Count5")->Caption(), "6");
    static_cast<wnd::TButton*>(f.FindControl("HelpBtn"))->Click();
  };
  a.ModalResult = wnd::mrOk;
  seam->Answer(a);
  ShowAccSummary2(*s, true, "", 7115);
  kxhelp::Opener = nullptr;
  EXPECT_EQ(texts, (std::vector<std::string>{"[Subinterval 1](face)[7](face)[10]",
                                             "[Subinterval 2](face)[3 worst](face)[8]",
                                             "[Subinterval 3](face)[9](face)[1 worst]"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Accuracy Summary for Subinterval Number 2: variables",
                                                "Accuracy Summary for Subinterval Number 3: variables"}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("ctx7115"), std::string::npos) << opened[0];
}

}  // namespace
