#include "platform/window/lists.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class ListControls : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd::Start();
    form = std::make_unique<wnd::TForm>();
  }
  std::unique_ptr<wnd::TForm> form;
};

TEST_F(ListControls, ListBoxSelectsOneLineOrTogglesSeveral) {
  wnd::TListBox lb(form.get());
  int clicks = 0;
  lb.OnClick = [&](wnd::TListBox&) { ++clicks; };
  lb.SetItems({"a", "b", "c"});
  EXPECT_EQ(lb.ItemIndex(), -1);
  lb.ClickItem(1);
  lb.ClickItem(2);
  EXPECT_EQ(lb.ItemIndex(), 2);
  EXPECT_EQ(lb.SelCount(), 1);
  EXPECT_FALSE(lb.Selected(1));

  lb.SetMultiSelect(true);
  lb.ClickItem(0);
  lb.ClickItem(1);
  lb.ClickItem(2);  // toggles the one already selected off
  EXPECT_TRUE(lb.Selected(0));
  EXPECT_TRUE(lb.Selected(1));
  EXPECT_FALSE(lb.Selected(2));
  EXPECT_EQ(lb.SelCount(), 2);
  EXPECT_EQ(clicks, 5);

  // Program changes raise no events; out-of-range calls change nothing.
  lb.SetSelected(2, true);
  lb.Delete(7);
  lb.ClickItem(9);
  EXPECT_EQ(clicks, 5);
  lb.Delete(0);
  EXPECT_EQ(lb.Items(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(lb.Item(5), "");
}

// Reached by Tab, a list marks its first line without choosing it; Home,
// End or an arrow, even one that does not move the mark, chooses the marked
// line, so the context-menu key then finds a line chosen.
TEST_F(ListControls, KeysThatMarkALineChooseIt) {
  for (const int key : {static_cast<int>(Qt::Key_Home), static_cast<int>(Qt::Key_Up), static_cast<int>(Qt::Key_End)}) {
    wnd::TListBox lb(form.get());
    lb.SetItems({"a", "b", "c"});
    form->Show();
    std::vector<int> chosenAtMenuKey;
    lb.OnKeyDown = [&](wnd::TListBox& l, int& k) {
      if (k == 93) chosenAtMenuKey.push_back(l.ItemIndex());
    };
    QWidget* w = lb.Native();
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &tab);
    for (const int k : {key, static_cast<int>(Qt::Key_Menu)}) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
      QApplication::sendEvent(w, &press);
    }
    EXPECT_EQ(chosenAtMenuKey, std::vector<int>{key == Qt::Key_End ? 2 : 0}) << "key " << std::hex << key;
    form->Hide();
  }
}

// Tab leaves a grid for the next control instead of moving between its
// cells.
TEST_F(ListControls, TabLeavesAGrid) {
  wnd::TStringGrid g(form.get());
  g.SetColCount(3);
  g.SetRowCount(3);
  wnd::TButton next(form.get());
  form->Show();
  g.SetFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(g.Native(), &tab);
  EXPECT_EQ(form->Native()->focusWidget(), next.Native());
  form->Hide();
}

TEST_F(ListControls, GridKeepsCellsHintsHeadingAndReportsTheUser) {
  wnd::TStringGrid g(form.get());
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetFixedRows(1);
  g.SetCell(0, 0, "Sel");
  g.SetCell(1, 1, "x");
  g.SetCellHint(1, 1, "hint of x");
  g.SetColCount(2);  // shrinking keeps what fits
  EXPECT_EQ(g.Cell(1, 1), "x");
  EXPECT_EQ(g.Cell(2, 1), "");
  EXPECT_EQ(g.CellHint(1, 1), "hint of x");
  EXPECT_EQ(g.Cell(0, 0), "Sel");

  std::vector<std::string> events;
  g.OnClickCell = [&](wnd::TStringGrid&, int c, int r) { events.push_back("click " + std::to_string(c) + "," + std::to_string(r)); };
  g.OnTitleClick = [&](wnd::TStringGrid&, int c) { events.push_back("title " + std::to_string(c)); };
  g.OnKeyPress = [&](wnd::TStringGrid&, char& k) {
    events.push_back(std::string("key ") + k);
    k = 0;
  };
  g.OnEdited = [&](wnd::TStringGrid&, int c, int r, const std::string& t) {
    events.push_back("edit " + std::to_string(c) + "," + std::to_string(r) + "=" + t);
  };
  g.ClickCell(1, 0);  // the heading row is not a cell the user picks
  g.ClickCell(1, 2);
  g.ClickTitle(0);
  g.PressKey(' ');
  g.EditCell(0, 1, "refused");  // not editable yet
  g.SetEditing(true);
  g.EditCell(0, 1, "typed");
  EXPECT_EQ(events, (std::vector<std::string>{"click 1,2", "title 0", "key  ", "edit 0,1=typed"}));
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.Cell(0, 1), "typed");
  EXPECT_EQ(g.RowCells(1), (std::vector<std::string>{"typed", "x"}));
}

