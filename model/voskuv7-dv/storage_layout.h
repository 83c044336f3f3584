// The storage layout of the model program voskuv7-dv (887 coefficients, 52
// of them updated, 379 variables of which 352 have an array). The main
// program installs it first thing:
//
//   model_program::install_storage(voskuv7_dv::storage_layout());
#pragma once

#include "model/program/storage/storage_layout.h"

namespace voskuv7_dv {

const model_program::layout& storage_layout();

}  // namespace voskuv7_dv
