// The debug options of the generated program (set from its "-deb" option):
// 400 switches, 0 off. The main program owns them; the library reads a few.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace ngdebg {
inline rt::farray<std::int32_t, 1> debg{400};
}  // namespace ngdebg
