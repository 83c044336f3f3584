// The by-blocks / older-kernels step solver: the call's entry options, the
// restart head and everything that runs before the LHS is formed. The later
// phases are in ngsim_phases.cpp; the loop that drives them is here.
#include "solver/steps/ngsim.h"

#include <algorithm>

#include "solver/base/checks.h"
#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/steps/lu_file.h"
#include "solver/lu/ma28_path.h"
#include "solver/runstate/ngmkow.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_common.h"
#include "solver/steps/step_rhs.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/step_driver.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_frame.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/runstate/run_commons.h"

namespace {

// Passed as the routine name to fail_in, to the call-info scope and to the shared helpers in
// ngsim_kx, so messages from any of them carry the same caller name.
constexpr char kNgsimName[] = "NGSIM";
using i32 = std::int32_t;
using m_str::str_from_int;

using step_common::debug_on_from_one;
using step_common::say;

}  // namespace

// kmstsl and ksint are copied from the run state once, so every phase and every restart judges the
// step by the same numbers. first11_ means step 1 of solution 1, and first111_ adds subinterval 1
// by the argument ksinta. That is a separate count from ksint_, so the two tests are not
// interchangeable. newtcn_in_ keeps the incoming count because restart_head overwrites g_.newtcn.
step_solver::step_solver(const ngsim_args& args) : g_(args) {
  kmstsl_ = ngrun1::kmstsl;
  ksint_ = ngrun1::ksint;
  first11_ = g_.kstepa == 1 && kmstsl_ == 1;
  first111_ = first11_ && g_.ksinta == 1;
  newtcn_in_ = g_.newtcn;
}

// Callers rely on this not returning: step and after_pivot_reuse have no return value after it.
// When control does come back to the program, it does so as a stop_returned exception, which ngsim
// catches.
void step_solver::fail(std::string_view message, std::int32_t code) {
  ngsim_kx::fail_in(kNgsimName, message, code, g_.errmes);
}

// The entry options are worked out once per call, outside the loop. A phase that returns
// restart_head therefore begins a new attempt with those options unchanged. The loop ends at done
// or error_return, and neither of these is ever dispatched from here.
void step_solver::run() {
  entry_options();
  phase p = phase::restart_head;
  while (p != phase::done && p != phase::error_return) p = step(p);
}

// Each phase function picks its own successor, so the order of the cases says nothing about the
// order of execution. A new phase needs a case here and one in name.
step_solver::phase step_solver::step(phase p) {
  switch (p) {
    case phase::restart_head: return restart_head();
    case phase::later_solution: return later_solution();
    case phase::step_setup: return step_setup();
    case phase::rhs: return rhs();
    case phase::lhs_decision: return lhs_decision();
    case phase::form_lhs: return form_lhs();
    case phase::lhs_checks: return lhs_checks();
    case phase::reuse_pivots_48: return reuse_pivots_48();
    case phase::reuse_pivots_28: return reuse_pivots_28();
    case phase::announce: return announce();
    case phase::lu_test_pass: return lu_test_pass();
    case phase::analyse: return analyse();
    case phase::block_reports: return block_reports();
    case phase::factorise_48: return factorise_48();
    case phase::factorise_28: return factorise_28();
    case phase::memory_growth: return memory_growth();
    case phase::statistics: return statistics();
    case phase::read_stored_lu: return read_stored_lu();
    case phase::solve: return solve();
    case phase::end_step: return end_step();
    case phase::singular: return singular();
    case phase::error_return: return phase::error_return;
    case phase::done: return phase::done;
  }
  // Reached only when p matches no case, for instance an enumerator added without a case above.
  fail("E-Unknown step solver phase", termination::prog_err_id);
}

