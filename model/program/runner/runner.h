// The routine runner: runs one routine, or one block, of a model program on
// the state a case file describes and writes what the run produced to a
// result file (docs/routine-cases.md). One small program per model:
//
//   int main(int argc, char** argv) { return runner::main(argc, argv, minicge::routines()); }
//
// Exit code 0 when the run ended (also when an arithmetic error or a failed
// assertion stopped it: the result file then holds its `stop` record), 2
// when the case file is malformed or does not fit the model (a message on
// standard error names the line), 1 for any other failure.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/program/frame/registry.h"
#include "model/program/runner/case_file.h"

namespace runner {

// Runs a case and returns the records of its result file, in order.
// Throws case_error when the case does not fit the model.
std::vector<std::string> run_case(const case_data& c, const frame::model_routines& m);

// Reads `case_path`, runs it, writes `result_path`; messages go to `err`.
int run_files(const std::string& case_path, const std::string& result_path, const frame::model_routines& m,
              std::ostream& err);

int main(int argc, char** argv, const frame::model_routines& m);

}  // namespace runner
