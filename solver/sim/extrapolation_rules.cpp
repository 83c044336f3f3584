/*
 * Finds the weights that extrapolate multi-step solutions to zero, carries a result over
 * subintervals, and writes and reads the solution work files' records. The free at_zero builds a
 * rule, whose constructor calls weights, and lets that rule sum the values. write and read mirror
 * each other, a lead record first and the values after it, so a change to one side's layout needs
 * the same change in the other.
 */
#include "solver/sim/extrapolation_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "solver/base/model_stops.h"
#include "solver/base/named_settings.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/model/solution_method.h"

namespace extrapolation {

// Each weight is a Lagrange factor taken at zero, the product of x_j / (x_j - x_i) over the other
// distinct step counts. With abscissas 1/n, steps 2 and 4 give 0.25 / (0.25 - 0.5) = -1 and 0.5 /
// (0.5 - 0.25) = 2, so values 10 and 11 extrapolate to 12.
void weights(std::string_view method, std::span<const std::int32_t> steps, std::span<double> w) {
  const std::size_t m = std::min(steps.size(), w.size());
  const auto x = [&](std::int32_t n) { return solution_method::extrapolation_abscissa(method, n); };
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
      // Equal step counts have equal abscissas, so letting one through would divide by zero.
      if (dup || steps[j] == steps[i]) continue;
      wi *= x(steps[j]) / (x(steps[j]) - x(steps[i]));
    }
    w[i] = wi;
  }
}

double carry(double prior, double x, char type) {
  // Compounding 10 percent on 10 percent gives 21, where adding would give 20.
  if (type == 'p') return ((1.0 + prior / 100.0) * (1.0 + x / 100.0) - 1.0) * 100.0;
  return prior + x;
}

rule::rule(std::string_view method, std::span<const std::int32_t> steps) : m(std::min(steps.size(), w.size())) {
  weights(method, steps.first(m), std::span(w.data(), m));
}

double at_zero(std::string_view method, std::span<const std::int32_t> steps, std::span<const double> values) {
  // Steps and values are cut to one count before the weights are found, since weights made for
  // more steps would not add up to 1 over the values present.
  const std::size_t m = std::min({steps.size(), values.size(), std::size_t{8}});
  return rule(method, steps.first(m)).at_zero(values.first(m));
}

}  // namespace extrapolation

namespace {

constexpr std::string_view kFill = "    ";

}  // namespace

namespace solution_records {

void write(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<const float> values,
           std::int32_t total, std::string_view rname, rt::text_ref errmes) {
  std::array<std::byte, 8> lead{};
  std::memcpy(lead.data(), kFill.data(), 4);
  std::memcpy(lead.data() + 4, &k, 4);
  if (const rt::io_status st = rt::write_record(unit, std::span<const std::byte>(lead)); !st.ok()) {
    termination::fatal_stop(rname, errmes.view(), termination::write_err_id, st.code, unit);
  }
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  wr1r1b(unit, mbncol, values, 1, total, mmrlr, kFill, errmes);
}

void read(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<float> values, std::int32_t total,
          std::string_view rname, rt::text_ref errmes, const read_messages& messages) {
  std::array<std::byte, 8> lead{};
  const rt::io_status st = rt::read_record(unit, std::span<std::byte>(lead));
  if (st.end_of_file()) {
    termination::fatal_stop(rname, errmes.view(), termination::end_in_read_err_id, st.code, unit);
  }
  if (!st.ok()) {
    termination::fatal_stop(rname, errmes.view(), termination::read_err_id, st.code, unit);
  }
  std::int32_t got = 0;
  std::memcpy(&got, lead.data() + 4, 4);
  // The number is checked before the values are read, so a mismatch is reported ahead of any use
  // of the wrong subtotal's data.
  if (got != k) model_stops::stop(rname, errmes, messages.wrong_number, termination::prog_err_id);
  std::int32_t nread = 0;
  rt::ftext<4> tfilpb;
  r1r1bd(unit, mbncol, "MBNCOL", values, 1, nread, kFill, tfilpb.ref(), errmes);
  if (nread != total) model_stops::stop(rname, errmes, messages.wrong_count, termination::prog_err_id);
}

}  // namespace solution_records
