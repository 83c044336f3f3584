// Duplicate names in a list, found with the name hash table.
//
//   kxcda("first", n, names, 12, true, isdup, duppos1, duppos2, errmes);
//   // isdup 1: names duppos1 < duppos2 are equal
//
// "allfirst" leaves the filled table for the caller's look-ups (released
// with kxdup1::dallhst); "allcontinue" goes on after the last pair found.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace kxcda_state {
struct State {
  rt::ftext<20> previousaction;
  std::int32_t previousendpos = 0;
  std::int32_t previousskips = 0;
};
inline State state;
}  // namespace kxcda_state

void kxcda(std::string_view action, std::int32_t numstrings, rt::text_array_view chararray,
           std::int32_t lenstringstocheck, bool ignorecase, std::int32_t& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, rt::text_ref errmes);
