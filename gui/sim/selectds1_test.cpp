/*
 * Drives the chooser through its own controls, with real files in a scratch folder, and checks the
 * grid, label, buttons and files on disk. Most tests build the form directly and call LoadFolder
 * without showing it. One goes through the modal functions, with the answers to the dialogs queued
 * on the seam beforehand, and one shows the window and examines its pixels. Row numbers depend on
 * file ages, because a load lists the newest first and row 0 is the heading.
 */
#include "gui/sim/selectds1.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "gui/main/app_test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class Ds1SelectorTest : public app_test::AppTest {
 protected:
  // A ".ds1" (and its ".ds0" when Desc is given) made Age hours ago.
  void Ds1(const std::string& Name, int Age, const std::string& Desc = "") {
    const std::string f = path("sims/" + Name);
    WriteFile(f, "[x]\r\n");
    // Set after the write, which would otherwise leave the current time. Distinct ages make the
    // order of the rows predictable.
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(Age));
    if (!Desc.empty()) WriteFile(fs::path(f).replace_extension(".ds0").string(), Desc);
  }
  std::vector<std::string> Names(const TDs1Selector& s) {
    std::vector<std::string> v;
    for (int r = 1; r < s.Grid->RowCount(); ++r) v.push_back(s.RowFile(r));
    return v;
  }
};

TEST_F(Ds1SelectorTest, LoadingListsNewestFirstAndSelectsALoneFile) {
  fs::create_directories(path("sims"));
  WriteFile(path("sims/app.ds1"), "x");
  TDs1Selector s("Choose Sim Details file to load", "Load", true, false, 0);
  s.LoadFolder(path("sims"));
  EXPECT_EQ(s.Grid->RowCount(), 1) << "only the heading: app.ds1 is never listed";
  EXPECT_FALSE(s.OKBtn->Enabled());
  EXPECT_EQ(s.FolderLabel->Caption(), "Current Folder:  " + path("sims"));
  EXPECT_EQ(s.DescLabel->Caption(), "No file is selected.");
  EXPECT_FALSE(s.HelpBtn->Visible());
  EXPECT_FALSE(s.Grid->ColVisible(0)) << "single selection hides Sel";

  // Blank lines are dropped and the outer ends trimmed, but the indent of the second line stays,
  // as the expected label shows. Being the only file listed, it is selected without a click.
  Ds1("one.ds1", 5, "  \r\n\r\nFirst line\r\n\r\n  second line  \r\n\r\n");
  s.LoadFolder(path("sims"));
  EXPECT_TRUE(s.OKBtn->Enabled());
  EXPECT_TRUE(s.RowSelected(1));
  EXPECT_EQ(s.DescLabel->Caption(),
            "Selected file: one.ds1\r\nSim description file reads: \r\nFirst line\r\n  second line");

  Ds1("old.ds1", 50);
  // The upper-case extension checks that files are matched without regard to case.
  Ds1("new.DS1", 1);
  s.LoadFolder(path("sims"));
  EXPECT_EQ(Names(s), (std::vector<std::string>{"new.DS1", "one.ds1", "old.ds1"}));
  // With three files nothing is selected in advance, and the reload has discarded the selection of
  // one.ds1.
  EXPECT_FALSE(s.OKBtn->Enabled());
  s.SortBy(2, true);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"new.DS1", "old.ds1", "one.ds1"}));
  s.Grid->ClickTitle(2);  // the same title again: the other way
  EXPECT_EQ(Names(s), (std::vector<std::string>{"one.ds1", "old.ds1", "new.DS1"}));
}

// A long folder is drawn shortened short of the Change button, whole in
// the label's hint: the button stays uncovered and takes the click.
TEST_F(Ds1SelectorTest, ALongFolderLeavesTheChangeButtonFree) {
  // 150 characters make the caption wider than the label in any case, so the shortened branch is
  // certain to be tested.
  const std::string folder = path("sims/" + std::string(150, 'f'));
  fs::create_directories(folder);
  TDs1Selector s("Choose Sim Details file to load", "Load", true, false, 0);
  for (const std::string& f : {path("sims"), folder}) {
    s.LoadFolder(f);
    const wnd::TLabel* l = s.FolderLabel;
    EXPECT_EQ(l->Caption(), "Current Folder:  " + f);
    EXPECT_LE(l->Left() + l->Width(), s.ChangeButton->Left());
    // (The scratch folder alone may be long enough to be shortened.)
    const bool cut = wnd::TextWidth(l->Font(), l->Caption()) > l->Width();
    if (f == folder) { EXPECT_TRUE(cut); }
    EXPECT_EQ(l->Hint(), cut ? l->Caption() : "");
    EXPECT_EQ(l->ShownCaption() == l->Caption(), !cut);
    std::string faults;
    for (const std::string& x : wnd::LayoutFaults(s)) faults += "\n  " + x;
    EXPECT_TRUE(faults.empty()) << faults;
  }
}

