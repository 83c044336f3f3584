// A pass whose pattern moved by a few entries against the kept one: its
// entries written out in the kept pattern (zeros where it lacks a kept
// entry, the union where it brings a real one, the rounding left of a zero
// sum left out), so that the kept pivots are tried again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/ma48_internal.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

namespace {

using lu_fixture::dense_solve;
using lu_fixture::triplets;
using i32 = std::int32_t;
using entry = std::tuple<i32, i32, float>;  // row, column, value

// The kept pattern: a 4 by 4 matrix by columns, rows rising, with one
// irreducible block (a cycle through every column).
triplets kept_matrix() {
  triplets t;
  t.n = 4;
  for (const auto& [i, j, v] : std::vector<entry>{{1, 1, 4.0F},
                                                  {4, 1, 1.0F},
                                                  {1, 2, 1.0F},
                                                  {2, 2, 5.0F},
                                                  {2, 3, 1.0F},
                                                  {3, 3, 6.0F},
                                                  {3, 4, 1.0F},
                                                  {4, 4, 7.0F}})
    t.add(i, j, v);
  return t;
}

triplets of(const std::vector<entry>& entries, i32 n = 4) {
  triplets t;
  t.n = n;
  for (const auto& [i, j, v] : entries) t.add(i, j, v);
  return t;
}

std::vector<entry> arrays(i32 ne) {
  std::vector<entry> out;
  for (i32 k = 1; k <= ne; ++k) out.emplace_back(ngmnz::eqrow(k), ngmnz::eqcol(k), ngmnz::eqcoef(k));
  return out;
}

class KeptPattern : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ma48mod::kept_analysis kept;  // what the passes of the test keep
  void SetUp() override {
    ngmnz::reset();
    lu_fixture::step_factors first(kept_matrix());
    first.analyse_and_factorise(kept);
    ASSERT_EQ(first.info[0], 0);
    ASSERT_TRUE(kept.attempt_reuse());
  }
  void TearDown() override {
    ngmnz::reset();
  }
};

TEST_F(KeptPattern, APassesEntriesAreWrittenOutInTheKeptPattern) {
  struct written_case {
    const char* what;
    bool leave_out;
    std::vector<entry> in;
    ma48mod::alignment how;
    std::vector<entry> out;
    i32 zeros, left_out;
  };
  const float tiny = 4.0F * 1.0e-8F;  // below the rounding of column 1's largest, 4
  const std::vector<written_case> cases{
      {"the kept pattern",
       true,
       {{1, 1, 3}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::same,
       {{1, 1, 3}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       0,
       0},
      {"two kept entries missing: zeros there",
       true,
       {{1, 1, 3}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       ma48mod::alignment::within,
       {{1, 1, 3}, {4, 1, 0}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 0}, {4, 4, 7}},
       2,
       0},
      {"the rounding of a zero sum outside the pattern left out",
       true,
       {{1, 1, 4}, {3, 1, tiny}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       ma48mod::alignment::within,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 0}, {4, 4, 7}},
       1,
       1},
      {"a real new entry left out as well",
       true,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {4, 2, 0.5F}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::within,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 0}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       1,
       1},
      {"as small an entry inside the pattern kept",
       true,
       {{1, 1, 4}, {4, 1, tiny}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::same,
       {{1, 1, 4}, {4, 1, tiny}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       0,
       0},
      {"nothing left out: the union, however small the entry",
       false,
       {{1, 1, 4}, {3, 1, tiny}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       ma48mod::alignment::widened,
       {{1, 1, 4}, {3, 1, tiny}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 4, 0}, {4, 4, 7}},
       1,
       0},
      {"nothing left out: the union with a real new entry",
       false,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {4, 2, 0.5F}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::widened,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {4, 2, 0.5F}, {2, 3, 0}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       1,
       0},
      {"not by columns: untouched",
       true,
       {{4, 1, 1}, {1, 1, 4}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       ma48mod::alignment::none,
       {{4, 1, 1}, {1, 1, 4}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       0,
       0},
      {"a row beyond the order: untouched",
       true,
       {{1, 1, 4}, {4, 1, 1}, {9, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       ma48mod::alignment::none,
       {{1, 1, 4}, {4, 1, 1}, {9, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}},
       0,
       0},
      // The rows are checked column by column: a fault after columns that
      // already left entries out or took zeros still leaves all untouched.
      {"a row twice in a column: untouched",
       true,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 3, 2}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::none,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {3, 3, 2}, {3, 4, 1}, {4, 4, 7}},
       0,
       0},
      {"a row of 0 in the last column after one left out: untouched",
       true,
       {{1, 1, 4}, {3, 1, tiny}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {0, 4, 1}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::none,
       {{1, 1, 4}, {3, 1, tiny}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {0, 4, 1}, {3, 4, 1}, {4, 4, 7}},
       0,
       0},
      {"a column falling: untouched",
       true,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {3, 1, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       ma48mod::alignment::none,
       {{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {3, 1, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       0,
       0},
  };
  for (const written_case& c : cases) {
    SCOPED_TRACE(c.what);
    lu_fixture::step_factors s(of(c.in));
    const ma48mod::alignment_result r =
        ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, c.leave_out);
    EXPECT_EQ(r.how, c.how);
    EXPECT_EQ(r.zeros, c.zeros);
    EXPECT_EQ(r.left_out, c.left_out);
    EXPECT_EQ(r.left.size(), static_cast<std::size_t>(c.left_out));
    EXPECT_EQ(arrays(s.ne), c.out);
  }
}

// Random passes against the plain reckoning by (column, row): the kept
// pattern with the pass's values and zeros at the kept positions it lacks,
// and the pass's entries outside it left out (given back as left out) or,
// leaving nothing out, added (the union).
TEST_F(KeptPattern, RandomPassesAgainstThePlainReckoning) {
  std::uint32_t seed = 12345;
  const auto draw = [&](std::uint32_t below) {
    seed = seed * 1664525U + 1013904223U;
    return (seed >> 8) % below;
  };
  const i32 n = 40;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const bool leave_out = round % 2 == 0;
    kept = {};
    // A kept pattern: the diagonal and random entries.
    std::map<std::pair<i32, i32>, float> kept_entries;  // (column, row)
    for (i32 j = 1; j <= n; ++j) kept_entries[{j, j}] = 10.0F;
    for (int k = 0; k < 120; ++k)
      kept_entries[{static_cast<i32>(draw(n)) + 1, static_cast<i32>(draw(n)) + 1}] = 1.0F;
    triplets k;
    k.n = n;
    for (const auto& [cr, v] : kept_entries) k.add(cr.second, cr.first, v);
    lu_fixture::step_factors first(k);
    first.analyse(kept);
    ASSERT_EQ(first.info[0], 0);
    // The pass: some kept entries gone, some new ones, real or negligible
    // (a column's largest is its diagonal, 10, the pass's values alike).
    std::map<std::pair<i32, i32>, float> pass;
    for (const auto& [cr, v] : kept_entries)
      if (cr.first == cr.second || draw(25) != 0) pass[cr] = cr.first == cr.second ? 10.0F : 0.5F + draw(100);
    const int fresh = round % 3 == 0 ? 0 : static_cast<int>(draw(6));
    for (int q = 0; q < fresh; ++q) {
      const std::pair<i32, i32> cr{static_cast<i32>(draw(n)) + 1, static_cast<i32>(draw(n)) + 1};
      if (!pass.count(cr)) pass[cr] = draw(2) == 0 ? 2.0e-7F : 0.25F;
    }
    std::vector<entry> in, want, left;
    std::map<std::pair<i32, i32>, float> all;
    for (const auto& [cr, v] : kept_entries) all[cr] = 0.0F;
    for (const auto& [cr, v] : pass) {
      in.emplace_back(cr.second, cr.first, v);
      if (kept_entries.count(cr) || !leave_out) {
        all[cr] = v;
      } else {
        left.emplace_back(cr.second, cr.first, v);
      }
    }
    for (const auto& [cr, v] : all) want.emplace_back(cr.second, cr.first, v);
    lu_fixture::step_factors s(of(in, n));
    const ma48mod::alignment_result r =
        ma48mod::align_with_kept(kept, n, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, leave_out);
    EXPECT_EQ(arrays(s.ne), want);
    std::vector<entry> given;
    for (std::size_t k = 0; k < r.left.size(); ++k) given.emplace_back(r.left.row[k], r.left.col[k], r.left.value[k]);
    EXPECT_EQ(given, left);
  }
}

TEST_F(KeptPattern, NothingIsWrittenWithoutRoomOrWithNothingToReuse) {
  const std::vector<entry> in{{1, 1, 3}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}};
  {
    // Room for the written entries but not for twice as many.
    lu_fixture::step_factors s(of(in), false, nullptr, nullptr, 12);
    EXPECT_EQ(ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, true).how,
              ma48mod::alignment::none);
    EXPECT_EQ(arrays(s.ne), in);
  }
  {
    kept.forbid_reuse();  // as "NRP = yes ;" leaves it
    lu_fixture::step_factors s(of(in));
    EXPECT_EQ(ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, true).how,
              ma48mod::alignment::none);
    EXPECT_EQ(arrays(s.ne), in);
  }
}

// Passes as the step solver makes them: the kept pivots are tried on a pass
// whose pattern lost entries and gained the rounding of a zero sum (left
// out); a pass with a real new entry that may leave nothing out is
// analysed afresh on the union, and the next pass within the union tries
// its pivots. Each pass solves its own matrix (here with the factors
// alone: the entry left out is below their rounding).
// A pattern by columns whose map puts every entry on a place of its own
// keeps one copy of the pattern beside the keep array: on the step's arrays
// its rows (the final pattern and map follow from them, the row permutation
// and the columns' first places), its columns from the column starts. Its
// passes are still told apart from it entry by entry: a row moved in one
// column is no longer the kept pattern, and a pass on the kept pattern
// reuses the pivots. Entries in another order keep the copy of their
// columns, and the final pattern and map, from which their rows follow.
// The lists a form decides, the form itself and the order, count and digest
// they are checked against are written by the kept pattern's own form
// changes alone: outside it they are read-only, so that
// no caller can leave a form whose lists do not fit it.
template <class P>
concept form_writable_outside =
    requires(P& p) { p.irn; } || requires(P& p) { p.jcn; } || requires(P& p) { p.starts; } ||
    requires(P& p) { p.out_irn; } || requires(P& p) { p.out_jcn; } || requires(P& p) { p.out_keep; } ||
    requires(P& p) { p.side; } || requires(P& p) { p.form = ma48mod::pattern_form::copies; } ||
    requires(P& p) { p.by_columns = true; } || requires(P& p) { p.map_fills = true; } ||
    requires(P& p) { p.rows().clear(); } || requires(P& p) { p.final_rows().clear(); } ||
    requires(P& p) { p.final_map().clear(); } || requires(P& p) { p.keep().clear(); } ||
    requires(P& p) { p.columns().clear(); } || requires(P& p) { p.column_starts().clear(); } ||
    requires(P& p) { p.ne = 1; } || requires(P& p) { p.m = 1; } || requires(P& p) { p.n = 1; } ||
    requires(P& p) { p.changed = true; } || requires(P& p) { p.rows_digest = 0; };
static_assert(!form_writable_outside<ma48mod::kept_pattern>);
// Nor can a caller have the next analysis try choices that no pattern
// keeps, or call a pattern kept: only forbid the try of one that is.
template <class K>
concept reuse_settable = requires(K& k) { k.attempt_reuse = true; } || requires(K& k) { k.pattern.valid = true; } ||
                         requires(K& k) { k.pattern.state_ = ma48mod::kept_state::to_try; };
static_assert(!reuse_settable<ma48mod::kept_analysis>);

TEST_F(KeptPattern, APatternByColumnsKeepsNoCopyOfItsEntries) {
  EXPECT_TRUE(kept.pattern.by_columns());
  EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_EQ(kept.pattern.rows().size(), 8U);
  EXPECT_TRUE(kept.pattern.final_rows().empty());
  EXPECT_TRUE(kept.pattern.final_map().empty());
  EXPECT_TRUE(kept.pattern.columns().empty());
  EXPECT_EQ(kept.pattern.column_starts(), (std::vector<i32>{0, 2, 4, 6, 8}));
  const auto reused = [&](const std::vector<entry>& entries) {
    run.clear();
    lu_fixture::step_factors s(of(entries));
    s.analyse_and_factorise(kept);
    EXPECT_EQ(s.info[0], 0);
    bool said = false;
    for (const std::string& l : run.out_lines()) said = said || l.find("ReUse of pivots successful") != std::string::npos;
    return said;
  };
  EXPECT_TRUE(reused({{1, 1, 3}, {4, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}}));
  // Row 3 in place of row 4 in the first column: analysed afresh, and kept
  // in its turn.
  EXPECT_FALSE(reused({{1, 1, 3}, {3, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}}));
  EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_TRUE(reused({{1, 1, 3}, {3, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}}));
  EXPECT_FALSE(reused({{1, 1, 3}, {4, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}}));
  // Entries not by columns (rows falling in the first): the columns keep
  // their copy, the rows still follow from the final pattern, and a pass
  // is told apart from them as before.
  const std::vector<entry> unsorted{{4, 1, 2}, {1, 1, 3}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}};
  EXPECT_FALSE(reused(unsorted));
  EXPECT_FALSE(kept.pattern.by_columns());
  EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::rows_by_map);
  EXPECT_TRUE(kept.pattern.rows().empty());
  EXPECT_EQ(kept.pattern.columns(), (std::vector<i32>{1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_TRUE(reused(unsorted));
  EXPECT_FALSE(reused({{1, 1, 3}, {4, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}}));
}

TEST_F(KeptPattern, PassesWhosePatternMovesTryTheKeptPivots) {
  const std::vector<double> b{1, -2, 3, -4};
  const auto pass = [&](const std::vector<entry>& entries, bool leave_out, ma48mod::alignment how, bool reused) {
    const triplets t = of(entries);
    run.clear();
    lu_fixture::step_factors s(t);
    EXPECT_EQ(ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, leave_out).how, how);
    s.analyse_and_factorise(kept);
    ASSERT_EQ(s.info[0], 0);
    bool said = false;
    for (const std::string& l : run.out_lines()) said = said || l.find("ReUse of pivots successful") != std::string::npos;
    EXPECT_EQ(said, reused);
    const std::vector<double> x = s.solve(b), want = dense_solve(t, b);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i]))) << i;
  };
  pass({{1, 1, 4.5F}, {3, 1, 4.5F * 1.0e-8F}, {1, 2, 1.2F}, {2, 2, 5}, {2, 3, 0.9F}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}},
       true, ma48mod::alignment::within, true);
  pass({{1, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 5}, {4, 2, 2.0F}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}}, false,
       ma48mod::alignment::widened, false);
  pass({{1, 1, 4}, {1, 2, 1}, {2, 2, 5}, {4, 2, 1.5F}, {2, 3, 1}, {3, 3, 6}, {3, 4, 1}, {4, 4, 7}}, true,
       ma48mod::alignment::within, true);
}

