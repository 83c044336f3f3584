// The run-time's uniform random generator: uniform reals in [0, 1) whose whole
// seed can be read and written as an array of 4-byte integers, so that a run
// can save the seed and later repeat the same sequence.
//
// The generator is xoshiro128** (Blackman and Vigna); its seed is its four
// 32-bit state words. A seed of all zeros, which would stall it, is replaced
// by a fixed non-zero state.
//
// The seed access goes through `rt::uniform_seed()` hooks so that a test can
// stand in a generator with another seed length.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace rt {

class uniform_generator {
 public:
  static constexpr int seed_size = 4;
  uniform_generator() { reset(); }
  void reset();
  double next();      // uniform in [0, 1), 53 random bits
  float next_float(); // uniform in [0, 1), 24 random bits
  void get_seed(std::span<std::int32_t> seed) const;
  void put_seed(std::span<const std::int32_t> seed);

 private:
  std::uint32_t step();
  std::array<std::uint32_t, 4> s_{};
};

// The process-wide generator.
uniform_generator& uniform();

struct uniform_seed_hooks {
  std::function<int()> size;                                 // seed length, in 4-byte integers
  std::function<void(std::span<std::int32_t>)> get;          // current seed
  std::function<void(std::span<const std::int32_t>)> put;    // new seed
};
uniform_seed_hooks& uniform_seed();
// Back to the process-wide generator, reset to its initial state.
void reset_uniform();

}  // namespace rt
