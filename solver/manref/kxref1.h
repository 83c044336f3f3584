// The built-in list of manual references: for every reference identifier that
// a message of the solver names, the number and title of the manual section.
//
// The rows are constant data (kxref1.cpp). Five routines hand them out: the
// row count, the date of the list, and one fill routine per column that writes
// rows 1..count of a caller's array, padding included, and nothing else.
//
//   std::int32_t n;  getnhelpid(n);
//   setmanref_id(ids, n);          // ids(1..n) hold the identifiers
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"

// Field widths of the three columns.
inline constexpr std::size_t manref_id_length = 20;
inline constexpr std::size_t manref_sectionno_length = 12;
inline constexpr std::size_t manref_text_length = 70;

// One field of a column: raw characters, blank-padded by the fill routines.
// Deliberately not rt::ftext: the store's arrays start as NUL bytes and the
// store checks that a fill reached the last row.
using manref_id_field = std::array<char, manref_id_length>;
using manref_sectionno_field = std::array<char, manref_sectionno_length>;
using manref_text_field = std::array<char, manref_text_length>;

// One row of the list as it is written in the source.
struct manref_row {
  std::string_view id;
  std::string_view sectionno;
  std::string_view title;
};

// getnhelpid: sets `count` to the number of rows of the list.
void getnhelpid(std::int32_t& count);
// gethelpdate: sets `date` to the date (YYYYMMDD) of the list.
void gethelpdate(std::int32_t& date);
// Fill routines: write rows 1..count into elements 1..count of the caller's
// array. `extent` is the caller's declared size; it is not used, so the caller
// passes an array of at least the row count.
void setmanref_id(rt::farray_view<manref_id_field, 1> ids, std::int32_t extent);
void setmanref_sectionno(rt::farray_view<manref_sectionno_field, 1> secnos, std::int32_t extent);
void setmanref_text(rt::farray_view<manref_text_field, 1> titles, std::int32_t extent);

namespace kxref1 {
// The rows themselves, in the manual's reading order (for tests and tools).
std::span<const manref_row> rows();
}  // namespace kxref1
