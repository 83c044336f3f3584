// Master and servant runs of the main program. A master hands some of the
// multi-step solutions of a subinterval to copies of this program (its
// servants); each servant runs the same main program in a work folder of its
// own and computes one multi-step solution. The two sides meet only through
// files (solver/sim/servants.h, solver/output/servant_files.h):
//
//   master, first solve of a subinterval   fills the servants' folders and
//                                          starts them
//   master, every pass prologue            looks at the servants' stop files;
//                                          in the final pass of the attempt
//                                          waits for them and takes their
//                                          solutions back
//   master, before every update            looks at the stop files again
//   master, a subinterval to redo          tells the servants to stop, waits
//   servant, its own first pass            closure, shocks and first-step
//                                          results from the master's files;
//                                          no formulas, no solve
//   servant, every pass and update         stops when the master says so
//   servant, end of its solution           writes its output and ends
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc_closure.h"
#include "solver/output/condensed_lists.h"
#include "solver/print/ngslc.h"
#include "solver/runstate/ngrcw.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/base/registered_calls.h"
#include "solver/lu/kept_analysis_file.h"
#include "solver/lu/ngmnz.h"
#include "solver/runstate/kxlu_choice.h"
#include "solver/output/servant_files.h"
#include "solver/output/shock_list.h"
#include "solver/output/solution_top.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/ngpf1.h"
#include "solver/sim/ngrjsl.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/sim/servant_file_checks.h"
#include "solver/sim/servants.h"
#include "solver/steps/shock_steps.h"
#include "solver/steps/step_driver.h"

namespace model_program {

using namespace detail;

namespace {

// Debug option 142 steps master and servants by hand: one line of input.
void wait_for_enter(std::string_view prompt) {
  say(prompt);
  rt::ftext<80> line;
  kxincs(line.ref(), kxmain1::errmes.ref());
}

// A master's every end but a stop signal ends its servants and takes
// their folders (debug option 124 keeps the work files, these too).
const termination::call_registration servant_runs_calls([](termination::registered_calls& c) {
  c.master_ends_servants = [] { servants::end_servants(ngdebg::debg(124) != 0); };
});

}  // namespace

// The subinterval this servant computes, with its fractions, once the job
// file has told them.
void main_program::take_servant_fractions() {
  const servant_job& job = l_.servant_job_read;
  if (job.ksint < 1 || ngrun1::ksint != mslave::state.thisslaveksint) return;
  l_.sidone = job.sidone;
  l_.silen = job.silen;
  l_.sitot = job.sitot;
}

// The master's look at its servants: when one must stop it, the master
// waits for all of them; a servant whose values left their range makes the
// master skip the update of this pass (the subinterval is then redone).
// Returns true when the master is to go on after the update.
bool main_program::master_checks_servants(bool wait) {
  auto& errmes = kxmain1::errmes;
  l_.mastermuststop = false;
  ngmsse(fvinc5::nmstsl, cplog4.autac0, l_.mastermuststop, l_.stopreason.ref(), l_.masterjumpsto.ref(), l_.contsi,
         l_.rtsiok, errmes.ref());
  if (l_.mastermuststop || wait) {
    ngmwsf(fvinc5::nmstsl, cplog4.autac0, l_.repmastservelapsed, l_.mastermuststop, l_.stopreason.ref(),
           l_.masterjumpsto.ref(), l_.contsi, l_.rtsiok, errmes.ref());
    if (l_.mastermuststop) {
      if (l_.masterjumpsto.trimmed() != "8260")
        stop("E-Unexpected MasterJumpsTo:" + std::string(l_.masterjumpsto.trimmed()), termination::kInternalError);
      l_.mastermuststop = false;
      return true;
    }
  }
  return false;
}

// Master and servant synchronisation in the pass
// prologue. Returns pass_prologue to go on with the prologue.
step main_program::servant_synchronisation() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  if (ms.isslave) {
    if (deb(142)) wait_for_enter("Is servant doing KMSTSL=" + num(ms.thisslavekmstsl) + ". C/R to continue");
    bool muststop = false;
    ngslst(muststop, errmes.ref());
    return muststop ? step::end_of_run : step::pass_prologue;
  }
  // The post-simulation job starts no servants.
  if (!ms.ismaster || psimmod1::postsimjob) return step::pass_prologue;
  if (deb(142)) wait_for_enter("Is master. C/R to continue");
  const bool final_pass = ngrun1::kmstsl == l_.nmstps;
  if (master_checks_servants(final_pass)) return step::after_update;
  if (final_pass) {
    for (std::int32_t k = 1; k <= fvinc5::nmstsl; ++k)
      if (ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) ngrslo(k, ngrun1::ksint, fvcomp::numcp, errmes.ref());
    return step::pass_prologue;
  }
  if (ngrun1::kmstsl >= 1 && ngrun1::kmstsl <= 3 && ms.dokmstslbyslave[static_cast<std::size_t>(ngrun1::kmstsl - 1)]) {
    // The master shares the first solve of solution 1 with its servants and
    // leaves the rest of a servant's solution to it.
    if (ngrun1::kmstsl != 1 || ngrun1::kstepa >= 2) return step::solution_head;
  }
  return step::pass_prologue;
}

