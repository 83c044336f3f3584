// Pointer and key events the basic controls of window.h do not tell: mouse
// presses on a picture, the context-menu key in a grid, a drop-down list
// whose items the program draws, centred label text and the program's icon.
//
// Like the other controls, the events fire for what the user does, and the
// calls that act as the user (`MouseDown`, `PressContextMenuKey`, `Select`)
// send the same window-system events a real press does, so a test walks
// the path a person's hand takes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace wnd {

// Mouse buttons as `SendMouse` numbers them.
inline constexpr int kLeftButton = 0, kRightButton = 1, kMiddleButton = 2;

// A picture that tells when a mouse button goes down on it and comes up
// again, and when it was clicked (the left button pressed and released over
// it). The release is told also when the pointer left the picture meanwhile,
// so "click and hold" ends however the user lets go.
class TClickImage : public TImage {
 public:
  explicit TClickImage(TControl* parent);
  // Button and position inside the picture.
  std::function<void(TClickImage&, int button, int x, int y)> OnMouseDown;
  std::function<void(TClickImage&, int button, int x, int y)> OnMouseUp;
  std::function<void(TClickImage&)> OnClick;
  // Acting as the user (nothing while the picture is disabled).
  void MouseDown(int button = kLeftButton, int x = 1, int y = 1);
  void MouseUp(int button = kLeftButton, int x = 1, int y = 1);
  void Click();
  // A button is held down on the picture now.
  bool ButtonHeld() const { return held_ >= 0; }
  const char* ClassName() const override { return "TImage"; }

 private:
  int held_ = -1;
  friend class ClickImageFilter;
};

// The context-menu key (and Shift+F10) in a grid: the handler is told, with
// the grid's current cell, instead of the key acting as a right click on the
// cell that happens to lie under the text cursor. Mouse right clicks stay
// with OnRightClickCell. An empty handler gives the key back to the grid.
void SetContextMenuKeyHandler(TStringGrid& Grid, std::function<void(TStringGrid&)> Handler);
// Presses the key in the grid as the user does.
void PressContextMenuKey(TStringGrid& Grid);
// Where a cell (grid numbering: column, row, heading row included) is shown
// on the screen; an empty rectangle when it is not shown (hidden column,
// outside the grid, the heading row).
TRect CellScreenRect(const TStringGrid& Grid, int Col, int Row);

// A drop-down list whose items the program draws: every item is a list of
// pictures and texts placed inside the item's rectangle (each item has the
// list's width and ItemHeight). The open list and the closed box draw the
// items the same way; the item rectangle is first filled with the list's
// background (the selection colour for the chosen line of the open list).
class TDrawnComboBox : public TControl {
 public:
  struct TPart {
    int X = 0, Y = 0;      // top left inside the item
    TBitmap Picture;       // drawn when not empty
    std::string Text;      // else this text, its top at Y
  };
  using TItem = std::vector<TPart>;
  explicit TDrawnComboBox(TControl* parent);
  ~TDrawnComboBox() override;
  void SetItems(const std::vector<TItem>& items);
  int Count() const;
  TItem Item(int i) const;  // empty outside the list
  int ItemHeight() const;
  void SetItemHeight(int h);
  int ItemIndex() const;
  void SetItemIndex(int i);
  // The user chose an item (it is ItemIndex by then).
  std::function<void(TDrawnComboBox&)> OnChange;
  // Chooses an item as the user does from the open list.
  void Select(int item);
  // An item as the list draws it, the list's width wide: what the user sees.
  TBitmap DrawnItem(int i) const;
  const char* ClassName() const override { return "TComboBox"; }
};

// A label's lines centred in its width (they start at its left until then).
void SetTextCentred(TLabel& Label);
bool TextCentred(const TLabel& Label);

// The program's icon: the picture every window of the program shows in its
// frame and task bar entry (where the window system shows one), and that the
// about box shows. Empty until set.
void SetApplicationIcon(const TBitmap& Icon);
TBitmap ApplicationIcon();
// The icon a form's window carries, at the given size (empty for none).
TBitmap WindowIcon(const TForm& Form, int Size);

}  // namespace wnd
