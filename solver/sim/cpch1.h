// The solution method as the Command file stated it (COMMON /cpch1/), saved
// by the main program before a complementarity run changes it.
#pragma once

#include "solver/base/fixed_text.h"

struct cpch1_t {
  rt::ftext<6> meth0;
};
inline cpch1_t cpch1;
