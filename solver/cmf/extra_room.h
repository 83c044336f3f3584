// Room in the model tables for what the extra statements add.
//
// The tables are sized at start-up with counts that leave out the sets,
// subsets and statements some extra statements add (one-element sets of
// element arguments, implied subsets, the sets of SET equations), so a
// valid Command file could find a table full. These grow the table instead
// (the keeping resize: entries kept, new ones marked), to at least `need`
// entries and at least double plus one.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// The set table, with the set-expression count arrays that follow it.
void nbs_room_for_sets(std::int32_t need, rt::text_ref errmes);
void nbs_room_for_subsets(std::int32_t need, rt::text_ref errmes);
void nbs_room_for_statements(std::int32_t need, rt::text_ref errmes);