// After the analysis and factorisation of the entries as written, the
// pass's own entries come back (the zeros written out, the entries left
// out in), by columns as handed in, for an analysis afresh; and entries are
// left out only where the caller allows it.
TEST_F(KeptPattern, ThePassesOwnEntriesComeBackAfterTheFactorisation) {
  const float tiny = 4.0F * 1.0e-8F;
  const std::vector<entry> in{{1, 1, 4.5F}, {3, 1, tiny}, {1, 2, 1.2F}, {2, 2, 5}, {2, 3, 0.9F}, {3, 3, 6},
                              {3, 4, 1}, {4, 4, 7}};
  {
    lu_fixture::step_factors s(of(in));
    const ma48mod::alignment_result r =
        ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, false);
    EXPECT_EQ(r.how, ma48mod::alignment::widened);  // the small entry is not left out
    EXPECT_EQ(r.left_out, 0);
  }
  kept = {};
  lu_fixture::step_factors first(kept_matrix());
  first.analyse_and_factorise(kept);
  lu_fixture::step_factors s(of(in));
  const ma48mod::alignment_result r =
      ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, true);
  ASSERT_EQ(r.how, ma48mod::alignment::within);
  EXPECT_EQ(r.left.row, (std::vector<i32>{3}));
  EXPECT_EQ(r.left.col, (std::vector<i32>{1}));
  EXPECT_EQ(r.added.row, (std::vector<i32>{4}));
  EXPECT_EQ(r.added.col, (std::vector<i32>{1}));
  s.analyse_and_factorise(kept);
  ASSERT_EQ(s.info[0], 0);
  i32 ne = s.ne;
  ASSERT_TRUE(ma48mod::restore_pass_entries(4, ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, &s.keep(1), r));
  EXPECT_EQ(arrays(ne), in);
  // What the arrays hold must add up to the count handed in.
  ma48mod::alignment_result wrong = r;
  wrong.ne_in += 1;
  EXPECT_FALSE(ma48mod::restore_pass_entries(4, ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, &s.keep(1), wrong));
}

// A stop inside an analysis of the kept pattern leaves nothing half kept:
// the kept analysis is forgotten, and the next pass is analysed afresh.
TEST_F(KeptPattern, AStopInsideTheAnalysisForgetsTheKeptAnalysis) {
  // JOB 4 on the kept pattern: the analysis stops on its arguments.
  EXPECT_NE(kx_testing::exit_code_of([&] {
              lu_fixture::step_factors s(kept_matrix());
              ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, 4, 4, s.ne, 4, ngmnz::mmnz48, ngmnz::eqcoef,
                                   ngmnz::eqrow, ngmnz::eqcol, s.keep, s.cntl, s.icntl, s.info, s.rinfo, s.lindepj);
            }),
            -1);
  EXPECT_FALSE(kept.attempt_reuse());
  const std::vector<entry> in{{1, 1, 3}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 4, 7}};
  lu_fixture::step_factors s(of(in));
  // Nothing to try, whatever a later pass allows.
  EXPECT_EQ(kept.pattern.state(), ma48mod::kept_state::none);
  EXPECT_EQ(ma48mod::align_with_kept(kept, 4, s.ne, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, true).how,
            ma48mod::alignment::none);
  EXPECT_EQ(arrays(s.ne), in);
  run.clear();
  s.analyse_and_factorise(kept);
  EXPECT_EQ(s.info[0], 0);
  EXPECT_THAT(run.out(), ::testing::Not(::testing::HasSubstr("Reusing strong connect permutations")));
}

}  // namespace

