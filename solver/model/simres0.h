// The simulation-result array. Its user frees it itself before asking for
// a new size; there is no freeing routine.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace simres0 {

inline std::int32_t dsmres = 0;
inline rt::farray<float, 1> simres;

void allsmr(std::int32_t n1, rt::text_ref errmes);

inline void reset_state() {
  dsmres = 0;
  simres.deallocate();
}

}  // namespace simres0
