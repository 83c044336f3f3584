// The middle and the end of a pass: the solve of the step, the hand-over to
// servants, the backsolves and the combination of each solution column, the
// update chain and the pass decision.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/model/datafiles/ngrwcv.h"
#include "solver/output/coefficient_files.h"
#include "solver/runctl/ioerr.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc_closure.h"
#include "solver/runstate/ngaal.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/ngcvsiz.h"
#include "solver/base/termination_types.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/header_positioning.h"
#include "solver/steps/step_driver.h"
#include "solver/model/action_timing.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/datafiles/nglssw.h"
#include "solver/base/words.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc6.h"
#include "solver/sim/complementarity.h"
#include "solver/model/memory_phases.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/simres0.h"
#include "solver/model/solution_method.h"
#include "solver/output/data_work_file.h"
#include "solver/output/end_of_run.h"
#include "solver/print/ngslc.h"
#include "solver/output/solution_results.h"
#include "solver/output/solution_top.h"
#include "solver/output/step_echo.h"
#include "solver/print/updated_data_files.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/sim/extrapolation.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"
#include "solver/sim/step_results.h"
#include "solver/sim/ngcmsf.h"
#include "solver/runctl/dialogue.h"

namespace model_program {

using namespace detail;

// The solve of a pass: the work files kept before it, the shocks of the
// step and the equation system solved for its right-hand sides.
step main_program::solve_point() {
  // A pass with a step to compute runs ngeqb here. The extrapolation pass and the lone final pass
  // solve nothing and only have their next step chosen. The step returned also tells how the solve
  // went: pass_decision after a singularity that is to be redone, servant_handover after a normal
  // solve with pgdsim.
  auto& errmes = kxmain1::errmes;
  l_.cpu_solve = cpu_now();
  l_.elapsed_solve.start();
  const bool postsim_pass = psimmod1::postsimpass1 || psimmod1::postsimpass2 || psimmod1::postsimpass3;
  if (!fvinc1::isextp && !lone_final_pass() && !postsim_pass) {
    if (ngmemwf::csshm != 0 && fvinc1::pgdsim) {
      // ngrwcv works on a local bool, and what it leaves there is stored back in nglg1.uwkop. What
      // is written here for this ksint and kmstsl is read back at the end of this method, so
      // ngdaac must come after the write.
      bool uwkop = nglg1.uwkop;
      ngrwcv('w', 'u', ngun1.uwun, ngbas1::uwfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false,
             errmes.ref());
      nglg1.uwkop = uwkop;
      ngdaac(errmes.ref());
    } else if (ngmemwf::nzshm != 0 && l_.svef) {
      ngdaac(errmes.ref());
    }
    if (ngmemwf::nzshm != 0) {
      // The capacities as they stand before ngeqb. The maxima in ngnzbg further down are taken
      // from the values after it.
      l_.kept_mmnz = ngmnz::mmnz;
      l_.kept_mmnz1 = ngmnz::mmnz1;
    }
  }
  bool solve = true;
  if (!fvinc1::pgdsim) {
    if (fvinc1::isextp) return step::summaries;
    if (lone_final_pass()) solve = false;
  } else {
    // With all these counters at 1, ngssim runs at the first step of the first solution and is not
    // repeated by later steps or solutions.
    if (ngrun1::ksinta == 1 && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 && nwnz.nmnzal == 1) {
      ngssim(psimmod1::dopostsim ? "notstss" : "all", fvinc1::fmrhsc, std::string(1, l_.opcf.tssl), ngrcw1.autacc,
             errmes.ref());
      // The "path" method ends after the Solution file's top.
      if (ngpf1.abtsim || solution_method::current() == solution_method::kind::path) {
        // kxstop is handed a blank message, so that an end wanted here does not carry the text of
        // an earlier call.
        errmes.blank();
        termination::kxstop(errmes.ref());
      }
    }
    if (fvinc1::isextp || lone_final_pass()) solve = false;
  }
  if (solve) {
    // ntoread starts at 0, goes through ngarmstsol and is then handed to ngwdmstsol after the
    // solve. The two calls form a pair around the use of the multi-step arrays.
    std::int32_t ntoread = 0;
    fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
    // Error handling under this name brackets the one call of ngeqb, whose failure is then read
    // from errmes below. The deactivation has to give the same name.
    termination_types::activate_error_handling("ngfveqb1_sing");
    bool scaleq = l_.scaleq;
    // A servant gets here without having solved its first step, because servant_first_pass goes
    // straight to servant_handover. By then servant_reads_job_rest has set l_.lhsnz1 and
    // l_.prevas, and l_.kept where the master handed an analysis over, in place of what a first
    // solve of its own would have left.
    ngeqb(l_.kept, "ng", l_.newtan, l_.newtcn, l_.opcf.use48 != 0, std::string(1, l_.opcf.tssl), ngrun1::kstepa,
          ngrun1::npassa, ngrun1::ksinta, ngrcw1.autacc, l_.sidone, l_.silen, scaleq, l_.rustp1 != 0,
          l_.rhonew != 0, l_.strhnz, l_.svef, l_.usenwt, l_.pgdocp, cplog1.cpdoac, l_.opcf.cpalsc != 0,
          l_.opcf.ludecomposetranspose != 0, true, l_.lhsnz1, l_.prevas, l_.opcf.keepaddingrupivcmffile.view(),
          l_.opcf.modifypivotinfocmffile.view(), l_.options.likeserv1, l_.options.likeserv2, l_.identity.view(),
          errmes.ref());
    termination_types::deactivate_error_handling("ngfveqb1_sing");
    l_.scaleq = scaleq;
    // After a structurally singular modification the step solver has
    // switched to one Euler step: the run is reduced to this solution.
    if (orsng.orsing && ngrun1::fstpas) {
      // nmstps counts the solutions and the final pass after them: servant_synchronisation takes a
      // pass as final when kmstsl equals nmstps. With 2, solution 1 is computed and the pass with
      // kmstsl = 2 only takes its results. sidone = 1.0 makes the test "sidone < 1.0" in
      // pass_decision fail, so no further subinterval is begun from there.
      l_.nmstps = 2;
      l_.sidone = 1.0;
      l_.extrap = false;
      l_.pgdocp = false;
      ngrun1::npass = 1;
      cplog1.cpdoap = cplog1.cpdoac = false;
      l_.usenwt = false;
      fvinc5::mstsl(2) = 0;
      fvinc5::mstsl(3) = 0;
    }
    // An error is known by the letter 'E' at the front of the message, as in the "E-" texts given
    // to stop. A blank message or one with another first letter lets the pass go on.
    if (errmes.view().front() == 'E') {
      // A singular matrix is forgiven only with autacc on and after the first step. Clearing
      // contsi makes pass_decision go to end_of_subinterval or, on a servant, send "outrange" to
      // the master and end. The message is blanked because the failure has been dealt with and
      // must not be taken for a new one later.
      if (ngsin1.lhsing && ngrcw1.autacc && ngrun1::kstep > 1) {
        errmes.blank();
        say("\\\\n (Will redo this subinterval to try to avoid this singularity.)");
        l_.contsi = false;
        return step::pass_decision;
      }
      if (ngsin1.lhsing && cplog1.cpdoap) {
        // The states that help to analyse the singularity, then the stop
        // with the solver's message.
        const rt::errmes_t solver_message(errmes.view());
        // These calls are given errmes as well and may overwrite it. The solver's text therefore
        // waits in solver_message and is put back before error_stop gets it.
        fvinc6::setupssi4(errmes.ref());
        ngcpsc("rep-states", ngrun1::kstep, ngrun1::ksint, ngrun1::nsint, l_.pgdocp, l_.sidone, ngrcw1.autacc,
               l_.cpsiok, l_.pgdocp && fvinc1::pgdsim, ngrun1::wrslc, errmes.ref());
        fvinc6::deallssi4();
        errmes = solver_message.view();
      }
      termination::error_stop(kProgram, errmes.view(), termination::kError);
    }
    if (newtrptlog.rnwtpasend != 0) {
      if (psimmod1::dopostsimpass2) return step::pass_end;
      return step::postsim_decision;
    }
    fvinc5::ngwdmstsol(ntoread, deb(123), errmes.ref());
    if (nwnz.nwalnz) stop("E-NWALNZ should never be set now", termination::kInternalError);
    if (!fvinc1::pgdsim) return step::summaries;
  }
  // Step 8.
  if (ngpf1.abtsim) return step::summaries;
  if (ngpf1.rcpu && solve) {
    const float now = cpu_now();
    say("[CPU for simulation is " + fixed2(now - l_.cpu_solve) + " seconds.]");
    l_.elapsed_solve.report("Elapsed time for simulation is:");
  }
  // The extrapolation pass takes the same way as a solved step, but servant_handover tests isextp
  // and starts no servants for it.
  if (fvinc1::isextp) return step::servant_handover;
  // The first step of the lone final pass goes through servant_rest, which rewinds the result
  // files and brings the multi-step arrays back. Its later steps need none of that and go straight
  // to the backsolve.
  if (lone_final_pass()) return ngrun1::kstepa == 1 ? step::servant_rest : step::backsolve;
  // The largest capacities of the run are noted before allmnz frees the arrays: after solves with
  // 5000 and then 4000, mmnzbig stays 5000. When nzshm is 0 nothing is freed here, and
  // write_solutions sets the maxima from the current capacities instead.
  if (ngmemwf::nzshm != 0) {
    ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
    ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
    ngmnz::allmnz("d", 0, 0, errmes.ref());
  }
  // The counterpart of the 'w' call before the solve, with the same unit, ksint and kmstsl. It
  // follows the freeing of the nonzeros, so that the two need not be in memory together. pgdsim
  // needs no test here, since a solve without it has already returned.
  if (ngmemwf::csshm != 0) {
    ngalanpc(errmes.ref());
    bool uwkop = nglg1.uwkop;
    ngrwcv('r', 'u', ngun1.uwun, ngbas1::uwfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false, errmes.ref());
    nglg1.uwkop = uwkop;
  }
  return step::servant_handover;
}

// Master and servants on the first step of a solution.
step main_program::servant_handover() {
  const auto& ms = mslave::state;
  // Servants can be started only once the master has its first solve, because start_servants
  // writes that solve's kept analysis and capacities for them. This must happen before
  // servant_rest, where the master leaves solution 1 if a servant is to compute it. The
  // approximate run (cpdoap) hands nothing out.
  if (ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 && !fvinc1::isextp && !cplog1.cpdoap) {
    if (ms.ismaster && !psimmod1::postsimjob) start_servants();
    if (!ms.isslave && l_.repmastservelapsed) {
      l_.elapsed_after_first_solve.report("Elapsed time to do up to first solve (this subinterval) is");
      l_.elapsed_after_first_solve.start();
    }
  }
  return step::servant_rest;
}

// The servant's job and the backsolve announcement.
step main_program::servant_rest() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  // The servant has skipped the solve, so the first-step results must come from the master's files
  // before its first backsolve. Later steps are solved by the servant itself and read nothing
  // here.
  if (ms.isslave && ngrun1::kstepa == 1 && ngrun1::kmstsl == ms.thisslavekmstsl) servant_reads_job_rest();
  // The master needed the first solve of solution 1 but not the rest of it. Solutions 2 and 3 that
  // belong to servants are left earlier, in servant_synchronisation.
  if (ms.ismaster && ngrun1::kmstsl == 1 && ms.dokmstslbyslave[0] && !psimmod1::postsimjob) {
    say(" [Skipping rest of first multi-step calc since will be done by a servant.]");
    return step::solution_head;
  }
  l_.cpu_backsolve = cpu_now();
  l_.elapsed_backsolve.start();
  if (!fvinc1::isextp && !lone_final_pass()) {
    say("\\\\n (Beginning the backsolve after pass " + num(ngrun1::kstepa) + " of this " + num(ngrun1::npassa) +
        "-pass calculation.)");
    if (ngrun1::nsint > 1) say(" (Subinterval number " + num(ngrun1::ksint) + ".)");
    if (ngrun1::rcpueachact) nbngcom1::vcbscputime.fill(0.0F);
    if (deb(240)) say(time_line() + " -- starting BACKSOLVE [ngfveqb1]");
  }
  // The extrapolation reads the results of the solutions from their start, hence the rewind. A
  // computed step instead needs memory for its variables, which after_update gives up again under
  // the same vcshm test.
  if (fvinc1::isextp) {
    if (nglg1.pnsop) kxrew(ngun1.pnsun, errmes.ref());
  } else if (!lone_final_pass() && ngmemwf::vcshm != 0) {
    if (ngbas1::isngprog) {
      allocate_variables();
    } else {
      simres0::simres.deallocate();
      // The size is one more than simres_size and at least 1: a simres_size of 250 gives 251, and
      // 0 or -1 gives 1, so an allocation of no elements is never asked for.
      simres0::allsmr(std::max(l_.simres_size + 1, 1), errmes.ref());
    }
  }
  // backsolve switches the echo off for columns other than 1 and puts this value back when its
  // loop is done.
  l_.saved_echo1 = fvinc1::echo1;
  std::int32_t ntoread = 0;
  if (ngmemwf::usesol1wk) {
    // The first argument is false in step 1 of a solution and true from step 2 on, when ngwdsol1
    // at the end of backsolve has already run for an earlier step of the same solution.
    fvinc5::ngarsol1(ngrun1::kstepa > 1, ntoread, fvinc1::method.view(), errmes.ref());
  }
  fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
  if (fvinc1::isextp || lone_final_pass()) {
    // The accurate run takes the subtotals of the approximate run back.
    bool rewind_ens = true;
    if (cplog1.cpdoac && cplog8.cpsubtotonapprox) {
      fvinc5::nsubto = ngsubt1.nsubtoac;
      if (fvinc5::nsubto > 0) {
        nglg1.pnsop = l_.ceps_pnsop;
        nglg1.ensop = l_.ceps_ensop;
        if (!nglg1.ensop) stop("E-Expect ENSOP true here", termination::kInternalError);
        // With subtotals taken from the approximate run, extrapolate_column passes over the
        // columns beyond the first under the same two flags. The Solution file then gets them
        // through the restored ensop, and the unit is left where it stands.
        rewind_ens = false;
      }
    }
    if (rewind_ens && nglg1.ensop) kxrew(ngun1.ensun, errmes.ref());
  }
  // Rewound once before the loop and not inside it, because ngpbu is given this unit for one
  // column after another.
  if (l_.cstsop && cplog1.cpdoap && cplog8.cpsubtotonapprox) kxrew(l_.cstsun, errmes.ref());
  return step::backsolve;
}

