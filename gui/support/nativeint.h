// The support library's native index type.
#pragma once

#include <cstdint>

namespace kxgenfunc {

// A 64-bit index restricted by contract to 0 .. 2^63-1.
using NativeIntAbs = std::int64_t;

}  // namespace kxgenfunc
