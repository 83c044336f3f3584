/*
 * Keeps two 64-bit words in state and steps them on each draw; seed_random fills them from the
 * clock count and a heap address. The bit work is done unsigned, so overflow wraps and right
 * shifts bring in zeros.
 */
#include "solver/base/nd_random_number.h"

#include <memory>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/numfmt.h"

namespace nd_random_number {
namespace {

using u64 = std::uint64_t;

u64 u(std::int64_t x) { return static_cast<u64>(x); }
std::int64_t i(u64 x) { return static_cast<std::int64_t>(x); }
std::int64_t wrap_abs(std::int64_t x) { return x < 0 ? i(0 - u(x)) : x; }

}  // namespace

std::int64_t next_random_i8() {
  const std::int64_t a = state.s[0];
  const std::int64_t b = state.s[1];
  state.s[0] = b;
  const u64 x = u(a) ^ (u(a) << 23);
  const u64 t = x ^ u(b) ^ (u(b) >> 26) ^ (x >> 17);
  // State 1, 2 gives x = 8388609 and t = 8388675; adding b = 2 returns 8388677.
  state.s[1] = wrap_abs(i(t));
  return wrap_abs(i(u(state.s[1]) + u(b)));
}

void random_str_ch19(rt::text_ref ch19) { ch19 = rt::fmt_i(next_random_i8(), 19, 19); }

void seed_random() {
  auto block = std::make_unique<std::int64_t>(0);
  const u64 p = reinterpret_cast<std::uintptr_t>(block.get());
  const u64 c = u(rt::clocks().count());
  const u64 m = (p << 55) ^ (p << 32);
  const u64 t = c ^ (c >> 26) ^ m ^ (m >> 17);
  // s[1] goes first because s[0] is computed from it.
  state.s[1] = wrap_abs(i(t));
  state.s[0] = i(c ^ u(wrap_abs(i(u(state.s[1]) + c))));
}

}  // namespace nd_random_number
