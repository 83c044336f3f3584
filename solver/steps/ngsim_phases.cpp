// The phases of the by-blocks / older-kernels step solver from the forming
// of the LHS to the end of the step, each handing the step on to the next.
#include <array>

#include "solver/base/dates.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/runstate/ngun1.h"
#include "solver/cmf/nglg1.h"
#include "solver/lu/ma28_path.h"
#include "solver/steps/pivot_reuse.h"
#include "solver/steps/step_factorise.h"
#include "solver/steps/step_lhs_forming.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/steps/step_lu_statistics.h"
#include "solver/steps/step_ma28.h"
#include "solver/steps/step_memory_growth.h"
#include "solver/steps/step_singular.h"
#include "solver/steps/step_solve_end.h"
#include "solver/steps/step_stored_lu.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_frame.h"

using i32 = std::int32_t;
using phase = step_solver::phase;

// ---- Forming the LHS and the checks before the pivots are chosen.

phase step_solver::form_lhs() {
  // The flag is set only for the by-blocks kernels, and then only when pivots may be reused or
  // automatic accuracy is on; both ways of forming the LHS below receive the same value.
  const bool sort_direct = g_.use48 && (ngpf1.rupiv || g_.autacc);
  if (lhs_restored_) {
    // The carried-over LHS is already cut, transposed and scaled.
    lhs_restored_ = false;
    // The entry count comes from what memory_growth() stored along with the flag. The flag is
    // cleared first, so one restore serves one forming and a later pass through here forms the LHS
    // in the ordinary way.
    lhnzor = restored_nz_;
    ngsim_form_restored_lhs(g_.lhrhdn, g_.use48, sort_direct, g_.ludecomposetranspose, ngpf1.itref, ngpf1.wrnens, lhsnz,
                            lhnzor, lhscst, lhsrst, restorelhs28, g_.errmes);
    return phase::lhs_checks;
  }
  ngsim_form_lhs(g_.lhrhdn, first111_, g_.use48, sort_direct, g_.ludecomposetranspose, g_.scaleq, ngpf1.itref,
                 ngpf1.wrnens, g_.kstepa, kmstsl_, g_.ksinta, lhsnz, lhnzor, lhscst, lhsrst, restorelhs28, g_.errmes);
  return phase::lhs_checks;
}

// Chooses between three routes: a stored decomposition, which bypasses analysis and factorisation,
// or the pivot-reuse phase of the kernel family in use. Each case returns, so the fail() after the
// switch is reached only by a value outside the enumerators listed.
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
  auto& kept = g_.saved;
  bool nd48a = true;
  ngsim3(ngpf1.rupiv, canupv, pvfail, kept.usedlu, ngpf1.rcpu, g_.kstepa, ksint_, g_.ksinta, kmstsl_, lhsnz,
         kept.lhsnzpivot, g_.lhsnz1, ngpf1.mmr, ngpf1.mmi, ngun1.pwkun, nd48a, kept.lhsath.ref(),
         keepaddingtorupivlhsma48, g_.ludecomposetranspose, kept.pivath.view(), modifypivotinfo,
         modifypivotinfoallabove, use48ajob2, g_.modifypivotinfocmffile, g_.errmes);
  // The flag starts true and ngsim3 may change it; its final value decides which of the two labels
  // after_pivot_reuse() gets, and so where the step goes on.
  return after_pivot_reuse(nd48a ? "6499" : "6600");
}

// Unlike the by-blocks variant this has a single successor. Whether a new analysis is due travels
// in nd28a, which factorise_28() hands to the kernels later; n2 is scratch for the call and is
// dropped.
phase step_solver::reuse_pivots_28() {
  std::int32_t n2 = 0;
  ngsim4(g_.kstepa, kmstsl_, ngpf1.rupiv, canupv, ngun1.pwkun, lhscst, nd28a, ma28g.IDISP, n2,
         g_.saved.pivath.view(), g_.errmes);
  return phase::announce;
}

// ---- Announcement, comparison passes and analysis.

phase step_solver::announce() {
  ngsim_announce(g_.kstepa, g_.npassa, ksint_, g_.sidone, g_.silen, a.us48a, uselu, reuslu, a.times, g_.errmes);
  if (!test.testlualternatives) return phase::analyse;
  // The set-up runs only while the pass number is still 0. Later passes come straight from
  // statistics() to lu_test_pass(), so they do not go through here again.
  if (test.lutestpass == 0) ngsim_lu_test_begin(fvinc1::totrow, lhnzor, test, g_.errmes);
  return phase::lu_test_pass;
}

phase step_solver::lu_test_pass() {
  ngsim_lu_test_pass(fvinc1::totrow, lhsnz, test, g_.use48, use28, nd28a, lhscst, lhsrst, a.cntl.data(), a.icntl.data(),
                     g_.errmes);
  // Each by-blocks comparison pass asks for a new analysis, so that its figures do not rest on the
  // pivots of the pass before.
  if (g_.use48) a.nd48a = true;
  return phase::analyse;
}

