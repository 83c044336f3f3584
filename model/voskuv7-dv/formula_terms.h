// The recurring terms of voskuv7-dv's formulas from XSHRSAVEEV on (blocks
// m00010 to m00016), besides the loops of formula_loops.h: copies, the two
// kinds of guarded percentage, a coefficient times a variable's value over
// 100, and the limits of arrays whose extent was built in.
//
//   o(j, r) = r32(percent_of(ev, sub32(makeb(j, r), vos(j, r)), makeb(j, r), 1, at));  // 100 * (d / x)
//   o(i, r, 1, m) = r32(change_rate(ev, bvdfp(i, j, r), bvdfb(i, j, r), 2, at));       // (p - b) * 100 / b
//
// Every division here allows both zero-divide cases, so the `where` of a
// quotient is never asked for; it names the quantifier indices all the same.
#pragma once

#include <cstdint>
#include <string>

#include "model/program/frame/arith.h"
#include "model/program/frame/eval.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/voskuv7-dv/built_in_extents.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::terms {

using loops::I;

// 100 x (num / den): the binary64 quotient (or the default that takes its
// place) times 100 in binary64, not yet rounded.
template <class Where>
double percent_of(frame::eval& ev, float num, float den, std::int32_t divno, Where&& at) {
  return frame::mul64(100.0, ev.quotient(num, den, frame::both_allowed, divno, at));
}

// out(i, r, s) = 100 * ((a(i, r, s) - b(i, r, s)) / den(i, r, s)) over
// (first, second, S1), each quotient division 1.
inline void rate3(frame::eval& ev, std::int32_t a, std::int32_t b, std::int32_t den, std::int32_t out,
                  std::int32_t first, std::int32_t second) {
  const auto x = frame::coefficient<3>(a, {first, second, 1});
  const auto y = frame::coefficient<3>(b, {first, second, 1});
  const auto d = frame::coefficient<3>(den, {first, second, 1});
  const auto o = frame::coefficient<3>(out, {first, second, 1});
  loops::loop3(first, second, 1, [&](I i, I r, I s) {
    o(i, r, s) = frame::r32(percent_of(ev, frame::sub32(x(i, r, s), y(i, r, s)), d(i, r, s), 1,
                                       [&] { return frame::where{{"i", i, first}, {"r", r, second}, {"s", s, 1}}; }));
  });
}

// (p - b) x 100 / b: the difference and the factor 100 in binary32, the
// quotient in binary64; a default is the value itself (not multiplied).
template <class Where>
double change_rate(frame::eval& ev, float p, float b, std::int32_t divno, Where&& at) {
  return ev.quotient(frame::mul32(frame::sub32(p, b), 100.0f), b, frame::both_allowed, divno, at);
}

// a x q / 100: the product, then the division by the literal, in binary32.
constexpr float times_over_100(float a, float q) { return frame::div32(frame::mul32(a, q), 100.0f); }

// (q / 100) x a: the division by the literal, then the product, in binary32.
constexpr float over_100_times(float q, float a) { return frame::mul32(frame::div32(q, 100.0f), a); }

// The agent terms of FIRM, PRIVATE, GOVT and INVESTMENT at element m of
// set 34: 2 base * q / 100; 3 (base2 - base) * 100 / base; 4 (p - b) * 100
// / b; any other element +0.0 (only the chosen term is evaluated).
// Divisions 1 to 3 in the order written.
template <class Where>
float agent_term(frame::eval& ev, I m, float base, float q, float base2, float p, float b, Where&& at) {
  switch (m) {
    case 2:
      return times_over_100(base, q);
    case 3:
      return frame::r32(change_rate(ev, base2, base, 2, at));
    case 4:
      return frame::r32(change_rate(ev, p, b, 3, at));
    default:
      return 0.0f;
  }
}

// `out`(i, r, d, m) over (S2, S1, fixed 2, fixed 4) at the fixed d, for m
// in set 34: the agent terms of the flows over (S2, S1) and variable `q`.
inline void final_slice(frame::eval& ev, const frame::identity& id, std::int32_t out, I d, std::int32_t base,
                        std::int32_t q, std::int32_t base2, std::int32_t p, std::int32_t b) {
  require_at_most_extent(id, 34, 4);
  const auto vb = frame::coefficient<2>(base, {2, 1});
  const auto vb2 = frame::coefficient<2>(base2, {2, 1});
  const auto vp = frame::coefficient<2>(p, {2, 1});
  const auto vc = frame::coefficient<2>(b, {2, 1});
  const auto vq = frame::variable<2>(q, {2, 1});
  const auto o = frame::coefficient<4>(out, {2, 1, -2, -4});
  loops::loop3(2, 1, 34, [&](I i, I r, I m) {
    o(i, r, d, m) = agent_term(ev, m, vb(i, r), vq(i, r), vb2(i, r), vp(i, r), vc(i, r),
                               [&] { return frame::where{{"i", i, 2}, {"r", r, 1}, {"m", m, 34}}; });
  });
}

// `out`(i, r, d, 1) = ATAX(i, u, r, d) at the fixed u, for d in set 20.
inline void atax_copy(const frame::identity& id, std::int32_t out, I u) {
  require_at_most_extent(id, 20, 2);
  const auto atax = view_of(coef::c00245);
  const auto o = frame::coefficient<4>(out, {2, 1, -2, -4});
  loops::loop3(2, 1, 20, [&](I i, I r, I d) { o(i, r, d, 1) = atax(i, u, r, d); });
}

}  // namespace voskuv7_dv::terms
