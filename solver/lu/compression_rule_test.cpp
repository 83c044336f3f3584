// The storage rule of the by-blocks analysis on the step's arrays: once the
// storage policy has turned compression on (after four enlargements), a
// compression that frees less than a fair share of the file asks for more
// room at the rate's margin, so an ill-scaled matrix that needs far more
// room than it started with no longer compresses a nearly full file at
// every shortage. The matrix is planted to meet the rule: a random pattern
// with a few dense rows, its rows and columns scaled by 10^U(-4, 4), from
// 2 NE of room. The factors are checked against a residual of their own,
// summed in double from the matrix's entries.
#include <cblas.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kxbas1_variables.h"
#include "solver/base/kx_output.h"
#include "solver/base/test_support.h"
#include "solver/lu/lu_backward_error_test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using i32 = std::int32_t;

// n by n: a diagonal, `per_column` random entries in each column and
// `dense` rows with an entry in every third column.
triplet_matrix planted(i32 n, int per_column, int dense, std::uint64_t seed) {
  lu_paths::seeded_uniform next(seed);
  triplet_matrix t;
  t.m = t.n = n;
  std::vector<i32> last_row(static_cast<std::size_t>(n) + 1, 0);
  const auto add = [&](i32 i, i32 j, float v) {
    t.row.push_back(i);
    t.col.push_back(j);
    t.val.push_back(v);
  };
  for (i32 j = 1; j <= n; ++j) {
    std::vector<i32> rows{j};
    add(j, j, static_cast<float>(1.0 + next()));
    for (int k = 0; k < per_column; ++k) {
      const i32 i = 1 + static_cast<i32>(next() * n);
      bool seen = i > n - dense;  // the dense rows come below
      for (i32 r : rows) seen = seen || r == i;
      if (seen) continue;
      rows.push_back(i);
      add(i, j, static_cast<float>(2.0 * next() - 1.0));
    }
    for (i32 i = n - dense + 1; i <= n; ++i) {
      if (i != j && j % 3 == 0) add(i, j, static_cast<float>(2.0 * next() - 1.0));
    }
  }
  return t;
}

struct Outcome {
  std::int64_t compressions = 0;
  i32 enlargements = 0, room = 0, info1 = 0;
  std::string digest, terminal;
  double backward = 1.0;
};

// How the analysis may grow its room: the rule's share (0 the rule off),
// the rate ("MA48 increase_MMNZ") and a debug option (128: no margin; 0
// none).
struct Growth {
  int fair_share = 4;
  const char* rate = "veryfast";
  int debug = 0;
};

