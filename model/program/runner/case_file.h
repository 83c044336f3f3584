// The case file of the routine runner (docs/routine-cases.md): read into a
// plain record, each value with the line it came from. A malformed line
// throws `case_error` naming it; whether the case fits the model is
// decided when it is run.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

class case_error : public std::runtime_error {
 public:
  case_error(std::int32_t line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  std::int32_t line() const noexcept { return line_; }

 private:
  std::int32_t line_;
};

template <class T>
struct at_line {
  std::int32_t line = 0;
  T value{};
};

struct named_flag {
  std::string name;
  bool value = false;
};
struct named_real {
  std::string name;
  std::uint32_t bits = 0;
};
struct named_char {
  std::string name;
  char value = ' ';
};
struct named_int {
  std::string name;
  std::int64_t value = 0;
};
struct set_size {
  std::int32_t setno = 0;
  std::int32_t size = 0;
};
struct subset_map {
  std::int32_t ssno = 0, small = 0, big = 0;
  std::vector<std::int64_t> positions;
};
struct do_flag {
  std::int32_t number = 0;
  char flag = 'y';
};
struct case_array {
  std::string name;  // c00031, u00011, v00013, colbf, shenv, ...
  char kind = 'r';   // r binary32, i 4-byte integer, d binary64, c character
  std::vector<std::int64_t> extents;
  std::vector<std::uint64_t> words;  // r: bits, d: bits, i: value (two's complement), c: the character
};

struct case_data {
  std::int32_t routine_line = 0;  // the routine or block record
  bool is_block = false;
  std::string target;
  std::vector<at_line<named_flag>> flags;
  std::vector<at_line<named_real>> reals;
  std::vector<at_line<named_char>> chars;
  std::vector<at_line<named_int>> ints;
  std::vector<at_line<set_size>> sets;
  std::vector<at_line<subset_map>> subsets;
  std::vector<at_line<do_flag>> statement_flags;
  std::vector<at_line<do_flag>> variable_flags;
  std::vector<at_line<case_array>> arrays;
  // Coefficients whose range check in an update block fails (rangefail).
  std::vector<at_line<std::int32_t>> range_failures;
};

// Reads a case; throws case_error for the first malformed line.
case_data read_case(std::istream& in);

// The words of a binary32 and a binary64 value as the files write them.
std::string hex32(std::uint32_t bits);
std::string hex64(std::uint64_t bits);

}  // namespace runner
