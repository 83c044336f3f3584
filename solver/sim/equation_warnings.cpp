#include "solver/sim/equation_warnings.h"

#include "solver/sim/sim_stops.h"

void zbrens(std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            rt::farray_view<std::int32_t, 1>, std::int32_t, rt::text_ref errmes) {
  sim_stops::not_built("zbrens", errmes);
}