// The changed pair's analysis from `room` NE, the factorisation and a solve
// of A x = A (1, ..., 1); the backward error from a residual of the test's
// own. `count` analyses in one run: each after the first loads the step's
// arrays afresh and nothing else, as a driver that runs one analysis after
// another loads them ("MA48 compress" stays what the one before left).
std::vector<Outcome> analyses_in_one_run(const triplet_matrix& t, int room, Growth g, int count) {
  kx_testing::file_run run;
  ngdebg::debg.fill(0);
  if (g.debug > 0) ngdebg::debg(g.debug) = 1;
  const rt::ftext<8> rate = kxbas1_variables::state.increasemmnzratema48;
  kxbas1_variables::state.increasemmnzratema48 = g.rate;
  std::ostringstream sink;
  std::ostream* const terminal = kx_output::state.terminal;
  kx_output::state.terminal = &sink;
  const lu_compression_rule_t saved = lu_compression_rule;
  lu_compression_rule.fair_share = g.fair_share;
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  std::vector<Outcome> out(static_cast<std::size_t>(count));
  for (Outcome& o : out) {
    sink.str("");
    lu_paths::solver_run s(t, true);
    if (&o == &out.front()) {
      s.load(room * t.ne());
    } else {
      lu_paths::load_step_arrays(t, room * t.ne(), s.errmes);
    }
    s.analyse();
    o.info1 = s.info[0];
    o.compressions = lu_analysis_work.compressions;
    o.enlargements = ngmnz::numnwalnz;
    o.room = s.room();
    o.digest = lu_paths::hex(s.analysis_digest());
    if (o.info1 >= 0) {
      s.factorise(1);
      std::vector<double> b(static_cast<std::size_t>(t.m), 0.0), rowsum(b.size(), 0.0);
      for (i32 k = 0; k < t.ne(); ++k) {
        b[static_cast<std::size_t>(t.row[k] - 1)] += t.val[k];
        rowsum[static_cast<std::size_t>(t.row[k] - 1)] += std::fabs(static_cast<double>(t.val[k]));
      }
      std::vector<float> bf(b.begin(), b.end());
      float err[3] = {};
      const std::vector<float> x = s.solve(bf, 1, err);
      std::vector<double> y(x.begin(), x.end()), r(bf.begin(), bf.end());
      for (i32 k = 0; k < t.ne(); ++k) {
        r[static_cast<std::size_t>(t.row[k] - 1)] -= static_cast<double>(t.val[k]) * y[static_cast<std::size_t>(t.col[k] - 1)];
      }
      const std::vector<double> bd(bf.begin(), bf.end());
      o.backward = normwise_backward_error(rowsum, r, y, bd);
    }
    o.terminal = sink.str();
  }
  kx_output::state.terminal = terminal;
  lu_compression_rule = saved;
  kxbas1_variables::state.increasemmnzratema48 = rate;
  ngdebg::debg.fill(0);
  openblas_set_num_threads(threads);
  ngmnz::reset();
  kxbas1_variables::state.compressma48a = "no ";
  return out;
}

Outcome analyse_and_solve(const triplet_matrix& t, int room, Growth g) {
  return analyses_in_one_run(t, room, g, 1).front();
}

// The planted matrix from `room` NE without the rule (share 0) and with it.
struct Both {
  Outcome without, with;
};
Both without_and_with_the_rule(int room) {
  const triplet_matrix t = lu_paths::scaled_copy(planted(1500, 3, 4, 7), 11, 4.0);
  Both b{analyse_and_solve(t, room, {.fair_share = 0}), analyse_and_solve(t, room, {})};
  EXPECT_EQ(b.without.info1, 0);
  EXPECT_EQ(b.with.info1, 0);
  return b;
}

TEST(LuCompressionRule, AnIllScaledMatrixThatNeedsMuchRoomCompressesAFewTimesAndGrowsItsRoom) {
  const Both b = without_and_with_the_rule(2);
  const Outcome& before = b.without;
  const Outcome& after = b.with;
  // The matrix meets the rule: without it the policy's switch leaves the
  // room as it is and compresses at nearly every shortage.
  EXPECT_NE(before.terminal.find("Have increased MMNZ etc a few times before"), std::string::npos);
  EXPECT_GT(before.compressions, 200);
  // With it the switch and its message stay, the compressions are a few,
  // and the room grows instead.
  EXPECT_NE(after.terminal.find("Have increased MMNZ etc a few times before"), std::string::npos);
  EXPECT_NE(after.terminal.find("a compression freed less than a fair share"), std::string::npos);
  EXPECT_LE(after.compressions, 30);
  EXPECT_GT(after.enlargements, before.enlargements);
  EXPECT_GT(after.room, before.room);
  // Both factors solve.
  EXPECT_LT(before.backward, 1e-6);
  EXPECT_LT(after.backward, 1e-6);
}

// A run that never meets the rule (room to spare; the switch never turned
// on) is the same with and without it, bit for bit.
TEST(LuCompressionRule, ARunThatNeverMeetsTheRuleIsUnchanged) {
  const Both b = without_and_with_the_rule(200);
  const Outcome& off = b.without;
  const Outcome& on = b.with;
  EXPECT_EQ(on.compressions, 0);
  EXPECT_EQ(on.digest, off.digest);
  EXPECT_EQ(on.terminal, off.terminal);
  EXPECT_EQ(on.backward, off.backward);
}

