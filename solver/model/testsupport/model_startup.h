// Test support: the generated main program's start-up from the auxiliary
// files on, played in its order, for the start-up test and the table
// reader's fuzz target:
//
//   ngoaxf, ngipnv, ngraxs       (the caller's)
//   copy_counts                  the statement file's counts into their modules
//   allocate_model_tables        one allocation of every model table
//   ngcaxd, ngcgrn               (the caller's)
//   read_status_and_updates      TPCR and the status list, PGCN and the updates
//   ngrxt1
//   read_mappings                NOMF and the set-mapping table
//   ngrxt2
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"
#include "solver/model/auxiliary_files.h"

namespace kx_testing {

// Sets the table counts of the model modules from what the statement file
// said.
void copy_counts(const axs_values& v);

// Allocates every model table with the counts in the modules: capacity the
// count (at least 1), sets and subsets with `spare` entries more, the
// logical files with room for the extra update-status entry.
void allocate_model_tables(const axs_values& v, std::int32_t spare, rt::text_ref errmes);

// Start-up headers of the table file read by the main program itself.
void read_status_and_updates(std::int32_t axtun, rt::text_ref errmes);
void read_mappings(std::int32_t axtun, rt::text_ref errmes);

}  // namespace kx_testing
