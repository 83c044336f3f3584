// The runners of the statement blocks.
#include "model/program/frame/blocks.h"

#include <string>

#include "model/program/frame/observer.h"
#include "model/program/frame/routine.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/model/coefficient_submatrix.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/datafiles/ngdorwd.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/membership_functions.h"
#include "solver/model/memory_control.h"
#include "solver/model/range_checks.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/range_checks.h"
#include "solver/model/sets/mapping_methods.h"
#include "solver/model/sets/ngniss.h"
#include "solver/model/sets/ngst.h"
#include "solver/runstate/psimmod1.h"

namespace frame {

namespace {

// Reads the pointer afresh on each call and may give null, so callers test it before use. With no
// observer installed, the blocks make the real library calls.
observer* watcher() { return seam::current; }

// Decides whether a step is due. Only fstpas comes from the context; the other flags are globals
// read at the moment of the call, so the answer can differ between two steps of one block if
// something between them changes a flag.
bool holds(pass_condition when, const formula_context& ctx) {
  switch (when) {
    case pass_condition::always:
      return true;
    case pass_condition::first_or_preliminary:
      return ctx.fstpas || fvinc1::prelim;
    case pass_condition::post_simulation_2:
      return psimmod1::postsimpass2;
    case pass_condition::post_simulation_2_or_3:
      return psimmod1::postsimpass2 || psimmod1::postsimpass3;
    case pass_condition::not_post_simulation_2_or_3:
      return !psimmod1::postsimpass2 && !psimmod1::postsimpass3;
  }
  // A value that no case names counts as due, so the step runs rather than being dropped.
  return true;
}

// An observer that returns true takes the place of the library call; on false, or with no
// observer, the call for the chosen side of the step is made.
void memory(std::int32_t igno, bool before, rt::text_ref errmes) {
  if (watcher() != nullptr && watcher()->memory_control(igno, before)) return;
  if (before) {
    ngchmembefig(igno, errmes);
  } else {
    ngchmemaftig(igno, errmes);
  }
}

// True means the observer has dealt with the statement and the caller must leave out its own
// library call. Callers that have a pass condition test it first, so the observer is not asked
// about a step that is not due.
bool library(library_action what, std::int32_t number) {
  return watcher() != nullptr && watcher()->library_statement(what, number);
}

// The echo line of a routine step, built only when it is written.
void echo(const formula_step& s) {
  // For a kind that no case names, the line stays as constructed and is still written.
  m_str::str line;
  switch (s.echo) {
    case echo_kind::formula:
      line = m_str::concat_str_char(m_str::concat_char_str(" Formula for '", m_str::str_from_line_char(s.object)), "'");
      break;
    case echo_kind::set_formula:
      line = m_str::concat_str_char(m_str::concat_char_str(" Formula for set '", m_str::str_from_line_char(s.object)),
                                    "'");
      break;
    case echo_kind::assertion_text:
      line = m_str::concat_str_char(m_str::concat_char_str(" Assertion \"", m_str::str_from_line_char(s.object)),
                                    "\"");
      break;
    case echo_kind::assertion_line:
      line = m_str::concat_char_str(" Assertion at line number ", m_str::str_from_int(s.nro_line));
      break;
  }
  kx_output::kx_to_out_1('t', 0, line);
}

// The statement flag has three outcomes: 'n' skips the step, 'y' runs it and echoes it if echo1 is
// on, and another value runs it without an echo. The observer is told 'p' for a pass condition
// that fails and 'd' for a flag of 'n'.
void run_routine_step(formula_context& ctx, const formula_step& s) {
  if (!holds(s.when, ctx)) {
    if (watcher() != nullptr) watcher()->step_skipped(s.name, 'p');
    return;
  }
  if (fvinc1::echo1 && statement_flag(s.number) == 'y') echo(s);
  if (statement_flag(s.number) == 'n') {  // read again after the echo
    if (watcher() != nullptr) watcher()->step_skipped(s.name, 'd');
    return;
  }
  // Both skips return above this point, so a skipped step makes neither the before nor the after
  // memory call.
  memory(s.number, true, ctx.errmes);
  if (watcher() != nullptr) watcher()->calling(s.name);
  s.routine(ctx);
  memory(s.number, false, ctx.errmes);
}

}  // namespace

// Steps run strictly in table order, and each condition is tested only when its step is reached.
// Read, write, display, set and subset statements ignore `when` and run on every pass. No step
// ends the block early, and errmes is not examined between steps.
void run_formula_block(formula_context& ctx, std::span<const formula_step> steps) {
  for (const formula_step& s : steps) {
    switch (s.kind) {
      case step_kind::routine:
        run_routine_step(ctx, s);
        break;
      case step_kind::read_write_display:
        if (!library(library_action::read_write_display, s.number)) ngdorwd(s.number, ctx.errmes);
        break;
      case step_kind::set_statement:
        if (!library(library_action::set, s.number)) ngst("ng", s.number, ctx.sertab, ctx.errmes);
        break;
      case step_kind::subset_statement:
        if (!library(library_action::subset, s.number)) ngniss(s.number, ctx.errmes);
        break;
      case step_kind::mapping_check:
        if (holds(s.when, ctx) && !library(library_action::mapping_check, s.number)) ngchmr(true, s.number, ctx.errmes);
        break;
      case step_kind::allocation:
        if (holds(s.when, ctx) && !library(library_action::allocation, s.number)) ngal1c(s.number, ctx.errmes);
        break;
      case step_kind::membership_function:
        if (holds(s.when, ctx) && !library(library_action::membership_function, s.number)) {
          ng1mf(s.number, ctx.fstpas, ctx.errmes);
        }
        break;
      case step_kind::range_checks:
        // This step has its own condition in place of `when`. With fstpas true and two such steps
        // in the table, the first does the checks and the second finds range_checked set; nothing
        // in this block clears it again.
        if ((ctx.fstpas || psimmod1::postsimpass3) && !ctx.range_checked) {
          if (!library(library_action::range_checks, 0)) {
            ngcaiv(ctx.kstepa, ctx.kmstsl, ctx.ksinta, ctx.autacc, psimmod1::postsimpass3, ctx.silen, ctx.minsil,
                   ctx.minsfl, ctx.udrtst, ctx.inrtst, ctx.ovok, ctx.contsi, ctx.errmes);
          }
          ctx.range_checked = true;
        }
        break;
      case step_kind::zero_divide_default:
        if (holds(s.when, ctx)) {
          // Each default is replaced only if the step sets it: with sets_zdz alone, ndzval keeps
          // its earlier value. The change holds for the steps that follow, so the position in the
          // table matters.
          if (s.sets_zdz) fvinc1::zdzval = s.zdz;
          if (s.sets_ndz) fvinc1::ndzval = s.ndz;
          if (watcher() != nullptr) watcher()->zero_divide_defaults(fvinc1::zdzval, fvinc1::ndzval);
        }
        break;
    }
  }
}

void run_submatrix_block(submatrix_context& ctx, std::span<const submatrix_step> steps) {
  // At most one equation name from this block is on the call stack at a time: for equations A and
  // B the order is push A, pop A, push B, pop B.
  const submatrix_step* open = nullptr;  // the equation whose name is pushed
  for (const submatrix_step& s : steps) {
    switch (s.kind) {
      case submatrix_step_kind::equation:
        if (open != nullptr) kx_callinfo::callinfo_pop(open->callinfo.view());
        if (ctx.doeq && fvinc1::echo1) {
          kx_output::kx_to_out_1('t', 0,
                                 m_str::concat_str_char(m_str::concat_char_str(R"(\\n Equation ')",
                                                                               m_str::str_from_line_char(s.name)),
                                                        "'"));
        }
        // Pushed even when the echo is off, since the later pop depends only on `open`.
        kx_callinfo::callinfo_push(s.callinfo.view());
        open = &s;
        break;
      case submatrix_step_kind::library: {
        if (watcher() != nullptr && watcher()->library_submatrix(s.number)) break;
        const bool svef = !fvinc1::fmrhsc;  // read afresh for every library submatrix
        ngcsm2w(ctx.doeq, ctx.axsun, ctx.kstepa, fvinc1::echo1, ctx.ewkun, fvinc1::kzc, ctx.ndewk, svef, ctx.strhs,
                ctx.strhnz, false, 0, ctx.errmes);
        break;
      }
      case submatrix_step_kind::routine:
        // Cleared before each routine so that a value left by an earlier one does not carry over;
        // library steps leave it alone.
        ctx.calcnewterrsubmatrix = false;
        if (watcher() != nullptr) watcher()->calling(s.name);
        s.routine(ctx);
        break;
    }
  }
  // Closes the last equation, which has no successor to pop it. A table without equation steps
  // pushed nothing, so nothing is popped.
  if (open != nullptr) kx_callinfo::callinfo_pop(open->callinfo.view());
}

// Every step runs, with no pass condition or statement flag, and only the after side of the memory
// control is called.
void run_backsolve_block(backsolve_context& ctx, std::span<const backsolve_step> steps) {
  for (const backsolve_step& s : steps) {
    if (fvinc1::echo1) {
      kx_output::kx_to_out_5('t', 0, std::string_view(" Backsolving for variable '"), s.variable,
                             std::string_view("' using equation '"), s.equation, std::string_view("'"));
    }
    if (watcher() != nullptr) watcher()->calling(s.name);
    s.routine(ctx);
    memory(s.igno, false, ctx.errmes);
  }
}

void run_update_block(update_context& ctx, std::span<const update_step> steps) {
  for (const update_step& s : steps) {
    if (s.kind == update_step_kind::range_check) {
      // Either the observer or ngpcuv does the check, and contsi is tested after both. For update,
      // check, update with contsi false after the check, the first update has been made and stays,
      // while the second never runs.
      if (watcher() == nullptr || !watcher()->range_check(s.number, ctx.rtsiok, ctx.contsi)) {
        ngpcuv(s.number, "u", ctx.kstepa, ctx.kmstsl, ctx.ksinta, ctx.autacc, psimmod1::postsimpass3, ctx.silen,
               ctx.minsil, ctx.minsfl, ctx.udrtst, ctx.inrtst, ctx.rtsiok, ctx.contsi, ctx.errmes);
      }
      if (!ctx.contsi) return;  // the subinterval is to be redone: nothing more of the chain
      continue;
    }
    if (fvinc1::echo1) {
      kx_output::kx_to_out_1('t', 0,
                             m_str::concat_str_char(m_str::concat_char_str("Update of \"",
                                                                           m_str::str_from_line_char(s.coefficient)),
                                                    "\""));
    }
    if (watcher() != nullptr) watcher()->calling(s.name);
    s.routine(ctx);
    memory(s.number, false, ctx.errmes);
  }
}

}  // namespace frame
