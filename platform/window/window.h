// The window layer of the orchestrator: forms, the kit's controls, menus,
// timers, bitmaps, fonts, clipboard, cursors, screens, dialogs and choosers.
//
// Drawn with Qt Widgets; no Qt type appears in this header, so the layers
// above never see the toolkit. Controls are placed with absolute bounds, as
// the forms were designed, and every geometry figure is in pixels.
//
// Modal dialogs have three ways to end:
//  - on a display, the user answers;
//  - in batch mode (no display), the dialog writes its caption, text and
//    buttons to the batch log and standard error and takes its default;
//  - under the test seam (`DialogSeam`), it is recorded and answered from the
//    queue the test filled; an empty queue throws `UnansweredDialog`, so a
//    test never blocks on a dialog it did not expect.
//
//   wnd::Start();
//   wnd::DialogSeam seam;                       // records and answers
//   seam.Answer(wnd::mrYes);
//   int r = some_call_that_asks();              // == mrYes
//   EXPECT_EQ(seam.Shown()[0].Text, "...");
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace wnd {

// ---- Geometry -----------------------------------------------------------------------

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// ---- Message-dialog vocabulary ------------------------------------------------------

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
inline constexpr int kMsgDlgBtnCount = 12;
// A set of buttons, bit = ordinal.
using TMsgDlgButtons = std::uint16_t;
constexpr TMsgDlgButtons Btn(TMsgDlgBtn b) { return static_cast<TMsgDlgButtons>(1u << b); }
template <class... B>
constexpr TMsgDlgButtons Btns(B... b) { return static_cast<TMsgDlgButtons>((Btn(b) | ... | 0)); }
constexpr bool HasBtn(TMsgDlgButtons set, int b) { return b >= 0 && b < 16 && ((set >> b) & 1u) != 0; }

inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                     mrNo = 7, mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

// The modal result each button kind returns (mbHelp: 0).
int ModalResultOf(TMsgDlgBtn b);
// The standard caption of a button kind ("Yes", "OK", "Close", ...).
std::string StandardCaption(TMsgDlgBtn b);
// "Warning", "Error", "Information", "Confirm" or "" for mtCustom.
std::string StandardDlgCaption(TMsgDlgType t);

// ---- Application --------------------------------------------------------------------

// Starts the toolkit once (later calls do nothing). Without a display (no
// DISPLAY or WAYLAND_DISPLAY) it runs offscreen and switches batch mode on.
void Start();
bool Started();
// Batch mode: modal dialogs answer with their default instead of waiting.
bool BatchMode();
void SetBatchMode(bool on);
// Where batch mode writes each dialog it answered (the kit points it at the
// audit log); standard error gets the lines too.
void SetBatchLog(std::function<void(const std::string&)> log);
// The texts of the dialogs batch mode has answered so far, in order: what
// a batch run was told, for its own log to say.
const std::vector<std::string>& BatchAnsweredTexts();
// Handles the window system's pending events. An exception that a timer's
// handler threw (a fatal stop of the program) is thrown here, by the
// outermost call outside every modal loop, once the toolkit's event
// handling has returned; no timer runs while one is pending.
void ProcessMessages();
void Beep();
// Minimises every window of the program.
void MinimizeApplication();
// How often `Beep` sounded (the window layer has no speaker in tests).
int BeepCount();
// The application's title (window title of its forms without one).
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// ---- Fonts --------------------------------------------------------------------------

// Height in pixels (negative: character height without internal leading, as
// the forms give it); Size in points.
struct TFont {
  std::string Name;
  int Height = -12;
  bool Bold = false;
  bool Underline = false;
  int Size() const;          // points at the primary screen's resolution
  void SetSize(int points);  // sets Height accordingly
};
std::vector<std::string> InstalledFonts();
TFont MenuFont();
TFont MessageFont();
TFont DefaultFont();  // the application's default font for new controls
void SetDefaultFont(const TFont& f);
int TextWidth(const TFont& f, const std::string& text);
int TextHeight(const TFont& f);
// The width of a vertical scroll bar (the height of a horizontal one).
int ScrollBarExtent();
// The height the system gives a menu item in the given font.
int MenuItemHeight(const TFont& f);

// ---- Screens ------------------------------------------------------------------------

struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
  bool Primary = false;
  int PixelsPerInch = 96;
};
std::vector<TMonitor> Monitors();
int ScreenWidth();
int ScreenHeight();

