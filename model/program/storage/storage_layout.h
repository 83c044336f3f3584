// What a model program declares about its storage: for every coefficient,
// update array and variable that has an array, the element type, the rank
// and where each extent comes from (the size of a set, or a number built in
// when the program was generated). The storage engine serves any model from
// such a table; nothing else about a model's arrays is written down in code.
//
//   using namespace model_program;
//   layout l;
//   l.coefficients = 3;                                   // CSNO 1..3
//   l.coefficient_rows = {{real(S(2), S(1)), numbers("1, 3")},
//                         {integer(fixed(1)), numbers("2")}};
//   l.updated = numbers("3");                             // update array of 3
//   l.variables = 1;
//   l.variable_rows = {{real(S(1), fixed(8, 21)), numbers("1")}};  // 8 stands for set 21
//   install_storage(l);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model_program {

// The element types of the model's arrays: 4-byte reals and 4-byte integers
// (update twins, 8-byte reals, have the shape of their coefficient).
enum class element : std::uint8_t { real4, int4 };

// One dimension of an array: the size of set `set` read when the array is
// allocated, or (set 0) the fixed extent `fixed`. A fixed extent other than
// the 1 of a single value stands for a set whose size was built in; where
// that set is known, `built_for` names it and the allocation checks that the
// set has exactly that size.
struct extent {
  std::int32_t set = 0;
  std::int32_t fixed = 0;
  std::int32_t built_for = 0;
  bool operator==(const extent&) const = default;
};
constexpr extent S(std::int32_t set) { return {set, 0, 0}; }
constexpr extent fixed(std::int32_t n, std::int32_t built_for = 0) { return {0, n, built_for}; }

// Element type and one extent per dimension, dimension 1 first (rank 1 to 7;
// a single value is rank 1 with the fixed extent 1).
struct shape {
  element type = element::real4;
  std::vector<extent> dims;
  int rank() const { return static_cast<int>(dims.size()); }
  bool operator==(const shape&) const = default;
};
template <class... E>
shape real(E... e) {
  return {element::real4, {e...}};
}
template <class... E>
shape integer(E... e) {
  return {element::int4, {e...}};
}

// A shape and every number that has it.
struct shape_row {
  shape s;
  std::vector<std::int32_t> numbers;
};

struct layout {
  // Coefficient numbers run 1..coefficients; a number in no row has no
  // array here (a character-valued coefficient keeps its values in the
  // library's character memory).
  std::int32_t coefficients = 0;
  std::vector<shape_row> coefficient_rows;
  // Coefficients that have an update array (of the coefficient's shape).
  std::vector<std::int32_t> updated;
  // Variable numbers run 1..variables; a number in no row has no array.
  std::int32_t variables = 0;
  std::vector<shape_row> variable_rows;
};

// The numbers of a list written as in the model's tables: "1, 3-30, 93".
// A malformed list throws std::invalid_argument.
std::vector<std::int32_t> numbers(std::string_view list);

// "" when the layout is sound: every row number inside its range and in one
// row only, ranks 1 to 7, set numbers and fixed extents positive, every
// updated number a real coefficient with an array. Otherwise the first fault.
std::string layout_fault(const layout& l);

}  // namespace model_program