std::string_view step_solver::name(phase p) {
  switch (p) {
    case phase::restart_head: return "restart head";
    case phase::later_solution: return "later solution";
    case phase::step_setup: return "step set-up";
    case phase::rhs: return "right-hand sides";
    case phase::lhs_decision: return "LHS decision";
    case phase::form_lhs: return "forming the LHS";
    case phase::lhs_checks: return "LHS checks";
    case phase::reuse_pivots_48: return "pivot reuse";
    case phase::reuse_pivots_28: return "older kernels' pivots";
    case phase::announce: return "announcement";
    case phase::lu_test_pass: return "LU test pass";
    case phase::analyse: return "analysis";
    case phase::block_reports: return "block reports";
    case phase::factorise_48: return "factorisation";
    case phase::factorise_28: return "older kernels' factorisation";
    case phase::memory_growth: return "memory growth";
    case phase::statistics: return "LU statistics";
    case phase::read_stored_lu: return "stored LU";
    case phase::solve: return "solve";
    case phase::end_step: return "end of step";
    case phase::singular: return "structurally singular LHS";
    case phase::error_return: return "error return";
    case phase::done: return "done";
  }
  return "?";
}

// Turns the pivot reuse code's text label into a phase. Both accepted outcomes go on to announce
// and differ only in a.nd48a: "6600" clears it, while "6499" or a blank label sets it. Any other
// text is a program error and stops the step.
step_solver::phase step_solver::after_pivot_reuse(std::string_view gotostring) {
  const std::string_view code = rt::trim(gotostring);
  if (code == "6600") {
    a.nd48a = false;
    return phase::announce;
  }
  if (code == "6499" || code.empty()) {
    a.nd48a = true;
    return phase::announce;
  }
  std::string m = "E-Unexpected pivot reuse gotoString: ";
  m += code;
  fail(m, termination::prog_err_id);
}

// ---- Entry options.

void step_solver::entry_options() {
  // Cleared once per call; a restart of the step does not clear it again.
  tsgemmcpu.totalsgemmcpu = 0.0F;
  const std::string_view keep = rt::trim(g_.keepaddingrupivcmffile);
  // A three-way option that counts only while rupiv is on: "yes" forces it on, "no" forces it off,
  // and anything else lets nzshm decide. With rupiv on and a blank option, nzshm = 0 gives true
  // and nzshm = 5 gives false.
  keepaddingtorupivlhsma48 = ngpf1.rupiv && (keep == "yes" || (keep != "no" && keep != "yes" && ngmemwf::nzshm == 0));
  if (debug_on_from_one(47)) {
    if (keepaddingtorupivlhsma48) {
      say(R"( [Release 10 reuse of pivots idea - always increase\\n    set of entries sent to MA48A - now in force.])");
    } else if (rt::trim(g_.modifypivotinfocmffile) == "no") {
      say(R"( ** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false\\n  so get Rel 9 reuse of pivots strategy. **)");
    } else {
      say(" ** KeepAddingToRUPivLHSMA48 is false. **");
    }
  }
  // All three start false on each call; of these, the code below can only turn testlualternatives
  // back on.
  modifypivotinfo = use48ajob2 = test.testlualternatives = false;
  // Debug option 177 overrides several shared settings, and nothing in this function puts them
  // back. With rupiv off, restart_head calls pivot_reuse_state only for autacc, and that call then
  // chooses no starting pivots.
  if (debug_on_from_one(177)) {
    say("Setting TestLUAlternatives true");
    ngpf1.rcpu = true;
    ngdebg::debg(109) = 1;
    kxbas1_variables::state.compressma48a = "no ";
    ngpf1.rupiv = false;
    // The two options cannot be combined, so the step stops here before testlualternatives is set.
    if (g_.ludecomposetranspose)
      fail("E-LUDecomposeTranspose must not be true when DEBG(177) is set", termination::prog_err_id);
    test.testlualternatives = true;
  }
}

// ---- Restart head: every attempt of the step.