TEST_F(ListControls, MultiFileChooserTakesTheSeamsLines) {
  wnd::DialogSeam seam;
  seam.AnswerText("/a/x.cmf\n/b/y.cmf\n");
  seam.AnswerText("", false);
  std::vector<std::string> files;
  ASSERT_TRUE(wnd::OpenFilesDialog("Pick", "/a", "*", files));
  EXPECT_EQ(files, (std::vector<std::string>{"/a/x.cmf", "/b/y.cmf"}));
  EXPECT_FALSE(wnd::OpenFilesDialog("Pick", "/a", "*", files));
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(seam.Shown()[0].Caption, "Pick");
}

TEST_F(ListControls, GridCellsKeepTheirColourAndBoldThroughNewTexts) {
  wnd::TStringGrid g(form.get());
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetFixedRows(1);
  g.SetCellLook(1, 0, 0x000080, true);  // a title
  g.SetCellLook(0, 2, 0xFF0000, false);
  g.SetCell(0, 2, "missing.cls");
  g.SetRowCount(4);  // the cells are drawn again
  EXPECT_EQ(g.CellColour(1, 0), 0x000080u);
  EXPECT_TRUE(g.CellBold(1, 0));
  EXPECT_EQ(g.CellColour(0, 2), 0xFF0000u);
  EXPECT_FALSE(g.CellBold(0, 2));
  EXPECT_EQ(g.Cell(0, 2), "missing.cls");
  EXPECT_EQ(g.CellColour(1, 1), 0u);  // never set: black
  g.SetCellLook(5, 9, 0xFFFFFF, true);  // outside: nothing
  EXPECT_EQ(g.CellColour(5, 9), 0u);
}

TEST_F(ListControls, GridBlocksOfCells) {
  wnd::TStringGrid g(form.get());
  g.SetColCount(5);
  g.SetRowCount(6);
  g.SetFixedRows(1);
  g.SetCellBlocks(true);
  int l = 0, t = 0, r = 0, b = 0;
  EXPECT_FALSE(g.SelectedBlock(l, t, r, b));
  g.SelectBlock(1, 2, 3, 4);
  ASSERT_TRUE(g.SelectedBlock(l, t, r, b));
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.Row(), 2);
  g.RightClickCell(3, 4);  // inside: the block stays
  EXPECT_TRUE(g.SelectedBlock(l, t, r, b));
  g.ClickCell(2, 3);  // a click ends the block
  EXPECT_FALSE(g.SelectedBlock(l, t, r, b));
  g.SelectBlock(4, 5, 9, 9);  // cut to the grid: one cell is no block
  EXPECT_FALSE(g.SelectedBlock(l, t, r, b));
}

}  // namespace

namespace {

// Cells keep their own colours and bold text through new texts and new
// rows, and are drawn in them; heading cells keep the grid's look.
TEST_F(ListControls, GridCellsKeepTheirColoursAndAreDrawnInThem) {
  auto* g = new wnd::TStringGrid(form.get());
  g->SetBounds(0, 0, 300, 120);
  g->SetColCount(2);
  g->SetRowCount(3);
  g->SetFixedRows(1);
  g->SetCell(0, 0, "Part");
  g->SetCell(1, 1, "RUN98.CLS");
  const wnd::TStringGrid::TCellLook red{0xffff0000u, 0xffffffffu, true};
  g->SetCellLook(1, 1, red);
  g->SetCellLook(0, 0, red);  // a heading takes its look too
  EXPECT_EQ(g->CellLook(1, 1), red);
  EXPECT_EQ(g->CellLook(0, 0), red);
  EXPECT_EQ(g->CellLook(5, 1), wnd::TStringGrid::TCellLook{});
  g->SetCell(1, 1, "RUN99.CLS");
  g->SetRowCount(5);
  EXPECT_EQ(g->CellLook(1, 1), red);
  EXPECT_EQ(g->CellLook(1, 4), wnd::TStringGrid::TCellLook{});

  form->SetClientSize(300, 120);
  form->Show();
  auto reds = [&] {
    for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
    wnd::TBitmap shot = wnd::GrabWindow(form->Handle());
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) n += (shot.Pixel(x, y) & 0xffffffu) == 0xff0000u;
    return n;
  };
  EXPECT_GT(reds(), 100);
  g->SetCellLook(1, 1, {});
  g->SetCellLook(0, 0, {});
  EXPECT_EQ(reds(), 0);
  form->Hide();
}

}  // namespace
