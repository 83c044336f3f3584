// The phases of the by-blocks / older-kernels step solver from the forming
// of the LHS to the end of the step, each handing the step on to the next.
#include <array>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/cmf/ngun1.h"
#include "solver/lu/step_lhs_forming.h"
#include "solver/lu/step_lu_analysis.h"
#include "solver/lu/step_lu_statistics.h"
#include "solver/lu/step_ma28.h"
#include "solver/lu/step_solve_end.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngdebg.h"
#include "solver/model/ngmnz.h"
#include "solver/runctl/kxclose.h"
#include "solver/sim/lu_step_state.h"
#include "solver/sim/ngpf1.h"
#include "solver/sim/ngrun1.h"
#include "solver/sim/ngsim_frame.h"

using i32 = std::int32_t;
using phase = step_solver::phase;

// ---- Forming the LHS and the checks before the pivots are chosen.

phase step_solver::form_lhs() {
  const bool sort_direct = g_.use48 && (ngpf1.rupiv || g_.autacc);
  ngsim_form_lhs(g_.lhrhdn, first111_, g_.use48, sort_direct, g_.ludecomposetranspose, g_.scaleq, ngpf1.itref,
                 ngpf1.wrnens, g_.kstepa, kmstsl_, g_.ksinta, lhsnz, lhnzor, lhscst, lhsrst, restorelhs28, g_.errmes);
  return phase::lhs_checks;
}

phase step_solver::lhs_checks() {
  switch (ngsim_lhs_checks(fvinc1::totrow, g_.use48, uselu, reuslu, restorelhs28, lhscst, lhsrst, lhsnz, pvfail,
                           a.us48a, g_.errmes)) {
    case lhs_next::read_stored_lu: return phase::read_stored_lu;
    case lhs_next::reuse_pivots_48: return phase::reuse_pivots_48;
    case lhs_next::reuse_pivots_28: return phase::reuse_pivots_28;
  }
  fail("E-Unexpected LHS checks result", termination::prog_err_id);
}

// ---- Pivots kept from earlier steps.

phase step_solver::reuse_pivots_48() {
  // TODO: the by-blocks pivot reuse decision; until it is wired every step
  // analyses afresh, which is what a run without pivot reuse does anyway.
  if (!ngpf1.rupiv) return after_pivot_reuse("    ");
  not_built("NGSIM3");
}

phase step_solver::reuse_pivots_28() {
  // TODO: the older kernels' stored pivots; without pivot reuse, or at the
  // first step, a full analysis is what they would ask for.
  if (!ngpf1.rupiv || !canupv || first11_) {
    nd28a = true;
    return phase::announce;
  }
  not_built("NGSIM4");
}

// ---- Announcement, comparison passes and analysis.

phase step_solver::announce() {
  ngsim_announce(g_.kstepa, g_.npassa, ksint_, g_.sidone, g_.silen, a.us48a, uselu, reuslu, a.times, g_.errmes);
  if (!test.testlualternatives) return phase::analyse;
  if (test.lutestpass == 0) ngsim_lu_test_begin(fvinc1::totrow, lhnzor, test, g_.errmes);
  return phase::lu_test_pass;
}

phase step_solver::lu_test_pass() {
  ngsim_lu_test_pass(fvinc1::totrow, lhsnz, test, g_.use48, use28, nd28a, lhscst, lhsrst, a.cntl.data(),
                     a.icntl.data(), g_.errmes);
  if (g_.use48) a.nd48a = true;
  return phase::analyse;
}

phase step_solver::analyse() {
  a.totrow = fvinc1::totrow;
  a.mmnrow = fvinc5::mmnrow;
  a.lhsnz = lhsnz;
  a.nsint = ngrun1::nsint;
  a.pwkun = ngun1.pwkun;
  a.kstepa = g_.kstepa;
  a.mmi = ngpf1.mmi;
  a.autacc = g_.autacc;
  a.pivath = ngsim_saved.pivath;
  a.modifypivotinfo = modifypivotinfo;
  a.use48ajob2 = use48ajob2;
  const analysis_next next = ngsim_analyse(g_.use48, test, a, uselu, reuslu, g_.errmes);
  ngsim_saved.pivath = a.pivath;
  switch (next) {
    case analysis_next::ma28_path: return phase::factorise_28;
    case analysis_next::structurally_singular:
      strank = a.strank;
      return phase::singular;
    case analysis_next::factorise: return phase::block_reports;
  }
  fail("E-Unexpected analysis result", termination::prog_err_id);
}

