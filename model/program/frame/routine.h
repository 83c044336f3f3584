// The one frame of every generated routine: the services' steps around a
// routine's body, in the order the services rely on, with the family's
// differences read from the identity's profile.
//
//   void s00081(frame::formula_context& ctx) {
//     static constexpr auto id = frame::formula_identity("XWCONSHR", 503, 81, 1806, frame::divides::zero_divide_mode);
//     frame::run_formula(id, ctx, [&](frame::eval& ev) { ...loops... });
//   }
//
// Steps: timing start (echo and per-action timing), call-info push, (an
// update polls here once), the current-action record, the check before;
// the gate (do flag; a submatrix's variable flag and doeq); the body; the
// counts (zero divides, nonzeros) with echo while ier is 0; timing stop;
// the error report when ier is set; the check after (an update then
// completes through nguda2, stops its timing and checks again); an
// assertion's end; the pop. A skipped routine still pushes, records,
// checks before and pops.
#pragma once

#include <cstdint>
#include <span>

#include "model/program/frame/arith.h"
#include "model/program/frame/contexts.h"
#include "model/program/frame/eval.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/observer.h"
#include "solver/base/fixed_text.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/nbngcom1.h"

namespace frame {

// The steps before the gate; `t0` receives the timing start.
void enter(const identity& id, double& t0, rt::text_ref errmes);
// The place in the subset-map store of the flags a set formula leaves for
// subset `ssno`, one per element of its big set of `n` elements: in the
// passes that work out sets it is reserved first (the set statement after
// the formula advances the count). A place never reserved, or one that
// does not lie inside the store, stops the run before anything is written
// outside the store.
std::int64_t subset_place(const identity& id, std::int32_t ssno, std::int64_t n, rt::text_ref errmes);
// The steps after the body. Returns normally unless a service stops.
void finish(const identity& id, double t0, eval& ev, rt::text_ref errmes);
// The pop.
void leave(const identity& id);
// A skipped routine (its gate said no): the observer hears of it, the pop.
void skipped(const identity& id, char why);

// The do flag of statement `igno` ('y' for a statement outside the table).
inline char statement_flag(std::int32_t igno) {
  const auto& doig = nbngcom1::doig;
  if (igno < 1 || igno > doig.size()) return 'y';
  return doig(igno);
}

// The failure handling of an assertion's body.
class assertion_check {
 public:
  explicit assertion_check(const identity& id, rt::text_ref errmes) : id_(id), errmes_(errmes) {}
  bool holds = true;
  // One failing element: the values of the active indices and their sets.
  void fail(std::span<const std::int32_t> values, std::span<const std::int32_t> setnos);
  void fail(std::initializer_list<std::int32_t> values, std::initializer_list<std::int32_t> setnos) {
    fail(std::span<const std::int32_t>(values.begin(), values.size()),
         std::span<const std::int32_t>(setnos.begin(), setnos.size()));
  }
  // After the check after the body: the end of a failed assertion.
  void end();

 private:
  const identity& id_;
  rt::text_ref errmes_;
};

// A formula, set formula or condensation formula: `body(eval&)`.
template <class Body>
void run_formula(const identity& id, formula_context& ctx, Body&& body) {
  double t0 = 0.0;
  enter(id, t0, ctx.errmes);
  if (statement_flag(id.igno) == 'n') {
    skipped(id, 'd');
    return;
  }
  eval ev(ctx.axtun, ctx.errmes, fvinc1::zdzval, fvinc1::ndzval);
  body(ev);
  finish(id, t0, ev, ctx.errmes);
  leave(id);
}

// An assertion: `body(eval&, assertion_check&)`; the holds flag and the failure
// count start afresh.
void assertion_begin();
template <class Body>
void run_assertion(const identity& id, formula_context& ctx, Body&& body) {
  double t0 = 0.0;
  enter(id, t0, ctx.errmes);
  if (statement_flag(id.igno) == 'n') {
    skipped(id, 'd');
    return;
  }
  assertion_begin();
  eval ev(ctx.axtun, ctx.errmes, fvinc1::zdzval, fvinc1::ndzval);
  assertion_check as(id, ctx.errmes);
  body(ev, as);
  finish(id, t0, ev, ctx.errmes);
  if (!as.holds) as.end();
  leave(id);
}

// A backsolve: `body()` (no error code; the checks report what the
// processor flags).
template <class Body>
void run_backsolve(const identity& id, backsolve_context& ctx, Body&& body) {
  double t0 = 0.0;
  enter(id, t0, ctx.errmes);
  eval ev(ctx.axtun, ctx.errmes, 0.0f, 0.0f);
  body(ev);
  finish(id, t0, ev, ctx.errmes);
  leave(id);
}

// An update: `body()` stores the changes in the update array; the frame
// then checks, hands the array to nguda2 with the coefficient's current
// values (`count` elements each), stops the timing and checks again.
void complete_update(const identity& id, update_context& ctx, double t0, float* current, float* changes,
                     std::int64_t count);
template <class Body>
void run_update(const identity& id, update_context& ctx, float* current, float* changes, std::int64_t count,
                Body&& body) {
  double t0 = 0.0;
  enter(id, t0, ctx.errmes);
  eval ev(ctx.axtun, ctx.errmes, 0.0f, 0.0f);
  body(ev);
  complete_update(id, ctx, t0, current, changes, count);
  leave(id);
}

}  // namespace frame
