/*
 * Closes whatever files the run still has open, deciding for each whether it is kept or deleted. A
 * small helper object carries the error text and a fatal flag through all the steps, so a failure
 * in one step changes how later ones behave. Most blocks follow one pattern: test the open flag,
 * close the unit, clear the flag. The last part removes work left by servants and prints where the
 * inputs came from.
 */
#include "solver/output/end_of_run.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/close_new_files.h"
#include "solver/runstate/e2wk.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/print/ngslc.h"
#include "solver/print/sequential_items.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngrun1.h"

namespace {

constexpr char kEndOfRunName[] = "NGCMF";

// The run's state while the files are handled: `isfatl` once the run is
// ending after an error, or once a step here failed.
struct closing {
  rt::text_ref errmes;
  bool isfatl;
  std::string kpdlch;

  // The flag is only ever set, never cleared. After one failed step, a result file without its
  // keep flag is deleted instead of stopping the run, and the servants' files are left alone.
  void note() {
    if (errmes.starts_with('E')) isfatl = true;
  }
  void close(std::int32_t unit, std::string_view status) {
    clseq(unit, status, errmes);
    note();
  }
  void named(std::int32_t unit, std::string_view what) {
    kxiefn(0, unit, what, errmes);
    note();
  }
  void reported(std::string_view what, std::int32_t unit) {
    kxfnrp(what, unit, errmes);
    note();
  }
  // A result file that should have been marked for keeping: a defect on a
  // sound run, deleted as incomplete on a broken one.
  void must_keep(std::string_view message) {
    if (!isfatl) sequential_items::stop(kEndOfRunName, message, termination::prog_err_id, errmes);
  }
};

std::string digits(std::int32_t n) { return std::to_string(n); }

// The summary of the simulation kept in the Solution file, for the report.
void run_summary(std::int32_t rptun, bool dolev, std::int32_t nsubto, std::int32_t nsint, std::int32_t nmstsl,
                 rt::farray_view<std::int32_t, 1> mstsl, std::string_view method, std::int32_t numcp, bool autacc) {
  // Lines are cut at 80 characters.
  const auto line = [rptun](const std::string& s) { kx_output::kx_to_out_1('f', rptun, s.substr(0, 80)); };
  line("Cumulative solutions = yes ");
  line("Individual solutions = no ");
  line(nsubto != 0 ? "Subtotal solutions = yes " : "Subtotal solutions = no ");
  line(dolev ? "Levels solutions = yes " : "Levels solutions = no ");
  line("Levels STLV = yes ");
  line("Number multistep solutions = " + digits(nmstsl));
  // Bounded by the array as well as by the count, so a count larger than `mstsl` writes fewer step
  // lines than the number announced above.
  for (std::int32_t i = 1; i <= nmstsl && i <= mstsl.size(); ++i)
    line("Solution steps " + digits(i) + " = " + digits(mstsl(i)));
  line("Number subintervals = " + digits(nsint));
  // The method is brought to exactly six characters: a longer name is cut and a shorter one such
  // as "euler" is padded with a blank.
  std::string m(method.substr(0, std::min<std::size_t>(method.size(), 6)));
  m.resize(6, ' ');
  line("Solution method = " + m);
  line(autacc ? "Automatic accuracy = yes " : "Automatic accuracy = no ");
  line("Number complementarities = " + digits(numcp));
}

}  // namespace

// Sets the flag that ngcmf tests before keeping the file. The registered handling of the unit is
// changed only while the file is open.
void keep_solution_file() {
  nglg1.keepsln = true;
  if (nglg1.slnop) termination_types::set_file_handle(ngun1.slnun, "Solution file", "keep");
}