TEST_F(Ds1SelectorTest, SingleAndMultipleSelection) {
  Ds1("a.ds1", 3);
  Ds1("b.ds1", 2, std::string(300, 'd'));
  Ds1("c.ds1", 1);
  TDs1Selector one("x", "Load", false, false, 7);
  one.LoadFolder(path("sims"));
  // By age the rows are c (1), b (2) and a (3).
  one.Grid->ClickCell(2, 2);  // b
  one.Grid->ClickCell(2, 2);  // a selected row stays selected
  EXPECT_TRUE(one.RowSelected(2));
  const std::string label = one.DescLabel->Caption();
  // The expected label is cut to 250 characters before the marker is added, while the hint checked
  // below keeps all 300.
  EXPECT_EQ(label, ("Selected file: b.ds1\r\nSim description file reads: \r\n" + std::string(300, 'd')).substr(0, 250) +
                       "\r\n   <etc> <etc>");
  EXPECT_EQ(one.Grid->CellHint(2, 2), std::string(300, 'd'));
  one.Grid->ClickCell(2, 1);  // c takes the selection over
  EXPECT_FALSE(one.RowSelected(2));
  EXPECT_EQ(one.Chosen(), (std::vector<std::string>{"c.ds1"}));

  TDs1Selector many("x", "Delete", false, true, 0);
  many.LoadFolder(path("sims"));
  many.Grid->ClickCell(2, 1);
  // Makes row 3 (a) current, because the key handler toggles the current row; c and a are then
  // both selected.
  many.Grid->SetCurrent(2, 3);
  many.Grid->PressKey(' ');
  EXPECT_EQ(many.DescLabel->Caption(), "Selected several files.");
  EXPECT_EQ(many.Grid->Cell(0, 1), "X");
  many.Grid->PressKey('\r');  // toggles a off again
  EXPECT_EQ(many.Chosen(), (std::vector<std::string>{"c.ds1"}));
}

TEST_F(Ds1SelectorTest, SearchMatchesWordsInOrderAndTakesWildcardsLiterally) {
  Ds1("big_red_1.ds1", 1);
  Ds1("red_big.ds1", 2);
  Ds1("big50pc.ds1", 3);
  Ds1("bigXred.ds1", 4);
  TDs1Selector s("x", "Load", false, true, 0);
  s.LoadFolder(path("sims"));
  struct Case {
    const char* Search;
    std::vector<std::string> Shown;
  };
  // "BIG   red" leaves out red_big.ds1, where the words come in the other order. As wildcards, "_"
  // would also match the X in bigXred.ds1 and "50%" would match big50pc.ds1; taken literally, they
  // do not.
  const Case cases[] = {{"  BIG   red ", {"big_red_1.ds1", "bigXred.ds1"}},
                        {"g_r", {"big_red_1.ds1"}},
                        {"50%", {}},
                        {"", {"big_red_1.ds1", "red_big.ds1", "big50pc.ds1", "bigXred.ds1"}}};
  for (const Case& c : cases) {
    s.SearchEdit->SetText("");
    s.SearchEdit->TypeText(c.Search);
    // For the empty search the handler is called directly, so the case does not rely on typing
    // nothing to raise a change.
    if (std::string(c.Search).empty()) s.SearchChanged();
    EXPECT_EQ(Names(s), c.Shown) << c.Search;
  }
}

TEST_F(Ds1SelectorTest, DescriptionIsEditedInPlace) {
  Ds1("a.ds1", 1, "old text");
  TDs1Selector s("Choose Sim Details file. [Right-click on one to edit Sim Description.]", "Finished", false, false, 0);
  s.LoadFolder(path("sims"));
  s.Grid->RightClickCell(2, 1);
  EXPECT_EQ(s.Caption(), "Editing description file " + path("sims/a.ds0"));
  EXPECT_TRUE(s.DescPage->Visible());
  EXPECT_EQ(s.Memo->Text(), "old text");
  s.CancelDescription();
  EXPECT_EQ(s.Caption(), "Choose Sim Details file. [Right-click on one to edit Sim Description.]");
  EXPECT_EQ(ReadFile(path("sims/a.ds0")), "old text");

  s.Grid->RightClickCell(2, 1);
  s.Memo->SetLines({"new one", "two"});
  // SaveDescription writes only when the memo is marked as modified, so the flag is set explicitly
  // after the lines.
  s.Memo->SetModified(true);
  s.SaveBtn->Click();
  EXPECT_EQ(ReadFile(path("sims/a.ds0")), "new one\r\ntwo\r\n");
  // The hint comes from the memo's text, joined by "\n" and without a final line end, unlike the
  // file checked above.
  EXPECT_EQ(s.Grid->CellHint(2, 1), "new one\ntwo");
  EXPECT_TRUE(s.FilePage->Visible());
}

