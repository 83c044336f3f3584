#include "gui/main/cmfpage.h"

#include "gui/main/app_test_support.h"
#include "gui/main/cmfpage_form.h"
#include "platform/window/mouse.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace dravol;

// Three yearly periods 2005-2007, sim names BS1, BR1, PL1.
class CMFPageTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    cmfPage = TCMFPage{};
    auto& r = YearlyPeriods(3);
    r.SimName[1] = "BS1";
    r.SimName[2] = "BR1";
    r.SimName[3] = "PL1";
    for (int row = -1; row <= 3; ++row)
      for (int c = 1; c <= 4; ++c) r.CMFbits[row][c] = "";
    r.CMFbits[-1][2] = "N/A";
    r.CMFbits[0][1] = "basecls";
    r.CMFbits[1][1] = "oldbase";
    r.CMFbits[1][2] = "?";
    r.CMFbits[2][1] = "BS1B2006";
    r.CMFbits[2][2] = "greensh";
    r.CMFbits[3][4] = "pol";
    app_test::WriteFile(path("work/OLDBASE.CLS"), "exogenous all ;\n");
    app_test::WriteFile(path("work/BASECLS.CLS"), "exogenous all ;\n");
    app_test::WriteFile(path("work/GREENSH.BSH"), "shock v = file a.shk ;\n");  // a.shk is missing
    state.WorkDirLabel = path("work");
    ASSERT_TRUE(SetUpCMFtableRebuild());
  }
};

TEST_F(CMFPageTest, TextsOfTheTable) {
  EXPECT_EQ(CMFRowCount(), 7);
  EXPECT_EQ(CMFCellText(0, 1), "Base Closure [BS1]");
  EXPECT_EQ(CMFCellText(0, 3), "Policy Closure [BR1]");
  EXPECT_EQ(CMFCellText(1, 1), "BS1BYYYY.CLS");
  EXPECT_EQ(CMFCellText(1, 4), "PL1PYYYY.PSH");
  struct Case {
    int row, col;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{{2, 0, "CMFStart"},
                                         {3, 0, "Common"},
                                         {4, 0, "2005"},
                                         {2, 2, "N/A"},
                                         {2, 1, "none"},
                                         {3, 1, "BASECLS.CLS"},
                                         {4, 1, "OLDBASE.CLS"},
                                         {4, 2, "common"},
                                         {6, 4, "POL.PSH"},
                                         {6, 3, "none"}}) {
    EXPECT_EQ(CMFCellText(c.row, c.col), c.text) << c.row << "," << c.col;
  }
  EXPECT_EQ(cmfPage.TopPanelCaption, "All files here must be in directory: " + path("work"));
  // The mark shows only while the alternative method is in use.
  R().UseAlternativeSLMethodInYear[2] = true;
  EXPECT_EQ(CMFCellText(5, 0), "2006");
  R().AlternativeSLMethodInUse = true;
  EXPECT_EQ(CMFCellText(5, 0), "2006*");
  // The base not rerun: the Policy closure column belongs to the Policy.
  UpdateRerunBaseWithPolClosures(true);
  ASSERT_TRUE(SetUpCMFtableRebuild());
  EXPECT_EQ(CMFCellText(0, 3), "Policy Closure [PL1]");
  EXPECT_EQ(CMFCellText(1, 3), "PL1PYYYY.CLS");
  // Raising the number of periods: the new ones are common, common, common, none.
  R().NumYear = 5;
  ASSERT_TRUE(SetUpCMFtableRebuild());
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(CMFCellText(8, c), c < 4 ? "common" : "none");
}

TEST_F(CMFPageTest, ColoursOfTheCells) {
  struct Case {
    int row, col;
    std::uint32_t colour;
    bool bold;
  };
  for (const auto& c : std::vector<Case>{{0, 1, kRgbNavy, true},
                                         {0, 3, kRgbTeal, true},
                                         {0, 4, kRgbBlue, true},
                                         {2, 2, kRgbBlack, true},
                                         {2, 1, kRgbNavy, true},
                                         {3, 1, kRgbBlack, true},
                                         {4, 1, kRgbBlack, false},
                                         {4, 2, kRgbBlack, false},  // "common" is never red
                                         {5, 1, kRgbRed, false},    // BS1B2006.CLS is missing
                                         {5, 2, kRgbGreen, false},  // a constituent is missing
                                         {5, 4, kRgbBlack, false}}) {  // "none" is never red
    const auto l = CMFCellLook(c.row, c.col, false);
    EXPECT_EQ(l.Colour, c.colour) << c.row << "," << c.col;
    EXPECT_EQ(l.Bold, c.bold) << c.row << "," << c.col;
  }
  EXPECT_EQ(CMFCellLook(2, 1, true).Colour, kRgbWhite);
}

