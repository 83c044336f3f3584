// The main program's error buffer: every library call the main program and
// the model's storage routines make gets it as its last argument.
#pragma once

#include "solver/base/fixed_text.h"

namespace kxmain1 {
inline rt::errmes_t errmes;
}  // namespace kxmain1
