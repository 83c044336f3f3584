// The end of a run: the summaries of the simulation, the closing of files,
// the time, memory and warning summaries and the final stop that writes the
// report file and sets the exit code.
#include <algorithm>
#include "solver/base/unit_io.h"
#include <cmath>
#include <filesystem>
#include <string>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/output/levels_results.h"
#include "solver/sim/equation_warnings.h"
#include "solver/model/fvinc_closure.h"
#include "model/program/main/main_commons.h"
#include "solver/base/kx_callinfo.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/memory_phases.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/range_checks.h"
#include "solver/output/accuracy_headers.h"
#include "solver/output/accuracy_summaries.h"
#include "solver/model/convergence_summary.h"
#include "solver/output/end_of_run.h"
#include "solver/output/levels_values.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc6.h"
#include "solver/sim/complementarity.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/steps/lu_step_state.h"
#include "solver/sim/ngface.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/nglowacc.h"
#include "solver/runstate/psimmod1.h"
#include "solver/sim/run_checks.h"
#include "solver/runstate/run_commons.h"

namespace model_program {

using namespace detail;

// Both formula_end, for ngcdf, and end_of_run, for ngcdfe, build their flags here. The values are
// read afresh at each call, so ksint is the subinterval current at that moment; a kept copy would
// go stale as the run moves on.
data_file_life::run_flags main_program::data_file_flags() const {
  data_file_life::run_flags f;
  f.extuf = l_.axs.extuf;
  f.extif = l_.axs.extif;
  f.suvfi = l_.suvfi;
  f.ucshm = l_.axs.ucshm;
  f.autacc = ngrcw1.autacc;
  f.accok = l_.accok;
  f.ksint = ngrun1::ksint;
  f.nsint = ngrun1::nsint;
  f.isextp = fvinc1::isextp;
  return f;
}

// The view owns no characters, so it must not be held across a change of the state it looks into;
// the summaries pass it straight to wrlsl4.
std::string_view main_program::write_type() const {
  return kxbas1_variables::state.programslfilewritetype.view();
}

// The SUI file made for the run's own use is deleted after the job.
void main_program::delete_temporary_sui() {
  auto& errmes = kxmain1::errmes;
  // The file is deleted by way of a unit: a number is taken, the file is opened as an existing
  // one, and the close carries the status "delete". If the open leaves ok false, nothing is
  // deleted and no message appears.
  std::int32_t un = 0;
  kxunit("new", un, errmes.ref());
  bool ok = false;
  opflpn(un, l_.suifil.trimmed(), "old", "formatted", ok, errmes.ref());
  if (ok) {
    clseq(un, "delete", errmes.ref());
    say(" [Deleted temporary SUIFIL \"" + std::string(l_.suifil.trimmed()) + "\".]");
  }
  // This stands outside the test of ok because the unit number was taken before the open was
  // tried, so both outcomes have to end it.
  kxunit("end", un, errmes.ref());
}

// The updated-value work files of every subinterval (the post-simulation
// job's included) and multi-step solution this run wrote.
void main_program::delete_updated_value_files() {
  // The bound nsint + 1 takes in the post-simulation job. With nsint = 3, ksint runs from 1 to 4
  // and k from 1 to 4, which makes 16 names to try.
  for (std::int32_t ksint = 1; ksint <= ngrun1::nsint + 1; ++ksint) {
    for (std::int32_t k = 1; k <= 4; ++k) {
      rt::ftext<512> name;
      ngbas1::getucxfilename(k, ksint, name.ref());
      const std::string file(name.trimmed());
      // The filesystem calls below take this error code and so do not throw on a file system
      // error: a work file that is missing or cannot be removed does not end a finished run.
      std::error_code ec;
      if (rt::remove_held_file(file)) continue;
      // symlink_status looks at the name itself and does not follow a link, so a symbolic link, a
      // directory or a missing file is left alone and only a regular file is removed.
      if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(file, ec);
    }
  }
}

// The summaries of the simulation.
step main_program::summaries() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  const bool sim = fvinc1::pgdsim;
  // A run with one subinterval skips this overall summary, and so does a servant. The names are
  // restored first, ahead of the ngwoas call that is handed vnfga.
  if (sim && ngrun1::nsint > 1 && !ms.isslave) {
    restore_accuracy_names();
    ngwoas(ngun1.slxun, nglg1.slxop, fvinc5::nmstsl, ngrcw1.autacc, ngrun1::nsint, fvinc1::numbvc, fvinc1::bvcncp,
           fvinc5::tsxlst, rt::text_array_view(fvinc5::vnfga), 18, 20, errmes.ref());
    // Keep this after ngwoas, which still needs vnfga as an argument.
    if (ngmemwf::usefgawk) fvinc5::dalfga(errmes.ref());
  }
  // The extrapolation accuracy file is complete once the summaries are on
  // it: it is kept, as a file its writer finished.
  if (nglg1.slxop) nglg1.keepslx = true;
  if (sim && nglg1.slnop && fvinc5::nmstsl == 3) kxwiacs("w", ngun1.slnun, 0, errmes.ref());
  kx_callinfo::print_time_summary();
  if (sim && fvinc5::nmstsl == 3) {
    // Debug option 116: the cumulative solution of every component of the
    // condensed and backsolved variables, the exogenous ones with their
    // shocks, as the extrapolation left it.
    if (nglg1.slnop && dolevl.dolev && deb(116)) {
      // The echo setting is fetched into this text, switched off for the write and put back from
      // it afterwards. A return added between the two kxseha calls would leave the echo off for
      // the rest of the run.
      rt::ftext<5> echo;
      kxeha(echo.ref(), errmes.ref());
      kxseha("off", errmes.ref());
      putrv(ngun1.slnun, "LINA", {fvinc5::endsol.data(), static_cast<std::size_t>(fvinc5::endsol.size())},
            static_cast<std::int32_t>(fvinc5::endsol.size()), 1, fvinc5::tbcol, 1,
            "Linear solution accumulated (including shocked components)", errmes.ref());
      kxseha(echo.view(), errmes.ref());
    }
    if (!ms.isslave) {
      ngcshs("end", ngun1.swkun, ngrun1::kmstsl, ngrun1::ksint, l_.pgdocp && sim, l_.sidone, l_.silen,
             errmes.ref());
    }
  }
  // This part does not ask for a simulation, so a run with levels and no simulation passes through
  // it too. ngfnlv comes before wrlsl4, which is handed the same solution and levels arrays: what
  // ngfnlv leaves in them is what gets written.
  if (dolevl.dolev && !ms.isslave) {
    ngfnlv(true, "post", nbngcom1::mmnvc, nbngcom1::numvc, nbngcom1::ncp, nbngcom1::vcstat, nbngcom1::vclev,
           fvinc1::mmnbvc, fvinc1::bvctp, fvinc5::endsol, fvinc5::mmlval, fvinc5::prelev, fvinc5::pstlev,
           errmes.ref());
    if (nglg1.slnop) {
      rt::ftext<5> echo;
      kxeha(echo.ref(), errmes.ref());
      kxseha("off", errmes.ref());
      wrlsl4(ngun1.slnun, write_type(), "A", fvinc1::numbvc, fvinc1::vclvc1, fvinc5::mbncol, fvinc5::tbcol,
             fvinc5::endsol, fvinc5::mmlval, fvinc5::tlval, fvinc5::prelev, fvinc5::pstlev, fvinc1::bvcncp,
             fvinc5::tcnlst, fvinc5::mmcomp, errmes.ref());
      kxseha(echo.view(), errmes.ref());
    }
    // setupssi4 and deallssi4 bracket the one call that lies between them, as they do in
    // check_subtotal_definitions. Keep them paired under the same condition.
    if (fvcomp::numcp > 0) {
      fvinc6::setupssi4(errmes.ref());
      ngcpsc("end", ngrun1::kstep, ngrun1::ksint, ngrun1::nsint, l_.pgdocp, l_.sidone, ngrcw1.autacc, l_.cpsiok,
             l_.pgdocp && sim, ngrun1::wrslc, errmes.ref());
      fvinc6::deallssi4();
    }
  }
  return step::end_of_run;
}

