// What the voskuv7-dv model program hands to the main program: its identity,
// auxiliary files, creation time, storage layout and blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/program/frame/registry.h"
#include "model/program/main/model_description.h"

namespace voskuv7_dv {

const model_program::model_description& program_description();

// The model's blocks in the order a pass calls them, phase by phase, taken
// from a registry: the formula blocks up to the last of the model's own
// formulas (m00020), the condensation-formula blocks after it, then the
// submatrix, backsolve and update blocks, each list by block number. The
// closure is completed after the formula blocks numbered up to m00017, so
// `completion_after` counts those present; a block that joins the registry
// later takes its place in its list without any other change.
struct block_order {
  std::vector<const frame::block_info*> formulas;
  std::size_t completion_after = 0;
  std::vector<const frame::block_info*> condensations;
  std::vector<const frame::block_info*> submatrices;
  std::vector<const frame::block_info*> backsolves;
  std::vector<const frame::block_info*> updates;
};

inline constexpr std::int32_t kLastOwnFormulaBlock = 20;  // m00020
inline constexpr std::int32_t kCompletionAfterBlock = 17;  // m00017

// The number of a block named "m" and five digits (m00017: 17), -1 for any
// other name.
std::int32_t block_number(std::string_view name);

block_order order_blocks(const frame::model_routines& registry);

}  // namespace voskuv7_dv