namespace {

// A matrix of three diagonal blocks by columns: an irreducible sparse block
// (columns 1-20), an upper triangular one (21-30) and an irreducible denser
// one (31-60) whose late part the factorisation takes as full, with entries
// above the blocks. `scale` moves every value (a pass along the path).
triplets three_blocks(const std::function<float(i32, i32, float)>& scale) {
  triplets t;
  t.n = 60;
  std::map<std::pair<i32, i32>, float> e;  // (column, row)
  std::uint32_t seed = 12345;
  const auto next = [&seed]() {
    seed = seed * 1664525U + 1013904223U;
    return static_cast<float>(seed >> 8) / static_cast<float>(1U << 24);
  };
  const auto cycle = [&](i32 lo, i32 hi, int extra) {
    for (i32 j = lo; j <= hi; ++j) {
      e[{j, j}] = 2.0F + next();
      e[{j, j == hi ? lo : j + 1}] = 0.5F + next();  // the cycle keeps the block irreducible
      for (int k = 0; k < extra; ++k) e[{j, lo + static_cast<i32>(next() * static_cast<float>(hi - lo + 1))}] = next() - 0.5F;
    }
  };
  cycle(1, 20, 2);
  for (i32 j = 21; j <= 30; ++j) {
    e[{j, j}] = 1.0F + next();
    if (j > 21) e[{j, j - 1}] = next();
  }
  cycle(31, 60, 9);
  for (i32 j = 21; j <= 60; ++j) e[{j, 1 + static_cast<i32>(next() * 19.0F)}] = next();  // above the first block
  for (const auto& [at, v] : e) t.add(at.second, at.first, scale(at.second, at.first, v));
  return t;
}

// A pass's entries put in the step's nonzero arrays (as the pass's
// assembly leaves them for the analysis).
void put_in_step_arrays(const triplets& t) {
  for (i32 k = 1; k <= t.ne(); ++k) {
    ngmnz::eqcoef(k) = t.val[static_cast<std::size_t>(k - 1)];
    ngmnz::eqrow(k) = t.row[static_cast<std::size_t>(k - 1)];
    ngmnz::eqcol(k) = t.col[static_cast<std::size_t>(k - 1)];
  }
}

// What a factorisation leaves behind: the keep array, INFO, RINFO, its
// statistics, the nonzero arrays' first `coef` and `row` places, the map
// and the work arrays W and IW.
std::vector<std::uint8_t> arrays_state(const lu_fixture::step_factors& s, const std::vector<float>& w,
                                       const std::vector<i32>& iw, std::int64_t coef, std::int64_t row) {
  std::vector<std::uint8_t> out;
  const auto add = [&out](const void* p, std::size_t bytes) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), c, c + bytes);
  };
  add(&s.keep(1), static_cast<std::size_t>(s.keep.extent(1)) * sizeof(i32));
  add(s.info, sizeof(s.info));
  add(&s.rinfo, sizeof(s.rinfo));
  add(&ngma48b1, sizeof(ngma48b1));
  add(&ngmnz::mmnz48, sizeof(i32));
  add(ngmnz::eqcoef.data(), static_cast<std::size_t>(coef) * sizeof(float));
  add(ngmnz::eqrow.data(), static_cast<std::size_t>(row) * sizeof(i32));
  add(&ngmnz::eqcol(1), static_cast<std::size_t>(s.ne) * sizeof(i32));
  add(w.data(), w.size() * sizeof(float));
  add(iw.data(), iw.size() * sizeof(i32));
  return out;
}

// Everything a factorisation leaves behind, every place of the nonzero
// arrays (work space included).
std::vector<std::uint8_t> factorised_state(const lu_fixture::step_factors& s, const std::vector<float>& w,
                                           const std::vector<i32>& iw) {
  return arrays_state(s, w, iw, ngmnz::eqcoef.size(), ngmnz::eqrow.size());
}

// The factorisation by blocks (JOB 1, threshold 0) of the pass analysed in
// `s`, recording its factors in `kept` (where given) and taking the trial's
// factors over from `take` where they fit; W and IW start at 7.
void factorise_by_blocks(lu_fixture::step_factors& s, ma48mod::kept_analysis* kept, std::vector<float>& w,
                         std::vector<i32>& iw, std::optional<ma48mod::trial_takeover> take = std::nullopt) {
  w.assign(static_cast<std::size_t>(s.n), 7.0F);
  iw.assign(static_cast<std::size_t>(4 * s.n), 7);
  i32 job = 1;
  float cntl[5];
  std::copy(s.cntl, s.cntl + 5, cntl);
  cntl[1] = 0.0F;
  ma48bg(s.n, s.n, s.ne, job, ngmnz::step(), &s.keep(1), cntl, s.icntl, w.data(), iw.data(), s.info, s.rinfo, 400,
         &ngdebg::debg(1), s.errmes, kept, std::move(take));
}

}  // namespace

// A pass on kept pivots whose factorisation takes over the factors its
// analysis's trial left in place leaves every byte that a factorisation of
// its own leaves: passes whose kept pivots hold (taken over), whose kept
// pivot fails (repaired or analysed afresh, nothing taken), and whose
// arrays give the trial too little room (nothing taken).
TEST(TrialFactors, TakingThemOverLeavesWhatAFactorisationLeaves) {
  kx_testing::fresh_run run;
  struct pass_case {
    const char* name;
    std::function<float(i32, i32, float)> scale;
    i32 room;  // of the nonzero arrays (0: ample)
    bool taken;
  };
  const auto moved = [](i32 i, i32 j, float v) { return v * (1.0F + 0.03F * static_cast<float>((i * 7 + j) % 5 - 2)); };
  const std::vector<pass_case> cases{
      {"values moved a little", moved, 0, true},
      {"kept pivots of the first block fail",
       [moved](i32 i, i32 j, float v) { return i == j && i <= 20 ? 1.0e-6F * v : moved(i, j, v); }, 0, false},
      {"kept pivots of the late block fail",
       [moved](i32 i, i32 j, float v) { return i == j && i > 30 ? 1.0e-6F * v : moved(i, j, v); }, 0, false},
      {"a triangular block's diagonal zero",
       [moved](i32 i, i32 j, float v) { return i == 25 && j == 25 ? 0.0F : moved(i, j, v); }, 0, false},
      {"arrays without room for the factors", moved, 1000, false},
  };
  const triplets first = three_blocks([](i32, i32, float v) { return v; });
  // The factorisation without the trial's factors; taking them over, with
  // the trial's values in a buffer of its own or put in place in the
  // arrays (the factorisation then handed the kept analysis); and with them
  // in place but the take-over refused (a trace of the block
  // factorisations asked for), so that the factorisation puts the entries
  // back first.
  struct run_case {
    bool take, in_place, refused;
  };
  const std::vector<run_case> runs{{false, false, false}, {true, false, false}, {true, true, false}, {true, true, true}};
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::uint8_t>> states;
    std::vector<std::vector<double>> solutions;
    for (const run_case& r : runs) {
      SCOPED_TRACE(std::string(r.in_place ? "values in place" : "values in a buffer") + (r.refused ? ", refused" : ""));
      ma48mod::kept_analysis kept;  // each run from a fresh one
      ngmnz::reset();
      {
        lu_fixture::step_factors s(first, false, nullptr, nullptr, c.room);
        ma48i(s.cntl, s.icntl);  // the full part as the step solver has it
        s.analyse_and_factorise(kept);
        ASSERT_EQ(s.info[0], 0);
      }
      lu_fixture::step_factors s(three_blocks(c.scale), false, nullptr, nullptr, c.room);
      ma48i(s.cntl, s.icntl);
      std::optional<ma48mod::trial_takeover> trial =
          s.analyse(kept, {.factorisation_takes_over = r.take, .trial_values_apart = !r.in_place});
      ASSERT_GE(s.info[0], 0);
      EXPECT_EQ(trial.has_value(), r.take && c.taken);
      // Values in place where the trial left its factors for the take-over,
      // and then no buffer of their own.
      const auto permuted = [] { return ngmnz::contents.what == ngmnz::holds::trial_values; };
      EXPECT_EQ(permuted(), r.in_place && c.taken);
      if (r.in_place && c.taken) {
        EXPECT_EQ(kept.values.trial_room.data(), nullptr);
      }
      std::vector<float> w;
      std::vector<i32> iw;
      ngdebg::debg(20) = r.refused ? 1 : 0;
      factorise_by_blocks(s, r.take ? &kept : nullptr, w, iw, std::move(trial));
      ngdebg::debg(20) = 0;
      EXPECT_EQ(kept.last_reuse.taken > 0, r.take && c.taken && !r.refused);
      EXPECT_FALSE(permuted());
      states.push_back(factorised_state(s, w, iw));
      if (s.info[0] == 0) solutions.push_back(s.solve(std::vector<double>(60, 1.0)));
    }
    for (std::size_t k = 1; k < states.size(); ++k) EXPECT_TRUE(states[0] == states[k]) << "run " << k;
    for (std::size_t k = 1; k < solutions.size(); ++k) EXPECT_TRUE(solutions[0] == solutions[k]) << "run " << k;
    EXPECT_TRUE(solutions.empty() || solutions.size() == runs.size());
  }
}

