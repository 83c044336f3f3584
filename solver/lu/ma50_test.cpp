#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "solver/lu/lu_internal.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"

namespace {

// The list search of the analysis gives the first match of a plain scan for
// every length around the eight-entry blocks, a match in any position
// (first, in a block, in the tail), repeated values and an absent one.
TEST(Ma50Test, ListSearchFindsTheFirstMatch) {
  for (std::int32_t n = 0; n <= 19; ++n) {
    std::vector<std::int32_t> list(static_cast<std::size_t>(n) + 8, 7);  // 7s beyond the end
    for (std::int32_t k = 0; k < n; ++k) list[k] = 100 + k;
    EXPECT_EQ(lu_find_index(list.data(), n, 7), n) << n;  // absent (only past the end)
    for (std::int32_t at = 0; at < n; ++at) {
      EXPECT_EQ(lu_find_index(list.data(), n, 100 + at), at) << n << " " << at;
      std::vector<std::int32_t> twice(list);
      twice[n - 1] = 100 + at;  // a later copy does not win
      EXPECT_EQ(lu_find_index(twice.data(), n, 100 + at), at) << n << " " << at;
    }
  }
}

using i32 = std::int32_t;

// One block held by columns, through analysis, factorisation and solve.
struct DenseBlock {
  i32 m, n, ne;
  std::vector<float> val;
  std::vector<i32> row, colstart;  // colstart[j-1] = first entry of column j (1-based)
  float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
  i32 icntl[7] = {0, 0, 0, 3, 256, 0, 0};
  i32 info[7] = {};
  float rinfo = 0;
  i32 np = -1;
  std::vector<i32> ip, iq;
  // Factors.
  i32 lfact = 0;
  std::vector<float> fact;
  std::vector<i32> irnf, iptrl, iptru;

  DenseBlock(i32 m_, i32 n_, const std::vector<std::vector<std::pair<i32, float>>>& cols) : m(m_), n(n_) {
    for (const auto& c : cols) {
      colstart.push_back(static_cast<i32>(val.size()) + 1);
      for (const auto& [r, v] : c) {
        row.push_back(r);
        val.push_back(v);
      }
    }
    ne = static_cast<i32>(val.size());
  }
  void analyse() {
    const i32 la = 4 * ne + 10;
    std::vector<float> a(static_cast<std::size_t>(la));
    std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(la));
    std::copy(val.begin(), val.end(), a.begin());
    std::copy(row.begin(), row.end(), irn.begin());
    iq = colstart;
    ip.resize(static_cast<std::size_t>(m));
    std::vector<i32> jfirst(static_cast<std::size_t>(m)), lenr(static_cast<std::size_t>(m)),
        lastr(static_cast<std::size_t>(m)), nextr(static_cast<std::size_t>(m)), iw(static_cast<std::size_t>(m)),
        ifirst(static_cast<std::size_t>(n)), lenc(static_cast<std::size_t>(n)), lastc(static_cast<std::size_t>(n)),
        nextc(static_cast<std::size_t>(n));
    ma50a(m, n, ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jfirst.data(),
          lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(),
          info, rinfo);
  }
  // Factorises with the analysis's orders; the block's columns are permuted
  // by IQ through the column starts.
  void factorise(i32 job, i32 lf = 0) {
    if (job == 1) {
      lfact = lf > 0 ? lf : std::max(info[3], ne + 2) + 10;
      fact.assign(static_cast<std::size_t>(lfact), 0.0f);
      irnf.assign(static_cast<std::size_t>(lfact), 0);
      iptrl.assign(static_cast<std::size_t>(n), 0);
      iptru.assign(static_cast<std::size_t>(n), 0);
    }
    std::vector<float> w(static_cast<std::size_t>(m));
    std::vector<i32> iw(static_cast<std::size_t>(m + 2 * n));
    ma50b(m, n, ne, job, val.data(), row.data(), colstart.data(), cntl, icntl, ip.data(), iq.data(), np, lfact,
          fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info, rinfo);
  }
  std::vector<float> solve(const std::vector<float>& b, bool trans = false) {
    std::vector<float> x(static_cast<std::size_t>(trans ? m : n)), w(static_cast<std::size_t>(std::max(m, n)));
    ma50c(m, n, icntl, iq.data(), np, trans, lfact, fact.data(), irnf.data(), iptrl.data(), iptru.data(), b.data(),
          x.data(), w.data(), info);
    return x;
  }
  std::vector<float> times(const std::vector<float>& x) const {
    std::vector<float> b(static_cast<std::size_t>(m), 0.0f);
    for (i32 j = 1; j <= n; ++j) {
      const i32 end = j < n ? colstart[j] : ne + 1;
      for (i32 k = colstart[j - 1]; k < end; ++k) b[row[k - 1] - 1] += val[k - 1] * x[j - 1];
    }
    return b;
  }
};

