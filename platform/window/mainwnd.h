// What a main (non-modal) window needs beyond the plain forms: a menu bar
// drawn from a TMenuItem tree, the window's placement (normal bounds and
// maximised state), and the full file chooser the program's Open and Save
// commands use.
//
// The menu bar follows the tree: a top-level item or any item with children
// opens a menu; as it opens, the item's OnClick runs first (the menu-open
// event, where the program enables, checks, shows and captions its items),
// then the menu is drawn from the tree as it is then. An item with the
// caption "-" is a separator. A click on an entry runs the item's OnClick.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace wnd {

class TMainMenu {
 public:
  // Puts a menu bar across the top of the form; the form's controls start
  // below it (the caller places them from `Height()` down).
  explicit TMainMenu(TForm* form);
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;

  // The root: its children are the bar's menus.
  TMenuItem Items;
  // Draws the bar again from the tree (after top-level items change).
  void Rebuild();
  // Height of the bar in pixels.
  int Height() const;

  // What the user sees of an item in its menu, as drawn the last time the
  // menu opened (false when the item is not drawn).
  struct TShownItem {
    std::string Caption;
    bool Visible = false, Enabled = false, Checked = false;
  };
  bool Shown(const TMenuItem* item, TShownItem& shown) const;
  // Opens the menu of an item as the user does (its menu-open event runs
  // and the menu is drawn), then closes it again.
  void Open(TMenuItem* item);
  // Pops a top-level menu open under its title on the screen without
  // waiting (for pictures of the window); `ClosePopup` closes it.
  void Popup(TMenuItem* top);
  void ClosePopup();
  // Chooses an entry as the user does: the menus on its path open in turn
  // and the entry runs only when it is drawn visible and enabled there.
  // False when it could not be chosen.
  bool Choose(TMenuItem* item);
  // Presses a shortcut ("F1", "Ctrl+Alt+C"): the entry with that shortcut
  // runs when it is visible and enabled. False when none did.
  bool PressShortCut(const std::string& shortcut);
  // F1 in an open menu asks for help (`AskHelp`, window.h) on the context
  // of the entry under the pointer, else of the nearest menu above it that
  // has one (the top-level item's, set as its menu opens), and closes the
  // menus. As the user does: the menus on the path to `menu` open in turn,
  // `highlighted` (an entry of it, or none) is under the pointer, and F1 is
  // pressed. False when `menu` could not be opened.
  bool PressHelpKeyIn(TMenuItem* menu, TMenuItem* highlighted = nullptr);

  struct Impl;

 private:
  std::unique_ptr<Impl> d;
};

// ---- Placement ----------------------------------------------------------------------

// The form's normal (restored) bounds and whether it is maximised; a
// minimised form counts as normal.
bool FormMaximized(const TForm& form);
TRect FormNormalBounds(const TForm& form);
// Sets the normal bounds and the show state (1 normal, 3 maximised).
void SetFormNormalBounds(TForm& form, const TRect& bounds, int show_cmd);

// ---- The full file chooser ---------------------------------------------------------------

struct TFileChooserOptions {
  bool Save = false;
  bool MultiSelect = false;
  bool FileMustExist = false;    // Open: names of missing files are refused
  bool OverwritePrompt = false;  // Save: asks before replacing a file
  // Above 0: a Help button, and F1 anywhere in the chooser, ask for this
  // help context.
  int HelpContext = 0;
  std::string Title;
  std::string InitialDir;
  std::string FileName;    // the name shown at first (may be a pattern such as "*.mdf")
  std::string Filter;      // "Description|*.a;*.b|All files|*.*"
  std::string DefaultExt;  // added to a typed name without an extension
  // Asked before the chooser closes with the chosen names; false keeps it open.
  std::function<bool(const std::vector<std::string>&)> CanClose;
};
// True with the chosen names (full names). Under the dialog seam it is
// recorded as an "open" or "save" dialog (Text: the initial folder, Default:
// the name shown) and its answer text holds the names, one per line; a
// refused answer (a missing file, CanClose) takes the next answer, as the
// chooser stays open. In batch mode it is cancelled.
bool RunFileChooser(const TFileChooserOptions& options, std::vector<std::string>& files);

// A menu that pops up over a control (a right click, the context-menu key).
// Its items are a TMenuItem tree; OnPopup runs first, so the owner can show,
// enable and caption them. Under the dialog seam a popup is recorded as a
// dialog of kind "popup" (Text: the point "x,y" in Over; Buttons: the
// visible entries' captions without "&", a disabled one in brackets) and is
// answered by Click(caption): that entry runs when it is visible and
// enabled; any other answer closes the menu. In batch mode nothing pops up.
class TPopupMenu {
 public:
  TPopupMenu() = default;
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  TMenuItem Items;
  std::function<void(TPopupMenu&)> OnPopup;
  // Pops up at (X, Y) of Over and waits for the choice; true when an entry ran.
  // F1 while it is open runs its help entry (see HelpEntry) and closes it.
  bool Popup(TControl* Over, int X, int Y);
  // The entry F1 runs: the first shown and enabled one whose caption begins
  // with "Help"; none when it has no such entry.
  TMenuItem* HelpEntry();
};

}  // namespace wnd