// ---- Bitmaps ------------------------------------------------------------------------

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&);
  TBitmap& operator=(const TBitmap&);
  int Width() const;
  int Height() const;
  bool Empty() const;
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argb);
  // A copy of the picture stretched to the new size.
  TBitmap Stretched(int width, int height) const;
  // Writes the picture: a PNG file for a name ending in ".png" (any case),
  // else a Windows bitmap file; false when it cannot be written.
  bool SaveToFile(const std::string& file) const;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// ---- Controls -----------------------------------------------------------------------

class TForm;

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  std::string Name;
  int Tag = 0;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // The size the control needs to show its caption whole in its font (with
  // a check box's box), as the toolkit reckons it.
  int NeededWidth() const;
  int NeededHeight() const;
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  TRect BoundsRect() const;
  int ClientWidth() const;
  int ClientHeight() const;
  bool Visible() const;
  void SetVisible(bool v);
  bool Enabled() const;
  void SetEnabled(bool v);
  // Gives it the keys (within its window).
  void SetFocus();
  std::string Hint() const;
  void SetHint(const std::string& h);
  TFont Font() const;
  virtual void SetFont(const TFont& f);
  // The background colour (RGB, red in the high byte); the window system's
  // own until set.
  std::uint32_t Colour() const;
  void SetColour(std::uint32_t rgb);
  // The colour of the control's text (RGB); black until set.
  std::uint32_t TextColour() const;
  void SetTextColour(std::uint32_t rgb);
  virtual std::string Caption() const;
  virtual void SetCaption(const std::string& c);
  TControl* Parent() const { return parent_; }
  TForm* OwnerForm() const;
  // Direct children in creation order.
  const std::vector<TControl*>& Controls() const { return children_; }
  // Raises the control above its siblings; ZOrder is its place among them
  // (higher is in front).
  void BringToFront();
  int ZOrder() const;
  // Cursor shown over the control (0 default, -11 hour-glass, -21 pointing
  // hand, as the framework numbers them).
  int Cursor() const { return cursor_; }
  void SetCursor(int c);
  virtual const char* ClassName() const { return "TControl"; }

  QWidget* Native() const { return w_; }

 protected:
  TControl(TControl* parent, QWidget* w);
  QWidget* w_;
  TControl* parent_;
  std::vector<TControl*> children_;
  int cursor_ = 0;
  friend class TForm;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TControl* parent);
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  // Word wrap with automatic size: the label keeps its width and takes the
  // height its text needs; without word wrap it takes the text's width
  // (one that shortens its text keeps its width).
  bool WordWrap = false;
  bool AutoSize = true;
  // A label of a long value (a path) on one line: it keeps the width it is
  // given, and a text wider than that is drawn with its middle left out
  // (an ellipsis between its start and its end), whole in the label's hint
  // while it is cut (unless the label has a hint of its own). With word wrap
  // the lines still break where the text may (spaces, slashes), and only a
  // piece with nowhere to break wider than the label (a very long folder
  // name) is shortened so. Caption() is the whole
  // text. Set before the caption.
  bool ElideMiddle = false;
  // The text as drawn: the caption, or its shortened form.
  std::string ShownCaption() const;
  void AdjustSize();
  void SetFont(const TFont& f) override;
  // A click on the label (the left button released over it).
  std::function<void(TLabel&)> OnClick;
  void Click();
  // A double click with the left button.
  std::function<void(TLabel&)> OnDblClick;
  void DblClick();
  const char* ClassName() const override { return "TLabel"; }
};

class TButton : public TControl {
 public:
  explicit TButton(TControl* parent);
  int ModalResult = 0;
  bool Default = false;
  std::function<void(TButton&)> OnClick;
  void Click();
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  // Whether the accelerator letter of the caption (the one after "&") is
  // drawn underlined and takes its Alt key; a letter not drawn leaves the
  // key to the controls that draw it. Shown at first.
  void SetShowAccelerator(bool show);
  bool ShowAccelerator() const { return showAccelerator_; }
  // The key that clicks it, as the toolkit has it ("Alt+A"); empty: none.
  std::string AcceleratorKey() const;
  const char* ClassName() const override { return "TButton"; }

 private:
  bool showAccelerator_ = true;
};

