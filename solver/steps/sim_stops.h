// The fatal stops of the multi-step driver's services: the message goes
// into the caller's error buffer and the run ends through the error stop
// (program defects with the internal-error code, user errors with theirs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/error_return.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace sim_stops {

[[noreturn]] inline void stop(std::string_view routine, rt::text_ref errmes, std::string_view message,
                              std::int32_t code = termination::prog_err_id) {
  hand_back(errmes, message);
  termination::fatal_stop(routine, errmes.view(), code);
}

// A service whose body is still to come.
[[noreturn]] inline void not_built(std::string_view routine, rt::text_ref errmes) {
  stop(routine, errmes, "E-" + std::string(routine) + " not built yet");
}

}  // namespace sim_stops
