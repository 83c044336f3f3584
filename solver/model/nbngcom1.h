// The model's description tables held at run time: per-object columns indexed
// by the object's number, each table with its count and its capacity (the
// capacity always equals the columns' extent).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

// One header per table; each owns its columns and its reset.
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_loops.h"
#include "solver/model/nbngcom1_sets.h"
// List arrays sized from the statement file, and 4-byte subset-map copies.
#include "solver/model/nbngcom1_lists.h"
// --- statement action times ---
#include "solver/model/nbngcom1_actiontimes.h"

// Statement, formula, set-mapping, update and equation tables.
#include "solver/model/nbngcom1_equations.h"
#include "solver/model/nbngcom1_formulas.h"
#include "solver/model/nbngcom1_list_capacities.h"
#include "solver/model/nbngcom1_mappings.h"
#include "solver/model/nbngcom1_statements.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/nbngcom1_updates.h"
// Read, write, display, transfer and logical-file tables.
#include "solver/model/nbngcom1_dataio.h"
// Counts from the statement file used by the table file's reader.
#include "solver/model/nbngcom1_counts.h"

namespace nbngcom1 {

// The seed of the run-time uniform generator as it was right after kxsrnd,
// so that a later part of the run can put it back and repeat the sequence.
inline rt::farray<std::int32_t, 1> origseedvalues;

// Frees every column and sets the counts and capacities to 0.
inline void reset_state() {
  origseedvalues.deallocate();
  reset_sets();
  reset_coefvar();
  reset_loops();

  reset_statements();
  reset_formulas();
  reset_mappings();
  reset_updates();
  reset_equations();
  reset_dataio();
  // list arrays and 4-byte subset-map copies
  reset_lists();
  // Counts from the statement file.
  reset_counts();
  reset_actiontimes();  // statement action times
}

}  // namespace nbngcom1