// A value changed between the analysis and the factorisation (nothing
// writes one there today): the trial's factors are of the values the
// analysis saw, so they are not taken over, and the factorisation by blocks
// makes the factors of the values as they now stand, as one without the
// trial does. Each entry of a diagonal block, of an off-diagonal one and
// the last entry in turn.
TEST(TrialFactors, AValueChangedAfterTheAnalysisIsNotTakenOver) {
  kx_testing::fresh_run run;
  const auto moved = [](i32 i, i32 j, float v) { return v * (1.0F + 0.03F * static_cast<float>((i * 7 + j) % 5 - 2)); };
  const triplets first = three_blocks([](i32, i32, float v) { return v; });
  const triplets pass = three_blocks(moved);
  for (const i32 entry : {1, pass.ne() / 2, pass.ne()}) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    std::vector<std::vector<std::uint8_t>> states;
    for (const bool take : {false, true}) {
      ma48mod::kept_analysis kept;  // each run from a fresh one
      ngmnz::reset();
      {
        lu_fixture::step_factors s(first, false, nullptr, nullptr, 0);
        ma48i(s.cntl, s.icntl);
        s.analyse_and_factorise(kept);
        ASSERT_EQ(s.info[0], 0);
      }
      lu_fixture::step_factors s(pass, false, nullptr, nullptr, 0);
      ma48i(s.cntl, s.icntl);
      // The entries left in the arrays, where the value is planted.
      std::optional<ma48mod::trial_takeover> trial =
          s.analyse(kept, {.factorisation_takes_over = take, .trial_values_apart = true});
      ASSERT_GE(s.info[0], 0);
      EXPECT_EQ(trial.has_value(), take);
      ngmnz::eqcoef(entry) *= 1.25F;  // planted after the analysis
      std::vector<float> w;
      std::vector<i32> iw;
      factorise_by_blocks(s, take ? &kept : nullptr, w, iw, std::move(trial));
      EXPECT_EQ(kept.last_reuse.taken, 0);
      EXPECT_EQ(s.info[0], 0);
      states.push_back(factorised_state(s, w, iw));
    }
    EXPECT_TRUE(states[0] == states[1]);
  }
}

namespace {

// What one pass of the analysis and factorisation in the step's arrays with
// `kept` leaves (the keep array, the map and every place of the nonzero
// arrays, as bytes), and whether it said that it kept the pivots and the
// permutations.
struct pass_outcome {
  std::vector<std::uint8_t> bytes;
  bool kept_pivots = false, kept_permutations = false;
};

pass_outcome analyse_pass(ma48mod::kept_analysis& kept, const triplets& t) {
  kx_testing::fresh_run run;
  lu_fixture::step_factors s(t);
  s.analyse_and_factorise(kept);
  EXPECT_EQ(s.info[0], 0);
  pass_outcome out;
  const auto add = [&out](const void* p, std::size_t bytes) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    out.bytes.insert(out.bytes.end(), c, c + bytes);
  };
  add(&s.keep(1), static_cast<std::size_t>(s.keep.extent(1)) * sizeof(i32));
  add(&ngmnz::eqcol(1), static_cast<std::size_t>(s.ne) * sizeof(i32));
  add(ngmnz::eqcoef.data(), static_cast<std::size_t>(ngmnz::eqcoef.size()) * sizeof(float));
  add(ngmnz::eqrow.data(), static_cast<std::size_t>(ngmnz::eqrow.size()) * sizeof(i32));
  out.kept_pivots = run.out().find("ReUse of pivots successful") != std::string::npos;
  out.kept_permutations = run.out().find("Reusing strong connect permutations") != std::string::npos;
  return out;
}

// Pass p (from 0) of two patterns along a path: the three blocks with their
// values moved a little more each pass, and the 4 by 4 cycle scaled.
triplets path_a(int p) {
  const float f = 0.01F * static_cast<float>(p);
  return three_blocks([f](i32 i, i32 j, float v) { return v * (1.0F + f * static_cast<float>((i * 7 + j) % 5 - 2)); });
}
triplets path_b(int p) {
  triplets t = kept_matrix();
  for (float& v : t.val) v *= 1.0F + 0.1F * static_cast<float>(p);
  return t;
}

}  // namespace

// Two owners of a kept analysis, one per pattern, their passes alternating:
// each keeps its own pivots from its second pass on and leaves, pass for
// pass, every byte that one owner with that pattern alone leaves. One
// owner handed both patterns in turn keeps neither.
TEST(KeptAnalysisOwners, TwoOwnersAlternatingEachKeepTheirOwnPivots) {
  ngmnz::reset();
  std::vector<pass_outcome> alone_a, alone_b;
  {
    ma48mod::kept_analysis only_a, only_b;
    for (int p = 0; p < 4; ++p) alone_a.push_back(analyse_pass(only_a, path_a(p)));
    for (int p = 0; p < 4; ++p) alone_b.push_back(analyse_pass(only_b, path_b(p)));
  }
  ma48mod::kept_analysis owner_a, owner_b;
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    const pass_outcome a = analyse_pass(owner_a, path_a(p));
    const pass_outcome b = analyse_pass(owner_b, path_b(p));
    EXPECT_EQ(a.kept_pivots, p > 0);
    EXPECT_EQ(b.kept_pivots, p > 0);
    EXPECT_EQ(alone_a[static_cast<std::size_t>(p)].kept_pivots, p > 0);
    EXPECT_TRUE(a.bytes == alone_a[static_cast<std::size_t>(p)].bytes);
    EXPECT_TRUE(b.bytes == alone_b[static_cast<std::size_t>(p)].bytes);
  }
  ma48mod::kept_analysis both;
  for (int p = 0; p < 4; ++p) {
    EXPECT_FALSE(analyse_pass(both, path_a(p)).kept_permutations);
    EXPECT_FALSE(analyse_pass(both, path_b(p)).kept_permutations);
  }
  ngmnz::reset();
}

// A pass handed a fresh object is analysed afresh whatever the passes before
// did with theirs, and leaves every byte that the first pass of a run
// leaves.
TEST(KeptAnalysisOwners, AFreshObjectAnalysesAfresh) {
  ngmnz::reset();
  pass_outcome first;
  {
    ma48mod::kept_analysis fresh;
    first = analyse_pass(fresh, path_a(1));
  }
  EXPECT_FALSE(first.kept_permutations);
  struct before_case {
    const char* what;
    std::function<void(ma48mod::kept_analysis&)> before;
    bool holds_a;  // the object before keeps pattern A
  };
  const std::vector<before_case> cases{
      {"the same pattern kept, the same values", [](ma48mod::kept_analysis& k) { analyse_pass(k, path_a(1)); }, true},
      {"the same pattern kept, other values", [](ma48mod::kept_analysis& k) { analyse_pass(k, path_a(0)); }, true},
      {"another pattern kept", [](ma48mod::kept_analysis& k) { analyse_pass(k, path_b(0)); }, false},
      {"a stop inside the analysis",
       [](ma48mod::kept_analysis& k) {
         analyse_pass(k, path_a(0));
         EXPECT_NE(kx_testing::exit_code_of([&] {
                     lu_fixture::step_factors s(path_a(1));
                     ma48mod::ma48a_clean(k, ma48mod::analysis_arrays::step, s.n, s.n, s.ne, 4, ngmnz::mmnz48,
                                          ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, s.keep, s.cntl, s.icntl, s.info,
                                          s.rinfo, s.lindepj);
                   }),
                   -1);
       },
       false},
  };
  for (const before_case& c : cases) {
    SCOPED_TRACE(c.what);
    ma48mod::kept_analysis before;
    c.before(before);
    ma48mod::kept_analysis fresh;
    const pass_outcome now = analyse_pass(fresh, path_a(1));
    EXPECT_FALSE(now.kept_permutations);
    EXPECT_TRUE(now.bytes == first.bytes);
    // The object the passes before used still holds what they kept.
    EXPECT_EQ(analyse_pass(before, path_a(1)).kept_permutations, c.holds_a);
  }
  ngmnz::reset();
}