// A 5 by 5 sparse block with a dense-ish corner.
DenseBlock sample() {
  return DenseBlock(5, 5,
                    {{{1, 4.0f}, {3, 1.0f}},
                     {{2, 3.0f}, {4, -1.0f}},
                     {{1, 1.0f}, {3, 5.0f}, {5, 2.0f}},
                     {{2, 1.0f}, {4, 6.0f}, {5, 1.0f}},
                     {{3, 1.0f}, {4, 1.0f}, {5, 7.0f}}});
}

TEST(Ma50Test, AnalyseFactoriseSolve) {
  for (float density : {1.0f, 0.4f, 0.0f}) {
    for (i32 search : {3, 0, -1}) {
      SCOPED_TRACE(density);
      SCOPED_TRACE(search);
      DenseBlock b = sample();
      b.cntl[0] = density;
      b.icntl[3] = search;
      b.analyse();
      ASSERT_EQ(b.info[0], 0);
      EXPECT_EQ(b.info[4], 5);
      if (density <= 0.0f) {
        EXPECT_EQ(b.np, 0);  // switched to full at once
      }
      if (density >= 1.0f) {
        EXPECT_EQ(b.np, 3);  // the last 2 by 2 is full and goes to the dense kernel
      }
      b.factorise(1);
      ASSERT_EQ(b.info[0], 0);
      EXPECT_EQ(b.info[4], 5);
      const std::vector<float> xt = {1, -2, 3, -4, 5};
      std::vector<float> x = b.solve(b.times(xt));
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], xt[i], 1e-5f);
      // Job 2 on the same values reproduces the factors exactly.
      const std::vector<float> f1 = b.fact;
      b.factorise(2);
      EXPECT_EQ(b.info[0], 0);
      EXPECT_EQ(b.fact, f1);
      // Transposed solve.
      std::vector<float> c(5, 0.0f);
      for (i32 j = 1; j <= 5; ++j) {
        const i32 end = j < 5 ? b.colstart[j] : b.ne + 1;
        for (i32 k = b.colstart[j - 1]; k < end; ++k) c[j - 1] += b.val[k - 1] * xt[b.row[k - 1] - 1];
      }
      std::vector<float> y = b.solve(c, true);
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(y[i], xt[i], 1e-5f);
    }
  }
}

TEST(Ma50Test, EmptyRowsAndColumnsTakeTheirPositions) {
  // Row 2 and column 3 empty.
  DenseBlock b(3, 3, {{{1, 2.0f}, {3, 1.0f}}, {{3, 4.0f}}, {}});
  b.analyse();
  EXPECT_EQ(b.info[0], 1);  // rank deficient
  EXPECT_EQ(b.info[4], 2);
  EXPECT_EQ(b.ip[1], 3);    // the empty row goes last
  EXPECT_EQ(b.iq[0], 3);    // the empty column is ordered first
}

