// Whether newly allocated coefficient arrays are filled (incflg 1) and with
// what (incfrl). The main program sets it before the option statements, which
// may change it ("initialise coefficients"); the coefficient allocators read it.
#pragma once

#include <cstdint>

struct ngincf_t {
  std::int32_t incflg = 0;
  float incfrl = 0.0F;
};
inline ngincf_t ngincf;
