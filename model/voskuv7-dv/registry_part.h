// One file's share of voskuv7-dv's registry: the rows of the routines it
// holds and the blocks it holds. Each file of blocks or routines hands over
// one part; routines() joins them in block order.
#pragma once

#include <span>

#include "model/program/frame/registry.h"

namespace voskuv7_dv {

struct registry_part {
  std::span<const frame::routine_info> routines;
  std::span<const frame::block_info> blocks;
};

}  // namespace voskuv7_dv
