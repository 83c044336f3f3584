// Native 64-bit integer helpers of the support library.
#pragma once

#include <cstdint>

namespace kxgenfunc {

// A 64-bit index restricted by contract to 0 .. 2^63-1.
using NativeIntAbs = std::int64_t;

// Sets n consecutive 64-bit integers from p on to v; nothing when p is null.
inline void FillNativeInt(std::int64_t* p, std::int64_t n, std::int64_t v) {
  if (p == nullptr) return;
  for (std::int64_t i = 0; i < n; ++i) p[i] = v;
}

}  // namespace kxgenfunc
