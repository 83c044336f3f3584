// The drawn Closure/Shock page.
#include "gui/main/cmfpage_form.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/engine/bigjob.h"
#include "gui/engine/closurechecks.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/qmutil.h"
#include "gui/main/cmfpage.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "platform/window/mouse.h"

namespace dravol {

namespace {

// Draws the closure and shock table in a grid and passes clicks, buttons and menu entries on to
// the page's commands. Refresh rebuilds the page data from the record and then calls Repaint,
// which copies texts and looks into the grid and fits the columns; Repaint alone serves when only
// the current cell or the entries changed. Both ways of opening the popup go through PreparePopup,
// which sets the entries by name before the menu is shown. The commands read the current cell or
// the block when they run, so the grid's selection is the state shared by them all.
constexpr int kCols = 5;

// The font is fetched, changed and set back whole, so the label keeps the rest of its font and
// only the weight differs.
wnd::TLabel* NewLabel(wnd::TControl* Page, const char* Name, const char* Caption, std::uint32_t Colour, bool Bold) {
  auto* l = new wnd::TLabel(Page);
  l->Name = Name;
  l->SetCaption(Caption);
  l->SetTextColour(Colour);
  wnd::TFont f = l->Font();
  f.Bold = Bold;
  l->SetFont(f);
  return l;
}

// Name is the key by which PopupItem finds the entry again. Run is captured by value, so it stays
// valid after this call returns.
wnd::TMenuItem* AddEntry(wnd::TPopupMenu& Menu, const char* Name, const char* Caption, std::function<void()> Run) {
  auto* i = new wnd::TMenuItem;
  i->Name = Name;
  i->Caption = Caption;
  i->OnClick = [Run](wnd::TMenuItem&) { Run(); };
  Menu.Items.Add(i);
  return i;
}

}  // namespace

// The handlers set here hold this view's address, so it must stay in place for as long as its
// controls can call them.
TCMFPageView::TCMFPageView(wnd::TControl* Page) {
  CMFPageTopPanel = new wnd::TLabel(Page);
  CMFPageTopPanel->Name = "CMFPageTopPanel";
  // It names the job's folder: a path wider than the page is drawn
  // shortened in its middle, whole in its hint.
  CMFPageTopPanel->AutoSize = false;
  CMFPageTopPanel->ElideMiddle = true;
  CMFtable = new wnd::TStringGrid(Page);
  CMFtable->Name = "CMFtable";
  CMFtable->SetColCount(kCols);
  CMFtable->SetFixedRows(1);
  // Lets the user mark a rectangle of cells, which Selection() then reports to the buttons and the
  // popup.
  CMFtable->SetCellBlocks(true);
  // The grid passes the column first, and so does CMFtableMouseDown; the functions of cmfpage take
  // the row first.
  CMFtable->OnRightClickCell = [this](wnd::TStringGrid&, int c, int r) { CMFtableMouseDown(c, r); };
  // The look of a CMFStart cell depends on whether it is the current one, so a click has to draw
  // the cells again.
  CMFtable->OnClickCell = [this](wnd::TStringGrid&, int, int) { Repaint(); };
  wnd::SetContextMenuKeyHandler(*CMFtable, [this](wnd::TStringGrid&) { CMFtableContextMenuKey(); });
  CMFPatternBtnPanel = new wnd::TButton(Page);
  CMFPatternBtnPanel->Name = "CMFPatternBtnPanel";
  CMFPatternBtnPanel->SetCaption("Follo&w Pattern");
  CMFPatternBtnPanel->OnClick = [this](wnd::TButton&) {
    FollowPattern(Selection(), Row(), Col());
    Repaint();
  };
  CMFasPreviousBtnPanel = new wnd::TButton(Page);
  CMFasPreviousBtnPanel->Name = "CMFasPreviousBtnPanel";
  CMFasPreviousBtnPanel->SetCaption("As Pr&evious");
  CMFasPreviousBtnPanel->OnClick = [this](wnd::TButton&) {
    AsPrevious(Selection(), Row(), Col());
    Repaint();
  };
  RightClickLabel = NewLabel(Page, "RightClickLabel", "Right click on cells for action", kRgbBlack, false);
  RedFilesLabel = NewLabel(Page, "RedFilesLabel", "Red files do not exist", kRgbRed, true);
  GreenFilesLabel =
      NewLabel(Page, "GreenFilesLabel", "Green files exist, but a constituent does not", kRgbGreen, true);

  // The popup: each command acts on the current cell, then the table is drawn again.
  auto cell = [this](void (*Command)(int, int)) {
    // Row and column are read when the entry is chosen, not when the menu is built. Refresh
    // follows because these commands may alter the record or the files on disk, and with them the
    // colours.
    return [this, Command] {
      Command(Row(), Col());
      Refresh();
    };
  };
  auto period = [this](void (*Command)(int, int)) {
    // The engine's checks count periods, not table rows: row 5 is passed as period 2 and the
    // Common row as 0. The table is not drawn again afterwards.
    return [this, Command] { Command(Row() - 3, Col()); };
  };
  AddEntry(CMFPopupMenu, "SelectOne1", "&Select one", cell(SelectOne1Click));
  AddEntry(CMFPopupMenu, "EditCMFBit", "&Edit", cell(EditCMFBitClick));
  AddEntry(CMFPopupMenu, "CheckFilesNamedHere1", "Check &Files Named Here", cell(CheckFilesNamedHere1Click));
  AddEntry(CMFPopupMenu, "Common1", "C&ommon", cell(Common1Click));
  AddEntry(CMFPopupMenu, "None1", "&None", cell(None1Click));
  AddEntry(CMFPopupMenu, "CheckClosure1", "Check &Closure",
           [this] { runeng::CheckClosureProcedure(Row() - 3, Col(), false, ""); });
  AddEntry(CMFPopupMenu, "CheckClosureSaveEnvironmentFile1", "Check Closure, Save Environment File",
           period(runeng::CheckClosureSaveEnvironmentFile));
  AddEntry(CMFPopupMenu, "CheckClosureandShocks1", "Check Closure and S&hocks",
           period(runeng::CheckClosureAndShocksProcedure));
  AddEntry(CMFPopupMenu, "LoadClosureShocksintoTessary1", "Load Closure, Shocks into Tessary",
           period(runeng::LoadClosureShocksIntoTessary));
  AddEntry(CMFPopupMenu, "EditFilesSelectedCells1", "Edit Files in Selected Cells", [this] {
    EditFilesSelectedCells1Click(Selection());
    Repaint();
  });
  AddEntry(CMFPopupMenu, "HelpCMFPage1", "&Help", [] { kxhelp::ShowHelpContext(7015); });
}

// Compares names exactly, and gives null when no entry bears the name.
wnd::TMenuItem* TCMFPageView::PopupItem(const std::string& Name) const {
  for (int i = 0; i < CMFPopupMenu.Items.Count(); ++i)
    if (CMFPopupMenu.Items.Item(i)->Name == Name) return CMFPopupMenu.Items.Item(i);
  return nullptr;
}

int TCMFPageView::Row() const { return CMFtable->Row(); }

TCMFSelection TCMFPageView::Selection() const {
  TCMFSelection s;
  // The grid reports the left column before the top row, while the fields of TCMFSelection are
  // declared the other way round, so the order of arguments matters here.
  s.Block = CMFtable->SelectedBlock(s.Left, s.Top, s.Right, s.Bottom);
  return s;
}
int TCMFPageView::Col() const { return CMFtable->Col(); }

// When the rebuild is refused nothing is drawn, so the grid keeps the texts it had; EnterPage uses
// the result to stop there.
bool TCMFPageView::Refresh() {
  if (!SetUpCMFtableRebuild()) return false;
  Repaint();
  return true;
}

// Does not rebuild: it shows what the record and cmfPage hold now. The row count is set first so
// that each period has a row to write into, and the columns are fitted last, once all the texts
// are in place.
void TCMFPageView::Repaint() {
  const int rows = CMFRowCount();
  const int curRow = Row(), curCol = Col();
  if (CMFtable->RowCount() != rows) CMFtable->SetRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) {
      CMFtable->SetCell(c, r, CMFCellText(r, c));
      const TCellLook look = CMFCellLook(r, c, r == curRow && c == curCol);
      CMFtable->SetCellLook(c, r, look.Colour, look.Bold);
    }
  // The folder may have come with a model chosen since the table was set up.
  cmfPage.TopPanelCaption = CMFTopPanelCaption();
  CMFPageTopPanel->SetCaption(cmfPage.TopPanelCaption);
  FitColumns();
}

