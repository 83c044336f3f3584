/*
 * Stores a message in errmes, calls error_stop with it and then returns error_return; the
 * call-info scope opened first stays active through the stop.
 */
#include "solver/lu/step_singular.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

singular_next ngsim_singular(bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t&, std::int32_t&, bool&, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSIM_SINGULAR";
  kx_callinfo::scope ci(kRname);
  errmes = "E-ngsim_singular not built yet";
  termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  return singular_next::error_return;
}