// The backsolve loop over the solution columns.
step main_program::backsolve() {
  auto& errmes = kxmain1::errmes;
  bool first = true;
  // Each computed column goes through a fixed chain: ngpbu prepares it from the solved system, the
  // backsolve blocks work out the remaining variables, ngcmpv brings these together with fulsol,
  // and only then can the statistics and ngcbsl use the full solution. The two passes that compute
  // no step call extrapolate_column instead.
  for (const std::int32_t col : backsolve_columns(fvinc5::nsubto)) {
    fvinc1::echo1 = col == 1 ? l_.saved_echo1 : false;
    if (fvinc1::isextp || lone_final_pass()) {
      extrapolate_column(col);
    } else {
      // ngpbu sets tbcol through a local. The count must agree with l_.xbncol, and a mismatch
      // stops the run before the column is used.
      std::int32_t tbcol = fvinc5::tbcol;
      ngpbu(fvinc5::mmncol, fvinc5::mbncol, fvinc5::mmnrow, fvinc5::mmsbt, fvinc5::nsubto, col, fvinc1::totrow,
            fvinc1::totcol, fvinc5::cumcol, fvinc5::fulsol, tbcol, nbngcom1::numvc, nbngcom1::vcstat,
            nbngcom1::ncp,
            fvinc5::mmshk, fvinc5::tshock, fvinc5::shock, fvinc5::shenv, 400, ngdebg::debg, ngrun1::kstepa,
            ngrun1::npassa, cplog1.cpdoac, cplog2.cprdos, l_.cstsun, l_.cstsop, errmes.ref());
      fvinc5::tbcol = tbcol;
      if (fvinc5::tbcol != l_.xbncol) stop("E-TBCOL,XBNCOL mismatch", termination::kInternalError);
    }
    if (lone_final_pass()) continue;
    const float now = cpu_now();
    if (fvinc1::isextp) {
      if (ngpf1.rcpu) {
        say("[CPU for extrapolation is " + fixed2(now - l_.cpu_backsolve) + " seconds.]");
        l_.elapsed_backsolve.report("Elapsed time for extrapolation is:");
      }
      continue;
    }
    // When the pass computed no coefficients (docbc is not 1, as on a servant's first pass), the
    // values at the start of the subinterval are read back: from the SLC file in subinterval 1,
    // from the interval work file in later ones. One read serves all the columns of the pass,
    // which is what first is for.
    if (first && fvinc1::docbc != 1) {
      bool uwkop = false;
      if (ngrun1::ksint == 1) {
        ngrwcv('r', 'b', ngslc1.slcun, ngrun1::slcfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false,
               errmes.ref());
      } else {
        ngrwcv('r', 'b', ngun1.iwkun, ngbas1::iwkfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false,
               errmes.ref());
      }
    }
    first = false;
    rt::ftext<4> tempch;
    // Repeated for each column, so that every run of the backsolve blocks starts from the same
    // mark in the file. The update later positions the same unit at "BUPD".
    posfil(ngun1.axsun, "BBSL", tempch.ref(), errmes.ref());
    call_backsolve_blocks(col);
    ngcmpv(nbngcom1::numvc, nbngcom1::vcstat, fvinc5::mbncol, fvinc5::fulsol, simres0::dsmres, simres0::simres,
           fvinc1::echo1, errmes.ref());
    if (cplog4.autac0 || ngrun1::nsint > 1) {
      // The accuracy statistics cover every component of the full solution;
      // their count is fixed on the first pass this process backsolves (a
      // master whose servant computes solution 1 backsolves first in a
      // later solution, a servant only in its own).
      if ((ngrun1::ksint == 1 && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1) || fvinc5::tnummv == 0) {
        inttot(fvinc1::mmnbvc, fvinc1::numbvc, fvinc1::bvcncp, fvinc5::tnummv, errmes.ref());
      }
      // ngsmv needs the arrays in memory, so it stands between restore and park. Both calls do
      // nothing when usemvwk is off.
      restore_accuracy_arrays();
      ngsmv(fvinc5::mbncol, fvinc5::tbcol, fvinc5::fulsol, fvinc5::tnummv, fvinc5::mvmaxc, fvinc5::mvmeac,
            fvinc5::mvxtpc, fvinc5::mvsint, l_.silen, ngrun1::nstep, ngrun1::kstep, ngrun1::kmstsl, ngrun1::ksinta,
            ngrun1::ksint, errmes.ref());
      park_accuracy_arrays();
    }
    // The results of the steps are gathered in l_.results, from where extrapolate_column and
    // write_solutions take them.
    ngcbsl(l_.results, ngrun1::kmstsl, fvinc5::fulsol, fvinc5::lstsol, cplog2.cprdos, ngrun1::kstep,
           ngrun1::nstep, col, errmes.ref());
    if (nglg1.slxop && deb(1)) {
      ngesl(ngun1.slxun, ngrun1::kstep, ngrun1::nstep, col, ngrun1::kmstsl, errmes.ref());
      nglg1.keepslx = true;
    }
  }
  // These two calls close the pairs opened in servant_rest by ngarsol1 and ngarmstsol. They stand
  // after the loop because each column still uses the arrays.
  if (ngmemwf::usesol1wk) fvinc5::ngwdsol1(fvinc5::mbncol, fvinc1::method.view(), errmes.ref());
  fvinc5::ngwdmstsol(fvinc5::tbcol, deb(123), errmes.ref());
  fvinc1::echo1 = l_.saved_echo1;
  return step::update;
}

