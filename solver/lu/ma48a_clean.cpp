#include "solver/lu/ma48mod.h"

#include "solver/base/termination.h"
#include "solver/lu/m_ma50flo.h"

namespace ma48mod {

void ma48a_clean(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, rt::farray<float, 1>&,
                 rt::farray<std::int32_t, 1>&, rt::farray<std::int32_t, 1>&, rt::farray_view<std::int32_t, 1>,
                 const float*, const std::int32_t*, std::int32_t* info, float&, rt::farray<std::int32_t, 1>&) {
  info[0] = -99;
  termination::error_stop("MA48A_CLEAN", "E-ma48a_clean not built yet", termination::prog_err_id);
}

void reset() {}

}  // namespace ma48mod
