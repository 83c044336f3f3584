// Pieces shared by the two homogeneity checks (homotest, homocheck): which
// variables a test moves, the lists and tables they print to the terminal
// and log, and the opening of their report Header Array files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <span>
#include <utility>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace homo_report {

// `n` copies of `c`.
std::string rule(char c, std::int32_t n);
// Puts `message` into `errmes` and stops the run (error type `code`) in the
// name of `routine`.
[[noreturn]] void stop(std::string_view routine, rt::text_ref errmes, std::string_view message, std::int32_t code);
// A message in mode "t" (terminal and log).
void say(std::string_view text);
// The place in a vector of the 1-based index `i`.
inline std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }

// Whether the test ('r' real, else nominal) moves a variable of VPQ type
// `vpq` ("v" always; "p" in the nominal, "q" in the real test).
bool scaled(char test, char vpq);
// Whether `vpq` is a type the test holds unchanged ("n" always; "q" in the
// nominal, "p" in the real test).
bool held(char test, char vpq);

// A name of at most 12 characters (trailing blanks ignored) unchanged,
// else its first six characters, `joiner` and its last four.
std::string shortened(std::string_view name, std::string_view joiner);

// The header name of number `n` with four digits ("0012"). Numbers outside
// 0 .. 9999 have no such name: empty.
std::string header_number(std::int32_t n);

// Lists the in-system variables (status "c" or "b") of VPQ type "u" under
// their heading, with an empty line before the heading and after the list;
// nothing when there is none.
void list_unspecified();
// The heading of the change variables without ORIG_LEVEL value.
void say_no_orig_level_heading();

// A component text "name(e1,e2)" of `len` characters split into the name
// part and the element part (without the closing parenthesis); without "("
// the whole text is the name.
std::pair<std::string, std::string> split_component(std::string_view text, std::int32_t len);
// One line of the tables of listed components: the name part in 15
// characters, the metric text already laid out in 19, the count of
// nonzero metrics right-aligned in 10, the size left-aligned in 10, and the
// element part.
std::string table_line(std::string_view name, std::string_view metric19, std::int32_t count, std::int32_t size,
                       std::string_view elements);
// The rule under the tables' column line.
std::string table_rule();

// The Solution file's name less its suffix, trailing blanks removed.
std::string solution_root(rt::text_ref errmes);
// Takes a unit and opens `name` on it as a new Header Array file; a file
// that does not open stops the run (15500) in the name of `routine`.
std::int32_t open_report(const std::string& name, std::string_view routine, rt::text_ref errmes);

// The dimensions of a report header over one model object: its argument
// sets (from the set tables through kxreinf) followed by one dimension
// "Details" of `details_size` known elements whose names start at
// `details_address` in the header's element names.
struct header_sets {
  std::int32_t ndim = 0;
  rt::farray<std::int32_t, 1> sizes{15}, setno{15}, elad{15}, elno{15};
  rt::farray<rt::ftext<40>, 1> setnames{15};
  rt::farray<rt::ftext<1>, 1> status{15};
};
header_sets object_sets(std::int32_t nind, std::int32_t start, std::int32_t dpool, rt::farray_view<std::int32_t, 1> pool,
                        std::int32_t details_size, std::int32_t details_address, rt::text_ref errmes);
// Writes `data` (single precision, first index fastest) as a version-3
// header with those dimensions; `names` holds the element names, 12
// characters each.
void put_v3(std::int32_t unit, std::string_view header, const header_sets& sets, const std::string& names,
            std::span<float> data, std::string_view csname, std::string_view lname, bool report, rt::text_ref errmes);

}  // namespace homo_report
