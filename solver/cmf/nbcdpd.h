// The start-up report: one line per thing this run of the program can do.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Writes the capability lines on `unit` (0: the terminal). A run that can
// create the Equations file must have skipped the SMD file (`skpsmd`); a run
// without simulation and without any action stops when `nacfat` is true.
void nbcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            rt::text_ref errmes);
