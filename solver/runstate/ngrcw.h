// The range tests of coefficient values: the run's counters of failures
// (/ngrcw1/: initial, updated and extrapolated values, and how many of each
// are echoed in full) and the settings of the Command file (/ngrcw2/).
#pragma once

#include <cstdint>

struct ngrcw1_t {
  bool autacc = false;  // automatic accuracy
  std::int32_t mxinrw = 5, ninrw = 0;
  std::int32_t mxudrw = 5, nudrw = 0;
  std::int32_t mxexrw = 5, nexrw = 0;
};
inline ngrcw1_t ngrcw1;

// "y" test, "n" do not, "w" test but only warn (initial values); "u"
// updated, "e" extrapolated, "b" both, "n" neither, "w" warn (updated).
struct ngrcw2_t {
  char inrtst = 'y';
  char udrtst = 'b';
};
inline ngrcw2_t ngrcw2;
