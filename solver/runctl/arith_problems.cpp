/*
 * Polls the processor's exception flags, puts them into words and reports them as a warning or an
 * error. The polls lead to kxapw3, which has kxaprb read and clear the flags, adds any integer
 * overflow and decides whether to print, return or stop. kxintop and kxrintop do checked integer
 * arithmetic and record an overflow in kxbas1_variables::state.intarithproblem. Nothing in these
 * functions clears that flag, so once it is set both keep returning 1 and later polls find it
 * again.
 */
#include "solver/runctl/arith_problems.h"

#include <cfenv>
#include <cmath>
#include <string>

#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/kxbas1_variables.h"

namespace m_ieee {

void testflag() {
  state.flags[0] = std::fetestexcept(FE_OVERFLOW) != 0;
  state.flags[1] = std::fetestexcept(FE_DIVBYZERO) != 0;
  state.flags[2] = std::fetestexcept(FE_INVALID) != 0;
}

void reset_ieee() { std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID); }

}  // namespace m_ieee

namespace {
using kx_output::say;
}  // namespace

// When nothing is raised prbdsc is left as it was, so callers must look at isprob first.
void kxaprb(bool reset, bool& isprob, rt::text_ref prbdsc, rt::text_ref /*errmes*/) {
  m_ieee::testflag();
  const bool* f = m_ieee::state.flags;
  if (!f[0] && !f[1] && !f[2]) {
    isprob = false;
    return;
  }
  isprob = true;
  prbdsc.blank();
  // Clearing here loses nothing, since the text below is built from the copy testflag made.
  // Overflow and invalid together give "arithmetic overflow, invalid operation".
  if (reset) m_ieee::reset_ieee();
  std::string d;
  auto add = [&d](const char* item) {
    if (!d.empty()) d += ", ";
    d += item;
  };
  if (f[0]) add("arithmetic overflow");
  if (f[1]) add("division by zero");
  if (f[2]) add("invalid operation");
  prbdsc = d;
}

void kxapw3(bool callngier, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  foundonehereandfatal = false;
  // Every generated statement polls twice: the usual answer, nothing
  // raised, takes one flag test and nothing else.
  if (!v.intarithproblem && std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == 0) {
    // Leaves the same all-false copy that a full poll through testflag would.
    m_ieee::state = m_ieee::State{};
    return;
  }
  kx_callinfo::scope ci("KXAPW3");
  bool isprob = false;
  rt::ftext<78> prbdsc;
  // Clearing during the read keeps the next poll from reporting the same floating-point problem
  // again.
  kxaprb(true, isprob, prbdsc.ref(), errmes);
  if (v.intarithproblem) {
    // kxaprb knows only the processor flags, so integer overflow is added here, or stands alone
    // when they are clear.
    prbdsc = isprob ? std::string(prbdsc.trimmed()) + ", integer overflow" : std::string("integer overflow");
    isprob = true;
  }
  if (!isprob) return;
  ++v.numberarithmeticproblemsfound;

  const bool fatal = v.arithmeticproblemfatal;
  bool write = true;
  if (fatal) {
    if (callngier) say("\\\\n    Arithmetic error report\\\\n    -----------------------");
    say("\\\\n %% Have encountered the following arithmetic problem(s)\\\\n   " + std::string(prbdsc.trimmed()));
  } else if (v.numberarithmeticproblemsfound > maxarithmeticproblemwarnings) {
    // Warnings 1 to 20 are printed. From the 21st on the text is dropped, but the count, kxwrn and
    // the "W-" message in errmes still happen.
    write = false;
  } else {
    say("\\\\n %%WARNING. Have encountered the following arithmetic problem(s)\\\\n   " + std::string(prbdsc.trimmed()));
  }
  // With callngier the place is not printed here; when the run is to stop, the registered report
  // is called below instead.
  if (write && !callngier) {
    say(" This problem occurred \\\\b " + std::string(rt::trim(prbln1)));
    if (!rt::trim(prbln2).empty()) say(" " + std::string(rt::trim(prbln2)));
    if (auto* manreftt = termination::registered().manual_reference)
      manreftt("kxd9.7.4", "[See section 7.4 of KXD-9 about arithmetic problems.]", errmes);
  }
  if (!fatal) {
    termination::kxwrn("in", 1, "arithmetic problem");
    errmes = "W-Arithmetic problem - " + std::string(prbdsc.view());
    return;
  }
  foundonehereandfatal = true;
  // foundonehereandfatal is already set, so a caller that asked not to stop can end the run with
  // its own message.
  if (!stopiffindandfatal) return;
  if (auto* ngier = termination::registered().arithmetic_error_report; callngier && ngier) {
    if (whilecompletingupdate) {
      ngier(-120, updatecsno, errmes);
    } else {
      ngier(-100, axtun, errmes);
    }
  }
  // Set after the ngier call, so this text replaces anything that call left in errmes.
  errmes = "E-Arithmetic problem - " + std::string(prbdsc.view());
  termination::error_stop("KXAPW3", errmes, termination::kError);
}

void kxapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXAPW2");
  kxapw3(false, 0, false, 0, prbln1, prbln2, stopiffindandfatal, foundonehereandfatal, errmes);
}

namespace kxap_detail {

void kxaprw_found(std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes) {
  bool found = false;
  // Passing the fatal setting as the stop flag makes a fatal problem stop the run inside kxapw3,
  // so found is not needed here.
  kxapw3(false, 0, false, 0, prbln1, prbln2, kxbas1_variables::state.arithmeticproblemfatal, found, errmes);
}

void kxaprw2_found(bool callngier, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
                   std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes) {
  bool found = false;
  kxapw3(callngier, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2,
         kxbas1_variables::state.arithmeticproblemfatal, found, errmes);
}

}  // namespace kxap_detail

// Computes the result twice, in wrapping 32-bit arithmetic and in double, and takes a large
// difference as overflow. For 2147483647 + 1 the wrapped result is -2147483648 and the exact one
// 2147483648, so the flag is set and 1 returned.
std::int32_t kxintop(char optype, std::int32_t int1, std::int32_t int2) {
  auto& v = kxbas1_variables::state;
  if (v.intarithproblem) return 1;
  // Unsigned arithmetic wraps by definition, whereas signed overflow is undefined in C++.
  const auto a = static_cast<std::uint32_t>(int1), b = static_cast<std::uint32_t>(int2);
  std::int32_t result = 1;
  double exact = 0.0;
  switch (optype) {
    case '+':
      result = static_cast<std::int32_t>(a + b);  // wraps around
      exact = static_cast<double>(int1) + int2;
      break;
    case '-':
      result = static_cast<std::int32_t>(a - b);
      exact = static_cast<double>(int1) - int2;
      break;
    case '*':
      result = static_cast<std::int32_t>(a * b);
      exact = static_cast<double>(int1) * int2;
      break;
    case '^': {
      // Integer power with wrap-around; a negative exponent gives 0 unless
      // the base is 1 or -1 (0 to a negative power gives 0 as well).
      if (int2 < 0) {
        result = int1 == 1 ? 1 : int1 == -1 ? (int2 % 2 == 0 ? 1 : -1) : 0;
      } else {
        std::uint32_t r = 1, base = a;
        // Squares the base once for each bit of the exponent. For 3^5, bits 101, r becomes 3, then
        // 3 * 81 = 243.
        for (std::int32_t e = int2; e > 0; e >>= 1) {
          if (e & 1) r *= base;
          base *= base;
        }
        result = static_cast<std::int32_t>(r);
      }
      exact = std::pow(static_cast<double>(int1), static_cast<double>(int2));
      break;
    }
    default:
      return 1;
  }
  // A wrapped sum is off by 2^32, far beyond the tolerance, while the slack lets truncated powers
  // pass: 2^-1 gives 0 against 0.5.
  if (std::fabs(static_cast<double>(result) - exact) <= 10000.0) return result;
  v.intarithproblem = true;
  return 1;
}

// The arithmetic is done in float, so a large int2 may be rounded first: 16777217 becomes
// 16777216.
std::int32_t kxrintop(char optype, float real1, std::int32_t int2, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  if (v.intarithproblem) return 1;
  float r = 0.0f;
  switch (optype) {
    case '+': r = static_cast<float>(int2) + real1; break;
    case '-': r = real1 - static_cast<float>(int2); break;
    case '*': r = static_cast<float>(int2) * real1; break;
    case '^': r = std::pow(real1, static_cast<float>(int2)); break;
    default:
      errmes = std::string("E-Unexpected OpType: ") + optype;
      termination::error_stop("KXRINTOP", errmes, termination::kInternalError);
      return 1;
  }
  // Kept in double because float cannot hold 2147483647 and would round it up to 2147483648.
  constexpr double largest = 2147483647.0, smallest = -2147483647.0;
  if (!std::isfinite(r) || std::trunc(static_cast<double>(r)) > largest ||
      std::trunc(static_cast<double>(r)) < smallest) {
    v.intarithproblem = true;
    return 1;
  }
  // Truncates toward zero, so 2.5 * 3 gives 7. The range check must come first, as converting a
  // value that does not fit is undefined.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(std::trunc(static_cast<double>(r))));
}

namespace {
// The stops report the arithmetic problem left over through this.
const termination::call_registration arith_problems_calls([](termination::registered_calls& c) {
  c.arithmetic_problem = [](bool& found, rt::text_ref description) {
    rt::errmes_t errmes;
    // This query clears the processor flags and does not look at the integer-overflow flag.
    kxaprb(true, found, description, errmes);
  };
});
}  // namespace