namespace {

// What the solve and a later call read of a factorisation by blocks: as
// factorised_state, with the nonzero arrays up to the end of the last
// block's factors (the places beyond hold what the factorisation used on its
// way, which no call reads).
std::vector<std::uint8_t> live_state(const lu_fixture::step_factors& s, const std::vector<float>& w,
                                     const std::vector<i32>& iw) {
  const ma48_keep_offsets o(s.n, s.n);
  const i32 nzperm = s.keep(o.iptro + s.n + 1) - 1;
  std::int64_t end = nzperm;
  i32 j2 = 0;
  for (i32 jb = 1; jb <= s.keep(o.kblock + 3); ++jb) {
    const i32 nc = s.keep(o.nblock + 3 * jb), np = s.keep(o.mblock + 3 * jb);
    j2 += nc;
    if (np < 0) continue;
    const i32 kk = s.keep(o.kblock + 3 * jb) - 1;
    const i32 mf = ngmnz::eqrow(nzperm + kk + 2);
    end = std::max(end, nzperm + kk + ma48_block_reach(s.keep(o.iptrl + j2), mf, nc, nc, np));
  }
  return arrays_state(s, w, iw, end, end);
}

}  // namespace

// A pass on kept pivots refactorises each block on the factors the last
// factorisation by blocks left (no search) and checks the pivots as a
// threshold factorisation would choose them: where they hold, what it
// leaves is what the trial factorising afresh leaves, bit for bit, and its
// solution is the matrix's (against a dense solve); where a kept pivot has
// become tiny beside its column the block is factorised afresh as before.
// Values moved a little, rows and columns scaled over twelve orders of
// magnitude, a tiny kept pivot in the first or the last block, and the
// arrays behind the entries (where the factors lay) written over between
// the passes, as a pass's assembly does.
TEST(TrialFactors, AKeptPassRefactorisesOnTheRecordedFactorsAndChecksTheirPivots) {
  kx_testing::fresh_run run;
  const auto moved = [](i32 i, i32 j, float v) { return v * (1.0F + 0.03F * static_cast<float>((i * 7 + j) % 5 - 2)); };
  const auto scaled = [](i32 i, i32 j, float v) {
    return v * std::pow(10.0F, static_cast<float>(i % 7 - 3)) * std::pow(10.0F, static_cast<float>(j % 5 - 2));
  };
  struct pass_case {
    const char* name;
    std::function<float(i32, i32, float)> first, pass;
    bool overwrite;  // the arrays behind the entries written over before the pass
    bool read;       // every block refactorised on the record
    bool taken;      // every block kept its pivots: the factors taken over
  };
  const auto ident = [](i32, i32, float v) { return v; };
  const std::vector<pass_case> cases{
      {"values moved a little", ident, moved, false, true, true},
      {"rows and columns scaled widely", scaled,
       [&](i32 i, i32 j, float v) { return moved(i, j, scaled(i, j, v)); }, false, true, true},
      {"a kept pivot of the first block tiny", ident,
       [&](i32 i, i32 j, float v) { return i == j && i <= 20 ? 1.0e-7F * v : moved(i, j, v); }, false, false, false},
      {"a kept pivot of the late block tiny", ident,
       [&](i32 i, i32 j, float v) { return i == j && i > 30 ? 1.0e-7F * v : moved(i, j, v); }, false, false, false},
      {"the arrays behind the entries written over", ident, moved, true, true, true},
  };
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::uint8_t>> states;
    std::vector<std::vector<double>> solutions;
    const triplets pass = three_blocks(c.pass);
    // Without the record, with it, and with it and the trial's values put
    // in place in the arrays.
    for (const int run_kind : {0, 1, 2}) {
      const bool record = run_kind >= 1;
      ma48mod::kept_analysis kept;
      const ma48mod::analysis_call call{.factorisation_takes_over = true, .trial_values_apart = run_kind != 2};
      ngmnz::reset();
      std::vector<float> w;
      std::vector<i32> iw;
      lu_fixture::step_factors s(three_blocks(c.first), false, nullptr, nullptr, 0);
      ma48i(s.cntl, s.icntl);
      s.analyse(kept, call);
      ASSERT_EQ(s.info[0], 0);
      factorise_by_blocks(s, record ? &kept : nullptr, w, iw);  // the record is made where the kept analysis is handed
      ASSERT_EQ(s.info[0], 0);
      ASSERT_EQ(kept.values.factored.has_value(), record);
      if (c.overwrite) {
        // As the next pass's assembly uses the arrays behind its entries.
        for (i32 k = s.ne + 1; k <= 2 * s.ne; ++k) {
          ngmnz::eqrow(k) = s.n + 7;
          ngmnz::eqcoef(k) = -1.0F;
        }
      }
      // The next pass in the same arrays, as the step solver has them.
      ASSERT_EQ(pass.ne(), s.ne);
      put_in_step_arrays(pass);
      std::optional<ma48mod::trial_takeover> trial = s.analyse(kept, call);
      ASSERT_GE(s.info[0], 0);
      EXPECT_EQ(trial && trial->on_record(), record && c.read);
      factorise_by_blocks(s, &kept, w, iw, std::move(trial));
      ASSERT_EQ(s.info[0], 0);
      EXPECT_EQ(kept.last_reuse.taken > 0, c.taken);
      states.push_back(live_state(s, w, iw));
      solutions.push_back(s.solve(std::vector<double>(60, 1.0)));
    }
    EXPECT_TRUE(states[0] == states[1]);
    EXPECT_TRUE(states[0] == states[2]);
    EXPECT_TRUE(solutions[0] == solutions[1]);
    EXPECT_TRUE(solutions[0] == solutions[2]);
    const std::vector<double> exact = dense_solve(pass, std::vector<double>(60, 1.0));
    double err = 0, size = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
      err = std::max(err, std::fabs(solutions[1][i] - exact[i]));
      size = std::max(size, std::fabs(exact[i]));
    }
    EXPECT_LE(err, 1e-4 * size);
  }
}

// Where the map of a pattern by columns on the step's arrays follows from
// its rows, the keep array and each column's first places, the analysis
// keeps neither the final pattern nor the map, and a kept pass makes both in
// the arrays place for place as the analysis that kept them left them:
// three blocks (one upper triangular), a 4 by 4 cycle and a lower
// bidiagonal matrix (triangular blocks whose diagonals take the first place
// of their columns before the entries sorted ahead of them).
TEST(TrialFactors, AKeptPassMakesTheFinalPatternAndMapTheAnalysisLeft) {
  kx_testing::fresh_run run;
  triplets lower;
  lower.n = 6;
  for (i32 j = 1; j <= 6; ++j) {
    lower.add(j, j, 2.0F + static_cast<float>(j));
    if (j < 6) lower.add(j + 1, j, 1.0F);
  }
  for (const triplets& t : {three_blocks([](i32, i32, float v) { return v; }), kept_matrix(), lower}) {
    SCOPED_TRACE(t.n);
    ma48mod::kept_analysis kept;
    ngmnz::reset();
    lu_fixture::step_factors s(t);
    s.analyse(kept);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
    EXPECT_TRUE(kept.pattern.final_rows().empty());
    EXPECT_TRUE(kept.pattern.final_map().empty());
    const auto final_pattern = [&] {
      std::vector<i32> f(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + s.ne);
      f.insert(f.end(), &ngmnz::eqcol(1), &ngmnz::eqcol(1) + s.ne);
      return f;
    };
    const std::vector<i32> analysed = final_pattern();
    s.factorise();
    ASSERT_EQ(s.info[0], 0);
    put_in_step_arrays(t);
    run.clear();
    s.analyse(kept);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_NE(run.out().find("ReUse of pivots successful"), std::string::npos);
    EXPECT_EQ(final_pattern(), analysed);
  }
}

// Whether the map fills the permuted structure once is known as soon as the
// analysis keeps the map, so the first kept pass clears nothing the later
// ones do not; kept passes in turn, each with values of its own, put them in
// afresh and solve their matrix.
TEST(TrialFactors, TheAnalysisThatKeepsTheMapKnowsWhetherItFillsThePermutedStructure) {
  kx_testing::fresh_run run;
  const auto moved = [](i32 i, i32 j, float v) { return v * (1.0F + 0.03F * static_cast<float>((i * 7 + j) % 5 - 2)); };
  ma48mod::kept_analysis kept;
  ngmnz::reset();
  {
    lu_fixture::step_factors s(three_blocks([](i32, i32, float v) { return v; }), false, nullptr, nullptr, 0);
    ma48i(s.cntl, s.icntl);
    s.analyse_and_factorise(kept);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(kept.pattern.map_fills(), std::optional<bool>(true));
  }
  for (const float step : {1.0F, 2.0F, 3.0F}) {
    SCOPED_TRACE(step);
    const triplets pass = three_blocks(
        [&](i32 i, i32 j, float v) { return moved(i, j, v) * (1.0F + 0.01F * step * static_cast<float>(i)); });
    lu_fixture::step_factors s(pass, false, nullptr, nullptr, 0);
    ma48i(s.cntl, s.icntl);
    s.analyse_and_factorise(kept);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(kept.pattern.map_fills(), std::optional<bool>(true));
    EXPECT_GT(kept.last_reuse.kept, 0);
    const std::vector<double> got = s.solve(std::vector<double>(60, 1.0));
    const std::vector<double> exact = dense_solve(pass, std::vector<double>(60, 1.0));
    double err = 0, size = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
      err = std::max(err, std::fabs(got[i] - exact[i]));
      size = std::max(size, std::fabs(exact[i]));
    }
    EXPECT_LE(err, 1e-4 * size);
  }
}