TEST(Ma50Test, ColumnWithoutPivot) {
  // Column 2 holds only entries at or below the zero tolerance; it is met in
  // the search after an acceptable pivot in column 3 and still wins.
  DenseBlock b(3, 3, {{{1, 1.0f}, {2, 1.0f}}, {{1, 1e-3f}, {3, -1e-3f}}, {{3, 1.0f}}});
  b.cntl[0] = 1.0f;
  b.cntl[3] = 1e-2f;
  b.analyse();
  EXPECT_EQ(b.info[0] & 1, 1);
  EXPECT_EQ(b.info[4], 2);
  EXPECT_EQ(b.iq[0], 2);  // the column without pivot is ordered first
  b.factorise(1);
  EXPECT_EQ(b.info[0], 1);
  EXPECT_EQ(b.info[4], 2);
}

TEST(Ma50Test, GivenSequence) {
  DenseBlock b = sample();
  b.icntl[6] = 2;
  b.icntl[3] = 1;
  b.cntl[0] = 1.0f;
  b.ip.assign(5, 0);
  // IP = the given row positions (identity); IFIRST = columns in pivot order
  // is set inside analyse through its work array, so drive ma50a here.
  const i32 la = 4 * b.ne + 10;
  std::vector<float> a(static_cast<std::size_t>(la));
  std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(la));
  std::copy(b.val.begin(), b.val.end(), a.begin());
  std::copy(b.row.begin(), b.row.end(), irn.begin());
  b.iq = b.colstart;
  std::vector<i32> ip = {1, 2, 3, 4, 5}, ifirst = {5, 4, 3, 2, 1};
  std::vector<i32> w5(5), w5b(5), w5c(5), w5d(5), w5e(5), lenc(5), lastc(5), nextc(5);
  ma50a(5, 5, b.ne, la, a.data(), irn.data(), jcn.data(), b.iq.data(), b.cntl, b.icntl, ip.data(), b.np, w5.data(),
        w5b.data(), w5c.data(), w5d.data(), w5e.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(), b.info,
        b.rinfo);
  EXPECT_EQ(b.info[0], 0);
  // The sequence is followed until the reduced 2 by 2 is full; the columns
  // left then come in increasing order.
  EXPECT_EQ(b.iq, (std::vector<i32>{5, 4, 3, 1, 2}));
  // A sequence naming a column twice is refused.
  std::copy(b.val.begin(), b.val.end(), a.begin());
  std::copy(b.row.begin(), b.row.end(), irn.begin());
  b.iq = b.colstart;
  ip = {1, 2, 3, 4, 5};
  ifirst = {1, 1, 3, 2, 4};
  ma50a(5, 5, b.ne, la, a.data(), irn.data(), jcn.data(), b.iq.data(), b.cntl, b.icntl, ip.data(), b.np, w5.data(),
        w5b.data(), w5c.data(), w5d.data(), w5e.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(), b.info,
        b.rinfo);
  EXPECT_EQ(b.info[0], -5);
}

TEST(Ma50Test, FactoriseErrors) {
  DenseBlock dup(2, 2, {{{1, 1.0f}, {1, 2.0f}}, {{2, 1.0f}}});
  dup.np = 2;
  dup.ip = {1, 2};
  dup.iq = {1, 2};
  dup.info[3] = 10;
  dup.factorise(1);
  EXPECT_EQ(dup.info[0], -4);

  DenseBlock b = sample();
  b.analyse();
  const i32 np = b.np;
  b.np = 6;
  b.factorise(1);
  EXPECT_EQ(b.info[0], -7);
  b.np = np;
  b.factorise(1, b.ne + 2);  // the smallest LFACT that passes the entry check
  ASSERT_EQ(b.info[0], -3);
  // INFO(4) is what would suffice, or a lower bound when the counting was
  // cut short; asking again with it converges.
  DenseBlock c = sample();
  c.cntl[0] = 1.0f;  // three packed columns
  c.analyse();
  ASSERT_GE(c.np, 1);
  i32 need = b.info[3];
  for (int attempt = 0; attempt < 5; ++attempt) {
    c.factorise(1, need);
    if (c.info[0] != -3) break;
    EXPECT_GT(c.info[3], need);
    need = c.info[3];
  }
  ASSERT_EQ(c.info[0], 0);
  // Job 2 with the first packed column's values now zero: its pivot is too
  // small, -(7+K) with K = 1.
  const i32 j = c.iq[0];
  const i32 end = j < c.n ? c.colstart[static_cast<std::size_t>(j)] : c.ne + 1;
  for (i32 k = c.colstart[static_cast<std::size_t>(j - 1)]; k < end; ++k) c.val[static_cast<std::size_t>(k - 1)] = 0.0f;
  c.factorise(2);
  EXPECT_EQ(c.info[0], -8);
}

}  // namespace

