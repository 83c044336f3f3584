// The storage callbacks of a model program and their installation.
#include "model/program/storage/storage_callbacks.h"

#include <algorithm>
#include <string>

#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_families.h"
#include "model/program/storage/storage_stops.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc4.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/psimmod2.h"
#include "solver/print/lhs_texts.h"

namespace model_program {

namespace t = nbngcom1;

namespace {

// csno has an entry in the coefficient table's columns.
bool in_table(std::int32_t csno) { return csno >= 1 && csno <= t::csisallocated.size(); }

// Called before any check in ngctp and ngvtp, so that a return after a refusal leaves the holders
// parked instead of pointing at the array of an earlier call.
void park(ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, ngbas1::tpcsvcipointers& cvip,
          ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  ngbas1::nginitspv3(cvrp, errmes);
  ngbas1::nginitdpv3(cvdp, errmes);
  ngbas1::nginitipv3(cvip, errmes);
  ngbas1::nginitcp(cscp, errmes);
}

// Size and index layout of a coefficient just allocated: extents from its
// argument sets, column-major multipliers; positions past the last index
// repeat the last multiplier.
void record_layout(std::int32_t csno, rt::text_ref errmes) {
  // For two argument sets of sizes 2 and 3, csdim becomes 2, 3, 1, 1, 1, 1, 1 and csmult 1, 2, 2,
  // 2, 2, 2, 2. A coefficient without arguments gets 1 in all seven positions of both.
  std::int64_t size = 0;
  ngcvsizi8("cs", csno, size, errmes);
  t::csisallocated(csno) = true;
  t::cssize(csno) = size;
  // The tables have seven index positions per coefficient; the clamp keeps the loops below within
  // them whatever csnind holds.
  const std::int32_t n = std::clamp(t::csnind(csno), 0, 7);
  // csstnp gives the 1-based place in csstn where this coefficient's argument sets begin, so index
  // i is found at csstnp + i - 1.
  for (std::int32_t i = 1; i <= n; ++i) t::csdim(csno, i) = t::ssz(t::csstn(t::csstnp(csno) + i - 1));
  if (n >= 1) t::csmult(csno, 1) = 1;
  for (std::int32_t i = 2; i <= n; ++i) t::csmult(csno, i) = t::csmult(csno, i - 1) * t::csdim(csno, i - 1);
  const std::int64_t last = n == 0 ? 1 : t::csmult(csno, n);
  for (std::int32_t i = n + 1; i <= 7; ++i) {
    t::csdim(csno, i) = 1;
    t::csmult(csno, i) = last;
  }
}

}  // namespace

namespace callbacks {

void ngal1cv2(bool doalloc, bool doinit, std::int32_t csno, rt::text_ref errmes) {
  if (!doalloc) {
    // Numbers outside the table have no flag to test and go straight on to ssal1c.
    if (in_table(csno) && !t::csisallocated(csno)) {
      stops::refuse("NGAL1CV2", errmes, "E-Expect CSNO to be allocated", termination::prog_err_id);
      return;
    }
    dv_c5::ssal1c(false, doinit, csno, t::mmnst, t::ssz, errmes);
    return;
  }
  // Allocating twice does nothing: the values stay as they are, even with doinit set. To
  // initialise again, call without doalloc.
  if (in_table(csno) && t::csisallocated(csno)) return;
  dv_c5::ssal1c(true, doinit, csno, t::mmnst, t::ssz, errmes);
  if (!in_table(csno)) return;
  // When a refusal returned, nothing was allocated and nothing is recorded.
  if (storage::shape_of(storage::family::coefficient, csno) && !coefficient_allocated(csno)) return;
  record_layout(csno, errmes);
}

void ngda1c(std::int32_t csno, rt::text_ref errmes) { dv_c6::ssda1c(csno, errmes); }

void ngctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  park(cvrp, cvdp, cvip, cscp, errmes);
  if (ngbas1::usedoublec) {
    // The double holder would stay empty while the library reads it.
    stops::refuse("NGCTP", errmes, "E-Coefficients are held in single precision only", termination::prog_err_id);
    return;
  }
  if (in_table(csno) && !t::csisallocated(csno)) {
    kx_output::kx_to_out_3('t', 0, m_str::str_from_line_char(R"(\\n %% Coeff number )"), m_str::str_from_int(csno),
                           m_str::str_from_line_char(" \"" + std::string(t::csnam(csno).trimmed()) +
                                                     R"(" is not allocated yet are about to use it.\\n)"));
    stops::refuse("NGCTP", errmes, "E-Coeff not allocated", termination::prog_err_id);
    return;
  }
  // cstp has a size of its own, so csno is checked against it before the type is read.
  if (in_table(csno) && csno <= t::cstp.size() && t::cstp(csno) == 's') {
    auto& mem = t::cspostsim(csno) == 'n' ? fvinc4::chcsmem : psimmod2::chcsmemps;
    const std::int64_t k = t::cschwkst(csno);
    // The start is 1-based, and one past the end is accepted: with a memory of 10 characters, k =
    // 11 gives a view of length 0, while k = 12 is refused.
    if (k < 1 || k > mem.size() + 1) {
      kx_output::kx_to_out_1('t', 0,
                             R"(\\n %% Coeff number )" + std::to_string(csno) + " \"" +
                                 std::string(t::csnam(csno).trimmed()) + "\" starts at " + std::to_string(k) +
                                 ", outside the character memory of " + std::to_string(mem.size()) + ".");
      stops::refuse("NGCTP", errmes, "E-Character coefficient outside its memory", termination::prog_err_id);
      return;
    }
    // The view runs to the end of the memory, not to the end of this coefficient: with size 10 and
    // k = 4 it begins at the fourth character and has length 7. The caller has to keep to the
    // coefficient's own size.
    cscp.pcvalues1 = rt::farray_view<char, 1>(mem.data() + (k - 1), mem.size() - k + 1);
    return;
  }
  dv_c3::ssctp(csno, cvrp, cvdp, cvip, cscp, errmes);
}

void ngutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes) {
  ngbas1::nginitspv3(cvrp, errmes);
  ngbas1::nginitdpv3(cvdp, errmes);
  // Only an update array that has a shape but no storage stops here; a number without a shape is
  // left to ssutp.
  if (storage::shape_of(storage::family::update, csno) && !update_allocated(csno)) {
    kx_output::kx_to_out_1('t', 0, " %% Update array of coefficient " + std::to_string(csno) + " is not allocated.");
    stops::refuse("NGUTP", errmes, "E-Update array not allocated", termination::prog_err_id);
    return;
  }
  dv_u3::ssutp(csno, cvrp, cvdp, errmes);
}

void ngvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  // All four holders are parked, but ssvtp receives only the two real ones, so the integer and
  // character holders stay parked for every variable.
  park(cvrp, cvdp, cvip, cscp, errmes);
  if (ngbas1::usedoublev) {
    stops::refuse("NGVTP", errmes, "E-Variables are held in single precision only", termination::prog_err_id);
    return;
  }
  if (storage::shape_of(storage::family::variable, vcno) && !variable_allocated(vcno)) {
    kx_output::kx_to_out_1('t', 0, " %% Array of variable " + std::to_string(vcno) + " is not allocated.");
    stops::refuse("NGVTP", errmes, "E-Variable array not allocated", termination::prog_err_id);
    return;
  }
  dv_v3::ssvtp(vcno, cvrp, cvdp, errmes);
}

}  // namespace callbacks

