// The run set-up of the main program: what the run does, closure and shock
// statements, subtotals, the banner and start-up report, method and files,
// the post-simulation part, master and servants, the Newton variable, the
// data files and the start values of the solution loops.
#include <algorithm>
#include <string>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_commons.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/runstate/ngpf1.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/runstate/display_settings.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/nbcdpd.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngondf.h"
#include "solver/cmf/ngondf_files.h"
#include "solver/cmf/ngsnz.h"
#include "solver/runstate/ngun1.h"
#include "solver/steps/lhs_memory.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/datafiles/ngoadf.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/range_checks.h"
#include "solver/model/sets/element_store.h"
#include "solver/output/accuracy_headers.h"
#include "solver/output/statement_scan.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/logs.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/sim/cpch1.h"
#include "solver/sim/cpin1.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrcw.h"
#include "solver/sim/ngrjsl.h"
#include "solver/sim/servants.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"
#include "solver/sim/program_options.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"
#include "solver/model/fvcomp.h"

namespace model_program {

using namespace detail;

// Works through numbered steps whose order matters, since later steps read what earlier ones left
// in l_ and in the shared commons. The step that sets up method and files settles the number of
// solutions, the subintervals, automatic accuracy and the use of existing files, and most later
// tests rest on those. A setting that cannot be honoured ends in stop with a message; otherwise
// the one return hands control to step::subinterval_head.
step main_program::run_setup() {
  auto& errmes = kxmain1::errmes;
  auto& v = l_.axs;
  auto& o = l_.opcf;
  const bool iscmdf = l_.iscmdf;
  // 1. What the program does.
  l_.pgdms = fvinc1::pgdsim;
  l_.pgdoeq = v.pgdoeq;
  l_.pgdods = v.pgdods;
  l_.pgdowr = v.pgdowr;
  l_.pgdoud = v.pgdoud;
  l_.pgdoas = v.pgdoas;
  // ngpop works on a local copy of the simulation flag, which is written back to fvinc1 after the
  // call. l_.pgdms keeps the value from before the call, so the two can differ from here on; step
  // 3 tests the earlier one.
  bool pgdsim = fvinc1::pgdsim;
  ngpop(l_.pgdoeq, l_.pgdods, l_.pgdowr, pgdsim, l_.pgdoud, l_.pgdoas, l_.pgdocp, o.tneq != 0, o.tnds != 0,
        o.tnwr != 0, o.tnsm != 0, o.tnud != 0, o.ceaa, l_.doud, l_.echall, l_.svef, o.tnas != 0, nbngcom1::numds,
        v.numdso, v.ndspg, nbngcom1::numwr, v.numwro, v.nwrpg, v.numas, v.numaso, v.naspg, nbngcom1::numtr,
        errmes.ref());
  fvinc1::pgdsim = pgdsim;
  ngrun1::dowr = l_.pgdowr;
  // Taken after ngpop, so the saved flags are the ones it settled on, not the ones first read into
  // v.
  l_.saved_dowr = l_.pgdowr;
  l_.saved_pgdods = l_.pgdods;
  // 2. Element status as read; the elements of every set known.
  for (std::int32_t s = 1; s <= nbngcom1::numst; ++s) nbngcom1::stelstorig(s) = nbngcom1::stelst(s);
  // Has to follow the copy into stelstorig, because stelst itself is handed to this call and the
  // copy is meant to hold the status as read.
  ngmels(nbngcom1::mmnst, nbngcom1::numst, nbngcom1::stelst, errmes.ref());
  // 3. Closure and shock statements.
  if (iscmdf && l_.pgdms) {
    // doclos is read again in step 7 to decide whether a run without simulation still has a
    // closure to check.
    ngclos(l_.doclos, l_.doshck, l_.isfnlv, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
           errmes.ref());
  }
  // 4. Subtotals, and the choices of the complementarity runs.
  ngcsbt(iscmdf, fvinc1::pgdsim, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
         fvinc5::nsubto, 400, ngdebg::debg, errmes.ref());
  // nsubto and nsubtoac are kept equal through this step: each later change, the extra subtotal
  // and the reset for a servant, is made to both.
  ngsubt1.nsubtoac = fvinc5::nsubto;
  if (fvcomp::numcp > 0) {
    cplog7.cpskac = o.cpskac != 0;
    cplog8.cpsubtotonapprox = o.cpsubtotonapprox != 0;
  }
  // The choice depends on the number of subtotals before any is added for the approximate
  // solution, so it must be made ahead of the increment below.
  cpch2.cpapproxassubtot =
      approximate_as_subtotal(l_.pgdocp, cplog8.cpsubtotonapprox, o.cpapproxassubtotset, fvinc5::nsubto, o.cpalsc != 0);
  // The message appears only when the option was left blank and the choice came out as 'f'; a user
  // who set the option is not told.
  if (l_.pgdocp && cplog8.cpsubtotonapprox && o.cpapproxassubtotset == ' ' && cpch2.cpapproxassubtot == 'f')
    say("\\\\n (Approximate solution will be first subtotal.)");
  // Any nonblank choice costs one more subtotal. With 2 subtotals stated, nsubto goes from 2 to 3,
  // nsubtoac follows, and mmsbt below becomes 3.
  if (cpch2.cpapproxassubtot != ' ') {
    ++fvinc5::nsubto;
    ngsubt1.nsubtoac = fvinc5::nsubto;
  }
  // A servant in a model with complementarities carries no subtotals, the one just added included.
  // mmsbt is set after this line so that it becomes 0 as well.
  if (mslave::state.isslave && fvcomp::numcp > 0) fvinc5::nsubto = ngsubt1.nsubtoac = 0;
  fvinc5::mmsbt = ngsubt1.nsubtoac;
  // 5. CPU per statement.
  if (ngrun1::rcpueachact) {
    // The lower bound of 1 gives each array at least one element when the model has no formulas,
    // variables or coefficients of that kind to count.
    nbngcom1::fmcputime = rt::farray<float, 1>(std::max(nbngcom1::mmnfm, 1));
    nbngcom1::vcbscputime = rt::farray<float, 1>(std::max(nbngcom1::mmnvc, 1));
    nbngcom1::csudcputime = rt::farray<float, 1>(std::max(nbngcom1::mmncs, 1));
  }
  // 6. Report counts of kinds the run does not do.
  if (!l_.pgdoeq) v.neqpg = 0;
  // v refers to l_.axs, so these zeros stay there after the report in step 7. The totals in
  // nbngcom1 are not touched.
  if (!l_.pgdods) v.ndspg = 0;
  if (!l_.pgdowr) v.nwrpg = 0;
  if (!l_.pgdoas) v.naspg = 0;
  // 7. Banner and start-up report.
  say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++\\\\n This program was written by the Kestran program "
      "Nimro \\\\n as described in the Information file\\\\n '" +
      std::string(v.inffil.trimmed()) + "'");
  say("\\\\n This run of the Nimro-generated program");
  // A run without simulation whose Command file states a closure has that
  // closure to check (the orchestrator's closure checks: "neq = yes" and
  // closure statements); it is not a run with nothing to do.
  const bool closure_to_check = iscmdf && l_.doclos;
  nbcdpd(0, v.neqpg, v.tnumce, nbngcom1::numeq, v.ndspg, v.nwrpg, v.naspg, nbngcom1::numtr, v.skpsmd, fvinc1::pgdsim,
         !closure_to_check, errmes.ref());
  say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++");
  // 8. Display settings.
  ngdspi.dspcpn = 1;
  ngdspi.dspcln = 15;
  // 9. Method, steps, subintervals, accuracy and the run's files. A model
  // without the Newton variable reports no Newton errors (step 17 clears
  // the flags); the Equations decision here must see that already, or a
  // run without simulation would build every submatrix of a system it
  // never solves.
  if (!l_.usenwt && !newton_variable_found()) {
    // usenwt still has its value from before set_up_method_and_files, which replaces it; step 17
    // therefore tests again with the final value. Since usenwt is tested first, the name search is
    // skipped when it is on.
    newtrptlog.rnwterrinit = newtrptlog.rnwterrsubint = newtrptlog.rnwterrend = newtrptlog.rnwterrall = 0;
  }
  // Must run before the next two calls: set_up_postsim reads usoebc, and set_up_master reads
  // usoebc and nmstsl, all of which are set here. Step 12 likewise needs the wrudc it stores.
  set_up_method_and_files();
  // 10. Post-simulation part.
  set_up_postsim();
  // 11. Master and servants.
  set_up_master();
  // 12. The UDC file needs post-simulation pass 1.
  if (ngrun1::wrudc) psimmod1::dopostsimpass1 = true;
  // 13. Saved for the complementarity runs; accuracy summaries.
  fvinc5::dmstsl = fvinc5::nmstsl;
  cpin1.nmsts0 = fvinc5::nmstsl;
  cpch1.meth0 = fvinc1::method.view();
  // At most three step counts are copied: nmstsl of 2 copies entries 1 and 2 and leaves the third
  // as it was. Without a simulation none is copied.
  if (fvinc1::pgdsim)
    for (std::int32_t k = 1; k <= std::min(fvinc5::nmstsl, 3); ++k) cpin1.mstsl0(k) = fvinc5::mstsl(k);
  cplog4.autac0 = ngrcw1.autacc;
  l_.autacc_after_setup = ngrcw1.autacc;
  l_.saved_ensop = nglg1.ensop;
  l_.saved_pnsop = nglg1.pnsop;
  if (fvinc1::pgdsim) kxwiacs("i", 0, 0, errmes.ref());
  // 14. Extra statements and an existing BCV file.
  if (nbngcom1::numig > v.numigo && ngrun1::usoebc) {
    // Extra statements are recognised by numig exceeding v.numigo: 12 against 10 means two were
    // added. Without an existing BCV file such a run carries on.
    say("\\\\n Using existing BCV file is not compatible with\\\\n  extra Nimro-like statements on Command file.");
    stop("E-BCV and extra statements not compatible", termination::kError);
  }
  // 15. Automatic accuracy.
  if (ngrcw1.autacc) {
    // Runs before step 23 may set tsup and tssl to 'n', so it gets them as they stand now, each
    // wrapped as a one-character string.
    ngcaa(l_.usenwt, v.lowmem, fvinc1::scshm, v.ndewk, v.ucshm, ngrun1::usoebc, v.extuf, l_.doud,
          std::string(1, o.tsup), std::string(1, o.tssl), errmes.ref());
  }
  // 16. Levels results.
  const bool levels_asked = dolevl.dolev;
  // The scan stops at the first variable with a nonzero vclev; a model with no variables leaves
  // this false and so turns levels results off below.
  bool any_levels = false;
  for (std::int32_t i = 1; i <= nbngcom1::numvc && !any_levels; ++i) any_levels = nbngcom1::vclev(i) != 0;
  if (dolevl.dolev && fvinc1::pgdsim && any_levels && !ngrun1::usoebc) {
    // levels results stay on
  } else {
    // Explained to the user only when the existing files are the sole obstacle. If there is no
    // simulation, or no variable has levels, dolev is cleared without a message.
    if (ngrun1::usoebc && levels_asked && fvinc1::pgdsim && any_levels)
      say("\\\\n Levels results will not be available since are\\\\n starting from existing Equations and BCV files.");
    dolevl.dolev = false;
    // Every run without a simulation reaches this branch, because the condition above requires
    // one, so pgdocp is always off afterwards in such a run. Steps 4 and 9 have already used the
    // earlier value.
    if (!fvinc1::pgdsim) l_.pgdocp = false;
  }
  // 17. The Newton variable.
  bool found = false;
  // When no equations are done the search is skipped and found stays false, so the run takes the
  // same path as a model that lacks the variable.
  if (l_.pgdoeq) {
    delnewtl.delnewtavailable = false;
    // -1 marks no position; it is replaced only after a successful search, so delnewtpos is
    // meaningful only while delnewtavailable is true.
    delnewti.delnewtpos = -1;
    std::int32_t pos = 0;
    found = newton_variable_found(&pos);
    if (found) {
      delnewtl.delnewtavailable = true;
      delnewti.delnewtpos = pos;
    }
  }
  if (!found) {
    if (l_.usenwt) {
      say("\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use option NWT when you ran "
          "Nimro?");
      kxmanref::manreftt("kxd3.7.5", "[See section 7.5 of KXD-3.]", errmes.ref());
      stop("E-Newton variable not found", termination::kError);
    }
    newtrptlog.rnwterrinit = newtrptlog.rnwterrsubint = newtrptlog.rnwterrend = newtrptlog.rnwterrall = 0;
  } else if (newtrptlog.rnwterrend != 0) {
    // Reporting Newton errors at the end needs pass 1 even when set_up_postsim left the
    // post-simulation part off.
    psimmod1::dopostsimpass1 = true;
  }
  // 18. A servant reads the first part of its job.
  if (mslave::state.isslave) {
    ngrjsl("psp1", l_.servant_job_read, errmes.ref());
    // The job's value replaces whatever steps 10, 12 and 17 decided about pass 1, so this has to
    // come after all of them. Passes 2 and 3 keep their settings.
    psimmod1::dopostsimpass1 = l_.servant_job_read.dopostsimpass1;
  }
  // 19. Data files.
  std::int32_t lfnord = ngrun1::lfnord, lfnowr = ngrun1::lfnowr;
  // The two logical file numbers and this flag travel through ngoadf as local copies and are
  // stored back in ngrun1 right after the call.
  char lffowr = ngrun1::lffowr;
  ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, ngrun1::rdun, ngrun1::wrun, ngun1.axtun,
         l_.pgdoud, l_.doud, l_.pgdowr, fvinc1::pgdsim, ngrun1::usoebc, 3, fvinc5::nmstsl, fvinc5::mstsl,
         fvinc1::method.view(), l_.identity.view(), lfnord, lfnowr, lffowr, nbngcom1::flrls, kxcm::mmcmch,
         kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm, nbngcom1::fltyp, nbngcom1::flstat,
         nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam, nbngcom1::fludst, nbngcom1::flntru, nbngcom1::fltempcopy,
         v.extuf, v.extif, ngrun1::nsint, ngrcw1.autacc, v.ucshm, l_.suvfi, l_.suvfiaskedbyuser, l_.suifil.ref(),
         v.anyinu, errmes.ref());
  ngrun1::lfnord = lfnord;
  ngrun1::lfnowr = lfnowr;
  ngrun1::lffowr = lffowr;
  // ondf_ldspf was kept by set_up_method_and_files in step 9 for this call.
  ngntds(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::fllnam, nbngcom1::fltyp, nglg1.dspop,
         ngbas1::dspfil.view(), l_.ondf_ldspf, errmes.ref());
  // 20. Starting nonzero memory; range-test counters.
  ngsnz("ng", o.use48, ngstmnz.stmnz, ngstmnz.stmnz1, ngstmnz.stmnz2, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm,
        kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes.ref());
  ngirwa(errmes.ref());
  // 21. Submatrices of every variable needed; per-read flags cleared.
  if (l_.pgdoeq)
    for (std::int32_t i = 1; i <= nbngcom1::numvc; ++i) nbngcom1::smnd(i) = 'y';
  for (std::int32_t i = 1; i <= nbngcom1::numrd; ++i) nbngcom1::rdtxor(i) = ' ';
  // 22. End of the temporary log. (All components' results are kept in one
  // array in this program, so the work-array size needs no check.)
  kxseha("off", errmes.ref());
  // kxtlg gets a copy, so l_.cop.tlogop keeps its value whatever the call does with its argument.
  bool tlogop = l_.cop.tlogop;
  kxtlg(tlogop, l_.cop.keeptlog, errmes.ref());
  kxseha("on", errmes.ref());
  // 23. Start values of the solution loops.
  l_.nmstps = solutions_of_attempt(fvinc5::nmstsl, l_.pgdoeq, fvinc1::pgdsim);
  // Step 9 may have switched extrapolation on from the method alone; it is kept only when the run
  // both does equations and simulates.
  if (!(l_.pgdoeq && fvinc1::pgdsim)) l_.extrap = false;
  // Tested before the options are reset for a single solution below. With nsint of 2, nmstsl of 1
  // and tssl other than 'n', the run therefore stops here instead of dropping the option quietly.
  if (ngrun1::nsint > 1 && (o.tssl != 'n' || o.tsup != 'n')) {
    say("\\\\n %% Options SSL and SUP are not   allowed when you have more than one subinterval.");
    kxmanref::manreftt("kxd3.7.7.1", "[See section 7.7.1 of KXD-3.]", errmes.ref());
    stop("E-SSL/SUP incompatible with more than one subinterval", termination::kError);
  }
  if (fvinc5::nmstsl == 1) {
    o.tssl = 'n';
    o.tsup = 'n';
  }
  // Subintervals start out equal in length: nsint of 4 gives silen and sitot of 0.25 with sidone
  // at 0. Without automatic accuracy these three are left as they were.
  if (ngrcw1.autacc) {
    l_.sidone = 0.0;
    l_.silen = l_.sitot = 1.0 / static_cast<double>(ngrun1::nsint);
  }
  ngrun1::ksint = 0;
  ngrun1::ksinta = 0;
  l_.coefficient_range_ok = true;
  return step::subinterval_head;
}

}  // namespace model_program