// A cell names its file in upper case; the file on disk may be named in
// any case, and is then the one the cell's colour and commands use.
TEST_F(CMFPageTest, CellFilesAreFoundWhateverTheirCase) {
  struct Case {
    std::string cell, onDisk;
    bool red;
  };
  for (const Case& c : std::vector<Case>{{"run98", "run98.cls", false},
                                         {"RUN99", "Run99.Cls", false},
                                         {"RUN00", "run00.bsh", true},  // another suffix
                                         {"MISSING", "", true}}) {
    if (!c.onDisk.empty()) app_test::WriteFile(path("work/" + c.onDisk), "exogenous all ;\n");
    R().CMFbits[3][1] = c.cell;
    ASSERT_TRUE(SetUpCMFtableRebuild());
    EXPECT_EQ(CMFCellText(6, 1), rtl::UpperCase(c.cell) + ".CLS") << c.cell;
    EXPECT_EQ(CMFCellLook(6, 1, false).Colour == kRgbRed, c.red) << c.cell;
    if (c.red) continue;
    EditCMFBitClick(6, 1);
    EXPECT_EQ(state.LauncherCalls.back(), "RunEditor(" + path("work/" + c.onDisk) + ")");
  }
}

// A fresh record's sample names (RUN98.CLS, DEVMCA.CLS, MVEHTAR.PSH, ...)
// are shown as samples, in the colour of an empty cell, not in red as lost
// files; once the user sets a cell, those kept are names like any other.
TEST_F(CMFPageTest, AFreshTablesSamplesAreNotShownAsMissingFiles) {
  simdet::InitialiseSimRec(R());
  simdet::SetSimRecordDefault(R(), path("work"), false);
  simdet::CalcDataYearForPeriod(R());
  ASSERT_TRUE(SetUpCMFtableRebuild());
  ASSERT_EQ(CMFRowCount(), 8);
  EXPECT_EQ(CMFCellText(4, 1), "RUN98.CLS");
  EXPECT_EQ(CMFCellText(7, 2), "RUN01.BSH");
  EXPECT_EQ(CMFCellText(5, 3), "DEVMCA.CLS");
  EXPECT_EQ(CMFCellText(5, 4), "MVEHTAR.PSH");
  for (int row = 4; row <= 7; ++row)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(CMFCellLook(row, c, false).Colour, kRgbBlack) << row << "," << c;
  R().CMFbits[0][1] = "mine";  // the user names a common closure
  ASSERT_TRUE(SetUpCMFtableRebuild());
  EXPECT_EQ(CMFCellLook(3, 1, false).Colour, kRgbRed);
  EXPECT_EQ(CMFCellLook(4, 1, false).Colour, kRgbRed);
  EXPECT_EQ(CMFCellLook(5, 4, false).Colour, kRgbRed);
}

TEST_F(CMFPageTest, SimNameChangesFollowThePattern) {
  R().CMFbits[1][1] = "BS1B2005";
  R().CMFbits[1][2] = "BS1B2006";
  SetUpCMFtableChangeNames(1, "BS1", "BS2");
  EXPECT_EQ(R().CMFbits[1][1], "BS2B2005");
  EXPECT_EQ(R().CMFbits[1][2], "BS1B2006");  // not the pattern of its period
  EXPECT_EQ(R().CMFbits[2][1], "BS2B2006");
  SetUpCMFtableChangeNames(2, "BS2", "XXX");
  EXPECT_EQ(R().CMFbits[1][1], "BS2B2005");
}

