// The number of subtotals of the Command file (COMMON /ngsubt1/), kept
// apart from the run's current count: a complementarity simulation does its
// subtotals in only one of its two runs, and the count of the other run is
// set from this one.
#pragma once

#include <cstdint>

struct ngsubt1_t {
  std::int32_t nsubtoac = 0;
};
inline ngsubt1_t ngsubt1;
