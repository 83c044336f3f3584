// The pieces both step solvers share: the stops, the condensed variables'
// argument lists, the LHS read back from the Equations file and the heading
// of a pass.
#include <algorithm>

#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/runstate/ngun1.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/equations_file.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"

namespace ngsim_kx {

namespace t = nbngcom1;

// The message must be in errmes before the stop, which takes its text from there. The throw ends
// the caller's work even when error_stop returns, so code after a call to fail_in can rely on the
// checked condition.
void fail_in(std::string_view rname, std::string_view message, std::int32_t code, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(rname, errmes.view(), code);
  throw stop_returned{};
}

// Packs the argument lists of the variables with status c one after another. With list lengths 2,
// 1, 3 and only the first and third condensed, source entries 1-2 go to places 1-2 and entries 4-6
// to places 3-5.
void condensed_argument_lists(std::string_view rname, rt::text_ref errmes) {
  std::int64_t off = 0, pos = 0;
  std::int32_t k = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const std::int32_t n = t::vcnind(v);
    if (t::vcstat(v) == 'c') {
      ++k;
      fvinc1::cvcnin(k) = n;
      for (std::int32_t a = 1; a <= n; ++a) {
        // pos is raised before the test, so filling exactly dcvcsn places is accepted and the next
        // entry stops before it is written.
        if (++pos > fvinc1::dcvcsn) fail_in(rname, "E-DCVCSN error", termination::prog_err_id, errmes);
        fvinc1::cvcstn(pos) = t::vcstn(off + a);
      }
    }
    // Advances for skipped variables too, otherwise the next condensed one would copy its
    // predecessor's arguments.
    off += n;
  }
}

void read_equations_file(std::string_view rname, bool later_must_match, rt::text_ref errmes) {
  const std::int32_t numcvc = fvinc1::numcvc;
  rt::farray<rt::ftext<15>, 1> names;
  rt::farray<std::int32_t, 1> ncomp;
  // At least one element is requested, so the arrays exist even with no condensed variables.
  if (!alloc_protocol::try_allocate(names, std::max(numcvc, 1)) ||
      !alloc_protocol::try_allocate(ncomp, std::max(numcvc, 1)))
    allocation_stop(rname, errmes);
  kxrew(ngun1.eqsun, errmes);
  std::int32_t nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  rdeq4(ngun1.eqsun, numcvc, "NUMCVC", fvinc5::mmnrow, "MMNROW", ngmnz::mmnz1, "MMNZ1", ngmnz::mmnz, "MMNZ",
        fvinc5::mmncol, "MMNCOL", 1, 1, fvinc1::model, fvinc1::vers, fvinc1::modid, nvar, names, ncomp, nequat, totnz,
        ngmnz::eqcoef, ngmnz::eqrow, totnum, fvinc5::colptr, errmes);
  // Otherwise the sizes in the file become the run's sizes.
  if (later_must_match && ngrun1::kmstsl > 1) {
    // A later multi-step solution solves the same system as the first.
    if (nequat != fvinc1::totrow) fail_in(rname, "TOTROW is not equal TROW1", termination::prog_err_id, errmes);
    if (totnum != fvinc1::totcol) fail_in(rname, "TOTCOL is not equal TCOL1", termination::prog_err_id, errmes);
  } else {
    fvinc1::totrow = nequat;
    fvinc1::totcol = totnum;
  }
  ngmnz::eqnz = totnz;
  if (nvar != numcvc) fail_in(rname, "NUMCVC is not equal NCVC1", termination::prog_err_id, errmes);
}

// The short wording needs one subinterval and a single pass. Pass 2 of 4 is numbered, and with
// several subintervals even pass 1 of 1 is, followed by the subinterval.
void print_step_beginning(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint) {
  using m_str::str_from_int;
  if (ngrun1::nsint == 1) {
    if (kstepa == 1 && npassa == 1) {
      kx_output::kx_to_out_1('t', 0, R"(\\n (Beginning a simulation.))");
    } else {
      kx_output::kx_to_out_5('t', 0, R"(\\n (Beginning simulation for pass number )", str_from_int(kstepa), " of a ",
                             str_from_int(npassa), "-pass simulation.)");
    }
  } else {
    kx_output::kx_to_out_7('t', 0, R"(\\n (Beginning simulation for pass number )", str_from_int(kstepa), " of a ",
                           str_from_int(npassa), R"(-pass simulation,\\n   subinterval )", str_from_int(ksint), ".)");
  }
}

}  // namespace ngsim_kx
