// The model program's start-up from the auxiliary files on, the steps the
// main program takes between the statement file's counts and the tables:
//
//   ngoaxf, ngipnv, ngraxs       (their own headers)
//   copy_counts                  the statement file's counts into their modules
//   capacities                   the room of every table, extra statements included
//   allocate_model_tables        one allocation of every model table
//   ngcaxd, ngcgrn               (their own headers)
//   read_status_and_updates      TPCR and the status list, PGCN and the updates
//   ngrxt1
//   read_mappings                NOMF and the set-mapping table
//   ngrxt2
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"
#include "solver/model/auxiliary_files.h"

namespace model_startup {

// Sets the table counts of the model modules from what the statement file
// said.
void copy_counts(const axs_values& v);

// The extra statements counted on the Command file.
struct extra_counts {
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nextr = 0, nexig = 0;
};

// Capacities of the model tables.
struct table_capacities {
  std::int32_t cmv = 1, ig = 1, fm = 1, in = 1, rig = 1, st = 1, ss = 1, cs = 1, css = 1, wr = 1, tr = 1, rd = 1,
               ds = 1, fl = 1, vc = 1, vcs = 1, eq = 1, eqs = 1, occeq = 1, occvc = 1, cvc = 1, bvc = 1, cvs = 1,
               bvs = 1, cp = 1;
};

// The room of every table: the statement file's counts, the extra statements
// and, unless `no_spare` (a debug option), spare room for the statements the
// extra writes and displays add. Every capacity is at least 1; the variable
// and equation tables are sized only when the program solves equations, the
// argument sets of condensed and backsolved variables only when it
// simulates.
table_capacities capacities(const axs_values& v, const extra_counts& x, bool no_spare);

// Allocates every model table with these capacities (the set tables with
// their set-expression count arrays).
void allocate_model_tables(const table_capacities& c, rt::text_ref errmes);

// Start-up headers of the table file: "TPCR" and the status list, "PGCN"
// and the update tables ("UDTP", "UDLC", "UDNC", "UDCP", "UDCV").
void read_status_and_updates(std::int32_t axtun, rt::text_ref errmes);
// "NOMF" and the set-mapping tables ("MFDM", "MFCD", "MFGT"), the
// post-simulation flags of the mapping statements, the mapping values.
void read_mappings(std::int32_t axtun, rt::text_ref errmes);

}  // namespace model_startup
