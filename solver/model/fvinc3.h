// The in-memory store of element names: short names of 12 characters and
// long names of 40, indexed by element position; `mmel` is its capacity.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc3 {

inline std::int64_t mmel = 0;
inline rt::farray<rt::ftext<12>, 1> stel;
inline rt::farray<rt::ftext<40>, 1> longstel;

inline void reset_state() {
  mmel = 0;
  stel.deallocate();
  longstel.deallocate();
}

}  // namespace fvinc3
