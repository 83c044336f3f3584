// Small text and index helpers shared by the Header Array layer's units.
#pragma once

#include <string>

#include "gui/data/kxdyndim.h"

namespace kxhar::txt {

// Without leading and trailing blanks (the blank character only).
inline std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
// ASCII letters only.
inline std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
inline std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}
// The index of row R, column C of a two-dimensional matrix (slots 6 and 7).
inline kxdyndim::TDims at(std::int64_t R, std::int64_t C) {
  kxdyndim::TDims d;
  kxdyndim::ResetDimIx(d, 1);
  d[6] = R;
  d[7] = C;
  return d;
}

}  // namespace kxhar::txt
