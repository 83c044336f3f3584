// The arithmetic of the generated routines, written so that every rounding
// shows in the source.
//
// A routine's value is bit for bit what the model's evaluation rules give:
// binary32 storage and binary32 operations between binary32 values,
// binary64 sums and quotients, one rounding on store, no fused
// multiply-add. The helpers below take exactly the types they name (a
// binary32 operation refuses a double operand at compile time), so a
// widening or a rounding is always a visible call:
//
//   float p = frame::mul32(a(c, r), b(c, r));        // one binary32 product
//   frame::sum64 s;                                  // from +0.0
//   for (...) s.add(frame::mul32(x(k), y(k)));       // each term widened
//   out(j) = frame::r32(frame::mul64(frame::w64(p), s.value()));
//
// Quotients and logarithms that can fail go through `frame::eval` (the
// zero-divide rules, the first-failure record); integer operations whose
// operand may leave the range of a plain operation go through `iadd` and
// its kind, which hand over to kxintop.
#pragma once

#include <cfloat>
#include <cstdint>

#include "solver/runctl/arith_problems.h"

// Model code must evaluate floats in their own type (SSE arithmetic, no
// extended precision) and keep every IEEE rule: these are checked here, at
// compile time, for every file that includes the frame.
static_assert(FLT_EVAL_METHOD == 0, "model code needs FLT_EVAL_METHOD 0 (SSE arithmetic)");
#if defined(__FAST_MATH__) || defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "model code must not be built with fast-math"
#endif

namespace frame {

// ---- binary32 operations: both operands binary32, result rounded to binary32 ----
constexpr float add32(float a, float b) noexcept { return a + b; }
constexpr float sub32(float a, float b) noexcept { return a - b; }
constexpr float mul32(float a, float b) noexcept { return a * b; }
// A binary32 numerator over a literal denominator: a binary32 division with
// no zero test (the literal is never zero).
constexpr float div32(float a, float literal) noexcept { return a / literal; }
constexpr float neg32(float a) noexcept { return -a; }
template <class A, class B> float add32(A, B) = delete;
template <class A, class B> float sub32(A, B) = delete;
template <class A, class B> float mul32(A, B) = delete;
template <class A, class B> float div32(A, B) = delete;
template <class A> float neg32(A) = delete;

// ---- binary64 operations: both operands binary64 ----
constexpr double add64(double a, double b) noexcept { return a + b; }
constexpr double sub64(double a, double b) noexcept { return a - b; }
constexpr double mul64(double a, double b) noexcept { return a * b; }
constexpr double neg64(double a) noexcept { return -a; }
template <class A, class B> double add64(A, B) = delete;
template <class A, class B> double sub64(A, B) = delete;
template <class A, class B> double mul64(A, B) = delete;
template <class A> double neg64(A) = delete;

// Widening (exact) and the one rounding on store (to nearest, ties to even).
constexpr double w64(float a) noexcept { return static_cast<double>(a); }
constexpr float r32(double a) noexcept { return static_cast<float>(a); }
template <class A> double w64(A) = delete;
template <class A> float r32(A) = delete;

// A SUM: its own binary64 running total from +0.0; each term is widened (a
// binary32 term) or taken as it is (a binary64 term, a nested SUM's total)
// and added or subtracted in the order written. An empty SUM is +0.0.
class sum64 {
 public:
  constexpr sum64& add(float t) noexcept { total_ += static_cast<double>(t); return *this; }
  constexpr sum64& add(double t) noexcept { total_ += t; return *this; }
  constexpr sum64& sub(float t) noexcept { total_ -= static_cast<double>(t); return *this; }
  constexpr sum64& sub(double t) noexcept { total_ -= t; return *this; }
  template <class T> sum64& add(T) = delete;
  template <class T> sum64& sub(T) = delete;
  constexpr double value() const noexcept { return total_; }
  // The total rounded once, as it is stored.
  constexpr float stored() const noexcept { return static_cast<float>(total_); }

 private:
  double total_ = +0.0;
};

// ---- integer operations of a count ----
// Done directly while both operands lie within -1,000,000,000 to
// 1,000,000,000 (the result cannot leave 4 bytes), else through kxintop,
// which raises the integer-overflow flag that the check after the routine
// reports.
inline constexpr std::int32_t kPlainIntLimit = 1000000000;
constexpr bool plain_int(std::int32_t a, std::int32_t b) noexcept {
  return a >= -kPlainIntLimit && a <= kPlainIntLimit && b >= -kPlainIntLimit && b <= kPlainIntLimit;
}
inline std::int32_t iadd(std::int32_t a, std::int32_t b) { return plain_int(a, b) ? a + b : kxintop('+', a, b); }
inline std::int32_t isub(std::int32_t a, std::int32_t b) { return plain_int(a, b) ? a - b : kxintop('-', a, b); }
// A product of two plain operands can still pass 4 bytes: only small
// factors multiply directly.
inline std::int32_t imul(std::int32_t a, std::int32_t b) {
  constexpr std::int32_t small = 46340;  // 46340^2 < 2^31
  return (a >= -small && a <= small && b >= -small && b <= small) ? a * b : kxintop('*', a, b);
}
inline std::int32_t ipow(std::int32_t a, std::int32_t b) { return kxintop('^', a, b); }

}  // namespace frame