namespace {

// The three blocks' matrix with values moved by `moved`, as entries out of
// column order (the columns from the last to the first) and with the
// diagonal and every third entry given in two parts, the second of them at
// the end: the analysis sums the parts.
triplets split_and_shuffled(const std::function<float(i32, i32, float)>& moved) {
  const triplets base = three_blocks(moved);
  triplets t;
  t.n = base.n;
  triplets tail;
  for (std::size_t q = base.val.size(); q-- > 0;) {
    const i32 i = base.row[q], j = base.col[q];
    const float v = base.val[q];
    if (i == j || (i + 2 * j) % 3 == 0) {
      t.add(i, j, 0.25F * v);
      tail.add(i, j, 0.75F * v);
    } else {
      t.add(i, j, v);
    }
  }
  for (std::size_t q = 0; q < tail.val.size(); ++q) t.add(tail.row[q], tail.col[q], tail.val[q]);
  return t;
}

// The largest of |A x - b| over |A| |x| + |b|, row by row, with A summed in
// double from the entries as given.
double backward_error(const triplets& t, const std::vector<double>& x, const std::vector<double>& b) {
  const auto n = static_cast<std::size_t>(t.n);
  std::vector<double> r(b), size(n, 0.0);
  for (std::size_t k = 0; k < t.val.size(); ++k) {
    const auto i = static_cast<std::size_t>(t.row[k] - 1);
    const double ax = static_cast<double>(t.val[k]) * x[static_cast<std::size_t>(t.col[k] - 1)];
    r[i] -= ax;
    size[i] += std::fabs(ax);
  }
  double worst = 0;
  for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(r[i]) / (size[i] + std::fabs(b[i])));
  return worst;
}

}  // namespace

// Kept passes in a row over entries with duplicates and out of column
// order: the map sends the parts of an entry to one place, so it does not
// fill the permuted structure once and every pass clears the trial's values
// before it sums the new ones in. Values move between the passes, and in
// one pass the summed kept pivots of the first columns become tiny, which
// the trial must see as a fresh analysis would (the summed value, not what
// an earlier pass left in the place). Both ways that sum duplicates: the
// step's arrays analysed as one block (the analysis by blocks on the step's
// arrays refuses duplicates as an internal fault) and the caller's own
// arrays with the block triangular form. Each pass's solution against a
// dense solve of the entries summed in double, and its backward error.
TEST(TrialFactors, KeptPassesOverDuplicateEntriesSumThemAfresh) {
  kx_testing::fresh_run run;
  const auto moved = [](float share, bool tiny) {
    return [share, tiny](i32 i, i32 j, float v) {
      if (tiny && i == j && i <= 20) return 1.0e-7F * v;
      return v * (1.0F + share * static_cast<float>((i * 7 + j * 3) % 11 - 5) / 5.0F);
    };
  };
  struct pass {
    float share;  // how far the values move from the first pass's
    bool tiny;    // the kept pivots of the first twenty columns tiny
  };
  const std::vector<pass> passes{{0.0F, false}, {0.001F, false}, {0.03F, false},
                                 {0.03F, true}, {0.1F, false},   {0.01F, false}};
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "the caller's arrays, by blocks" : "the step's arrays, one block");
    ma48mod::kept_analysis kept;
    ngmnz::reset();
    const triplets first = split_and_shuffled(moved(0.0F, false));
    lu_fixture::step_factors s(first);
    ma48i(s.cntl, s.icntl);
    if (!own) s.icntl[5] = s.n;  // no block triangular form
    const i32 n = s.n, ne = s.ne, la = 20 * ne;
    rt::farray<float, 1> a(la);
    rt::farray<i32, 1> irn(la), jcn(la), keep(10 * n + 10), lindepj;
    std::vector<float> w(static_cast<std::size_t>(4 * n));
    std::vector<i32> iw(static_cast<std::size_t>(9 * n));
    for (std::size_t p = 0; p < passes.size(); ++p) {
      SCOPED_TRACE(p);
      const triplets t = split_and_shuffled(moved(passes[p].share, passes[p].tiny));
      ASSERT_EQ(t.ne(), ne);
      const std::vector<double> b(static_cast<std::size_t>(n), 1.0);
      std::vector<double> x;
      if (own) {
        for (i32 k = 1; k <= ne; ++k) {
          a(k) = t.val[static_cast<std::size_t>(k - 1)];
          irn(k) = t.row[static_cast<std::size_t>(k - 1)];
          jcn(k) = t.col[static_cast<std::size_t>(k - 1)];
        }
        ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::own, n, n, ne, 1, la, a, irn, jcn, keep, s.cntl,
                             s.icntl, s.info, s.rinfo, lindepj);
        ASSERT_EQ(s.info[0], 1);  // duplicates found
        float c[5];
        std::copy(s.cntl, s.cntl + 5, c);
        c[1] = 0.0F;
        ma48b(n, n, ne, 1, la, &a(1), &irn(1), &jcn(1), &keep(1), c, s.icntl, w.data(), iw.data(), s.info, s.rinfo);
        ASSERT_EQ(s.info[0], 0);
        std::vector<float> rhs(b.begin(), b.end()), out(static_cast<std::size_t>(n));
        float err[3] = {};
        i32 inf[12] = {};
        ma48c(n, n, false, 1, la, &a(1), &irn(1), &keep(1), s.cntl, s.icntl, rhs.data(), out.data(), err, w.data(),
              iw.data(), inf);
        x.assign(out.begin(), out.end());
      } else {
        put_in_step_arrays(t);
        s.analyse(kept);
        ASSERT_EQ(s.info[0], 1);  // duplicates found
        std::vector<float> wf;
        std::vector<i32> iwf;
        factorise_by_blocks(s, &kept, wf, iwf);
        ASSERT_EQ(s.info[0], 0);
        x = s.solve(b);
      }
      EXPECT_EQ(kept.pattern.map_fills(), std::optional<bool>(false));
      // The kept pivots taken again; where the summed ones are tiny, and in
      // the pass after (whose values bring the rows given up back), repaired.
      if (p > 0) {
        EXPECT_GT(kept.last_reuse.kept + kept.last_reuse.repaired, 0);
        EXPECT_EQ(kept.last_reuse.repaired + kept.last_reuse.redone > 0, passes[p].tiny || passes[p - 1].tiny);
      }
      EXPECT_LE(lu_fixture::relative_error(x, dense_solve(t, b)), 1e-4);
      EXPECT_LE(backward_error(t, x, b), 1e-5);
    }
  }
}

