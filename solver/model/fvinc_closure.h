// The model identity and the lengths and capacities of the closure, shock
// and subtotal lists of a simulation (modules fvinc1 and fvinc5): the
// closure set-up fills the exogenous and endogenous lists, the shock reader
// the shock list, the subtotal reader one subtotal at a time. The arrays
// themselves are in fvinc.h and fvinc5.h.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace fvinc1 {
// The model's name, version and identifier as the Equations file or the
// table file gives them.
inline rt::ftext<8> model;
inline std::int32_t vers = 0;
inline rt::ftext<60> modid;
}  // namespace fvinc1

namespace fvinc5 {
// Components of one variable the integer work lists hold.
inline std::int32_t mmcomp = 0;
// Lengths of the exogenous, endogenous, shock and subtotal pointer lists.
inline std::int32_t texlst = 0, tndlst = 0, tshlst = 0, tsubli = 0;
// Number of shocked components (the values in use of fvinc5::shock).
inline std::int32_t tshock = 0;

inline void reset_closure_counts() {
  mmcomp = texlst = tndlst = tshlst = tsubli = tshock = 0;
}
}  // namespace fvinc5
