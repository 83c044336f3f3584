// Shared by the fuzz targets of the model layer: every input starts from a
// fresh run state whose output goes nowhere, with no unit open.
#pragma once

#include <sstream>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"

namespace kx_testing {

inline std::ostringstream& fuzz_sink() {
  static std::ostringstream s;
  s.str("");
  return s;
}

inline void quiet_fresh_state() {
  reset_base_state();
  kx_output::state.terminal = &fuzz_sink();
  kx_output::state.error = &fuzz_sink();
  rt::clocks().sleep_ms = [](std::int64_t) {};
  rt::close_all_units();
  kxbas1_variables::units = kxbas1_variables::unit_table{};
}

}  // namespace kx_testing
