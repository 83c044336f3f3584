// Pivot reuse when a kept pivot no longer passes the threshold: the block
// keeps its column sequence and takes, at each failing column, the next row
// of the kept order that passes; when that costs too much the block is
// analysed afresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

namespace {

using lu_fixture::dense_solve;
using lu_fixture::triplets;
using ::testing::ElementsAre;
using i32 = std::int32_t;

std::vector<std::string> reuse_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    std::string low(l);
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.find("reus") != std::string::npos) out.push_back(l);
  }
  return out;
}

// The factors of the step's arrays as one vector per array (values and row
// indices of the factor area behind the permuted matrix).
struct factor_image {
  std::vector<float> value;
  std::vector<i32> row;
  bool operator==(const factor_image&) const = default;
};

factor_image factorise_with_threshold(const triplets& t, lu_fixture::step_factors& s, float u) {
  // Fresh copies of the values and the analysed pattern: the factorisation
  // overwrites both.
  const std::vector<float> a(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + ngmnz::mmnz48);
  const std::vector<i32> r(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + ngmnz::mmnz48);
  const std::vector<i32> keep(&s.keep(1), &s.keep(1) + s.keep.extent(1));
  std::vector<float> w(static_cast<std::size_t>(s.n));
  std::vector<i32> iw(static_cast<std::size_t>(4 * s.n));
  i32 job = 1;
  float c[5];
  std::copy(s.cntl, s.cntl + 5, c);
  c[1] = u;
  i32 info[12] = {};
  float rinfo = 0.0f;
  ma48bg(s.n, s.n, t.ne(), job, ngmnz::step(), &s.keep(1), c, s.icntl, w.data(), iw.data(), info, rinfo, 400,
         &ngdebg::debg(1), s.errmes);
  EXPECT_EQ(info[0], 0);
  factor_image img;
  img.value.assign(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + ngmnz::mmnz48);
  img.row.assign(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + ngmnz::mmnz48);
  std::copy(a.begin(), a.end(), &ngmnz::eqcoef(1));
  std::copy(r.begin(), r.end(), &ngmnz::eqrow(1));
  std::copy(keep.begin(), keep.end(), &s.keep(1));
  return img;
}

class PivotRepair : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ma48mod::kept_analysis kept;  // what the passes of the test keep
  void SetUp() override {
    ngmnz::reset();
  }
  void TearDown() override {
    ngmnz::reset();
  }
  static factor_image factors() {
    return {std::vector<float>(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + ngmnz::mmnz48),
            std::vector<i32>(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + ngmnz::mmnz48)};
  }
  // Analysis and factorisation of t in the step's arrays, checked against a
  // dense solve.
  static void expect_solves(const triplets& t, lu_fixture::step_factors& s) {
    std::vector<double> b(static_cast<std::size_t>(t.n));
    for (i32 i = 0; i < t.n; ++i) b[static_cast<std::size_t>(i)] = (i % 2 == 0 ? 1.0 : -1.0) * (i + 1);
    const std::vector<double> x = s.solve(b);
    const std::vector<double> want = dense_solve(t, b);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i]))) << i;
  }
};

// One irreducible block of order n: a cycle (k, k+1) of 0.5 on a diagonal
// of 10, and a last row with 0.5 in every column, so that every column has
// two rows that can take its pivot.
triplets cycle_with_full_last_row(i32 n) {
  triplets t;
  t.n = n;
  for (i32 k = 1; k <= n; ++k) {
    t.add(k, k, 10.0f);
    if (k < n) t.add(k, k + 1, 0.5f);
    if (k < n - 1) t.add(n, k, 0.5f);
  }
  t.add(n, n - 1, 0.5f);
  return t;
}

// The entries of t by columns, rows rising in each, as the step forms them.
triplets by_columns(const triplets& t) {
  std::vector<std::size_t> order(t.val.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return t.col[a] != t.col[b] ? t.col[a] < t.col[b] : t.row[a] < t.row[b];
  });
  triplets s;
  s.n = t.n;
  for (const std::size_t k : order) s.add(t.row[k], t.col[k], t.val[k]);
  return s;
}

