// The complementarity runs are refused when a run is set up; reaching any
// of these routines is a program defect.
#include "solver/sim/complementarity.h"

#include "solver/base/kx_callinfo.h"
#include "solver/steps/sim_stops.h"

// Each routine puts its name in a call-information scope, then passes that name and the caller's
// errmes to sim_stops::not_built, which sets the message and ends the program. The other
// parameters are unnamed because no body reads or writes them, so reference arguments still hold
// the caller's values when the stop comes.
void ngcpep(std::int32_t, rt::farray_view<char, 1>, rt::farray_view<char, 1>, std::int32_t, std::int32_t,
            rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>,
            rt::farray_view<std::int32_t, 1>, std::int32_t&, rt::farray_view<std::int32_t, 1>, std::int32_t&,
            rt::farray_view<std::int32_t, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t&,
            rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>, rt::text_ref errmes) {
  // The scope is a named object so that it lives until the routine ends and is still in place
  // during the stop below.
  kx_callinfo::scope ci("NGCPEP");
  sim_stops::not_built("NGCPEP", errmes);
}

// The run kind is not examined: "approx" and "accurate" end in the same stop.
void ngcppr(std::string_view, std::int32_t, bool, rt::text_ref, std::int32_t&, std::int32_t&, std::int32_t,
            rt::farray_view<std::int32_t, 1>, std::int32_t&, bool&, bool&, bool, bool, bool, bool, bool, bool, bool,
            std::int32_t, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCPPR");
  sim_stops::not_built("NGCPPR", errmes);
}

void ngcpsi(std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, rt::farray_view<char, 1>, std::int32_t,
            std::int32_t, rt::farray_view<float, 1>, double, double, std::int32_t, rt::farray_view<std::int32_t, 1>,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCPSI");
  sim_stops::not_built("NGCPSI", errmes);
}

void ngcpsc(std::string_view, std::int32_t, std::int32_t, std::int32_t, bool, double, bool, bool&, bool, bool,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCPSC");
  sim_stops::not_built("NGCPSC", errmes);
}

// Neither the redo flags nor the five step lengths are assigned before the stop.
void ngcprs(bool&, bool&, bool, std::int32_t, std::int32_t, double&, double&, double&, double&, double&, float, bool,
            std::int32_t&, std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCPRS");
  sim_stops::not_built("NGCPRS", errmes);
}

void ngcpbt(bool, std::int32_t, rt::farray_view<char, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>,
            rt::farray_view<std::int32_t, 1>, std::int32_t, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCPBT");
  // The name here must match the scope's and the routine's, since the test looks for it in the
  // message.
  sim_stops::not_built("NGCPBT", errmes);
}
