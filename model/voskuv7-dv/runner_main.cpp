// The routine runner of voskuv7-dv (built with the tests, never installed):
//   voskuv7-dv-runner CASE-FILE RESULT-FILE
#include "model/program/runner/runner.h"
#include "model/voskuv7-dv/routines.h"

int main(int argc, char** argv) { return runner::main(argc, argv, voskuv7_dv::routines()); }
