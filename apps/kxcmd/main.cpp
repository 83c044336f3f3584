// kxcmd: the command processor that runs the orchestrator's batch files.
#include <iostream>
#include <string>
#include <vector>

#include "platform/cmdproc/cmdproc.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return plat::cmdproc::command_main(args, std::cout, std::cerr);
}
