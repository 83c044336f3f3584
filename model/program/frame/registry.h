// The registry of a model's routines and blocks: per routine its name,
// family, numbers and object; per block its ordered steps. A model program
// keeps its tables as constants and hands them over as one
// `model_routines` (the main program, the routine runner and the tests
// iterate them):
//
//   inline constexpr frame::routine_info routines[] = {
//       {.name = "s00004", .id = &s00004_id, .run = &s00004, .csno = 31},
//   };
//   inline constexpr frame::block_info blocks[] = {
//       {.name = "m00002", .formula_steps = m00002_steps, .run = &m00002},
//   };
//   const frame::model_routines& minicge::routines() { static const frame::model_routines m{routines, blocks}; return m; }
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/program/frame/blocks.h"
#include "model/program/frame/contexts.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/rows.h"

namespace model_program {
struct layout;
}

namespace frame {

// A routine's entry point, by family.
struct routine_fn {
  constexpr routine_fn() = default;
  constexpr routine_fn(formula_routine f) : formula(f) {}      // NOLINT: any family converts
  constexpr routine_fn(submatrix_routine f) : submatrix(f) {}  // NOLINT
  constexpr routine_fn(backsolve_routine f) : backsolve(f) {}  // NOLINT
  constexpr routine_fn(update_routine f) : update(f) {}        // NOLINT
  formula_routine formula = nullptr;
  submatrix_routine submatrix = nullptr;
  backsolve_routine backsolve = nullptr;
  update_routine update = nullptr;
};

// The evaluation rules a formula's body follows. `typed`: each operation
// in the type of its operands, left to right, a sum's top-level terms
// entering its total one at a time. `binary64_sums`: a right-hand side is
// itself a binary64 sum of its terms from +0.0, binary32 factors around a
// binary64 factor are combined first, and a minus before the whole
// right-hand side flips the sign after rounding.
enum class evaluation : std::uint8_t { typed, binary64_sums };

struct routine_info {
  std::string_view name;         // s00004
  const identity* id = nullptr;  // texts, statement number, family (id->prof.fam)
  routine_fn run;
  std::int32_t csno = 0;         // coefficient computed or updated
  std::int32_t vcno = 0;         // variable of a submatrix or backsolve
  std::int32_t eqno = 0;         // equation of a submatrix or backsolve
  const submatrix_counts* counts = nullptr;  // submatrices: ceqno, cvcno, row style
  std::int32_t divisions = 0;    // guarded divisions, numbered 1.. in evaluation order
  std::int32_t logarithms = 0;   // guarded logarithms
  evaluation rules = evaluation::typed;  // formulas: how the body evaluates
  family fam() const { return id->prof.fam; }
};

// A block's entry point and its steps (one of the step lists is set).
struct block_fn {
  constexpr block_fn() = default;
  constexpr block_fn(formula_block f) : formula(f) {}      // NOLINT
  constexpr block_fn(submatrix_block f) : submatrix(f) {}  // NOLINT
  constexpr block_fn(backsolve_block f) : backsolve(f) {}  // NOLINT
  constexpr block_fn(update_block f) : update(f) {}        // NOLINT
  formula_block formula = nullptr;
  submatrix_block submatrix = nullptr;
  backsolve_block backsolve = nullptr;
  update_block update = nullptr;
};

struct block_info {
  std::string_view name;  // m00002
  std::span<const formula_step> formula_steps;
  std::span<const submatrix_step> submatrix_steps;
  std::span<const backsolve_step> backsolve_steps;
  std::span<const update_step> update_steps;
  block_fn run;
  family fam() const {
    if (run.submatrix != nullptr) return family::submatrix;
    if (run.backsolve != nullptr) return family::backsolve;
    if (run.update != nullptr) return family::update;
    return family::formula;
  }
};

// The layout of one of the model's arrays: kind 'c' (coefficient), 'u'
// (update array of a coefficient) or 'v' (variable) and number; element
// type 'r' (binary32) or 'i' (4-byte integer); per dimension a set number,
// or a fixed extent written as its negative. Rank 0 is one value.
struct array_shape {
  char kind = 'c';
  std::int32_t number = 0;
  char type = 'r';
  std::int32_t rank = 0;
  std::int32_t dims[7]{};
};

// A model's routines and blocks, and where its arrays are laid out: the
// storage layout of its program (the routine runner then places a case's
// arrays in the storage engine), or, for a model without one, `shapes`.
struct model_routines {
  std::span<const routine_info> routines;
  std::span<const block_info> blocks;
  std::span<const array_shape> shapes;
  const model_program::layout* storage = nullptr;
};

const routine_info* find_routine(const model_routines& m, std::string_view name);
const block_info* find_block(const model_routines& m, std::string_view name);
const array_shape* find_shape(const model_routines& m, char kind, std::int32_t number);

}  // namespace frame
