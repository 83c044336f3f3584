// The run state of the multi-step driver. The option statements fill the
// CPU-report and thread-count settings before the simulation starts; the
// driver adds its subinterval, step and pass counters beside them.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace ngrun1 {

// Report the CPU time of each action (every generated statement routine
// tests it), not only of each phase.
inline bool rcpueachact = false;

// Threads of the formula, submatrix, update and backsolve phases.
inline std::int32_t numthreadsforfm = 1;
inline std::int32_t numthreadsforsm = 1;
inline std::int32_t numthreadsforud = 1;
inline std::int32_t numthreadsforbs = 1;

// The Display file's unit.
inline std::int32_t dspun = 0;

// The dump of all current values at every step (debug option 248).
inline bool dumpcuvallsteps = false;
inline rt::ftext<512> dumpcuvallstepsfile;
inline std::int32_t dumpcuvallstepsunit = 0;

// --- A CVL file is wanted: coefficients leaving memory in a low-memory
// data job are written to it first ---
inline bool wrcvl = false;
// --- end ---

}  // namespace ngrun1
