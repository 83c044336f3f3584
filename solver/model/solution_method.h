// The solution method of a run, told from its name in one place.
//
// The method travels as a short name in a fixed-length, blank-padded field
// ("gragg ", "midpt ", "euler ", "path  " in `fvinc1::method`, the same in
// an earlier run's Solution file and in the Command-file settings); callers
// hand it on as the field's whole text. A name compared as it stands with
// "gragg" is not Gragg's method, and a run whose extrapolation took it so
// combined its two-step solutions in 1/n while its updated data were
// combined in 1/n^2. Every part of the solver that acts on the method asks
// here: the name is trimmed and compared without regard to case, as the
// Command file takes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/model/fvinc1_settings.h"

namespace solution_method {

// Johansen's method runs as a one-step "euler"; anything else is `other`.
enum class kind { euler, midpoint, gragg, path, other };

constexpr bool same_name(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The method a name stands for.
constexpr kind of(std::string_view name) noexcept {
  const std::string_view m = rt::trim(name);
  if (same_name(m, "gragg")) return kind::gragg;
  if (same_name(m, "midpt")) return kind::midpoint;
  if (same_name(m, "euler")) return kind::euler;
  if (same_name(m, "path")) return kind::path;
  return kind::other;
}

// The letters that choose a method, by the first letter of its name in the
// Command file's "method = ..." and after "-meth=" on the command line:
// Johansen's, Euler's, the midpoint, Gragg's, the path and Newton's.
inline constexpr std::string_view kLetters = "jemgpn";

// The run's own method (`fvinc1::method`).
inline kind current() noexcept { return of(fvinc1::method.view()); }

// The midpoint and Gragg methods: each pass after the first steps from the
// solution two steps back (the Data Work file keeps those values), their
// errors go as 1/n^2.
constexpr bool two_step(kind k) noexcept { return k == kind::midpoint || k == kind::gragg; }
constexpr bool two_step(std::string_view name) noexcept { return two_step(of(name)); }

// The power of 1/n in which the solutions of different step counts are
// extrapolated to zero step length: 2 for the two-step methods, 1 for
// Euler's method (and any other).
constexpr int extrapolation_power(kind k) noexcept { return two_step(k) ? 2 : 1; }
constexpr int extrapolation_power(std::string_view name) noexcept { return extrapolation_power(of(name)); }

// Where an n-step solution stands on the axis the extrapolation works on:
// the step length 1/n, in the method's power (at least one step).
constexpr double extrapolation_abscissa(kind k, std::int32_t nstep) noexcept {
  const double h = 1.0 / static_cast<double>(nstep > 1 ? nstep : 1);
  return extrapolation_power(k) == 2 ? h * h : h;
}
constexpr double extrapolation_abscissa(std::string_view name, std::int32_t nstep) noexcept {
  return extrapolation_abscissa(of(name), nstep);
}

// How the reports name a multi-step method: the Solution and updated data
// files' history ("  2,4,6-step simulation using Gragg's method.") and the
// extrapolation accuracy file's heading ("  Gragg's Method."). Empty for a
// kind with no multi-step solutions (the path, a name of no method), which
// those reports refuse.
struct report_names {
  std::string_view history;
  std::string_view accuracy_heading;
};
constexpr report_names names_in_reports(kind k) noexcept {
  switch (k) {
    case kind::euler: return {"Euler's method.", "Euler's Method."};
    case kind::midpoint: return {"the midpoint method.", "Midpoint Method."};
    case kind::gragg: return {"Gragg's method.", "Gragg's Method."};
    case kind::path:
    case kind::other: break;
  }
  return {};
}

// The passes of an n-step solution: Gragg's method closes with one more.
constexpr std::int32_t passes(kind k, std::int32_t nstep) noexcept { return k == kind::gragg ? nstep + 1 : nstep; }

}  // namespace solution_method
