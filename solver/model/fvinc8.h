// One further real work array of the solver, made with one element during
// the memory set-up and re-made at the size the run needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc8 {

inline std::int32_t drcow = 0;
inline rt::farray<float, 1> rcow;

// "p" allocates, "d" frees first (24300 when not allocated); contents are
// never kept and a failure stops without a retry.
void allcow(std::string_view action, std::int32_t n1, rt::text_ref errmes);

inline void reset_state() {
  drcow = 0;
  rcow.deallocate();
}

}  // namespace fvinc8