// One column's backsolve for the extrapolation pass and the pass after a
// lone solution.
void main_program::extrapolate_column(std::int32_t col) {
  auto& errmes = kxmain1::errmes;
  // The accuracy names cover every component of the full solution, in
  // memory or on their work file.
  fvinc5::tvnfga = fvinc5::mbncol;
  restore_accuracy_names();
  restore_accuracy_arrays();
  // Column 1 is extrapolated in either case. A column such as 2 is passed over in the accurate run
  // when its subtotals come from the approximate run.
  if (!(col > 1 && cplog1.cpdoac && cplog8.cpsubtotonapprox)) {
    const multistep_work_files files = multistep_files();
    const accuracy_marks marks{.vsum = l_.vsum,
                               .vnpfig = l_.vnpfig,
                               .dimmv = fvinc5::tnummv,
                               .mvxtpc = rt::text_array_view(fvinc5::mvxtpc.data(), 1, fvinc5::mvxtpc.size()),
                               .dvnfga = fvinc5::tvnfga,
                               .vnfga = rt::text_array_view(fvinc5::vnfga)};
    ngpext(l_.results, col, fvinc5::tsxlst, ngrcw1.autacc, fvinc1::scshm, ngrun1::ksint, ngrun1::nsint,
           files, marks, errmes.ref());
  }
  park_accuracy_names();
  park_accuracy_arrays();
  // Without autacc the solutions are complete once column 1 of the last subinterval has been
  // extrapolated, so they can be written here.
  if (col == 1 && !ngrcw1.autacc && ngrun1::ksint == ngrun1::nsint) write_solutions("(NGFVBS1)");
}