step_solver::phase step_solver::restart_head() {
  orsng.orsing = false;
  shrdhd = cplog1.cpdoac ? "SHCI" : "SHOC";
  // canupv must read nwalnz before the next line clears it. If nwalnz was true on entry, canupv is
  // false for this attempt; a restart gives true unless something has set nwalnz again in between.
  canupv = !nwnz.nwalnz;
  nwnz.nwalnz = false;

  files_and_arrays();
  // The old LU file belongs to the run's very first step (first subinterval
  // by the run's counter, redone or not).
  if (first11_ && ksint_ == 1 && nglg1.luop) old_lu_file_checks();
  // Comes after the old LU file checks, so a file made by the other kernel stops the run before
  // any kernel is set up.
  kernel_initialisation();
  // A redone attempt is the same pass: it counts once among the Newton
  // corrections.
  g_.newtcn = rt::trim(g_.newtan) == "n" ? newtcn_in_ + 1 : 0;
  // Also called for autacc with rupiv off, because the labels still have to be reset on the very
  // first step.
  if (ngpf1.rupiv || g_.autacc) pivot_reuse_state();

  // Step 1 of solution 2 or later needs no system of its own and leaves here. For example, kstepa
  // = 1 with kmstsl_ = 2 goes to later_solution, while kstepa = 2 with kmstsl_ = 2 is set up and
  // solved in full.
  if (g_.kstepa == 1 && kmstsl_ > 1) return phase::later_solution;
  if (first11_ && ksint_ == 1) incpar(fvinc1::totrow, fvinc5::mbncol, "MBNCOL", g_.errmes);
  return phase::step_setup;
}

void step_solver::files_and_arrays() {
  auto& errmes = g_.errmes;
  kxrec(isrec, errmes);
  kxcmdf(iscmdf, errmes);
  kxsuf("sln", slnsuf.ref(), lslnsuf, errmes);
  kxsuf("env", envsuf.ref(), lenvsuf, errmes);
  kxsuf("lu", lusuf.ref(), llusuf, errmes);
  // A redo keeps the first attempt's per-step arrays (its right-hand sides
  // and scale factors) and finds the simulation arrays already on their file.
  if (fvinc1::pgdsim && ngmemwf::nzshm != 0 && first_attempt_) {
    // Sizes follow the condensed row count: 100 rows ask allsrw for 500 entries. The scale factors
    // get an array only when the equations are scaled.
    const i32 rows = fvinc5::mmnrow;
    fvinc5::all_sim1(rows, errmes);
    fvinc5::allsrw(5 * rows, errmes);
    if (g_.scaleq) fvinc5::all_scal(rows, errmes);
    fvinc5::ngwdsimwk(fvinc1::totcol, true, errmes);
  }
}

// Compares the file's headers with the options in force. A kernel mismatch is fatal in both
// directions, because the user has to change the Command file; a scaling mismatch is settled here
// in the file's favour. A file with neither kernel header is rejected.
void step_solver::old_lu_file_checks() {
  auto& errmes = g_.errmes;
  const i32 un = ngun1.envun;
  if (lu_file_has_header(un, "MA48", errmes)) {
    if (!g_.use48) {
      say(R"( %% Old LU file comes from MA48. So please remove\\n "M28 = yes ;" from your Command file and rerun this.)");
      fail("E-LU from MA48 but asked to use MA28", termination::user_err_id);
    }
  } else if (lu_file_has_header(un, "MA28", errmes)) {
    if (g_.use48) {
      say(R"( %% Old LU file comes from MA28. So please add\\n "M28 = yes ;" to your Command file and rerun this.)");
      fail("E-LU from MA28 but asked to use MA48", termination::user_err_id);
    }
  } else {
    fail("E-LU file problem", termination::prog_err_id);
  }
  const bool found = lu_file_has_header(un, "SCAL", errmes);
  if (found && !g_.scaleq) say(R"(\\n (Will scale the equations since this was done when producing the LU file.)\\n)");
  if (!found && g_.scaleq)
    say(R"(\\n (Will not scale the equations since this happened when producing the LU file.)\\n)");
  // The stored factors fit only equations scaled the same way as when they were made, so the file
  // overrides the option. With scaleq true and no SCAL header, the message is shown and scaleq
  // becomes false.
  g_.scaleq = found;
}

