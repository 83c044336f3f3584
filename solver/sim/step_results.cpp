#include "solver/sim/step_results.h"

#include "solver/sim/sim_stops.h"

void ngpbu(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, rt::farray_view<float, 2>, rt::farray_view<float, 1>, std::int32_t&, std::int32_t,
           rt::farray_view<char, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t,
           rt::farray_view<float, 1>, rt::farray_view<char, 2>, std::int32_t, rt::farray_view<std::int32_t, 1>,
           std::int32_t, std::int32_t, bool, bool, std::int32_t, bool, rt::text_ref errmes) {
  sim_stops::not_built("ngpbu", errmes);
}

void ngcmpv(std::int32_t, rt::farray_view<char, 1>, std::int32_t, rt::farray_view<float, 1>, std::int32_t,
            rt::farray_view<float, 1>, bool, rt::text_ref errmes) {
  sim_stops::not_built("ngcmpv", errmes);
}

void ngsmv(std::int32_t, std::int32_t, rt::farray_view<float, 1>, std::int32_t, rt::farray_view<float, 1>,
           rt::farray_view<float, 1>, rt::farray_view<char, 1>, rt::farray_view<std::int32_t, 1>, double,
           std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, rt::text_ref errmes) {
  sim_stops::not_built("ngsmv", errmes);
}

void ngcbsl(std::int32_t, std::int32_t, std::int32_t, rt::farray_view<float, 3>, std::int32_t,
            rt::farray_view<float, 1>, rt::farray_view<float, 2>, bool, rt::farray_view<float, 1>, std::int32_t,
            rt::farray_view<std::int32_t, 1>, rt::farray_view<char, 1>, std::string_view, std::int32_t,
            std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, rt::text_ref errmes) {
  sim_stops::not_built("ngcbsl", errmes);
}