// A button with a small picture beside its caption: a speed button, a bitmap
// button or a spin button (whose two glyphs are the up and down arrows).
enum class TGlyphButtonKind { Speed, Bitmap, Spin };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
class TGlyphButton : public TButton {
 public:
  TGlyphButton(TControl* parent, TGlyphButtonKind kind);
  TGlyphButtonKind Kind;
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1, Spacing = 4;
  bool Transparent = false;
  TBitmap Glyph;      // the glyph (the up glyph of a spin button)
  TBitmap GlyphDown;  // a spin button's down glyph
  void GlyphChanged();
  const char* ClassName() const override {
    return Kind == TGlyphButtonKind::Speed ? "TSpeedButton" : Kind == TGlyphButtonKind::Spin ? "TSpinButton" : "TBitBtn";
  }
};

// Events of the value controls below (check box, radio group, spin edit,
// drop-down list) fire when the user changes the value, never when the
// program sets it; the `Click`/`Select`/`StepBy` calls act as the user does.
class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TControl* parent);
  bool Checked() const;
  void SetChecked(bool c);
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  std::function<void(TCheckBox&)> OnClick;
  // Toggles the box as a click does (nothing while disabled).
  void Click();
  const char* ClassName() const override { return "TCheckBox"; }
};

class TImage : public TControl {
 public:
  explicit TImage(TControl* parent);
  // The picture; with AutoSize the control takes its size.
  void SetPicture(const TBitmap& b);
  const TBitmap& Picture() const { return picture_; }
  bool AutoSize = false;

 private:
  TBitmap picture_;

 public:
  const char* ClassName() const override { return "TImage"; }
};

// A one-line text field.
class TEdit : public TControl {
 public:
  explicit TEdit(TControl* parent);
  std::string Text() const;
  void SetText(const std::string& t);
  void SetFocus();
  // Longest text the user may type (0: no limit).
  int MaxLength() const;
  void SetMaxLength(int n);
  // Lets the user type only digits (an empty field stays possible).
  bool NumbersOnly() const;
  void SetNumbersOnly(bool on);
  // Lets the user type only these characters (ASCII; "": any): a typed or
  // pasted text that holds another is kept out of the field, and OnRefused
  // is told the text the field would have held. The program's SetText is
  // not checked.
  void SetAllowedCharacters(const std::string& chars);
  std::function<void(TEdit&, const std::string& refused)> OnRefused;
  // Types the text at the cursor as the user does (the limits above apply:
  // text they refuse leaves the field as it was).
  void TypeText(const std::string& t);
  // True when the control would take the keyboard input of its window.
  bool Focused() const;
  // The typing cursor's place (0: before the first character).
  int CursorPos() const;
  void SetCursorPos(int pos);
  // The user changed the text (typing, TypeText); never fired by SetText.
  std::function<void(TEdit&)> OnChange;
  // The field took the keyboard focus (clicked or tabbed into).
  std::function<void(TEdit&)> OnEnter;
  // Enters the field as the user does: OnEnter runs.
  void Enter();
  // The field lost the keyboard focus.
  std::function<void(TEdit&)> OnExit;
  // Leaves the field as the user does: OnExit runs.
  void Exit();
  // A click into the field (the left button released over it), told after
  // the field has placed its caret.
  std::function<void(TEdit&)> OnClick;
  // Clicks into the middle of the field as the user does (the window
  // system's own press and release).
  void Click();
  void SelectAll();
  std::string SelectedText() const;
  // The selection's start (the cursor's place without one) and length.
  void Select(int Start, int Length);
  int SelStart() const;
  int SelLength() const;
  // A paste (Ctrl+V, Shift+Insert, the middle button, the field's menu)
  // reads the text with a bounded wait (ClipboardText); one that brings
  // nothing changes nothing. A drop from another program is a paste of
  // what it brings (a file's path, else its text), answered as a copy
  // (never a move; a drag that offers no copy is refused). With OnPaste
  // set the handler is given the text and puts into the field what it
  // takes; else the text goes in at the cursor, over the selection, under
  // the limits above.
  std::function<void(TEdit&, const std::string& pasted)> OnPaste;
  // Pastes as Ctrl+V does.
  void Paste();
  const char* ClassName() const override { return "TEdit"; }

 private:
  void TakePasted(const std::string& text);

 public:
};