// The work files of the multi-step results as the run has them now.
multistep_work_files main_program::multistep_files() const {
  // Built anew for each call and not kept, because the open flags change during the run:
  // servant_rest, for one, may set pnsop and ensop back.
  return {.slxun = ngun1.slxun,
          .slxop = nglg1.slxop,
          .pnsun = ngun1.pnsun,
          .pnsop = nglg1.pnsop,
          .ensun = ngun1.ensun,
          .ensop = nglg1.ensop,
          .pnsfil = ngbas1::pnsfil.view(),
          .ensfil = ngbas1::ensfil.view()};
}

// The variable accuracy arrays and the accuracy names of a run that shares
// memory live on their work files between the points that use them. They
// are read back only once they have been written there: before that the
// accuracy arrays are those of the memory set-up and the names do not
// exist yet.
void main_program::restore_accuracy_arrays() {
  if (ngmemwf::usemvwk) fvinc5::ngarmv(l_.mv_parked, kxmain1::errmes.ref());
}

void main_program::park_accuracy_arrays() {
  if (!ngmemwf::usemvwk) return;
  fvinc5::ngwdmv(kxmain1::errmes.ref());
  l_.mv_parked = true;
}

void main_program::restore_accuracy_names() {
  if (ngmemwf::usefgawk) fvinc5::ngarfga(l_.fga_parked, kxmain1::errmes.ref());
}

