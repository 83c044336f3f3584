// What a generated submatrix routine reads and writes, as sets: the shape
// each table's generated file lists for its routines (one struct for all
// tables, so that several tables' headers can meet in one file).
#pragma once

#include <cstdint>
#include <string_view>

namespace voskuv7_dv {

// Its equation's argument sets (the rows), its variable's component sets
// (the columns), its arrays and the subset maps it reads (number, small
// set, big set).
struct submatrix_shape {
  std::string_view name;
  std::int32_t eq_sets[7];
  std::int32_t var_sets[7];
  struct array {
    char type;  // 'r' binary32, 'i' 4-byte integer
    std::int32_t csno;
    std::int32_t sets[7];
  } arrays[12];
  struct map {
    std::int32_t ssno, small, big;
  } subsets[4];
};

}  // namespace voskuv7_dv