TEST_F(Ds1SelectorTest, ChoosingThroughTheDialog) {
  Ds1("a.ds1", 2);
  Ds1("b.ds1", 1);
  fs::create_directories(path("other"));
  WriteFile(path("other/z.ds1"), "x");
  std::string folder = path("sims");
  std::vector<std::string> chosen;
  wnd::DialogAnswer a;
  // Runs while the dialog is open. Two files are listed, so neither is selected in advance and OK
  // must be refused.
  a.Inspect = [this](wnd::TForm& f) {
    auto& s = dynamic_cast<TDs1Selector&>(f);
    const int beeps = wnd::BeepCount();
    s.OKClick();  // nothing selected: refused
    EXPECT_EQ(wnd::BeepCount(), beeps + 1);
    EXPECT_EQ(s.DescLabel->Caption(), "Please select a file !");
    // The folder has to be queued before the click, since the folder dialog takes its answer
    // during it.
    seam->AnswerText(path("other"));
    s.ChangeButton->Click();
    EXPECT_EQ(s.RowFile(1), "z.ds1");
  };
  // No row is clicked: z.ds1 is alone in the new folder and so already selected when Copy is
  // pressed.
  a.Click = "Copy";
  seam->Answer(a);
  ASSERT_TRUE(SelectSeveralDs1Files("Choose Sim Details files to Copy. [Hover over names to see Sim Descriptions.]",
                                    "Copy", folder, true, 0, chosen));
  EXPECT_EQ(chosen, (std::vector<std::string>{"z.ds1"}));
  EXPECT_EQ(folder, path("other"));
  EXPECT_EQ(Dialog(1).Caption, "Choose folder");

  wnd::DialogAnswer dbl;
  // The newer b.ds1 is in row 1, so row 2 is a.ds1; the double click both selects it and closes
  // the dialog with OK.
  dbl.Inspect = [](wnd::TForm& f) { dynamic_cast<TDs1Selector&>(f).Grid->DblClickCell(2, 2); };
  seam->Answer(dbl);
  folder = path("sims");
  EXPECT_EQ(SelectOneDs1File("Choose Sim Details file to load", "Load", folder, false, 0), "a.ds1");
  seam->Answer(wnd::mrCancel);
  EXPECT_EQ(SelectOneDs1File("Choose Sim Details file to load", "Load", folder, false, 0), "");
}

}  // namespace

namespace {

// The chooser as drawn: every control inside its page, captions that fit,
// a picture that is not blank (kept under KX_DIALOG_SHOTS when set, which
// the virtual-display run of these tests does).
TEST_F(Ds1SelectorTest, DrawnChooserFitsItsControls) {
  Ds1("big_red_1.ds1", 3, "A first scenario\r\nwith two lines");
  Ds1("small_blue.ds1", 2);
  Ds1("policy_test.ds1", 1, "Policy test");
  // A help context above 0 makes the Help button visible, so its bounds and caption are checked
  // too.
  TDs1Selector s("Choose Sim Details files to Copy. [Hover over names to see Sim Descriptions.]", "Copy", true, true,
                 7162);
  s.LoadFolder(path("sims"));
  s.Grid->ClickCell(2, 1);
  s.Grid->ClickCell(2, 3);
  s.Show();
  wnd::ProcessMessages();
  for (wnd::TControl* c : s.AllControls()) {
    // Positions are relative to the parent, so just the direct children of the file page are
    // compared with its size.
    if (!c->Visible() || c->Parent() != s.FilePage) continue;
    EXPECT_LE(c->Left() + c->Width(), s.FilePage->ClientWidth()) << c->Name;
    EXPECT_LE(c->Top() + c->Height(), s.FilePage->ClientHeight()) << c->Name;
    if (std::string(c->ClassName()) == "TButton") {
      std::string text = c->Caption();
      // The "&" marks the access key and is not drawn as a character, so it is left out of the
      // measured width.
      text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
      EXPECT_LE(wnd::TextWidth(c->Font(), text), c->Width()) << c->Name;
    }
  }
  wnd::TBitmap shot = wnd::GrabWindow(s.Handle());
  ASSERT_FALSE(shot.Empty());
  std::set<std::uint32_t> colours;
  // Sampling every third pixel both ways is enough here: a blank picture would give a single
  // colour, and more than two are required.
  for (int y = 0; y < shot.Height(); y += 3)
    for (int x = 0; x < shot.Width(); x += 3) colours.insert(shot.Pixel(x, y));
  EXPECT_GT(colours.size(), 2u);
  if (const char* keep = std::getenv("KX_DIALOG_SHOTS")) shot.SaveToFile(std::string(keep) + "/ds1selector.bmp");
  s.Hide();
}

}  // namespace