void install_storage(const layout& l) {
  // The layout is checked before anything is changed. The loops below use n - 1 as an index
  // without a check of their own, so each number listed must lie between 1 and its count.
  if (const std::string fault = layout_fault(l); !fault.empty()) {
    rt::errmes_t errmes;
    stops::stop_now("INSTALL", errmes, "E-Storage layout: " + fault, termination::prog_err_id);
  }
  namespace s = storage;
  // Clears what an earlier model left before the tables are sized for this one, so installing
  // again starts from empty storage.
  s::reset_state();
  s::state.model = l;
  // -1 marks a number without a row, that is, without an array in the layout; the loops below
  // overwrite it for the numbers listed.
  s::state.cs_row.assign(static_cast<std::size_t>(l.coefficients), -1);
  s::state.vc_row.assign(static_cast<std::size_t>(l.variables), -1);
  s::state.updated.assign(static_cast<std::size_t>(l.coefficients), false);
  // Turns the rows around into a lookup by number. Rows holding the numbers 1, 3 and 2, 4 give
  // cs_row = 0, 1, 0, 1. A number listed in two rows would keep the later one.
  for (std::size_t r = 0; r < l.coefficient_rows.size(); ++r) {
    for (std::int32_t n : l.coefficient_rows[r].numbers) s::state.cs_row[static_cast<std::size_t>(n - 1)] = static_cast<std::int32_t>(r);
  }
  for (std::size_t r = 0; r < l.variable_rows.size(); ++r) {
    for (std::int32_t n : l.variable_rows[r].numbers) s::state.vc_row[static_cast<std::size_t>(n - 1)] = static_cast<std::int32_t>(r);
  }
  for (std::int32_t n : l.updated) s::state.updated[static_cast<std::size_t>(n - 1)] = true;
  // One empty slot per number, with or without a row, so that number n is at index n - 1 in these
  // tables as well. No array is allocated at this point.
  s::state.c.assign(static_cast<std::size_t>(l.coefficients), {});
  s::state.u.assign(static_cast<std::size_t>(l.coefficients), {});
  s::state.ud.assign(static_cast<std::size_t>(l.coefficients), {});
  s::state.v.assign(static_cast<std::size_t>(l.variables), {});
  s::state.installed = true;

  // Connected last, when the tables are complete, because the library reaches the engine through
  // these five entries.
  auto& cb = ngcallbacks::callbacks;
  cb.ngal1cv2 = callbacks::ngal1cv2;
  cb.ngda1c = callbacks::ngda1c;
  cb.ngctp = callbacks::ngctp;
  cb.ngutp = callbacks::ngutp;
  cb.ngvtp = callbacks::ngvtp;
}

}  // namespace model_program

void kxeqn1(std::int32_t eqnum, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  namespace t = nbngcom1;
  kxeqn0(eqnum, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true,
         t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, chr, lchar, errmes);
}
