#include "solver/sim/auto_accuracy.h"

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

void ngceps(std::int32_t, rt::farray_view<float, 1>, std::int32_t, std::int32_t, bool&, bool&, std::int32_t,
            std::int32_t, bool, bool, std::int32_t, rt::text_ref errmes) {
  not_built("ngceps", errmes);
}

void ngacok(std::int32_t, std::int32_t, char, std::int32_t, float, double&, double&, double&, std::int32_t,
            std::span<const std::int32_t>, std::span<const std::int32_t>, std::int32_t,
            std::span<const std::int32_t>, std::span<const std::int32_t>, std::int32_t, std::int32_t,
            rt::farray_view<float, 1>, rt::farray_view<float, 1>, bool, std::int32_t, bool, float, char, bool&,
            bool&, std::int32_t, std::int32_t, bool&, std::int32_t, bool&, std::string_view, bool, std::int32_t,
            bool&, bool, std::int32_t, bool, bool&, rt::text_ref errmes) {
  not_built("ngacok", errmes);
}
