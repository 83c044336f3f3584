// The storing half of the shock reader: what happens to a statement's values
// once they sit in the value area (cmchsh_state.h). A coefficient named as
// the source is checked and its values fetched; the values of the shocked
// components are picked out of a "select from" list; final levels, changes,
// percentage changes and "rate%" values are turned into the shocks the
// variable's type needs, from its pre-simulation levels; additional shocks
// add to an existing shock and target shocks replace it; and the shocks are
// merged into the shock tables so that each variable's shocks stand in
// increasing component order, whichever statements gave them.
//
// The reader runs, per call:
//   start(s);
//   while (next statement, or next_made_up_statement(s)) { read it; finish_statement(s); }
//   end_statements(s);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/closure/cmchsh_state.h"

namespace shock_values {

// At the reader's start: an automated homogeneity simulation is announced and
// marked in s.homogeneity.
void start(cmchsh_data::state& s);

// In an automated homogeneity simulation, once no statement of the Command
// file is left: puts the next made-up statement ("shock X = uniform 1.0 ;"
// for a percentage-change variable, "percent_change X = uniform 1.0 ;" for
// a change variable) as the only statement of the store, in room of its
// own, and returns true; the reader then takes it like any other. False
// when every condensed variable has been visited (the Command file's store
// is then back in place), and always false in an ordinary run.
bool next_made_up_statement(cmchsh_data::state& s);

// A coefficient as the source of the values: `word` is the coefficient's
// name, with its argument list when one follows directly, starting at
// position `startpos` of statement s.st.cmdnum. Checks the coefficient
// against the statement's variable and puts its values into the value area
// (when there is room for them); returns how many values it has.
std::int32_t coefficient_values(cmchsh_data::state& s, std::string_view word, std::int32_t startpos);

// With the statement's values in the value area: picks, echoes, converts,
// applies additional and target shocks and stores them.
void finish_statement(cmchsh_data::state& s);

// After the last statement: the single zero shock of a closure-only run
// without shock statements (or the stop for a missing shock), the final
// status letters and the list of shocked components.
void end_statements(cmchsh_data::state& s);

}  // namespace shock_values