TEST_F(CMFPageTest, ButtonsBelowTheTable) {
  FollowPattern({true, 4, 1, 6, 2}, 0, 0);
  EXPECT_EQ(R().CMFbits[1][1], "BS1B2005");
  EXPECT_EQ(R().CMFbits[3][2], "BS1B2007");
  FollowPattern({}, 6, 3);
  EXPECT_EQ(R().CMFbits[3][3], "BR1R2007");
  R().CMFbits[1][4] = "first";
  AsPrevious({true, 4, 4, 6, 4}, 0, 0);
  EXPECT_EQ(R().CMFbits[2][4], "first");
  EXPECT_EQ(R().CMFbits[3][4], "first");
  // One period: nothing changes, with or without a block.
  R().NumYear = 1;
  R().CMFbits[1][1] = "keep";
  AsPrevious({true, 2, 1, 4, 4}, 0, 0);
  AsPrevious({}, 4, 1);
  EXPECT_EQ(R().CMFbits[1][1], "keep");
}

TEST_F(CMFPageTest, PopupRules) {
  EXPECT_FALSE(CheckIfAllowCMFPopup(2, 2));
  EXPECT_TRUE(CheckIfAllowCMFPopup(2, 1));
  EXPECT_FALSE(CheckIfAllowCMFPopup(1, 1));
  EXPECT_FALSE(CheckIfAllowCMFPopup(4, 0));
  struct Case {
    int row, col;
    bool edit, commonVisible, commonEnabled, none, closure, shocks;
  };
  for (const auto& c : std::vector<Case>{
           {2, 1, false, false, false, true, false, false},
           {3, 1, true, false, false, true, true, false},
           {4, 1, true, true, true, false, true, false},   // OLDBASE exists; common closure named
           {4, 2, false, true, false, false, false, false}, // "?" without a common shocks file
           {5, 2, true, true, false, false, false, true},
           {6, 4, false, true, false, true, false, true},  // POL.PSH missing
           {5, 4, false, true, false, true, false, false}, // empty Policy shocks
       }) {
    const auto m = BeforeCMFPopupMenuPopsup(c.row, c.col, false);
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(m.Edit.Enabled, c.edit);
    EXPECT_EQ(m.CheckFilesNamedHere.Enabled, c.edit);
    EXPECT_EQ(m.Common.Visible, c.commonVisible);
    EXPECT_EQ(m.Common.Enabled, c.commonEnabled);
    EXPECT_EQ(m.None.Visible, c.none);
    EXPECT_EQ(m.CheckClosure.Visible && m.CheckClosure.Enabled && m.CheckClosureSaveEnv.Enabled, c.closure);
    EXPECT_EQ(m.CheckClosureAndShocks.Enabled && m.LoadIntoTessary.Visible, c.shocks);
    EXPECT_FALSE(m.EditFilesSelected.Visible);
  }
  const auto b = BeforeCMFPopupMenuPopsup(4, 1, true);
  EXPECT_TRUE(b.SelectOne.Visible && !b.SelectOne.Enabled && !b.Edit.Enabled);
  EXPECT_FALSE(b.Common.Visible || b.CheckClosure.Visible || b.LoadIntoTessary.Visible);
  EXPECT_TRUE(b.EditFilesSelected.Visible);
  EXPECT_FALSE(b.EditFilesSelected.Enabled);
}

