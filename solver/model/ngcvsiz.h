// The size of the array of one coefficient ("cs") or variable ("vc"): the
// product of its argument sets' sizes (for a string coefficient times its
// string length, so that it counts characters), as an 8-byte or a checked
// 4-byte count, in bytes, the 4-byte limit of one array, the rank under
// which the values are passed to the generated code and the Data Work file
// records of a coefficient. They read the model tables only.
//
//   std::int64_t n = 0;  ngcvsizi8("cs", csno, n, errmes);
//   std::int32_t rank = 0;  ngptrdim("uc", csno, rank, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace nbngcom1 {
// The highest pointer rank the generated program serves (it passes objects
// of more arguments with rank 7).
inline std::int32_t maxdimptrngprog = 7;
}  // namespace nbngcom1

// Element count in 8-byte arithmetic.
void ngcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, rt::text_ref errmes);
// Element count as a 4-byte integer. Coefficients, and variables of status
// "c", "b" or "B", pass the 4-byte limit of one array first (ngtarsz); a
// string coefficient's characters are checked against it too.
void ngcvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, rt::text_ref errmes);
// Bytes of the array: the 8-byte count times 4 (variables, integers, single
// reals), 8 (reals with ngbas1::usedoublec) or 1 (strings).
void ngcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& bytes, rt::text_ref errmes);
// Bytes of coefficient csno from the size recorded when it was allocated
// (nbngcom1::cssize); 0 for an unknown value type.
std::int64_t ngcssizebytes(std::int32_t csno);
// The 4-byte element count of an array of `ndim` extents; an array that
// does not fit ("max int" times 1.01 in single precision, or a 4-byte
// product turning negative) is reported under `description` and stops the
// run (15500, "E-One array too large").
void ngtarsz(std::int32_t ndim, const std::int64_t* dimsizes, std::string_view description, std::int32_t& totalsize,
             rt::text_ref errmes);
// Checks before the generated code allocates one array: the number and the
// value type, and whether the build can hold an array of that many bytes.
void ngtarsz2(std::string_view csvctp, std::int32_t csvcno, rt::text_ref errmes);
// The rank (1 to 7) under which a coefficient ("cs"; "uc", its update
// array, alike) or variable ("vc") is passed: its number of arguments, at
// least 1; 1 for a string coefficient; 7 beyond 7 when the program serves 7.
void ngptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, rt::text_ref errmes);
// Records of the Data Work file that coefficient `csno` takes: (elements -
// 1) / (mmrdr - 20) + 2.
std::int64_t ngcsmr(std::int32_t csno, rt::text_ref errmes);
