// The steps of the routine frame that do not belong inline in a routine:
// everything around the body, and the cold paths of the guarded operations.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/program/frame/eval.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/observer.h"
#include "model/program/frame/routine.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/action_timing.h"
#include "solver/model/aritherror.h"
#include "solver/model/assertion_failures.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc3.h"
#include "solver/model/levels_updates.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngier.h"
#include "solver/model/nonzero_counts.h"
#include "solver/model/sets/element_store.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/ngrun1.h"

namespace frame {

namespace {
// Both enter and the closing steps ask this, so t0 is read only under the condition that set it.
// The two settings must not change while a routine is running.
bool timing_on() { return fvinc1::echo1 && ngrun1::rcpueachact; }
std::string_view kind_of(const identity& id) { return {id.prof.timing, 2}; }
}  // namespace

// Only the counter of the failing kind is written; the other keeps its former value. The operands
// and indices are shared by both kinds, so a later call overwrites them.
void record_failure(op_kind kind, std::int32_t opno, float rval1, float rval2, const where& at) {
  auto& e = aritherror::state;
  if (kind == op_kind::division) {
    e.errordivno = opno;
  } else {
    e.errorlogeno = opno;
  }
  e.errorrval1 = rval1;
  e.errorrval2 = rval2;
  e.numactiveind = at.n;
  // Values left from an earlier, longer index list are cleared here. Names and set numbers are
  // not, so entries past numactiveind in those two arrays have no meaning.
  e.errorindval.fill(0);
  for (std::int32_t k = 0; k < at.n; ++k) {
    e.errorindname[static_cast<std::size_t>(k)] = at.idx[k].name;
    // Values sit one slot above their names and set numbers, and slot 0 stays 0. With indices c =
    // 7 and r = 3, the names fill slots 0 and 1 while errorindval begins 0, 7, 3.
    e.errorindval[static_cast<std::size_t>(k) + 1] = at.idx[k].value;
    e.errorindsetno[static_cast<std::size_t>(k)] = at.idx[k].setno;
  }
}

void report_arith_error(std::int32_t ier, std::int32_t axtun, rt::text_ref errmes) {
  // An observer that answers true replaces the library's report, and control goes back to the
  // caller, which then carries on with its next step.
  if (seam::current != nullptr && seam::current->arith_error(ier)) return;
  ngier(ier, axtun, errmes);
}

void missing_state(std::string_view what, std::string_view message) {
  // The observer hears of it before the error stop, while the process is still running.
  if (seam::current != nullptr) seam::current->missing_state(what);
  termination::error_stop("FRAME", message, termination::prog_err_id);
  rt::end_process(rt::kExitInternal);
}

// Kind 'i' is shown under the letter c: number 42 gives "array c00042" for the observer and
// "coefficient 42" in the message. Kinds 'v' and 'u' keep their letter, and any kind other than
// these two is worded as a coefficient.
void no_storage(char kind, std::int32_t number) {
  std::string what = kind == 'v' ? "variable " : kind == 'u' ? "update array of coefficient " : "coefficient ";
  char name[24];
  std::snprintf(name, sizeof name, "array %c%05d", kind == 'i' ? 'c' : kind, number);
  missing_state(name, "E-No storage for " + what + std::to_string(number));
}

void no_subset_map(std::int32_t ssno) {
  missing_state("subset " + std::to_string(ssno), "E-No map for subset " + std::to_string(ssno));
}

// Gives the 1-based place in the subset-map store where the map of subset ssno begins, n being its
// number of entries. In the passes that lay out the store it first assigns that place; in the
// others it relies on the place assigned earlier.
std::int64_t subset_place(const identity& id, std::int32_t ssno, std::int64_t n, rt::text_ref errmes) {
  auto& start = nbngcom1::ssmpst;
  if ((fvinc1::prelim || psimmod1::postsimpass2) && fvinc1::runtss && ssno >= 1 && ssno <= start.size()) {
    // The map goes right after the entries in use. With nssmp = 100 and n = 20 it starts at 101
    // and room for 120 is asked for. nssmp itself is not advanced here.
    start(ssno) = fvinc6::nssmp + 1;
    ngincpi8(fvinc6::nssmp + n, fvinc6::dssmp, "DSSMP", errmes);
  }
  // The number must be checked before start(ssno) is read; the block above merely skips a number
  // out of range.
  if (ssno < 1 || ssno > start.size()) no_subset_map(ssno);
  const std::int64_t first = start(ssno);
  // An empty subset needs no map, so with n = 0 the start is returned unchecked and may be less
  // than 1. For other subsets the last entry, first + n - 1, must also lie within the store.
  if (n > 0 && first < 1) no_subset_map(ssno);
  if (n > 0 && first + n - 1 > fvinc6::ssmp.size()) {
    termination::error_stop(id.callinfo.view(), "E-Subset place outside the subset-map store", termination::prog_err_id);
    rt::end_process(rt::kExitInternal);
  }
  return first;
}

// Opens a routine: timer, call-info name, action record, then the observer, which therefore sees
// the record complete. Each call needs one matching pop, through skipped or leave. With timing
// off, t0 is left untouched.
void enter(const identity& id, double& t0, rt::text_ref errmes) {
  if (timing_on()) ngicpu1act(kind_of(id), t0, errmes);
  // The padded name is copied whole (the stack's field has its length);
  // the pop matches it by the same characters' address.
  kx_callinfo::callinfo_push(id.callinfo.padded());
  // This call comes before the record is rewritten, so the record still names the previous action
  // while it runs; the second kxaprw below runs under the new one.
  if (id.prof.poll_before_record) kxaprw(id.before.view(), " ", errmes);
  auto& e = aritherror::state;
  static_assert(decltype(e.currentaction)::length == decltype(id.action)::length &&
                decltype(e.currentaction2)::length == decltype(id.place)::length);
  // Copies the whole field with its padding, so nothing of a longer earlier name remains. The
  // equal lengths asserted above make the copy fit.
  std::memcpy(e.currentaction.data(), id.action.buf, decltype(id.action)::length);
  std::memcpy(e.currentaction2.data(), id.place.buf, decltype(id.place)::length);
  e.currentigno = id.igno;
  e.currentigtp = std::string_view(id.prof.igtp, 2);
  e.currentactno1 = id.actno1;
  e.currentactno2 = id.actno2;
  kxaprw(id.before.view(), id.place.view(), errmes);
  if (seam::current != nullptr) seam::current->routine_started(id);
}

// Ends a routine that enter opened but whose body does not run. It pops the name itself, so leave
// must not follow it.
void skipped(const identity& id, char why) {
  if (seam::current != nullptr) seam::current->routine_skipped(id, why);
  kx_callinfo::callinfo_pop(id.callinfo.view());
}

// Neither finish nor complete_update pops the call-info name, so a routine that ran needs this as
// its last step.
void leave(const identity& id) { kx_callinfo::callinfo_pop(id.callinfo.view()); }

void finish(const identity& id, double t0, eval& ev, rt::text_ref errmes) {
  if (seam::current != nullptr) seam::current->routine_finished(id, ev);
  // Counts are printed only for a body without an error.
  if (fvinc1::echo1 && ev.ier == 0) {
    switch (id.prof.counts_kind) {
      case counts::zero_divides:
        nbedz(ev.nzdz, ev.zdz, ev.nndz, ev.ndz, "fm", errmes);
        break;
      case counts::nonzeros:
        if (fvinc1::fmrhsc) {
          ngenz2(ev.smnz, ev.rhsnz, errmes);
        } else {
          nbecnz(ev.smnz, errmes);
        }
        break;
      case counts::none:
        break;
    }
  }
  if (timing_on()) ngcpu1act(kind_of(id), t0, id.igno, id.timing_no, errmes);
  // A refused quotient only notes its code and lets the body go on with 1.0, so its report is made
  // here, after the timing is closed. The call below is reached only if the report returns.
  if (ev.ier != 0) report_arith_error(ev.ier, ev.axtun(), errmes);
  kxaprw2(true, ev.axtun(), false, 0, id.during.view(), id.place.view(), errmes);
}

void complete_update(const identity& id, update_context& ctx, double t0, float* current, float* changes,
                     std::int64_t count) {
  if (seam::current != nullptr) {
    // The observer's call takes an eval, and an update has none to offer, so it gets an empty one
    // with no error and zero counts.
    const eval none(ctx.axtun, ctx.errmes, 0.0f, 0.0f);
    seam::current->routine_finished(id, none);
  }
  kxaprw2(true, ctx.axtun, false, 0, id.during.view(), id.place.view(), ctx.errmes);
  // A negative count becomes 0; cast directly to size_t it would give spans of enormous length.
  const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  // Shown to the observer before nguda2, which receives the same array as writable.
  if (seam::current != nullptr) seam::current->update_changes(id, std::span<const float>(changes, n));
  nguda2(ctx.dwkun, nbngcom1::dwkpos(id.csno), ctx.kstep, ctx.nstep, fvinc1::method.view(), nbngcom1::cssize(id.csno),
         std::span<const float>(current, n), std::span<float>(changes, n), true, id.update_kind, ctx.errmes);
  if (timing_on()) ngcpu1act(kind_of(id), t0, id.igno, 0, ctx.errmes);
  kxaprw2(true, ctx.axtun, true, id.csno, id.completing.view(), " ", ctx.errmes);
}

// The position is module state and would otherwise carry over from the assertion before.
void assertion_begin() { ngbas1::numassfailpos = 0; }

void assertion_check::fail(std::span<const std::int32_t> values, std::span<const std::int32_t> setnos) {
  if (seam::current != nullptr && seam::current->assertion_failure(id_, values, setnos)) {
    holds = false;
    return;
  }
  // The report reads up to 15 index values and set numbers, unused ones 0.
  rt::farray<std::int32_t, 1> args(15), sets(15);
  // The shorter of the two lists decides, up to the 15 the arrays hold; with 3 values and 2 set
  // numbers, 2 pairs are passed.
  const std::size_t n = std::min<std::size_t>({values.size(), setnos.size(), 15});
  for (std::size_t k = 0; k < n; ++k) {
    args(static_cast<std::int64_t>(k) + 1) = values[k];
    sets(static_cast<std::int64_t>(k) + 1) = setnos[k];
  }
  const std::string_view label = id_.object.len == 0 ? std::string_view(" ") : id_.object.view();
  namespace t = nbngcom1;
  // holds is passed before it is cleared below, so the call sees the state left by the failures
  // before this one.
  ngasf1(holds, static_cast<std::int32_t>(n), label, args, sets, t::mmnst, t::stadd, fvinc3::stel, fvinc3::mmel,
         errmes_);
  holds = false;
}

// Closes the assertion after its elements have been checked, whether or not one failed; holds
// carries the result. An observer that answers true takes the place of ngasf2.
void assertion_check::end() {
  if (seam::current != nullptr && seam::current->assertion_end(id_, holds)) return;
  const std::string_view label = id_.object.len == 0 ? std::string_view(" ") : id_.object.view();
  ngasf2("ng", label, holds, errmes_);
}

}  // namespace frame