TEST_F(CMFPageTest, SelectOneAndItsRefusals) {
  struct Case {
    int row, col;
    std::string chosen, refusal, entry, suffix;
  };
  app_test::WriteFile(path("other/x.cls"), "");
  const std::vector<Case> cases = {
      {4, 1, "work/oldbase.cls", "", "OLDBASE", ""},
      {4, 1, "work/x.bsh", "Suffix must be .CLS", "OLDBASE", ""},
      {4, 1, "other/x.cls", "File must be in directory " + path("work"), "OLDBASE", ""},
      {4, 1, "work/ninechars.cls", "", "NINECHARS", ""},
      {4, 1, "work/tencharsxx.cls", "Name cannot have more than 9 characters.", "NINECHARS", ""},
      {2, 1, "work/start.TXT", "", "START", ".TXT"},
      {2, 1, "work/start.abcd", "Suffix cannot have more than 4 characters.", "START", ".TXT"},
      {2, 4, "work/plain", "", "PLAIN", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    const std::size_t before = seam->Shown().size();
    app_test::WriteFile(path(c.chosen), "");  // the chooser takes existing files only
    seam->AnswerText(path(c.chosen));
    if (!c.refusal.empty()) seam->Answer(wnd::mrOk);
    SelectOne1Click(c.row, c.col);
    if (!c.refusal.empty()) { EXPECT_EQ(seam->Shown().back().Text, c.refusal); }
    EXPECT_EQ(seam->Shown().size(), before + (c.refusal.empty() ? 1 : 2));
    EXPECT_EQ(R().CMFbits[c.row - 3][c.col], c.entry);
    if (c.row == 2) { EXPECT_EQ(R().CMFStartSuffixes[c.col], c.suffix); }
  }
  EXPECT_EQ(CMFCellText(4, 1), "NINECHARS.CLS");
  EXPECT_EQ(CMFCellText(2, 1), "START.TXT");
  // Cancelled: nothing changes.
  seam->AnswerText("", false);
  SelectOne1Click(4, 1);
  EXPECT_EQ(R().CMFbits[1][1], "NINECHARS");
  Common1Click(4, 1);
  EXPECT_EQ(CMFCellText(4, 1), "common");
  None1Click(4, 1);
  EXPECT_EQ(CMFCellText(4, 1), "none");
  seam->Answer(wnd::mrOk);
  EditFilesSelectedCells1Click({});
  EXPECT_EQ(seam->Shown().back().Text, "Sorry, nothing is selected.");
  EditFilesSelectedCells1Click({true, 3, 1, 5, 2});
  EXPECT_EQ(state.LauncherCalls.back(), "RunEditor(@" + path("temp/scrivetfiles.lis") + ")");
  EXPECT_EQ(app_test::ReadFile(path("temp/scrivetfiles.lis")),
            rtl::LowerCase(path("work/BASECLS.CLS")) + "\r\n" +
                rtl::LowerCase(path("work/BS1B2006.CLS")) + "\r\n" + rtl::LowerCase(path("work/GREENSH.BSH")) +
                "\r\n");
}

// The page drawn on a form of its own, entered.
struct TDrawnPage {
  explicit TDrawnPage(bool Shown) : v(&form) {
    form.SetClientSize(800, 400);
    v.LayOut(800, 400, 15);
    if (Shown) form.Show();
    v.EnterPage();
  }
  wnd::TForm form;
  TCMFPageView v;
};

TEST_F(CMFPageTest, DrawnPageShowsTheTableAndItsPopup) {
  TDrawnPage page(false);
  TCMFPageView& v = page.v;
  auto& g = *v.CMFtable;
  ASSERT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.RowCells(0), (std::vector<std::string>{"Part", "Base Closure [BS1]", "Base Shocks [BS1]",
                                                     "Policy Closure [BR1]", "Policy Shocks [PL1]"}));
  EXPECT_EQ(g.RowCells(5), (std::vector<std::string>{"2006", "BS1B2006.CLS", "GREENSH.BSH", "none", "none"}));
  EXPECT_EQ(g.Row(), 4);  // the first period's Base Closure
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.CellColour(1, 5), kRgbRed);
  EXPECT_EQ(g.CellColour(2, 5), kRgbGreen);
  EXPECT_EQ(g.CellColour(3, 0), kRgbTeal);
  EXPECT_TRUE(g.CellBold(0, 4));
  EXPECT_EQ(v.RedFilesLabel->TextColour(), kRgbRed);
  EXPECT_TRUE(v.GreenFilesLabel->Font().Bold);

  // The popup of a period's Base Closure: what it offers, and "C&ommon" run from it.
  seam->Click("Common");
  g.RightClickCell(1, 5);
  ASSERT_EQ(seam->Shown().back().Kind, "popup");
  EXPECT_EQ(seam->Shown().back().Buttons,
            (std::vector<std::string>{"Select one", "[Edit]", "[Check Files Named Here]", "Common", "Check Closure",
                                      "Check Closure, Save Environment File", "Help"}));
  EXPECT_EQ(R().CMFbits[2][1], "?");
  EXPECT_EQ(g.Cell(1, 5), "common");
  EXPECT_EQ(g.CellColour(1, 5), kRgbBlack);
  // A cell that may not open the popup: nothing shows.
  const std::size_t shown = seam->Shown().size();
  g.RightClickCell(2, 2);
  EXPECT_EQ(seam->Shown().size(), shown);
  // A period's label: the alternative method's popup for that period.
  int period = 0;
  v.OnAlternativeMethodPopup = [&](int p) { period = p; };
  g.RightClickCell(0, 5);
  EXPECT_EQ(period, 2);
  EXPECT_EQ(cmfPage.AlternativeSLMethodPopupYearNo, 2);
  g.RightClickCell(0, 3);  // the Common row's label: nothing
  EXPECT_EQ(cmfPage.AlternativeSLMethodPopupYearNo, -5);
  EXPECT_EQ(seam->Shown().size(), shown);
  // The buttons act on the current cell: As Previous copies period 1's entry.
  g.SetCurrent(1, 5);
  v.CMFasPreviousBtnPanel->Click();
  EXPECT_EQ(g.Cell(1, 5), "OLDBASE.CLS");
  v.CMFPatternBtnPanel->Click();
  EXPECT_EQ(g.Cell(1, 5), "BS1B2006.CLS");
  // A block of cells: As Previous fills periods 2 and 3 of both Base columns
  // from the period before, and the popup offers the block's commands only.
  g.SelectBlock(1, 5, 2, 6);
  v.CMFasPreviousBtnPanel->Click();
  EXPECT_EQ(g.RowCells(5), (std::vector<std::string>{"2006", "OLDBASE.CLS", "common", "none", "none"}));
  EXPECT_EQ(g.RowCells(6), (std::vector<std::string>{"2007", "OLDBASE.CLS", "common", "none", "POL.PSH"}));
  seam->Answer(wnd::mrCancel);
  g.RightClickCell(2, 6);
  EXPECT_EQ(seam->Shown().back().Buttons, (std::vector<std::string>{"[Select one]", "[Edit]",
                                                                    "[Check Files Named Here]",
                                                                    "[Edit Files in Selected Cells]", "Help"}));
  g.ClickCell(1, 5);
  // Leaving the page warns of a data file that shares a closure's short name.
  const std::size_t before = seam->Shown().size();
  v.LeavePage();
  EXPECT_EQ(seam->Shown().size(), before);
  state.FirstYearInputFilesListBox = simdet::ParseFirstPeriodFileTexts({"File BASEDATA = oldbase.cls ; "});
  seam->Answer(wnd::mrOk);
  v.LeavePage();
  ASSERT_EQ(seam->Shown().size(), before + 1);
  EXPECT_EQ(seam->Shown().back().Text.rfind("File with short name \"", 0), 0u) << seam->Shown().back().Text;
}

