// What the backsolve routines of voskuv7-dv share: short names for their
// arrays and the two binary64 forms of their formulas, a sum over an index
// and a conditional factor.
//
// A backsolve's value is binary32 arithmetic in the order written except
// where a sum or a conditional factor brings in a binary64 value; every
// operation that meets one is binary64, and the value is rounded once when
// it is stored. The files are compiled with -Werror=double-promotion, so a
// binary32 value enters a binary64 operation only through w64 (or a sum).
#pragma once

#include <array>
#include <cstdint>

#include "model/program/frame/arith.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/coefficient_table.h"
#include "model/voskuv7-dv/routines.h"

// One registry entry of backsolve routine R: its name, identity and code,
// the variable it solves (V) and its equation (E).
#define BACKSOLVE_ROUTINE(R, V, E) \
  { .name = #R, .id = &R##_id, .run = &R, .vcno = V, .eqno = E }

namespace voskuv7_dv::bs {

using frame::map;
using frame::r32;
using frame::size;
using frame::w64;

// Arrays by number over their sets (a negative entry is a built-in extent).
inline auto C1(std::int32_t n, std::int32_t a) { return frame::coefficient<1>(n, {a}); }
inline auto C2(std::int32_t n, std::int32_t a, std::int32_t b) { return frame::coefficient<2>(n, {a, b}); }
inline auto C3(std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t c) {
  return frame::coefficient<3>(n, {a, b, c});
}
inline auto C4(std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return frame::coefficient<4>(n, {a, b, c, d});
}
inline auto V1(std::int32_t n, std::int32_t a) { return frame::variable<1>(n, {a}); }
inline auto V2(std::int32_t n, std::int32_t a, std::int32_t b) { return frame::variable<2>(n, {a, b}); }
inline auto V3(std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t c) {
  return frame::variable<3>(n, {a, b, c});
}
inline auto V4(std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return frame::variable<4>(n, {a, b, c, d});
}

// The arrays of the backsolves' table (backsolve_arrays.h) are those of
// the model's (coefficient_table.h), looked up by `view_of`.
using ::voskuv7_dv::coefficient_of;
using ::voskuv7_dv::variable_of;
using ::voskuv7_dv::view_of;

// BS_BIND(vfob, pds) binds the arrays of the table so named to locals of
// the same names, looked up in the order named:
//   const auto vfob = view_of(arrays::vfob); const auto pds = view_of(arrays::pds);
#define BS_BIND(...) __VA_OPT__(BS_BIND_EXPAND(BS_BIND_ONE(__VA_ARGS__)))
#define BS_BIND_ONE(name, ...)                                                \
  const auto name = ::voskuv7_dv::bs::view_of(::voskuv7_dv::bs::arrays::name) \
      __VA_OPT__(; BS_BIND_NEXT BS_BIND_PARENS(__VA_ARGS__))
#define BS_BIND_NEXT() BS_BIND_ONE
#define BS_BIND_PARENS ()
// Rescans enough for 256 names.
#define BS_BIND_EXPAND(...) BS_BIND_EXPAND4(BS_BIND_EXPAND4(BS_BIND_EXPAND4(BS_BIND_EXPAND4(__VA_ARGS__))))
#define BS_BIND_EXPAND4(...) BS_BIND_EXPAND3(BS_BIND_EXPAND3(BS_BIND_EXPAND3(BS_BIND_EXPAND3(__VA_ARGS__))))
#define BS_BIND_EXPAND3(...) BS_BIND_EXPAND2(BS_BIND_EXPAND2(BS_BIND_EXPAND2(BS_BIND_EXPAND2(__VA_ARGS__))))
#define BS_BIND_EXPAND2(...) BS_BIND_EXPAND1(BS_BIND_EXPAND1(BS_BIND_EXPAND1(BS_BIND_EXPAND1(__VA_ARGS__))))
#define BS_BIND_EXPAND1(...) __VA_ARGS__

// A sum over k = 1..n in binary64 from +0.0: each term (binary32 widened,
// or binary64 as it is, a nested sum's total) added in order.
template <class Term>
double sigma(std::int64_t n, Term&& term) {
  frame::sum64 s;
  for (std::int64_t k = 1; k <= n; ++k) s.add(term(k));
  return s.value();
}

// A sum written with a leading minus as its own total: from +0.0, each
// term subtracted in order.
template <class Term>
double minus_sigma(std::int64_t n, Term&& term) {
  frame::sum64 s;
  for (std::int64_t k = 1; k <= n; ++k) s.sub(term(k));
  return s.value();
}

// A conditional factor: x widened where the condition holds, else 0.
inline double when(bool holds, float x) { return holds ? w64(x) : 0.0; }

// A backsolve routine: the frame around `body()`.
template <class Body>
void run(const frame::identity& id, frame::backsolve_context& ctx, Body&& body) {
  frame::run_backsolve(id, ctx, [&](frame::eval&) { body(); });
}

}  // namespace voskuv7_dv::bs