// A multi-line text field; lines without their line breaks.
class TMemo : public TControl {
 public:
  explicit TMemo(TControl* parent);
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  std::string Text() const;
  void SetText(const std::string& t);
  void Clear();
  void Add(const std::string& line);
  bool Modified() const;
  void SetModified(bool m);
  bool ReadOnly = false;
  const char* ClassName() const override { return "TMemo"; }
};

// A plain container (panels and scroll boxes); margins are kept for callers
// that place children inside them.
class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent);
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  const char* ClassName() const override { return "TPanel"; }
};

// A row of pages; one page shows at a time.
class TPageControl : public TControl {
 public:
  explicit TPageControl(TControl* parent);
  // Adds a page (a panel) with a tab caption.
  TPanel* AddPage(const std::string& caption);
  int PageCount() const;
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // Asked before a change (may refuse by returning false); told after it.
  std::function<bool(TPageControl&, int new_index)> OnChanging;
  std::function<void(TPageControl&)> OnChange;
  // Switches the page without asking OnChanging (the caller has asked);
  // OnChange is told.
  void ShowPageUnchecked(int i);
  // The place of a page's tab, in the control's coordinates.
  TRect TabRect(int i) const;
  // Clicks a page's tab as the user does (OnChanging asks first).
  void ClickTab(int i);
  // The least size of every page's contents: where the room below the
  // tabs is smaller, the page scrolls (0, 0: the page takes that room).
  void SetPageExtent(int width, int height);
  const char* ClassName() const override { return "TPageControl"; }
};

// A framed container with a caption in its frame.
class TGroupBox : public TControl {
 public:
  explicit TGroupBox(TControl* parent);
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  const char* ClassName() const override { return "TGroupBox"; }
};

// A framed group of radio buttons, one per item, in `Columns` columns
// filled top to bottom; at most one item is chosen (-1: none).
class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TControl* parent);
  ~TRadioGroup() override;
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  std::vector<std::string> Items() const;
  void SetItems(const std::vector<std::string>& items);
  int Columns() const;
  void SetColumns(int columns);
  int ItemIndex() const;
  void SetItemIndex(int i);
  // The user chose an item (it is ItemIndex by then).
  std::function<void(TRadioGroup&)> OnClick;
  // Gives the keys to the chosen item (the first enabled one when none is).
  void SetFocus();
  // The item whose button has the keys in its window; -1 when none has.
  int FocusedItem() const;
  // Chooses an item as a click on it does (nothing while disabled).
  void Click(int item);
  // One item's button may be disabled while the others stay usable.
  void SetItemEnabled(int item, bool enabled);
  bool ItemEnabled(int item) const;
  // The place of an item's button inside the group.
  TRect ItemBounds(int item) const;
  // The height that shows every row of items whole inside the frame.
  int NeededHeight() const;
  // The width that shows every item (and the caption) whole.
  int NeededWidth() const;
  const char* ClassName() const override { return "TRadioGroup"; }

 private:
  int CaptionRoom() const;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A whole number with up and down arrows, kept within MinValue..MaxValue.
// With `ArrowsOnly` the text cannot be typed into.
class TSpinEdit : public TControl {
 public:
  explicit TSpinEdit(TControl* parent);
  int Value() const;
  void SetValue(int v);  // clamped to the limits
  int MinValue() const;
  int MaxValue() const;
  void SetLimits(int min_value, int max_value);
  int Increment() const;
  void SetIncrement(int step);
  bool ArrowsOnly() const;
  void SetArrowsOnly(bool on);
  std::function<void(TSpinEdit&)> OnChange;
  // Presses the up (positive) or down (negative) arrow that many times.
  void StepBy(int steps);
  const char* ClassName() const override { return "TSpinEdit"; }
};

// A drop-down list: the text is always one of the items.
class TComboBox : public TControl {
 public:
  explicit TComboBox(TControl* parent);
  std::vector<std::string> Items() const;
  void SetItems(const std::vector<std::string>& items);
  int ItemIndex() const;
  void SetItemIndex(int i);
  std::string Text() const;  // the chosen item, "" for none
  std::function<void(TComboBox&)> OnChange;
  // Chooses an item as the user does from the list.
  void Select(int item);
  const char* ClassName() const override { return "TComboBox"; }
};

// An up-down control's two buttons.
enum TUDBtnType { btNext, btPrev };
class TUpDown : public TControl {
 public:
  explicit TUpDown(TControl* parent);
  std::function<void(TUpDown&, TUDBtnType)> OnClick;
  const char* ClassName() const override { return "TUpDown"; }
};

