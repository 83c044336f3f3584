// Names of variables, sets and commands in closure and shock input are
// matched without regard to case (file names keep theirs).
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace closure_names {

inline bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace closure_names
