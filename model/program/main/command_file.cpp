// The Command-file stretch of the main program: the Command file (a new one
// first when command-line parameters ask for it), the command-line switches
// that override it, the auxiliary files and their checks, the model tables
// with room for the extra statements, the set elements and the extra
// statements themselves.
#include <algorithm>
#include <string>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_commons.h"
#include "model/program/main/main_program.h"
#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/cmtext/cmquery.h"
#include "solver/runstate/display_settings.h"
#include "solver/cmf/extra_driver.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngondf_files.h"
#include "solver/cmf/ngrcmf.h"
#include "solver/cmf/ngrwcmf.h"
#include "solver/cmf/ngsnz.h"
#include "solver/runstate/ngun1.h"
#include "solver/model/kxsrnd.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/model_startup.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/base/ngdebg.h"
#include "solver/model/newtl.h"
#include "solver/model/program_identity.h"
#include "solver/model/sets/element_store.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/base/named_settings.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/run_commons.h"

namespace model_program {

using namespace detail;

// Steps 1 to 8: the Command file chosen and read, the extra statements
// counted.
void main_program::read_command_file() {
  auto& errmes = kxmain1::errmes;
  auto& kv = kxbas1_variables::state;
  auto& cop = l_.cop;
  cop.prognv = l_.identity.view();
  // The bound that goes with the debug array; the same 400 is passed beside it to `cmdbop` and
  // `ngcexs` below, and `-deb=` accepts 1 to 400.
  cop.mmdebg = 400;
  cop.debg = ngdebg::debg;
  cop.axsfil = ngbas1::axsfil.view();
  cop.axtfil = ngbas1::axtfil.view();
  ngcop("ng", cop, errmes.ref());
  l_.iscmdf = cop.iscmdf;
  if (l_.iscmdf) {
    // The first name must be kept here, because `cmdfil` may be replaced a few lines down by the
    // name of the newly written Command file.
    ngbas1::origcmfname = kv.cmdfil.view();
    clseq(cop.cmdfun, "keep", errmes.ref());
    rt::ftext<512> written;
    ngrwcmf(kv.cmdfil.trimmed(), written.ref(), errmes.ref());
    // Both conditions are needed: without a written file, or with a blank name for it, the run
    // stays with the Command file it already had.
    if (ngbas1::newcmffilewritten != 0 && !written.trimmed().empty()) kv.cmdfil = written.view();
  } else if (ngbas1::newcmfsetcommandline) {
    say("\\\\n %%WARNING. Command line option -newcmf= ignored\\\\n   since no Command file being used here.");
    termination::kxwrn("in", 1);
  }
  if (cop.usenwt) {
    newtl.nwtask = true;
    newtl.nwtopt = true;
  }
  kxrpt(l_.isrpt, l_.rptun, errmes.ref());
  // Runs with or without a Command file, since `ngcexs` below is handed these tables in both
  // cases.
  kxcm::kxalcm("p", 1, 1, errmes.ref());
  if (l_.iscmdf) {
    // The Command file is read in two passes. The pass with 1 leaves the statement count in `ncm`
    // and the character count in `cmst(1)`, the tables are sized from these, and the pass with 0
    // fills them.
    ngrcmf(1, errmes.ref());
    // Taken into a local before `kxalcm` resizes the tables that `cmst` belongs to.
    const std::int32_t nchars = kxcm::cmst(1);
    // An empty Command file gives counts of 0, which are raised to 1 so that the tables still have
    // an element.
    kxcm::kxalcm("d", std::max(kxcm::ncm, 1), std::max(nchars, 1), errmes.ref());
    ngrcmf(0, errmes.ref());
    cmdbop(kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, 400, ngdebg::debg, errmes.ref());
  }
  if (deb(95)) {
    float mb = 0.0F;
    kxhmem("at the start", mb, errmes.ref());
  }
  // The counts found here are used by `read_model_tables` to leave room in the model tables, so
  // this must run before that method.
  ngcexs(l_.iscmdf, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, l_.nexfl, l_.nexst,
         l_.nexss, l_.nexwr, l_.nexds, l_.nexig, l_.nextr, 400, ngdebg::debg, errmes.ref());
  fvinc1::dopre = fvinc1::runtel = fvinc1::runtss = fvinc1::runtsz = true;
  fvinc1::prelim = false;
  fvinc1::didpre = false;
}

// Steps 9 to 18: the auxiliary files opened, the option statements, the
// command-line switches, the statement file's counts.
void main_program::open_auxiliary_files() {
  auto& errmes = kxmain1::errmes;
  ngoaxf("ng", ngbas1::axsfil.ref(), ngbas1::axtfil.ref(), ngun1.axsun, ngun1.axtun, nglg1.axsop, nglg1.axtop,
         l_.iscmdf, errmes.ref());
  ngipnv("ng", model_.identity, ngun1.axtun, l_.identity.ref(), errmes.ref());
  auto& cop = l_.cop;
  auto& o = l_.opcf;
  // `l_.opcf` starts from the values `ngcop` left in `cop`. `ngopcf` then gets the whole record,
  // so whatever it leaves alone keeps these values, and in a run without a Command file they are
  // final until `apply_switches`.
  o.reqf = cop.reqf;
  o.kzc1 = cop.kzc1;
  o.kzc2 = cop.kzc2;
  o.rcpu = cop.rcpu;
  o.rupiv = cop.rupiv;
  o.itref = cop.itref;
  o.dsppw = cop.dsppw;
  o.dsppl = cop.dsppl;
  o.dspdec = cop.dspdec;
  o.dsalls = cop.dsalls;
  o.wtalls = cop.wtalls;
  o.wtmo = cop.wtmo.view();
  o.wrnens = cop.wrnens;
  o.prognv = l_.identity.view();
  o.dspanp = cop.dspanp;
  o.dspoim = cop.dspoim;
  o.d1drow = cop.d1drow;
  o.neltx = cop.neltx;
  o.tneq = cop.tneq;
  o.tnds = cop.tnds;
  o.tnwr = cop.tnwr;
  o.tnud = cop.tnud;
  o.tnsm = cop.tnsm;
  o.ceaa = cop.ceaa;
  o.use48 = cop.use48;
  o.tlogop = cop.tlogop;
  o.tnas = cop.tnas;
  o.usenwt = cop.usenwt;
  o.suvfi = cop.suvfi;
  // Defaults with no counterpart in `cop`. They must be set before `ngopcf`, or they would
  // overwrite what the Command file asked for.
  o.randst = 1;
  o.sertab = 1;
  o.cpalsc = 1;
  o.cprpsc = 1;
  o.cpstar = -1;
  o.cpslmf = 0.005F;
  o.autshk = 1;
  o.cpapproxassubtotset = ' ';
  o.offer_csshm = 1;
  o.keepaddingrupivcmffile.blank();
  o.modifypivotinfocmffile.blank();
  // Loaded from the COMMON here and stored back after `ngopcf`, so the solver's existing choice
  // survives when no statement changes it.
  o.stsgse = orsng.stsgse;
  o.ismastersetcommandline = l_.options.ismasterset;
  o.numberslavessetcommandline = l_.options.numberslavesset;
  if (l_.iscmdf) ngopcf("ng", o, errmes.ref());
  // A log statement has copied the temporary log into the log file and
  // ended it; the end of start-up must not end it again.
  l_.cop.tlogop = o.tlogop != 0;
  // The information files the Command file asks for reach the run state
  // their writers read.
  ngrun1::wrcli = o.wrcli != 0;
  ngrun1::clifil = o.clifil.view();
  ngrun1::wrsvi = o.wrsvi != 0;
  ngrun1::svifil = o.svifil.view();
  ngrun1::wrcdi = o.wrcdi != 0;
  ngrun1::cdifil = o.cdifil.view();
  ngrun1::wrsmz = o.wrsmz != 0;
  ngrun1::smzfil = o.smzfil.view();
  // The option statement that lets the step solver solve modified equations
  // after a structurally singular matrix is read by the step solver from
  // its COMMON.
  orsng.stsgse = o.stsgse != 0;
  // Only a starting value: `read_model_tables` sets both flags again from the COPR record.
  ngbas1::usedoubleu = ngbas1::usedoublec;
}

// Steps 12 to 17: the command-line switches after the Command file, and the
// settings that depend on them.
void main_program::apply_switches() {
  auto& errmes = kxmain1::errmes;
  auto& o = l_.opcf;
  const auto& op = l_.options;
  // A switch can only turn its option one way. With none given, the choice made by the Command
  // file stands.
  if (op.transpose) {
    o.ludecomposetranspose = 1;
    say("[Will LU decompose transpose (command line)]");
  }
  if (op.norepivot) {
    o.rupiv = 0;
    say("[Will not reuse pivots (command line)]");
  }
  if (op.ma28) {
    o.use48 = 0;
    say("[Will use MA28 (command line)]");
  }
  if (op.nosim) {
    o.tnsm = 1;
    say("[Not doing a simulation (command line)]");
  }
  // Tested on the merged options, so it also catches a clash between the two sources: `-m28` on
  // the command line with a transpose statement in the Command file gives 0 and 1 here and stops
  // the run.
  if (o.ludecomposetranspose != 0 && o.use48 == 0) {
    say("\\\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\\\n   when using the MA28 routines.");
    stop("E-Cannot LU decomp tranpose if using MA28", termination::kError);
  }
  // 6 is what `machf` holds when `kxbnf1` is called, and so the limit if that call leaves it
  // unchanged.
  std::int32_t machf = 6;
  kxbnf1("machf", machf, errmes.ref());
  // Keeps the figures asked for between 0 and `machf`: with `machf` 6, a request of 9 becomes 6
  // and one of -2 becomes 0. The inner maximum keeps the upper bound from falling below 0, which
  // `std::clamp` does not allow.
  o.reqf = std::clamp(o.reqf, 0, std::max(machf, 0));
  // Debug option 184 picks the other form, and the three file types below must share one choice.
  const std::string_view form = deb(184) ? "4b" : "ha";
  kxbas1_variables::state.programslfilewritetype = form;
  kxbas1_variables::state.programenvfilewritetype = form;
  kxbas1_variables::state.programeqfilewritetype = form;
  // The switches reach the modules the library reads them from.
  fvinc1::reqf = o.reqf;
  ngpf1.rcpu = o.rcpu != 0;
  ngpf1.rupiv = o.rupiv != 0;
  ngpf1.itref = o.itref != 0;
  ngpf1.wrnens = o.wrnens != 0;
  ngpf1.svslx = l_.cop.svslx;
  ngdspi.dsppw = o.dsppw;
  ngdspi.dsppl = o.dsppl;
  ngdspi.dspdec = o.dspdec;
  ngdspl.dspanp = o.dspanp != 0;
  ngdspl.dspoim = o.dspoim != 0;
  ngdspl.d1drow = o.d1drow != 0;
  ngrun1::wtmo = o.wtmo.view();
  ngrun1::neltx = o.neltx != 0;
  ngrun1::nsint = l_.cop.nsint;
  // A servant drops displays at all steps and the `cpalsc` choice, even when the Command file asks
  // for them; writes to the terminal are left as they were.
  if (mslave::state.isslave) {
    cplog1a.cpfstpasdoneaccrun = true;
    if (o.dsalls != 0) {
      o.dsalls = 0;
      say("\\\\n [This servant program will not do Displays at all steps\\\\n   though the master program will do so for "
          "steps it carries out.]");
      say(o.wtalls != 0 ? " [However this program will do writes to the terminal\\\\n  for all steps it carries out.]\\\\n"
                         : "");
    }
    o.cpalsc = 0;
  }
  // Kept in `l_` because `read_model_tables` needs it as the starting value of `v.pgdocp`. It is
  // false in a servant.
  l_.saved_pgdocp_choice = o.cpalsc != 0 && !mslave::state.isslave;
  kxsrnd(ngun1.axtun, o.randst != 0, errmes.ref());
  float cpu = 0.0F;
  kxcpu(cpu, errmes.ref());
}

// Steps 18 to 26: counts, tables, the program checks, the set elements.
void main_program::read_model_tables() {
  auto& errmes = kxmain1::errmes;
  auto& v = l_.axs;
  // Must be set before `ngraxs`, which receives `v`; the value is read back from `v` after the
  // checks, so a change made there is respected.
  v.pgdocp = l_.saved_pgdocp_choice;
  ngraxs(ngun1.axsun, model_.axs_version, v, errmes.ref());
  // The counts and flags are checked before `copy_counts` passes them on to the shared model
  // variables that the rest of this method relies on.
  check_axs_counts_fit(v, ngun1.axsun, ngun1.axtun);
  check_axs_flags(v, ngun1.axsun, ngun1.axtun);
  l_.pgdocp = v.pgdocp;
  model_startup::copy_counts(v);
  if (v.ucshm) stop("E-Expect UCSHM false", termination::kInternalError);
  // Without equations or without variables the four information files are turned off, even if the
  // Command file asked for them in `open_auxiliary_files`.
  if (nbngcom1::numeq == 0 || nbngcom1::numvc == 0) {
    ngrun1::wrcli = ngrun1::wrsvi = ngrun1::wrcdi = ngrun1::wrsmz = false;
  }
  // With neither equations nor variables this is a data job. Low memory is then the default, and
  // `cmpyn` may change `low` from the Command file. With only one of the two counts at 0 the else
  // branch applies.
  if (nbngcom1::numeq == 0 && nbngcom1::numvc == 0) {
    ngbas1::datamaniplowmem = true;
    bool low = true;
    cmpyn("data job low memory", low, "Using low memory for data jobs", "Not using low memory for data jobs",
          kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes.ref());
    ngbas1::datamaniplowmem = low;
    ngbas1::datamanipminmem = false;
    // Debug option 236 goes one step further than low memory; it needs the scratch folder, hence
    // the `kxmkdir` here.
    if (deb(236)) {
      ngbas1::datamanipminmem = true;
      kxmkdir(ngbas1::progscratchdir.trimmed(), errmes.ref());
    }
  } else {
    ngbas1::datamaniplowmem = false;
    ngbas1::datamanipminmem = false;
  }
  // The extra statements have only been counted so far. Adding their counts to the capacities
  // gives the tables their final room now, before `run_extra_statements` fills it.
  const model_startup::extra_counts x{l_.nexfl, l_.nexst, l_.nexss, l_.nexwr, l_.nexds, l_.nextr, l_.nexig};
  model_startup::allocate_model_tables(model_startup::capacities(v, x, deb(165)), errmes.ref());
  ngslc1.slcop = false;
  ngslc1.kpslc = false;
  // Stays off while the tables are read, until the matching "on" call near the end of this method.
  kxseha("off", errmes.ref());
  if (deb(260)) stop("E-Error because DEBG(260) is set", termination::kError);
  // Normally `ngcaxd` compares the creation times. Debug option 26 skips that, and the counts are
  // then compared with the storage layout instead.
  if (!deb(26)) {
    const rt::ftext<40> datepg(model_.creation_time);
    ngcaxd("ng", v.datexs.view(), l_.datext.ref(), ngun1.axtun, datepg.view(), errmes.ref());
  } else {
    check_layout_fits();
  }
  say("When Nimro was run, KXDIR=\\\\b\"" + std::string(model_.install_folder) + "\"");

  const auxiliary_tables::table_file f{kProgram, ngun1.axtun, errmes.ref()};
  {
    model_reads::echo_off quiet(errmes.ref());
    const std::int32_t copr = f.one("COPR");
    // COPR 8 means double precision; another value gives false and lets the run go on.
    ngbas1::usedoublec = ngbas1::usedoubleu = copr == 8;
  }
  // Coefficients and update values are held in single precision only; a
  // table file asking for double precision belongs to another build.
  if (ngbas1::usedoublec) {
    say(" %% This program holds real Coefficients in single precision only.");
    stop("E-Double precision coefficients not supported", termination::kError);
  }
  ngcgrn(ngun1.axtun, errmes.ref());
  if (v.lowmem) stop("E-LOWMEM and RUNTSS incompatible", termination::kError);
  // With `pgdoeq` set, `ndewk`, `ucshm` and `pgdost` must be clear and `pcshm` and `skpsmd` set; a
  // single departure stops the run. Without `pgdoeq` none of them is tested here.
  if (v.pgdoeq && (v.ndewk || v.ucshm || v.pgdost || !v.pcshm || !v.skpsmd))
    stop("E-Program flag inconsistency", termination::kInternalError);
  fvinc1::zdzval = 0.0F;
  fvinc1::ndzval = 0.0F;
  ngpf1.abtsim = false;
  fvinc1::scshm = false;
  model_startup::read_status_and_updates(ngun1.axtun, errmes.ref());
  ngrxt1(ngun1.axtun, "ng", l_.datext.ref(), v.pgdoeq, l_.numucs, errmes.ref());
  model_startup::read_mappings(ngun1.axtun, errmes.ref());
  {
    model_reads::echo_off quiet(errmes.ref());
    // One buffer serves both records, so the CITS answer must be taken out of it before SVFM is
    // read over it.
    rt::farray<char, 1> one(1);
    f.strings("CITS", one, 1, 1);
    nbngcom1::haveconvertediinstosums = one(1) == 'y';
    f.strings("SVFM", one, 1, 1);
    l_.svfm = one(1) == 'y';
    if (l_.svfm) {
      // The counts are checked before they are used as allocation sizes, and only when SVFM says
      // 'y'.
      check_fven_counts_fit(v, ngun1.axsun);
      fvinc1b::allril(v.mxfvrs, v.mxfvis, v.mxfvlg, errmes.ref());
      fvinc1b::alloir(v.mxfvop, v.mxfvin, v.mxfvrc, v.mxfvic, errmes.ref());
    }
    const std::int32_t mxdp = f.one("MXDP");
    // The range of 0 to 15 is checked before the value is stored for others to use.
    f.check_count("MXDP", "the most dimensions of a pointer", mxdp, 0, 15);
    nbngcom1::maxdimptrngprog = mxdp;
  }
  if (v.pgdoeq || v.pgdost) ngrxt2(ngun1.axtun, "ng", v.pgdoeq, v.pgdsim, errmes.ref());
  auxiliary_tables::check_references(ngun1.axtun, v.pgdoeq, errmes.ref());
  fvinc3::ngaiinsvsk("p", 1, 1, errmes.ref());
  if (fvcomp::numcp > 0) {
    // No file describes how the runs treat complementarity states.
    say(" %% This program cannot yet solve models with complementarities.");
    stop("E-Complementarities not supported", termination::kError);
  }
  ngrfe(ngun1.axtun, nbngcom1::mmnst, nbngcom1::numst, nbngcom1::stelst, nbngcom1::stadd, nbngcom1::stszub, l_.el2un,
        errmes.ref());
  kxseha("on", errmes.ref());
  // Cleared here so that `ngpeac` receives false when `run_extra_statements` passes it on.
  nglg1.exsop = false;
}

// Steps 27 to 29: the extra statements, the counts report, the element names.
void main_program::run_extra_statements() {
  auto& errmes = kxmain1::errmes;
  // Without a Command file there are no extra statements to take in, but the counts report and
  // `ngtem` after this block still run.
  if (l_.iscmdf) {
    ngfindscrdir(errmes.ref());
    if (ngbas1::datamanipminmem) kxmkdir(ngbas1::progscratchdir.trimmed(), errmes.ref());
    ngpeac(ngun1.exsun, nglg1.exsop, l_.exsuse, l_.axs.allexs, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
           kxcm::mmcmch, kxcm::cmch, true, l_.el2un, errmes.ref());
    // `ssmpst` holds start positions, with one more entry after the last. The total is that entry
    // less 1: with `numss` 2 and `ssmpst(3)` 8, there are 7.
    fvinc6::nssmp = nbngcom1::ssmpst(nbngcom1::numss + 1) - 1;
    const std::int32_t numflo = l_.axs.numflo;
    const std::int32_t numfl = nbngcom1::numfl;
    if (numfl > numflo) {
      // The entry just past the model's own files has to move past the extra ones before the loop
      // writes over it. With `numflo` 10 and `numfl` 12, entry 11 is copied to 13, and then 11 and
      // 12 become 'n'.
      nbngcom1::fludst(numfl + 1) = nbngcom1::fludst(numflo + 1);
      for (std::int32_t i = numflo + 1; i <= numfl; ++i) nbngcom1::fludst(i) = 'n';
    }
  }
  if (deb(81)) {
    using namespace nbngcom1;
    // Puts a count beside the room for it: 5 and 8 for the sets give " [NUMST=5, MMNST=8]".
    auto pair = [](std::string_view a, std::int32_t x, std::string_view b, std::int32_t y) {
      return std::string(a) + std::to_string(x) + std::string(b) + std::to_string(y) + "]";
    };
    say("\\\\n" + pair(" [NUMST=", numst, ", MMNST=", mmnst));
    say(pair(" [NUMSS=", numss, ", MMNSS=", mmnss));
    say(pair(" [NUMIG=", numig, ", MMNIG=", mmnig));
    say(pair(" [NUMFL=", numfl, ", MMNFL=", mmnfl));
    say(pair(" [NUMWR=", numwr, ", MMNWR=", mmnwr));
    say(pair(" [NUMTR=", numtr, ", MMNTR=", mmntr) + "\\\\n");
  }
  ngtem(nbngcom1::mmnst, nbngcom1::numst, nbngcom1::stelst, nbngcom1::stadd, nbngcom1::stszub, l_.el2un,
        errmes.ref());
}

// Without the creation-time check (a debug option) the tables must still be
// those the storage was built for.
void main_program::check_layout_fits() {
  // A layout count of 0 or less switches its own comparison off; a positive one must match
  // exactly, so a model with fewer sets is refused as well as one with more.
  const bool misfit = (model_.layout_coefficients > 0 && nbngcom1::numcs != model_.layout_coefficients) ||
                      (model_.layout_variables > 0 && nbngcom1::numvc != model_.layout_variables) ||
                      (model_.layout_sets > 0 && nbngcom1::numst != model_.layout_sets);
  if (misfit) stop("E-Incompatible Auxiliary files", termination::kError);
}

// The order is fixed by what is handed on in `l_`: the statement counts from the first stage size
// the tables in the fourth, the options filled in the second are changed by the third, and the
// last stage needs the tables in place.
step main_program::command_file() {
  read_command_file();
  open_auxiliary_files();
  apply_switches();
  read_model_tables();
  run_extra_statements();
  return step::run_setup;
}

}  // namespace model_program
