#include "solver/sim/equation_warnings.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/steps/sim_stops.h"

void zbrens(std::int32_t nwens, bool autacc, std::int32_t nwensalloksubint, std::int32_t nsint, std::int32_t dmstsl,
            std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t totrow, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBRENS";
  kx_callinfo::scope ci(kRname);
  // Under automatic accuracy the subintervals that were redone do not
  // count: their results were thrown away.
  const std::int32_t count = autacc ? nwensalloksubint : nwens;
  if (nwens <= 0 && count <= 0) return;
  // Every solve may name up to a tenth of the equations; more than that on
  // average over all the solves of the run means the results cannot be
  // trusted.
  std::int64_t passes = 0;
  for (std::int32_t m = 1; m <= nmstsl && m <= dmstsl; ++m) passes += mstsl(m) > 0 ? mstsl(m) : 1;
  if (passes < 1) passes = 1;
  const std::int64_t solves = passes * (nsint > 0 ? nsint : 1);
  std::string line = " %% Warnings were given about " + std::to_string(nwens) +
                     " equations not satisfied accurately in the solves of this run.";
  kx_output::kx_to_out_1('t', 0, line);
  if (autacc) {
    kx_output::kx_to_out_1(
        't', 0, "    (" + std::to_string(nwensalloksubint) + " of them in the subintervals that were accepted.)");
  }
  if (static_cast<double>(count) > 0.1 * static_cast<double>(totrow) * static_cast<double>(solves)) {
    kx_output::kx_to_out_1('t', 0,
                           "    That is more than 10 percent of the " + std::to_string(totrow) +
                               " equations in each of the " + std::to_string(solves) + " solves.");
    sim_stops::stop(kRname, errmes, "E-Too many equations not satisfied accurately", termination::user_err_id);
  }
}
