// The complementarity branches of the loops: a model with complementarities
// is first solved as an approximate run (one Euler solution whose steps may
// be shortened when a complementarity changes state), then the same
// subintervals again as the accurate run. The branches sit where the loops
// meet them: the attempt prologue switches between the runs, the end of a
// step of the approximate run checks the states and may redo the step, and
// the accurate-run step moves from the one run to the other.
//
// The complementarity routines themselves stop the run as not built, and
// start-up refuses models with complementarities, so a real run never
// reaches these branches.
#include <string>
#include <vector>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_commons.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/base/termination.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/print/column_output.h"
#include "solver/runctl/kxclose.h"
#include "solver/sim/complementarity.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/sim/extrapolation.h"
#include "solver/sim/pass_flags.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/sim/run_checks.h"
#include "solver/runstate/run_commons.h"

namespace model_program {

using namespace detail;

namespace {

// One column of the current multi-step solution (1 cumulative, 2 the first
// subtotal) as a view over its `tbcol` positions.
rt::farray_view<float, 1> solution_column(std::int32_t column) {
  const std::int32_t k = ngrun1::kmstsl >= 1 ? ngrun1::kmstsl : 1;
  if (!fvinc5::mstsol.allocated() || fvinc5::tbcol <= 0) return rt::farray_view<float, 1>(nullptr, 0);
  return rt::farray_view<float, 1>(&fvinc5::mstsol(1, column, k), fvinc5::tbcol);
}

void print_column(std::string_view label, std::int32_t column) {
  say(label);
  kxtoar('t', 0, fvinc5::tbcol, solution_column(column), 1, fvinc5::tbcol, 1, kxmain1::errmes.ref());
}

// The cumulative solution and subtotal 1 after a step or after the
// approximate run (debug options 131 and 132).
void print_cumulative_and_subtotal(std::string_view when) {
  print_column("Cumulative solution, " + std::string(when) + ".", 1);
  if (fvinc5::nsubto > 0) print_column("Subtotal number 1, " + std::string(when) + ".", 2);
}

// The state checks of one action, between the 32-bit subset maps.
void check_states(std::string_view action, bool& cpsiok, bool pgdocp, double sidone) {
  auto& errmes = kxmain1::errmes;
  fvinc6::setupssi4(errmes.ref());
  ngcpsc(action, ngrun1::kstep, ngrun1::ksint, ngrun1::nsint, pgdocp, sidone, ngrcw1.autacc, cpsiok,
         pgdocp && fvinc1::pgdsim, ngrun1::wrslc, errmes.ref());
  fvinc6::deallssi4();
}

}  // namespace

// The attempt prologue of a complementarity simulation.
void main_program::complementarity_prologue() {
  auto& errmes = kxmain1::errmes;
  const complementarity_attempt run = attempt_run(l_.pgdocp, psimmod1::postsimjob, cplog1.cpdoap);
  if (run == complementarity_attempt::none) return;
  if (run == complementarity_attempt::accurate) {
    cplog1.cpdoap = false;
    cplog1.cpdoac = true;
  } else {
    if (ngrun1::ksinta > 1) {
      ngcpep(fvinc5::mmncol, fvinc5::cpxnap, fvinc5::cpshap, fvinc1::mmncvc, fvinc1::numcvc, fvinc1::cvcncp,
             fvinc5::mmlist, fvinc1::excmp, fvinc1::endcmp, fvinc5::texlst, fvinc5::exlst, fvinc5::tndlst,
             fvinc5::endlst, fvinc1::shcomp, fvinc5::tshlst, fvinc5::shlst, 400, ngdebg::debg, errmes.ref());
    }
    rt::ftext<6> method(fvinc1::method.view());
    bool extrap = l_.extrap;
    bool autacc = ngrcw1.autacc;
    ngcppr("approx", l_.opcf.cpstar, cplog7.cpskac, method.ref(), ngrun1::nsint, fvinc5::nmstsl, fvinc5::dmstsl,
           fvinc5::mstsl, l_.nmstps, extrap, autacc, l_.svef, l_.opcf.dsalls != 0, l_.opcf.wtalls != 0,
           ngrun1::dowr, l_.pgdods, dolevl.dolev, ngrun1::usoebc, ngrun1::ksinta, errmes.ref());
    fvinc1::method = method.view();
    l_.extrap = extrap;
    ngrcw1.autacc = autacc;
    cplog1.cpdoap = true;
    cplog1.cpdoac = false;
    if (!deb(182)) {
      cplog2.cpvrsl = true;
      cpdbl2.cpsdon = cpdbl2.cpstot = 0.0;
    }
  }
  fvinc5::nsubto = complementarity_subtotals(cplog1.cpdoap, cplog8.cpsubtotonapprox, ngsubt1.nsubtoac);
  if (fvinc5::nsubto > 0) {
    nglg1.pnsop = l_.saved_pnsop;
    nglg1.ensop = l_.saved_ensop;
  } else {
    nglg1.pnsop = nglg1.ensop = false;
  }
}

// The end of a step of the approximate run. Returns the backsolve
// step when the step is redone with a shorter length.
step main_program::approximate_step_end() {
  auto& errmes = kxmain1::errmes;
  if (deb(131)) print_cumulative_and_subtotal("after this step");
  if (deb(133)) {
    const auto cum = solution_column(1);
    const auto sub = solution_column(2);
    const auto differ = cum.size() > 0 ? differing_positions(&cum(1), &sub(1), fvinc5::tbcol)
                                       : std::vector<std::int32_t>{};
    for (const std::int32_t p : differ) say("Cum and subtotal 1 differ in position " + num(p) + ".");
    if (!differ.empty()) stop("E-cum and subtotal 1 different", termination::kInternalError);
  }
  check_states("end-step", l_.cpsiok, l_.pgdocp, l_.sidone);
  if (cplog2.cpvrsl) {
    ngcprs(cplog2.cprdos, cplog3.cprds2, cplog7.cpskac, fvinc5::nsubto, ngrun1::lfnowr, cpdbl2.cpslen, cpdbl2.cpsdon,
           cpdbl2.cpstot, l_.cpslor, l_.cpslfr, l_.opcf.cpslmf, l_.strhs != 0, l_.strhnz, ngun1.ewkun, 400,
           ngdebg::debg, errmes.ref());
    if (cplog2.cprdos) return step::backsolve;
  }
  return step::after_update;
}

// From the approximate to the accurate run.
step main_program::accurate_run() {
  auto& errmes = kxmain1::errmes;
  ngcshs("endmstsl", ngun1.swkun, ngrun1::kmstsl, ngrun1::ksint, l_.pgdocp && fvinc1::pgdsim, l_.sidone, l_.silen,
         errmes.ref());
  if (ngsubt1.nsubtoac > 0 && cplog8.cpsubtotonapprox) {
    std::int32_t ntoread = 0;
    fvinc5::ngarmstsol(true, ntoread, deb(123), errmes.ref());
    if (nglg1.pnsop) kxrew(ngun1.pnsun, errmes.ref());
    if (fvinc1::isextp) stop("E-Do not expect ISEXPT to be true", termination::kInternalError);
    for (std::int32_t col = 2; col <= ngsubt1.nsubtoac + 1; ++col) extrapolate_column(col);
  }
  ngcpsi(ngun1.swkun, fvinc1::numcvc, fvinc1::shcomp, fvinc1::cvctp, fvinc5::mmshk, fvinc5::tshock, fvinc5::shock,
         l_.sidone, l_.silen, 400, ngdebg::debg, errmes.ref());
  rt::ftext<6> method(fvinc1::method.view());
  bool extrap = l_.extrap;
  bool autacc = ngrcw1.autacc;
  ngcppr("accurate", l_.opcf.cpstar, cplog7.cpskac, method.ref(), ngrun1::nsint, fvinc5::nmstsl, fvinc5::dmstsl,
         fvinc5::mstsl, l_.nmstps, extrap, autacc, l_.svef, l_.opcf.dsalls != 0, l_.opcf.wtalls != 0, ngrun1::dowr,
         l_.pgdods, dolevl.dolev, ngrun1::usoebc, ngrun1::ksinta, errmes.ref());
  fvinc1::method = method.view();
  l_.extrap = extrap;
  ngrcw1.autacc = autacc;
  cplog2.cpvrsl = false;
  check_states("acc", l_.cpsiok, l_.pgdocp, l_.sidone);
  for (std::int32_t i = 1; i <= nbngcom1::numvc; ++i) nbngcom1::smnd(i) = 'y';
  if (cplog8.cpsubtotonapprox) {
    if (deb(132)) print_cumulative_and_subtotal("after approx run");
  } else {
    fvinc5::nsubto = ngsubt1.nsubtoac;
    check_subtotal_definitions();
  }
  say("KSINT=" + num(ngrun1::ksint));
  if (ngrun1::ksint == 1) {
    say("Calling NGALANPCV2 to re-initialise coeffs");
    ngalanpcv2(true, true, errmes.ref());
    say("Called NGALANPCV2 to re-initialise coeffs");
  }
  --ngrun1::ksint;
  --ngrun1::ksinta;
  return step::subinterval_head;
}

}  // namespace model_program
