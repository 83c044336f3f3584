// Puts the run state that the step solvers read and keep between passes back
// to its start, for tests that run passes of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/lu/ma48mod.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngmkow.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_frame.h"
#include "solver/runstate/run_commons.h"

namespace ngsim_kx_testing {

inline void reset_step_solver_state() {
  ngpf1 = {};
  nglg1 = {};
  zbnz2 = {};
  ngnzbg = {};
  nwnz = {};
  ngpiv2lh2 = {};
  reset_run_commons();
  cplog1 = {};
  cplog4 = {};
  ngdebg::debg.fill(0);
  ngmkow = {};  // the comparison of the LU alternatives leaves Markowitz pivots on
}

// The run a test of the by-blocks step solver starts from: the state above,
// one Euler solution of `nstep` passes in one subinterval, no memory
// sharing, not a servant, no LHS from the Equations file. The kept
// analysis is the test's own object, handed to the step solver.
inline void start_ngsim_run(std::int32_t nstep) {
  reset_step_solver_state();
  ngmemwf::nzshm = 0;
  mslave::state.isslave = false;
  ngrun1::kmstsl = ngrun1::ksint = ngrun1::nsint = 1;
  ngrun1::nstep = nstep;
  ngrun1::usoebc = false;
  fvinc5::nmstsl = 1;
  fvinc1::method = "euler";
}

// The LHS a (n x n) as triplets in row order, as the submatrix routines
// hand them over, and the right-hand side b in cumcol's first column.
inline void place_lhs(const std::vector<std::vector<double>>& a, const std::vector<double>& b) {
  std::int32_t k = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j)
      if (a[i][j] != 0.0) {
        ++k;
        ngmnz::eqcoef(k) = static_cast<float>(a[i][j]);
        ngmnz::eqrow(k) = static_cast<std::int32_t>(i + 1);
        ngmnz::eqcol(k) = static_cast<std::int32_t>(j + 1);
      }
  ngmnz::eqnz = k;
  for (std::size_t i = 0; i < b.size(); ++i)
    fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1) = static_cast<float>(b[i]);
}

// A sequential unformatted work file of the test's own, replaced if present.
inline std::int32_t open_step_work_file(const std::string& name) {
  const std::int32_t un = kx_testing::file_run::new_unit();
  rt::open_spec spec{.name = name, .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                     .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  return un;
}

}  // namespace ngsim_kx_testing
