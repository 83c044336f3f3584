// Puts the run state that the step solvers read and keep between passes back
// to its start, for tests that run passes of their own.
#pragma once

#include "solver/cmf/nglg1.h"
#include "solver/model/ngdebg.h"
#include "solver/sim/cplog1.h"
#include "solver/sim/cplog4.h"
#include "solver/sim/lu_step_state.h"
#include "solver/sim/ngpf1.h"
#include "solver/sim/ngsim_frame.h"
#include "solver/sim/run_commons.h"

namespace ngsim_kx_testing {

inline void reset_step_solver_state() {
  ngpf1 = {};
  nglg1 = {};
  zbnz2 = {};
  ngnzbg = {};
  nwnz = {};
  ngpiv2lh2 = {};
  ngsim_saved = {};
  reset_run_commons();
  cplog1 = {};
  cplog4 = {};
  ngdebg::debg.fill(0);
}

}  // namespace ngsim_kx_testing