// Servants still running (a subinterval redone before they finished) are
// told to stop and waited for: a folder is never emptied under a servant.
void main_program::stop_running_servants() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  bool any = false;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.doingkmstslbyslave[static_cast<std::size_t>(k - 1)]) continue;
    ngcssf(k, errmes.ref());
    any = true;
  }
  if (!any) return;
  bool contsi = l_.contsi, rtsiok = l_.rtsiok, muststop = false;
  rt::ftext<70> reason;
  rt::ftext<10> jumpto;
  ngmwsf(3, cplog4.autac0, false, muststop, reason.ref(), jumpto.ref(), contsi, rtsiok, errmes.ref());
}

// After its first solve of the subinterval the master
// fills every servant's folder and starts the servants.
void main_program::start_servants() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  stop_running_servants();
  for (std::size_t k = 0; k < 3; ++k) {
    if (!ms.dokmstslbyslave[k]) continue;
    // Held from here until the servant holds it: nothing of another run
    // works in the folder while it is emptied and filled.
    servants::hold_folder(static_cast<std::int32_t>(k + 1), errmes.ref());
    kxdfld(ms.slaveworkdir[k].trimmed(), errmes.ref());
  }
  ngwfsl("ng", kxbas1_variables::state.cmdfil.trimmed(), ngun1.swkun, ngun1.sbtun, nglg1.sbtop, ngslc1.slcop,
         ngslc1.slcun, ngrun1::slcfil.trimmed(), nglg1.iwkop, ngun1.iwkun, nglg1.ensop, ngun1.ensun, nglg1.pnsop,
         ngun1.pnsun, ngun1.pwkun, ngun1.axsun, ngun1.axtun, ngrun1::ksint, ngrun1::ksinta, l_.sidone, l_.silen,
         l_.sitot, ngpf1.uma28, l_.opcf.use48 != 0, ngpf1.rupiv, l_.lhsnz1, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2,
         cplog1.cpdoac, psimmod1::dopostsimpass1, errmes.ref());
  // The kept analysis of this first solve: each servant starts its later
  // passes from the first step's pivots, as this master does for its own
  // later solutions, and never analyses afresh where the master would not.
  // It is written once; a later servant's folder takes a second name of
  // that file (servants only read it), or a copy of its own where the
  // folders do not share a file system.
  std::string written;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!ms.dokmstslbyslave[k] || !ngsim_kx::usekxlu || !l_.kept.pattern.valid()) continue;
    rt::ftext<512> name;
    kxflfn(ms.slaveworkdir[k].trimmed(), "servant-kept.ms0", name.ref(), errmes.ref());
    const std::string file(name.trimmed());
    // What the folder's emptying left under the name (a link of either
    // kind) goes first: the writer makes the file, not through a link.
    ::unlink(file.c_str());
    if (!written.empty() && ::link(written.c_str(), file.c_str()) == 0) continue;
    if (!ma48mod::write_kept_analysis(l_.kept, file)) {
      say(" %% Could not write the file '" + file + "'.");
      stop("E-Could not write the kept analysis for servant " + num(static_cast<std::int32_t>(k + 1)),
           termination::kError);
    }
    written = file;
  }
  for (std::int32_t k = 1; k <= 3; ++k)
    if (ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) ngstsl(k, ngdebg::debg(179), errmes.ref());
}

