#include "solver/sim/extrapolation.h"

#include <algorithm>
#include <array>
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

namespace extrapolation {

void weights(std::string_view method, std::span<const std::int32_t> steps, std::span<double> w) {
  const std::size_t m = std::min(steps.size(), w.size());
  const auto x = [&](std::int32_t n) {
    const double h = 1.0 / static_cast<double>(std::max(n, 1));
    return method == "midpt" || method == "gragg" ? h * h : h;
  };
  for (std::size_t i = 0; i < m; ++i) {
    // A later solution with the same steps takes this one's place.
    bool repeated = false;
    for (std::size_t j = i + 1; j < m; ++j) repeated = repeated || steps[j] == steps[i];
    if (repeated) {
      w[i] = 0.0;
      continue;
    }
    double wi = 1.0;
    for (std::size_t j = 0; j < m; ++j) {
      if (j == i) continue;
      bool dup = false;
      for (std::size_t k = j + 1; k < m; ++k) dup = dup || steps[k] == steps[j];
      if (dup || steps[j] == steps[i]) continue;
      wi *= x(steps[j]) / (x(steps[j]) - x(steps[i]));
    }
    w[i] = wi;
  }
}

double at_zero(std::string_view method, std::span<const std::int32_t> steps, std::span<const double> values) {
  std::array<double, 8> w{};
  const std::size_t m = std::min({steps.size(), values.size(), w.size()});
  weights(method, steps.first(m), std::span(w.data(), m));
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) sum += w[i] * values[i];
  return sum;
}

}  // namespace extrapolation

void ngpext(bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t, std::int32_t, rt::farray_view<float, 3>,
            std::string_view, std::int32_t, bool, bool, bool, bool, std::int32_t, std::int32_t, std::int32_t,
            std::int32_t, std::int32_t, std::int32_t, bool, std::int32_t, bool, rt::farray_view<float, 1>,
            rt::farray_view<float, 1>, std::span<std::int32_t>, std::span<std::int32_t>, std::int32_t,
            rt::text_array_view, std::int32_t, rt::text_array_view, rt::text_ref errmes) {
  not_built("ngpext", errmes);
}

void ngextdat(std::int32_t, std::int32_t, std::span<std::int32_t>, std::int32_t, std::span<std::int32_t>, bool,
              char, double, float, char, bool&, bool&, rt::text_ref errmes) {
  not_built("ngextdat", errmes);
}