// ---- Forms --------------------------------------------------------------------------

using HWND = std::uintptr_t;  // a window of this program; 0 for none

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  HWND Handle() const;
  void SetCaption(const std::string& c) override;
  std::string Caption() const override;
  void SetClientSize(int width, int height);
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  void SetFont(const TFont& f) override;
  // Size limits; 0 means none. The largest size is the whole window's, its
  // frame included (the work area's size keeps the frame on the screen).
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
  void ApplyConstraints();
  // Where the window manager holds the shown form below its least size (a
  // tiling manager's tile: such managers do not honour the least size), the
  // room it gives (left and top 0, the client's width and height); else an
  // empty rectangle. Held so, the form grows no further than that room
  // (`SetClientSize`, the limits) and lays itself out in it.
  TRect ManagerRoom() const;
  // The frame's share of the window's width and height: the frame the window
  // system draws around the shown form, or, before the form is shown, the
  // last one it drew around a form (0 without a window manager).
  int FrameWidth() const;
  int FrameHeight() const;
  int HelpContext = 0;
  int ModalResult = 0;
  // Refuses to close while the modal result is 0 (only a button ends it).
  bool CloseOnlyByButton = false;
  // Modal result taken in batch mode and by `Close`; 0: mrCancel.
  int DefaultResult = 0;
  // Pages that Ctrl+Tab and Ctrl+Shift+Tab move through wherever the focus
  // is in the form (as a click on the tab: the page's change is asked).
  TPageControl* CtrlTabPages = nullptr;
  // Modal result Escape gives; 0: DefaultResult. A message box with a
  // Cancel button takes Cancel, whatever its default.
  int EscapeResult = 0;
  // Modal result the close button of the frame gives; 0: as Escape. A
  // message box takes its Cancel button's, else its No button's.
  int CloseBoxResult = 0;
  // For the dialog record: the kind of dialog and its main text.
  std::string DialogKind = "form";
  std::string DialogType;
  std::string DialogText;
  // The form's owner window (a dialog is owned by its form).
  HWND OwnerWnd = 0;
  // Data the kit keeps with a form for its lifetime (the recorded design
  // glyphs of its buttons).
  std::shared_ptr<void> KitData;
  // All controls of the form, depth first, in creation order.
  std::vector<TControl*> AllControls() const;
  TControl* FindControl(const std::string& name) const;
  // Shows the form modally and returns its modal result (see the header).
  int ShowModal();
  bool Modal() const { return modal_; }
  // Asks the form to close as the window's close command does.
  bool Close();
  // Asked before a form that is not modal closes (its close box, `Close`);
  // false keeps it open.
  std::function<bool(TForm&)> OnCloseQuery;
  // The window system asks a form that is not modal to close (the close
  // button of its frame, the window manager's close key). Set, the form
  // answers itself, by the command that closes it (the main window's
  // Exit), and stays open unless that closes it; unset, the request is
  // `Close`.
  std::function<void(TForm&)> OnCloseRequest;
  // The mouse wheel turned over the form or any of its controls, before the
  // control under the pointer sees it: delta positive away from the user
  // (120 a notch), the modifier keys held; true takes the event from the
  // control.
  struct TWheel {
    int Delta = 0;
    bool Ctrl = false, Shift = false, Alt = false;
  };
  std::function<bool(TForm&, const TWheel&)> OnMouseWheel;
  // A two-finger zoom over the form: at its start, at its end and each step
  // between, with the distance of the fingers (a number that grows as they
  // part; 1000 at the start).
  struct TZoom {
    bool Begin = false, End = false;
    int Distance = 0;
  };
  std::function<void(TForm&, const TZoom&)> OnZoomGesture;
  // The form's client area changed its size (by the user, the window
  // system or the program).
  std::function<void(TForm&)> OnResize;
  // The keys typed into the form reach it before the control that has the
  // focus: OnKeyPress with the character typed (Escape is 27; setting it
  // to 0 takes the key from the control), OnKeyUp with the released key
  // (letters as capitals, Escape 27, Enter 13) and whether Ctrl was held.
  std::function<void(TForm&, char&)> OnKeyPress;
  std::function<void(TForm&, int key, bool ctrl)> OnKeyUp;
  // Ends a modal showing with this result (a button without a result of
  // its own calls it once its checks pass).
  void EndModal(int result);
  // Centres the form on another window (the screen for none or 0).
  void CentreOn(HWND owner);
  void Show();
  void Hide();
  // Places the window's frame with its corner there.
  void SetPosition(int left, int top);
  // The window's own rectangle when it is neither maximised nor minimised
  // (kept while it is, for the restore); setting it while maximised changes
  // only what the restore brings back.
  TRect NormalBounds() const;
  void SetNormalBounds(const TRect& r);

 private:
  bool modal_ = false;
  struct Impl;
  std::unique_ptr<Impl> f_;
  friend struct FormAccess;
};