phase step_solver::block_reports() {
  // TODO: the pivot lines of each block (debug 110) come with the
  // factorisation phase.
  ngsim_block_reports(fvinc1::totrow, a.us48a, {}, g_.errmes);
  return phase::factorise_48;
}

// ---- Factorisation.

phase step_solver::factorise_48() {
  // TODO: the by-blocks factorisation phase.
  not_built("MA48 factorisation");
}

phase step_solver::factorise_28() {
  us28a = true;
  switch (ngsim_ma28(nd28a, ngpf1.rcpu, fvinc1::totrow, lhsnz, lhscst, lhsrst, ngun1.pwkun, ngsim_saved.pivath.view(),
                     g_.caller, ngpf1.uma28, a.times.xxx1, a.times.year, a.times.day, a.times.seconds, strank,
                     nwnz.nwmnz, nwnz.nwmnz1, zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, least28, g_.errmes)) {
    case ma28_next::statistics: return phase::statistics;
    case ma28_next::memory_growth: return phase::memory_growth;
    case ma28_next::singular: return phase::singular;
    case ma28_next::error_return: return phase::error_return;
  }
  fail("E-Unexpected MA28 result", termination::prog_err_id);
}

phase step_solver::memory_growth() {
  // TODO: the memory growth and redo of the step (then the restart head).
  not_built("memory growth");
}

// ---- Statistics, the comparison of LU alternatives, the LU file.

phase step_solver::statistics() {
  ngsim_lu_statistics(g_.use48, us28a, a.nd48a, nd28a, modifypivotinfo, ngpf1.rcpu, fvinc1::totrow, a.info.data(),
                      a.times.xxx1, a.times.year, a.times.day, a.times.seconds, zbnz2.minnz, zbnz2.minnz1,
                      g_.errmes);
  if (test.testlualternatives) {
    const i32 k = test.lutestpass - 1;
    float now = 0.0F;
    kxcpu(now, g_.errmes);
    test.cpu[k] = now - test.pass_start.xxx1;
    if (g_.use48) {
      test.minmmnz[k] = test.minmmnz1[k] = a.info[3];
    } else {
      test.minmmnz[k] = least28.mmnz;
      test.minmmnz1[k] = least28.mmnz1;
      test.minmmnz2[k] = least28.mmnz2;
    }
    if (test.lutestpass < 6) {
      ++test.lutestpass;
      return phase::lu_test_pass;
    }
    std::array<lu_alternative, 6> passes;
    for (std::size_t i = 0; i < passes.size(); ++i)
      passes[i] = {test.cpu[i], test.minmmnz[i], test.minmmnz1[i], test.minmmnz2[i]};
    print_lu_alternatives(passes);
    clseq(test.unit, "delete", g_.errmes);
    termination::kxstop(g_.errmes);
  }
  // TODO: the LU file on the first step when asked to save it.
  return phase::solve;
}

phase step_solver::read_stored_lu() {
  // TODO: the decomposition of the LU file or of the pivot work file.
  not_built("stored LU decomposition");
}

// ---- Solve and end of the step.

phase step_solver::solve() {
  // TODO: the older kernels' pivot information for later steps is written here.
  ngsim_solve(g_.caller, g_.use48, g_.scaleq, g_.ludecomposetranspose, g_.kstepa, lhscst, lhsrst, lhnzor,
              a.cntl.data(), a.icntl.data(), a.info.data(), g_.errmes);
  if (g_.errmes.starts_with('E')) return phase::error_return;
  return phase::end_step;
}

phase step_solver::end_step() {
  ngsim_end_step(g_.kstepa, g_.npassa, g_.newtan, g_.newtcn, shrdhd.view(), g_.autacc, g_.sidone, g_.silen,
                 g_.scaleq, g_.prevas, g_.errmes);
  return phase::done;
}

phase step_solver::singular() {
  // TODO: the treatment of a structurally singular LHS; until then the
  // step hands the failure back.
  if (!g_.errmes.starts_with('E')) g_.errmes = "E-LHS structurally singular";
  return phase::error_return;
}
