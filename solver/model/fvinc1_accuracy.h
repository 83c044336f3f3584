// Figures of accuracy of the multi-step solutions (module fvinc1): `machf`,
// how many figures a single-precision value carries (taken from the named
// setting "machf" whenever results are judged), and `reqf`, the figures of
// agreement the run requires (0: none required).
#pragma once

#include <cstdint>

namespace fvinc1 {
inline std::int32_t machf = 6;
inline std::int32_t reqf = 0;
}  // namespace fvinc1
