// Helpers shared by the source files of the matrix record; not for users.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/data/kxdyndim.h"

namespace kxdyndim::detail {

// Case-insensitive order of texts: a..z read as A..Z, other bytes by value, a
// proper prefix first. Returns <0, 0 or >0.
int compare_text_ci(std::string_view a, std::string_view b);
std::string upper_ascii(std::string s);

// A real as text: 15 significant digits, trailing zeros dropped, fixed
// notation for magnitudes from 0.0001 to below 1e15, otherwise d.dddE<exp>.
std::string real_to_text(double v);
// Reads a real written with the process-wide decimal separator; false when the
// text is not a number.
bool text_to_real(std::string_view s, double& v);
// Reads an integer: blanks, sign, decimal digits or hexadecimal digits after
// "$", "x", "X", "0x" or "0X", nothing after; false when not a number or out of
// the range lo..hi.
bool text_to_int(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& v);

}  // namespace kxdyndim::detail

// Explicit instantiation of one member for the four element types.
#define KX_FOR_EACH_ELEM(M) \
  M(double)                 \
  M(std::int32_t)           \
  M(std::string)            \
  M(bool)
