// Starting programs and following them (unit `winext`, with the wrappers of
// `kxutil` in kxutil.h). Every program the orchestrator starts goes through
// `SysShellExecuteEx`, which starts it and returns at once; whether it has
// ended is asked later, without blocking, by `SysTaskCompleteEx`.
//
// The arguments go as a vector from the caller to the start: no shell and no
// command line ever sees them.
// Elevated starts are refused. Standard handles are file descriptors, -1 for
// none. Show command, parent window, console title and desktop have no
// meaning for a program started on this system and are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/general.h"

namespace winext {

// The record of a started program, kept by its owner until the program has
// ended and its handles are closed. A zero process handle stands for no program.
struct TProcessInformation {
  std::uint64_t hProcess = 0;
  std::uint64_t hThread = 0;  // always 0 here: a program has one handle
  std::uint32_t dwProcessId = 0;
  std::uint32_t dwThreadId = 0;
};

// Error code of a refused elevated start (EPERM) and its message.
inline constexpr std::int64_t kElevationRefused = 1;
inline constexpr const char* kElevationRefusedMsg =
    "Elevated start refused: programs are never started with raised privileges";

// Starts the program and returns at once. OK with code 0 and an empty
// message, or failed with the system's error code and text (the record then
// stays zero). Title and working folder are trimmed; an empty working folder
// starts the program in the orchestrator's current folder. The arguments
// are kept as they are up to the program's start: no name is ever joined
// into a command line and split again, so each arrives as one argument
// whatever characters it holds; the program's name is never split
// (enclosing double quotes are removed).
general::TSysResult SysShellExecuteEx(const std::string& title, std::uint64_t parent_window,
                                      const std::string& program, const std::vector<std::string>& args,
                                      const std::string& working_folder, int show_cmd, TProcessInformation& pi,
                                      bool elevated, const std::string& desktop, int std_in, int std_out,
                                      int std_err, bool ends_with_caller = true);

// The path trimmed, and enclosed in double quotes when it holds a blank or
// one of & < > ( ) @ ^ | , unless it is enclosed already.
std::string SysPathAddQuotes(const std::string& path);

// True when the program has ended (or there is none). Then the exit code is
// read (4294967295 when it cannot be); while it runs the exit-code argument
// is left as it was. Close mode 0 never closes the handles, 1 when ended,
// 2 always. Never blocks, and never reports a program that still exists as
// ended.
bool SysTaskCompleteEx(TProcessInformation& pi, int close_mode, std::uint32_t& exit_code);

// The command line as the start writes it: the trimmed program through
// SysPathAddQuotes, a blank and the trimmed parameters, trimmed as a whole.
std::string SysBuildCommandLine(const std::string& program, const std::string& params);

// Closes both handles (the program runs on) and zeroes the record.
void SysTaskCloseHandles(TProcessInformation& pi);

// Closes a process handle that is not zero and sets it to zero.
void SysCloseHandle(std::uint64_t& handle);

}  // namespace winext