void ngcmf(bool /*lowmem*/, bool /*pgdoeq*/, bool /*skpsmd*/, bool usoebc, bool pgdsim, bool /*pgdms*/, bool pgdoud,
           bool /*pgdods*/, bool abtsim, bool iscmdf, std::string_view /*eqsfl*/, std::string_view /*dspfl*/,
           std::string_view /*slnfl*/, std::string_view method, bool /*scpvoc*/, bool /*svef*/, std::int32_t rdtun,
           bool& rdtop, bool dolev, std::int32_t nsubto, std::int32_t nsint, std::int32_t nmstsl,
           rt::farray_view<std::int32_t, 1> mstsl, std::int32_t numcp, bool autacc, rt::text_ref errmes) {
  kx_callinfo::scope ci(kEndOfRunName);
  auto& lg = nglg1;
  auto& un = ngun1;
  const bool keep_work = ngdebg::debg(124) != 0;
  // The fatal flag starts from the error text on entry. `kpdlch` is the fate of those work files
  // that debug option 124 can save; others below are closed with a plain "delete" and go even when
  // the option is on.
  closing c{errmes, errmes.starts_with('E'), keep_work ? "keep" : "delete"};

  // The comma puts both the close and the clearing of the flag under the one `if`. Many lines
  // below use the same form.
  if (lg.axsop) c.close(un.axsun, "keep"), lg.axsop = false;
  if (lg.axtop) c.close(un.axtun, "keep"), lg.axtop = false;
  if (lg.cwkop) {
    // clfile is called directly and not through the helper, so its error must be noted by hand.
    clfile(un.cwkun, "delete", errmes), c.note();
    lg.cwkop = false;
  }
  if (rdtop) c.close(rdtun, "delete"), rdtop = false;
  if (ngbas1::assertfailopen) {
    // Kept only if at least one heading was written to it; otherwise the file is deleted.
    c.close(ngbas1::assertfailunit, ngbas1::numheadassertfailwritten > 0 ? "keep" : "delete");
    ngbas1::assertfailopen = false;
  }
  if (lg.dwkop) {
    clfile(un.dwkun, "delete", errmes), c.note();
    lg.dwkop = false;
  }

  // Equations file.
  if (lg.eqsop) {
    // An Equations file that already existed is just closed and kept. A new one needs its keep
    // flag, and debug option 9 above 0 still deletes it.
    if (usoebc) {
      c.close(un.eqsun, "keep");
    } else if (lg.keepeqs) {
      if (ngdebg::debg(9) <= 0) {
        c.named(un.eqsun, "New Equations file is");
        c.close(un.eqsun, "keep");
      } else {
        c.named(un.eqsun, "Deleted new Equations file");
        c.close(un.eqsun, "delete");
      }
    } else {
      // On a sound run this stops, so the deletion and the message below belong to a run that is
      // ending after an error.
      c.must_keep("E-EQS should be kept");
      c.close(un.eqsun, "delete");
      kx_output::kx_to_out_1('t', 0, "(Incomplete new Equations file has been deleted.)");
    }
    lg.eqsop = false;
  }
  if (lg.bcvop) {
    if (usoebc) {
      c.close(un.bcvun, "keep");  // the flag stays set
    } else {
      lg.bcvop = false;
      c.must_keep("E-BCVOP should not be true if USOEBC is false");
    }
  }

  // Solution file, with the run summary in the report.
  if (lg.slnop && (pgdsim || pgdoud)) {
    // Tested before the keep flag, so a broken-off simulation loses its Solution file even if the
    // file had been marked for keeping.
    if (abtsim) {
      c.close(un.slnun, "delete");
    } else if (lg.keepsln) {
      // The file is named and reported while its unit is still open, and the summary is written
      // right after its name in the report.
      c.named(un.slnun, "Solution file is");
      c.reported("Solution file", un.slnun);
      bool isrpt = false;
      std::int32_t rptun = 0;
      kxrpt(isrpt, rptun, errmes);
      if (isrpt) run_summary(rptun, dolev, nsubto, nsint, nmstsl, mstsl, method, numcp, autacc);
      // The write type decides which routine closes the file: clseq for "4b", clnwhf for any other
      // type.
      if (kxbas1_variables::state.programslfilewritetype == "4b") {
        c.close(un.slnun, "keep");
      } else {
        clnwhf(un.slnun, "keep", errmes), c.note();
      }
    } else {
      c.must_keep("E-SLN should be kept");
      c.close(un.slnun, "delete");
    }
    lg.slnop = false;
  }
  if (ngrun1::dumpcuvallsteps) clnwhf(ngrun1::dumpcuvallstepsunit, "keep", errmes), c.note();

  if (lg.swkop) c.close(un.swkun, c.kpdlch), lg.swkop = false;
  if (lg.pwkop) c.close(un.pwkun, c.kpdlch), lg.pwkop = false;
  if (lg.exsop) c.close(un.exsun, "delete"), lg.exsop = false;
  if (lg.slxop) {
    if (lg.keepslx) {
      c.named(un.slxun, "Extrapolation accuracy file is");
      c.reported("XAC file", un.slxun);
      c.close(un.slxun, "keep");
    } else {
      // A broken-off simulation may leave this file without its keep flag, so only other runs are
      // checked.
      if (!abtsim) c.must_keep("E-SLX should be kept");
      c.close(un.slxun, "delete");
    }
    lg.slxop = false;
  }
  if (ngslc1.slcop) {
    // An SLC file that is not to be kept is treated as a work file, without any complaint: it is
    // deleted unless debug option 124 is on.
    if (ngslc1.kpslc && !ngslc2.delnewslc) {
      c.named(ngslc1.slcun, "SLC file is");
      c.reported("SLC file", ngslc1.slcun);
      c.close(ngslc1.slcun, "keep");
    } else {
      c.close(ngslc1.slcun, c.kpdlch);
    }
    ngslc1.slcop = false;
  }
  if (lg.dspop) {
    c.named(ngrun1::dspun, "Display file is");
    c.close(ngrun1::dspun, "keep");
    lg.dspop = false;
  }
  if (lg.iwkop) c.close(un.iwkun, c.kpdlch), lg.iwkop = false;
  if (lg.ewkop) c.close(un.ewkun, "delete"), lg.ewkop = false;
  if (lg.uwkop) c.close(un.uwun, c.kpdlch), lg.uwkop = false;
  if (e2wk.e2kop) c.close(e2wk.e2kun, "delete"), e2wk.e2kop = false;
  if (lg.sbtop) c.close(un.sbtun, c.kpdlch), lg.sbtop = false;
  if (lg.pnsop) c.close(un.pnsun, "delete"), lg.pnsop = false;
  if (lg.ensop) c.close(un.ensun, c.kpdlch), lg.ensop = false;
  if (lg.luop) c.close(un.envun, "keep"), lg.luop = false;
  // This flag still being set means the new LU file was not completed. A sound run stops here,
  // while a broken one deletes the file.
  if (lg.savelu) {
    if (!c.isfatl) sequential_items::stop(kEndOfRunName, "E-SAVELU should be false", termination::prog_err_id, errmes);
    c.close(un.saveun, "delete");
    kx_output::kx_to_out_1('t', 0, "(Incomplete new LU file has been deleted.)");
    lg.savelu = false;
  }

  namespace w = ngmemwf;
  // `op` is taken by reference so that the caller's own open flag is cleared once the file is
  // closed.
  const auto work = [&](bool use, bool& op, std::int32_t unit) {
    if (use && op) c.close(unit, c.kpdlch), op = false;
  };
  work(w::usefgawk, w::fgawkop, w::fgawkun);
  work(w::usemvwk, w::mvwkop, w::mvwkun);
  work(w::usesol1wk, w::sol1wkop, w::sol1wkun);
  work(w::usemstsolwk, w::mstsolwkop, w::mstsolwkun);
  // The condensation work file was closed when written: opened again only
  // to delete it.
  if (w::iscndwkfil && !c.isfatl && c.kpdlch == "delete") {
    std::int32_t cndun = 0;
    kxuni2("new", cndun, "CNDWKU", errmes);
    bool ok = false;
    opflpn(cndun, w::cndwkfil.trimmed(), "old", "unformatted", ok, errmes);
    if (ok) {
      clseq(cndun, "delete", errmes);
      w::iscndwkfil = false;
    }
    kxuni2("end", cndun, "CNDWKU", errmes);
  }
  work(w::usesimwk, w::simwkop, w::simwkun);

  // A master deletes the work files of its servants.
  const auto& ms = mslave::state;
  if (ms.ismaster && !c.isfatl && !keep_work) {
    for (std::int32_t k = 1; k <= 3; ++k) {
      // Servants are numbered from 1 but the array starts at 0, so servant 2 is looked up at index
      // 1.
      if (!ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) continue;
      mslave_methods::masterdeleteslaveworkfiles(k, errmes);
      c.note();
    }
  }

  if (!iscmdf) return;
  const auto& v = kxbas1_variables::state;
  if (!c.isfatl) {
    rt::ftext<512> full;
    // With a known current directory the Command file is shown with its full name; otherwise it is
    // shown as it was given.
    if (v.currentdirectoryknown) {
      kxflpn(v.currentdirectory.trimmed(), v.cmdfil.trimmed(), full.ref(), errmes);
    } else {
      full = v.cmdfil.view();
    }
    c.note();
    // Tested again because building the full name may itself have failed. In that case control
    // falls through to the short message at the end.
    if (!c.isfatl) {
      kx_output::kx_to_out_1('t', 0,
                             R"(\\n (Inputs have been taken from the Command file\\b ")" + std::string(full.trimmed()) +
                                 "\")");
      if (ngbas1::newcmffilewritten != 0) {
        kx_output::kx_to_out_1('t', 0,
                               R"( [This Command file was produced by inserting command-line parameter values    into the original Command file\\b ")" +
                                   std::string(ngbas1::origcmfname.trimmed()) + "\".]");
      }
      return;
    }
  }
  // Reached on a broken run or when the full name could not be built. It uses the Command file
  // name as given, so it does not depend on kxflpn.
  kx_output::kx_to_out_1('t', 0, " Inputs have been taken from the Command file" + std::string(v.cmdfil.trimmed()));
}
