// What the end of a subinterval's multi-step solutions is made with, below
// the routines that make it (solver/sim/extrapolation.h) and the agreement
// report and automatic accuracy they call: the extrapolation of the
// solutions of n steps to zero and the carrying of a result over the
// subintervals, the work files of the solutions' results, the marks of
// their agreement and the records of the solution work files.
//
// Extrapolation: the polynomial in 1/n (Euler) or 1/n^2 (midpoint, Gragg)
// through the solutions of n steps, taken at zero. Over subintervals a
// percentage-change result compounds and any other adds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/sim/multistep_results.h"

namespace extrapolation {
// The polynomial through the points (x_i, value_i), x_i = 1/n_i for Euler's
// method and 1/n_i^2 for the midpoint and Gragg's methods, taken at x = 0:
// sum of weight_i * value_i, the weights adding up to 1 (so sums of
// columns extrapolate to the extrapolated sum). Solutions with the same
// number of steps count once (the last of them). An unknown method
// extrapolates in 1/n.
void weights(std::string_view method, std::span<const std::int32_t> steps, std::span<double> w);
double at_zero(std::string_view method, std::span<const std::int32_t> steps, std::span<const double> values);

// The weights of one extrapolation (at most 8 solutions), found once and
// applied to every component: at_zero(values) is at_zero(method, steps,
// values) for values of the same count, bit for bit.
struct rule {
  std::array<double, 8> w{};
  std::size_t m = 0;
  rule() = default;
  rule(std::string_view method, std::span<const std::int32_t> steps);
  double at_zero(std::span<const double> values) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < m && i < values.size(); ++i) sum += w[i] * values[i];
    return sum;
  }
};

// A result `x` of this subinterval carried on from `prior`, the result of
// the subintervals before it: compounded for a percentage change (type
// 'p'), added otherwise.
double carry(double prior, double x, char type);

// The run's last subinterval taken over (the chain reaches it through its
// object's `carried`).
using carry_state = multistep_carry;
inline carry_state carried;
inline void reset_state() { carried = {}; }
}  // namespace extrapolation

// The work files of the multi-step solutions' results: the report of
// their agreement (SLX) and the cumulative results of the subtotals before
// this subinterval (PNS) and at its end (ENS), each a unit and whether it
// is open, PNS and ENS with the names they are opened under when first
// wanted (trailing blanks allowed).
struct multistep_work_files {
  std::int32_t slxun = 0;
  bool slxop = false;
  std::int32_t pnsun = 0;
  bool pnsop = false;
  std::int32_t ensun = 0;
  bool ensop = false;
  std::string_view pnsfil;
  std::string_view ensfil;
};

// What the agreement of the solutions marks: the counts of the cumulative
// column by verdict (vsum, kMultistepVerdicts) and by figures (vnpfig,
// 0 .. kMultistepFigures), and each component's accuracy mark (mvxtpc,
// dimmv of them) and code (vnfga, dvnfga of them).
struct accuracy_marks {
  std::span<std::int32_t> vsum;
  std::span<std::int32_t> vnpfig;
  std::int32_t dimmv = 0;
  rt::text_array_view mvxtpc;
  std::int32_t dvnfga = 0;
  rt::text_array_view vnfga;
};

// Records of the solution work files (ENS, PNS): a lead record of a
// 4-character fill and the subtotal number `k`, then the `total` values.
// The one writer and the one reader of the format; a reader whose routine
// has messages of its own for a record that is not the one expected passes
// them.
namespace solution_records {
struct read_messages {
  std::string_view wrong_number = "E-Unexpected subtotal number on a solution work file";
  std::string_view wrong_count = "E-TBCOL problem on a solution work file";
};
void write(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<const float> values,
           std::int32_t total, std::string_view rname, rt::text_ref errmes);
void read(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<float> values, std::int32_t total,
          std::string_view rname, rt::text_ref errmes, const read_messages& messages = {});
}  // namespace solution_records
