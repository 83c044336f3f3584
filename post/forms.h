// The forms in which the post-processing programs hand results on: map
// files, the results form (a Header Array file of a header per variable),
// the information form (the model's sets, variables and closure as text),
// CSV files, and the arithmetic of accumulation and deviations.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/data/kxdyndim.h"
#include "post/solution.h"

namespace kxhar {
class THarData;
class TKXHeader;
}

namespace post {

// ---- map files ----------------------------------------------------------------------------
// A line per variable: its name, then the component numbers when only some
// components are meant.
struct map_line {
  std::string name;
  std::vector<std::int32_t> components;  // empty: all
};
std::vector<map_line> read_map(const std::string& file);
std::string map_text(const std::vector<map_line>& lines);
// The exogenous components of a closure as map lines (variables with none
// are left out).
std::vector<map_line> exogenous_map(const std::vector<closure_variable>& closure);

// ---- results per component ----------------------------------------------------------------
struct result_row {
  std::string name;  // "f(lab,agr)"
  std::int32_t var = -1, comp = 0;
  std::optional<double> value;  // none: endogenous and not retained
};
// The components a map names (all components of all variables without a
// map), in map order; a name or number the solution does not have ends the
// run naming it.
std::vector<result_row> select_results(const solution& s, const std::vector<map_line>* map);

// ---- the results form ---------------------------------------------------------------------
// A real header per variable of the solution, "0001" on in its order; long
// name the variable's name, a blank and its label; its argument sets with
// their element labels. A component without a result holds 0 and is listed
// in `missing`.
std::unique_ptr<kxhar::THarData> results_form(const solution& s, std::vector<std::string>* missing);
// The header map of a results form: a line per variable, its header, a
// blank and its name.
std::string header_map_text(const solution& s);
// The variable a header of a results form holds: the first word of its long
// name.
std::string form_variable(const std::string& long_name);

// ---- the information form -----------------------------------------------------------------
// Sets, variables with closure, change types and subsets in the solver's
// Closure Information file layout, then "#VBDSC" with the verbal
// description.
std::string information_form(const solution& s);

// ---- CSV ------------------------------------------------------------------------------------
struct csv_table {
  std::vector<std::string> heading;  // "Variable" and a name per column
  std::vector<std::string> rows;     // row names
  std::vector<std::vector<std::optional<double>>> cells;  // [row][column]
};
std::string csv_text(const csv_table& t);
csv_table read_csv(const std::string& file);
// The quoted form of a field when it needs quotes.
std::string csv_field(const std::string& s);

// ---- accumulation and deviations ----------------------------------------------------------
// The variable of a row name: the text before "(".
std::string row_variable(const std::string& row);
// Percentage changes compound, changes add.
double accumulate(char type, double a, double b);
// 100((1 + P/100)/(1 + B/100) - 1) for percentage changes, P - B for
// changes; false when there is no finite answer.
bool deviation(char type, double base, double policy, double& out);

// What a program does with a cell whose arithmetic fails: without "anf" the
// run fails naming it; with it the cell stays empty and is listed.
struct arithmetic_policy {
  bool not_fatal = false;
  std::vector<std::string> problems;
  // The answer, or none when v is not finite (which fails without anf).
  std::optional<double> check(double v, bool ok, const std::string& where);
};

// ---- real headers by their layout -------------------------------------------------
// Where a real header keeps its dimensions: file dimension k in slot 8 - k
// of its index, except a header read from the old matrix form ("2R"),
// which keeps rows in slot 6 and columns in slot 7.
struct layout {
  int nd = 0;
  std::array<std::int64_t, 8> len{};  // 1..nd
  std::array<std::size_t, 8> slot{};  // 1..nd
};
layout layout_of(const kxhar::TKXHeader& h);
// The index of an element given its place (1..) along each dimension.
kxdyndim::TDims index_of(const layout& l, const std::array<std::int64_t, 8>& at);
// A header of no dimensions keeps its value in its one element too.
double get(const kxhar::TKXHeader& h, const kxdyndim::TDims& ix);
void put(kxhar::TKXHeader& h, const kxdyndim::TDims& ix, double v);

// Visits every element of a real header, the first dimension fastest: its
// index in the header, its number (from 0) and its place (1..) along each
// dimension.
template <class F>
void for_each_index(const kxhar::TKXHeader& h, F f) {
  const layout l = layout_of(h);
  std::int64_t total = 1;
  for (int k = 1; k <= l.nd; ++k) total *= l.len[static_cast<std::size_t>(k)];
  for (std::int64_t n = 0; n < total; ++n) {
    std::array<std::int64_t, 8> at{};
    std::int64_t rest = n;
    for (int k = 1; k <= l.nd; ++k) {
      const std::int64_t len = std::max<std::int64_t>(l.len[static_cast<std::size_t>(k)], 1);
      at[static_cast<std::size_t>(k)] = rest % len + 1;
      rest /= len;
    }
    f(index_of(l, at), n, at);
  }
}

}  // namespace post
