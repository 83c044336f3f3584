// Reads a real general Matrix Market coordinate file into 1-based triplets
// (for the tests and the benchmarks). The first line must be the banner
// "%%MatrixMarket matrix coordinate real general" (its words in any case): a
// symmetric file holds one triangle only and a pattern or complex one other
// values, so reading either as general would give another matrix. Every
// count is checked before it sizes anything; a file without entries, an entry
// twice, an index outside the sizes or a value outside single precision is
// refused. A damaged file gives an exception naming the file.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct triplet_matrix {
  std::int32_t m = 0, n = 0;
  std::vector<float> val;
  std::vector<std::int32_t> row, col;
  std::int32_t ne() const { return static_cast<std::int32_t>(val.size()); }
};

namespace matrix_market_detail {

// The next line of at most `most` characters (without its end); false at
// the end of the file or for a longer line, which no banner or size line is.
inline bool short_line(std::istream& in, std::string& line, std::size_t most) {
  line.clear();
  for (int c = in.get(); c != '\n'; c = in.get()) {
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (line.size() == most) return false;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

inline std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first two entries (1-based) at the same place, or {0, 0}. Sorting
// the places takes 8 bytes an entry, what the entries read already take.
inline std::pair<std::size_t, std::size_t> first_duplicate(const triplet_matrix& a) {
  const auto place = [&](std::size_t k) {
    return (static_cast<std::uint64_t>(a.col[k]) << 32) | static_cast<std::uint32_t>(a.row[k]);
  };
  std::vector<std::uint64_t> places(a.val.size());
  for (std::size_t k = 0; k < places.size(); ++k) places[k] = place(k);
  std::sort(places.begin(), places.end());
  const auto twice = std::adjacent_find(places.begin(), places.end());
  if (twice == places.end()) return {0, 0};
  std::size_t first = 0;
  for (std::size_t k = 0; k < a.val.size(); ++k) {
    if (place(k) != *twice) continue;
    if (first != 0) return {first, k + 1};
    first = k + 1;
  }
  return {0, 0};
}

}  // namespace matrix_market_detail

inline triplet_matrix read_matrix_market(const std::string& path) {
  namespace d = matrix_market_detail;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string line;
  {
    std::string mm, object, format, field, symmetry, more;
    std::istringstream banner(d::short_line(in, line, 200) ? line : std::string());
    banner >> mm >> object >> format >> field >> symmetry;
    if (d::lower(mm) != "%%matrixmarket" || d::lower(object) != "matrix" || d::lower(format) != "coordinate" ||
        d::lower(field) != "real" || d::lower(symmetry) != "general" || (banner >> more)) {
      throw std::runtime_error(path + " is not a real general coordinate matrix: its first line is not "
                                      "\"%%MatrixMarket matrix coordinate real general\"");
    }
  }
  // Comment lines, of any length, up to the size line.
  while (in.peek() == '%') in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (!d::short_line(in, line, 200)) throw std::runtime_error("no size line in " + path);
  std::istringstream size_line(line);
  long long m = 0, n = 0, nz = 0;
  std::string more;
  if (!(size_line >> m >> n >> nz) || (size_line >> more) || m < 1 || n < 1 || nz < 0 || m > 100000000 ||
      n > 100000000 || nz > 500000000) {
    throw std::runtime_error("bad size line in " + path);
  }
  if (nz == 0) throw std::runtime_error(path + " holds no entries");
  triplet_matrix a;
  a.m = static_cast<std::int32_t>(m);
  a.n = static_cast<std::int32_t>(n);
  for (long long k = 0; k < nz; ++k) {
    long long i = 0, j = 0;
    double x = 0;
    if (!(in >> i >> j >> x)) throw std::runtime_error("entry " + std::to_string(k + 1) + " unreadable in " + path);
    if (i < 1 || i > m || j < 1 || j > n) throw std::runtime_error("entry index out of range in " + path);
    if (!(std::fabs(x) <= std::numeric_limits<float>::max())) {
      throw std::runtime_error("entry " + std::to_string(k + 1) + " of " + path + " is outside single precision");
    }
    a.row.push_back(static_cast<std::int32_t>(i));
    a.col.push_back(static_cast<std::int32_t>(j));
    a.val.push_back(static_cast<float>(x));
  }
  if (const auto [first, second] = d::first_duplicate(a); first != 0) {
    throw std::runtime_error("entries " + std::to_string(first) + " and " + std::to_string(second) + " of " + path +
                             " are both at row " + std::to_string(a.row[first - 1]) + ", column " +
                             std::to_string(a.col[first - 1]));
  }
  return a;
}
