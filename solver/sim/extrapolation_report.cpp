#include "solver/sim/extrapolation_report.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "solver/base/termination.h"

namespace {
[[noreturn]] void not_built(std::string_view name, rt::text_ref errmes) {
  errmes = std::string("E-") + std::string(name) + " not built yet";
  std::string rname(name);
  for (char& c : rname) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  termination::error_stop(rname, errmes.view(), termination::prog_err_id);
  throw std::logic_error("error_stop returned");
}
}  // namespace

void ngnfa(float, float, std::int32_t, std::int32_t&, rt::text_ref errmes) { not_built("ngnfa", errmes); }

void ngtds(std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, float, float, float, std::string_view,
           std::int32_t, std::int32_t, std::int32_t&, std::int32_t&, char, std::int32_t&, rt::text_ref errmes) {
  not_built("ngtds", errmes);
}

void ngexsl(std::int32_t, bool, std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
            rt::farray_view<float, 3>, rt::farray_view<float, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t,
            std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>,
            std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::span<std::int32_t>,
            std::int32_t, std::span<std::int32_t>, bool, std::int32_t, rt::text_array_view, std::int32_t,
            std::int32_t, std::int32_t, std::int32_t, rt::text_array_view, rt::text_ref errmes) {
  not_built("ngexsl", errmes);
}