void main_program::park_accuracy_names() {
  if (!ngmemwf::usefgawk) return;
  // The names are written before dalfga gives up their memory. Setting fga_parked then tells the
  // next restore that the work file holds them.
  fvinc5::ngwfga(kxmain1::errmes.ref());
  fvinc5::dalfga(kxmain1::errmes.ref());
  l_.fga_parked = true;
}

// The solutions of the simulation on the Solution file, after the nonzero
// arrays have been freed.
void main_program::write_solutions(std::string_view where) {
  auto& errmes = kxmain1::errmes;
  // With nzshm at 0 solve_point has gathered no maxima, so the current capacities stand in for
  // them. ngtmem needs both before allmnz2 frees the arrays.
  if (ngmemwf::nzshm == 0) {
    ngnzbg.mmnzbig = ngmnz::mmnz;
    ngnzbg.mmnz1big = ngmnz::mmnz1;
    ngnzbg.mmnz2big = ngmnz::mmnz2;
  }
  ngtmem(ngrcw1.autacc, ngrun1::nsint, fvinc1::pgdsim, l_.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2,
         ngnzbg.mmnzbig, ngnzbg.mmnz1big, ngnzbg.mmnz2big, l_.opcf.use48 != 0, ngnzbg.lhsnzbig, 400, ngdebg::debg,
         errmes.ref());
  say(" [This is probably the most memory that will be used in this run.]\\\\n");
  ngmnz::allmnz2("d", 0, 0, 0, errmes.ref());
  say("[Deallocated MMNZ memory before NGCMST call " + std::string(where) + ".]");
  ngcmst(ngun1.slnun, std::string(1, l_.opcf.tssl), l_.results, std::max(l_.xmcndr, 1),
         fvinc1::numcvc, l_.totcumendogretained, nglg1.sbtop, ngun1.sbtun, nglg1.ensop, ngun1.ensun, fvinc1::shcomp,
         errmes.ref());
  keep_solution_file();
}

