// The example model's routine runner: runs one of its routines or blocks on
// the state a case file describes (docs/routine-cases.md).
#include "model/minicge/minicge_routines.h"
#include "model/program/runner/runner.h"

int main(int argc, char** argv) { return runner::main(argc, argv, minicge::routines()); }
