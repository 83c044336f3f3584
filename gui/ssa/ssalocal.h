// Small helpers that several sensitivity-analysis files share: a file in the
// analysis's work folder and the switch that leaves the base rerun out when a
// policy run has closures of its own.
#pragma once

#include <string>

#include "gui/ssa/sens.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"

namespace ssa {

inline std::string Work(const std::string& Name) { return kxsysutils::MakeFullFileName(state.SSAWorkDir, Name); }

inline bool Skip() { return dravol::state.DoNotRerunBaseWithPolClosures; }

}  // namespace ssa
