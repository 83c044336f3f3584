// The integer scratch array, taken for one operation and given back at its
// end; a second take before the give-back stops.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxiwk {

inline std::int32_t diwork = 0;
inline rt::farray<std::int32_t, 1> iwork;

void kxaiw(std::int32_t n1, rt::text_ref errmes);  // take with n1 elements
void kxdiw(rt::text_ref errmes);                   // give back (24300 when not taken)

inline void reset_state() {
  diwork = 0;
  iwork.deallocate();
}

}  // namespace kxiwk
