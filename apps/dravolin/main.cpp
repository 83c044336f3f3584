// Dravolin: the orchestrator's main window, or a batch run when the command
// line has parameters.
#include <csignal>
#include <string>
#include <vector>

#include "gui/main/dravolapp.h"
#include "platform/process/process.h"
#include "platform/window/window.h"
#include "runtime/file_make.h"
#include "solver/base/process_exit.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  // A job stopped by a signal takes the programs it started with it.
  plat::proc::end_children_on_stop_signals();
  // A window the window system took away (its X server ended, `xkill`, its
  // window destroyed by another program) ends the program as a hang-up
  // does: the job's parts stopped as at a close, the stop in its logs.
  wnd::SetWindowSystemGone([] { plat::proc::stop_as_by_signal(SIGHUP); });
  // A write past the file size limit fails (EFBIG) and is reported as the
  // write error it is, naming the file, instead of ending the job unsaid.
  rt::size_limit_refuses_writes();
  int code = 0;
  const int ended = rt::run_main([&] { code = dravol::DravolinMain(params); });
  return ended != 0 ? ended : code;
}
