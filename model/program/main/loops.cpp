// The solution loops of the main program: subintervals, attempts, multi-step
// solutions and passes, the end of a multi-step solution and of a
// subinterval (accept or redo), the post-simulation job. Each loop head is a
// named step, so a redo re-enters the attempt head and the post-simulation
// job the subinterval head.
#include <algorithm>
#include <string>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/runstate/ngaal.h"
#include "solver/model/coefficient_totals.h"
#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/memory_phases.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/solution_results.h"
#include "solver/output/servant_files.h"
#include "solver/print/updated_data_files.h"
#include "solver/print/variable_headers.h"
#include "solver/runctl/mslave.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/sim/extrapolation.h"
#include "solver/sim/homocheck.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/sim/ngface.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/sim/ngrjsl.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/sim/run_checks.h"
#include "solver/runstate/run_commons.h"
#include "solver/sim/complementarity.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/solution_method.h"
#include "solver/output/levels_values.h"
#include "model/program/main/main_commons.h"

namespace model_program {

using namespace detail;

// The subinterval head.
step main_program::subinterval_head() {
  ++ngrun1::ksint;
  const auto& ms = mslave::state;
  if (announce_subinterval(ngrun1::nsint, ngrcw1.autacc, cplog1.cpdoap, psimmod1::postsimjob, ms.isslave,
                           ngrun1::ksint, ms.thisslaveksint)) {
    say("\\\\n +++>  Beginning subinterval number " + num(ngrun1::ksint) + ".");
  }
  if (!ngrcw1.autacc) {
    const fractions f = subinterval_fractions(ngrun1::ksint, ngrun1::nsint, l_.sitot);
    l_.sidone = f.sidone;
    l_.silen = f.silen;
    l_.sitot = f.sitot;
  }
  l_.rustp1 = 0;
  l_.rhonew = 0;
  l_.strhs = ngrcw1.autacc && !deb(74) && !(ngrun1::ksint == 1 && l_.svef) ? 1 : 0;
  l_.strhs_at_head = l_.strhs;
  l_.rhonew_at_head = l_.rhonew;
  l_.strhnz = 0;
  l_.redo = false;
  l_.results = multistep_results_of_run();
  return step::attempt_head;
}

// The attempt head, the target of every redo.
step main_program::attempt_head() {
  auto& errmes = kxmain1::errmes;
  ++ngrun1::ksinta;
  l_.nwens_at_attempt = zbwens.nwens;
  const auto& ms = mslave::state;
  if (ms.isslave) {
    if (ngrun1::ksint == 1) ngrjsl("ksint", l_.servant_job_read, errmes.ref());
    if (ngrun1::ksint != ms.thisslaveksint) {
      if (ngrun1::ksint == 1) {
        say("Is a servant but will do preliminary pass and then skip rest of subinterval number 1.");
      } else {
        say("Is a servant, only doing subinterval number " + num(ms.thisslaveksint) +
            ". So are skipping subinterval number " + num(ngrun1::ksint) + ".");
        return step::subinterval_head;
      }
    }
    // The servant's subinterval has the fractions the master gave it.
    take_servant_fractions();
  }
  if (ngrcw1.autacc) {
    if (ends_simulation(l_.sitot)) {
      l_.sitot = 1.0;
      ngrun1::nsint = ngrun1::ksint;
    } else {
      ngrun1::nsint = ngrun1::ksint + 1;
    }
  }
  l_.rtsiok = true;
  l_.cpsiok = true;
  complementarity_prologue();
  l_.cpu_subinterval = cpu_now();
  l_.elapsed_subinterval.start();
  if (psimmod1::postsimjob) fvinc5::nmstsl = 1;
  l_.nmstps_at_entry = l_.nmstps;
  ngrun1::kmstsl = 0;
  return step::solution_head;
}

// The head of the next multi-step solution.
step main_program::solution_head() {
  ++ngrun1::kmstsl;
  if (ngrun1::kmstsl > l_.nmstps_at_entry) return step::end_of_subinterval;
  if (orsng.orsing && ngrun1::kmstsl > l_.nmstps) return step::solution_head;
  l_.cpu_solution = cpu_now();
  l_.elapsed_solution.start();
  std::array<std::int32_t, 3> mstsl{};
  for (std::int32_t k = 1; k <= 3; ++k) mstsl[static_cast<std::size_t>(k - 1)] = fvinc5::mstsl(k);
  const pass_plan p = plan_passes(ngrun1::kmstsl, l_.nmstps, fvinc5::nmstsl, l_.extrap, mstsl,
                                  fvinc1::method.view(), l_.pgdoeq, fvinc1::pgdsim, psimmod1::postsimjob);
  if (p.sets_nstep) ngrun1::nstep = p.nstep;
  ngrun1::npass = p.npass;
  fvinc1::isextp = p.isextp;
  ngrun1::npassa = ngrun1::npass;
  const std::int32_t k0 = first_pass_counter(ngrun1::kmstsl, ngrun1::ksinta, fvinc1::dopre, cplog1.cpdoac);
  ngrun1::kstepa = ngrun1::kstep = k0;
  // Step lengths of the approximate run.
  if (cplog2.cpvrsl) {
    cpdbl2.cpslen = 1.0 / static_cast<double>(ngrun1::nstep);
    if (cplog1.cpdoap && ngrun1::kmstsl == 1 && ngrun1::ksinta == 1 && k0 == -1 && cpdbl2.cpstot == 0.0)
      cpdbl2.cpstot = cpdbl2.cpslen;
    cpdbl3.cpslenpreviousstep = cpdbl2.cpslen;
  }
  return step::pass_head_reset;
}

// The pass head.
step main_program::pass_head_reset() {
  ngrun1::udcpas = false;
  if (psimmod1::postsimjob) {
    if (psimmod1::dopostsimpass3) {
      ngrun1::npass = ngrun1::npassa = 3;
    } else if (psimmod1::dopostsimpass1) {
      ngrun1::npass = ngrun1::npassa = 1;
    } else {
      stop("E-Unexpected DoPostsim values", termination::kInternalError);
    }
  }
  return step::pass_head;
}

step main_program::pass_head() {
  ++ngrun1::kstep;
  l_.range_checked = false;
  psimmod1::postsimpass1 = psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
  if (psimmod1::postsimjob) {
    psimmod1::postsimpass1 = ngrun1::kstep == 1;
    psimmod1::postsimpass2 = ngrun1::kstep == 2;
    psimmod1::postsimpass3 = ngrun1::kstep == 3;
    if (ngrun1::kstep >= 2) newtrptlog.rnwtpasend = 0;
  }
  return step::pass_prologue;
}

// Another pass, the extra updated-value pass, or the end of the
// multi-step solution.
step main_program::pass_end() {
  if (cplog2.cpvrsl) {
    ngrun1::npassa = std::max(ngrun1::kstep + 1, ngrun1::npassa);
    if (cpdbl2.cpsdon < 1.0) return step::pass_head_reset;
  } else if (ngrun1::kstep < ngrun1::npass) {
    return step::pass_head_reset;
  }
  if (deb(161) && !fvinc1::isextp && !ngrun1::udcpas && (!cplog1.cpdoap || cplog7.cpskac)) {
    say("\\\\n [Doing extra pass to get updated coefficient values\\\\n   from this solution.]");
    ngrun1::udcpas = true;
    return step::pass_head;
  }
  return step::end_of_solution;
}

// The end of a multi-step solution.
step main_program::end_of_solution() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  // The pass after a lone solution never comes here (it leaves the
  // multi-step solution from its update point): its shocks were checked at
  // the end of that solution.
  if (fvinc1::pgdsim && !fvinc1::isextp && !psimmod1::postsimjob) {
    ngcshs("endmstsl", ngun1.swkun, ngrun1::kmstsl, ngrun1::ksint, l_.pgdocp && fvinc1::pgdsim, l_.sidone, l_.silen,
           errmes.ref());
  }
  if (!ms.isslave && !fvinc1::isextp && l_.repmastservelapsed) {
    const std::string tail = " " + num(ngrun1::npass) + "-pass calculation is:";
    l_.elapsed_after_first_solve.report(ms.ismaster ? "Elapsed time for master to do after-first-LU-decomp part " + tail
                                                    : "Elapsed time to do after-first-LU-decomp part " + tail);
  }
  float cpu = 0.0F;
  kxcpu(cpu, errmes.ref());
  if (!fvinc1::isextp && ngpf1.rcpu) {
    const std::int32_t steps = ngrun1::kmstsl >= 1 && ngrun1::kmstsl <= 3 ? fvinc5::mstsl(ngrun1::kmstsl) : 0;
    say("[CPU for all of this " + num(steps) + "-step calculation is " + fixed2(cpu - l_.cpu_solution) +
        " seconds.]");
    l_.elapsed_solution.report("Elapsed time for all this " + num(steps) + "-step calculation is:");
  }
  if (ms.isslave && ngrun1::kmstsl == ms.thisslavekmstsl) {
    // An error handed back on the way (a work file that could not be
    // written whole, its folder full) is the servant's failure, said to its
    // master, never an output that looks finished.
    if (errmes.starts_with('E')) stop(std::string(errmes.trimmed()), termination::kError);
    ngwslo(errmes.ref());
    l_.sidone = l_.sitot = 1.0;
    return step::end_of_run;
  }
  return step::solution_head;
}

