/*
 * Empties the shared analysis by assigning a fresh default value to its four records.
 */
#include "gui/ssa/ssa.h"

#include "gui/ssa/sens.h"

#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace ssa {

void ResetState() {
  state = State{};
  SSAState = TSSAState{};
  SSAReport = TSSAReport{};
  SensKeys = TSensKeys{};
}

}  // namespace ssa
