// A servant's reads of its job file, the file its master writes for it
// before starting it. Action "cmffile": the master's Command-file name
// (header "MCMF") into mslave::state.mastercmffile.
#pragma once

#include <string_view>

#include "solver/base/fixed_text.h"

void ngrjsl(std::string_view action, rt::text_ref errmes);
