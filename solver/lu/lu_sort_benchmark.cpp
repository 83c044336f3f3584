// lu_sort_benchmark: what the sort of a step's left-hand side by columns
// (mc20a, one thread) costs beside the bounds of putting the same entries
// in column order by an order kept from an earlier sort (a benchmark, not
// a test).
//
// It makes a system the way a step's equations hand it over: row by row,
// the columns of a row rising, each row's entries in a few bands of
// columns, and times, best of the repeats:
//   - mc20a with the caller's spare room (as sort_lhs_by_column calls it);
//   - the kept order's moves at their cheapest: every entry's value and row
//     stored at its kept place (a scatter, read in the order handed in), or
//     fetched for each place from its kept source (a gather), into other
//     arrays, with nothing checked, merged or copied;
//   - the check such a method needs at least: the columns and rows handed in
//     compared with kept copies (equal, so read to the end).
//
//   lu_sort_benchmark [--rows N] [--per-row K] [--repeats R]
//     (default 125606 rows of 103 entries, 30/40/40's size; 248216 and 143
//      for 40/50/50's)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  i32 rows = 125606, per_row = 103, repeats = 5;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string a = argv[k];
    const i32 v = std::atoi(argv[k + 1]);
    if (a == "--rows") {
      rows = v;
    } else if (a == "--per-row") {
      per_row = v;
    } else if (a == "--repeats") {
      repeats = v;
    } else {
      std::fprintf(stderr, "lu_sort_benchmark [--rows N] [--per-row K] [--repeats R]\n");
      return 2;
    }
  }
  if (rows < 8 || per_row < 1 || repeats < 1 || static_cast<std::int64_t>(rows) * per_row > (1LL << 30)) {
    std::fprintf(stderr, "lu_sort_benchmark: sizes out of range\n");
    return 2;
  }
  const i32 nc = rows;
  std::vector<i32> col, row;
  std::vector<float> val;
  std::uint64_t x = 7;
  const auto next = [&x]() {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<i32>(x >> 33);
  };
  std::vector<i32> c;
  for (i32 r = 1; r <= rows; ++r) {
    c.clear();
    for (i32 t = 0; t < per_row; ++t) {
      const i32 band = (r + (next() % 7) * (nc / 7)) % nc;
      c.push_back((band + next() % 2000) % nc + 1);
    }
    std::sort(c.begin(), c.end());
    for (const i32 j : c) {
      col.push_back(j);
      row.push_back(r);
      val.push_back(static_cast<float>(next() % 1000));
    }
  }
  const auto n = static_cast<i32>(val.size());
  const auto nz = static_cast<std::size_t>(n);
  std::vector<i32> jptr(static_cast<std::size_t>(nc) + 1), place(nz);
  std::vector<float> spare_a(nz), a(nz), out_a(nz);
  std::vector<i32> spare_i(nz), inum(nz), out_i(nz);
  // The order a sort gives: sort the places handed in.
  for (i32 k = 0; k < n; ++k) inum[static_cast<std::size_t>(k)] = k;
  mc20a(nc, n, a.data(), inum.data(), jptr.data(), col.data(), 0, spare_a.data(), spare_i.data());
  std::vector<i32> dest(nz), from(inum);
  for (i32 l = 0; l < n; ++l) dest[static_cast<std::size_t>(from[static_cast<std::size_t>(l)])] = l;
  const std::vector<i32> kept_col(col), kept_row(row);

  double sort = 1e30, scatter = 1e30, gather = 1e30, check = 1e30;
  int differ = 0;
  for (i32 rep = 0; rep < repeats; ++rep) {
    a = val;
    inum = row;
    auto t0 = std::chrono::steady_clock::now();
    mc20a(nc, n, a.data(), inum.data(), jptr.data(), col.data(), 0, spare_a.data(), spare_i.data());
    sort = std::min(sort, seconds_since(t0));
    t0 = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < nz; ++k) {
      const auto l = static_cast<std::size_t>(dest[k]);
      out_a[l] = val[k];
      out_i[l] = row[k];
    }
    scatter = std::min(scatter, seconds_since(t0));
    differ += std::memcmp(out_a.data(), a.data(), nz * sizeof(float)) != 0;
    t0 = std::chrono::steady_clock::now();
    for (std::size_t l = 0; l < nz; ++l) {
      const auto k = static_cast<std::size_t>(from[l]);
      out_a[l] = val[k];
      out_i[l] = row[k];
    }
    gather = std::min(gather, seconds_since(t0));
    differ += std::memcmp(out_i.data(), inum.data(), nz * sizeof(i32)) != 0;
    t0 = std::chrono::steady_clock::now();
    const bool same = std::memcmp(kept_col.data(), col.data(), nz * sizeof(i32)) == 0 &&
                      std::memcmp(kept_row.data(), row.data(), nz * sizeof(i32)) == 0;
    check = std::min(check, seconds_since(t0));
    differ += !same;
  }
  std::printf("%d rows and columns, %d entries (%d a row), one thread, best of %d, seconds\n", nc, n, per_row,
              repeats);
  std::printf("  mc20a (spare room given)            %.4f\n", sort);
  std::printf("  kept order, scatter, nothing else   %.4f  (%.2f of the sort)\n", scatter, scatter / sort);
  std::printf("  kept order, gather, nothing else    %.4f  (%.2f of the sort)\n", gather, gather / sort);
  std::printf("  columns and rows compared           %.4f\n", check);
  if (differ != 0) std::printf("  the kept order's moves did not give the sort's result\n");
  return differ != 0 ? 1 : 0;
}
