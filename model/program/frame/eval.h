// The guarded operations of a routine's body and the state they keep: the
// error code, the two zero-divide counts, the zero-divide values in force
// and the first-failure record in `aritherror`.
//
//   double q = ev.quotient(num, den, frame::ndz_mode, 1,
//                          [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; });
//
// The `where` callable names the active indices (name, 1-based position,
// set number); it runs only when the operation fails for the first time, so
// the usual path of a loop is a plain loop.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "model/program/frame/arith.h"
#include "solver/base/fixed_text.h"
#include "solver/model/aritherror.h"

namespace frame {

// What a zero denominator does. A case that is allowed takes the value in
// force (zdzval, ndzval) and is counted; a refused case is an error: code 3
// (zero by zero) or 4 (nonzero by zero), or code 2 for both under "no
// default". A NaN counts as nonzero.
struct zero_divide_rule {
  bool zdz_allowed;
  bool ndz_allowed;
  bool no_default;
};
inline constexpr zero_divide_rule zdz_mode{true, false, false};      // 0/0 -> zdzval; x/0 refused (4)
inline constexpr zero_divide_rule ndz_mode{false, true, false};      // x/0 -> ndzval; 0/0 refused (3)
inline constexpr zero_divide_rule both_allowed{true, true, false};   // both take their values
inline constexpr zero_divide_rule both_refused{false, false, false}; // 0/0 refused (3), x/0 refused (4)
inline constexpr zero_divide_rule no_default{false, false, true};    // either refused (2)

// One active index of a failing operation.
struct active_index {
  std::string_view name;
  std::int32_t value;
  std::int32_t setno;
};

// The active indices of a failing operation, in the record's order (entry 1
// first); at most aritherror::maxactiveind.
struct where {
  where() = default;
  where(std::initializer_list<active_index> list) {
    for (const active_index& a : list) {
      if (n < aritherror::maxactiveind) idx[n++] = a;
    }
  }
  std::int32_t n = 0;
  active_index idx[aritherror::maxactiveind]{};
};

// Which operation counter of the record names a failing operation.
enum class op_kind { division, loge };

// Fills the first-failure record: the operation's number in its own field,
// the operands (binary32), the active indices.
void record_failure(op_kind kind, std::int32_t opno, float rval1, float rval2, const where& at);

// The arithmetic-error report: ngier, or the seam a test or the routine
// runner installs. Returns only through the seam's choice.
void report_arith_error(std::int32_t ier, std::int32_t axtun, rt::text_ref errmes);

// The state of one routine's body.
class eval {
 public:
  eval(std::int32_t axtun, rt::text_ref errmes, float zdz, float ndz) noexcept
      : zdz(zdz), ndz(ndz), axtun_(axtun), errmes_(errmes) {}

  std::int32_t ier = 0;   // first error code (0: none)
  std::int32_t nzdz = 0;  // zero divided by zero, allowed and counted
  std::int32_t nndz = 0;  // nonzero divided by zero, allowed and counted
  float zdz;              // values in force for the allowed cases
  float ndz;
  std::int32_t smnz = 0;   // submatrix entries that went to the LHS
  std::int32_t rhsnz = 0;  // and to the shock side

  std::int32_t axtun() const noexcept { return axtun_; }
  rt::text_ref errmes() const noexcept { return errmes_; }

  // The guarded quotient x / y in binary64. The zero test is made on y in
  // the type it was computed in; the quotient of both widened. A refused
  // case records the first failure (division number `divno`, x and y as
  // binary32) and gives 1.0, with which the expression is completed.
  template <class X, class Y, class Where>
  [[gnu::always_inline]] double quotient(X x, Y y, zero_divide_rule rule, std::int32_t divno, Where&& at) {
    static_assert(is_real<X> && is_real<Y>, "a quotient's operands are binary32 or binary64 values");
    if (y != Y(0)) [[likely]] return static_cast<double>(x) / static_cast<double>(y);
    if (x == X(0)) {
      if (rule.zdz_allowed) {
        ++nzdz;
        return static_cast<double>(zdz);
      }
      refuse(rule.no_default ? 2 : 3, divno, static_cast<float>(x), static_cast<float>(y), at);
    } else {
      if (rule.ndz_allowed) {
        ++nndz;
        return static_cast<double>(ndz);
      }
      refuse(rule.no_default ? 2 : 4, divno, static_cast<float>(x), static_cast<float>(y), at);
    }
    return 1.0;
  }

  // The natural logarithm of a binary64 value, guarded (code 32): a value
  // not greater than zero (a NaN passes) records the failure over any
  // earlier one, with the value rounded to binary32, and the report follows
  // at once. Should the report return, the logarithm of the value is taken
  // all the same.
  template <class Where>
  [[gnu::always_inline]] double loge(double v, std::int32_t logno, Where&& at) {
    if (v <= 0.0) [[unlikely]] {
      ier = 32;
      record_failure(op_kind::loge, logno, static_cast<float>(v), 0.0f, at());
      report_arith_error(ier, axtun_, errmes_);
    }
    return std::log(v);
  }

  // The logarithm factor of a submatrix entry: ln(x / y) with the binary32
  // divisor tested first (code 2, first failure only; the factor is then
  // 0, so the term is 0), the quotient and its logarithm in binary64, the
  // quotient guarded as `loge` does.
  template <class DivWhere, class LogWhere>
  [[gnu::always_inline]] double log_quotient(float x, float y, std::int32_t divno, DivWhere&& div_at, std::int32_t logno,
                      LogWhere&& log_at) {
    if (y == 0.0f) [[unlikely]] {
      refuse(2, divno, x, y, div_at);
      return 0.0;
    }
    return loge(static_cast<double>(x) / static_cast<double>(y), logno, log_at);
  }

 private:
  template <class T>
  static constexpr bool is_real = std::is_same_v<T, float> || std::is_same_v<T, double>;

  // The `where` callable runs here, inline, and only its result leaves
  // the routine: were the callable itself handed to a function out of
  // line, the loop indices it reads by reference would have to live in
  // memory through the whole element loop, not only on this path.
  template <class Where>
  [[gnu::always_inline]] void refuse(std::int32_t code, std::int32_t opno, float x, float y, Where& at) {
    if (ier != 0) return;
    ier = code;
    record_failure(op_kind::division, opno, x, y, at());
  }

  std::int32_t axtun_;
  rt::text_ref errmes_;
};

}  // namespace frame
