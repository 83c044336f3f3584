// Controls of the by-blocks routines and the output of their control units.
#include <cstdio>

#include "solver/lu/sparse_lu.h"
#include "solver/model/ngdebg.h"

namespace {

void default_sink(std::int32_t unit, const char* line) {
  std::FILE* f = unit == 6 ? stdout : stderr;
  std::fputs(line, f);
  std::fputc('\n', f);
}

lu_unit_sink current_sink = default_sink;

}  // namespace

bool lu_debug_on(int k) { return k >= 1 && k <= 400 && ngdebg::debg(k) != 0; }

void lu_set_unit_sink(lu_unit_sink sink) { current_sink = sink ? sink : default_sink; }

void lu_unit_line(std::int32_t unit, const char* line) {
  if (unit > 0) current_sink(unit, line);
}

// ma48i: the defaults of CNTL(1:5) and ICNTL(1:9). Debug switch 207 asks for a
// later switch to full processing (density 0.5 instead of 0.4).
void ma48i(float* CNTL, std::int32_t* ICNTL) {
  float* cntl = CNTL - 1;
  std::int32_t* icntl = ICNTL - 1;
  cntl[1] = lu_debug_on(207) ? 0.5f : 0.4f;
  cntl[2] = 0.1f;
  cntl[3] = 0.0f;
  cntl[4] = 0.0f;
  cntl[5] = 0.05f;
  icntl[1] = 0;
  icntl[2] = 0;
  icntl[3] = 0;
  icntl[4] = 3;
  icntl[5] = 256;
  icntl[6] = 1;
  icntl[7] = 1;
  icntl[8] = 0;
  icntl[9] = 10;
}