// Between backsolve and update, the update chain.
step main_program::update() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  if (fvinc1::isextp) return step::pass_end;
  // The pass after a lone solution only took its results: it is no
  // solution of its own, and reports none ("0-step calculation").
  if (lone_final_pass()) return step::solution_head;
  if (ngrun1::rcpueachact) ngcpu1act("bs", 0.0, -1, 0, errmes.ref());
  float now = cpu_now();
  if (ngpf1.rcpu) {
    say(" [CPU for backsolve is " + fixed2(now - l_.cpu_backsolve) + " seconds.]");
    l_.elapsed_backsolve.report(" Elapsed time for backsolve is:");
  }
  l_.cpu_update = cpu_now();
  l_.elapsed_update.start();
  if (ngrun1::rcpueachact) nbngcom1::csudcputime.fill(0.0F);
  // After the last step of a single solution nobody needs updated values unless doud asks for
  // them. With npassa = 4, steps 1 to 3 are updated and step 4 goes straight to pass_end.
  if (!l_.doud && fvinc5::nmstsl == 1 && ngrun1::kstepa == ngrun1::npassa) return step::pass_end;
  if (ngrun1::ksint == 1 && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1) {
    ngrlut(nbngcom1::mmnrd, nbngcom1::numrd, nbngcom1::rdtxor, nbngcom1::rdfln, nbngcom1::rddrls, nbngcom1::mmnfl,
           nbngcom1::numfl, nbngcom1::flrls, errmes.ref());
  }
  if ((ms.ismaster || ms.isslave) && !psimmod1::postsimjob) {
    // The check comes before any value is updated. If the master must jump, l_.contsi still holds
    // what the look at the servants left in it, since it is set to true only further down, and
    // pass_decision acts on that.
    const step s = servant_checks_before_update();
    if (s != step::update) return s;
  }
  say("\\\\n (Beginning the update after pass " + num(ngrun1::kstepa) + " of this " + num(ngrun1::npassa) +
      "-pass calculation.)");
  if (ngrun1::dumpcuvallsteps) ngdcuvalls("vc", errmes.ref());
  if (deb(240)) say(time_line() + " -- starting UPDATE [ngstsl]");
  if (ngrun1::nsint > 1) say(" (Subinterval " + num(ngrun1::ksint) + ".)");
  if ((ms.ismaster || ms.isslave) && deb(142)) {
    say("Beginning update. C/R to continue");
    rt::ftext<80> line;
    kxincs(line.ref(), errmes.ref());
  }
  kxsefo(fvinc1::echo1, errmes.ref());
  kxseha(fvinc1::echo1 ? "on" : "off", errmes.ref());
  ngrun1::wrfsno = updated_files_version(ngrun1::kstepa, ngrun1::npassa, l_.extrap, ngrun1::kmstsl);
  // For this method with autacc the update waits until the accuracy is accepted and the whole
  // simulation is covered: at sitot = 0.5 the pass leaves here even when accok is true.
  if (solution_method::current() == solution_method::kind::path && ngrcw1.autacc && (!l_.accok || l_.sitot < 1.0))
    return step::end_of_subinterval;
  ngocuf(data_file_flags(), errmes.ref());
  if (ngmemwf::udcshm != 0 && l_.doud) allocate_updates();
  // The update chain.
  rt::ftext<4> tempch;
  posfil(ngun1.axsun, "BUPD", tempch.ref(), errmes.ref());
  // Must be set before the blocks run, since they are what may clear it. When it is cleared the
  // rest of this method is left out, but after_update still frees memory and stops the servants
  // before pass_decision sees the flag.
  l_.contsi = true;
  call_update_blocks();
  if (!l_.contsi) return step::after_update;
  // The forced redo of -csiflud.
  const auto& op = l_.options;
  if (op.csifludset && cplog4.autac0 && ngrun1::ksint == op.csifludksint && ngrun1::kmstsl == op.csifludkmstsl &&
      ngrun1::kstepa == ngrun1::npassa && !l_.csiflud_done) {
    say("[CONTSI,RTSIOK set false after this KMSTSL (command line).]");
    // Makes the forced redo happen once. Without it the same subinterval would meet the same
    // condition again after each redo.
    l_.csiflud_done = true;
    l_.rtsiok = false;
    l_.contsi = false;
    return step::after_update;
  }
  // The Data Work file of the two-step methods.
  if (solution_method::two_step(solution_method::current()) && fvinc1::pgdsim && ngrun1::kstepa < ngrun1::npassa)
    ngwdwk(ngun1.dwkun, l_.axs.pcshm, l_.mmrdr, errmes.ref());
  // SLC housekeeping.
  if (l_.pgdoeq && !cplog1.cpdoap && ngrun1::ksint == 1 && ngrun1::kstepa == 1 &&
      ngrun1::kmstsl == fvinc5::nmstsl && !ms.ismaster && ngslc1.slcop && ngslc2.delnewslc && !ngrcw1.autacc) {
    // By now the last solution has made its first backsolve, the one that may read the start
    // values of subinterval 1 from this file. A master is excluded because its servants may still
    // need the file, and a run with autacc because subinterval 1 may be redone.
    if (deb(124)) {
      clseq(ngslc1.slcun, "keep", errmes.ref());
    } else {
      kxiefn(0, ngslc1.slcun, " Deleted new SLC file", errmes.ref());
      clseq(ngslc1.slcun, "delete", errmes.ref());
    }
    ngslc1.slcop = false;
    ngrun1::wrslc = false;
  }
  // The end of a step of the approximate complementarity run.
  if (cplog1.cpdoap) return approximate_step_end();
  return step::after_update;
}

