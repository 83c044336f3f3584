// Controls of the by-blocks routines and the output of their control units.
#include "solver/base/kx_output.h"
#include "solver/base/one_based.h"
#include "solver/base/unit_io.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/ngdebg.h"

namespace {

// Unit 6 is the terminal; any other unit goes to the file the unit table
// has connected to it (or a stream a tool attached), else to the error
// stream so that nothing is lost.
void default_sink(std::int32_t unit, const char* line) {
  if (unit == 6) {
    kx_output::write_terminal_line(line);
    return;
  }
  rt::unit_info info;
  if (kx_output::unit_attached(unit) || (rt::inquire_unit(unit, info).ok() && info.opened)) {
    kx_output::write_unit_line(unit, line);
  } else {
    kx_output::write_error_line(line);
  }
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
  rt::one_based<float> cntl(CNTL);
  rt::one_based<std::int32_t> icntl(ICNTL);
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
