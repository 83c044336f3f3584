// The few model tables a generated routine reads, filled from plain values:
// set sizes, subset maps, statement and variable do flags. The routine
// runner builds a case's state with them; tests build their fixtures.
//
//   frame::tables::sets({3, 2});                 // set 1 has 3 elements, set 2 has 2
//   frame::tables::subset(1, {1, 3});            // subset 1 is elements 1 and 3 of its big set
//   frame::tables::statement_flag(7, 'n');
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace frame::tables {

// Empties the tables below (and the entry list and counts of submatrices).
void reset();
// Set sizes 1..n (the set table holds at least `capacity` sets).
void sets(std::span<const std::int32_t> sizes, std::int32_t capacity = 0);
inline void sets(std::initializer_list<std::int32_t> sizes) {
  sets(std::span<const std::int32_t>(sizes.begin(), sizes.size()));
}
void set_size(std::int32_t setno, std::int32_t size);
// The map of subset `ssno`: positions in its big set, 1-based. Subsets are
// appended to the store in the order given.
void subset(std::int32_t ssno, std::span<const std::int64_t> positions);
inline void subset(std::int32_t ssno, std::initializer_list<std::int64_t> positions) {
  subset(ssno, std::span<const std::int64_t>(positions.begin(), positions.size()));
}
// Do flags of statements and variables (the tables grow to hold them,
// new entries 'y').
void statement_flag(std::int32_t igno, char flag);
void variable_flag(std::int32_t vcno, char flag);
// Left-hand-side layout of submatrix routines: rows before equation
// `eqno`, columns and components of variable `vcno`, the count table
// (equations x variables of the condensed system).
void equation(std::int32_t eqno, std::int32_t rows_before);
void variable(std::int32_t vcno, std::int32_t columns_before, std::int32_t components);
void counts(std::int32_t equations, std::int32_t variables);
// The entry list and merge arrays of submatrix rows, `mco` each.
void entry_list(std::int32_t mco);

}  // namespace frame::tables