namespace {

// JOB 1 on the columns, then JOB 2 on the same values (ICNTL(6) = LAST, on
// a thread of its own, so that no work space an earlier call left helps
// it): the same factors bit for bit.
void ExpectRefactorisationGivesTheFirstFactors(i32 n, const std::vector<std::vector<std::pair<i32, float>>>& cols,
                                               float density, i32 last) {
  SCOPED_TRACE(density);
  SCOPED_TRACE(last);
  DenseBlock b(n, n, cols);
  b.cntl[0] = density;
  b.analyse();
  ASSERT_GE(b.info[0], 0);
  b.factorise(1);
  ASSERT_EQ(b.info[0], 0);
  const std::vector<float> fact1 = b.fact;
  const std::vector<i32> irnf1 = b.irnf;
  b.icntl[5] = last;
  std::thread([&b] { b.factorise(2); }).join();
  // INFO(5) counts the refactorised columns' pivots only.
  ASSERT_GE(b.info[0], 0);
  EXPECT_EQ(b.irnf, irnf1);
  ASSERT_EQ(b.fact.size(), fact1.size());
  EXPECT_EQ(std::memcmp(b.fact.data(), fact1.data(), fact1.size() * sizeof(float)), 0);
}

// JOB 2 on the values of JOB 1 gives JOB 1's factors bit for bit, whether
// it refactorises every column or only the last ones (ICNTL(6)), which then
// read the kept columns of L through the refactorisation's own copy of
// their row indices (each job 2 on a thread of its own, so that no work
// space an earlier call left helps it).
TEST(Ma50Test, RefactorisationOfTheSameValuesGivesTheSameFactors) {
  const i32 n = 40;
  std::vector<std::vector<std::pair<i32, float>>> cols(static_cast<std::size_t>(n));
  std::uint32_t seed = 12345;
  const auto value = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % 2001) / 1000.0f - 1.0f;
  };
  for (i32 j = 1; j <= n; ++j) {
    std::vector<i32> rows = {j, (j * 7 + 3) % n + 1, (j * 13 + 5) % n + 1, (j * 3 + 11) % n + 1};
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (i32 r : rows) cols[static_cast<std::size_t>(j - 1)].push_back({r, r == j ? 0.5f + value() : value()});
  }
  for (float density : {1.0f, 0.4f})
    for (i32 last : {0, 5, 25}) ExpectRefactorisationGivesTheFirstFactors(n, cols, density, last);
}

// A seeded random block for the refactorisation tests: column j holds its
// diagonal (2 plus a value) and the rows `extra_rows(j, next, rows)` adds,
// each drawn from `next`, duplicates merged; off-diagonal values within -1
// to 1.
template <typename ExtraRows>
std::vector<std::vector<std::pair<i32, float>>> SeededBlock(i32 n, std::uint32_t seed, ExtraRows extra_rows) {
  std::vector<std::vector<std::pair<i32, float>>> cols(static_cast<std::size_t>(n));
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const auto value = [&next] { return static_cast<float>(next() % 2001) / 1000.0f - 1.0f; };
  for (i32 j = 1; j <= n; ++j) {
    std::vector<i32> rows = {j};
    extra_rows(j, next, rows);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (i32 r : rows) cols[static_cast<std::size_t>(j - 1)].push_back({r, r == j ? 2.0f + value() : value()});
  }
  return cols;
}

