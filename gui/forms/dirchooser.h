// The folder chooser: the one way the GUI lets the user pick a folder. The
// window layer's folder dialog asks; every candidate is checked by
// `CommonDirValidationProc` (offer to create a missing folder, insist that it
// be writeable or absolute, then the caller's own check) before it is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window/window.h"

namespace dirchooser {

enum TChooseDirOption : std::uint8_t {
  cdoFolderMustBeWriteable = 1,
  cdoFolderMustBeginWithDriveLetter = 2,  // here: an absolute folder
  cdoUseOldStyleDirChooser = 4,
  cdoPromptFolderCreate = 8,
};
using TChooseDirOptions = std::uint8_t;

struct TDirectoryResult {
  bool OK = false;
  std::string DirSelected;
  bool DirChanged = false;
};

// (folder, chooser identifier, may-select, message)
using TChooseDirValidEvent = std::function<void(const std::string&, std::int32_t, bool&, std::string&)>;
using TChooseDirValidProc = TChooseDirValidEvent;

bool ChooseDir(std::string& Folder, bool MustBeWriteable, int HelpCtx);
TDirectoryResult ChooseDirectory(const std::string& Title, const std::string& InitialDir, int HelpCtx,
                                 TChooseDirOptions Options, const std::string& Instructions);
TDirectoryResult ChooseDirectoryEx(const std::string& Title, wnd::HWND ParentWnd, const std::string& InitialDir,
                                   int HelpCtx, TChooseDirOptions Options, const std::string& Instructions,
                                   std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent);
TDirectoryResult ChooseDirectoryCommon(const std::string& Title, wnd::HWND ParentWnd, const std::string& InitialDir,
                                       int HelpCtx, TChooseDirOptions Options, const std::string& Instructions,
                                       std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent,
                                       const TChooseDirValidProc& ValidationProc);
bool CommonDirValidationProc(wnd::HWND Wnd, const std::string& Dir, TChooseDirOptions Options,
                             std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent,
                             const TChooseDirValidProc& ValidationProc, bool& MaySelect, bool SkipCallerValidation);
// The characters file names may not contain (those from code 32 up).
std::string InvalidFilenameCharsAsStr();
std::string GetCharArrayAsStr(const std::string& chars);

}  // namespace dirchooser