namespace {

// A generator of draws for the passes below (xorshift).
struct draws {
  std::uint64_t s;
  double uniform() {  // in [0, 1)
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<double>((s * 2685821657736338717ULL) >> 11) / 9007199254740992.0;
  }
  double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
};

// One kept pass's draw: how far its values move from the pass before's
// (each by a factor within 1 +- share) and how many kept pivots it makes
// tiny (1e-7 of their value, in that pass alone).
struct drawn_pass {
  double share;
  int tiny;
};

// The passes of a run that kept pivots, and those where some were given up.
struct kept_run {
  int passes_kept = 0, passes_given_up = 0;
};

// The normwise backward error |b - A x| / (|A| |x| + |b|) in max norms, with
// A = R A0 C summed in double from the entries, and the same in A0's terms
// (A0 (C x) = R^-1 b): rows of A scaled by rs, columns by cs.
std::pair<double, double> backward_errors(const triplets& t, const std::vector<double>& rs,
                                          const std::vector<double>& cs, const std::vector<double>& x,
                                          const std::vector<double>& b) {
  const auto n = static_cast<std::size_t>(t.n);
  std::vector<double> r(b), r0(n), sum(n, 0.0), sum0(n, 0.0), x0(n), b0(n);
  for (std::size_t i = 0; i < n; ++i) {
    x0[i] = cs[i] * x[i];
    b0[i] = b[i] / rs[i];
    r0[i] = b0[i];
  }
  for (std::size_t k = 0; k < t.val.size(); ++k) {
    const auto i = static_cast<std::size_t>(t.row[k] - 1), j = static_cast<std::size_t>(t.col[k] - 1);
    const double a = t.val[k], a0 = a / (rs[i] * cs[j]);
    r[i] -= a * x[j];
    sum[i] += std::fabs(a);
    r0[i] -= a0 * x0[j];
    sum0[i] += std::fabs(a0);
  }
  const auto ratio = [n](const std::vector<double>& res, const std::vector<double>& rows,
                         const std::vector<double>& xs, const std::vector<double>& bs) {
    double rn = 0, an = 0, xn = 0, bn = 0;
    for (std::size_t i = 0; i < n; ++i) {
      rn = std::max(rn, std::fabs(res[i]));
      an = std::max(an, rows[i]);
      xn = std::max(xn, std::fabs(xs[i]));
      bn = std::max(bn, std::fabs(bs[i]));
    }
    return rn / (an * xn + bn);
  };
  return {ratio(r, sum, x, b), ratio(r0, sum0, x0, b0)};
}

// Kept passes over `base` with its rows and columns scaled by powers of ten
// drawn within +- decades and the values moved between the passes as drawn;
// each pass solved for a right-hand side drawn, and checked: its normwise
// backward error near the single precision's rounding, and its errors (in
// the unscaled terms, and from the dense solve) within a factor of those of
// a fresh factorisation of the same values.
kept_run run_kept_passes(const triplets& base, std::uint64_t seed, double decades,
                         const std::vector<drawn_pass>& passes) {
  draws d{seed * 0x9E3779B97F4A7C15ULL + 1};
  const auto n = static_cast<std::size_t>(base.n);
  std::vector<double> rs(n), cs(n);
  for (double& v : rs) v = std::pow(10.0, d.between(-decades, decades));
  for (double& v : cs) v = std::pow(10.0, d.between(-decades, decades));
  triplets now = base;
  for (std::size_t k = 0; k < now.val.size(); ++k)
    now.val[k] = static_cast<float>(static_cast<double>(now.val[k]) * rs[static_cast<std::size_t>(now.row[k] - 1)] *
                                    cs[static_cast<std::size_t>(now.col[k] - 1)]);
  kept_run out;
  ma48mod::kept_analysis kept;
  ngmnz::reset();
  lu_fixture::step_factors s(now);
  ma48i(s.cntl, s.icntl);
  std::vector<float> w;
  std::vector<i32> iw;
  s.analyse(kept);
  EXPECT_GE(s.info[0], 0);
  factorise_by_blocks(s, &kept, w, iw);
  EXPECT_EQ(s.info[0], 0);
  for (std::size_t p = 0; p < passes.size(); ++p) {
    SCOPED_TRACE(p);
    for (float& v : now.val) v = static_cast<float>(v * (1.0 + passes[p].share * d.between(-1.0, 1.0)));
    triplets t = now;
    // Kept pivots made tiny: entries on the diagonal of the permuted matrix
    // (KEEP(I) the place of row I, KEEP(N+K) the column at place K).
    std::vector<i32> row_at(n + 1);
    for (i32 i = 1; i <= s.n; ++i) row_at[static_cast<std::size_t>(s.keep(i))] = i;
    for (int q = 0; q < passes[p].tiny; ++q) {
      const i32 k = 1 + static_cast<i32>(d.uniform() * static_cast<double>(s.n));
      const i32 i = row_at[static_cast<std::size_t>(k)], j = s.keep(s.n + k);
      for (std::size_t e = 0; e < t.val.size(); ++e)
        if (t.row[e] == i && t.col[e] == j) t.val[e] *= 1.0e-7F;
    }
    std::vector<double> b(n);
    for (double& v : b) v = d.between(-1.0, 1.0);
    put_in_step_arrays(t);
    s.analyse(kept);
    EXPECT_GE(s.info[0], 0);
    factorise_by_blocks(s, &kept, w, iw);
    EXPECT_EQ(s.info[0], 0);
    if (kept.last_reuse.kept + kept.last_reuse.repaired > 0) ++out.passes_kept;
    if (kept.last_reuse.repaired + kept.last_reuse.redone > 0) ++out.passes_given_up;
    const std::vector<double> x = s.solve(b);
    std::vector<double> y;
    {
      // The same values analysed and factorised afresh in arrays of their
      // own; the kept pass's arrays are put back after.
      std::vector<float> coef(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + ngmnz::eqcoef.size());
      std::vector<i32> rows(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + ngmnz::eqrow.size());
      std::vector<i32> cols(&ngmnz::eqcol(1), &ngmnz::eqcol(1) + ngmnz::eqcol.size());
      ma48mod::kept_analysis fresh;
      lu_fixture::step_factors f(t);
      ma48i(f.cntl, f.icntl);
      std::vector<float> fw;
      std::vector<i32> fiw;
      f.analyse(fresh);
      factorise_by_blocks(f, &fresh, fw, fiw);
      y = f.solve(b);
      ngmnz::reset();
      ngmnz::allmnz2("p", static_cast<i32>(coef.size()), static_cast<i32>(rows.size()),
                     static_cast<i32>(cols.size()), s.errmes);
      std::copy(coef.begin(), coef.end(), &ngmnz::eqcoef(1));
      std::copy(rows.begin(), rows.end(), &ngmnz::eqrow(1));
      std::copy(cols.begin(), cols.end(), &ngmnz::eqcol(1));
    }
    const auto [normwise, balanced] = backward_errors(t, rs, cs, x, b);
    const double fresh_balanced = backward_errors(t, rs, cs, y, b).second;
    const std::vector<double> exact = dense_solve(t, b);
    const double from_dense = lu_fixture::relative_error(x, exact), fresh_from_dense = lu_fixture::relative_error(y, exact);
    EXPECT_LE(normwise, 1e-5);
    EXPECT_LE(balanced, 100.0 * fresh_balanced + 1e-6);
    EXPECT_LE(from_dense, 100.0 * fresh_from_dense + 1e-5);
  }
  return out;
}

// A matrix shaped as a linearised economic model's: groups of variables,
// each row a group's equation with its own variable on the diagonal
// (+-0.5 to 1.5) and links to two to five other groups, mostly those nearby,
// by shares drawn as the cube of a uniform (many small, a few large); a link
// to a group the equation does not index sums over up to 24 of its
// variables. Entries that meet sum.
triplets economic_model(std::uint64_t seed, i32 groups, i32 size) {
  draws d{seed * 0xD1B54A32D192ED03ULL + 5};
  const i32 n = groups * size;
  std::map<std::pair<i32, i32>, float> e;  // (column, row)
  for (i32 g = 0; g < groups; ++g) {
    const int links = 2 + static_cast<int>(d.uniform() * 4.0);
    std::vector<std::pair<i32, bool>> to;  // the group linked, and whether the equation sums over it
    for (int l = 0; l < links; ++l) {
      const i32 step = 1 + static_cast<i32>(d.uniform() * d.uniform() * static_cast<double>(groups - 1));
      to.emplace_back((g + step) % groups, d.uniform() < 0.3);
    }
    for (i32 k = 0; k < size; ++k) {
      const i32 i = g * size + k + 1;
      auto& diag = e[{i, i}];
      diag += static_cast<float>((d.uniform() < 0.5 ? -1.0 : 1.0) * d.between(0.5, 1.5));
      for (const auto& [h, sums] : to) {
        const double sign = d.uniform() < 0.5 ? -1.0 : 1.0;
        const int terms = sums ? 1 + static_cast<int>(d.uniform() * std::min(24, size)) : 1;
        for (int q = 0; q < terms; ++q) {
          const i32 c = h * size + (sums ? static_cast<i32>(d.uniform() * size) : k) + 1;
          const double share = d.uniform();
          e[{c, i}] += static_cast<float>(sign * share * share * share);
        }
      }
    }
  }
  triplets t;
  t.n = n;
  for (const auto& [at, v] : e)
    if (v != 0.0F) t.add(at.second, at.first, v);
  return t;
}

}  // namespace

// Kept passes in a row over matrices shaped as economic models' (seeds
// drawn once, kept here), their rows and columns scaled over up to twelve
// orders of magnitude each, the values moved by 0.1 % to 10 % between the
// passes and in two passes five kept pivots made tiny: every pass's solution
// has a backward error near the single precision's rounding, and stays
// within a factor of what a fresh analysis and factorisation of its values
// reaches (in the unscaled matrix's terms, and from a dense solve).
TEST(TrialFactors, KeptPassesOverIllScaledMatricesSolveAsAFreshFactorisationDoes) {
  kx_testing::fresh_run run;
  struct drawn_case {
    std::uint64_t seed;
    double decades;  // rows and columns scaled by up to 10^+-decades
  };
  const std::vector<drawn_case> cases{{468345998, 0}, {1614236429, 3}, {3305633579, 6}, {237021021, 6}};
  std::vector<drawn_pass> passes;
  for (int p = 0; p < 9; ++p) {
    const double share = p % 3 == 0 ? 0.001 : (p % 3 == 1 ? 0.01 : 0.1);
    passes.push_back({share, p == 3 || p == 7 ? 5 : 0});
  }
  for (const drawn_case& c : cases) {
    SCOPED_TRACE(c.seed);
    const kept_run r = run_kept_passes(economic_model(c.seed, 20, 10), c.seed, c.decades, passes);
    // The passes kept pivots, and gave some up.
    EXPECT_EQ(r.passes_kept, static_cast<int>(passes.size()));
    EXPECT_GT(r.passes_given_up, 0);
  }
  ngmnz::reset();
}

