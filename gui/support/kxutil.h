// The utility unit `kxutil`: starting programs and following them, batch
// files, file operations, temporary files and file identity, the
// environment, program versions and the solver's report files.
#pragma once

#include <cstdint>
#include <string>

#include "gui/support/kxgenfunc.h"
#include "gui/support/winext_process.h"

namespace kxutil {

using kxgenfunc::TResult;

// ---- Starting programs (kxutil_process.cpp) ---------------------------------------

// Starts a program without standard handles; OK, Code and Msg of the start.
TResult<> KXShellExecuteBaseEx(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::string& params, const std::string& working_folder, int show_cmd,
                               winext::TProcessInformation& pi, bool elevated);
// The same, never elevated: returns OK and the message (empty on success).
bool KXShellExecuteBase(const std::string& title, std::uint64_t parent_window, const std::string& program,
                        const std::string& params, const std::string& working_folder, int show_cmd,
                        winext::TProcessInformation& pi, std::string& error_message);
// Starts a program that nobody follows: its handles are closed at once.
TResult<> KXShellExecuteNoWait(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::string& params, const std::string& working_folder, int show_cmd,
                               bool elevated);
// OK when the program has ended; Code its exit code (0 to 4294967295), 0 while it runs.
TResult<> KXTaskCompleteEx(winext::TProcessInformation& pi, int close_mode);
// True when the program has ended; its handles are then closed.
bool KXTaskComplete(winext::TProcessInformation& pi);
// Hands a document or web address to the desktop's opener ("xdg-open");
// the outcome is ignored.
void ExploreWeb(std::uint64_t parent_window, const std::string& document);

}  // namespace kxutil
