#include "solver/output/value_writers.h"

#include "solver/model/model_stops.h"

void ngwcvva(std::string_view, std::int32_t, bool, std::string_view, std::int32_t, std::string_view,
             std::string_view, bool, std::string_view, std::string_view, bool, std::int64_t, std::span<float>,
             std::int64_t, bool, std::int64_t, std::span<double>, std::int64_t, bool, std::int64_t,
             std::span<std::int32_t>, std::int64_t, bool, std::span<const std::int32_t>,
             std::span<const std::int32_t>, bool, std::int32_t, rt::text_ref errmes) {
  model_stops::not_built("NGWCVVA", errmes);
}

// --- Short entry of the writers (least form) ---
void ngwcuvv(std::string_view, std::int32_t, std::string_view, std::int32_t, std::string_view, std::string_view, bool,
             bool, rt::text_ref errmes) {
  model_stops::not_built("NGWCUVV", errmes);
}
// --- end ---
