// What a model program hands to the main program: its identity, its storage
// routines and its generated blocks. The main program is the same for every
// model; only these values differ.
//
// A model program's main() is one call:
//
//   int main(int argc, char** argv) {
//     return model_program::run_model_program(minicge::description(), argc, argv);
//   }
//
// The description is read for the whole run, so it must outlive the call (a
// function-local static or a namespace-scope constant).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace frame {
// Context records of the block families (model/program/frame/contexts.h):
// one record per call, a field per run-state item a block of the family
// reads; the main program fills them.
struct formula_context;    // formula and condensation-formula blocks
struct submatrix_context;  // submatrix blocks
struct backsolve_context;  // backsolve blocks (one call per solution column)
struct update_context;     // update blocks
}  // namespace frame

namespace model_program {

struct layout;  // the storage layout (model/program/storage/storage_layout.h)

using formula_block = void (*)(frame::formula_context&);
using submatrix_block = void (*)(frame::submatrix_context&);
using backsolve_block = void (*)(frame::backsolve_context&);
using update_block = void (*)(frame::update_context&);

// The model's storage routines, when a model does not use the shared storage
// engine with a layout (`model_description::storage_layout`). `install` fills
// the library's storage callbacks and runs first thing, before any library
// call; the other four allocate and free all update arrays and all variable
// arrays (from the set sizes in the model tables), reporting failures through
// `errmes` as the library does.
struct storage_routines {
  void (*install)() = nullptr;
  void (*allocate_updates)(rt::text_ref errmes) = nullptr;    // all update arrays
  void (*free_updates)(rt::text_ref errmes) = nullptr;        // all update arrays
  void (*allocate_variables)(rt::text_ref errmes) = nullptr;  // all variable arrays
  void (*free_variables)(rt::text_ref errmes) = nullptr;      // all variable arrays
};

struct model_description {
  // Identity text handed to the start-up and printed with the program's
  // version (at most 70 characters), e.g.
  // "<minicge 01-JAN-2026 (a Nimro-generated program)>".
  std::string_view identity;
  // Stem of the Auxiliary Statement and Table files (the program's name).
  std::string_view auxiliary_stem;
  // Routine name of the main program's error stops and program name of the
  // start-up; program version written into the files it creates.
  std::string_view program_name = "NGPROG";
  std::int32_t program_version = 41000;
  // The Auxiliary Statement file version the program requires.
  std::int32_t axs_version = 62;
  // Creation time of the program, compared with both auxiliary files
  // ("at HH:MM:SS on DD-MMM-YYYY", at most 40 characters).
  std::string_view creation_time;
  // Install folder recorded when the translator ran (printed at start-up).
  std::string_view install_folder;

  // What the storage layout was built for: the numbers of coefficients,
  // variables and sets (0: not checked). The tables read from the auxiliary
  // files must fit them even when the creation times are not compared.
  std::int32_t layout_coefficients = 0;
  std::int32_t layout_variables = 0;
  std::int32_t layout_sets = 0;

  // The storage layout: the main program installs it first thing and
  // allocates and frees the update and variable arrays through the storage
  // engine. A model without a layout gives its own routines in `storage`.
  const layout* storage_layout = nullptr;
  storage_routines storage;

  // Formula blocks in the order a pass calls them, up to the last block of
  // the model's own formulas (the late shock point follows it). The closure
  // and the shocks are completed after block number `completion_after`
  // (1-based: after formula_blocks[completion_after - 1]; 0 before the first).
  std::span<const formula_block> formula_blocks;
  std::size_t completion_after = 0;
  // Condensation-formula blocks, called after the formula blocks.
  std::span<const formula_block> condensation_blocks;
  std::span<const submatrix_block> submatrix_blocks;
  std::span<const backsolve_block> backsolve_blocks;
  std::span<const update_block> update_blocks;
};

// Runs the model program: the main program with this description, from the
// command line (argc, argv as main() has them) to the end of the run.
// Returns the process exit code (0 normal end, 1 error, 2 error "E2",
// 4 internal error).
int run_model_program(const model_description& model, int argc, char** argv);

}  // namespace model_program