namespace model_program {

// Whether the model has the Newton variable "$del_Newton", and where.
bool main_program::newton_variable_found(std::int32_t* position) {
  bool found = false;
  std::int32_t pos = 0;
  // Searches the variable names from 1 to numvc for an exact literal, which must match the name
  // used in the model.
  gicfd("$del_Newton", nbngcom1::mmnvc, rt::text_array_view(nbngcom1::vcnam), 1, nbngcom1::numvc, found, pos,
        kxmain1::errmes.ref());
  // Callers that need only the yes or no pass no pointer. The position is stored even when nothing
  // was found, so it may be used only after a true result, as step 17 does.
  if (position != nullptr) *position = pos;
  return found;
}

// Method, steps, subintervals, automatic accuracy with their command-line
// overrides; the Equations, Solution and work files.
void main_program::set_up_method_and_files() {
  // Gathers the command-line overrides in cl and the present run settings in a, lets ngondf
  // decide, then copies the results back to l_ and the commons. A result that is not copied back
  // is lost when a goes out of scope.
  auto& errmes = kxmain1::errmes;
  const auto& op = l_.options;
  ngondf_cmdline cl;
  // Most overrides come as a pair, a flag saying the option was given and its value, so that a
  // given value can be told from a default one. Automatic accuracy has only the flag.
  cl.numsubintsetcommandline = op.numsubintset;
  cl.numsubintcommandline = op.numsubint;
  cl.solutionmethodsetcommandline = op.solutionmethodset;
  cl.solutionmethodcommandline = op.solutionmethod;
  cl.automaticaccuracysetcommandline = op.automaticaccuracyset;
  cl.autaccpercentsetcommandline = op.autaccpercentset;
  cl.autaccpercentcommandline = op.autaccpercent;
  cl.autaccfiguressetcommandline = op.autaccfiguresset;
  cl.autaccfigurescommandline = op.autaccfigures;
  cl.autacccriterionsetcommandline = op.autacccriterionset;
  cl.autacccriterioncommandline = op.autacccriterion;
  cl.stepssetcommandline = op.stepsset;
  cl.stepscommandline = op.steps;
  cl.multistepcalcssetcommandline = op.multistepcalcsset;
  cl.multistepcalcscommandline = op.multistepcalcs;
  ngondf_args a;
  a.pgdoeq = l_.pgdoeq;
  a.pgdods = l_.pgdods;
  a.pgdoas = l_.pgdoas;
  a.pgdsim = fvinc1::pgdsim;
  a.pgdms = l_.pgdms;
  a.svef = l_.svef;
  a.pgdoud = l_.pgdoud;
  a.prognv = l_.identity.view();
  a.dsppw = ngdspi.dsppw;
  a.udcsetcommandline = op.udcset;
  a.ndewk = l_.axs.ndewk;
  a.wrsvi = ngrun1::wrsvi;
  a.nsubto = fvinc5::nsubto;
  a.pgdocp = l_.pgdocp;
  a.s.nsint = ngrun1::nsint;
  // Taken from the options in l_.cop, not from l_.usenwt, which receives the outcome further down.
  a.s.usenwt = l_.cop.usenwt;
  // The step counts are passed directly as fvinc5::mstsl, with room for 3, while their number
  // comes back in a.s.nmstsl. Both must be in place before steps 11, 13 and 19 use them.
  ngondf("ng", a, 3, fvinc5::mstsl, cl, errmes.ref());
  // pgdoeq can change here, so the tests on it in the later steps see the decision made by ngondf,
  // not the one from step 1.
  l_.pgdoeq = a.pgdoeq;
  l_.svef = a.svef;
  l_.mmrdr = a.mmrdr;
  l_.ondf_ldspf = a.ldspf;
  ngrun1::usoebc = a.usoebc;
  ngrun1::wrsvi = a.wrsvi;
  ngrun1::slcfil = a.slcfil.view();
  ngrun1::wrslc = a.doslc;
  ngrun1::wrcvl = a.wrcvl;
  ngrun1::cvlfil = a.cvlfil.view();
  ngrun1::wrudc = a.wrudc;
  ngrun1::udcun = a.udcun;
  ngrun1::udcfil = a.udcfil.view();
  ngrun1::wravc = a.wravc;
  ngrun1::avcun = a.avcun;
  ngrun1::avcfil = a.avcfil.view();
  ngrun1::slcasc = a.slcasc;
  l_.cstsun = a.cstsun;
  l_.cstsop = a.cstsop;
  fvinc1::rdtun = a.rdtun;
  fvinc1::rdtop = a.rdtop;
  fvinc1::method = a.s.method.view();
  fvinc5::nmstsl = a.s.nmstsl;
  l_.extrap = a.s.extrap;
  ngrun1::nsint = a.s.nsint;
  l_.usenwt = a.s.usenwt;
  ngrcw1.autacc = a.s.autacc;
  l_.accfig = a.s.accfig;
  l_.accpc = a.s.accpc;
  l_.acctst = a.s.acctst;
  l_.minsil = a.s.minsil;
  l_.minsfl = a.s.minsfl;
  ngrcw2.udrtst = a.s.udrtst;
  ngrcw2.inrtst = a.s.inrtst;
  l_.scaleq = a.s.scaleq;
  // Only a positive size replaces the present one: 0 keeps ngpf1.mmi, while 5000 overwrites it.
  // The same holds for the other two.
  if (a.mmi > 0) ngpf1.mmi = a.mmi;
  if (a.mmr > 0) ngpf1.mmr = a.mmr;
  if (a.mmc > 0) ngpf1.mmc = a.mmc;
}

// The post-simulation part: whether the model has one, whether the run does
// it and which of its passes.
void main_program::set_up_postsim() {
  bool any = false;
  for (std::int32_t i = 1; i <= nbngcom1::numig && !any; ++i) any = nbngcom1::igpostsim(i) == 'y';
  psimmod1::pgdopostsim = any;
  // Statements are dropped with a warning, not an error, in two cases: nothing to solve or update,
  // or no simulation. The second is tried only if the first fails, so at most one warning is
  // given.
  if (any && !l_.pgdoeq && nbngcom1::numud == 0) {
    say("\\\\n %%WARNING. \\\\n    There are no EQUATIONs or UPDATEs so the postsim\\\\n     statements will be ignored.");
    termination::kxwrn("in", 1);
    psimmod1::pgdopostsim = false;
  } else if (any && !fvinc1::pgdsim) {
    say("\\\\n %%WARNING. \\\\n    Are not doing a simulation so the postsim\\\\n     statements will be ignored.");
    termination::kxwrn("in", 1);
    psimmod1::pgdopostsim = false;
  }
  // pgdopostsim says the part applies to this run, dopostsim that it will be carried out. Both
  // special analyses must be off for the second to follow the first.
  psimmod1::dopostsim = psimmod1::pgdopostsim && ngclospluszeros.solnisclosurepluszeros == 0 &&
                        nganalpolclosure.analysepolclosure == 0;
  // Tests pgdopostsim, not dopostsim, and comes before the suppression option is looked at; asking
  // for no postsim processing does not avoid this stop.
  if (fvinc1::pgdsim && psimmod1::pgdopostsim && !l_.doud) {
    say("\\\\n %% Cannot do postsim statements since you are not writing updated data.  [Remove \"nud = yes ;\" from "
        "your Command file if it is there.]");
    stop("E-Must do updated data for postsim statements", termination::kError);
  }
  // Existing files are accepted with postsim statements as long as no set is itself marked
  // postsim; the first marked set ends the run.
  if (psimmod1::pgdopostsim && ngrun1::usoebc) {
    for (std::int32_t s = 1; s <= nbngcom1::numst; ++s) {
      if (nbngcom1::stpostsim(s) == 'y') {
        say("\\\\n %% Sorry, you cannot start from Equations and BCV files\\\\n   since there are postsim sets in the "
            "model.\\\\n");
        stop("E-Using Eq,SLC not allowed with postsim sets", termination::kError);
      }
    }
  }
  auto& o = l_.opcf;
  // The command line can only add suppression: it sets the same flag as the Command file, and
  // leaves a flag already set there alone.
  if (l_.options.nopostsim) {
    o.nopostsimprocessing = 1;
    say("[Postsim processing suppressed (from command line)]");
  }
  if (o.nopostsimprocessing != 0) {
    // The pass flags are not cleared here, and pgdopostsim stays true. Pass 1 may still be
    // switched on afterwards for the UDC file or the Newton errors.
    psimmod1::dopostsim = false;
  } else if (psimmod1::dopostsim) {
    psimmod1::dopostsimpass1 = psimmod1::dopostsimpass2 = psimmod1::dopostsimpass3 = true;
  }
}

// A master of servants, when asked for and possible.
void main_program::set_up_master() {
  auto& ms = mslave::state;
  auto& errmes = kxmain1::errmes;
  // The checks below fall into two groups. The first three withdraw the request with a message and
  // let the run go on without servants; the later ones end the run.
  if (!ms.ismaster) return;
  if (!fvinc1::pgdsim) {
    say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are not doing a simulation.  [Will "
        "not be a master.]");
    ms.ismaster = false;
    return;
  }
  if (fvinc5::nmstsl == 1) {
    say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step "
        "calculation.\\\\n   [Will not be a master.]");
    ms.ismaster = false;
    return;
  }
  if (ngmemwf::nzshm != 0 || ngmemwf::csshm != 0) {
    say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are sharing memory. [Will not be a "
        "master.]");
    ms.ismaster = false;
    return;
  }
  if (ngrun1::usoebc) stop("E-Cannot be a master since are using existing EQ/BCV files", termination::kError);
  // An empty text means no objection. The complementarity choices and the subtotal count it judges
  // come from step 4, so that step must be done first.
  const std::string_view refusal = master_refusal(fvcomp::numcp, l_.opcf.cpalsc != 0, cplog7.cpskac,
                                                  fvinc5::nsubto, cplog8.cpsubtotonapprox);
  if (!refusal.empty()) {
    // The text is compared whole, so this literal and the one returned by master_refusal must stay
    // identical or the explanation is no longer printed.
    if (refusal == "E-When a master, complement subtots must be done on approx run")
      say("\\\\n %% Cannot be a master. There are complementarities and subtotals\\\\n   but you are not doing subtotals "
          "on the approximate run.\\\\n");
    stop(refusal, termination::kError);
  }
  // Reduced before the solutions are shared out, since servant_solutions works from the final
  // number of servants.
  if (fvinc5::nmstsl == 2 && ms.numberslaves == 2) {
    ms.numberslaves = 1;
    say(" [Will only use one servant since only doing 2 multi-step calculations.]");
  }
  // by[k] is zero-based while solutions count from 1. If by is {false, true, true}, slavekmstsl
  // becomes {0, 2, 3}, where 0 means no servant does that solution.
  const auto by = servant_solutions(fvinc5::nmstsl, ms.numberslaves, deb(145));
  for (std::size_t k = 0; k < 3; ++k) {
    ms.dokmstslbyslave[k] = by[k];
    l_.slavekmstsl[k] = by[k] ? static_cast<std::int32_t>(k + 1) : 0;
  }
  mslave_methods::masterslavefilenames("ng", ngbas1::slnfil.trimmed(), errmes.ref());
  // A second loop, so that the file names are set up before the first folder is made. Only
  // solutions given to a servant get one.
  for (std::size_t k = 0; k < 3; ++k)
    if (by[k]) servants::make_work_folder(static_cast<std::int32_t>(k + 1), errmes.ref());
}

}  // namespace model_program
