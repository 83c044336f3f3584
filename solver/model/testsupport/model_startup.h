// Test support of the model start-up (solver/model/model_startup.h): the
// table capacities the table tests allocate with, the statement file's counts
// with `spare` entries more in the set and subset tables and room for the
// extra update-status entry in the logical-file table.
#pragma once

#include <cstdint>

#include "solver/model/model_startup.h"

namespace kx_testing {

model_startup::table_capacities spare_capacities(const axs_values& v, std::int32_t spare);

}  // namespace kx_testing
