// The current-action record: what a generated statement routine is doing,
// filled before it computes, read by the detailed arithmetic error report.
// Routines whose arithmetic can fail also note, before each risky
// operation, the active loop indices and the operands, so that the report
// can name the failing element and re-evaluate the formula.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/fixed_text.h"

namespace aritherror {

// Most loop indices active at one operation.
inline constexpr std::int32_t maxactiveind = 10;

struct State {
  rt::ftext<120> currentaction;
  rt::ftext<120> currentaction2;
  rt::ftext<2> currentigtp;
  std::int32_t currentigno = 0;
  std::int32_t currentactno1 = 0;
  std::int32_t currentactno2 = 0;

  // The failing operation: its active indices (values indexed 0 to 10,
  // sets and names 1 to 10 at positions 0 to 9) and its operands.
  std::int32_t numactiveind = 0;
  std::array<std::int32_t, maxactiveind + 1> errorindval{};
  std::array<std::int32_t, maxactiveind> errorindsetno{};
  std::array<rt::ftext<12>, maxactiveind> errorindname{};
  float errorrval1 = 0.0f;
  float errorrval2 = 0.0f;
  // Numbers of the failing division, natural logarithm, ... in the order the
  // formula rewriter reduces them; counters while the report re-evaluates.
  std::int32_t errordivno = 0;
  std::int32_t errorlogeno = 0;
  std::int32_t errorpowerno = 0;
  std::int32_t errorlog10no = 0;
  std::int32_t errorsqrtno = 0;
  std::int32_t errorlognormalno = 0;
  std::int32_t errorcumlognormalno = 0;
};
inline State state;
}  // namespace aritherror
