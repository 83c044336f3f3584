// How the storage routines refuse: the message goes into the caller's
// buffer (cut or padded to its length) and the run stops through the error
// stop. In the library's modes where the error stop returns, `refuse`
// returns too and its caller gives up at once; `stop_now` never returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace model_program::stops {

// The family routines name themselves in a field of 10 characters.
std::string padded(std::string_view routine);
// The routine of part p of a family: "SSCTP" and 2 give "SSCTP2".
std::string part_routine(std::string_view family, std::int32_t part);

void refuse(std::string_view routine, rt::text_ref errmes, std::string_view message, std::int32_t code);
[[noreturn]] void stop_now(std::string_view routine, rt::text_ref errmes, std::string_view message,
                           std::int32_t code);
// A failed allocation: 24200 with the status 5014; errmes as it came.
void allocation_failed(std::string_view routine, rt::text_ref errmes);

}  // namespace model_program::stops
