// Widths of the token records that statements and expressions are stored in.
#pragma once

#include <cstdint>

namespace lengths {
inline constexpr std::int32_t llrec = 4;   // characters of one token record
inline constexpr std::int32_t llrecm = 3;  // of which payload (after the kind code)
inline constexpr std::int32_t mmind = 7;   // most arguments of one coefficient or variable
}  // namespace lengths
