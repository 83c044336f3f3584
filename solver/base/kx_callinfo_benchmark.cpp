// Cost of a call-info push and pop without tracing: the price every routine
// of the solver pays at entry and exit. Run: kx_callinfo_benchmark [pairs]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "solver/base/kx_callinfo.h"

namespace {

constexpr char kOuter[] = "BENCH";
constexpr char kInner[] = "KXINNR";

// Kept out of line so the compiler cannot fold the loop body away.
[[gnu::noinline]] void routine(std::int64_t& sink) {
  kx_callinfo::callinfo_push(kInner, 2);
  sink += kx_callinfo::cinfo.stack_ptr;
  kx_callinfo::callinfo_pop(kInner, 2);
}

[[gnu::noinline]] void routine_scoped(std::int64_t& sink) {
  kx_callinfo::scope ci(kInner, 2);
  sink += kx_callinfo::cinfo.stack_ptr;
}

template <class F>
double ns_per_call(std::int64_t n, F f) {
  std::int64_t sink = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (std::int64_t k = 0; k < n; ++k) f(sink);
  auto t1 = std::chrono::steady_clock::now();
  if (sink == 42) std::puts("");
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t n = argc > 1 ? std::atoll(argv[1]) : 100000000;
  kx_callinfo::init_callinfo(0.05f, 55, {});
  kx_callinfo::callinfo_push(kOuter);
  const double empty = ns_per_call(n, [](std::int64_t& s) { s += 1; });
  const double plain = ns_per_call(n, routine);
  const double scoped = ns_per_call(n, routine_scoped);
  kx_callinfo::callinfo_pop(kOuter);
  std::printf("call-info push+pop, tracing off, %lld pairs:\n", static_cast<long long>(n));
  std::printf("  loop alone          %6.2f ns\n", empty);
  std::printf("  push/pop            %6.2f ns per pair\n", plain);
  std::printf("  kx_callinfo::scope  %6.2f ns per pair\n", scoped);
  return 0;
}