phase step_solver::analyse() {
  // The analysis works on the state gathered in a, so the current values are copied in on every
  // entry. This phase can run several times in one step, after a comparison pass or a modified
  // singular LHS, and old copies would then describe the wrong matrix.
  a.totrow = fvinc1::totrow;
  a.mmnrow = fvinc5::mmnrow;
  a.lhsnz = lhsnz;
  a.nsint = ngrun1::nsint;
  a.pwkun = ngun1.pwkun;
  a.kstepa = g_.kstepa;
  a.mmi = ngpf1.mmi;
  a.autacc = g_.autacc;
  a.pivath = g_.saved.pivath;
  a.modifypivotinfo = modifypivotinfo;
  a.use48ajob2 = use48ajob2;
  const analysis_next next = ngsim_analyse(g_.use48, test, a, uselu, reuslu, g_.errmes);
  // Copied back before the switch, so the kept name is up to date whichever phase follows.
  g_.saved.pivath = a.pivath;
  switch (next) {
    case analysis_next::ma28_path: return phase::factorise_28;
    // singular() reads the member strank, not a.strank, so the rank has to be handed over here;
    // factorise_28() passes the member itself to its kernels.
    case analysis_next::structurally_singular: strank = a.strank; return phase::singular;
    case analysis_next::factorise: return phase::block_reports;
  }
  fail("E-Unexpected analysis result", termination::prog_err_id);
}

// Reporting only chooses no route: factorise_48() always follows. The callback captures totrow by
// reference, which holds because the local outlives the call.
phase step_solver::block_reports() {
  const i32 totrow = fvinc1::totrow;
  ngsim_block_reports(
      totrow, a.us48a,
      [&](i32 block, i32 first, i32 size) {
        ngsim_list_block_pivots(totrow, g_.ludecomposetranspose, block, first, size, g_.errmes);
      },
      g_.errmes);
  return phase::factorise_48;
}

// ---- Factorisation.

phase step_solver::factorise_48() {
  const factorise_inputs in{.caller = g_.caller,
                            .lhnzor = lhnzor,
                            .modifypivotinfoallabove = modifypivotinfoallabove,
                            .rustp1 = g_.rustp1,
                            .scaleq = g_.scaleq};
  // Refreshed here as well as in analyse(), because the factorisation takes both values from a and
  // not from the members.
  a.lhsnz = lhsnz;
  a.modifypivotinfo = modifypivotinfo;
  const factorise_next next =
      ngsim_factorise(a, in, g_.saved.lhsnzpivot, g_.saved.pivath.ref(), pvfail, g_.errmes);
  // The count goes back to the member before any branch is taken, since memory_growth() and the
  // pivot-reuse phase both read it from there.
  lhsnz = a.lhsnz;
  switch (next) {
    case factorise_next::statistics: return phase::statistics;
    case factorise_next::memory_growth:
      // Records how far the step had got, so that memory_growth() knows which form of the LHS it
      // has to deal with: a.realnz set means the analysis stage, otherwise the factorisation.
      growth_save_ = a.realnz ? lhs_save::ma48_analysis : lhs_save::ma48_factorisation;
      return phase::memory_growth;
    // Failed reuse is not an error: control returns to the pivot-reuse phase, which sees the
    // pvfail that was also passed to the factorisation.
    case factorise_next::reuse_failed: return phase::reuse_pivots_48;
    case factorise_next::error_return: return phase::error_return;
  }
  fail("E-Unexpected factorisation result", termination::prog_err_id);
}

phase step_solver::factorise_28() {
  const ma28_next next =
      ngsim_ma28(nd28a, ngpf1.rcpu, fvinc1::totrow, lhsnz, lhscst, lhsrst, ngun1.pwkun, g_.saved.pivath.view(),
                 g_.caller, ngpf1.uma28, a.times.xxx1, a.times.year, a.times.day, a.times.seconds, strank, nwnz.nwmnz,
                 nwnz.nwmnz1, zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, least28, g_.errmes);
  // The older kernels' analysis ran in this step (its pivots are the ones
  // to keep).
  us28a = nd28a;
  switch (next) {
    case ma28_next::statistics: return phase::statistics;
    case ma28_next::memory_growth: growth_save_ = lhs_save::ma28; return phase::memory_growth;
    case ma28_next::singular: return phase::singular;
    case ma28_next::error_return: return phase::error_return;
  }
  fail("E-Unexpected MA28 result", termination::prog_err_id);
}