// The program's windows: the main form, the active form, a form by handle.
TForm* MainForm();
void SetMainForm(TForm* f);
// The window system took the program's windows from under it: the
// connection to the X server broke (the server ended, `xkill`), or another
// program destroyed the main form's window (`xdotool windowclose`). Then
// HANDLER runs, once, on the main thread, and should end the program;
// without one, or when it returns, the program exits with code 1. Nothing
// of the window can be shown or asked by then.
void SetWindowSystemGone(void (*Handler)());
TForm* FormOf(HWND h);
TForm* ActiveForm();  // the form whose window is active, or none
HWND ActiveWindow();  // the system's active window of this program (0: none)
// The modal form on top, or none.
TForm* ActiveModalForm();
bool IsWindow(HWND h);
bool IsWindowVisible(HWND h);
// True when the window system shows the window on its screen: visible and
// exposed (mapped, under X). The desktop always is.
bool IsWindowMapped(HWND h);
// The window system the program draws on ("xcb", "wayland", "offscreen", ...).
std::string WindowSystemName();
bool IsWindowEnabled(HWND h);
TRect WindowRect(HWND h);
void MoveWindow(HWND h, int left, int top);
// Where the control is on the screen, in screen pixels.
TRect ScreenRect(const TControl* c);
// A picture of the window (with its children); an empty bitmap when the
// window has nothing to show. `kDesktopWnd` stands for the whole screen.
inline constexpr HWND kDesktopWnd = 1;
TBitmap GrabWindow(HWND h);
// Asks a window of this program to close as the close button of its frame
// does (the window system's close request); false for anything else.
bool CloseBox(HWND h);
// Posts or sends a key press and release, or a mouse click, to a window of
// this program; false for anything else.
bool SendKey(HWND h, int virtual_key, bool release);
// Presses and releases a key as the user does, into the control of the form
// that has the focus (the form itself when none has): `key` as OnKeyUp
// tells it, `ch` the character it types (0: none), with or without Ctrl.
void TypeKey(TForm& f, int key, char ch, bool ctrl = false);
bool SendMouse(HWND h, int button, bool release);
// F1 asks for help: in a form whose HelpContext is above 0, for that
// context; in an open menu of a menu bar, for its entry's (TMainMenu). The
// handler shows it; nothing happens until one is set.
void SetHelpKeyHandler(std::function<void(int help_context)> handler);
// Asks the handler for a context (nothing for 0 or without a handler).
void AskHelp(int help_context);
// Presses F1 as the user does, into the control of the form that has the
// focus (the form itself when none has).
void PressHelpKey(TForm& f);
// Turns the mouse wheel over a control as the user does; false when the
// control's form or the control took no notice of it.
bool SendWheel(TControl* c, int delta, bool ctrl, bool shift, bool alt);
// Zooms with two fingers over a control as the user does: the start, the
// steps by their scale change (0.1: ten per cent wider), the end; false
// when the control's form took no notice of it.
bool SendZoom(TControl* c, const std::vector<double>& steps);
// Raises and activates a window of this program.
bool RaiseWindow(HWND h);
// Clicks on a form disabled by a modal dialog beep: the window layer calls
// this for a mouse press that reaches a blocked window.
void BlockedClick(HWND h);
// While a modal dialog is open, other windows get no hints and no shortcuts,
// and a mouse press on them beeps (and is dropped). On from InstallModalRules
// until RemoveModalRules.
void InstallModalRules();
void RemoveModalRules();
// How many events the rules dropped so far.
int ModalRulesDropped();
// Sends a hint request, a shortcut request or a mouse press to a control as
// the system would (for tests of the rules).
enum class TestEvent { Hint, ShortCut, MousePress };
void SendTestEvent(TControl* c, TestEvent e);

