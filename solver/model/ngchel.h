// How check-on-read discrepancies of the model's data files are treated, one
// character each for sets, elements, coefficients and the exact check:
// "y" or "f" fatal, "w" a warning, "n" not checked. Start-up sets "wynn";
// the start-up options CRN/CRW/CRF and the check-on-read statements change it.
#pragma once

#include "solver/base/fixed_text.h"

struct ngchel_t {
  rt::ftext<4> chstel{"wynn"};
};
inline ngchel_t ngchel;
