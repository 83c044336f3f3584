// kxcmd: the command processor that runs the orchestrator's batch files.
#include <iostream>
#include <string>
#include <vector>

#include "platform/cmdproc/cmdproc.h"
#include "platform/process/process.h"
#include "runtime/file_make.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A batch file stopped by a signal takes the program it runs with it,
  // also when the signal reaches this processor alone.
  plat::proc::end_children_on_stop_signals();
  // A write past the file size limit fails and is reported, not the end.
  rt::size_limit_refuses_writes();
  // The locks its caller keeps open for the run's parts stay held by the
  // programs the batch file runs.
  plat::proc::keep_inherited_open_in_parts();
  return plat::cmdproc::command_main(args, std::cout, std::cerr);
}
