/*
 * Works out a row factor and a column factor for a square sparse system, then rescales its
 * triplets in place. After checking the array sizes, `ngsim2` calls one of two kernels, which
 * leaves natural logarithms in `rscal` and `cscal`; these are turned into plain factors before
 * they touch the coefficients. The factors stay in the caller's arrays for the later solve, and
 * the debug output prints them in their final form.
 */
#include "solver/steps/equation_scaling.h"

#include <cmath>
#include <cstdint>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/lu/sparse_lu.h"
#include "solver/print/column_output.h"
#include "solver/runctl/arith_problems.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;

using step_common::switch_on;

// The smallest and largest factor and the first row holding each.
void report_range(std::string_view lead, std::string_view what, rt::farray_view<float, 1> f, i32 n) {
  // Strict comparisons keep the earlier index on a tie: factors 2, 2, 5 report row 1 as smallest
  // and row 3 as largest.
  i32 imin = 1, imax = 1;
  for (i32 i = 2; i <= n; ++i) {
    if (f(i) > f(imax)) imax = i;
    if (f(i) < f(imin)) imin = i;
  }
  kx_output::kx_to_out_9('t', 0, lead, m_str::str_from_re(f(imin)), what, m_str::str_from_int(imin), ") to ",
                          m_str::str_from_re(f(imax)), what, m_str::str_from_int(imax), ").]");
}

}  // namespace

void ngsim2(i32 /*mmdebg*/, rt::farray_view<i32, 1> debg, i32 /*mmnrow*/, i32 totrow, i32 lhsnz, i32 dsimrw,
            i32 /*mmnz*/, i32 /*mmnz1*/, i32 /*mmnz2*/, i32 kstepa, i32 kmstsl, i32 ksinta, i32 dscal,
            rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, rt::farray_view<float, 1> eqcoef,
            rt::farray_view<i32, 1> eqrow, rt::farray_view<i32, 1> eqcol, rt::farray_view<float, 1> simrw,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSIM2";
  kx_callinfo::scope ci(kRname);
  kxaprw("before scaling equations in NGSIM2", " ", errmes);
  // The kernels write 5*totrow work reals and totrow factors each.
  if (totrow > dscal || totrow > rscal.size() || totrow > cscal.size() || 5LL * totrow > dsimrw ||
      5LL * totrow > simrw.size() || lhsnz > eqcoef.size() || lhsnz > eqrow.size() || lhsnz > eqcol.size()) {
    // The test above forms 5*totrow in 64 bits; a 32-bit product would overflow from totrow
    // 429496730 on.
    errmes = "E-Scaling arrays too small";
    return termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  }
  if (switch_on(debg, 74)) {
    mc19ax(totrow, lhsnz, eqcoef.data(), eqrow.data(), eqcol.data(), rscal.data(), cscal.data(), simrw.data());
  } else {
    // A negative `ifail` is taken as failure and stops the run before the factors are used.
    i32 ifail = 0;
    mc29a(totrow, totrow, lhsnz, eqcoef.data(), eqrow.data(), eqcol.data(), rscal.data(), cscal.data(), simrw.data(),
          0, ifail);
    if (ifail < 0) {
      kx_output::kx_to_out_1('t', 0, R"( \\n Error scaling the LHS.)");
      errmes = "E-Error scaling LHS";
      return termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    }
  }
  for (i32 i = 1; i <= totrow; ++i) {
    rscal(i) = std::exp(rscal(i));
    cscal(i) = std::exp(cscal(i));
  }
  // The old values are overwritten, so a second call on the same arrays would scale entries that
  // are already scaled.
  for (i32 k = 1; k <= lhsnz; ++k) eqcoef(k) = rscal(eqrow(k)) * eqcoef(k) * cscal(eqcol(k));
  if (switch_on(debg, 73)) {
    report_range(" [Equation row scalings vary from ", " (row ", rscal, totrow);
    report_range(" [Equation column scalings vary from ", " (col ", cscal, totrow);
  }
  if (switch_on(debg, 72) && kstepa == 1 && kmstsl == 1 && ksinta == 1) {
    kx_output::kx_to_out_1('t', 0, R"(\\n RSCAL values:)");
    kxtoar('t', 0, dscal, rscal, 1, totrow, 1, errmes);
    kx_output::kx_to_out_1('t', 0, R"(\\n CSCAL values:)");
    kxtoar('t', 0, dscal, cscal, 1, totrow, 1, errmes);
  }
  kxaprw("after scaling the equations", " ", errmes);
}
