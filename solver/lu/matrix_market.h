// Reads a real general Matrix Market coordinate file into 1-based triplets
// (for the tests and the benchmark). Every count is checked before it sizes
// anything; a damaged file gives an exception naming the file.
#pragma once

#include <cstdint>
#include <fstream>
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

inline triplet_matrix read_matrix_market(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string line;
  do {
    if (!std::getline(in, line)) throw std::runtime_error("no size line in " + path);
  } while (!line.empty() && line[0] == '%');
  std::istringstream size_line(line);
  long long m = 0, n = 0, nz = 0;
  if (!(size_line >> m >> n >> nz) || m < 1 || n < 1 || nz < 0 || m > 100000000 || n > 100000000 ||
      nz > 500000000) {
    throw std::runtime_error("bad size line in " + path);
  }
  triplet_matrix a;
  a.m = static_cast<std::int32_t>(m);
  a.n = static_cast<std::int32_t>(n);
  for (long long k = 0; k < nz; ++k) {
    long long i = 0, j = 0;
    double x = 0;
    if (!(in >> i >> j >> x)) throw std::runtime_error("entry " + std::to_string(k + 1) + " unreadable in " + path);
    if (i < 1 || i > m || j < 1 || j > n) throw std::runtime_error("entry index out of range in " + path);
    a.row.push_back(static_cast<std::int32_t>(i));
    a.col.push_back(static_cast<std::int32_t>(j));
    a.val.push_back(static_cast<float>(x));
  }
  return a;
}
