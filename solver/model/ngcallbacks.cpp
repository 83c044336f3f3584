// The post-simulation flag callbacks and their answers over the model tables.
#include "solver/model/ngcallbacks.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/model_stops.h"

namespace ngcallbacks {

namespace {

// The stored flag of entry `number` of `column`. An entry the column does
// not have is reported like a bad stored value rather than read.
char stored_flag(const rt::farray<char, 1>& column, std::int32_t number) {
  // Entries count from 1. The '?' is neither "n" nor "y", so check_flag rejects it: asked for
  // entry 3 of a column of 2, the default answers report PSIMCH="?" with number 3.
  if (number < 1 || number > column.size()) return '?';
  return column(number);
}

// Each default answer calls this after storing its flag in psimch, so the value tested is the one
// the caller would receive. Flags given by an installed callback do not pass through here.
void check_flag(rt::text_ref psimch, std::string_view key, std::int32_t number, std::string_view error,
                std::string_view routine, bool subset, rt::text_ref errmes) {
  if (psimch == "n" || psimch == "y") return;
  // The key brings its own comma and equals sign, so a flag "q" at subset declaration 2 prints as
  // PSIMCH="q", SSNO=2.
  kx_output::kx_to_out_2('t', 0, m_str::str_from_line_char("PSIMCH=\"" + std::string(psimch.trimmed()) + "\"" +
                                                           std::string(key)),
                         m_str::str_from_int(number));
  if (subset) {
    const std::int32_t ssno = number;
    // The number may have failed the range test in stored_flag, so it is checked against both set
    // columns before either is read. An unknown declaration prints 0 for both sets.
    const bool known = ssno >= 1 && ssno <= nbngcom1::ssltsn.size() && ssno <= nbngcom1::ssbgsn.size();
    const std::int32_t lit = known ? nbngcom1::ssltsn(ssno) : 0;
    const std::int32_t big = known ? nbngcom1::ssbgsn(ssno) : 0;
    kx_output::kx_to_out_4('t', 0, std::string_view("LitSetNo="), m_str::str_from_int(lit),
                           std::string_view(", BigSetNo="), m_str::str_from_int(big));
  }
  // The stop comes last because it ends the run; the lines above must be out before it.
  model_stops::stop(routine, errmes, error, termination::prog_err_id);
}

}  // namespace

// Set numbers of 0 or less get "n" without a table look-up. The subset and coefficient answers
// have no such case: there a number of 0 leads to the stop.
void default_nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes) {
  if (setno <= 0) {
    psimch = "n";
    return;
  }
  psimch = std::string(1, stored_flag(nbngcom1::stpostsim, setno));
  check_flag(psimch, ", SETNO=", setno, "E-Invalid value for STPOSTSIM", "NBSSTP", false, errmes);
}

void default_nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes) {
  psimch = std::string(1, stored_flag(nbngcom1::sspostsim, ssno));
  check_flag(psimch, ", SSNO=", ssno, "E-Invalid value for SSPOSTSIM", "NBSSSP", true, errmes);
}

void default_nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes) {
  psimch = std::string(1, stored_flag(nbngcom1::cspostsim, csno));
  check_flag(psimch, ", CSNO=", csno, "E-Invalid value for CSPOSTSIM", "NBSCSP", false, errmes);
}

}  // namespace ngcallbacks

void nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes) {
  // The entry is looked up at each call, so a callback installed or cleared later counts from the
  // next call on. An empty entry falls back to the default over the model tables.
  auto& f = ngcallbacks::callbacks.nbsstp;
  f ? f(setno, psimch, errmes) : ngcallbacks::default_nbsstp(setno, psimch, errmes);
}

void nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes) {
  auto& f = ngcallbacks::callbacks.nbsssp;
  f ? f(ssno, psimch, errmes) : ngcallbacks::default_nbsssp(ssno, psimch, errmes);
}

void nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes) {
  auto& f = ngcallbacks::callbacks.nbscsp;
  f ? f(csno, psimch, errmes) : ngcallbacks::default_nbscsp(csno, psimch, errmes);
}

// --- Storage callbacks ---
namespace {

// An entry the generated program did not fill is a defect of the program.
template <class F>
const F& storage_entry(const F& f, std::string_view routine, rt::text_ref errmes) {
  // Unlike the flag callbacks, storage has no default answer. The callers invoke the returned
  // entry at once, so an empty one has to stop here.
  if (!f) model_stops::stop(routine, errmes, "E-Storage callback not set", termination::prog_err_id);
  return f;
}

}  // namespace

void ngal1cv2(bool doalloc, bool doinit, std::int32_t csno, rt::text_ref errmes) {
  storage_entry(ngcallbacks::callbacks.ngal1cv2, "NGAL1CV2", errmes)(doalloc, doinit, csno, errmes);
}

// Goes through ngal1cv2 with both switches on, so it needs no callback entry of its own.
void ngal1c(std::int32_t csno, rt::text_ref errmes) { ngal1cv2(true, true, csno, errmes); }

void ngda1c(std::int32_t csno, rt::text_ref errmes) {
  storage_entry(ngcallbacks::callbacks.ngda1c, "NGDA1C", errmes)(csno, errmes);
}

// The holders are passed by reference, so whatever the callback points them at is seen by the
// caller.
void ngctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  storage_entry(ngcallbacks::callbacks.ngctp, "NGCTP", errmes)(csno, cvrp, cvdp, cvip, cscp, errmes);
}

void ngutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes) {
  storage_entry(ngcallbacks::callbacks.ngutp, "NGUTP", errmes)(csno, cvrp, cvdp, errmes);
}

void ngvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  storage_entry(ngcallbacks::callbacks.ngvtp, "NGVTP", errmes)(vcno, cvrp, cvdp, cvip, cscp, errmes);
}
