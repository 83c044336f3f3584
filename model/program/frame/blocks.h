// Statement blocks as tables: a block is its ordered steps, run by one
// runner per family.
//
//   inline constexpr frame::formula_step m00002_steps[] = {
//       frame::subset_statement(55),
//       frame::read_write_display(71),
//       frame::formula(188, "s00004", &s00004, "VFP"),
//       frame::zero_divide_default(0.5f, 0.5f),
//   };
//   void m00002(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00002_steps); }
//
// Formula blocks (and condensation blocks): a routine's echo line and its
// do flag, the memory control around it, and the library statements, which
// run whatever the do flag (the library decides). Submatrix blocks: per
// equation its echo and call-info name, then its submatrices in order,
// library submatrices through ngcsm2w. Backsolve blocks: echo, routine,
// memory control after it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/program/frame/contexts.h"
#include "model/program/frame/identity.h"

namespace frame {

// ---- formula blocks ----

enum class step_kind : std::uint8_t {
  routine,
  read_write_display,   // ngdorwd(IG)
  set_statement,        // ngst("ng", IG, sertab)
  subset_statement,     // ngniss(IG)
  mapping_check,        // ngchmr(true, CSNO)
  allocation,           // ngal1c(CSNO), only in post-simulation pass 2
  membership_function,  // ng1mf(IG, fstpas)
  zero_divide_default,  // zdzval and/or ndzval, outside post-simulation passes 2 and 3
  range_checks,         // ngcaiv, once a pass, in the first pass or post-simulation pass 3
};

// When a step runs (besides its do flag).
enum class pass_condition : std::uint8_t {
  always,
  first_or_preliminary,  // fstpas or prelim
  post_simulation_2,     // postsimpass2
  post_simulation_2_or_3,
  not_post_simulation_2_or_3,
};

// The echo line of a routine step.
enum class echo_kind : std::uint8_t {
  formula,         // " Formula for 'NAME'"
  set_formula,     // " Formula for set 'NAME'"
  assertion_text,  // " Assertion "TEXT""
  assertion_line,  // " Assertion at line number L"
};

struct formula_step {
  step_kind kind = step_kind::routine;
  std::int32_t number = 0;  // IG, or CSNO for mapping checks and allocations
  std::string_view name;    // the routine's name (s00004)
  formula_routine routine = nullptr;
  echo_kind echo = echo_kind::formula;
  std::string_view object;  // coefficient or set name, assertion text
  std::int32_t nro_line = 0;
  pass_condition when = pass_condition::always;
  bool sets_zdz = false;
  bool sets_ndz = false;
  float zdz = 0.0f;
  float ndz = 0.0f;
};

constexpr formula_step formula(std::int32_t igno, std::string_view name, formula_routine r, std::string_view coef,
                               pass_condition when = pass_condition::always) {
  return {step_kind::routine, igno, name, r, echo_kind::formula, coef, 0, when};
}
constexpr formula_step set_formula(std::int32_t igno, std::string_view name, formula_routine r,
                                   std::string_view set) {
  return {step_kind::routine, igno, name, r, echo_kind::set_formula, set};
}
// An assertion: with a text, or (empty text) named by its NRO line.
constexpr formula_step assertion(std::int32_t igno, std::string_view name, formula_routine r, std::string_view text,
                                 std::int32_t nro_line) {
  return {step_kind::routine, igno, name, r, text.empty() ? echo_kind::assertion_line : echo_kind::assertion_text,
          text, nro_line};
}
constexpr formula_step read_write_display(std::int32_t igno) { return {step_kind::read_write_display, igno}; }
constexpr formula_step set_statement(std::int32_t igno) { return {step_kind::set_statement, igno}; }
constexpr formula_step subset_statement(std::int32_t igno) { return {step_kind::subset_statement, igno}; }
constexpr formula_step mapping_check(std::int32_t csno, pass_condition when = pass_condition::always) {
  formula_step s{step_kind::mapping_check, csno};
  s.when = when;
  return s;
}
constexpr formula_step allocation(std::int32_t csno) {
  formula_step s{step_kind::allocation, csno};
  s.when = pass_condition::post_simulation_2;
  return s;
}
constexpr formula_step membership_function(std::int32_t igno) {
  formula_step s{step_kind::membership_function, igno};
  s.when = pass_condition::first_or_preliminary;
  return s;
}
// The range checks of every coefficient with a range, at the end of the
// block that the statement order puts them in.
constexpr formula_step range_checks() { return {step_kind::range_checks}; }
// A zero-divide default statement; a value not given is left as it is.
constexpr formula_step zero_divide_default(float zdz, float ndz) {
  formula_step s{step_kind::zero_divide_default};
  s.when = pass_condition::not_post_simulation_2_or_3;
  s.sets_zdz = s.sets_ndz = true;
  s.zdz = zdz;
  s.ndz = ndz;
  return s;
}
constexpr formula_step zero_by_zero_default(float zdz) {
  formula_step s = zero_divide_default(zdz, 0.0f);
  s.sets_ndz = false;
  return s;
}
constexpr formula_step nonzero_by_zero_default(float ndz) {
  formula_step s = zero_divide_default(0.0f, ndz);
  s.sets_zdz = false;
  return s;
}

void run_formula_block(formula_context& ctx, std::span<const formula_step> steps);

// ---- submatrix blocks ----

enum class submatrix_step_kind : std::uint8_t { equation, library, routine };

struct submatrix_step {
  submatrix_step_kind kind = submatrix_step_kind::routine;
  std::int32_t number = 0;  // submatrix number (library and routine steps)
  std::string_view name;    // equation name, or the routine's name
  submatrix_routine routine = nullptr;
  ctext<32> callinfo;       // an equation's call-info name
};

// An equation: its submatrices follow until the next equation.
constexpr submatrix_step equation(std::string_view name) {
  submatrix_step s{submatrix_step_kind::equation, 0, name};
  s.callinfo.add("Equation ").add(name);
  return s;
}
constexpr submatrix_step library_submatrix(std::int32_t number) {
  return {submatrix_step_kind::library, number};
}
constexpr submatrix_step submatrix(std::int32_t number, std::string_view name, submatrix_routine r) {
  return {submatrix_step_kind::routine, number, name, r};
}

void run_submatrix_block(submatrix_context& ctx, std::span<const submatrix_step> steps);

// ---- backsolve blocks ----

struct backsolve_step {
  std::int32_t igno = 0;
  std::string_view name;  // the routine's name
  backsolve_routine routine = nullptr;
  std::string_view variable;
  std::string_view equation;
};

constexpr backsolve_step backsolve(std::int32_t igno, std::string_view name, backsolve_routine r,
                                   std::string_view variable, std::string_view equation) {
  return {igno, name, r, variable, equation};
}

void run_backsolve_block(backsolve_context& ctx, std::span<const backsolve_step> steps);

// ---- update blocks (the update chain) ----

// An update item (echo `Update of "NAME"`, the routine, memory control
// after it) or a range check of a coefficient's updated values (ngpcuv);
// a check that clears contsi ends the block at once.
enum class update_step_kind : std::uint8_t { update, range_check };

struct update_step {
  update_step_kind kind = update_step_kind::update;
  std::int32_t number = 0;  // IGNO of an update, CSNO of a range check
  std::string_view name;    // the routine's name
  update_routine routine = nullptr;
  std::string_view coefficient;
};

constexpr update_step update(std::int32_t igno, std::string_view name, update_routine r, std::string_view coef) {
  return {update_step_kind::update, igno, name, r, coef};
}
constexpr update_step range_check(std::int32_t csno) { return {update_step_kind::range_check, csno}; }

void run_update_block(update_context& ctx, std::span<const update_step> steps);

}  // namespace frame
