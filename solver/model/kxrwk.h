// The real scratch array, taken for one operation and given back at its
// end; its size is kept in 8 bytes so that the callers with large arrays
// can take it with an 8-byte size.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxrwk {

inline std::int64_t drwork = 0;
inline rt::farray<float, 1> rwork;

void kxarw(std::int32_t n1, rt::text_ref errmes);    // take with n1 elements
void kxarwi8(std::int64_t n1, rt::text_ref errmes);  // the same with an 8-byte size
void kxdrw(rt::text_ref errmes);                     // give back; nothing when not taken

inline void reset_state() {
  drwork = 0;
  rwork.deallocate();
}

}  // namespace kxrwk
