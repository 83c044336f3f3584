/*
 * Defines four entry points that do no computing: each hands its own name and the caller's errmes
 * to sim_stops::not_built, which alone decides what follows. They share no state and need no order
 * of calls.
 */
#include "solver/sim/shock_steps.h"

#include "solver/sim/sim_stops.h"

// Unused parameters stay unnamed, but their types must match the header's: a differing list would
// define a separate overload and leave the declared one without a body.
void ngnwsh(std::string_view, std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>, std::int32_t,
            std::int32_t, rt::farray_view<float, 1>, rt::text_ref errmes) {
  sim_stops::not_built("ngnwsh", errmes);
}

void ngfssb(std::int32_t, std::int32_t, rt::farray_view<float, 1>, std::int32_t, std::int32_t,
            rt::farray_view<float, 1>, std::int32_t, std::int32_t, rt::farray_view<float, 1>, std::int32_t,
            std::int32_t, std::int32_t, rt::farray_view<char, 2>, rt::text_ref errmes) {
  sim_stops::not_built("ngfssb", errmes);
}

// Neighbouring integers share one type, so the compiler accepts swapped arguments.
void ngpshk(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            rt::farray_view<std::int32_t, 1>, rt::farray_view<char, 1>, std::int32_t, std::int32_t,
            rt::farray_view<float, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
            std::string_view, rt::text_array_view, bool, double, double, std::int32_t,
            rt::farray_view<std::int32_t, 1>, rt::text_ref errmes) {
  sim_stops::not_built("ngpshk", errmes);
}

// The std::int32_t& is not written here; it keeps the caller's value.
void ngprs(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
           std::string_view, std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<char, 1>, std::int32_t, std::int32_t&, rt::farray_view<float, 1>, std::int32_t,
           rt::farray_view<char, 2>, rt::farray_view<float, 1>, rt::farray_view<float, 1>, rt::farray_view<float, 1>,
           bool, double, double, std::int32_t, rt::farray_view<std::int32_t, 1>, rt::text_ref errmes) {
  sim_stops::not_built("ngprs", errmes);
}