// After the update: the step's results kept and the next step chosen.
step main_program::after_update() {
  auto& errmes = kxmain1::errmes;
  // Kept only after the last step of a solution; in the approximate run only when cpskac is set.
  if (ngrun1::kstepa == ngrun1::npassa && (!cplog1.cpdoap || cplog7.cpskac)) {
    bool uwkop = nglg1.uwkop;
    ngrwcv('w', 'U', 0, "", ngrun1::ksint, ngrun1::kmstsl, uwkop, false, errmes.ref());
    nglg1.uwkop = uwkop;
    ngwuval(l_.opcf.wtalls != 0, errmes.ref());
  }
  if (ngmemwf::vcshm != 0) {
    if (ngbas1::isngprog) {
      free_variables();
    } else {
      simres0::simres.deallocate();
      simres0::allsmr(std::max(l_.simres_size + 1, 1), errmes.ref());
    }
  }
  // Acts only on a master whose contsi is false. It has to come before pass_decision, which sends
  // such a pass on to the end of the subinterval and so to the redo.
  stop_servants_for_redo();
  if (ngrun1::dumpcuvallsteps) ngdcuvalls("uc", errmes.ref());
  ngcdf('u', data_file_flags(), errmes.ref());
  if (ngrun1::rcpueachact) ngcpu1act("ud", 0.0, -1, 0, errmes.ref());
  const float now = cpu_now();
  if (ngpf1.rcpu) {
    say(" [CPU for update is " + fixed2(now - l_.cpu_update) + " seconds.]\\\\n [CPU for step " +
        num(ngrun1::kstepa) + " is " + fixed2(now - l_.cpu_pass) + " seconds.]");
    l_.elapsed_update.report(" Elapsed time for update is:");
    l_.elapsed_pass.report(" Elapsed time for step " + num(ngrun1::kstepa) + " is:");
  }
  return step::pass_decision;
}

