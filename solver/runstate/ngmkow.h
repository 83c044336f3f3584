// Whether the by-blocks LU analysis selects Markowitz pivots. Set from the
// Command file ("Markowitz pivots in MA48") on the MA48/MA28 path.
#pragma once

#include <cstdint>

struct ngmkow_t {
  std::int32_t markowitzpivots = 0;
};
inline ngmkow_t ngmkow;
