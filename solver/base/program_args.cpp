/*
 * Replaces the stored command line with copies of main's arguments, null ones becoming empty
 * strings.
 */
#include "solver/base/program_args.h"

namespace rt {

void set_program_args(int argc, char** argv) {
  program_args = {};
  if (argc > 0 && argv[0] != nullptr) program_args.program = argv[0];
  for (int k = 1; k < argc; ++k) program_args.args.emplace_back(argv[k] != nullptr ? argv[k] : "");
}

}  // namespace rt
