#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/lu/lu_graph_search.h"
#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;

// A pattern given row by row.
struct Pattern {
  i32 n;
  std::vector<i32> icn, ip, lenr;
  explicit Pattern(const std::vector<std::vector<i32>>& rows) : n(static_cast<i32>(rows.size())) {
    for (const auto& r : rows) {
      ip.push_back(static_cast<i32>(icn.size()) + 1);
      lenr.push_back(static_cast<i32>(r.size()));
      icn.insert(icn.end(), r.begin(), r.end());
    }
    icn.push_back(0);
  }
  struct Transversal {
    std::vector<i32> iperm;
    i32 numnz;
  };
  Transversal transversal() const {
    std::vector<i32> iperm(static_cast<std::size_t>(n) + 1, -7), iw(static_cast<std::size_t>(4 * n) + 1);
    i32 numnz = -1;
    mc21a(n, icn.data(), static_cast<i32>(icn.size()), ip.data(), lenr.data(), iperm.data(), numnz, iw.data());
    iperm.resize(static_cast<std::size_t>(n));
    return {iperm, numnz};
  }
  struct Components {
    std::vector<i32> ior, ib, iw;
    i32 num;
  };
  Components components() const {
    std::vector<i32> ior(static_cast<std::size_t>(n) + 1, -7), ib(static_cast<std::size_t>(n) + 1, -7),
        iw(static_cast<std::size_t>(3 * n) + 1);
    i32 num = -1;
    mc13d(n, icn.data(), static_cast<i32>(icn.size()), ip.data(), lenr.data(), ior.data(), ib.data(), num, iw.data());
    ior.resize(static_cast<std::size_t>(n));
    return {ior, ib, iw, num};
  }
};

std::vector<i32> iota1(i32 n) {
  std::vector<i32> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  return v;
}

bool is_permutation_of_1n(const std::vector<i32>& v) {
  std::vector<i32> s(v);
  std::sort(s.begin(), s.end());
  return s == iota1(static_cast<i32>(v.size()));
}

