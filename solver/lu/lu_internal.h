// Helpers shared by the kernel files; not part of the kernels' interface.
#pragma once

#include <cstdint>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "solver/base/fixed_text.h"

// One message line for the terminal and the log (the "t" mode of the
// solver's message output).
void lu_terminal(const std::string& text);

// Ends the run through the solver's error stop with the routine's name and
// code; `errmes` is the "E-" text.
[[noreturn]] void lu_error_stop(const char* caller, const std::string& errmes, std::int32_t code);

// The integer as text, as wide as it needs.
std::string lu_num(long long value);

// The real as text with seven significant digits (printf "%.7G").
std::string lu_real_text(float v);

// The processor time of the run so far, in seconds.
float lu_cpu_now(rt::text_ref errmes);

// Fortran-style fixed-width integer field (right-aligned; stars on overflow).
std::string lu_fmt_int(long long value, int width);

// Offset of the first v in p[0..n) (n >= 0), n when it is absent. Most of the
// analysis is spent finding one index in a row or column list; blocks of
// eight are compared at once (the answer is the same first match).
inline std::int32_t lu_find_index(const std::int32_t* p, std::int32_t n, std::int32_t v) {
  std::int32_t k = 0;
#ifdef __SSE2__
  const __m128i key = _mm_set1_epi32(v);
  for (; k + 8 <= n; k += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 4));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(lo, key), _mm_cmpeq_epi32(hi, key))) != 0) break;
  }
#endif
  for (; k < n; ++k) {
    if (p[k] == v) return k;
  }
  return n;
}
