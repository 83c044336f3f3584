// Model-table state that the base layer fills: the seed of the run-time
// uniform generator as it was right after kxsrnd, so that a later part of the
// run can put it back and repeat the same sequence.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace nbngcom1 {

inline rt::farray<std::int32_t, 1> origseedvalues;

}  // namespace nbngcom1
