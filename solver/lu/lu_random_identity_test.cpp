// The analysis, factorisation, refactorisation and solves leave bit for bit
// what the code they were tuned from left, on small seeded random matrices
// made to hit the analysis's corners: values from +-1, +-0.5 and +-2 so that
// ties decide, empty rows and columns, duplicates, rank-deficient and
// rectangular matrices, several blocks. Both by-blocks paths run with JOB 1,
// 2 and 3, the full search, a drop tolerance and a late switch to full
// processing, at ample room, short room (compressions) and least room
// (the changed pair's storage requests; the original pair tried again from
// the room it asks for). The block analysis is also driven directly, so
// that each storage request's file and length are on record. The digests
// were recorded from the untuned code (testdata/lu_random_identity.txt),
// those of the phases by blocks again when they were narrowed to the
// outputs, from code that still gave every byte of the untuned code's
// arrays; KX_LU_RECORD=FILE writes the lines this code gives instead of comparing.
// What a digest covers: after each phase by blocks what the phase outputs
// (`analysis_digest`, `factor_digest` in lu_paths.h: INFO, RINFO, the room,
// KEEP's permutations and block structure, the pattern and map, and after a
// factorisation the factors as the solve reads them), not the work space
// it left (the analysis's reduced matrix, files and chains, the room around
// the factors), so a change of one pivot or one factor value fails while
// the analysis may keep its work space as it likes (docs/layers/sparse-lu.md);
// the solves fold the solution, the refined one its backward errors and
// INFO too, and the changed pair's terminal text is folded as well. The
// block analysis's own lines cover its outputs only (INFO, RINFO, NP, IP,
// IQ, LASTC) with each storage request's file and length.
#include <cblas.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace lu_random_identity {

using i32 = std::int32_t;

// xorshift64*: the same sequence on every platform and library.
struct random_source {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ULL;
  }
  i32 below(i32 n) { return static_cast<i32>((next() >> 33) % static_cast<std::uint64_t>(n)); }
};

struct shape {
  std::uint64_t seed;
  i32 m, n;
  i32 per_mille;      // density of the random entries
  bool diagonal;      // a full (permuted) diagonal: structurally nonsingular
  bool lower;         // random entries mostly below the diagonal: several blocks
  i32 empty_rows, empty_cols;
  i32 duplicates;     // entries given twice (summed)
  bool copied_column; // one column a copy of another: numerically singular
};

// The matrices of the record; order and contents are fixed.
const shape kShapes[] = {
    {1, 6, 6, 300, true, false, 0, 0, 0, false},    {2, 12, 12, 200, true, false, 0, 0, 0, false},
    {3, 20, 20, 120, true, true, 0, 0, 0, false},   {4, 25, 25, 150, false, false, 0, 0, 0, false},
    {5, 30, 30, 90, true, true, 0, 0, 0, false},    {6, 18, 18, 250, true, false, 1, 1, 0, false},
    {7, 24, 24, 140, true, false, 0, 0, 3, false},  {8, 22, 22, 160, true, false, 0, 0, 0, true},
    {9, 15, 20, 200, false, false, 0, 0, 0, false}, {10, 26, 17, 180, false, false, 1, 0, 2, false},
    {11, 35, 35, 70, true, true, 2, 2, 0, true},    {12, 40, 40, 110, true, false, 0, 0, 0, false},
    {13, 9, 9, 500, false, false, 0, 0, 0, false},  {14, 28, 28, 200, true, true, 0, 0, 4, false},
    {15, 33, 30, 100, false, false, 0, 3, 0, true}, {16, 40, 40, 60, true, true, 0, 0, 0, false},
};