// A sparse random block whose fill makes its last columns of L long, with
// nested rows, each column's U part using several of them one after the
// other: JOB 2 takes such runs together, row by row, over tails of more
// than sixteen rows (sixteen and four rows at a time and one by one), and
// must still give JOB 1's factors bit for bit, also when the first columns
// are kept (ICNTL(6)).
TEST(Ma50Test, RefactorisationTakesNestedColumnsTogetherWithTheSameFactors) {
  const i32 n = 160;
  const auto cols = SeededBlock(n, 4242, [n](i32, const auto& next, std::vector<i32>& rows) {
    for (int t = 0; t < 4; ++t) rows.push_back(static_cast<i32>(next() % n) + 1);
  });
  for (i32 last : {0, 60}) ExpectRefactorisationGivesTheFirstFactors(n, cols, 1.0f, last);
}

// A block of more than 65535 rows, where JOB 2 reads the row indices of the
// columns of L from IRNF itself (no two-byte copy) and its groups hold
// four-byte rows: a sparse random corner of 200 rows and columns spread
// over the whole order, rows past 65535 among them, fills into columns of L
// of many entries with nested rows, which the refactorisation updates four
// at a time and in runs of up to forty members; the factors must be JOB
// 1's bit for bit.
TEST(Ma50Test, RefactorisationOfABlockOfMoreThan65535RowsGivesTheSameFactors) {
  const i32 n = 70000, k = 200, step = 340;
  const auto cols = SeededBlock(n, 777, [](i32 j, const auto& next, std::vector<i32>& rows) {
    if ((j - 1) % step == 0 && (j - 1) / step < k) {
      for (int t = 0; t < 4; ++t) rows.push_back(1 + static_cast<i32>(next() % k) * step);
    }
  });
  for (i32 last : {0, 20}) ExpectRefactorisationGivesTheFirstFactors(n, cols, 1.0f, last);
}

// What the analysis by blocks chooses on the original path and what comes
// of it: KEEP, INFO and RINFO of the analysis, then the factorisation's INFO
// and RINFO and a solve with its factors, bit for bit.
std::vector<std::uint32_t> AnalysedFactorisedSolved(const triplet_matrix& t, i32 job) {
  lu_paths::solver_run s(t, false);
  s.cntl[0] = 1.0f;  // pivot steps up to a full reduced matrix
  s.load(2 * t.ne());
  s.analyse(job);
  while (s.info[0] == -3) {
    s.load(std::max(s.info[2], 2 * s.la));
    s.analyse(job);
  }
  std::vector<std::uint32_t> out(s.keep.begin(), s.keep.end());
  const auto bits = [&out](float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    out.push_back(u);
  };
  out.insert(out.end(), s.info, s.info + 12);
  bits(s.rinfo);
  if (s.info[0] < 0) return out;
  if (s.info[3] > s.la) s.enlarge(s.info[3]);
  s.put_values(t.val);
  s.factorise(1);
  out.insert(out.end(), s.info, s.info + 12);
  bits(s.rinfo);
  std::vector<float> b(static_cast<std::size_t>(t.m));
  for (i32 i = 0; i < t.m; ++i) b[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i % 5);
  float err[3] = {};
  for (const float x : s.solve(b, 1, err)) bits(x);
  return out;
}

