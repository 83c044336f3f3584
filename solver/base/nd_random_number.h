// The solver's own 64-bit pseudo-random generator: unique texts for temporary
// file names, non-negative 8-byte random integers, and the seeding of the
// run-time uniform generator (kxsrnd).
//
// The generator is xorshift128+ with the shift triple 23, 17, 26, changed so
// that the new state word and the result are both made non-negative. All
// arithmetic wraps around in 64 bits; right shifts are logical; the absolute
// value of the most negative value is itself. With the state still zero
// (before seed_random) every draw is 0.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace nd_random_number {

struct State {
  std::int64_t s[2] = {0, 0};  // s(1), s(2)
};
inline State state;

// Seeds the state from the system clock count and a heap address.
void seed_random();

// The next draw: non-negative, apart from the most negative value.
std::int64_t next_random_i8();

// The next draw as 19 digits with leading zeros (format I19.19).
void random_str_ch19(rt::text_ref ch19);

}  // namespace nd_random_number