TEST_F(PivotRepair, KeptPivotFailingPartwayIsReplacedByTheNextRowThatPasses) {
  triplets t = by_columns(cycle_with_full_last_row(6));
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise(kept);
  ASSERT_EQ(first.info[0], 0);
  // Column 4's diagonal entry falls far below the threshold against the
  // last row's entry; the other kept pivots stay good.
  t.set(4, 4, 0.001f);
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse(kept);
  ASSERT_EQ(again.info[0], 0);
  EXPECT_EQ(kept.last_reuse.repaired, 1);
  EXPECT_EQ(kept.last_reuse.redone, 0);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  Only part of previous pivots have been reused"));
  // The repaired rows renumbered in the final pattern, which then follows
  // from the kept rows again: the kept analysis holds no copy of it or of
  // the map, and the next pass makes both as this one left them.
  const auto final_pattern = [&] {
    std::vector<i32> f(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + t.ne());
    f.insert(f.end(), &ngmnz::eqcol(1), &ngmnz::eqcol(1) + t.ne());
    return f;
  };
  const std::vector<i32> left = final_pattern();
  EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_TRUE(kept.pattern.final_rows().empty());
  EXPECT_TRUE(kept.pattern.final_map().empty());
  // The rows taken pass the threshold: factorising with it chooses exactly
  // the pivots the step solver's factorisation (threshold 0) takes.
  const factor_image with_threshold = factorise_with_threshold(t, again, again.cntl[1]);
  again.factorise();
  ASSERT_EQ(again.info[0], 0);
  const factor_image repaired = factors();
  EXPECT_TRUE(repaired == with_threshold);
  const std::vector<double> b{1, -2, 3, -4, 5, -6};
  const std::vector<double> x = again.solve(b);
  // The next pass with the same values finds the rows taken kept.
  run.clear();
  lu_fixture::step_factors next(t);
  next.analyse(kept);
  ASSERT_EQ(next.info[0], 0);
  EXPECT_EQ(final_pattern(), left);
  next.factorise();
  ASSERT_EQ(next.info[0], 0);
  EXPECT_EQ(kept.last_reuse.kept, 1);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  ReUse of pivots successful"));
  EXPECT_TRUE(factors() == repaired);
  // A fresh analysis and factorisation of the same matrix solve alike.
  ma48mod::kept_analysis none;
  lu_fixture::step_factors fresh(t);
  fresh.analyse_and_factorise(none);
  ASSERT_EQ(fresh.info[0], 0);
  const std::vector<double> xf = fresh.solve(b);
  const std::vector<double> want = dense_solve(t, b);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i]))) << i;
    EXPECT_NEAR(x[i], xf[i], 1e-5 * (1 + std::fabs(want[i]))) << i;
  }
}

// Order n with a full first row and column on a diagonal of 10: the search
// pivots on the diagonal and leaves the first column to the end. With
// column 3's diagonal entry made tiny, the row that passes in its place is
// the full one, and the fill it brings makes the repair dearer.
triplets arrow(i32 n) {
  triplets t;
  t.n = n;
  for (i32 k = 1; k <= n; ++k) t.add(k, k, 10.0f);
  for (i32 k = 2; k <= n; ++k) {
    t.add(1, k, 0.5f);
    t.add(k, 1, 0.5f);
  }
  return t;
}

TEST_F(PivotRepair, RepairBeyondItsBoundsAnalysesTheBlockAfresh) {
  struct bounds_case {
    double fill, work;
    i32 repaired, redone;
  };
  for (const bounds_case& c : {bounds_case{1.5, 2.0, 1, 0}, bounds_case{0.0, 1e9, 0, 1},
                               bounds_case{1e9, 0.0, 0, 1}, bounds_case{1e9, 1.5, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "fill " << c.fill << " work " << c.work);
    kept = {};
    kept.repair_limits = {c.fill, c.work};
    triplets t = arrow(8);
    lu_fixture::step_factors first(t);
    first.analyse_and_factorise(kept);
    ASSERT_EQ(first.info[0], 0);
    t.set(3, 3, 0.001f);
    t.set(1, 3, 5.0f);
    run.clear();
    lu_fixture::step_factors again(t);
    again.analyse_and_factorise(kept);
    ASSERT_EQ(again.info[0], 0);
    EXPECT_EQ(kept.last_reuse.repaired, c.repaired);
    EXPECT_EQ(kept.last_reuse.redone, c.redone);
    // A single block analysed afresh reuses nothing but the permutations.
    if (c.redone == 1) {
      EXPECT_THAT(reuse_lines(run.out_lines()), ElementsAre("  Reusing strong connect permutations"));
    } else {
      EXPECT_THAT(reuse_lines(run.out_lines()), ElementsAre("  Reusing strong connect permutations",
                                                            "  Only part of previous pivots have been reused"));
    }
    expect_solves(t, again);
  }
}

TEST_F(PivotRepair, RepairedBlockBesideOneAnalysedAfresh) {
  // The cycle's block (rows 1 to 6) and the arrow's (rows 7 to 14), coupled
  // one way. Under a work bound of 1.5 the cycle's repair is cheap enough,
  // the arrow's is not.
  triplets t = cycle_with_full_last_row(6);
  const triplets b = arrow(8);
  t.n = 14;
  for (i32 k = 0; k < b.ne(); ++k)
    t.add(b.row[static_cast<std::size_t>(k)] + 6, b.col[static_cast<std::size_t>(k)] + 6,
          b.val[static_cast<std::size_t>(k)]);
  t.add(2, 9, 1.0f);
  kept.repair_limits.work = 1.5;
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise(kept);
  ASSERT_EQ(first.info[0], 0);
  t.set(4, 4, 0.001f);
  t.set(9, 9, 0.001f);
  t.set(7, 9, 5.0f);
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse(kept);
  ASSERT_EQ(again.info[0], 0);
  EXPECT_EQ(kept.last_reuse.kept, 0);
  EXPECT_EQ(kept.last_reuse.repaired, 1);
  EXPECT_EQ(kept.last_reuse.redone, 1);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  Only part of previous pivots have been reused"));
  const factor_image with_threshold = factorise_with_threshold(t, again, again.cntl[1]);
  again.factorise();
  ASSERT_EQ(again.info[0], 0);
  const factor_image taken = factors();
  EXPECT_TRUE(taken == with_threshold);
  expect_solves(t, again);
  // Both blocks' choices, the repaired and the new one, are kept.
  run.clear();
  lu_fixture::step_factors next(t);
  next.analyse_and_factorise(kept);
  ASSERT_EQ(next.info[0], 0);
  EXPECT_EQ(kept.last_reuse.kept, 2);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  ReUse of pivots successful"));
  EXPECT_TRUE(factors() == taken);
}

}  // namespace
