// The immediate stop after a defect of the program itself (a misused list or
// dictionary, an unknown output mode or warning action, a malformed "--trace").
//
// Such a stop skips the orderly end of the run: nothing is closed and the
// report file gets no status. It writes "STOP " and the message on the error
// stream and ends the process with exit code 4 (internal error), so that a
// defect is never reported as a successful run.
#pragma once

#include <string_view>

namespace rt {

[[noreturn]] void defect_stop(std::string_view message);
// The same stop without a message: nothing is written.
[[noreturn]] void defect_stop();

}  // namespace rt
