// After the formula phase: the memory set-up of the preliminary pass, the
// start from an existing Equations file and BCV file, the preliminary
// allocation of the nonzero arrays and the submatrix phase.
#include <algorithm>
#include <string>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/model/datafiles/ngrwcv.h"
#include "solver/model/coefficient_totals.h"
#include "solver/base/checks.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/header_positioning.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/steps/step_driver.h"
#include "solver/model/action_timing.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/coefficient_layout.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc4.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc8.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/memory_control.h"
#include "solver/model/memory_phases.h"
#include "solver/model/memory_reports.h"
#include "solver/model/model_size.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/psimmod2.h"
#include "solver/model/simres0.h"
#include "solver/output/condensed_lists.h"
#include "solver/output/levels_values.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/sim/cpch1.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/shock_steps.h"
#include "solver/sim/servants.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/sets/bcv_sets.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/fvinc3.h"
#include "solver/model/solution_method.h"
#include "solver/model/equations_file.h"
#include <span>
#include <vector>

namespace model_program {

using namespace detail;

// After the result writes of a pass: the preliminary pass goes to its
// memory set-up, a pass that solves to its submatrices.
step main_program::after_result_writes() {
  auto& errmes = kxmain1::errmes;
  if (fvinc1::prelim) return step::memory_setup;
  if (!l_.pgdoeq) return step::summaries;
  kxseha("off", errmes.ref());
  if (l_.pgdms && ngrun1::kstepa == 1 && ngrun1::ksint > 1) {
    bool uwkop = nglg1.iwkop;
    ngrwcv('w', 'b', ngun1.iwkun, ngbas1::iwkfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false,
           errmes.ref());
    nglg1.iwkop = uwkop;
  }
  if (nbngcom1::numeq < 1 || !l_.pgdoeq) stop("E-Should not get here", termination::kInternalError);
  const bool servant_time = mslave::state.isslave && ngrun1::kstepa == 2;
  const bool plain_time = !mslave::state.isslave && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 &&
                          ngrun1::ksinta == 1 && !cplog1.cpdoac;
  if (servant_time || plain_time) preliminary_nonzero_allocation();
  nwnz.nmnzal = 1;
  if (e2wk.use2un) kxrew(e2wk.e2kun, errmes.ref());
  return step::submatrix_phase;
}

// The first allocation of the nonzero arrays; a failed
// allocation stops the run after its reports (the submatrix phase cannot
// run on missing arrays).
void main_program::preliminary_nonzero_allocation() {
  auto& errmes = kxmain1::errmes;
  if (deb(95)) {
    float mb = 0.0F;
    kxhmem("before preliminary allocation of MMNZ,MMNZ1", mb, errmes.ref());
  }
  std::int32_t n = deb(71) ? 10 : 50000, n1 = n, n2 = n;
  if (ngmemwf::nzshm == 0) {
    if (ngstmnz.stmnz > 0) {
      n = ngstmnz.stmnz;
      n1 = ngstmnz.stmnz1;
      n2 = ngstmnz.stmnz2;
    }
    if (mslave::state.isslave) {
      n = std::max(n, l_.master_mmnz);
      n1 = std::max(n1, l_.master_mmnz1);
      n2 = std::max(n2, l_.master_mmnz2);
    }
  }
  errmes.blank();
  ngmnz::allmnz2("p", n, n1, n2, errmes.ref());
  const bool failed = errmes.view().front() == 'E';
  const bool use48 = l_.opcf.use48 != 0;
  if (failed) {
    rt::errmes_t keep;
    keep = errmes.view();
    errmes.blank();
    ngtmem(ngrcw1.autacc, ngrun1::nsint, fvinc1::pgdsim, l_.svef, n, n1, n2, ngnzbg.mmnzbig, ngnzbg.mmnz1big,
           ngnzbg.mmnz2big, use48, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
    errmes = keep.view();
  }
  ngtmem(ngrcw1.autacc, ngrun1::nsint, fvinc1::pgdsim, l_.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2,
         ngnzbg.mmnzbig, ngnzbg.mmnz1big, ngnzbg.mmnz2big, use48, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
  if (failed) termination::error_stop(kProgram, errmes.view(), termination::kError);
}

// The submatrix phase: the pass's shocks, then the submatrices of the
// left-hand side.
step main_program::submatrix_phase() {
  auto& errmes = kxmain1::errmes;
  std::int32_t ntoread = 0;
  // The pass's shocks come from the shock work file, which only a
  // simulation opens and writes: a run without one that still has shock
  // statements keeps its shock arrays empty.
  if (fvinc1::pgdsim || (l_.doshck && nglg1.swkop)) {
    fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
    ngprs(fvinc1::totrow, fvinc1::totcol, ngun1.swkun, ngun1.axtun, ngrun1::kstep, ngrun1::kstepa, ngrun1::nstep,
          ngrun1::ksint, ngrun1::nsint, fvinc5::nmstsl, fvinc5::mstsl, ngrun1::kmstsl, fvinc1::method.view(),
          fvinc1::numcvc, rt::text_array_view(fvinc1::cvcnam), fvinc1::shcomp, fvinc1::cvctp, fvinc5::mmshk,
          fvinc5::tshock, fvinc5::shock, fvinc5::mmncol, fvinc5::shenv, fvinc5::xshock, fvinc5::xshoc2,
          fvinc5::xshoc3, ngrcw1.autacc, l_.sidone, l_.silen, 400, ngdebg::debg, l_.newtan, errmes.ref());
    fvinc5::ngwdmstsol(ntoread, deb(123), errmes.ref());
  }
  l_.cpu_submatrix = cpu_now();
  l_.elapsed_submatrix.start();
  fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
  fvinc5b::allmco1(std::max(1, fvinc5::mmncol), errmes.ref());
  if (ngclospluszeros.solnisclosurepluszeros != 0) {
    say(" [This is \"simulation = analyse-closure ;\" run so skipping submatrices.]");
    return step::solve_point;
  }
  if (nganalpolclosure.analysepolclosure != 0) {
    say(" [This is \"simulation = policy-closure-analyse ;\" run so skipping submatrices.]");
    return step::solve_point;
  }
  ngmnz::eqnz = 0;
  rt::ftext<4> tempch;
  posfil(ngun1.axsun, "BEQS", tempch.ref(), errmes.ref());
  if (deb(240)) {
    rt::ftext<80> when;
    kxtdc(when.ref(), errmes.ref());
    say(std::string(rt::strip(when.view())) + " -- starting EQUATIONS [NGFVCOD8]");
  }
  if (l_.pgdoeq) say("\\\\n [Starting NGCSM2W submatrices]");
  call_submatrix_blocks();
  if (ngrun1::rcpueachact) ngcpu1act("sm", 0.0, -1, 0, errmes.ref());
  const float end = cpu_now();
  if (ngpf1.rcpu) {
    say("[CPU for equations is " + fixed2(end - l_.cpu_submatrix) + " seconds.]");
    l_.elapsed_submatrix.report("Elapsed time for equations is:");
    say("[CPU for formulas and equations is " + fixed2(end - l_.cpu_formula) + " seconds.]");
    l_.elapsed_formula.report("Elapsed time for formulas and equations is:");
  }
  fvinc5b::allmco1(0, errmes.ref());
  fvinc5::ngwdmstsol(ntoread, deb(123), errmes.ref());
  return step::solve_point;
}

// A run from an existing Equations file and BCV file.
step main_program::bcv_start() {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  if (!fvinc1::didpre) {
    // The set tables of the earlier run, grown to what its file holds.
    std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
    ngntb1(ngun1.bcvun, numst, numss, numstf, numssf, nssmpf, errmes.ref());
    if (numstf > mmnst) allst("d", numstf, errmes.ref());
    if (numssf > mmnss) allss("d", numssf, errmes.ref());
    numss = numssf;
    incpar(numstf, mmnst, "MMNST", errmes.ref());
    incpar(numssf, mmnss, "MMNSS", errmes.ref());
    if (nssmpf > fvinc6::dssmp)
      fvinc6::allssm(fvinc6::ssmp.allocated() ? "d" : "p", std::max<std::int64_t>(nssmpf, 1), errmes.ref());
    if (fvinc6::dssmp < nssmpf) stop("E-NSSMP/DSSMP error", termination::kInternalError);
    fvinc6::nssmp = nssmpf;
    std::vector<std::int32_t> tempszub(static_cast<std::size_t>(std::max(numstf, 1)), 0);
    std::int32_t neltf = 0;
    ngrtb1(ngun1.bcvun, numstf, tempszub, fvinc1::echo1, neltf, errmes.ref());
    ngszub("e", mmnst, numst, numstf, ssz, stszub, std::span<const std::int32_t>(tempszub.data(), numstf),
           errmes.ref());
    if (neltf > fvinc3::mmel) fvinc3::allel(fvinc3::stel.allocated() ? "d" : "p", neltf, errmes.ref());
    ngrtb2(ngun1.bcvun, mmnst, numst, ssz, stszub, stadd, stelst, fvinc3::mmel, rt::text_array_view(fvinc3::stel),
           fvinc1::echo1, errmes.ref());
  }
  if (fvinc1::prelim) return step::memory_setup;
  return step::bcv_coefficients;
}

step main_program::bcv_coefficients() {
  auto& errmes = kxmain1::errmes;
  bool uwkop = false;
  ngrwcv('r', 'b', ngun1.bcvun, ngbas1::bcvfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false, errmes.ref());
  clseq(ngun1.bcvun, "keep", errmes.ref());
  nglg1.bcvop = false;
  return step::extra_replay;
}

// The memory set-up of the preliminary pass.
step main_program::memory_setup() {
  auto& errmes = kxmain1::errmes;
  // A servant takes the sets the master calculated.
  if (mslave::state.isslave) ngrssl(errmes.ref());
  // With shared coefficient memory the coefficients are freed here and
  // allocated again below, except in post-simulation pass 2, which
  // allocates nothing: pass 3 needs the post-simulation values that pass 1
  // computed, so they stay.
  if (ngmemwf::csshm != 0 && !psimmod1::postsimpass2) ngdaac(errmes.ref());
  ngapr1(fvinc1::prelim, fvinc1::didpre, errmes.ref());
  if (psimmod1::postsimpass2) {
    psimmod2::allchcsmemps(psimmod2::chcsmemps.allocated() ? "d" : "p",
                           std::max<std::int64_t>(1, psimmod2::tpchcsmemps), errmes.ref());
    return step::pass_end;
  }
  allocate_work_arrays();
  return step::pass_end;
}

// The sizes of the simulation and the allocation of its work arrays.
void main_program::allocate_work_arrays() {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  const bool sim = fvinc1::pgdsim;
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double xmnrowd = 0, xmncold = 0, xmcompd = 0;
  // The condensed system is sized whenever the run takes a closure or
  // writes the Set/Variable Information file, equations or not: the
  // closure's completion needs its rows and columns.
  const bool sizes = l_.pgdoeq || l_.doclos || ngrun1::wrsvi;
  ngapr2("ng", sizes, sim, xmnrow, xmncol, xmcomp, xmnrowd, xmncold, xmcompd, errmes.ref());
  std::int64_t tpucm = 0, xsmres = 0, xrcow = 0;
  std::int32_t xmcndr = 0, xbncol = 0;
  // The solution columns are all the columns of the condensed system
  // (exogenous ones included, as the full solution of a step lays them out)
  // and the backsolved components.
  ngapr3("ng", fvinc1::prelim, fvinc1::didpre, true, sim, l_.axs.ucshm, xmncol, tpucm, xsmres, xmcndr, xbncol, xrcow,
         400, ngdebg::debg, errmes.ref());
  nbngcom1::totucmem = tpucm;
  fvinc5::tbcol = xbncol;
  l_.xbncol = xbncol;
  l_.xmcndr = xmcndr;
  l_.simres_size = static_cast<std::int32_t>(std::min<std::int64_t>(xsmres, INT32_MAX - 1));
  if (sizes) {
    setupvcwkst(errmes.ref());
    ngobsz(mmnvc, numvc, vcnind, dvcstn, vcstn, vcpgch, mmnst, ssz, ncp, errmes.ref());
    ngobsz(mmneq, numeq, eqnind, deqstn, eqstn, eqpgch, mmnst, ssz, neq, errmes.ref());
  }
  if (sim) {
    ngcvc("b", numvc, rt::text_array_view(vcnam), ncp, vcstat, fvinc1::numbvc, rt::text_array_view(fvinc1::bvcnam),
          fvinc1::bvcncp, errmes.ref());
  }
  fvinc5::tlval = 0;
  if (sim && dolevl.dolev) {
    nglevc(mmnvc, numvc, vcstat, ncp, vclev, fvinc1::mmnbvc, fvinc1::numbvc, fvinc1::vclvc1, fvinc5::tlval,
           errmes.ref());
  }
  if (fvinc1::dopre) {
    ngmem1("ng", l_.doshck, l_.pgdoeq, false, l_.scaleq, fvinc5::tlval, xmncol, xmnrow, xmcomp,
           fvinc5::newterr_dim, xmnrowd, xmncold, xmcompd, tpucm, xsmres, xbncol, static_cast<std::int32_t>(xrcow),
           xmcndr, fvinc5::mmsbt, ngrun1::nsint, ngrcw1.autacc, fvinc5::nmstsl, errmes.ref());
  }
  const auto one = [](std::int64_t n) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, INT32_MAX)); };
  if (l_.pgdoeq || l_.doclos || ngrun1::wrsvi) {
    fvinc5::mmcomp = one(xmcomp);
    fvinc5::allmnr(one(xmnrow + 1), errmes.ref());
    fvinc5::all_newterr(delnewtl.delnewtavailable ? one(xmnrow + 2) : 1, errmes.ref());
    fvinc5::allmnc(one(xmncol + 1), errmes.ref());
  }
  if (sim || l_.doshck || l_.doclos) fvinc5::allmli(one(xmncol + 1), errmes.ref());
  fvinc5::allsh(sim || l_.doshck ? one(static_cast<std::int64_t>(xmncol) + 2 * xmcomp - xmnrow + 1) : 1,
                errmes.ref());
  // The interpreting solver's results array; a generated program keeps the
  // results in the variables' own arrays.
  if (sim && !ngbas1::isngprog && ngmemwf::vcshm == 0 && !simres0::simres.allocated())
    simres0::allsmr(one(static_cast<std::int64_t>(l_.simres_size) + 1), errmes.ref());
  fvinc5::allbnc(sim || l_.doshck ? one(static_cast<std::int64_t>(xbncol) + 1) : 1, errmes.ref());
  const bool two_step_now = solution_method::two_step(solution_method::current());
  const bool twostep = two_step_now || solution_method::two_step(cpch1.meth0.view());
  fvinc5::all_sol1(sim && !ngmemwf::usesol1wk ? one(fvinc5::mbncol) : 1, errmes.ref());
  fvinc5::all_lstsol(sim && !ngmemwf::usesol1wk && twostep ? one(fvinc5::mbncol) : 1, errmes.ref());
  fvinc5::all_mstsol(sim && !ngmemwf::usemstsolwk ? one(fvinc5::mbncol) : 1, errmes.ref());
  // On its work file the multi-step solutions array starts empty too: it is
  // allocated and parked here, so that every pass (a servant's first one
  // included) reads back what was last parked, never an empty file.
  if (sim && ngmemwf::usemstsolwk) park_empty_multistep_solutions();
  fvinc5::all_levres(sim ? one(fvinc5::mbncol) : 1, errmes.ref());
  fvinc5::allsrw(sim && ngmemwf::nzshm == 0 ? one(5LL * xmnrow) : 1, errmes.ref());
  fvinc8::allcow(fvinc8::rcow.allocated() ? "d" : "p", sim && (two_step_now || cplog1.cpdoap) ? one(xrcow) : 1,
                 errmes.ref());
  const bool accuracy = sim && (ngrun1::nsint > 1 || cplog4.autac0);
  fvinc5::allfga(accuracy && !ngmemwf::usefgawk ? one(fvinc5::mbncol) : 1, errmes.ref());
  fvinc5::allmv(accuracy ? one(fvinc5::mbncol) : 1, errmes.ref());
  fvinc5::alldatnfga(accuracy ? one(nbngcom1::totucmem) : 1, errmes.ref());
  fvinc5::all_sim1(sim && ngmemwf::nzshm == 0 ? one(fvinc5::mmnrow) : 1, errmes.ref());
  fvinc5::all_scal(sim && l_.scaleq && ngmemwf::nzshm == 0 ? one(fvinc5::mmnrow) : 1, errmes.ref());
  if (!ngbas1::datamaniplowmem && !ngbas1::datamanipminmem) ngalanpc(errmes.ref());
  fvinc4::allchcsmem(fvinc4::chcsmem.allocated() ? "d" : "p", std::max<std::int64_t>(1, fvinc4::tpchcsmem),
                     errmes.ref());
  {
    // Whether the formulas use the statement-execution work arrays.
    model_reads::echo_off quiet(errmes.ref());
    const auxiliary_tables::table_file f{kProgram, ngun1.axtun, errmes.ref()};
    rt::farray<char, 1> one(1);
    f.strings("SVFM", one, 1, 1);
    l_.svfm = one(1) == 'y';
  }
  if (l_.svfm) ngchmmtog(errmes.ref());
  if (!ngrun1::usoebc) {
    ngtmem(ngrcw1.autacc, ngrun1::nsint, sim, l_.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
           ngnzbg.mmnz1big, ngnzbg.mmnz2big, l_.opcf.use48 != 0, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
  } else {
    use_equations_file_sizes();
  }
  if (sim) {
    if (ngbas1::isngprog && ngmemwf::vcshm == 0) allocate_variables();
    if (ngmemwf::udcshm == 0) allocate_updates();
  }
}

// The multi-step solutions array of a run that shares memory: allocated
// empty (zeros) and written to its work file, the columns in use.
void main_program::park_empty_multistep_solutions() {
  auto& errmes = kxmain1::errmes;
  std::int32_t ntoread = 0;
  fvinc5::ngarmstsol(false, ntoread, false, errmes.ref());
  fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes.ref());
}

