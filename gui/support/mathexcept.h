// Floating-point exception masks for the length of an operation.
//
//   auto guard = SetMathExceptMask(kAllMathExcept);  // divisions by zero give
//   ...                                              // infinities, not traps
//   // guard released: pending flags cleared, the previous mask restored
//
// Bits: 0 invalid operation, 1 denormal operand, 2 division by zero,
// 3 overflow, 4 underflow, 5 inexact result; 63 masks all six.
#pragma once

#include <cstdint>
#include <memory>

namespace mathexcept {

inline constexpr std::uint32_t kAllMathExcept = 63;

// The guard: while a reference is held the mask stays set; the last release
// clears the pending exception flags without raising and restores the mask
// that was in force before.
class IMathExcept {
 public:
  virtual ~IMathExcept() = default;
};

// Saves the calling thread's mask, sets `mask` and returns the guard.
[[nodiscard]] std::shared_ptr<IMathExcept> SetMathExceptMask(std::uint32_t mask);

// The calling thread's current mask in the bit layout above (for tests).
std::uint32_t CurrentMathExceptMask();

}  // namespace mathexcept