void step_solver::kernel_initialisation() {
  if (g_.use48) lhscst = lhsrst = 1;
  // Clearing luop matters to lhs_decision, which takes the stored LU whenever first111_ and luop
  // both hold. first111_ looks at ksinta, not ksint_, so with ksinta = 1 and ksint_ = 3 a file
  // left open would be used for the wrong subinterval. "keep" leaves the file on disk.
  if (g_.autacc && ksint_ > 1 && nglg1.luop) {
    clseq(ngun1.envun, "keep", g_.errmes);
    nglg1.luop = false;
  }
  use28 = !g_.use48;
  if (g_.use48) {
    // ma48i fills both control arrays with defaults, so the overrides below must follow it. The
    // indices are zero-based: icntl[3] and cntl[0] are ICNTL(4) and CNTL(1) in MA48's own
    // numbering.
    ma48i(a.cntl.data(), a.icntl.data());
    if (ngmkow.markowitzpivots != 0) a.icntl[3] = 0;
    if (debug_on_from_one(140)) a.cntl[0] = 1.0F;
  } else {
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
  }
}

// Decides which stored pivots and which LHS this step starts from. The labels live in saved, so a
// step that changes nothing here goes on with what earlier steps left. The very first step marks
// both labels as unset and declares the second pair invalid.
void step_solver::pivot_reuse_state() {
  auto& s = g_.saved;
  const i32 kstepa = g_.kstepa;
  if (kstepa == 1 && kmstsl_ == 1 && g_.ksinta == 1) {
    s.pivath = "????";
    s.lhsath = "????";
    ngpiv2lh2.piv2lh2valid = false;
  }
  // A choice is made only at step 2, and only if a first step's pivots can serve: either a later
  // solution is being solved or rustp1 is set. Step 2 of solution 1 without rustp1 keeps its
  // labels.
  if (!ngpf1.rupiv || kstepa != 2 || !(kmstsl_ > 1 || g_.rustp1)) return;
  // The labels and the nonzero count change together, so that lhsnzpivot describes the LHS that
  // lhsath names.
  auto start_at_first = [&] {
    s.pivath = "PIV1";
    s.lhsath = "LH1 ";
    s.lhsnzpivot = g_.lhsnz1;
  };
  if (!g_.use48) {
    s.pivath = "PIV1";
    // While entries keep being added, the saved labels normally carry on from one solution to the
    // next, and the branches below are the exceptions that go back to the first pair. likeserv1 is
    // tested first, so likeserv2 has no effect when both are set.
    s.lhsath = "LH1 ";
  } else if (keepaddingtorupivlhsma48 && !mslave::state.isslave && !debug_on_from_one(160)) {
    if (g_.likeserv1) {
      // Only the last solution goes back: with nmstsl = 3, solution 2 keeps its labels and
      // solution 3 starts again at PIV1 and LH1.
      if (kmstsl_ == fvinc5::nmstsl) {
        say(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
        start_at_first();
      }
    } else if (g_.likeserv2) {
      say(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
      start_at_first();
    } else if (g_.rustp1 && !ngpiv2lh2.piv2lh2valid) {
      start_at_first();
    }
  } else {
    // Without the growing set of entries, or on a slave, or under debug option 160, each
    // solution's step 2 starts from the first pair.
    start_at_first();
  }
}

// ---- First step of a later multi-step solution: the first solution's
// first step solved for this one too.

step_solver::phase step_solver::later_solution() {
  for (i32 j = 1; j <= fvinc5::nsubto + 1; ++j)
    for (i32 i = 1; i <= fvinc1::totrow; ++i) fvinc5::cumcol(i, j) = fvinc5::mstsol(i, j, kmstsl_);
  // Skips the LHS, factorisation and solve phases, since cumcol now holds the answer. The copy
  // takes nsubto + 1 columns, so 4 subtotals mean 5 columns, the extra one included.
  return phase::end_step;
}

// ---- Condensed tables, LHS read back, start messages.

step_solver::phase step_solver::step_setup() {
  ngsim_kx::condensed_argument_lists(kNgsimName, g_.errmes);
  // Must run before the rhs phase, because it may clear lhs_restored_, which rhs tests to decide
  // whether ngsim1 is called.
  lhs_read_back();
  start_messages();
  return phase::rhs;
}

void step_solver::lhs_read_back() {
  const bool first = ksint_ == 1 && g_.kstepa == 1;
  // Either read replaces what a redo carried over: the step is built anew.
  if (first && (ngrun1::usoebc || (kmstsl_ == 1 && g_.rustp1 && !g_.rhonew))) {
    ngsim_kx::read_equations_file(kNgsimName, true, g_.errmes);
    lhs_restored_ = false;
  }
  // Unlike the read above, this one does not test ksint_, so it happens in each subinterval's
  // first step for solution 1. When both reads apply, this one comes second.
  if (g_.rhonew && g_.rustp1 && first11_) {
    ngsim_kx::read_triplet_work_file(g_.strhnz, g_.errmes);
    lhs_restored_ = false;
  }
}

void step_solver::start_messages() {
  auto& errmes = g_.errmes;
  if (g_.kstepa >= 2)
    kx_output::kx_to_out_3('t', 0, " (There are now ", str_from_int(ngmnz::eqnz),
                           R"( nonzeros in those parts of\\n   the equations calculated for this step.)\\n)");
  ngsim_kx::print_step_beginning(g_.kstepa, g_.npassa, ksint_);
  if (debug_on_from_one(240)) {
    rt::ftext<80> tmdate;
    kxtdc(tmdate.ref(), errmes);
    kx_output::kx_to_out_2('t', 0, tmdate.trimmed(), " -- starting SIMULATION [ngsim]");
  }
  if (debug_on_from_one(135)) {
    say("About to call NGSIM1. C/R to continue");
    // The reply is read only to make the run wait; its text is not used.
    rt::ftext<80> reply;
    kxincs(reply.ref(), errmes);
  }
}

// ---- Right-hand sides.

step_solver::phase step_solver::rhs() {
  // A redo after the memory grew keeps the first attempt's right-hand sides
  // (and scale factors): its LHS is the one they were built with.
  if (lhs_restored_) return phase::lhs_decision;
  // ngsim1 takes a single character, so only the first letter is passed on. The empty test below
  // is needed because front() on an empty view is undefined; a blank is sent instead.
  const std::string_view action = rt::trim(g_.newtan);
  ngsim1(g_.lhrhdn, g_.rustp1, ngrun1::kstep, g_.kstepa, kmstsl_, fvinc5::nmstsl, fvinc5::dmstsl, fvinc5::mstsl,
         ngrun1::nstep, ksint_, ngrun1::nsint, fvinc1::numcvc, fvinc1::cvctp, fvinc1::cvcnam, fvinc1::method,
         fvinc1::cvcncp, ngun1.swkun, ngun1.axtun, fvinc5::mmshk, fvinc5::mmcomp, action.empty() ? ' ' : action.front(),
         g_.newtcn, g_.autacc, g_.sidone, g_.silen, static_cast<i32>(ngdebg::debg.size()), ngdebg::debg, ngmnz::mmnz,
         ngmnz::mmnz1, fvinc5::mmncol, fvinc5::mbncol, fvinc1::totcol, fvinc5::mmnrow, fvinc1::totrow, ngmnz::eqcoef,
         ngmnz::eqrow, fvinc5::colptr, fvinc5::mmlist, fvinc5::tshock, fvinc5::shock, fvinc1::shcomp, fvinc5::tshlst,
         fvinc5::shlst, fvinc5::cumcol, fvinc5::mstsol, fvinc5::mmsbt, fvinc5::nsubto, ngun1.sbtun, fvinc1::sbcomp,
         fvinc5::sblist, g_.sbtdes, fvinc5::shenv, g_.errmes);
  return phase::lhs_decision;
}

// ---- Whether the LHS is formed.

step_solver::phase step_solver::lhs_decision() {
  // An empty system has nothing to factorise or solve.
  if (fvinc1::totrow == 0) return phase::end_step;
  // The three outcomes are: use the stored LU (uselu), reuse the LHS of an earlier first step
  // (reuslu), or form a new LHS with both flags false. Both flags are set on every path from here,
  // so nothing lingers from an earlier attempt.
  reuslu = false;
  if (first111_ && nglg1.luop) {
    // usedlu is written only when first111_ holds, so later steps still see what the first one
    // did; uselu speaks for the current step alone.
    g_.saved.usedlu = true;
    uselu = true;
    // Stored factors normally make forming the LHS unnecessary, but it is still formed when itref
    // or wrnens is set.
    return ngpf1.itref || ngpf1.wrnens ? phase::form_lhs : phase::lhs_checks;
  }
  if (first111_) g_.saved.usedlu = false;
  uselu = false;
  // The LHS is already at hand, so the forming phase is skipped and only the checks are run.
  if (g_.rustp1 && first11_) {
    reuslu = true;
    return phase::lhs_checks;
  }
  return phase::form_lhs;
}

// ---- The entry ngeqb calls.

void ngsim(ma48mod::kept_analysis& kept, std::string_view caller, bool lhrhdn, bool& use48, bool& scaleq,
           bool rustp1, std::string_view /*ssl*/, rt::text_ref sbtdes, bool ludecomposetranspose,
           std::string_view newtan, std::int32_t kstepa, std::int32_t npassa, std::int32_t& newtcn,
           std::int32_t ksinta, bool autacc, double sidone, double silen, bool rhonew, std::int32_t strhnz,
           std::int32_t& lhsnz1, float& prevas, std::string_view keepaddingrupivcmffile,
           std::string_view modifypivotinfocmffile, bool likeserv1, bool likeserv2, rt::text_ref errmes) {
  // The scope object lasts until ngsim returns, so the routine name also covers the catch below.
  kx_callinfo::scope ci(kNgsimName);
  // A step starts once the caller has dealt with any earlier error: a
  // message still in the buffer would be taken for a failure of this step.
  if (errmes.starts_with('E')) errmes = "";
  // The solver object lives for one call only. What has to last until the next step, such as the
  // pivot and LHS labels, goes through saved, which comes from the caller's kept.older. Designated
  // initialisers must stay in the order in which ngsim_args declares its fields.
  const ngsim_args args{.caller = caller,
                        .lhrhdn = lhrhdn,
                        .use48 = use48,
                        .scaleq = scaleq,
                        .rustp1 = rustp1,
                        .sbtdes = sbtdes,
                        .ludecomposetranspose = ludecomposetranspose,
                        .newtan = newtan,
                        .kstepa = kstepa,
                        .npassa = npassa,
                        .newtcn = newtcn,
                        .ksinta = ksinta,
                        .autacc = autacc,
                        .sidone = sidone,
                        .silen = silen,
                        .rhonew = rhonew,
                        .strhnz = strhnz,
                        .lhsnz1 = lhsnz1,
                        .prevas = prevas,
                        .keepaddingrupivcmffile = keepaddingrupivcmffile,
                        .modifypivotinfocmffile = modifypivotinfocmffile,
                        .likeserv1 = likeserv1,
                        .likeserv2 = likeserv2,
                        .errmes = errmes,
                        .saved = kept.older};
  // Only stop_returned is absorbed; any other exception passes to the caller. Nothing is returned
  // either way, so the caller has to look at errmes to learn whether the step failed.
  try {
    step_solver s(args);
    s.run();
  } catch (const ngsim_kx::stop_returned&) {
    // The stop came back (the caller handles errors of a singular LHS):
    // errmes holds the message.
  }
}
