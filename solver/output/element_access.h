// One stored value of a coefficient or variable by the positions of its
// element in each argument's set, the folding of arguments 7 and on into one
// index, and positions carried from a set into a set it is declared a subset
// of.
//
//   std::array<std::int32_t, 15> at{};  at.fill(1);  at[0] = 2;  at[1] = 1;
//   bool isreal = false, isdouble = false;  float r = 0;  double d = 0;  std::int32_t n = 0;
//   ngget1vri(csno, "cs", at, isreal, isdouble, r, d, n, errmes);
//   std::int32_t big = 0;  ngss2bs(2, subno, comno, nbngcom1::numss, big, errmes);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// The value of the element at positions `argarray` (15 entries; 1 beyond the
// argument count) of coefficient ("cs") or variable ("vc") `csvcno`. A real
// sets `isreal` (single precision) or `isdouble`; an integer coefficient
// leaves both false and sets `intvalue`; a string coefficient sets nothing.
void ngget1vri(std::int32_t csvcno, std::string_view csvctp, std::span<const std::int32_t> argarray, bool& isreal,
               bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref errmes);

// The flat position of (i7, ..., iN) in the extents of the sets of arguments
// 7 to N of the object, N = 8 .. 12. An object of another argument count is
// reported on the terminal and gives 1.
std::int32_t ngca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8);
std::int32_t ngca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9);
std::int32_t ngca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10);
std::int32_t ngca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11);
std::int32_t ngca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12);

// The position in set `bigsetno` of the element at `smallsetposno` of set
// `smallsetno`, which must be that set or be declared its subset by one of
// the first `numsstouse` declarations; otherwise the run stops
// ("E-Not a subset").
void ngss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int32_t& bigsetposno, rt::text_ref errmes);