void TCMFPageView::EnterPage() {
  if (!Refresh()) return;
  // Row 4 exists only when there is at least one period. The current cell moves after Refresh has
  // already drawn, hence the second drawing.
  if (CMFRowCount() > 4) CMFtable->SetCurrent(1, 4);
  Repaint();
}

void TCMFPageView::LeavePage() { simdet::CheckShortNamesDataCMFBits(false); }

void TCMFPageView::LayOut(int Width, int Height, int U) {
  // Kept for FitColumns, which also runs from Repaint, where no unit is passed in.
  unit_ = U;
  // The legend keeps its weight in the page's font.
  const wnd::TFont f = CMFtable->Font();
  for (wnd::TLabel* l : {RightClickLabel, RedFilesLabel, GreenFilesLabel}) {
    wnd::TFont lf = f;
    lf.Bold = l != RightClickLabel;
    l->SetFont(lf);
  }
  // For a page of 800 by 400 with U = 15 and a font no taller than 15, h is 30, lh 15 and bottom
  // 45. The caption starts at 7, the table takes 37 to 347, and the controls below it start at
  // 358.
  const int h = 2 * U, lh = std::max(U, wnd::TextHeight(f));
  CMFPageTopPanel->SetBounds(U, U / 2, std::max(0, Width - 2 * U), h);
  const int bottom = std::max(3 * U, 2 * lh + U / 2);
  CMFtable->SetBounds(U, U / 2 + h, std::max(0, Width - 2 * U), std::max(0, Height - U - h - bottom));
  // Rows two units high: a line of the font with room above and below.
  CMFtable->SetDefaultRowHeight(2 * U);
  // Below the table: the two buttons, as wide as their captions need; right
  // of them the right-click hint and the red legend on one line, the green
  // legend on the next.
  const int top = Height - bottom + U / 4;
  auto fit = [&](const wnd::TControl* c, int Min) { return std::max(Min, wnd::TextWidth(c->Font(), c->Caption()) + U); };
  const int by = top + (2 * lh - h) / 2;
  // From here on each control is placed from the bounds just given to the one on its left, so the
  // order of these calls must be kept.
  CMFPatternBtnPanel->SetBounds(U, by, fit(CMFPatternBtnPanel, 7 * U), h);
  CMFasPreviousBtnPanel->SetBounds(CMFPatternBtnPanel->Left() + CMFPatternBtnPanel->Width() + U, by,
                                   fit(CMFasPreviousBtnPanel, 7 * U), h);
  const int lx = CMFasPreviousBtnPanel->Left() + CMFasPreviousBtnPanel->Width() + U;
  RightClickLabel->SetBounds(lx, top, fit(RightClickLabel, 0), lh);
  const int rx = RightClickLabel->Left() + RightClickLabel->Width() + U;
  RedFilesLabel->SetBounds(rx, top, std::max(0, Width - rx - U), lh);
  GreenFilesLabel->SetBounds(lx, top + lh, std::max(0, Width - lx - U), lh);
  FitColumns();
}