// The pass decision: another step, another solution or the end.
step main_program::pass_decision() {
  if (l_.contsi) {
    // Tested before the Newton and range checks, so an approximate run that has reached its end
    // makes no corrections. With pgdocp the accurate run follows; otherwise sidone decides between
    // the next subinterval and the end.
    if (cplog1.cpdoap && approximate_run_ended(cplog2.cpvrsl, cpdbl2.cpsdon, ngrun1::kstep, ngrun1::npass) &&
        !cplog7.cpskac) {
      if (l_.pgdocp) return step::accurate_run;
      return l_.sidone < 1.0 ? step::subinterval_head : step::end_of_simulation;
    }
    if (!mslave::state.isslave) {
      // newtca counts the corrections still to do and newtcn those done. With newtca = 2 and
      // newtcn = 0 after the last Euler step, correction 1 is announced; on the next visit the
      // counts become 1 and 1 and correction 2 is announced; then 0 and 2, and the method goes on
      // to the range check. A servant makes no corrections.
      if (l_.newtan == 'n') {
        if (l_.newtca < 1) stop("E-Expect NEWTCA > 0", termination::kInternalError);
        --l_.newtca;
        ++l_.newtcn;
      }
      if (l_.newtca > 0) {
        l_.newtan = 'n';
        say("\\\\n --->  Beginning Newton correction step number " + num(l_.newtcn + 1) + " after " +
            num(ngrun1::kstep) + " Euler steps.");
        ++ngrun1::kstepa;
        return step::pass_newton;
      }
    }
    // contsi is still true here, so no redo has been asked for that could bring the value back
    // into range, and the run ends.
    if (!l_.rtsiok) {
      say("\\\\n Updated values of at least one coefficient are \\\\n  not in the required range.\\\\n (See the earlier "
          "message(s) referring to \"test that updated value\".)");
      stop("E-Updated value out of range", termination::kError);
    }
    return step::pass_end;
  }
  // A servant whose values left their range tells its master, which redoes
  // the subinterval, and ends.
  if (mslave::state.isslave) {
    ngcmsf("outrange", "");
    return step::end_of_run;
  }
  if (cplog1.cpdoap) {
    // The approximate run is given up for this subinterval, and autacc gets back the run's own
    // setting from autac0 before end_of_subinterval uses it.
    cplog1.cpdoap = false;
    ngrcw1.autacc = cplog4.autac0;
  }
  return step::end_of_subinterval;
}

}  // namespace model_program
