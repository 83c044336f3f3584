// The run state of the multi-step driver. The option statements fill the
// CPU-report and thread-count settings before the simulation starts; the
// driver adds its subinterval, step and pass counters beside them.
#pragma once

#include <cstdint>

namespace ngrun1 {

// Report the CPU time of each action (every generated statement routine
// tests it), not only of each phase.
inline bool rcpueachact = false;

// Threads of the formula, submatrix, update and backsolve phases.
inline std::int32_t numthreadsforfm = 1;
inline std::int32_t numthreadsforsm = 1;
inline std::int32_t numthreadsforud = 1;
inline std::int32_t numthreadsforbs = 1;

}  // namespace ngrun1
