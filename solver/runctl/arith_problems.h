// Arithmetic-problem reports. Floating-point trouble (overflow, division by
// zero, invalid operations) is not trapped: the processor's exception flags
// build up and are polled at chosen points (before and after every generated
// statement routine, after some library computations). Integer arithmetic
// that may overflow 4 bytes goes through kxintop / kxrintop, which raise a
// separate sticky flag. Each poll that finds something reports it and clears
// the processor flags; the run stops (fatal mode, the default) or counts a
// warning.
#pragma once

#include <cfenv>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/base/kxbas1_variables.h"

namespace m_ieee {
// The three processor flags as last read: overflow, division by zero, invalid.
struct State {
  bool flags[3] = {false, false, false};
};
inline State state;
// Copies the processor's flags into state.flags.
void testflag();
// Clears the three processor flags.
void reset_ieee();
}  // namespace m_ieee

// Number of arithmetic-problem warnings written in full.
inline constexpr std::int32_t maxarithmeticproblemwarnings = 20;

// kxaprb: reads the flags; `isprob` when any is raised, then `prbdsc` gets
// "arithmetic overflow", "division by zero", "invalid operation" joined by
// ", ". With `reset` the flags are cleared.
void kxaprb(bool reset, bool& isprob, rt::text_ref prbdsc, rt::text_ref errmes);

// kxapw3: the poll and report. See the module comment; `prbln1`/`prbln2` say
// where the problem occurred when the caller is not a generated routine.
void kxapw3(bool callngier, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            rt::text_ref errmes);
void kxapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            rt::text_ref errmes);

namespace kxap_detail {
// The usual answer of a poll, taken inline: nothing raised, neither a
// processor flag nor the integer-overflow flag. The poll then only forgets
// the flags it last read. Every generated routine polls twice, so this is
// where a poll's cost lies.
inline bool nothing_raised() noexcept {
  if (kxbas1_variables::state.intarithproblem) return false;
  if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) != 0) return false;
  m_ieee::state = m_ieee::State{};
  return true;
}
void kxaprw_found(std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes);
void kxaprw2_found(bool callngier, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
                   std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes);
}  // namespace kxap_detail

inline void kxaprw(std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes) {
  if (kxap_detail::nothing_raised()) return;
  kxap_detail::kxaprw_found(prbln1, prbln2, errmes);
}
inline void kxaprw2(bool callngier, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
                    std::string_view prbln1, std::string_view prbln2, rt::text_ref errmes) {
  if (kxap_detail::nothing_raised()) return;
  kxap_detail::kxaprw2_found(callngier, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2, errmes);
}

// kxintop: int1 op int2 ("+", "-", "*", "^") with overflow detection: 1 and
// the integer-overflow flag set when the result is more than 10000 away from
// the exact one; 1 at once while the flag is set.
[[nodiscard]] std::int32_t kxintop(char optype, std::int32_t int1, std::int32_t int2);
// kxrintop: a real combined with an integer, truncated, range-checked
// against -2147483647..2147483647.
[[nodiscard]] std::int32_t kxrintop(char optype, float real1, std::int32_t int2, rt::text_ref errmes);

// --- kxapsc: the poll of the combination and extrapolation of multi-step
// solutions, naming the variable component (`vcno`, `cmpno`) in the report
// line after `mesln2`. The tables from `mmnvc` to `stel` are those the
// component's name is built from; `aprres` is not read. It only looks at the
// flags first, so the report still finds them. ---
void kxapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno, std::string_view mesln1,
            std::string_view mesln2, std::int32_t mmnvc, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            std::int32_t mmnst, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, float aprres,
            std::string_view sep, bool addquo, bool& foundonehereandfatal, rt::text_ref errmes);
// --- end kxapsc ---
