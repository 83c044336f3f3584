// The example model's storage: the shape of every coefficient, update array
// and variable, by number (see minicge_tables.h for the numbers).
#pragma once

#include "model/program/storage/storage_layout.h"

namespace minicge {

const model_program::layout& storage_layout();

}  // namespace minicge
