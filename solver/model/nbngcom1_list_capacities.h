// The second names of two argument-set pool capacities, used by their
// resizes in module table. Each is the same variable as the capacity the
// start-up allocator sets, so the two names can never disagree.
#pragma once

#include <cstdint>

#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1_lists.h"

namespace nbngcom1 {

inline std::int32_t& mmcstn = fvinc1::dcsstn;  // csstn
inline std::int32_t& mmvstn = dvcstn;          // vcstn

}  // namespace nbngcom1
