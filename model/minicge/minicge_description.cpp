#include "model/minicge/minicge_description.h"

#include "model/minicge/minicge_layout.h"
#include "model/minicge/minicge_numbers.h"
#include "model/minicge/minicge_routines.h"

namespace minicge {

namespace {

constexpr model_program::formula_block kFormulaBlocks[] = {&m00001, &m00002, &m00003};
constexpr model_program::formula_block kCondensationBlocks[] = {&m00004};
constexpr model_program::submatrix_block kSubmatrixBlocks[] = {&m00005};
constexpr model_program::backsolve_block kBacksolveBlocks[] = {&m00006};
constexpr model_program::update_block kUpdateBlocks[] = {&m00007};

}  // namespace

const model_program::model_description& description() {
  static const model_program::model_description d{
      .identity = "<minicge 18-DEC-2026 (a Nimro-generated program)>",
      .auxiliary_stem = kProgramName,
      .creation_time = kCreationTime,
      .install_folder = "KXDIR",
      // The storage was built for the layout's numbers of coefficients and
      // variables.
      .layout_coefficients = storage_layout().coefficients,
      .layout_variables = storage_layout().variables,
      .layout_sets = 3,
      .storage_layout = &storage_layout(),
      .formula_blocks = kFormulaBlocks,
      // The last write to a new file, S to SHARES, is in m00002.
      .completion_after = 2,
      .condensation_blocks = kCondensationBlocks,
      .submatrix_blocks = kSubmatrixBlocks,
      .backsolve_blocks = kBacksolveBlocks,
      .update_blocks = kUpdateBlocks,
  };
  return d;
}

}  // namespace minicge
