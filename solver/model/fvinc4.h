// The character store of the string-valued coefficients used during the
// simulation: every value of every such coefficient, one coefficient's
// stretch after another (see psimmod2.h for the addressing).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc4 {

inline std::int64_t dimchcsmem = 0;  // allocated size
inline std::int64_t tpchcsmem = 0;   // characters laid out so far
inline rt::farray<char, 1> chcsmem;

// "p" allocates n1 characters (at least 1); "d" frees first and then marks
// the string coefficients of the simulation allocated; "?" does nothing
// when the store already holds n1 characters, else re-makes it and marks.
// New storage is not filled.
void allchcsmem(std::string_view action, std::int64_t n1, rt::text_ref errmes);

inline void reset_state() {
  dimchcsmem = tpchcsmem = 0;
  chcsmem.deallocate();
}

}  // namespace fvinc4
