// Internal checks and the array copies built on them.
//
// A check guards a routine's own arguments and sizes. A failure is a fault of
// the program, not of the user's input: it writes the values compared and
// stops the run as an internal error, with the check's code decoded into the
// message. A code ("E 1 110") is the severity "E", a type (characters 2-3)
// and the check's position in the calling routine (characters 4 on):
//
//   tstlei(0, skip, "E 1 110", errmes);   // requires 0 <= skip
//   // on failure the run stops with "E--TYPE: 1  POSITION: 110"
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Requires n1 = n2. A code not beginning with "E" stops the run at once.
void tsteqi(std::int32_t n1, std::int32_t n2, std::string_view errval, rt::text_ref errmes);
// Requires n1 <= n2. A code not beginning with "E" warns, counts a general
// warning and marks `errmes` as an error without comparing.
void tstlei(std::int32_t n1, std::int32_t n2, std::string_view errval, rt::text_ref errmes);
// Requires equal texts (the shorter padded with blanks). Texts of different
// lengths are a counted warning ("W-Warning in TSTEQC" in `errmes`).
void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, rt::text_ref errmes);
// Writes the decoded check code into `errmes`.
void dcdev(std::string_view errval, rt::text_ref errmes);
// Requires parval >= testva: the size parameter `parnam` is large enough.
void incpar(std::int32_t testva, std::int32_t parval, std::string_view parnam, rt::text_ref errmes);

// Copies the block s_k .. s_k+n_k-1 (k = 1..7) of arr1 into arr2; both are
// arrays of extents d1..d7 stored first index fastest. Every bound is checked
// (codes "E 1 110".."E 1 170", "E 1 210".."E 1 270", "E 1 310".."E 1 370").
void kxeqar(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5, std::int32_t d6,
            std::int32_t d7, std::span<const float> arr1, std::span<float> arr2, std::int32_t s1, std::int32_t s2,
            std::int32_t s3, std::int32_t s4, std::int32_t s5, std::int32_t s6, std::int32_t s7, std::int32_t n1,
            std::int32_t n2, std::int32_t n3, std::int32_t n4, std::int32_t n5, std::int32_t n6, std::int32_t n7,
            rt::text_ref errmes);
void kxeqardbl(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
               std::int32_t d6, std::int32_t d7, std::span<const double> arr1, std::span<double> arr2,
               std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5, std::int32_t s6,
               std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4, std::int32_t n5,
               std::int32_t n6, std::int32_t n7, rt::text_ref errmes);
// Copies all of arr1 into arr2.
void kxeqr7(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5, std::int32_t d6,
            std::int32_t d7, std::span<const float> arr1, std::span<float> arr2, rt::text_ref errmes);

// Element-wise copies of the first `totalsize` elements: real to real, real to
// double (exact), double to real (rounded to nearest), double to double.
// Nothing happens when totalsize < 1.
void kxcrtr(std::int64_t totalsize, std::span<const float> copyfromvector, std::span<float> copytovector,
            rt::text_ref errmes);
void kxcrtd(std::int64_t totalsize, std::span<const float> copyfromvector, std::span<double> copytovector,
            rt::text_ref errmes);
void kxcdtr(std::int64_t totalsize, std::span<const double> copyfromvector, std::span<float> copytovector,
            rt::text_ref errmes);
void kxcdtd(std::int64_t totalsize, std::span<const double> copyfromvector, std::span<double> copytovector,
            rt::text_ref errmes);

// Copies every character of `string` (trailing blanks included) into the
// one-character elements skip+1 .. skip+len(string) of `array` (of `dim`
// elements, named `dimnam` in the report when too small).
void kxcsca(std::string_view string, std::int32_t dim, std::string_view dimnam, rt::text_array_view array,
            std::int32_t skip, rt::text_ref errmes);