void TCMFPageView::FitColumns() {
  const int U = unit_;
  wnd::TFont f = CMFtable->Font();
  f.Bold = true;  // the widest the text is drawn
  // No column gets narrower than two units, even when its cells are still empty, as they are if
  // the page is laid out before it is first drawn.
  std::vector<int> need(kCols, 2 * U);
  int sum = 0;
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < CMFtable->RowCount(); ++r)
      need[c] = std::max(need[c], wnd::TextWidth(f, CMFtable->Cell(c, r)) + U);
    sum += need[c];
  }
  // The room inside the frame and the scroll bar.
  const int spare = std::max(0, CMFtable->Width() - 2 * U - sum) / kCols;
  // The spare width is shared equally: a table 770 wide with U = 15 and texts needing 600 leaves
  // 140, so each of the 5 columns gets 28 more. When the texts need more than the table has, the
  // share is 0 and the columns keep their full need.
  for (int c = 0; c < kCols; ++c) CMFtable->SetColWidth(c, need[c] + spare);
}

void TCMFPageView::CMFtableMouseDown(int Col, int Row) {
  // Cleared on every right click, so that the period of an earlier click on a label is not taken
  // for this one.
  cmfPage.AlternativeSLMethodPopupYearNo = -5;
  if (Col == 0 && Row >= 4) {
    const int period = Row - 3;
    if (period < 1 || period > SimRec().NumYear) {
      qmutil::InternalErrorMessage("AlternativeSLMethodPopupYearNo is out of range", 0);
      return;
    }
    // Set before the callback runs, so that the popup's commands can find the period. A click on
    // row 5 gives period 2.
    cmfPage.AlternativeSLMethodPopupYearNo = period;
    if (OnAlternativeMethodPopup) OnAlternativeMethodPopup(period);
    return;
  }
  // Also turns away the labels of rows 0 to 3, which the branch above let through.
  if (!CheckIfAllowCMFPopup(Row, Col)) return;
  // With a block selected the block stays; otherwise the clicked cell
  // becomes the current one.
  const bool block = Selection().Block;
  if (!block) {
    CMFtable->SetCurrent(Col, Row);
    // The commands act on the grid's current cell. If it did not move to the clicked one, they
    // would change another cell's entry, so the popup is not opened.
    if (CMFtable->Row() != Row || CMFtable->Col() != Col) {
      qmutil::InternalErrorMessage("Active Cell did not follow right click", 0);
      return;
    }
  }
  // Must come after the current cell has moved, since the entries are set for that cell.
  PreparePopup(block);
  Repaint();
  // The popup opens where the cell was clicked.
  const wnd::TPoint at = CMFtable->RightClickPoint();
  CMFPopupMenu.Popup(CMFtable, at.X, at.Y);
}

