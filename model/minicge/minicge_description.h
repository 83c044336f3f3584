// What the example model program hands to the shared main program.
#pragma once

#include "model/program/main/model_description.h"

namespace minicge {

const model_program::model_description& description();

}  // namespace minicge