// A run from an existing Equations file takes the sizes
// of its nonzero arrays from that file, which must describe the same
// condensed system as the Auxiliary files.
void main_program::use_equations_file_sizes() {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  const bool sim = fvinc1::pgdsim;
  ngalanpc(errmes.ref());
  std::int32_t nvar = 0, nvarstn = 0, maxncp = 0, fnumeq = 0, neqstn = 0, nequat = 0, eqnz = 0, numcol = 0;
  std::int32_t fnumst = 0, numstel = 0, fnumss = 0, nssmp = 0;
  bool stav = false, stelav = false, vcalav = false, eqalav = false, ssinav = false;
  kxrew(ngun1.eqsun, errmes.ref());
  rdneq(ngun1.eqsun, false, "", nvar, nvarstn, maxncp, fnumeq, neqstn, nequat, eqnz, numcol, stav, fnumst, numstel,
        stelav, vcalav, eqalav, ssinav, fnumss, nssmp, errmes.ref());
  // The condensed system the Auxiliary files give with these set sizes.
  std::int32_t ncvc = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) ncvc += vcstat(v) == 'c' ? 1 : 0;
  std::int32_t totcol = 0, totrow = 0;
  ngrcbf(numvc, ncp, vcstat, numeq, neq, eqstat, colbf, rowbf, totcol, totrow, errmes.ref());
  if (nvar != ncvc || nequat != totrow || numcol != totcol) {
    say("\\n Is count mismatch between some features of the\\n  Equations file being used and the Auxiliary files.");
    stop("E-Eq file not compatible with Auxiliary files", termination::kError);
  }
  const bool accurate = cplog1.cpdoac;
  std::int32_t used = eqnz;
  if (sim && !accurate) {
    const std::int32_t want = std::max(2 * eqnz, ngstmnz.stmnz);
    const std::int32_t want1 = std::max(2 * eqnz, ngstmnz.stmnz1);
    const std::int32_t want2 = std::max(2 * eqnz, ngstmnz.stmnz2);
    errmes.blank();
    ngmnz::allmnz2("p", want, want1, want2, errmes.ref());
    if (errmes.view().front() == 'E') {
      ngmnz::mmnz = want;
      rt::errmes_t keep;
      keep = errmes.view();
      errmes.blank();
      ngtmem(ngrcw1.autacc, ngrun1::nsint, sim, l_.svef, want, want1, want2, ngnzbg.mmnzbig, ngnzbg.mmnz1big,
             ngnzbg.mmnz2big, l_.opcf.use48 != 0, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
      termination::error_stop(kProgram, keep.view(), termination::kError);
    }
    used = want;
  } else {
    ngmnz::allmnz("p", eqnz, eqnz, errmes.ref());
  }
  zbnz2.minnz = std::max(zbnz2.minnz, used);
  zbnz2.minnz1 = std::max(zbnz2.minnz1, used);
  if (!(sim && accurate)) {
    ngtmem(ngrcw1.autacc, ngrun1::nsint, sim, l_.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
           ngnzbg.mmnz1big, ngnzbg.mmnz2big, l_.opcf.use48 != 0, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
  }
  if (deb(95)) {
    float mb = 0.0F;
    kxhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", mb, errmes.ref());
  }
  nwnz.nmnzal = 1;
}

}  // namespace model_program
