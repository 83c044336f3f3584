// The current-action record: what a generated statement routine is doing,
// filled before it computes, read by the detailed arithmetic error report.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace aritherror {
struct State {
  rt::ftext<120> currentaction;
  rt::ftext<120> currentaction2;
  rt::ftext<2> currentigtp;
  std::int32_t currentigno = 0;
  std::int32_t currentactno1 = 0;
  std::int32_t currentactno2 = 0;
};
inline State state;
}  // namespace aritherror
