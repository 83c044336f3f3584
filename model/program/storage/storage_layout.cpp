// Number lists and the soundness check of a storage layout.
#include "model/program/storage/storage_layout.h"

#include <charconv>
#include <stdexcept>

namespace model_program {

namespace {

// Expands number lists such as "5-300, 302-650" and checks a layout before use. A malformed list
// throws std::invalid_argument, while layout_fault returns the text of the first fault found, or
// an empty string. The row check also builds a table from number to shape, which the check of the
// updated coefficients then reads.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::int32_t number_of(std::string_view s, std::string_view list) {
  s = trimmed(s);
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // Requiring end to reach the end of the text refuses trailing characters, as in "12x"; ec
  // catches a number too large for 32 bits.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 1) {
    throw std::invalid_argument("bad number list: " + std::string(list));
  }
  return n;
}

std::string text(std::int32_t n) { return std::to_string(n); }

// Faults of one family's rows: numbers outside 1..count or given twice.
std::string rows_fault(const std::vector<shape_row>& rows, std::int32_t count, std::string_view what,
                       std::vector<const shape*>& by_number) {
  // Slot n - 1 holds the shape of number n. The pointers refer into rows, and a slot still null at
  // the end marks a number without an array.
  by_number.assign(static_cast<std::size_t>(count > 0 ? count : 0), nullptr);
  for (const shape_row& r : rows) {
    if (r.s.rank() < 1 || r.s.rank() > 7) return std::string(what) + " row of rank " + text(r.s.rank());
    for (const extent& e : r.s.dims) {
      // A set number of 0 means a fixed extent, which must then be at least 1.
      if (e.set < 0 || (e.set == 0 && e.fixed < 1) || e.built_for < 0) return std::string(what) + " row with a bad extent";
    }
    for (std::int32_t n : r.numbers) {
      if (n < 1 || n > count) return std::string(what) + " " + text(n) + " outside 1 to " + text(count);
      const shape*& at = by_number[static_cast<std::size_t>(n - 1)];
      if (at) return std::string(what) + " " + text(n) + " in two rows";
      at = &r.s;
    }
  }
  return "";
}

}  // namespace

std::vector<std::int32_t> numbers(std::string_view list) {
  std::vector<std::int32_t> out;
  std::string_view rest = list;
  // An empty list gives an empty vector, and a trailing comma is accepted; an empty item before a
  // comma throws in number_of.
  while (!trimmed(rest).empty()) {
    const auto comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const auto dash = item.find('-');
    const std::int32_t first = number_of(item.substr(0, dash), list);
    // A single number is a range of one: "7" gives first = last = 7. In "1-2-3" the second half,
    // "2-3", is refused by number_of.
    const std::int32_t last = dash == std::string_view::npos ? first : number_of(item.substr(dash + 1), list);
    if (last < first) throw std::invalid_argument("bad number list: " + std::string(list));
    for (std::int32_t n = first; n <= last; ++n) out.push_back(n);
  }
  return out;
}

std::string layout_fault(const layout& l) {
  std::vector<const shape*> cs, vc;
  if (l.coefficients < 0 || l.variables < 0) return "negative count";
  if (std::string f = rows_fault(l.coefficient_rows, l.coefficients, "coefficient", cs); !f.empty()) return f;
  if (std::string f = rows_fault(l.variable_rows, l.variables, "variable", vc); !f.empty()) return f;
  std::vector<bool> seen(cs.size(), false);
  for (std::int32_t n : l.updated) {
    // The range tests come first, as they guard the index into cs.
    if (n < 1 || n > l.coefficients || !cs[static_cast<std::size_t>(n - 1)]) {
      return "updated coefficient " + text(n) + " without an array";
    }
    if (cs[static_cast<std::size_t>(n - 1)]->type != element::real4) return "updated coefficient " + text(n) + " not real";
    if (seen[static_cast<std::size_t>(n - 1)]) return "updated coefficient " + text(n) + " twice";
    seen[static_cast<std::size_t>(n - 1)] = true;
  }
  return "";
}

}  // namespace model_program
