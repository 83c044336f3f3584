#include "solver/sim/program_options.h"

#include "solver/base/kx_callinfo.h"
#include "solver/steps/sim_stops.h"

void ngpop(bool& pgdoeq, bool& pgdods, bool& pgdowr, bool& pgdsim, bool& pgdoud, bool& pgdoas, bool pgdocp, bool tneq,
           bool tnds, bool tnwr, bool tnsm, bool tnud, char ceaa, bool& doud, bool& echall, bool& svef, bool tnas,
           std::int32_t /*numds*/, std::int32_t /*numdso*/, std::int32_t ndspg, std::int32_t /*numwr*/,
           std::int32_t /*numwro*/, std::int32_t nwrpg, std::int32_t /*numas*/, std::int32_t /*numaso*/,
           std::int32_t naspg, std::int32_t numtr, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPOP";
  kx_callinfo::scope ci(kRname);
  // The counts are those of the statements the run can carry out (outside
  // the post-simulation part).
  pgdods = !tnds && ndspg > 0;
  pgdowr = !tnwr && (nwrpg > 0 || numtr > 0);
  pgdoas = !tnas && naspg > 0;
  pgdoeq = !tneq;
  pgdsim = pgdoeq && !tnsm;
  // Updates are made at every step of a simulation; NUD only leaves out the
  // final updated data.
  pgdoud = pgdsim;
  doud = pgdsim && !tnud;
  echall = ceaa == 'y' || ceaa == 'Y';
  // Without equations there is no Equations file to save.
  svef = svef && pgdoeq;
  if (pgdocp && pgdsim && !doud) {
    sim_stops::stop(kRname, errmes, "E-Must do final updates when are complementarities", termination::user_err_id);
  }
}