// ---- Menus and timers ---------------------------------------------------------------

// A menu entry tree. An item belongs to the item it was inserted into;
// destroying an item removes it from its parent and destroys its children.
class TMenuItem {
 public:
  TMenuItem() = default;
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;
  std::string Name;
  std::string Caption;  // "-" makes a separator
  std::string Hint;
  bool Visible = true;
  bool Enabled = true;
  // A check mark; radio items of one GroupIndex show a round mark instead.
  bool Checked = false;
  bool RadioItem = false;
  int GroupIndex = 0;
  int HelpContext = 0;
  std::string ShortCut;
  // On an entry: it was chosen. On an item with children: its menu opens
  // (see TMainMenu in mainwnd.h).
  std::function<void(TMenuItem&)> OnClick;
  void Click();
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  int IndexOf(const TMenuItem* item) const;
  void Insert(int index, TMenuItem* item);  // takes ownership
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);             // gives ownership back
  TMenuItem* Parent() const { return parent_; }

 private:
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TTimer {
 public:
  TTimer();
  ~TTimer();
  int Interval = 1000;
  std::function<void()> OnTimer;
  bool Enabled() const;
  // Disabling also ends the watches of SetWakeDescriptors.
  void SetEnabled(bool on);
  // Runs OnTimer as soon as one of the descriptors becomes readable (a
  // child's exit descriptor when the child ends), as a tick would, and
  // starts the interval again from there; each descriptor wakes the timer
  // once. Replaces the descriptors watched before; a disabled timer (or a
  // window layer not started) watches none. The timer watches duplicates of
  // its own: the caller may close the descriptors at any time.
  void SetWakeDescriptors(const std::vector<int>& fds);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// ---- Clipboard and cursor -----------------------------------------------------------

// False when the clipboard cannot be had.
bool ClipboardSetText(const std::string& text);
bool ClipboardHasText();
// The text of the clipboard, or with Selection of the selection the middle
// button pastes (none where the platform has none). Text another program
// holds is waited for a second at most: from a program that does not
// answer it is "", as it is when there is none.
std::string ClipboardText(bool Selection = false);
// A hook tests use to make the clipboard unavailable for a number of tries.
void SetClipboardBusyTries(int tries);

// The screen cursor (0 default, -11 hour-glass).
int ScreenCursor();
void SetScreenCursor(int c);

// ---- Standard dialogs ---------------------------------------------------------------

// The standard message dialog, not yet shown: an icon ("Image"), the text
// (label "Message") and one button per kind in the set, in kind order, the
// default button's kind marked. The form's Tag is left to the caller.
std::unique_ptr<TForm> CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                           TMsgDlgBtn default_button);
// The input query: true with the edited text, false (value unchanged) on Cancel.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The folder chooser: true with the chosen folder. `validate` runs before the
// choice is accepted and may refuse it (the chooser stays open).
// `instructions`, when not empty, is shown in the chooser below the folders.
bool SelectFolder(const std::string& title, const std::string& initial, std::string& folder, int help_context,
                  const std::function<bool(const std::string&)>& validate, const std::string& instructions = "");
// The file choosers: true with the chosen file.
bool OpenFileDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                    std::string& file);
bool SaveFileDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                    std::string& file);

// ---- Control map ----------------------------------------------------------------------

// What a person sees on the screen, one line per thing, tab-separated:
//   window   <X window id, decimal> x y w h <title>   (each visible top-level window)
//   control  <name> x y w h <caption>                 (each visible control of a form;
//                                                      a label adds the width and
//                                                      height its text needs as
//                                                      drawn (shortened or not); a
//                                                      radio group's items and a
//                                                      list's shown lines follow
//                                                      as <name>:<index>)
//   tab      <page control>:<index> x y w h <caption> (each tab of a page control;
//                                                      the shown page's ends "\t*")
//   pagearea <page control> x y w h                   (the part of its shown page in
//                                                      view, where the page scrolls)
//   menu     <caption> x y w h                        (each title of a menu bar)
//   menuitem <caption> x y w h                        (each entry of an open menu)
//   widget   <class> x y w h <text>                   (buttons, fields and lists of
//                                                      dialogs that are not the kit's)
//   focus    <name or class> x y w h <text>           (the control holding the keys)
// Rectangles are in screen pixels. A script drives the real window with
// the mouse from it.
std::vector<std::string> ControlMapLines();
// Writes the map to `file` now and then every 200 ms while the program runs
// (a new file each time, renamed over the old one).
void StartControlMap(const std::string& file);

