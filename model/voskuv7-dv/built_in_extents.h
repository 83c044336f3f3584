// Arrays whose extent was built into the program (a set of 2 decomposition
// elements, 6 expenditure categories, 7 or 8 tax and technology groups) are
// indexed by that set's run-time elements. A routine that does so first
// checks that the set still has the built-in number of elements: a larger
// set would read or write outside the array, a smaller one would leave
// components unwritten that later statements read or apply.
#pragma once

#include <cstdint>
#include <string>

#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace voskuv7_dv {

// Stops the run (a defect of the program, 15300) naming the routine when set
// `setno` does not have `extent` elements.
inline void require_extent(const frame::identity& id, std::int32_t setno, std::int64_t extent) {
  const std::int64_t n = frame::size(setno);
  if (n == extent) return;
  termination::error_stop(id.callinfo.view(),
                          "E-Set " + std::to_string(setno) + " has " + std::to_string(n) +
                              " elements; the program was built for " + std::to_string(extent),
                          termination::prog_err_id);
  rt::end_process(rt::kExitInternal);
}

// Stops the run as require_extent does when set `setno` has more than
// `extent` elements: for a routine that indexes a built-in extent by the
// set's elements and writes or reads nothing past them (a smaller set
// leaves the rest of the array as it is, which the routine's rules allow).
inline void require_at_most_extent(const frame::identity& id, std::int32_t setno, std::int64_t extent) {
  const std::int64_t n = frame::size(setno);
  if (n <= extent) return;
  termination::error_stop(id.callinfo.view(),
                          "E-Set " + std::to_string(setno) + " has " + std::to_string(n) +
                              " elements; the program was built for at most " + std::to_string(extent),
                          termination::prog_err_id);
  rt::end_process(rt::kExitInternal);
}

}  // namespace voskuv7_dv