// Every rate, and no margin at all (debug option 128), keeps the rule's
// bound: a compression that frees little grows the room by at least a
// sixteenth of the file, "slow" by that share alone, so a random matrix
// with dense rows from 4 NE compresses and enlarges a few tens of times
// (from 4 NE to about 17: log(17/4) / log(17/16) = 24 growths at the
// share), and "slow" ends with the least room. Before, "slow" and option
// 128 grew the room by one position at a time: 86,689 compressions and as
// many enlargements.
TEST(LuCompressionRule, EveryRateGrowsTheRoomByAShareOfTheFile) {
  const triplet_matrix t = planted(3000, 3, 4, 35120);
  struct Case {
    Growth growth;
    bool meets_rule;
    std::int64_t most_compressions;
    i32 most_enlargements;
  };
  const Case cases[] = {
      {{.rate = "slow"}, true, 80, 40},
      {{.debug = 128}, true, 80, 40},
      {{.rate = "medium"}, true, 60, 30},
      {{.rate = "veryfast"}, false, 10, 10},
  };
  i32 least_room = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.growth.rate) + ", debug option " + std::to_string(c.growth.debug));
    const Outcome o = analyse_and_solve(t, 4, c.growth);
    ASSERT_EQ(o.info1, 0);
    EXPECT_EQ(o.terminal.find("a compression freed less than a fair share") != std::string::npos, c.meets_rule);
    EXPECT_LE(o.compressions, c.most_compressions);
    EXPECT_LE(o.enlargements, c.most_enlargements);
    EXPECT_LT(o.backward, 1e-6);
    // The slower rates end with less room, "slow" the least.
    EXPECT_GE(o.room, least_room);
    least_room = std::max(least_room, o.room);
  }
}

// Two analyses at "slow" in one process, the second on arrays loaded
// afresh: the first turns compression on by the storage policy and grows
// its room by the rule; the second meets the policy afresh and compresses
// as often as the first. Before, the reload cleared the policy's record but
// left compression on, which the second then took for the Command file's:
// no growth after a compression that freed little, and a compression at
// nearly every move (tens of thousands of them).
TEST(LuCompressionRule, ASecondAnalysisInTheSameProcessKeepsTheBound) {
  const triplet_matrix t = planted(3000, 3, 4, 35120);
  const std::vector<Outcome> o = analyses_in_one_run(t, 4, {.rate = "slow"}, 2);
  const Outcome& first = o[0];
  const Outcome& second = o[1];
  ASSERT_EQ(first.info1, 0);
  ASSERT_EQ(second.info1, 0);
  EXPECT_NE(first.terminal.find("Have increased MMNZ etc a few times before"), std::string::npos);
  EXPECT_NE(second.terminal.find("Have increased MMNZ etc a few times before"), std::string::npos);
  EXPECT_NE(second.terminal.find("a compression freed less than a fair share"), std::string::npos);
  EXPECT_LE(first.compressions, 80);
  EXPECT_LE(second.compressions, 80);
  EXPECT_EQ(second.compressions, first.compressions);
  EXPECT_EQ(second.digest, first.digest);
  EXPECT_LT(second.backward, 1e-6);
}

// An ill-scaled matrix (rows and columns by up to four powers of ten either
// way, scaling seed drawn from /dev/urandom) under the slow rate: the room
// grows by its share, the compressions stay few and the factors solve.
TEST(LuCompressionRule, AnIllScaledMatrixUnderTheSlowRateCompressesAFewTimesAndSolves) {
  const triplet_matrix t = lu_paths::scaled_copy(planted(3000, 3, 6, 48611), 2243948315u, 4.0);
  for (const Growth g : {Growth{.rate = "slow"}, Growth{.debug = 128}}) {
    SCOPED_TRACE(std::string(g.rate) + ", debug option " + std::to_string(g.debug));
    const Outcome o = analyse_and_solve(t, 4, g);
    ASSERT_EQ(o.info1, 0);
    EXPECT_LE(o.compressions, 150);
    EXPECT_LE(o.enlargements, 60);
    EXPECT_LT(o.backward, 1e-6);
  }
}

}  // namespace