// Common exit for lack of room. The phase that ran short sets growth_save_ beforehand; the outcome
// is left in lhs_restored_ and restored_nz_ for the next form_lhs(), and the step starts again
// from its head.
phase step_solver::memory_growth() {
  std::int32_t restored = 0;
  const growth_next next =
      ngsim_memory_growth(growth_save_, uselu, test.testlualternatives, g_.autacc, g_.use48, fvinc1::totrow, lhsnz,
                          lhnzor, lhscst, lhsrst, ngpf1.itref, ngpf1.wrnens, restored, g_.errmes);
  lhs_restored_ = next == growth_next::redo_restored;
  restored_nz_ = restored;
  // Reset so that the kind of save belongs to this growth only and cannot be taken for that of a
  // later one.
  growth_save_ = lhs_save::none;
  return phase::restart_head;
}

// ---- Statistics, the comparison of LU alternatives, the LU file.

phase step_solver::statistics() {
  ngsim_lu_statistics(g_.use48, us28a, a.nd48a, nd28a, modifypivotinfo, ngpf1.rcpu, fvinc1::totrow, a.info.data(),
                      a.times.xxx1, a.times.year, a.times.day, a.times.seconds, zbnz2.minnz, zbnz2.minnz1, g_.errmes);
  if (test.testlualternatives) {
    // Passes count from 1 and slots from 0: pass 1 fills slot 0 and pass 6 fills slot 5, the last
    // of the six. lutestpass must therefore be at least 1 on entry.
    const i32 k = test.lutestpass - 1;
    float now = 0.0F;
    kxcpu(now, g_.errmes);
    test.cpu[k] = now - test.pass_start.xxx1;
    if (g_.use48) {
      // The by-blocks kernels supply one size, which goes into both columns; the older kernels
      // have three separate figures.
      test.minmmnz[k] = test.minmmnz1[k] = a.info[3];
    } else {
      test.minmmnz[k] = least28.mmnz;
      test.minmmnz1[k] = least28.mmnz1;
      test.minmmnz2[k] = least28.mmnz2;
    }
    // Passes 1 to 5 move the number on and go round again. The sixth falls through to the table,
    // the deletion of the test's unit and the stop.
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
  // Written before the solve, and only in the first subinterval with first11_ set, so later steps
  // do not write their factors to the file.
  if (ksint_ == 1 && first11_ && nglg1.savelu) ngsim_save_lu_file(g_.kstepa, g_.use48, a.info[3], g_.scaleq, g_.errmes);
  return phase::solve;
}

phase step_solver::read_stored_lu() {
  stored_lu_next next = stored_lu_next::solve;
  // reuslu is tested first and so takes precedence: the factors kept from step 1 are read from the
  // pivot work file, and only without it is the LU file read.
  if (reuslu) {
    next =
        ngsim_read_step1_lu(g_.use48, g_.scaleq, ngpf1.itref, ngpf1.wrnens, lhsnz, lhnzor, lhscst, lhsrst, g_.errmes);
  } else {
    next = ngsim_read_lu_file(g_.use48, g_.scaleq, g_.autacc, ngpf1.rupiv, ngpf1.itref, ngpf1.wrnens, lhscst, lhsrst,
                              lhsnz, lhnzor, uselu, g_.errmes);
  }
  if (next == stored_lu_next::memory_growth) {
    // No LHS was put aside on this route, so the redo must not look for one; the stored factors
    // are read again once there is more room.
    growth_save_ = lhs_save::none;
    return phase::memory_growth;
  }
  return phase::solve;
}

// ---- Solve and end of the step.

phase step_solver::solve() {
  ngsim_write_ma28_pivots(g_.kstepa, g_.rustp1, g_.autacc, use28, us28a, uselu, g_.scaleq, lhscst, lhsrst,
                          g_.saved.pivath.ref(), g_.errmes);
  ngsim_solve(g_.caller, g_.use48, g_.scaleq, g_.ludecomposetranspose, g_.kstepa, lhscst, lhsrst, lhnzor, a.cntl.data(),
              a.icntl.data(), a.info.data(), g_.errmes);
  // Only a message beginning with E ends the step in error. Any other text, such as a warning,
  // lets it go on to end_step().
  if (g_.errmes.starts_with('E')) return phase::error_return;
  return phase::end_step;
}

phase step_solver::end_step() {
  ngsim_end_step(g_.kstepa, g_.npassa, g_.newtan, g_.newtcn, shrdhd.view(), g_.autacc, g_.sidone, g_.silen, g_.scaleq,
                 g_.prevas, g_.errmes);
  return phase::done;
}

phase step_solver::singular() {
  switch (ngsim_singular(g_.use48, fvinc1::totrow, strank, g_.kstepa, g_.ksinta, lhscst, lhsrst, lhsnz, g_.npassa,
                         g_.autacc, g_.errmes, g_.ludecomposetranspose)) {
    case singular_next::error_return:
      // Only this error return leaves the trace line.
      peret("NGSIM");
      return phase::error_return;
    case singular_next::modified:
      // The modified LHS is analysed afresh.
      uselu = reuslu = false;
      a.nd48a = true;
      nd28a = true;
      return phase::announce;
  }
  fail("E-Unexpected singular LHS result", termination::prog_err_id);
}
