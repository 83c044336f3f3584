// The plain form of the Euler update for the statement services benchmark,
// compiled with the loop alignment of the update service's own loops so that
// the two forms are compared with equally placed code.
#include <cstdint>

[[gnu::noinline]] void euler_plain_loop(const float* c, float* u, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) u[i] = c[i] + u[i];
}
