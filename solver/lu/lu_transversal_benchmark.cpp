// Times the transversal search (`mc21a`) and the strong components (`mc13d`)
// alone on the pattern the analysis gives them: the columns' distinct rows
// in the order `ma48a` links them (each column's entries last to first in
// the file, a repeated row kept at its first place there). Best of R.
//   lu_transversal_benchmark [--repeats R] FILE.mtx...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver/lu/lu_benchmark_args.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;

// Seconds on the steady clock; only the difference of two readings means anything.
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* const kUsage = "usage: lu_transversal_benchmark [--repeats R] FILE.mtx...\n";

}  // namespace

int main(int argc, char** argv) {
  int repeats = 5;
  std::vector<std::string> files;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--repeats" && a + 1 < argc) {
      // Text that is no number reads as 0 and is raised to 1, so at least one timing replaces the
      // starting 1e300.
      repeats = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (lu_benchmark_args::is_option(arg)) {
      return lu_benchmark_args::refuse_option("lu_transversal_benchmark", arg, kUsage);
    } else {
      files.push_back(arg);
    }
  }
  if (const int refused = lu_benchmark_args::check_files("lu_transversal_benchmark", files, kUsage)) return refused;
  std::printf("best of %d; times in seconds\n%-24s %8s %10s %8s %10s %8s %6s\n", repeats, "matrix", "n", "entries",
              "rank", "mc21a", "mc13d", "blocks");
  for (const std::string& file : files) {
    const triplet_matrix t = lu_benchmark_args::read_matrix("lu_transversal_benchmark", file);
    if (t.m != t.n) {
      std::printf("%-24s not square\n", file.c_str());
      continue;
    }
    const i32 n = t.n, ne = t.ne();
    // One linked list per column over entry numbers counted from 1, with 0 ending a list.
    std::vector<i32> head(static_cast<std::size_t>(n) + 1, 0), next(static_cast<std::size_t>(ne) + 1, 0);
    for (i32 k = 1; k <= ne; ++k) {
      const i32 j = t.col[static_cast<std::size_t>(k - 1)];
      // Each entry goes in at the front, so a column holding entries 2, 5 and 9 is walked as 9, 5,
      // 2.
      next[static_cast<std::size_t>(k)] = head[static_cast<std::size_t>(j)];
      head[static_cast<std::size_t>(j)] = k;
    }
    std::vector<i32> rows, start(static_cast<std::size_t>(n)), count(static_cast<std::size_t>(n)),
        mark(static_cast<std::size_t>(n) + 1, 0);
    for (i32 j = 1; j <= n; ++j) {
      start[static_cast<std::size_t>(j - 1)] = static_cast<i32>(rows.size()) + 1;
      for (i32 k = head[static_cast<std::size_t>(j)]; k > 0; k = next[static_cast<std::size_t>(k)]) {
        const i32 i = t.row[static_cast<std::size_t>(k - 1)];
        // The mark names the last column that met row i, so nothing needs clearing between
        // columns; columns count from 1 and never match the initial 0.
        if (mark[static_cast<std::size_t>(i)] == j) continue;
        mark[static_cast<std::size_t>(i)] = j;
        rows.push_back(i);
      }
      count[static_cast<std::size_t>(j - 1)] = static_cast<i32>(rows.size()) + 1 - start[static_cast<std::size_t>(j - 1)];
    }
    // The length is taken before the extra zero is added, so the padding is not counted as an
    // entry; it keeps the array non-empty for a pattern without entries.
    const i32 licn = std::max<i32>(1, static_cast<i32>(rows.size()));
    rows.push_back(0);
    std::vector<i32> iperm(static_cast<std::size_t>(n)), iw(4 * static_cast<std::size_t>(n));
    i32 numnz = 0;
    double t21 = 1e300;
    for (int r = 0; r < repeats; ++r) {
      const double t0 = now();
      mc21a(n, rows.data(), licn, start.data(), count.data(), iperm.data(), numnz, iw.data());
      t21 = std::min(t21, now() - t0);
    }
    double t13 = 0;
    i32 num = 0;
    // The components need a full transversal. With a lower rank the search is skipped and the row
    // shows 0 for both its time and its blocks.
    if (numnz == n) {
      std::vector<i32> ps(static_cast<std::size_t>(n)), pc(static_cast<std::size_t>(n)), ior(static_cast<std::size_t>(n)),
          ib(static_cast<std::size_t>(n));
      for (i32 j = 0; j < n; ++j) {
        // Only starts and counts are put in transversal order, the row indices stay where they
        // are: iperm 2, 1, 3 gives the starts of columns 2, 1, 3. mc23ax prepares its call of
        // mc13d in the same way.
        ps[static_cast<std::size_t>(j)] = start[static_cast<std::size_t>(iperm[static_cast<std::size_t>(j)] - 1)];
        pc[static_cast<std::size_t>(j)] = count[static_cast<std::size_t>(iperm[static_cast<std::size_t>(j)] - 1)];
      }
      t13 = 1e300;
      for (int r = 0; r < repeats; ++r) {
        const double t0 = now();
        mc13d(n, rows.data(), licn, ps.data(), pc.data(), ior.data(), ib.data(), num, iw.data());
        // The best run is kept because other load on the machine can only lengthen a timing.
        t13 = std::min(t13, now() - t0);
      }
    }
    std::printf("%-24s %8d %10d %8d %10.4f %8.4f %6d\n", file.c_str(), n, licn, numnz, t21, t13, num);
  }
  return 0;
}
