// The E2K work file of the equation system: its unit, whether it is wanted,
// whether it is open, and its name.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

struct e2wk_t {
  std::int32_t e2kun = 0;
  bool use2un = false;
  bool e2kop = false;
};
inline e2wk_t e2wk;
inline rt::ftext<512> e2kfil;
