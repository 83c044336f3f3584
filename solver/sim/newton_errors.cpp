/*
 * ngrele leaves all its arguments unnamed and unread and goes straight to the not-built stop, with
 * a message buffer of its own since its caller passes none.
 */
#include "solver/sim/newton_errors.h"

#include "solver/sim/sim_stops.h"

void ngrele(std::int32_t, std::int32_t, std::int32_t, char, std::int32_t, rt::farray_view<float, 1>, std::int32_t,
            rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t, rt::text_array_view,
            rt::farray_view<std::int32_t, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t,
            rt::farray_view<float, 1>, std::int32_t) {
  rt::errmes_t errmes;
  sim_stops::not_built("ngrele", errmes);
}
