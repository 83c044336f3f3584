// The fatal stops of the model-table routines: the message goes into the
// caller's error buffer and the run ends through the error stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/error_return.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace model_stops {

[[noreturn]] inline void stop(std::string_view routine, rt::text_ref errmes, std::string_view message,
                              std::int32_t code) {
  hand_back(errmes, message);
  termination::fatal_stop(routine, errmes.view(), code);
}

// Routines serving both the generated program ("ng") and the interpreting
// solver ("fv") refuse any other caller code.
inline void check_caller(std::string_view routine, std::string_view caller, rt::text_ref errmes) {
  if (caller != "ng" && caller != "fv") {
    stop(routine, errmes, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id);
  }
}

}  // namespace model_stops