// The dense store's delayed updates give every value the pivot search reads
// as the step-by-step elimination gives it: on ill-scaled matrices (values
// from 2^-24 to 2^24, with three significant bits, so that another order
// of the same updates changes the last bits of a sum and with them the
// ties and threshold tests of the search), the analysis with the store
// taken at every block's first step chooses the pivots of the analysis in
// the files alone, and the factors and the solve are the same bit for bit.
// So does the store taken after some steps in the files, once their scans
// have cost more than the store would (the density left out of it), with a
// row table for every column that can take one when it is taken. The
// store's room starts as NaN in both. Applying a column's delayed steps
// newest first fails it.
TEST(Ma50Test, DelayedUpdatesOfTheDenseStoreKeepTheStepOrder) {
  const lu_dense_store_t saved = lu_dense_store;
  const lu_column_tables_t saved_tables = lu_column_tables;
  int differed = 0, later = 0;
  constexpr std::uint64_t kSeeds = 64;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL;
    const auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
    };
    triplet_matrix t;
    // The last sixteen have more steps in the store than its ring of
    // delayed steps holds, so that columns are brought up to date at the
    // ring's turn too.
    t.m = t.n = seed <= 48 ? 40 + static_cast<i32>(seed % 3) * 12 : 150 + static_cast<i32>(seed % 4) * 20;
    // Mostly 1, 2 and 1/2, whose sums cancel exactly in the step order,
    // and a quarter of them 2^-26 to 3 * 2^-26, which a sum of the others
    // takes in or loses by its order.
    const auto value = [&next] {
      const float sign = next() % 2 ? -1.0f : 1.0f;
      if (next() % 4 == 0) return sign * std::ldexp(static_cast<float>(1 + next() % 3), -26);
      return sign * std::ldexp(1.0f, static_cast<int>(next() % 3) - 1);
    };
    for (i32 j = 1; j <= t.n; ++j) {
      for (i32 i = 1; i <= t.m; ++i) {
        if (i != j && next() % 100 >= 9) continue;
        t.row.push_back(i);
        t.col.push_back(j);
        t.val.push_back(value());
      }
    }
    for (const i32 job : {1, 3}) {
      lu_dense_store.min_rows = 1;
      lu_dense_store.density = 2.0f;  // never: the files alone
      lu_dense_store.scan_excess = std::numeric_limits<double>::infinity();
      const auto files = AnalysedFactorisedSolved(t, job);
      lu_dense_store.density = 0.0f;  // from the first step
      lu_dense_store.poison_cells = true;  // a cell read before it is set shows
      const auto store = AnalysedFactorisedSolved(t, job);
      const std::int64_t all_steps = lu_analysis_work.dense_steps;
      lu_dense_store.density = 2.0f;  // by the scans' cost
      lu_dense_store.scan_excess = 0.01;
      lu_column_tables.min_length = 1;
      lu_column_tables.ratio = 0;
      lu_column_tables.keep_ratio = 0;
      const auto weighed = AnalysedFactorisedSolved(t, job);
      const std::int64_t weighed_steps = lu_analysis_work.dense_steps;
      lu_column_tables = saved_tables;
      lu_dense_store = saved;
      EXPECT_EQ(store, files) << "seed " << seed << " job " << job;
      EXPECT_EQ(weighed, files) << "seed " << seed << " job " << job;
      if (store != files || weighed != files) ++differed;
      if (weighed_steps > 0 && weighed_steps < all_steps) ++later;
    }
  }
  EXPECT_EQ(differed, 0);
  // The cost's rule took the store after the first step in every analysis.
  EXPECT_EQ(later, 2 * static_cast<int>(kSeeds));
}