// The end of a subinterval: its verdict, accepted or redone.
step main_program::end_of_subinterval() {
  auto& errmes = kxmain1::errmes;
  const bool last = ngrun1::ksint == ngrun1::nsint;
  // Extrapolated (or single) updated data.
  // A subinterval cut short by a range test goes straight to the verdict.
  const bool run_extdat = l_.contsi && (
      (l_.extrap && !(!l_.doud && last)) ||
      (!l_.extrap && l_.doud && fvinc5::nmstsl == 1 && (!cplog1.cpdoap || cplog7.cpskac)));
  if (run_extdat) {
    ngextdat(l_.results, ngrun1::ksint, l_.dsum, l_.dnpfig, ngrcw2.udrtst, l_.silen, l_.minsil,
             l_.minsfl, l_.rtsiok, l_.contsi, errmes.ref());
    ngwuval(l_.opcf.wtalls != 0, errmes.ref());
    if (last) {
      ngwfudf(l_.identity.view(), l_.axs.extuf, l_.suvfi, l_.suvfiaskedbyuser, l_.suifil.view(), errmes.ref());
    }
  }
  // The forced redo of -csifludexsi.
  if (l_.contsi && l_.options.csifludexsiset && cplog4.autac0 &&
      ngrun1::ksint == l_.options.csifludexsi && !l_.csifludexsi_done) {
    say("[CONTSI,RTSIOK set false after NGUDEX (command line).]");
    l_.rtsiok = false;
    l_.contsi = false;
    l_.csifludexsi_done = true;
  }
  // The complementarity states at the end of a subinterval of the
  // accurate run.
  if (cplog1.cpdoac) {
    ngfnlv(true, "post", nbngcom1::mmnvc, nbngcom1::numvc, nbngcom1::ncp, nbngcom1::vcstat, nbngcom1::vclev,
           fvinc1::mmnbvc, fvinc1::bvctp, fvinc5::endsol, fvinc5::mmlval, fvinc5::prelev, fvinc5::pstlev,
           errmes.ref());
    fvinc6::setupssi4(errmes.ref());
    ngcpsc("end-subint", ngrun1::kstep, ngrun1::ksint, ngrun1::nsint, l_.pgdocp, l_.sidone, ngrcw1.autacc,
           l_.cpsiok, l_.pgdocp && fvinc1::pgdsim, ngrun1::wrslc, errmes.ref());
    fvinc6::deallssi4();
  }
  if (l_.contsi) {
    // Accuracy figures.
    if (fvinc1::pgdsim) {
      ngface("endint", 'b', fvinc5::nmstsl, ngrcw1.autacc, ngrun1::ksint, ngrun1::nsint, 20, l_.dnpfig, l_.vnpfig,
             errmes.ref());
      if (l_.contsi && fvinc5::nmstsl == 3 && !mslave::state.isslave) {
        ngcshs("endint", ngun1.swkun, ngrun1::kmstsl, ngrun1::ksint, l_.pgdocp && fvinc1::pgdsim, l_.sidone,
               l_.silen, errmes.ref());
      }
    }
  }
  // Accuracy verdict.
  if (ngrcw1.autacc) {
    bool accstp = false;
    multistep_work_files files = multistep_files();
    const forced_failures forced{.at_subinterval = l_.options.autaccfailsiset,
                                 .subinterval = l_.options.autaccfailsi,
                                 .at_attempt = l_.options.autaccfailsiaset,
                                 .attempt = l_.options.autaccfailsia,
                                 .at_last = l_.options.autaccfaillastsiset};
    ngacok(l_.results, ngrun1::ksint, ngrun1::ksinta, l_.acctst, l_.accfig, l_.accpc, l_.sidone,
           l_.silen, l_.sitot, l_.vnpfig, l_.dnpfig, files, l_.rtsiok && l_.cpsiok && !ngsin1.lhsing, l_.minsil,
           l_.minsfl, l_.accok, accstp, forced, l_.forced_done, errmes.ref());
    nglg1.pnsop = files.pnsop;
    nglg1.ensop = files.ensop;
  } else {
    l_.accok = true;
    if (!orsng.orsing) l_.sidone = l_.sitot;
  }
  // Convergence between subintervals.
  // With shared memory the accuracy arrays are read back from their work
  // file around the check.
  if (cplog4.autac0 || ngrun1::nsint > 1) restore_accuracy_arrays();
  if ((cplog4.autac0 || ngrun1::nsint > 1) && fvinc5::mvmaxp.allocated()) {
    ngcrmv(ngrun1::ksint, fvinc5::tbcol, fvinc5::tnummv, fvinc5::mvmaxp, fvinc5::mvmaxc, fvinc5::mvmeap,
           fvinc5::mvmeac, fvinc5::mvsint, fvinc1::numbvc, fvinc1::bvcncp, errmes.ref());
  }
  if (cplog4.autac0 || ngrun1::nsint > 1) park_accuracy_arrays();
  // Data files at the end of the subinterval.
  if (fvinc1::isextp && (ngrcw1.autacc || ngrun1::ksint > 1)) ngcdf('e', data_file_flags(), errmes.ref());
  // CPU of the subinterval.
  float cpu = 0.0F;
  kxcpu(cpu, errmes.ref());
  if (ngpf1.rcpu && (ngrun1::nsint > 1 || cplog4.autac0)) {
    say("[CPU for subinterval number " + num(ngrun1::ksint) + " is " + fixed2(cpu - l_.cpu_subinterval) +
        " seconds.]");
    l_.elapsed_subinterval.report("Elapsed time for subinterval number " + num(ngrun1::ksint) + " is:");
  }
  // Redo.
  if (ngrcw1.autacc && !l_.accok) {
    say("\\\\n +++>  Redoing subinterval number " + num(ngrun1::ksint) + ".");
    if (!deb(74) && l_.strhnz <= ngmnz::mmnz && !l_.pgdocp) {
      // A redone attempt reuses the first step's analysis in all its passes.
      l_.rustp1 = 1;
      l_.strhs = 0;
      l_.rhonew = 1;
      if (ngmemwf::nzshm != 0) ngmnz::allmnz2("p", ngnzbg.mmnzbig, ngnzbg.mmnz1big, ngnzbg.mmnz2big, errmes.ref());
    }
    l_.redo = true;
    return step::attempt_head;
  }
  // Warnings of accepted subintervals.
  if (ngrcw1.autacc) l_.nwensalloksubint += zbwens.nwens - l_.nwens_at_attempt;
  // The end of the approximate complementarity run.
  switch (after_accepted_subinterval(l_.pgdocp, cplog1.cpdoap, cplog7.cpskac)) {
    case after_accept::end_of_simulation:
      return step::end_of_simulation;
    case after_accept::accurate_run:
      return step::accurate_run;
    case after_accept::on:
      break;
  }
  // The next subinterval.
  if (l_.sidone < 1.0) return step::subinterval_head;
  return step::end_of_simulation;
}

