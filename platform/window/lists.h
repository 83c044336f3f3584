// List controls of the window layer: a list box whose lines may be chosen
// one at a time or several together, and a grid of text cells with heading
// rows, per-cell hints and optional editing. Like the other controls, their
// events fire for what the user does (or the calls below that act as the
// user), never for values the program sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace wnd {

// A list of text lines. With MultiSelect a click toggles a line and any
// number may be selected; without it a click selects that line only.
class TListBox : public TControl {
 public:
  explicit TListBox(TControl* parent);
  ~TListBox() override;
  std::vector<std::string> Items() const;
  void SetItems(const std::vector<std::string>& items);
  int Count() const;
  std::string Item(int i) const;  // "" outside the list
  void Add(const std::string& item);
  // Removes one line (nothing outside the list).
  void Delete(int i);
  void Clear();
  bool MultiSelect() const;
  void SetMultiSelect(bool on);
  // The current line (the one selected without MultiSelect); -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int i);
  bool Selected(int i) const;
  void SetSelected(int i, bool on);
  int SelCount() const;
  // The user changed the selection; the user opened a line.
  std::function<void(TListBox&)> OnClick;
  std::function<void(TListBox&)> OnDblClick;
  // A click on a line as the user makes it (nothing while disabled).
  void ClickItem(int i);
  void DblClickItem(int i);
  // Keys typed in the list: a character key (setting it to 0 consumes it),
  // and any key by its virtual-key number (93 the context-menu key; set to
  // 0 to consume it).
  std::function<void(TListBox&, char& key)> OnKeyPress;
  std::function<void(TListBox&, int& key)> OnKeyDown;
  // A mouse button released over the list: 1 left, 2 right, at (X, Y) of
  // the list. A right button first selects the line under the point, as a
  // left click there does.
  std::function<void(TListBox&, int button, int x, int y)> OnMouseUp;
  // The height of one line, and the line at a point of the list (-1: none).
  int ItemHeight() const;
  int ItemAtPos(int x, int y) const;
  // Acting as the user: a character key, a key by number, a button
  // released at a point.
  void PressKey(char key);
  void KeyDown(int key);
  void MouseUp(int button, int x, int y);
  const char* ClassName() const override { return "TListBox"; }

 private:
  void MouseUpAt(int button, int x, int y, bool select);
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A grid of ColCount columns and RowCount rows of text; the first FixedRows
// rows are headings (not selectable, not editable). Cells are addressed
// (column, row), both from 0, as the framework's grids are.
class TStringGrid : public TControl {
 public:
  explicit TStringGrid(TControl* parent);
  ~TStringGrid() override;
  int ColCount() const;
  int RowCount() const;
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedRows() const;
  void SetFixedRows(int n);
  std::string Cell(int col, int row) const;  // "" outside the grid
  void SetCell(int col, int row, const std::string& text);
  std::vector<std::string> RowCells(int row) const;
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // The height of every row, heading rows included (the grid's own until
  // set); rows added later take it too.
  int RowHeight(int row) const;
  void SetDefaultRowHeight(int height);
  bool ColVisible(int col) const;
  void SetColVisible(int col, bool on);
  // A hint shown over one cell.
  std::string CellHint(int col, int row) const;
  void SetCellHint(int col, int row, const std::string& hint);
  // How one cell, heading cells included, is drawn: its background and text
  // colours (0xAARRGGBB; 0 for the grid's own) and bold text.
  struct TCellLook {
    std::uint32_t Background = 0, Foreground = 0;
    bool Bold = false;
    bool operator==(const TCellLook&) const = default;
  };
  TCellLook CellLook(int col, int row) const;
  void SetCellLook(int col, int row, const TCellLook& look);
  // The same for a text colour (RGB, red in the high byte) and bold type only;
  // cells are black and normal until set.
  void SetCellLook(int col, int row, std::uint32_t rgb, bool bold);
  std::uint32_t CellColour(int col, int row) const;
  bool CellBold(int col, int row) const;
  // Editing by the user (off by default); OnEdited tells the new text.
  bool Editing() const;
  void SetEditing(bool on);
  // The current cell; -1 when none.
  int Row() const;
  int Col() const;
  void SetCurrent(int col, int row);
  // Several rows may be selected together (the current row always is).
  bool RowSelected(int row) const;
  // With cell blocks on, the user selects a block of cells instead of rows
  // (off by default). SelectedBlock gives the block when it holds more than
  // one cell; SelectBlock selects one as the user drags from its first
  // corner (which becomes the current cell); a click on a cell ends it, a
  // right click inside it keeps it.
  void SetCellBlocks(bool on);
  bool SelectedBlock(int& left, int& top, int& right, int& bottom) const;
  void SelectBlock(int left, int top, int right, int bottom);
  std::function<void(TStringGrid&, int col, int row)> OnClickCell;
  std::function<void(TStringGrid&, int col, int row)> OnDblClickCell;
  std::function<void(TStringGrid&, int col, int row)> OnRightClickCell;
  // Where the last right click was, in the grid's coordinates (a right
  // click made by RightClickCell: the middle of the cell).
  TPoint RightClickPoint() const;
  // A cell's place in the grid's coordinates (empty when not shown).
  TRect CellRect(int col, int row) const;
  std::function<void(TStringGrid&, int col)> OnTitleClick;
  // Key presses of the grid: the character (' ', '\r', ...); setting it to
  // 0 consumes the key.
  std::function<void(TStringGrid&, char& key)> OnKeyPress;
  std::function<void(TStringGrid&, int col, int row, const std::string& text)> OnEdited;
  // Acting as the user: a click, double click or right click on a cell (a
  // row of -1 is the title of the column), a key press, a typed cell.
  void ClickCell(int col, int row);
  void DblClickCell(int col, int row);
  void RightClickCell(int col, int row);
  void ClickTitle(int col);
  void PressKey(char key);
  void EditCell(int col, int row, const std::string& text);
  const char* ClassName() const override { return "TStringGrid"; }

 private:
  void RightClickCellAt(int col, int row, int x, int y);
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The multi-file open chooser: true with the chosen files (the test seam
// answers with the names on lines of their own).
bool OpenFilesDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                     std::vector<std::string>& files);

}  // namespace wnd
