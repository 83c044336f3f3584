// The multi-step solutions as the Command file stated them (COMMON /cpin1/),
// saved by the main program before a complementarity run changes the method:
// their number `nmsts0` and step counts `mstsl0` (entries 1 .. nmsts0).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

struct cpin1_t {
  std::int32_t nmsts0 = 1;
  rt::farray<std::int32_t, 1> mstsl0{3};
};
inline cpin1_t cpin1;