void TCMFPageView::CMFtableContextMenuKey() {
  cmfPage.AlternativeSLMethodPopupYearNo = -5;
  const bool block = Selection().Block;
  // With a block selected the popup opens at this fixed cell and the cell check is skipped, as the
  // entries then follow the block's rules.
  int col = 1, row = 2;
  if (!block) {
    col = Col();
    row = Row();
    if (!CheckIfAllowCMFPopup(row, col)) return;
  }
  PreparePopup(block);
  Repaint();
  // 90% across and 80% down the anchor cell, as the screen shows it.
  const wnd::TRect cell = wnd::CellScreenRect(*CMFtable, col, row);
  const wnd::TRect grid = wnd::ScreenRect(CMFtable);
  const int x = cell.Right - cell.Width() / 10, y = cell.Bottom - 2 * cell.Height() / 10;
  // The point was worked out on the screen, while the popup takes it relative to the grid, so the
  // grid's corner is taken off. In a cell 100 wide and 30 high it lies 10 from the right edge and
  // 6 from the bottom.
  CMFPopupMenu.Popup(CMFtable, x - grid.Left, y - grid.Top);
}

void TCMFPageView::PreparePopup(bool block) {
  const TCMFPopup p = BeforeCMFPopupMenuPopsup(this->Row(), this->Col(), block);
  // Ties each menu name to its rule. The pointers lead into the local p, so the table is of use
  // only within this call. Every name must match one given to AddEntry, because the item found is
  // used without a test for null.
  const std::pair<const char*, const TCMFPopupItem*> items[] = {
      {"SelectOne1", &p.SelectOne},
      {"EditCMFBit", &p.Edit},
      {"CheckFilesNamedHere1", &p.CheckFilesNamedHere},
      {"Common1", &p.Common},
      {"None1", &p.None},
      {"CheckClosure1", &p.CheckClosure},
      {"CheckClosureSaveEnvironmentFile1", &p.CheckClosureSaveEnv},
      {"CheckClosureandShocks1", &p.CheckClosureAndShocks},
      {"LoadClosureShocksintoTessary1", &p.LoadIntoTessary},
      {"EditFilesSelectedCells1", &p.EditFilesSelected},
      {"HelpCMFPage1", &p.Help},
  };
  // The entries that change the simulation or check it are disabled while
  // a big job runs.
  static const std::set<std::string> busy{"SelectOne1",          "None1",         "EditCMFBit",
                                          "CheckFilesNamedHere1", "CheckClosure1", "CheckClosureandShocks1"};
  // A running big job can only take away: it disables the entries listed as busy, but never
  // enables one that the cell's rules refuse, and it leaves visibility alone.
  for (const auto& [name, state] : items) {
    wnd::TMenuItem* i = PopupItem(name);
    i->Visible = state->Visible;
    i->Enabled = state->Enabled && (runeng::bigjob.ControlsEnabled || !busy.count(name));
  }
}

}  // namespace dravol
