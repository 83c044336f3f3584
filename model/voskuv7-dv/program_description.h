// What the voskuv7-dv model program hands to the main program: its identity,
// auxiliary files, creation time, storage layout and blocks.
#pragma once

#include "model/program/main/model_description.h"

namespace voskuv7_dv {

const model_program::model_description& program_description();

}  // namespace voskuv7_dv
