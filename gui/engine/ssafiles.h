// The files of a sensitivity analysis's sims that the big job names and
// writes: each sim's solution kept in the analysis's work folder, and the
// SEQ files that list a sim's solutions once its last period is done. The
// analysis's state is gui/state/ssastate.h; its routines gui/ssa/ssa.h.
#pragma once

#include <string>

namespace ssa {

std::string OutputSolutionFileNameForSSARun(int SimType, int Period, int SSASimNo);
bool WriteTempDirSSASEQFiles(int SSASimNo, std::string& ErrMsg);

}  // namespace ssa