// The end of the simulation and the post-simulation job.
step main_program::end_of_simulation() {
  auto& errmes = kxmain1::errmes;
  if (!psimmod1::postsimjob) {
    if (cplog4.autac0 || solution_method::current() == solution_method::kind::path) write_solutions("(NGFVEND1)");
    if (fvinc1::pgdsim) {
      wrvctp(ngun1.slnun, write_type(), "bvc", fvinc1::numbvc, rt::text_array_view(fvinc1::bvctp.data(), 1, fvinc1::bvctp.size()),
             errmes.ref());
      if (ngbas1::autohomosimtodo != ' ' && !psimmod1::dopostsimpass1) {
        homocheck::ngthsim(ngun1.slnun, nglg1.slnop, errmes.ref());
      }
    }
  }
  return step::postsim_decision;
}

// The post-simulation job starts or finishes.
step main_program::postsim_decision() {
  auto& errmes = kxmain1::errmes;
  if (!psimmod1::dopostsimpass1) return step::summaries;
  if (!psimmod1::postsimjob) {
    say("\\\\n ---> Starting the Post-sim Job");
    psimmod1::postsimjob = true;
    ngmnz::allmnz2("d", 0, 0, 0, errmes.ref());
    say("[Deallocated MMNZ memory.]");
    if (newtrptlog.rnwterrend != 0) newtrptlog.rnwtpasend = 1;
    cplog1.cpdoap = cplog1.cpdoac = false;
    l_.pgdocp = false;
    cplog2.cpvrsl = false;
    ngrcw1.autacc = false;
    cplog4.autac0 = false;
    l_.nmstsl_before_postsim = fvinc5::nmstsl;
    l_.nmstps = 1;
    return step::subinterval_head;
  }
  say("\\\\n [Finished the Post-sim Job.]\\\\n");
  --ngrun1::ksint;
  fvinc5::nmstsl = l_.nmstsl_before_postsim;
  ngrcw1.autacc = l_.autacc_after_setup;
  cplog4.autac0 = l_.autacc_after_setup;
  if (l_.suvfi && !l_.suvfiaskedbyuser && !deb(167)) delete_temporary_sui();
  return step::summaries;
}

}  // namespace model_program
