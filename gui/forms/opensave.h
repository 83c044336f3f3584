// The program's Open and Save file choosers: one routine with a fixed set of
// options, offered as choose-one, choose-several and save, each as a Boolean
// routine and as a result record. Every file chooser of the main window,
// the archives, scenarios, results and sensitivity analysis goes through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "platform/window/window.h"

namespace opensave {

// Asked before the chooser closes with the chosen names; false keeps it open.
using TCanClose = std::function<bool(const std::vector<std::string>&)>;

// The common routine. InitialFile: only its name part is shown; its folder
// serves when InitialDir is empty. A chosen file in a folder that cannot be
// accessed is refused with a message and gives false.
bool filechoose(std::string& FileName, std::vector<std::string>& Files, bool MultiSelect, bool IsSave,
                int OverwritePrompt, const std::string& InitialFile, const std::string& InitialDir,
                const std::string& Filter, const std::string& Title, int HelpContext, wnd::TForm* Owner,
                const TCanClose& OnCanClose, const std::string& DefaultExt);

bool ChooseFileOpen(std::string& FileName, const std::string& InitialFile, const std::string& InitialDir,
                    const std::string& Filter, const std::string& Title, int HelpContext,
                    wnd::TForm* Owner = nullptr, const TCanClose& OnCanClose = {},
                    const std::string& DefaultExt = "");
// OK, and the chosen file in Msg and Data (empty when cancelled).
kxgenfunc::TResult<> SelectFileOpen(const std::string& InitialFile, const std::string& InitialDir,
                                    const std::string& Filter, const std::string& Title, int HelpContext,
                                    wnd::TForm* Owner = nullptr, const TCanClose& OnCanClose = {},
                                    const std::string& DefaultExt = "");
bool ChooseFilesOpen(std::vector<std::string>& Files, const std::string& InitialFile, const std::string& InitialDir,
                     const std::string& Filter, const std::string& Title, int HelpContext,
                     wnd::TForm* Owner = nullptr, const TCanClose& OnCanClose = {});
// OK and, when OK, the chosen files.
kxgenfunc::TResult<std::vector<std::string>> SelectFilesOpen(const std::string& InitialFile,
                                                              const std::string& InitialDir,
                                                              const std::string& Filter, const std::string& Title,
                                                              int HelpContext, wnd::TForm* Owner = nullptr,
                                                              const TCanClose& OnCanClose = {});
// FileName is also the initial file.
bool ChooseFileSave(std::string& FileName, int OverwritePrompt, const std::string& InitialDir,
                    const std::string& Filter, const std::string& Title, int HelpContext,
                    wnd::TForm* Owner = nullptr, const TCanClose& OnCanClose = {},
                    const std::string& DefaultExt = "");
// OK, and the chosen file in Msg and Data (the initial file when cancelled).
kxgenfunc::TResult<> SelectFileSave(int OverwritePrompt, const std::string& InitialFile,
                                    const std::string& InitialDir, const std::string& Filter,
                                    const std::string& Title, int HelpContext, wnd::TForm* Owner = nullptr,
                                    const TCanClose& OnCanClose = {}, const std::string& DefaultExt = "");

}  // namespace opensave

namespace tempdlg {

// A small message window that closes itself after TimeoutMs (below 1: it
// stays until CloseTempMessage). Shown without waiting; one is tracked.
void ShowTempMessage(wnd::TForm* AOwner, const std::string& Text, const std::string& Caption, int TimeoutMs);
void CloseTempMessage();
// The tracked window, or none.
wnd::TForm* TempMessage();

}  // namespace tempdlg
