// The column work arrays handed to the generated submatrix blocks of a
// pass: row numbers, addresses, column numbers and values, `mco` each.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc5b {

inline std::int32_t mco = 0;
inline rt::farray<std::int32_t, 1> lrw, adr, icn;
inline rt::farray<float, 1> ent;

// Replaces the four arrays by arrays of n1 elements (larger or smaller);
// the first call has nothing to free.
void allmco1(std::int32_t n1, rt::text_ref errmes);

inline void reset_state() {
  mco = 0;
  lrw.deallocate();
  adr.deallocate();
  icn.deallocate();
  ent.deallocate();
}

}  // namespace fvinc5b
