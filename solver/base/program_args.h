// The program's command line as main() received it, kept for the routines
// that read it (the trace option, the command-line parser).
//
//   int main(int argc, char** argv) { rt::set_program_args(argc, argv); ... }
#pragma once

#include <string>
#include <vector>

namespace rt {

struct program_args_state {
  std::string program;             // argv[0]
  std::vector<std::string> args;   // the arguments after the program name
};
inline program_args_state program_args;

void set_program_args(int argc, char** argv);

}  // namespace rt
