/*
 * Prints an indented line for each kind of work whose count or flag says there is something to do.
 * Tests run in a fixed order, which is the order of the report, and anyact remembers whether one
 * of the counted actions was found. Simulation is tested last and ends the report, so the
 * no-actions branch is reached only without it.
 */
#include "solver/cmf/nbcdpd.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

// One line of at most 78 characters, in mode "u".
void line(std::int32_t unit, std::string text) {
  if (text.size() > 78) text.resize(78);
  kx_output::kx_to_out_1('u', unit, rt::trim(text));
}

}  // namespace

void nbcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NBCDPD");
  bool anyact = false;
  if (neqpg > 0) {
    // Checked before the Equations line is written, so a run refused here has reported nothing as
    // possible.
    if (!skpsmd) {
      errmes = "E-SKPSMD problem";
      termination::error_stop("NBCDPD", errmes, termination::kInternalError);
      return;
    }
    line(unit, numeq == tnumce ? "     o can create the Equations file"
                               : "     o can create the Equations file (for the condensed system)");
    anyact = true;
  }
  if (ndspg > 0) {
    line(unit, "     o can produce " + std::to_string(ndspg) + " DISPLAYs");
    anyact = true;
  }
  if (nwrpg > 0) {
    line(unit, "     o can carry out " + std::to_string(nwrpg) + " WRITEs");
    anyact = true;
  }
  if (naspg > 0) {
    line(unit, "     o can check " + std::to_string(naspg) + " ASSERTIONs");
    anyact = true;
  }
  if (ntrpg > 0) {
    line(unit, "     o can carry out " + std::to_string(ntrpg) + " TRANSFERs");
    anyact = true;
  }
  if (pgdsim) {
    line(unit, "     o can carry out multi-step simulations");
    return;
  }
  // With nacfat false the line alone is printed and the caller goes on normally.
  if (!anyact) {
    line(unit, "     o can carry out no actions (as yet)");
    if (nacfat) {
      kx_output::kx_to_out_1('u', unit, R"(\\n %% Stopping because are no actions to carry out.)");
      errmes = "E-No actions to carry out";
      termination::error_stop("NBCDPD", errmes, termination::kError);
    }
  }
}