triplet_matrix make_matrix(const shape& sh) {
  random_source r{sh.seed * 0x9E3779B97F4A7C15ULL + 7};
  static const float values[] = {1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f};
  std::vector<i32> rp(static_cast<std::size_t>(sh.m)), cp(static_cast<std::size_t>(sh.n));
  for (i32 i = 0; i < sh.m; ++i) rp[i] = i + 1;
  for (i32 j = 0; j < sh.n; ++j) cp[j] = j + 1;
  for (i32 i = sh.m - 1; i > 0; --i) std::swap(rp[i], rp[r.below(i + 1)]);
  for (i32 j = sh.n - 1; j > 0; --j) std::swap(cp[j], cp[r.below(j + 1)]);
  // The empty rows and columns are the first few of the shuffled orders.
  auto row_empty = [&](i32 i) {
    for (i32 k = 0; k < sh.empty_rows; ++k) if (rp[k] == i) return true;
    return false;
  };
  auto col_empty = [&](i32 j) {
    for (i32 k = 0; k < sh.empty_cols; ++k) if (cp[k] == j) return true;
    return false;
  };
  std::map<std::pair<i32, i32>, float> entries;
  auto put = [&](i32 i, i32 j) {
    if (row_empty(i) || col_empty(j)) return;
    entries[{i, j}] = values[r.below(6)];
  };
  if (sh.diagonal) {
    for (i32 k = 0; k < std::min(sh.m, sh.n); ++k) put(rp[k], cp[k]);
  }
  for (i32 a = 0; a < sh.m; ++a) {
    for (i32 b = 0; b < sh.n; ++b) {
      if (sh.lower && b > a && r.below(8) != 0) continue;
      if (r.below(1000) < sh.per_mille) put(rp[a], cp[b]);
    }
  }
  triplet_matrix t;
  t.m = sh.m;
  t.n = sh.n;
  if (sh.copied_column && sh.n >= 2) {
    // Column of cp[n-1] takes the pattern and values of column cp[n-2].
    const i32 from = cp[sh.n - 2], to = cp[sh.n - 1];
    for (auto it = entries.begin(); it != entries.end();) {
      it = it->first.second == to ? entries.erase(it) : std::next(it);
    }
    std::vector<std::pair<std::pair<i32, i32>, float>> copies;
    for (const auto& [ij, v] : entries) {
      if (ij.second == from) copies.push_back({{ij.first, to}, v});
    }
    for (const auto& c : copies) entries.insert(c);
  }
  for (const auto& [ij, v] : entries) {
    t.row.push_back(ij.first);
    t.col.push_back(ij.second);
    t.val.push_back(v);
  }
  // Entries in a shuffled input order, duplicates split off at random places.
  const i32 ne = t.ne();
  for (i32 k = ne - 1; k > 0; --k) {
    const i32 o = r.below(k + 1);
    std::swap(t.row[k], t.row[o]);
    std::swap(t.col[k], t.col[o]);
    std::swap(t.val[k], t.val[o]);
  }
  for (i32 d = 0; d < sh.duplicates && ne > 0; ++d) {
    const i32 k = r.below(ne);
    t.row.push_back(t.row[k]);
    t.col.push_back(t.col[k]);
    t.val.push_back(values[r.below(6)]);
  }
  return t;
}

std::string shape_name(const shape& sh) {
  return "r" + std::to_string(sh.seed) + " " + std::to_string(sh.m) + "x" + std::to_string(sh.n);
}

struct controls {
  const char* name;
  i32 icntl4, icntl7;
  float cntl3, cntl1;
};
const controls kControls[] = {{"default", -1, -1, -1.0f, -1.0f}, {"search0", 0, -1, -1.0f, -1.0f},
                              {"drop", -1, -1, 0.3f, -1.0f},     {"dense1", -1, -1, -1.0f, 1.0f},
                              {"singular", -1, 0, -1.0f, -1.0f}};

struct room {
  const char* name;
  bool changed;
  i32 factor;
  const char* compress;
};
// Original: ample, short (compressions; tried again from the room asked
// for), least (2 NE, the least it accepts). Changed: ample, least room with
// requests, short room with compressions before the requests.
const room kRooms[] = {{"original 8", false, 8, "no "}, {"original 3", false, 3, "no "}, {"original 2", false, 2, "no "},
                       {"changed 8", true, 8, "no "},   {"changed 2", true, 2, "no "},   {"changed 3 yes", true, 3, "yes"},
                       {"changed 2 few", true, 2, "few"}};

