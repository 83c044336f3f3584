#include "solver/sim/ngcuv.h"

#include "solver/model/model_stops.h"

void ngcuv(std::int32_t, char, std::span<const std::int32_t>, std::span<const float>, std::span<const std::int32_t>,
           double, float, char, bool&, bool&, rt::text_ref errmes) {
  model_stops::not_built("NGCUV", errmes);
}
