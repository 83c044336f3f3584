// The Closure/Shock page as the user sees it: the table of closure and shock
// files (a string grid showing the page's cell texts in their colours), the
// buttons "Follo&w Pattern" and "As Pr&evious", the legend of the colours,
// and the popup menu of a cell with its rules and commands. The view is
// built inside a page of the main window and draws the simulation record
// again on every Refresh; the record and the rules live in cmfpage.
//
// Grid rows are table rows: row 0 (the column titles) is the grid's heading,
// row 1 the pattern row, row 2 the CMFSTART files, row 3 the common files,
// then one row per period. The buttons and the popup act on the selected
// block of cells, or on the current cell when none is selected.
#pragma once

#include <functional>
#include <string>

#include "gui/main/cmfpage.h"
#include "platform/window/lists.h"
#include "platform/window/mainwnd.h"
#include "platform/window/window.h"

namespace dravol {

class TCMFPageView {
 public:
  explicit TCMFPageView(wnd::TControl* Page);
  TCMFPageView(const TCMFPageView&) = delete;
  TCMFPageView& operator=(const TCMFPageView&) = delete;

  wnd::TLabel* CMFPageTopPanel;
  wnd::TStringGrid* CMFtable;
  wnd::TButton* CMFPatternBtnPanel;
  wnd::TButton* CMFasPreviousBtnPanel;
  wnd::TLabel* RightClickLabel;
  wnd::TLabel* RedFilesLabel;
  wnd::TLabel* GreenFilesLabel;
  wnd::TPopupMenu CMFPopupMenu;
  // A right click on a period's label opens the alternative solution
  // method's popup of the Sim Overview commands, given the period.
  std::function<void(int Period)> OnAlternativeMethodPopup;
  // The popup's entries by name ("SelectOne1", "EditCMFBit", ...).
  wnd::TMenuItem* PopupItem(const std::string& Name) const;

  // Rebuilds the table from the simulation record (nothing changes when the
  // Sim Overview values are refused) and draws it.
  bool Refresh();
  // Draws the texts and colours of every cell again.
  void Repaint();
  // Entering the page: the first period's Base Closure cell is current.
  void EnterPage();
  // Leaving the page: the warning when a first-period data file and a
  // closure or shock file share a short name.
  void LeavePage();
  // The controls' places for a page of Width by Height, U the layout unit.
  void LayOut(int Width, int Height, int U);
  // A right click on a cell: the popup opens when the cell may have it.
  void CMFtableMouseDown(int Col, int Row);
  // The context-menu key: the popup of the anchor cell (with a block
  // selected the CMFStart row's first cell, else the current cell), opened
  // near that cell's bottom right corner.
  void CMFtableContextMenuKey();

 private:
  // Sets the popup's entries for the current cell (or block).
  void PreparePopup(bool Block);
  int Row() const;
  int Col() const;
  // The block of cells selected, or none (then the current cell counts).
  TCMFSelection Selection() const;
  // Each column as wide as its widest text, the table's spare width shared
  // among them.
  void FitColumns();
  int unit_ = 8;  // the layout unit of the last layout
};

}  // namespace dravol
