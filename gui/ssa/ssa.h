// The systematic sensitivity analysis (SSA): the emptying of its state (the
// state itself, which the run engine and the simulation's file names read
// and write, is gui/state/ssastate.h), its conclusion once the big job has
// run its sims (the names of their files are gui/engine/ssafiles.h), and
// the box that ends it.
#pragma once

#include <string>

#include "gui/engine/ssafiles.h"
#include "gui/state/ssastate.h"

namespace ssa {

// Empties the analysis: its state (ssastate.h), the analysis record and its report.
void ResetState();

bool ConcludeSSA(std::string& ErrMsg);
// The main loop's turn: concludes the analysis once the big job has run its
// last sim (ssa::state.SSAConclusionDue); nothing otherwise.
void ConcludeSSAIfDue();
// The box that ends an analysis: which results to open (1 cumulative
// differences, 2 the Policy's, 3 BName's year on year, 4 none).
int AskWhichSSAResults(int NumSims, const std::string& BName);

}  // namespace ssa