// The block analysis driven directly on the matrix by columns (duplicates
// summed): the original entry from the least room, tried again from the
// room it asks for, and the changed entry with its requests met exactly.
std::string block_fingerprint(const triplet_matrix& t, bool changed, const controls& c, const char* compress) {
  std::map<std::pair<i32, i32>, float> by_col;
  for (i32 k = 0; k < t.ne(); ++k) by_col[{t.col[k], t.row[k]}] += t.val[k];
  const i32 m = t.m, n = t.n, ne = static_cast<i32>(by_col.size());
  float cntl[4] = {0.5f, 0.1f, 0.0f, 0.0f};
  i32 icntl[7] = {6, 6, 0, 3, 32, 0, 0};
  if (c.icntl4 >= 0) icntl[3] = c.icntl4;
  if (c.cntl3 >= 0.0f) cntl[2] = c.cntl3;
  if (c.cntl1 >= 0.0f) cntl[0] = c.cntl1;
  std::vector<i32> ip(m), jfirst(m), lenr(m), lastr(m), nextr(m), iw(m), iq(n), ifirst(n), lenc(n), lastc(n),
      nextc(n);
  i32 info[7] = {}, np = 0;
  float rinfo = 0;
  std::string out;
  i32 la = ne + ne / 4 + 1;
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::vector<float> a(static_cast<std::size_t>(la));
    std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(la));
    i32 k = 0, lastcol = 0;
    for (const auto& [ji, v] : by_col) {
      while (lastcol < ji.first) iq[lastcol++] = k + 1;
      a[k] = v;
      irn[k] = ji.second;
      ++k;
    }
    while (lastcol < n) iq[lastcol++] = k + 1;
    if (!changed) {
      ma50a(m, n, ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jfirst.data(),
            lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(),
            nextc.data(), info, rinfo);
      out += " try " + std::to_string(la) + " info1 " + std::to_string(info[0]) + " info3 " + std::to_string(info[2]);
      if (info[0] != -3) break;
      la = std::max(info[2], la + 1);
      continue;
    }
    i32 hold[58] = {};
    float holdr[11] = {};
    float cpu = 0;
    rt::errmes_t errmes;
    i32 debg[400] = {};
    while (true) {
      ma50ag(m, n, ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jfirst.data(),
             lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(),
             nextc.data(), info, rinfo, 400, debg, hold, holdr, compress, false, cpu, errmes);
      if (info[0] != 11) break;
      out += " request " + std::to_string(hold[0]) + " " + std::to_string(hold[56]);
      la = hold[56];
      a.resize(static_cast<std::size_t>(la));
      irn.resize(static_cast<std::size_t>(la));
      jcn.resize(static_cast<std::size_t>(la));
    }
    break;
  }
  lu_paths::digest d;
  d.span(info, 7);
  d.value(rinfo);
  d.value(np);
  d.span(ip.data(), ip.size());
  d.span(iq.data(), iq.size());
  d.span(lastc.data(), lastc.size());
  return "block " + lu_paths::hex(d.h) + out;
}

std::vector<std::pair<std::string, std::string>> all_lines() {
  std::vector<std::pair<std::string, std::string>> lines;
  kx_testing::file_run run;
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  for (const shape& sh : kShapes) {
    const triplet_matrix t = make_matrix(sh);
    for (const controls& c : kControls) {
      const std::string block = shape_name(sh) + " block ";
      lines.push_back({block + "ma50a " + c.name, block_fingerprint(t, false, c, "no ")});
      lines.push_back({block + "ma50ag " + c.name, block_fingerprint(t, true, c, "no ")});
      lines.push_back({block + "ma50ag few " + c.name, block_fingerprint(t, true, c, "few")});
      for (const i32 job : {1, 2, 3}) {
        for (const room& rm : kRooms) {
          lu_paths::case_options o;
          o.job = job;
          o.icntl4 = c.icntl4;
          o.icntl7 = c.icntl7;
          o.cntl3 = c.cntl3;
          o.cntl1 = c.cntl1;
          o.room_factor = rm.factor;
          o.compress = rm.compress;
          run.clear();
          ngdebg::debg.fill(0);
          std::string line;
          try {
            line = lu_paths::fingerprint_case(t, rm.changed, o);
          } catch (const rt::ProcessExit& e) {
            line = "stopped " + std::to_string(e.code());
          }
          if (rm.changed) {
            lu_paths::digest d;
            const std::string text = run.out();
            d.bytes(text.data(), text.size());
            line += " terminal " + lu_paths::hex(d.h);
          }
          ngmnz::reset();
          kxbas1_variables::state.compressma48a = "no ";
          lines.push_back({shape_name(sh) + " job" + std::to_string(job) + " " + c.name + " " + rm.name, line});
        }
      }
    }
  }
  openblas_set_num_threads(threads);
  return lines;
}

