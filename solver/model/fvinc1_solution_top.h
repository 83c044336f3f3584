// Run state of module fvinc1 that the set-up of the Solution file reads and
// leaves: whether the shock side is kept in shared memory (`scshm`, never
// on when the top of the Solution file is written) and the number of
// endogenous components of the condensed and backsolved variables
// (`tcndr`), set there.
#pragma once

#include <cstdint>

namespace fvinc1 {
inline bool scshm = false;
inline std::int32_t tcndr = 0;
}  // namespace fvinc1
