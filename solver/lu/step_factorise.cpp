// Pieces of the by-blocks factorisation phase of the step solver.
#include "solver/lu/step_factorise.h"

#include <algorithm>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/sim/lu_step_state.h"

using i32 = std::int32_t;

factorise_next ngsim_factorise(ma48_analysis& /*a*/, const factorise_inputs& /*in*/, std::int32_t /*lhsnzpivot*/,
                               rt::text_ref /*pivath*/, bool& /*pvfail*/, rt::text_ref errmes) {
  errmes = "E-ngsim_factorise not built yet";
  termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
  return factorise_next::error_return;
}

// The first matching test decides. An analysis or debug option 53 outranks the pivot flags and
// gives no message; a modified sequence whose new entries are all above falls through to job 2.
std::int32_t ngsim_factorise_job(bool nd48a, bool debug53, bool modifypivotinfo, bool modifypivotinfoallabove,
                                 bool use48orig) {
  if (nd48a || debug53) return 1;
  if (modifypivotinfo && !modifypivotinfoallabove) {
    kx_output::kx_to_out_1('t', 0, " [Calling MA48B with JOB=1 - partial reuse of pivots]");
    return use48orig ? 1 : 81;
  }
  kx_output::kx_to_out_1('t', 0, " (Calculating the LU decomposition reusing pivots.)");
  return 2;
}

// Example with totrow 2, lhnzor 3 and eqcol (1,2): values 10,20,30 move to places 3..5, then place
// 1 takes 20 from place 4 and place 2 takes 30 from place 5.
void ngsim_values_for_save(std::int32_t totrow, std::int32_t lhnzor, std::int32_t mmnz,
                           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqcol,
                           rt::text_ref errmes) {
  // Sums and doubled counts are formed in 64 bits, since two large 32-bit counts could overflow.
  const auto len = static_cast<std::int64_t>(eqcoef.extent(1));
  const std::int64_t top = static_cast<std::int64_t>(totrow) + lhnzor;
  bool fits = totrow >= 0 && lhnzor >= 0 && 2 * static_cast<std::int64_t>(lhnzor) <= mmnz && top <= len &&
              eqcol.extent(1) >= totrow;
  // The loop runs only while fits holds, so eqcol is not read beyond its extent.
  for (i32 k = 1; fits && k <= totrow; ++k) fits = eqcol(k) >= 1 && eqcol(k) <= len;
  if (!fits) {
    errmes = "E-MMNZ,LHNZOR problem";
    termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
    return;
  }
  // With lhnzor 0 there is nothing to move, and eqcoef may be empty, so the address of its first
  // element is not taken.
  if (lhnzor > 0) {
    // The two ranges overlap when totrow < lhnzor: moving from the top down
    // carries every value over once.
    float* a = &eqcoef(1);
    std::copy_backward(a, a + lhnzor, a + top);
  }
  for (i32 k = 1; k <= totrow; ++k) eqcoef(eqcol(k)) = eqcoef(lhnzor + k);
}

void ngsim_factorise_needs_room(std::int32_t info4, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
                                bool debug107, rt::text_ref errmes) {
  nwnz.nwmnz = info4;
  nwnz.nwmnz1 = info4;
  // One capacity below info4 is enough to go on: 500 against 400, 600, 600 is a real request for
  // growth.
  if (info4 <= mmnz1 && info4 <= mmnz && info4 <= mmnz2) {
    errmes = "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48";
    termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
    return;
  }
  zbnz2.minnz = std::max(zbnz2.minnz, nwnz.nwmnz);
  zbnz2.minnz1 = std::max(zbnz2.minnz1, nwnz.nwmnz1);
  if (debug107) kx_output::kx_to_out_1('t', 0, " [NGSIM. Need to increase MMNZ etc found in MA48B.]");
}
