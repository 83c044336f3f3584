// Command-line handling shared by the sparse LU benchmark programs: the
// matrix files checked before any work starts and read with a message for
// a damaged one or one too large for the memory there is, the dense store's
// level, and the refusal of an option the program does not know.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>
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

// The bytes the LU's arrays of rows and columns take for an m by n matrix
// at the least, whatever its entries: the analysis's work arrays (ints and
// reals of 11 M + 15 N + 5 max(M, N) entries).
inline std::uint64_t bytes_for_sizes(std::int64_t m, std::int64_t n) {
  return 4 * static_cast<std::uint64_t>(11 * m + 15 * n + 5 * std::max(m, n));
}

// The bytes the program can still have: the memory the system has free for
// it (available and free swap) and, under a limit (ulimit -v, -d), the room
// left below the limit.
inline std::uint64_t bytes_available() {
  std::uint64_t kib = 0, value = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  while (meminfo >> key >> value) {
    if (key == "MemAvailable:" || key == "SwapFree:") kib += value;
    meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  std::uint64_t room = kib == 0 ? std::numeric_limits<std::uint64_t>::max() : kib * 1024;
  std::uint64_t used = 0;
  if (std::ifstream statm("/proc/self/statm"); statm >> used) {
    used *= static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  }
  for (const int which : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit r{};
    if (::getrlimit(which, &r) == 0 && r.rlim_cur != RLIM_INFINITY) {
      room = std::min<std::uint64_t>(room, r.rlim_cur > used ? r.rlim_cur - used : 0);
    }
  }
  return room;
}

// The matrix of PATH; a damaged file, or one whose sizes need more memory
// than there is, ends the program with the reason and exit code 2 (before
// anything is sized by them), after what was printed for the files before
// it.
inline triplet_matrix read_matrix(const char* program, const std::string& path) {
  const auto refuse = [&](const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(2);
  };
  triplet_matrix t;
  try {
    t = read_matrix_market(path);
  } catch (const std::exception& e) {
    refuse(e.what());
  }
  const std::uint64_t need = bytes_for_sizes(t.m, t.n), have = bytes_available();
  if (need > have) {
    refuse(path + ": a matrix of " + std::to_string(t.m) + " by " + std::to_string(t.n) + " needs at least " +
           std::to_string(need >> 20) + " MB for the LU's arrays of rows and columns, more than the " +
           std::to_string(have >> 20) + " MB there are");
  }
  return t;
}

}  // namespace lu_benchmark_args
