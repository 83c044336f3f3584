// When the Newton errors of the run are reported, and from which size on.
// Set by the option statements ("NWT", "report newton errors|min_error");
// the multi-step driver reads them at the start, after each subinterval and
// at the end of the simulation.
#pragma once

#include <cstdint>

struct newtrptlog_t {
  std::int32_t rnwterrinit = 0;    // at the start
  std::int32_t rnwterrsubint = 0;  // after each subinterval
  std::int32_t rnwterrend = 0;     // after the simulation
  std::int32_t rnwterrall = 0;     // at all stages
  std::int32_t rnwtpasend = 0;
};
inline newtrptlog_t newtrptlog;

// Only equations whose Newton residual exceeds nwtres are reported.
struct newtr_t {
  float nwtres = 0.0F;
};
inline newtr_t newtr;