TEST(LuGraphTest, TransversalCases) {
  struct Case {
    const char* name;
    std::vector<std::vector<i32>> rows;
    i32 numnz;
    std::vector<i32> iperm;  // empty: only checked to be a permutation
  };
  const std::vector<Case> cases = {
      {"identity", {{1}, {2}, {3}}, 3, {1, 2, 3}},
      // Each row one entry in a column no other row uses: cheap assignment alone.
      {"permuted diagonal", {{3}, {1}, {2}}, 3, {2, 3, 1}},
      // Needs an augmenting path: row 2 takes column 1 from row 1, which moves to 2.
      {"augmenting path", {{1, 2}, {1}}, 2, {2, 1}},
      // Row 3 empty: unmatched row takes the unmatched position.
      {"empty row", {{1, 2}, {2}, {}}, 2, {1, 2, 3}},
      // Column 2 empty: rows 1 and 3 compete for column 1.
      {"empty column", {{1}, {3}, {1}}, 2, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = Pattern(c.rows).transversal();
    EXPECT_EQ(t.numnz, c.numnz);
    EXPECT_TRUE(is_permutation_of_1n(t.iperm));
    if (!c.iperm.empty()) {
      EXPECT_EQ(t.iperm, c.iperm);
    }
  }
  Pattern empty({});
  const auto t = empty.transversal();
  EXPECT_EQ(t.numnz, 0);
}

TEST(LuGraphTest, TransversalOrderOfEntriesChangesMatchingNotSize) {
  const auto a = Pattern({{1, 2}, {1, 2}}).transversal();
  const auto b = Pattern({{2, 1}, {2, 1}}).transversal();
  EXPECT_EQ(a.numnz, 2);
  EXPECT_EQ(b.numnz, 2);
  EXPECT_EQ(a.iperm, (std::vector<i32>{1, 2}));
  EXPECT_EQ(b.iperm, (std::vector<i32>{2, 1}));
}

// mc21a's search and the reference search (`transversal_in_place`) on one
// pattern, from the same filled vectors.
struct TwoSearches {
  std::vector<i32> iperm, iw, ref_iperm, ref_iw;
  i32 numnz = -1, ref_numnz = -1;
};
TwoSearches both_searches(const Pattern& pat) {
  const i32 n = pat.n;
  TwoSearches s;
  s.iperm.assign(static_cast<std::size_t>(n) + 1, -7);
  s.iw.assign(static_cast<std::size_t>(4 * n) + 1, -5);
  s.ref_iperm = s.iperm;
  s.ref_iw = s.iw;
  mc21a(n, pat.icn.data(), static_cast<i32>(pat.icn.size()), pat.ip.data(), pat.lenr.data(), s.iperm.data(), s.numnz,
        s.iw.data());
  transversal_in_place(n, pat.icn.data(), pat.ip.data(), pat.lenr.data(), s.ref_iperm.data(), s.ref_numnz,
                       s.ref_iw.data(), s.ref_iw.data() + n, s.ref_iw.data() + 2 * n, s.ref_iw.data() + 3 * n);
  return s;
}

// Seeded patterns of every kind the search meets: full structural rank
// (a hidden permuted diagonal under random entries, so that augmenting
// paths run long and subtrees fail), duplicates within rows, and singular
// ones (empty rows, rows confined to a few columns, a column left out);
// and patterns shaped as a model's (rows in groups that share one set of
// columns, so a search meets the same columns again and again), of full
// rank and with a shared column left out, at sizes across word boundaries.
void matches_the_reference_search() {
  std::mt19937 rng(20261229u);
  auto below = [&](i32 m) { return static_cast<i32>(rng() % static_cast<std::uint32_t>(m)); };
  i32 full = 0, singular = 0;
  for (i32 trial = 0; trial < 700; ++trial) {
    const i32 n = std::vector<i32>{1, 2, 3, 7, 65, 300, 2000}[static_cast<std::size_t>(trial % 7)];
    const i32 extra = 1 + trial % 5;  // random entries per row beside the diagonal's
    const i32 kind = (trial / 7) % 7;  // 0-2, 5 full rank, 3 singular rows, 4 and 6 a column left out
    std::vector<i32> perm = iota1(n);
    for (i32 k = n - 1; k > 0; --k) std::swap(perm[static_cast<std::size_t>(k)], perm[static_cast<std::size_t>(below(k + 1))]);
    std::vector<std::vector<i32>> rows(static_cast<std::size_t>(n));
    const i32 band = kind == 1 ? std::min(n, 4) : n;  // narrow band: long paths along the band
    // Model-shaped: each group of rows shares a set of columns drawn from a
    // pool, the first column of the pool left out in kind 6.
    const i32 group = 8 + trial % 9, pool = std::max<i32>(1, n / 6);
    std::vector<std::vector<i32>> shared(static_cast<std::size_t>(n / group + 1));
    for (auto& set : shared) {
      const i32 size = 1 + below(std::min<i32>(pool, 3 * group));
      for (i32 k = 0; k < size; ++k) set.push_back(1 + below(pool));
    }
    for (i32 r = 0; r < n; ++r) {
      auto& row = rows[static_cast<std::size_t>(r)];
      if (kind >= 5) {
        for (const i32 c : shared[static_cast<std::size_t>(r / group)]) {
          if (kind == 6 && c == 1) continue;
          if (below(4) != 0) row.push_back(c);
        }
      }
      const i32 cnt = kind >= 5 ? 0 : below(extra + 1);
      for (i32 k = 0; k < cnt; ++k) {
        const i32 c = kind == 1 ? 1 + (r + below(band)) % n : 1 + below(n);
        if (kind == 4 && c == n) continue;
        row.push_back(c);
        if (kind == 2 && below(3) == 0) row.push_back(c);  // a duplicate
      }
      const i32 diag = perm[static_cast<std::size_t>(r)];
      if (kind == 3 && below(6) == 0) {
        row.clear();  // an empty row
      } else if (kind == 3 && below(5) == 0) {
        row.assign({1 + below(std::min(n, 2))});  // rows fighting over two columns
      } else if (!(kind == 4 && diag == n) && !(kind == 6 && diag == 1)) {
        row.insert(row.begin() + below(static_cast<i32>(row.size()) + 1), diag);
      }
    }
    const TwoSearches s = both_searches(Pattern(rows));
    SCOPED_TRACE("trial " + std::to_string(trial) + " n " + std::to_string(n) + " kind " + std::to_string(kind));
    ASSERT_EQ(s.numnz, s.ref_numnz);
    ASSERT_EQ(s.iperm, s.ref_iperm);
    if (s.numnz < n) {
      ++singular;
      ASSERT_EQ(s.iw, s.ref_iw);  // the caller keeps them
    } else {
      ++full;
    }
  }
  EXPECT_GT(full, 250);
  EXPECT_GT(singular, 100);
}

// Patterns where the search finds rows dead (no alternating path from them
// to a free column) and meets them again in later passes, as on a model's
// matrices: groups of rows whose columns come from a small pool beside
// their hidden diagonal, and long rows (64 to 300 columns) across the
// pools that later passes scan again and again. The search drops such rows'
// columns; the transversal must stay the reference search's.
void matches_the_reference_search_where_rows_turn_dead() {
  std::mt19937 rng(20261231u);
  auto below = [&](i32 m) { return static_cast<i32>(rng() % static_cast<std::uint32_t>(m)); };
  for (i32 trial = 0; trial < 24; ++trial) {
    const i32 n = std::vector<i32>{400, 1500, 4000}[static_cast<std::size_t>(trial % 3)];
    const i32 group = 20 + trial % 13, pool = 4 + trial % 9, every = 7 + trial % 17;
    std::vector<i32> perm = iota1(n);
    for (i32 k = n - 1; k > 0; --k) std::swap(perm[static_cast<std::size_t>(k)], perm[static_cast<std::size_t>(below(k + 1))]);
    std::vector<std::vector<i32>> rows(static_cast<std::size_t>(n));
    for (i32 r = 0; r < n; ++r) {
      auto& row = rows[static_cast<std::size_t>(r)];
      const i32 base = (r / group) * pool % n;
      const i32 len = r % every == 0 ? 64 + below(237) : 1 + below(pool);
      for (i32 k = 0; k < len; ++k) {
        row.push_back(r % every == 0 ? 1 + below(n) : 1 + (base + below(pool)) % n);
      }
      row.insert(row.begin() + below(static_cast<i32>(row.size()) + 1), perm[static_cast<std::size_t>(r)]);
    }
    const TwoSearches s = both_searches(Pattern(rows));
    SCOPED_TRACE("trial " + std::to_string(trial) + " n " + std::to_string(n));
    ASSERT_EQ(s.numnz, n);
    ASSERT_EQ(s.ref_numnz, n);
    ASSERT_EQ(s.iperm, s.ref_iperm);
  }
}

// Each case with the search dropping dead rows whatever the rows' length,
// and never dropping them.
template <class Cases>
void in_both_ways(Cases cases) {
  const std::int32_t saved = transversal_drop_row_length;
  for (const std::int32_t length : {0, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(length == 0 ? "dropping dead rows" : "not dropping");
    transversal_drop_row_length = length;
    cases();
  }
  transversal_drop_row_length = saved;
}

TEST(LuGraphTest, TransversalMatchesTheReferenceSearch) { in_both_ways(matches_the_reference_search); }

TEST(LuGraphTest, TransversalMatchesTheReferenceSearchWhereRowsTurnDead) {
  in_both_ways(matches_the_reference_search_where_rows_turn_dead);
}

// A chain whose augmenting paths run through every row: row J holds columns
// J and J+1, the last row only column 1, so the last pass walks all of them.
TEST(LuGraphTest, TransversalFollowsAPathThroughEveryRow) {
  const i32 n = 5000;
  std::vector<std::vector<i32>> rows(static_cast<std::size_t>(n));
  for (i32 j = 1; j < n; ++j) rows[static_cast<std::size_t>(j - 1)] = {j, j + 1};
  rows[static_cast<std::size_t>(n - 1)] = {1};
  const auto t = Pattern(rows).transversal();
  EXPECT_EQ(t.numnz, n);
  std::vector<i32> want(static_cast<std::size_t>(n));
  want[0] = n;  // column 1 goes to the last row, every other row moves one column on
  for (i32 i = 2; i <= n; ++i) want[static_cast<std::size_t>(i - 1)] = i - 1;
  EXPECT_EQ(t.iperm, want);
}

TEST(LuGraphTest, ComponentCases) {
  struct Case {
    const char* name;
    std::vector<std::vector<i32>> rows;
    i32 num;
    std::vector<i32> ior, ib;
  };
  const std::vector<Case> cases = {
      {"identity", {{1}, {2}, {3}}, 3, {1, 2, 3}, {1, 2, 3}},
      {"lower triangular", {{1}, {1, 2}, {1, 2, 3}}, 3, {1, 2, 3}, {1, 2, 3}},
      {"upper triangular", {{1, 2, 3}, {2, 3}, {3}}, 3, {3, 2, 1}, {1, 2, 3}},
      // One cycle 1 -> 2 -> 3 -> 1: the node stacked last comes first.
      {"cycle", {{1, 2}, {2, 3}, {3, 1}}, 1, {3, 2, 1}, {1}},
      // A 2-cycle {1,2} feeding node 3.
      {"cycle then node", {{1, 2}, {2, 1}, {3, 1}}, 2, {2, 1, 3}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Pattern(c.rows).components();
    EXPECT_EQ(r.num, c.num);
    EXPECT_EQ(r.ior, c.ior);
    EXPECT_EQ(std::vector<i32>(r.ib.begin(), r.ib.begin() + r.num), c.ib);
    // The work array's second column is the inverse, the first all N+1.
    const i32 n = static_cast<i32>(c.rows.size());
    for (i32 i = 1; i <= n; ++i) {
      EXPECT_EQ(r.iw[static_cast<std::size_t>(n + i - 1)], static_cast<i32>(
                                                               std::find(r.ior.begin(), r.ior.end(), i) - r.ior.begin() + 1));
      EXPECT_EQ(r.iw[static_cast<std::size_t>(i - 1)], n + 1);
    }
  }
  EXPECT_EQ(Pattern({}).components().num, 0);
}

// The permuted matrix is block lower triangular: rows of a block only reach
// columns of the same or earlier blocks.
TEST(LuGraphTest, ComponentsGiveBlockTriangularForm) {
  const std::vector<std::vector<i32>> rows = {{1, 4}, {2, 5}, {3, 1}, {4, 3}, {5, 2, 6}, {6, 5}, {7, 1, 6}};
  const auto r = Pattern(rows).components();
  const i32 n = 7;
  std::vector<i32> block_of_pos(static_cast<std::size_t>(n) + 1);
  for (i32 b = 1; b <= r.num; ++b) {
    const i32 end = b < r.num ? r.ib[static_cast<std::size_t>(b)] - 1 : n;
    for (i32 p = r.ib[static_cast<std::size_t>(b - 1)]; p <= end; ++p) block_of_pos[p] = b;
  }
  for (i32 k = 1; k <= n; ++k) {
    const i32 node = r.ior[static_cast<std::size_t>(k - 1)];
    for (i32 to : rows[static_cast<std::size_t>(node - 1)]) {
      const i32 pos = r.iw[static_cast<std::size_t>(n + to - 1)];
      EXPECT_LE(block_of_pos[pos], block_of_pos[k]);
    }
  }
  EXPECT_EQ(r.num, 3);  // {1,3,4}, {2,5,6} and {7}
}

}  // namespace