namespace {

// The kept 4 by 4 cycle with its rows turned one down (row i to i + 1, row
// 4 to 1): its transversal puts the pivots off the diagonal.
triplets turned_matrix() {
  return of({{1, 1, 1.0F}, {2, 1, 4.0F}, {2, 2, 1.0F}, {3, 2, 5.0F}, {3, 3, 1.0F}, {4, 3, 6.0F}, {1, 4, 7.0F},
             {4, 4, 1.0F}});
}

triplets moved_values(triplets t, float by) {
  for (std::size_t k = 0; k < t.val.size(); ++k) t.val[k] *= 1.0F + by * static_cast<float>(k % 3);
  return t;
}

// The analysis of the pass in `s` with `kept`, told whether the
// factorisation that follows takes the trial over (its hand-over back).
std::optional<ma48mod::trial_takeover> analyse_told(lu_fixture::step_factors& s, ma48mod::kept_analysis& kept,
                                                    bool takes_over) {
  return s.analyse(kept, {.in_kept_pattern = false, .factorisation_takes_over = takes_over});
}

}  // namespace

// The trial's permuted values in the step's arrays are for the one
// factorisation that takes the trial's factors over, and the trial leaves
// them only where its analysis is told in that call that the factorisation
// takes them over. Told so, a factorisation by blocks not handed the
// trial's hand-over (handed the kept analysis alone, or nothing) would
// factorise the permuted values as the entries (on the kept cycle, a
// relative error of 1.27, info 0): it is refused with an internal error
// that names the promise. Told so in an earlier call and not since (a
// forget() between), the trial leaves the entries, and a factorisation
// handed none solves the pass. The kept cycle, and the same with its pivots
// off the diagonal.
TEST(KeptAnalysisPromises, PermutedValuesAreForTheFactorisationHandedTheAnalysisAlone) {
  struct call_case {
    const char* what;
    bool told_before;  // the first pass's analysis told that its factorisation takes over
    bool forget;       // kept.forget() and a pass afresh between the passes
    bool told;         // the second pass's analysis told so
    bool handed;       // the second pass's factorisation handed the trial's hand-over
    bool kept_too;     // and the kept analysis, to record in
    bool refused;
  };
  const std::vector<call_case> cases{
      {"told, and the factorisation handed nothing", true, false, true, false, false, true},
      {"told, and the factorisation handed the kept analysis alone", true, false, true, false, true, true},
      {"told, and the factorisation handed the hand-over", true, false, true, true, true, false},
      {"told before a forget(), not since", true, true, false, false, false, false},
      {"never told", false, false, false, false, false, false},
  };
  const std::vector<double> b{1, -2, 3, -4};
  const std::vector<std::pair<const char*, triplets>> matrices{{"the kept cycle", kept_matrix()},
                                                                {"pivots off the diagonal", turned_matrix()}};
  for (const auto& [name, first] : matrices) {
    SCOPED_TRACE(name);
    for (const call_case& c : cases) {
      SCOPED_TRACE(c.what);
      kx_testing::fresh_run run;
      ngmnz::reset();
      ma48mod::kept_analysis kept;
      std::vector<float> w;
      std::vector<i32> iw;
      {
        lu_fixture::step_factors s(first);
        analyse_told(s, kept, c.told_before);
        ASSERT_EQ(s.info[0], 0);
        factorise_by_blocks(s, &kept, w, iw);
        ASSERT_EQ(s.info[0], 0);
      }
      if (c.forget) {
        // Forgotten, and analysed afresh again by a call not told so.
        kept.forget();
        lu_fixture::step_factors s(first);
        analyse_told(s, kept, false);
        ASSERT_EQ(s.info[0], 0);
        factorise_by_blocks(s, nullptr, w, iw);
        ASSERT_EQ(s.info[0], 0);
      }
      const triplets pass = moved_values(first, 0.01F);
      lu_fixture::step_factors s(pass);
      std::optional<ma48mod::trial_takeover> trial = analyse_told(s, kept, c.told);
      ASSERT_EQ(s.info[0], 0);
      ASSERT_EQ(trial.has_value(), c.told);
      const int code = kx_testing::exit_code_of([&] {
        factorise_by_blocks(s, c.kept_too ? &kept : nullptr, w, iw,
                            c.handed ? std::move(trial) : std::optional<ma48mod::trial_takeover>{});
      });
      if (c.refused) {
        EXPECT_NE(code, -1);
        EXPECT_THAT(run.out(), ::testing::HasSubstr("factorisation_takes_over"));
        continue;
      }
      ASSERT_EQ(code, -1);
      ASSERT_EQ(s.info[0], 0);
      EXPECT_LE(lu_fixture::relative_error(s.solve(b), dense_solve(pass, b)), 1e-5);
    }
  }
  ngmnz::reset();
}

// A caller's word that it has just written the entries in the kept pattern
// (`in_kept_pattern`, as after align_with_kept) spares the analysis the
// comparison of their rows with the kept ones, and is checked against the
// digest of the kept rows instead: given for other rows (believed, the kept
// pivots factorise another matrix: "reused", info 0, a relative error of
// 0.14) it is refused with an internal error that names it, and so it is
// for the kept rows in other columns (checked as the final pattern is made
// over them). Given for the kept pattern, the pivots are kept; not given,
// other rows are analysed afresh.
TEST(KeptAnalysisPromises, AWordThatTheEntriesAreInTheKeptPatternIsChecked) {
  struct word_case {
    const char* what;
    std::vector<entry> in;
    bool said, refused, reused;
  };
  const std::vector<word_case> cases{
      {"the kept rows, said",
       {{1, 1, 3}, {4, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}},
       true,
       false,
       true},
      {"row 3 in place of row 4 in the first column, said",
       {{1, 1, 3}, {3, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}},
       true,
       true,
       false},
      {"row 2 in place of row 3 in the last column, said",
       {{1, 1, 3}, {4, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {2, 4, 1}, {4, 4, 6}},
       true,
       true,
       false},
      {"the kept rows, the first column's second entry in the second column, said",
       {{1, 1, 3}, {4, 2, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}},
       true,
       true,
       false},
      {"row 3 in place of row 4 in the first column, not said",
       {{1, 1, 3}, {3, 1, 2}, {1, 2, 1}, {2, 2, 4}, {2, 3, 1}, {3, 3, 5}, {3, 4, 1}, {4, 4, 6}},
       false,
       false,
       false},
  };
  const std::vector<double> b{1, -2, 3, -4};
  for (const word_case& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run run;
    ngmnz::reset();
    ma48mod::kept_analysis kept;
    {
      lu_fixture::step_factors first(kept_matrix());
      first.analyse_and_factorise(kept);
      ASSERT_EQ(first.info[0], 0);
    }
    run.clear();
    const triplets t = of(c.in);
    lu_fixture::step_factors s(t);
    const int code = kx_testing::exit_code_of([&] {
      ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, 4, 4, s.ne, 1, ngmnz::mmnz48, ngmnz::eqcoef,
                           ngmnz::eqrow, ngmnz::eqcol, s.keep, s.cntl, s.icntl, s.info, s.rinfo, s.lindepj,
                           {.in_kept_pattern = c.said, .factorisation_takes_over = false});
    });
    if (c.refused) {
      EXPECT_NE(code, -1);
      EXPECT_THAT(run.out(), ::testing::HasSubstr("in_kept_pattern"));
      continue;
    }
    ASSERT_EQ(code, -1);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(run.out().find("ReUse of pivots successful") != std::string::npos, c.reused);
    s.factorise();
    ASSERT_EQ(s.info[0], 0);
    EXPECT_LE(lu_fixture::relative_error(s.solve(b), dense_solve(t, b)), 1e-5);
  }
  ngmnz::reset();
}

// The step's arrays are reached one way within a call: an analysis told it
// is handed the step's arrays works on those of `ngmnz`, so other arrays
// handed as them (copies of the same entries) would be read beside the
// step's own, and are refused with an internal error. The factorisation by
// blocks, which reads their values and rows and may enlarge them, is handed
// them as their owner (`ngmnz::step_arrays`) and no map of its own: a map
// other than the step's cannot be handed to it.
static_assert(!std::is_invocable_v<decltype(&ma48bg), i32, i32, i32, i32&, const i32*, i32*, const float*, const i32*,
                                   float*, i32*, i32*, float&, i32, const i32*, rt::text_ref, ma48mod::kept_analysis*>);
TEST(KeptAnalysisPromises, ArraysOtherThanTheStepsAreRefusedAsTheSteps) {
  kx_testing::fresh_run run;
  ngmnz::reset();
  lu_fixture::step_factors s(kept_matrix());
  ma48mod::kept_analysis kept;
  const i32 la = 20 * s.ne;
  rt::farray<float, 1> a(la);
  rt::farray<i32, 1> irn(la), jcn(la);
  for (i32 k = 1; k <= s.ne; ++k) {
    a(k) = ngmnz::eqcoef(k);
    irn(k) = ngmnz::eqrow(k);
    jcn(k) = ngmnz::eqcol(k);
  }
  EXPECT_NE(kx_testing::exit_code_of([&] {
              ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, 4, 4, s.ne, 1, la, a, irn, jcn, s.keep,
                                   s.cntl, s.icntl, s.info, s.rinfo, s.lindepj);
            }),
            -1);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Arrays other than the step's handed as the step's"));
  ngmnz::reset();
}
