/*
 * Stops the run with a program error when called: the arguments go unread except errmes, which
 * receives the message that is then passed to error_stop.
 */
#include "solver/sim/ngsim.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

void ngsim(std::string_view, bool, bool&, bool&, bool, std::string_view, rt::text_ref, bool, std::string_view,
           std::int32_t, std::int32_t, std::int32_t&, std::int32_t, bool, double, double, bool, std::int32_t,
           std::int32_t, float&, std::string_view, std::string_view, bool, bool, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSIM";
  kx_callinfo::scope ci(kRname);
  errmes = "E-NGSIM not built yet";
  termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
}
