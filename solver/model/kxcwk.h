// The character scratch array: one line of 1024 characters an element,
// taken for the length of one operation and given back at its end. A second
// take before the give-back stops (the array is one module variable).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxcwk {

inline std::int32_t dcwork = 0;
inline rt::farray<rt::ftext<1024>, 1> cwork;

void kxacw(std::int32_t n1, rt::text_ref errmes);  // take with n1 lines
void kxdcw(rt::text_ref errmes);                   // give back (24300 when not taken)

inline void reset_state() {
  dcwork = 0;
  cwork.deallocate();
}

}  // namespace kxcwk
