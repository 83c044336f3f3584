#include "solver/closure/chsvs.h"

#include "solver/model/model_stops.h"

void chsvs(std::string_view, std::string_view, std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<std::int32_t, 1>, std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t, std::int32_t, rt::farray_view<char, 1>,
           std::int32_t, std::int32_t, rt::farray_view<char, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t,
           rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>,
           std::int32_t& nfound, bool, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t&, bool, char,
           rt::text_ref errmes) {
  nfound = 0;
  model_stops::not_built("CHSVS", errmes);
}