// Moves a control (with everything inside it) to the end of its window's
// Tab order: Tab reaches it after every control created after it.
void PutLastInTabOrder(TControl& c);

// ---- Layout checks -------------------------------------------------------------------

// What a person would find cut or covered in a form, one line each: a
// visible control whose text needs more room than its rectangle gives in
// its font (a label's, button's, check box's, group's or radio item's
// caption, a word-wrapped label's piece it cannot break at its whole
// width; a field lower than a line; a list of several lines that shows
// fewer than two), a control that lies outside the widget it is drawn in,
// and two visible controls of one parent that overlap. Hidden controls and
// the pages a page control does not show are left out.
std::vector<std::string> LayoutFaults(const TForm& f);

// ---- Help window ---------------------------------------------------------------------

// Shows a Markdown page in the program's help window (one window, shown
// again for each page and raised), with the title "<application title>
// Help: " + `title`. Links to other pages of its folder open in the same
// window, web addresses with the desktop's opener. Asked from inside a modal
// dialog the window is modal itself, so it can be read and closed. False,
// showing nothing, when the file cannot be read. Under the test seam the
// page is recorded as a dialog of kind "help" (caption: the title, text:
// the file) and not shown; in batch mode it is written to the batch log.
// A link followed to another page titles the window by `title_of` (given
// the page's file name; "" or none: the page's first heading). With a
// `section`, the page opens at its heading of that text (at its top when it
// has none).
bool ShowHelpPage(const std::string& file, const std::string& title,
                  std::function<std::string(const std::string&)> title_of = nullptr,
                  const std::string& section = "");
// The heading the help window opened its page at ("" for the page's top).
std::string HelpSectionShown();
// The page the help window shows now ("" before the first).
std::string HelpPageShown();
// The help window's title now ("" before the first page).
std::string HelpWindowTitle();
// Follows a link of the page shown, as a click on it does (a name relative
// to the page's folder); false when no page is shown.
bool FollowHelpLink(const std::string& href);

// ---- Test seam ----------------------------------------------------------------------

struct DialogRecord {
  std::string Kind;     // "message", "input", "folder", "open", "save" or a form's DialogKind
  std::string Type;     // message dialogs: "warning", "error", ...; else ""
  std::string Caption;
  std::string Text;
  std::vector<std::string> Buttons;  // visible buttons' captions, in order
  std::string Default;               // default button's caption (input: the default text)
  std::string Instructions;          // folder chooser: its instructions text
  int HelpContext = 0;               // file and folder choosers: what their Help and F1 ask for (0: none)
};

struct DialogAnswer {
  int ModalResult = 0;     // the result to close with
  std::string Click;       // or: the caption of a button to click (the dialog stays while it has no result)
  std::string Text;        // input query and choosers: the answer text
  bool Accept = true;      // input query and choosers: OK (true) or Cancel
  std::function<void(TForm&)> Inspect;  // runs on the form before the answer is applied
};

class UnansweredDialog : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// While one exists, every modal dialog is recorded and answered from its
// queue. Only one at a time.
class DialogSeam {
 public:
  DialogSeam();
  ~DialogSeam();
  DialogSeam(const DialogSeam&) = delete;
  DialogSeam& operator=(const DialogSeam&) = delete;
  void Answer(int modal_result);
  void Answer(DialogAnswer a);
  void Click(const std::string& caption);
  void AnswerText(const std::string& text, bool accept = true);
  const std::vector<DialogRecord>& Shown() const { return shown_; }
  std::size_t Pending() const { return answers_.size(); }

  // Used by the window layer: a dialog is recorded once when it opens and
  // takes answers until it closes.
  static DialogSeam* Active();
  void Record(const DialogRecord& r) { shown_.push_back(r); }
  DialogAnswer Next();

 private:
  std::vector<DialogRecord> shown_;
  std::deque<DialogAnswer> answers_;
};

// The record of a form shown as a dialog (visible buttons, default).
DialogRecord RecordOf(const TForm& f);
// How batch mode and the seam describe a record in one line.
std::string DescribeDialog(const DialogRecord& r);

}  // namespace wnd