// The context-menu key opens the cell popup near the anchor cell's bottom
// right corner: 90% across and 80% down the current cell, or of the
// CMFStart row's first cell while a block is selected.
TEST_F(CMFPageTest, ContextMenuKeyOpensThePopupAtTheAnchorCell) {
  TDrawnPage page(true);
  auto& g = *page.v.CMFtable;
  auto expected = [&](int col, int row) {
    const wnd::TRect c = wnd::CellScreenRect(g, col, row), at = wnd::ScreenRect(&g);
    EXPECT_GT(c.Width(), 0);
    return std::to_string(c.Right - c.Width() / 10 - at.Left) + "," +
           std::to_string(c.Bottom - 2 * c.Height() / 10 - at.Top);
  };
  g.SetCurrent(1, 5);
  seam->Answer(wnd::mrCancel);
  wnd::PressContextMenuKey(g);
  ASSERT_EQ(seam->Shown().back().Kind, "popup");
  EXPECT_EQ(seam->Shown().back().Text, expected(1, 5));
  EXPECT_EQ(seam->Shown().back().Buttons.front(), "Select one");
  // A cell that may not open the popup: nothing shows.
  const std::size_t shown = seam->Shown().size();
  g.SetCurrent(2, 2);
  wnd::PressContextMenuKey(g);
  EXPECT_EQ(seam->Shown().size(), shown);
  // A block: the block's commands, at the CMFStart row's first cell.
  g.SelectBlock(1, 5, 2, 6);
  seam->Answer(wnd::mrCancel);
  wnd::PressContextMenuKey(g);
  ASSERT_EQ(seam->Shown().size(), shown + 1);
  EXPECT_EQ(seam->Shown().back().Text, expected(1, 2));
  EXPECT_EQ(seam->Shown().back().Buttons.back(), "Help");
  EXPECT_EQ(seam->Shown().back().Buttons.front(), "[Select one]");
}

}  // namespace
