// The statement table of the Command file and the two reading passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"

// Capacity of the statement table.
inline constexpr std::int32_t MSCMD = 130;

// The 121 statement prototypes in table order. Entry 15 (the method) offers
// "path" only when debug option 130 is set.
std::vector<std::string> input_options();

// One reading pass over kxcm::cmflines: `prelim` 1 counts the statements and
// characters, 0 stores them (and stops the run when any statement was
// refused; otherwise frees the raw lines).
void ngrcmf(std::int32_t prelim, rt::text_ref errmes);