// A servant's first pass of its own multi-step solution takes
// the closure and the shocks the master handed over instead of running the
// formulas; it does not solve.
step main_program::servant_first_pass() {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  if (ngrun1::kmstsl != mslave::state.thisslavekmstsl)
    stop("E-Expect KMSTSL=ThisSlaveKMSTSL", termination::kInternalError);
  ngpreq(numvc, vcnind, vcpgch, ncp, vcstat, dvcstn, vcstn, numeq, eqnind, eqpgch, neq, eqstat, deqstn, eqstn, mmnst,
         ssz, fvinc5::mmncol, fvinc5::mmnrow, nbngcom1::colbf, fvinc1::totcol, nbngcom1::rowbf, fvinc1::totrow,
         errmes.ref());
  ngcvc("c", numvc, rt::text_array_view(vcnam), ncp, vcstat, fvinc1::numcvc, rt::text_array_view(fvinc1::cvcnam),
        fvinc1::cvcncp, errmes.ref());
  ngbvc1(errmes.ref());
  ngresl(ngun1.swkun, ngpf1.uma28, errmes.ref());
  l_.szendn = true;
  l_.shdone = true;
  // The column statuses of the condensed system, as the master built them
  // after its closure and subtotals.
  build_shock_environment();
  std::int32_t ntoread = 0;
  fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
  ngprs(fvinc1::totrow, fvinc1::totcol, ngun1.swkun, ngun1.axtun, ngrun1::kstep, ngrun1::kstepa, ngrun1::nstep,
        ngrun1::ksint, ngrun1::nsint, fvinc5::nmstsl, fvinc5::mstsl, ngrun1::kmstsl, fvinc1::method.view(),
        fvinc1::numcvc, rt::text_array_view(fvinc1::cvcnam), fvinc1::shcomp, fvinc1::cvctp, fvinc5::mmshk,
        fvinc5::tshock, fvinc5::shock, fvinc5::mmncol, fvinc5::shenv, fvinc5::xshock, fvinc5::xshoc2, fvinc5::xshoc3,
        ngrcw1.autacc, l_.sidone, l_.silen, 400, ngdebg::debg, l_.newtan, errmes.ref());
  fvinc5::ngwdmstsol(ntoread, deb(123), errmes.ref());
  // The master's first pass left out the submatrices of variables with no
  // column in the system; so do the servant's passes.
  shock_steps::mark_needed_submatrices(fvinc1::numcvc, fvinc1::shcomp);
  fvinc1::echo1 = l_.echall || ngrun1::ksinta == 1;
  ngrun1::calc1 = false;
  // The pass computes no coefficients: the backsolves and the update take
  // the values of the start of the subinterval from the SLC (or interval
  // work) file.
  fvinc1::docbc = 0;
  return step::servant_handover;
}

// The rest of the servant's job: the first-step results of
// its solution and the master's nonzero capacities.
void main_program::servant_reads_job_rest() {
  auto& errmes = kxmain1::errmes;
  servant_job& job = l_.servant_job_read;
  ngrjsl("rest", job, errmes.ref());
  take_servant_fractions();
  // The master's kept analysis of its first solve, where it handed one.
  rt::ftext<512> kept;
  kxflfn(mslave::state.thisslaveworkdir.trimmed(), "servant-kept.ms0", kept.ref(), errmes.ref());
  std::error_code ec;
  if (ngsim_kx::usekxlu && std::filesystem::exists(std::string(kept.trimmed()), ec)) {
    const std::string why = ma48mod::read_kept_analysis(std::string(kept.trimmed()), l_.kept);
    // The file and what is wrong on lines of their own: the message alone
    // would cut both at its length.
    if (!why.empty())
      servant_file_checks::damaged(kProgram, "Kept analysis file", kept.trimmed(), "It " + why + ".", errmes.ref());
  }
  l_.master_mmnz = job.mmnz;
  l_.master_mmnz1 = job.mmnz1;
  l_.master_mmnz2 = job.mmnz2;
  l_.lhsnz1 = job.lhsnz1;
  // The pass shocks were split by ngprs in the first pass; the simulation
  // compares its own sum of the results with this one.
  double sum = 0.0;
  for (std::int32_t r = 1; r <= fvinc1::totrow; ++r) sum += std::fabs(static_cast<double>(fvinc5::cumcol(r, 1)));
  l_.prevas = static_cast<float>(sum);
}

// Before the update the master looks at its servants and
// a servant at its master. Returns the step to go to, or update to go on.
step main_program::servant_checks_before_update() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  if (ms.ismaster) {
    if (deb(142)) wait_for_enter("Is master. Check the servants before update. C/R to continue");
    if (master_checks_servants(false)) return step::after_update;
  }
  if (ms.isslave) {
    bool muststop = false;
    ngslst(muststop, errmes.ref());
    if (muststop) return step::end_of_run;
  }
  return step::update;
}

// A master about to redo a subinterval stops its servants first.
void main_program::stop_servants_for_redo() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  if (!ms.ismaster || !cplog4.autac0 || l_.contsi) return;
  say(" [Master about to redo subint. Waiting for servants to finish.]");
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) continue;
    say(" [Master telling servant doing multi-step calculation " + num(k) + " to stop ASAP.]");
    ngcssf(k, errmes.ref());
  }
  stop_running_servants();
}

}  // namespace model_program
