// Small helpers the closure and shock files share: the terminal message
// line, a count in decimal and the error stops that put the message into
// `errmes` and end the run through termination::error_stop.
//
// A file takes the ones it uses with `using closure_common::say;` and so on;
// the routine named in an error stop is the caller's own.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "solver/base/error_return.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace closure_common {

// One line of text to the terminal (mode 't', unit 0).
using kx_output::say;

// An integer in decimal, as short as it goes.
inline std::string num(std::int64_t n) { return std::to_string(n); }

// `message` into errmes and the error stop of `routine` with error type
// `type`; an error stop that returns is a program defect.
[[noreturn]] inline void stop(std::string_view routine, std::string_view message, std::int32_t type,
                              rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(routine, errmes.view(), type);
  throw std::logic_error("error_stop returned");
}

// `message` into errmes and the error stop of `routine` with error type
// `type`; returns when the error stop does (a survived error).
inline void stop_may_return(std::string_view routine, std::string_view message, std::int32_t type,
                            rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(routine, errmes.view(), type);
}

}  // namespace closure_common
