/*
 * Produces uniform reals from four 32-bit state words that each draw advances through step(). The
 * default hooks behind uniform_seed() forward to the one generator that uniform() returns, so
 * reading the seed and putting it back later repeats the sequence from that point.
 */
#include "solver/base/uniform_random.h"

namespace rt {
namespace {

constexpr std::array<std::uint32_t, 4> kInitial = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x13198a2eu};

// k must lie in 1 to 31, as a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uniform_seed_hooks uniform_random_real_hooks() {
  uniform_seed_hooks h;
  h.size = [] { return uniform_generator::seed_size; };
  h.get = [](std::span<std::int32_t> s) { uniform().get_seed(s); };
  h.put = [](std::span<const std::int32_t> s) { uniform().put_seed(s); };
  return h;
}

}  // namespace

void uniform_generator::reset() { s_ = kInitial; }

std::uint32_t uniform_generator::step() {
  const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

double uniform_generator::next() {
  std::uint64_t hi = step() >> 5;  // 27 bits
  std::uint64_t lo = step() >> 6;  // 26 bits
  // hi fills bits 26 to 52 and lo bits 0 to 25, so the largest value, 2^53 - 1, scaled by 2^-53
  // stays below 1.
  return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

float uniform_generator::next_float() { return static_cast<float>(step() >> 8) * (1.0f / 16777216.0f); }

void uniform_generator::get_seed(std::span<std::int32_t> seed) const {
  for (std::size_t i = 0; i < seed.size() && i < s_.size(); ++i) seed[i] = static_cast<std::int32_t>(s_[i]);
}

void uniform_generator::put_seed(std::span<const std::int32_t> seed) {
  bool any = false;
  for (std::size_t i = 0; i < s_.size(); ++i) {
    // A short seed is padded with zeros; words past the fourth are ignored.
    s_[i] = i < seed.size() ? static_cast<std::uint32_t>(seed[i]) : 0u;
    any = any || s_[i] != 0;
  }
  if (!any) s_ = kInitial;
}

uniform_generator& uniform() {
  static uniform_generator g;
  return g;
}

uniform_seed_hooks& uniform_seed() {
  static uniform_seed_hooks h = uniform_random_real_hooks();
  return h;
}

void reset_uniform() {
  uniform().reset();
  uniform_seed() = uniform_random_real_hooks();
}

}  // namespace rt