// The store's size limit grows with the block's entries: with a fixed
// limit of 2,500 cells the store waits for the last 50 active rows; with
// the limit at `cells_per_entry` times NE it is taken at the first step
// where the active part fits it (from the first step with the limit at the
// 170-row block's 28,900 cells, from 77 active rows with a fifth of them);
// the pivots, factors and solve are the same in every case and as in the
// files alone.
TEST(Ma50Test, TheStoreLimitGrowsWithTheBlocksEntries) {
  const lu_dense_store_t saved = lu_dense_store;
  triplet_matrix t;
  t.m = t.n = 170;
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (i32 j = 1; j <= t.n; ++j) {
    for (i32 i = 1; i <= t.m; ++i) {
      if (i != j && next() % 100 >= 6) continue;
      t.row.push_back(i);
      t.col.push_back(j);
      t.val.push_back(static_cast<float>(1 + next() % 7) * (i == j ? 4.0f : 0.5f));
    }
  }
  const auto ne = static_cast<double>(t.val.size());
  const double cells = static_cast<double>(t.m) * static_cast<double>(t.n);
  const auto analysed = [&](std::int64_t max_cells, std::int32_t per_entry, std::int64_t& steps) {
    lu_dense_store = saved;
    lu_dense_store.min_rows = 1;
    lu_dense_store.density = 0.0f;  // as soon as the active part fits
    lu_dense_store.max_cells = max_cells;
    lu_dense_store.cells_per_entry = per_entry;
    lu_dense_store.poison_cells = true;
    const auto out = AnalysedFactorisedSolved(t, 1);
    steps = lu_analysis_work.dense_steps;
    lu_dense_store = saved;
    return out;
  };
  std::int64_t fixed_steps = 0, whole_steps = 0, part_steps = 0, files_steps = 0;
  const auto fixed = analysed(2500, 0, fixed_steps);
  const auto whole = analysed(2500, static_cast<std::int32_t>(std::ceil(cells / ne)), whole_steps);
  const auto part = analysed(2500, static_cast<std::int32_t>(std::ceil(cells / ne / 5.0)), part_steps);
  const auto files = analysed(0, 0, files_steps);
  EXPECT_EQ(files_steps, 0);
  EXPECT_GT(fixed_steps, 0);
  EXPECT_LE(fixed_steps, 50);
  EXPECT_GT(part_steps, fixed_steps);
  EXPECT_LE(part_steps, 77);
  EXPECT_GT(whole_steps, 150);  // from the first step to the switch to full processing
  EXPECT_EQ(fixed, files);
  EXPECT_EQ(whole, files);
  EXPECT_EQ(part, files);
}

}  // namespace

// The position indexes' room: a growth past a huge page keeps what the
// indexes held and sets only what it adds; a refill within the room held
// reuses it; a request the memory cannot meet throws and leaves the room
// as it was.
TEST(Ma50Test, IndexRoomKeepsItsEntriesAcrossGrowths) {
  Ma50aIndexRoom room;
  room.assign(10, -1);
  for (std::int32_t k = 0; k < 10; ++k) room.data()[k] = k;
  const std::size_t big = 3'000'000;  // 12 MB: huge pages on offer
  room.resize(big, 7, big + big / 2);
  ASSERT_EQ(room.size(), big);
  EXPECT_EQ(room.capacity(), big + big / 2);
  for (std::int32_t k = 0; k < 10; ++k) ASSERT_EQ(room.data()[k], k);
  EXPECT_EQ(room.data()[10], 7);
  EXPECT_EQ(room.data()[big - 1], 7);
  room.data()[big - 1] = 42;
  room.resize(5, 0);  // never shorter
  EXPECT_EQ(room.size(), big);
  room.resize(2 * big, 9);  // past the room taken ahead
  EXPECT_EQ(room.data()[big - 1], 42);
  EXPECT_EQ(room.data()[big], 9);
  EXPECT_EQ(room.data()[2 * big - 1], 9);
  const std::int32_t* held = room.data();
  room.assign(100, 3);
  EXPECT_EQ(room.data(), held);
  EXPECT_EQ(room.size(), 100u);
  EXPECT_EQ(room.data()[99], 3);
  EXPECT_THROW(room.resize(std::size_t{1} << 45, 0), std::bad_alloc);
  EXPECT_EQ(room.size(), 100u);
  EXPECT_EQ(room.data()[99], 3);
}