void expect_recorded(const std::vector<std::pair<std::string, std::string>>& lines) {
  const auto expected = lu_paths::recorded_lines(std::string(KX_TESTDATA_DIR) + "/lu_random_identity.txt");
  ASSERT_EQ(expected.size(), lines.size());
  for (const auto& [key, line] : lines) {
    SCOPED_TRACE(key);
    const auto it = expected.find(key);
    ASSERT_NE(it, expected.end());
    EXPECT_EQ(line, it->second);
  }
}

TEST(LuRandomIdentity, EveryPhaseMatchesTheRecordedDigests) {
  const auto lines = all_lines();
  if (const char* path = std::getenv("KX_LU_RECORD")) {
    std::ofstream out(path);
    for (const auto& [key, line] : lines) out << key << ": " << line << "\n";
    ASSERT_TRUE(out.good());
    return;
  }
  expect_recorded(lines);
}

// Every column update that can take one looks up the pivot column's rows
// through the column's row table (built at its first update, kept through
// moves, compressions, fill-ins and the entries taken out, built again
// after a storage request): the same digests.
TEST(LuRandomIdentity, RowTablesOfTheColumnsLeaveTheSameDigests) {
  const lu_column_tables_t saved = lu_column_tables;
  lu_column_tables.min_length = 1;
  lu_column_tables.ratio = 0;
  lu_column_tables.keep_ratio = 0;
  const auto lines = all_lines();
  lu_column_tables = saved;
  expect_recorded(lines);
}

// Every analysis keeps its reduced matrix's values in the dense store from
// its first pivot step (synced back into the files wherever they are read,
// moved, compressed or left at the end, and given up at a storage request):
// the same digests, with row tables for every column that can take one
// or without. The store's room starts as NaN, so a cell read before it is
// set would show.
TEST(LuRandomIdentity, TheDenseStoreOfTheReducedMatrixLeavesTheSameDigests) {
  const lu_dense_store_t saved = lu_dense_store;
  lu_dense_store.min_rows = 1;
  lu_dense_store.density = 0.0f;
  lu_dense_store.poison_cells = true;
  const auto lines = all_lines();
  const lu_column_tables_t tables = lu_column_tables;
  lu_column_tables.min_length = 1;
  lu_column_tables.ratio = 0;
  lu_column_tables.keep_ratio = 0;
  const auto tabled = all_lines();
  lu_column_tables = tables;
  lu_dense_store = saved;
  expect_recorded(lines);
  expect_recorded(tabled);
}

// The work count: NE, plus (LENC(JPIV) - 1) * (LENR(IPIV) - 1) for each
// packed pivot. A 3 by 3 cycle (diagonal and one entry to the right of it,
// wrapping round) analysed with diagonal pivots and the switch to full at
// density 1 takes one packed pivot, (1,1) with one other row and column,
// whose fill-in leaves a full 2 by 2; a triangular matrix needs no block
// analysis at all.
TEST(LuRandomIdentity, TheAnalysisCountsItsWork) {
  struct Case {
    i32 job;
    std::vector<i32> row, col;
    long long work;
  };
  const Case cases[] = {{3, {1, 2, 3, 1, 2, 3}, {1, 2, 3, 2, 3, 1}, 7}, {1, {1, 2, 3, 2, 3}, {1, 2, 3, 1, 2}, 5}};
  for (const Case& c : cases) {
    const i32 ne = static_cast<i32>(c.row.size());
    std::vector<float> a(static_cast<std::size_t>(4 * ne), 0.0f);
    std::vector<i32> irn(a.size(), 0), jcn(a.size(), 0), keep(64, 0), iw(32, 0);
    for (i32 k = 0; k < ne; ++k) {
      a[k] = c.row[k] == c.col[k] ? 2.0f : 1.0f;
      irn[k] = c.row[k];
      jcn[k] = c.col[k];
    }
    float cntl[5];
    i32 icntl[9], info[12] = {};
    float rinfo = 0;
    ma48i(cntl, icntl);
    cntl[0] = 1.0f;
    lu_analysis_work.work = -1;
    ma48a(3, 3, ne, c.job, 4 * ne, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
    ASSERT_EQ(info[0], 0);
    EXPECT_EQ(lu_analysis_work.work, c.work);
  }
}

}  // namespace lu_random_identity
