/*
 * Drives a whole model run as a chain of named steps: each step's method does one stretch of work
 * and returns the step to go to next, and the driving loop records that step and dispatches it.
 * Redos and the post-simulation job are therefore just returns to an earlier step. What one step
 * leaves for another travels in the object's own state and in shared globals, which start_up puts
 * to their starting values first. Around the chain, the entry function prepares file handling,
 * turns the way the run ended into an exit code and settles the outputs.
 */
#include "model/program/main/main_program.h"
#include "solver/base/program_args.h"
#include "solver/base/unit_io.h"

#include <array>
#include <cstdio>
#include <string>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_commons.h"
#include "model/program/main/main_internal.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmf/ngcop.h"
#include "solver/runstate/e2wk.h"
#include "solver/runstate/ngmkow.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngincf.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/newtl.h"
#include "solver/model/sh0x.h"
#include "solver/print/ngslc.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/startup.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngaal.h"
#include "solver/sim/nglowacc.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"

namespace model_program {

namespace {
using detail::kProgram;
}

// The step's numeric value is the index, so this table must keep the order in which the
// enumerators are declared: subinterval_head, for example, is expected at 3 and end_of_run at 32.
// A name put in the wrong place compiles but mislabels steps in messages. A value outside the
// table, including a negative one, which becomes huge as size_t, gives "?".
std::string_view step_name(step s) {
  static constexpr std::array<std::string_view, 33> names{
      "start_up",
      "command_file",
      "run_setup",
      "subinterval_head",
      "attempt_head",
      "solution_head",
      "pass_head_reset",
      "pass_head",
      "pass_prologue",
      "pass_newton",
      "formula_phase",
      "extra_replay",
      "result_writes",
      "after_result_writes",
      "bcv_start",
      "bcv_coefficients",
      "memory_setup",
      "submatrix_phase",
      "solve_point",
      "servant_handover",
      "servant_rest",
      "backsolve",
      "update",
      "after_update",
      "pass_decision",
      "pass_end",
      "end_of_solution",
      "end_of_subinterval",
      "end_of_simulation",
      "accurate_run",
      "postsim_decision",
      "summaries",
      "end_of_run",
  };
  const auto i = static_cast<std::size_t>(s);
  return i < names.size() ? names[i] : "?";
}

// These are globals that outlive a main_program object, so they are assigned here and not left to
// their initialisers. Later steps change many of them as the run proceeds.
void initial_settings() {
  shsolcheck1.shsolcheckfatalerror = false;
  shsolcheck1.numshsolfatalerrors = 0;
  for (auto& m : shsolcheck2.shsolcheckmess) m.blank();
  kxbas1_variables::state.putcv_write_log_report = true;
  e2wk.e2kop = false;
  ngipfl();
  e2wk.use2un = true;
  ngrun1::lfnord = 0;
  ngrun1::lfnowr = 0;
  ngrun1::rdfsno = 1;
  ngrun1::wrfsno = 1;
  fvinc1::scshm = false;
  ngrun1::wrcli = ngrun1::wrsvi = ngrun1::wrcdi = ngrun1::wrsmz = false;
  ngrun1::wrcvl = ngrun1::wrudc = ngrun1::wravc = false;
  ngrun1::slcasc = true;
  sh0x.sh0xok = false;
  dolevl.dolev = true;
  // A running count: attempt_head notes it and end_of_subinterval adds only the growth over an
  // accepted attempt. With 5 at the attempt head and 8 at acceptance, 3 are added; a redone
  // attempt adds nothing.
  zbwens.nwens = 0;
  zbnz2.minnz = 1;
  zbnz2.minnz1 = 1;
  cplog1.cpdoac = cplog1.cpdoap = false;
  cplog2.cprdos = cplog2.cpvrsl = false;
  cplog3.cprds2 = false;
  cplog5.cprsar = true;
  cplog6.cpsbef = true;
  cplog7.cpskac = false;
  cplog8.cpsubtotonapprox = true;
  cpch2.cpapproxassubtot = ' ';
  // Copies isfalvor, so the caller must have set that flag before this function runs.
  cinril.cinri = ngbas1::isfalvor;
  orsng.orsing = false;
  orsng.stsgse = false;
  ngincf.incflg = 1;
  ngincf.incfrl = 0.0F;
  ngmemwf::csshm = ngmemwf::nzshm = ngmemwf::udcshm = ngmemwf::vcshm = 0;
  ngmemwf::usefgawk = ngmemwf::fgawkop = ngmemwf::usemvwk = ngmemwf::mvwkop = false;
  ngmemwf::usesol1wk = ngmemwf::sol1wkop = ngmemwf::usemstsolwk = ngmemwf::mstsolwkop = false;
  ngmemwf::iscndwkfil = false;
  ngnzbg = {};
  ngmkow.markowitzpivots = 0;
  ng48or.use48orig = false;
  // postsim_decision is visited twice when the job is wanted: false here makes the first visit
  // start the job, and the flag it then sets makes the second finish it. While dopostsimpass1 is
  // false, it goes straight to the summaries.
  psimmod1::postsimjob = false;
  psimmod1::postsimpass1 = psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
  psimmod1::dopostsim = false;
  psimmod1::dopostsimpass1 = psimmod1::dopostsimpass2 = psimmod1::dopostsimpass3 = false;
  newtl = {};
  newtc.nwtucd = 'c';
  newti.nwtcad = 2;
  newti.nwtext = 4;
  newtr.nwtres = 0.0F;
  newtrptlog = {};
  // Must follow the whole-struct reset above, which would otherwise wipe it.
  newtrptlog.rnwterrinit = 1;
  delnewtl = {};
  nglowacc.programaccuracytoolow = false;
  cplog1a.cpfstpasdoneaccrun = false;
  nbngcom1::maxprecsmem = nbngcom1::maxpostcsmem = 0;
  ngslc2.delnewslc = false;
  ngclospluszeros.solnisclosurepluszeros = 0;
  nganalpolclosure.analysepolclosure = 0;
  ngpiv2lh2.piv2lh2valid = false;
  ngrun1::dumpcuvallsteps = false;
  // Debug option numbers count from 1. With all of them zero, tests such as deb(74) in the loops
  // are false until an option is switched on.
  for (std::int32_t i = 1; i <= 400; ++i) ngdebg::debg(i) = 0;
  for (std::size_t d = 0; d < 10; ++d) {
    ngbas1::cmfparamset[d] = false;
    ngbas1::cmfparam[d].blank();
  }
  kxbas1_variables::state.pgmaxotherwordscommandline = 15;
}

// The order matters: isfalvor is set before initial_settings, which copies it, and the options are
// read after the defaults, so that no default is assigned over what the reading sets.
step main_program::start_up() {
  ngbas1::isngprog = true;
  ngbas1::isfalvor = false;
  ngbas1::axsfil = model_.auxiliary_stem;
  ngbas1::axtfil = ngbas1::axsfil.view();
  kx_callinfo::init_callinfo(0.05f, 55);
  kx_callinfo::callinfo_push("NG_PROGRAM");
  initial_settings();
  install_storage();
  const rt::ftext<70> identity(model_.identity);
  kxstrt(identity.view(), "Kestran  ", true, false, model_.program_name, model_.program_version,
         kxmain1::errmes.ref());
  // The loops consult these later; csifludexsi, for example, names a subinterval that
  // end_of_subinterval marks as failed once.
  l_.options = read_command_line_options();
  return step::command_file;
}

// Reached from dispatch for a value that has no case. Control must not come back, as dispatch has
// no step to return after the call, so end_process follows the error stop.
void main_program::not_built(step s) {
  kxmain1::errmes = "E-Main program step not built yet: " + std::string(step_name(s));
  termination::error_stop(kProgram, kxmain1::errmes.view(), termination::kInternalError);
  rt::end_process(rt::kExitInternal);
}

// A new step needs a case here and its name at the matching place in step_name. The order of the
// cases is free, and leaving out a default lets a compiler warn about a forgotten enumerator.
step main_program::dispatch(step s) {
  switch (s) {
    case step::start_up:
      return start_up();
    case step::command_file:
      return command_file();
    case step::run_setup:
      return run_setup();
    case step::subinterval_head:
      return subinterval_head();
    case step::attempt_head:
      return attempt_head();
    case step::solution_head:
      return solution_head();
    case step::pass_head_reset:
      return pass_head_reset();
    case step::pass_head:
      return pass_head();
    case step::pass_prologue:
      return pass_prologue();
    case step::pass_newton:
      return pass_newton();
    case step::formula_phase:
      return formula_phase();
    case step::extra_replay:
      return extra_replay();
    case step::result_writes:
      return result_writes();
    case step::after_result_writes:
      return after_result_writes();
    case step::bcv_start:
      return bcv_start();
    case step::bcv_coefficients:
      return bcv_coefficients();
    case step::memory_setup:
      return memory_setup();
    case step::submatrix_phase:
      return submatrix_phase();
    case step::solve_point:
      return solve_point();
    case step::servant_handover:
      return servant_handover();
    case step::servant_rest:
      return servant_rest();
    case step::backsolve:
      return backsolve();
    case step::update:
      return update();
    case step::after_update:
      return after_update();
    case step::pass_decision:
      return pass_decision();
    case step::pass_end:
      return pass_end();
    case step::end_of_solution:
      return end_of_solution();
    case step::end_of_subinterval:
      return end_of_subinterval();
    case step::end_of_simulation:
      return end_of_simulation();
    case step::postsim_decision:
      return postsim_decision();
    case step::summaries:
      return summaries();
    case step::end_of_run:
      return end_of_run();
    case step::accurate_run:
      return accurate_run();
  }
  not_built(s);
}

// Stops before running `until`, so equal arguments run nothing. From subinterval_head to
// solution_head, a run that is not a servant traces subinterval_head and attempt_head. If the
// chain never reaches `until`, the loop goes on until a step ends the run.
void main_program::run_until(step from, step until) {
  step s = from;
  while (s != until) {
    trace_.push_back(s);
    s = dispatch(s);
  }
}

// The loop has no exit of its own: the run finishes when a step stops it from inside. Each step is
// recorded before it is dispatched, so the last trace entry is the step in which the run ended.
void main_program::run() {
  step s = step::start_up;
  for (;;) {
    trace_.push_back(s);
    s = dispatch(s);
  }
}

int run_model_program(const model_description& model, int argc, char** argv) {
  // A file size limit is a write refused, reported as such, not the end.
  rt::size_limit_fails_writes();
  // A stop leaves none of the files it was making beside their names.
  rt::stop_signals_remove_files_in_flight();
  // What a run stopped while it put its outputs in place here left is
  // finished before anything is read (the folders of its outputs are
  // finished as each output is made, runtime/file_make.h).
  // A record there that stays stops the run before it reads anything: its
  // folder holds two runs' files.
  if (const std::string left = rt::finish_interrupted_sets_here(); !left.empty()) {
    std::fprintf(stderr, "%s\n", left.c_str());
    return rt::kExitError;
  }
  // Every output stays beside its name until the run ends well.
  rt::hold_outputs_to_end_of_run(true);
  // Stored before the run begins, because start_up reads the command line options without being
  // handed argc or argv.
  rt::set_program_args(argc, argv);
  main_program program(model);
  int code = rt::run_main([&] { program.run(); });
  // Units are closed before the held outputs are dealt with, so that the files are complete by
  // then.
  rt::close_all_units();
  std::string failed;
  // Called after a failed run too, with false as its first argument. A nonzero result replaces the
  // code, so a run that itself ended well still reports an error if its outputs could not be
  // settled.
  if (rt::end_of_run_outputs(code == rt::kExitOk, failed) != 0) code = rt::kExitError;
  return code;
}

}  // namespace model_program
