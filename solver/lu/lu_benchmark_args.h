// Command-line handling shared by the sparse LU benchmark programs: the
// matrix files checked before any work starts and read with a message for
// a damaged one, the dense store's level, and the refusal of an option the
// program does not know.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"

namespace lu_benchmark_args {

// D or D:CELLS: the density at which the analysis takes its late reduced
// matrix into the dense store (above 1: never), and the most cells the
// store may have.
inline void set_dense_store(const std::string& level) {
  lu_dense_store.density = static_cast<float>(std::atof(level.c_str()));
  if (const auto colon = level.find(':'); colon != std::string::npos) {
    lu_dense_store.max_cells = std::atoll(level.c_str() + colon + 1);
  }
}

// An argument starting with '-' that no option took (unknown, or missing
// its value).
inline bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

inline int refuse_option(const char* program, const std::string& arg, const char* usage) {
  std::fprintf(stderr, "%s: unknown option or missing value: %s\n%s", program, arg.c_str(), usage);
  return 2;
}

// 0 when every file can be read; else the usage (no file) or the first
// file that cannot be opened on stderr, and exit code 2.
inline int check_files(const char* program, const std::vector<std::string>& files, const char* usage) {
  if (files.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  for (const std::string& path : files) {
    if (!std::ifstream(path)) {
      std::fprintf(stderr, "%s: cannot open %s\n", program, path.c_str());
      return 2;
    }
  }
  return 0;
}

// The matrix of PATH; a damaged file ends the program with its reader's
// message and exit code 2, after what was printed for the files before it.
inline triplet_matrix read_matrix(const char* program, const std::string& path) {
  try {
    return read_matrix_market(path);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    std::exit(2);
  }
}

}  // namespace lu_benchmark_args
