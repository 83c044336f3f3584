// The solver's way to run a program body (run_main, with its orderly stop
// after a failed allocation) over the one way a run ends, rt::ProcessExit
// of the run-time floor (runtime/process_exit.h).
#pragma once

#include <new>

#include "runtime/process_exit.h"

namespace rt {

// The orderly error stop after storage could not be obtained ("Allocation
// would exceed memory limit", exit code 1, report file written). Returns the
// exit code; never throws.
int stop_after_failed_allocation() noexcept;

// Runs a program body and turns an escaping ProcessExit into the exit code.
// A failed allocation anywhere in the run ends in the orderly error stop.
template <class F>
int run_main(F&& body) {
  try {
    body();
    return kExitOk;
  } catch (const ProcessExit& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return stop_after_failed_allocation();
  }
}

}  // namespace rt
