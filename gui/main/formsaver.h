// Two small services of the windows: the form state saver, which remembers
// for the rest of the run what the user last chose in a dialog's controls
// and puts it back the next time the dialog opens, and the main window's
// position kept in section "xpos" of the options file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gui/support/kxinifiles.h"
#include "platform/window/window.h"

namespace formsaver {

// A saved value: an integer (indices, check states as ordinals), a Boolean
// or a text.
using TSavedValue = std::variant<std::int32_t, bool, std::string>;
using TSavedForm = std::map<std::string, TSavedValue>;

class TFormSaver {
 public:
  TFormSaver();
  ~TFormSaver();
  TFormSaver(const TFormSaver&) = delete;
  TFormSaver& operator=(const TFormSaver&) = delete;

  // Saves the controls of AOwner: all of them when AIncludeComps is empty,
  // else those listed; less those in AExcludeComps.
  void SaveState(const wnd::TForm& AOwner, const std::vector<const wnd::TControl*>& AIncludeComps,
                 const std::vector<const wnd::TControl*>& AExcludeComps, const std::string& ASuffix);
  // Puts them back; nothing when the form was never saved.
  void RestoreState(wnd::TForm& AOwner, const std::vector<const wnd::TControl*>& AIncludeComps,
                    const std::vector<const wnd::TControl*>& AExcludeComps, const std::string& ASuffix);
  void SaveCompState(const wnd::TControl* AComp, TSavedForm* AStorage, int AIndex);
  void RestoreCompState(wnd::TControl* AComp, const TSavedForm* AStorage, int AIndex);
  // The control's name, else its class name + ".IX" + its index; ".IX" +
  // the index for none.
  static std::string GetCompPfx(const wnd::TControl* AComp, int AIndex);
  // The form key: the owner's class name, then "." and the suffix when given.
  static std::string FormKey(const wnd::TForm& AOwner, const std::string& ASuffix);
  const TSavedForm* Saved(const std::string& FormKey) const;
  // Forgets every saved form (tests start from a program just begun).
  void Clear() { FSavedState.clear(); }

 private:
  std::map<std::string, std::unique_ptr<TSavedForm>> FSavedState;
};

// The single saver of the program (made on first use).
TFormSaver& AFS();

}  // namespace formsaver

namespace windpos {

struct TPlacement {
  int ShowCmd = 1;  // 1 normal, 3 maximised
  wnd::TRect NormalPosition;
  wnd::TPoint MinPosition{-1, -1}, MaxPosition{-1, -1};
};

// The window's placement into an open options file ("ShowCmd", "Left",
// "Top", "Right", "Bottom"), and back; the second always fills Placement
// and sets it on the form only when Apply is on.
void SaveFormPosToIniFile(const wnd::TForm& Form, kxinifiles::IMemIniFile& Ini, const std::string& Section);
void LoadFormPosFromIniFile(wnd::TForm& Form, kxinifiles::IMemIniFile& Ini, TPlacement& Placement,
                            const std::string& Section, bool Apply);
// The whole file, section "xpos"; false when it could not be written.
bool SaveWindowPos(const std::string& IniFile, const wnd::TForm& Form);
void LoadWindowPos(const std::string& IniFile, wnd::TForm& Form);
void SwapInt(int& A, int& B);

}  // namespace windpos