// The end of the run: closing files, the report and the stop.
step main_program::end_of_run() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  const bool sim = fvinc1::pgdsim;
  // The time is taken before any closing work, so the total reported below leaves out the CPU time
  // spent in this step itself.
  const float cpu = cpu_now();
  if (ngpf1.rcpu) say(" [Total CPU is " + fixed2(cpu - l_.cpu_run) + " seconds.]");
  // The data file closing, the matrix size advice, the memory summary and the accuracy reports are
  // left to a run that is not a servant. The checks after this block apply to both.
  if (!ms.isslave) {
    ngcdfe(data_file_flags(), errmes.ref());
    auto& kv = kxbas1_variables::state;
    // The advice appears only above 150 seconds and only when CPU times are known. The figure is
    // rounded to the nearest second, so 150.4 passes the test and is printed as 150.
    if (kv.pgknowscputimes && kv.totalcpuforcompressionsma48a > 150.0F) {
      say("\\\\n Total CPU time for compressions in MA48A was about " + num(std::lround(kv.totalcpuforcompressionsma48a)) +
          " seconds.\\\\n  You might like to consider not allowing compressions\\\\n   (though larger values of MMNZ may "
          "then be needed).");
      kxmanref::manreftt("kxd5.5.2.1", "[See section 5.2.1 of KXD-5.]", errmes.ref());
    }
    if (sim) {
      // Without use48 the MMNZ2 minimum takes the MMNZ1 value. This changes the shared zbnz2, so
      // the message here and the MINNZ2 line of the report file agree.
      if (l_.opcf.use48 == 0) zbnz2.minnz2 = zbnz2.minnz1;
      say("\\\\n (Minimum values for successful completion seem to be:\\\\n   MMNZ=" + num(zbnz2.minnz) + ", MMNZ1=" +
          num(zbnz2.minnz1) + ", MMNZ2=" + num(zbnz2.minnz2) + ".)");
      if (rt::trim(kv.compressma48a.view()) != "no")
        say("  (But if you reset these parameters,\\\\n    ideally set them a few percent higher.)");
      if (ngmnz::numnwalnz > 0) {
        say("\\\\n %% ADVICE. During this run MMNZ,MMNZ1 were\\\\n      reallocated " + num(ngmnz::numnwalnz) +
            " times. This may have\\\\n    slowed down this run considerably.");
        // The added time is mentioned above 200 seconds, or for any positive amount under debug
        // option 178. A total of 35 seconds is therefore silent in an ordinary run and shown with
        // the option on.
        if (kv.pgknowscputimes &&
            (kv.totalcpuforreallocatesma48 > 200.0F || (deb(178) && kv.totalcpuforreallocatesma48 > 0.0F))) {
          say("  These reallocations added about " + num(std::lround(kv.totalcpuforreallocatesma48)) +
              " seconds to\\\\n   the total CPU time for this run.");
        }
        say("  We strongly suggest that you include an appropriate\\\\n    statement of the form \"start with mmnz = "
            "<value> ;\"\\\\n      in your Command file.");
        kxmanref::manreftt("kxd3.13.3", "[See section 13.3 of KXD-3.]", errmes.ref());
        say("  [Be guided by the minimum values shown just above.]");
      }
    }
    // A run that saves its equations without simulating comes here too, although it skipped the
    // minimum values and the advice above.
    if (sim || l_.svef) {
      if (l_.isrpt) {
        auto f = [&](std::string_view label, std::int64_t v) {
          kx_output::kx_to_out_1('f', l_.rptun, std::string(label) + num(v));
        };
        f("MINNZ = ", zbnz2.minnz);
        f("MINNZ1 = ", zbnz2.minnz1);
        f("MINNZ2 = ", zbnz2.minnz2);
        f("NUMNWALNZ = ", ngmnz::numnwalnz);
        f("MMNZUSE = ", ngnzbg.mmnzbig);
        f("MMNZ1USE = ", ngnzbg.mmnz1big);
        f("MMNZ2USE = ", ngnzbg.mmnz2big);
        // The cast drops the fraction, while the message on the screen rounds: 212.7 seconds is
        // written here as 212 and said above as 213.
        if (kv.pgknowscputimes) f("TotalCPUForReallocatesMA48 = ", static_cast<std::int64_t>(kv.totalcpuforreallocatesma48));
      }
      ngtmem(ngrcw1.autacc, ngrun1::nsint, sim, l_.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
             ngnzbg.mmnz1big, ngnzbg.mmnz2big, l_.opcf.use48 != 0, ngnzbg.lhsnzbig, 400, ngdebg::debg, errmes.ref());
      say(" [The likely maximum memory used in this run has \\\\n   been reported earlier - search for \"most "
          "memory\".]\\\\n");
    }
    if (ngrcw1.autacc || ngrun1::nsint > 1) {
      // The test of mvsint and its use must stay between the restore and the park, since the
      // arrays are at hand only in that stretch.
      restore_accuracy_arrays();
      if (fvinc5::mvsint.allocated()) {
        ngwmve(fvinc1::numbvc, std::span<const std::int32_t>(fvinc1::bvcncp.data(), fvinc1::bvcncp.size()),
               fvinc5::tbcol, std::span<const std::int32_t>(fvinc5::mvsint.data(), fvinc5::mvsint.size()),
               errmes.ref());
      }
      park_accuracy_arrays();
    }
    ngerwa(errmes.ref());
    if (nglowacc.programaccuracytoolow) {
      ngface("veryend", 'b', fvinc5::nmstsl, ngrcw1.autacc, ngrun1::nsint, ngrun1::nsint, 20, l_.dnpfig, l_.vnpfig,
             errmes.ref());
    }
  }
  // The stop comes after the reports above, so they are still given, but before ngcmf and the
  // deletion of the work files. Being outside the servant test, it ends a servant with the error
  // as well.
  if (orsng.orsing) {
    say("\\\\n %% LHS Matrix was structurally singular and have\\\\n   modified one or more equations in order to solve "
        "the model.");
    kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes.ref());
    say("  Check the LOG file to see the details.\\\\n  Keep this in mind when looking at the simulation\\\\n   results "
        "and updated data.\\\\n");
    stop("E-LHS Structurally Singular", termination::kError);
  }
  if (sim) {
    float worst = 0.0F;
    bool have = false;
    // The largest ratio that is a number wins: NaN, 0.2, 0.05 gives 0.2. NaN has to be skipped,
    // because a comparison with it is false and a NaN taken first would never be replaced. The
    // flag lets the first real value replace the starting 0.0, which remains only if all three are
    // NaN.
    for (float r : {ngbas1::maxresidrat1wholesim, ngbas1::maxresidrat2wholesim, ngbas1::maxresidrat3wholesim}) {
      if (std::isnan(r)) continue;
      if (!have || r > worst) worst = r;
      have = true;
    }
    l_.maxresidratwholesim = worst;
    say((ms.isslave ? "\\\\n Maximum residual ratio from this servant is " : "\\\\n Maximum residual ratio across whole "
                                                                            "simulation is ") +
        real_text(worst) + "\\\\n");
  }
  // A servant sets keepslx whether or not slxop is on, unlike the summaries. Both steps must
  // precede ngcmf, after which it is too late to choose what is kept.
  if (ms.isslave) {
    keep_solution_file();
    nglg1.keepslx = true;
  }
  if (deb(95)) {
    float mb = 0.0F;
    kxhmem("at the end", mb, errmes.ref());
  }
  // The flag goes to ngcmf through a local and is copied back after the call, so fvinc1 ends up
  // with whatever ngcmf made of it.
  bool rdtop = fvinc1::rdtop;
  // errmes is shared, so its state is noted before ngcmf can write to it. Only an error that first
  // appears during that call leads to the stop below; one already standing does not count as a
  // failed file.
  const bool ended_badly = errmes.starts_with('E');
  ngcmf(l_.axs.lowmem, l_.pgdoeq, l_.axs.skpsmd, ngrun1::usoebc, sim, l_.pgdms, l_.pgdoud, l_.pgdods, ngpf1.abtsim,
        l_.iscmdf, ngbas1::eqsfil.trimmed(), ngbas1::dspfil.trimmed(), ngbas1::slnfil.trimmed(),
        fvinc1::method.view(), l_.cop.scpvoc, l_.svef, fvinc1::rdtun, rdtop, dolevl.dolev, fvinc5::nsubto,
        ngrun1::nsint, fvinc5::nmstsl, fvinc5::mstsl, fvcomp::numcp, ngrcw1.autacc, errmes.ref());
  fvinc1::rdtop = rdtop;
  // A result file that could not be finished (its last write or its close
  // failed) ends the run with the error: its name keeps what it held.
  if (!ended_badly && errmes.starts_with('E')) stop(std::string(errmes.trimmed()), termination::kError);
  // The updated-value work files of the multi-step solutions have served
  // their purpose once the run is complete. A servant's are copied by its
  // master after the servant has ended, so a servant keeps them.
  if (!ms.isslave && !deb(124)) delete_updated_value_files();
  if (sim && ngpf1.wrnens) {
    zbrens(zbwens.nwens, ngrcw1.autacc, l_.nwensalloksubint, ngrun1::nsint, fvinc5::dmstsl, fvinc5::nmstsl,
           fvinc5::mstsl, fvinc1::totrow, errmes.ref());
  }
  if (shsolcheck1.shsolcheckfatalerror) {
    say("");
    // Entries that are entirely blank are passed over, so a partly filled message table prints
    // without empty lines.
    for (const auto& m : shsolcheck2.shsolcheckmess)
      if (!m.trimmed().empty()) say(std::string(rt::strip(m.view())));
    say(" [Size of error is " + real_text(shsolcheck1.shsolcheckerrorreal) + ".]");
    if (shsolcheck1.numshsolfatalerrors > 1)
      say("There were a total of " + num(shsolcheck1.numshsolfatalerrors) +
          " such errors during the run.The information above relates to the first of these.");
    say("Sorry, the above probably indicates a bug in this program.");
    // Debug option 30 turns this fatal stop into a message, and the run then goes on to its normal
    // end.
    if (deb(30)) {
      say(" [Suppress the associated fatal error.]");
    } else {
      stop("E-Shock/Solution check problem", termination::kError);
    }
  }
  // D10. A servant reports how long its multi-step calculation took.
  if (ms.isslave && l_.repmastservelapsed) {
    // The fixed text has 57 characters, so a 12-pass calculation gives a label of 59, within the
    // limit of 80 kept by the next line.
    std::string label = "Elapsed time for servant to do this " + num(ngrun1::npass) + "-pass calculation is:";
    if (label.size() > 80) label.resize(80);
    const auto& kv = kxbas1_variables::state;
    kxrelaps(label, "", "", "", kv.runstartyear, kv.runstartdayno, kv.runstartsecondsno, errmes.ref());
  }
  // The message is cleared so that the normal end does not hand an old text to kxstop; the error
  // endings above leave through stop instead. No step is returned after kxstop, so that call must
  // not come back.
  errmes.blank();
  termination::kxstop(errmes.ref());
}

}  // namespace model_program
