// Memory sharing of the simulation: whether the nonzero arrays (nzshm) and
// the coefficients (csshm) are shared between servants. Set from the
// Command file's "share_memory" statements; 0 until then.
#pragma once

#include <cstdint>

namespace ngmemwf {
inline std::int32_t nzshm = 0;
inline std::int32_t csshm = 0;
}  // namespace ngmemwf
