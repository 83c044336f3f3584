// The program's start-up and close-down around the main window: the state
// the window's creation prepares (folders, options file, current state),
// the first tick of the job timer that finishes start-up and hands over to
// batch mode or to the user, the close-down that writes the options and the
// current state back, and the whole program for main().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace dravol {

// Prepares the main window's state; Params are the command-line parameters
// (any makes a batch run).
void FormCreate(const std::vector<std::string>& Params);
// The first tick of the job timer: the folder checks, then JustAfterStarting.
void FirstTimerTick();
// The notices of missing post-processing programs, the warning about a
// temporary folder whose name has troublesome characters (until the user
// ignores it), the model; without the spreadsheet program "totvex" the
// program stops with the fatal error "TOTVEX is not available" (exit code
// 1), in batch mode too. Then batch mode: StartBatchRun. Otherwise the
// offer to look at the batch jobs log after a batch run, and, when there is
// no options file yet, the offer to start from a zip archive (the Zip
// menu's "Restore Ingredients from ZIP archive").
void JustAfterStarting();
// Empties the program's own temporary folders (when asked) and writes the
// options file, the position of the window (when given) and the current
// state.
void CloseDown(const wnd::TForm* Window = nullptr);
// The exit code of the program once the window closed.
int ExitCode();

// The main window's calls without a drawn window: batch runs end through
// CloseBatchRun; a close request ends the event loop.
class TDravolinHeadlessForm : public TRecordingForm {
 public:
  bool CloseRequested = false;
  void CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) override;
  void Exit1Click() override;
};

// The messages of the start.
inline constexpr const char* kSecondCopyInBatch =
    "Cannot run in batch mode since another copy of Dravolin is already running.";
inline constexpr const char* kNoDisplay =
    "Dravolin needs a display (DISPLAY or WAYLAND_DISPLAY) for its window, or batch options on its command line.";

// The whole program: start, run until the window closes, close down.
// Returns the process exit code.
int DravolinMain(const std::vector<std::string>& Params);

}  // namespace dravol
