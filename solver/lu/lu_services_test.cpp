// The own LU path's services on small hand-made matrices: the analysis with
// pivot reuse and its singular diagnoses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/ngmnz.h"

namespace {

using lu_fixture::dense_solve;
using lu_fixture::triplets;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using i32 = std::int32_t;

// Two 3 by 3 cycles coupled one way: two non-triangular blocks. Diagonal
// entries 10, off-diagonal ones 0.5, so that every kept pivot is a
// diagonal entry under the threshold 0.1.
triplets two_cycles() {
  triplets t;
  t.n = 6;
  for (i32 b = 0; b < 2; ++b) {
    const i32 o = 3 * b;
    for (i32 k = 1; k <= 3; ++k) {
      t.add(o + k, o + k, 10.0f);
      t.add(o + k, o + (k % 3) + 1, 0.5f);
    }
  }
  t.add(1, 4, 2.0f);
  return t;
}

class AnalysisWithReuse : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void SetUp() override {
    ma48mod::reset();
    ngmnz::reset();
  }
  void TearDown() override {
    ma48mod::reset();
    ngmnz::reset();
  }
  static std::vector<std::string> reuse_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      std::string low(l);
      for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (low.find("reus") != std::string::npos) out.push_back(l);
    }
    return out;
  }
};

TEST_F(AnalysisWithReuse, KeptPivotsGiveTheFreshAnalysisAndTheSameSolution) {
  triplets t = two_cycles();
  lu_fixture::step_factors fresh(t);
  fresh.analyse_and_factorise();
  ASSERT_EQ(fresh.info[0], 0);
  EXPECT_TRUE(m_ma50flo::attempt_reuse);
  const std::vector<i32> keep_fresh = fresh.keep_vector();
  const std::vector<i32> map_fresh = fresh.map_vector();

  // New values on the same pattern, all pivots still good.
  for (auto& v : t.val) v *= 1.5f;
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse_and_factorise();
  ASSERT_EQ(again.info[0], 0);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  ReUse of pivots successful"));
  EXPECT_EQ(again.keep_vector(), keep_fresh);
  EXPECT_EQ(again.map_vector(), map_fresh);
  const std::vector<double> b{1, 2, 3, 4, 5, 6};
  const std::vector<double> x = again.solve(b);
  const std::vector<double> want = dense_solve(t, b);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i])));
}

TEST_F(AnalysisWithReuse, ABlockWhosePivotFailsIsAnalysedAfresh) {
  triplets t = two_cycles();
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise();
  ASSERT_EQ(first.info[0], 0);
  // In block 2 the diagonal entries become tiny against their columns, so
  // no kept pivot of that block passes; block 1 is unchanged.
  for (i32 k = 4; k <= 6; ++k) {
    t.set(k, k, 0.001f);
    t.set(k, k == 6 ? 4 : k + 1, 10.0f);
  }
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse_and_factorise();
  ASSERT_EQ(again.info[0], 0);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  Only part of previous pivots have been reused"));
  const std::vector<double> b{1, -2, 3, -4, 5, -6};
  const std::vector<double> x = again.solve(b);
  const std::vector<double> want = dense_solve(t, b);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i])));
}

TEST_F(AnalysisWithReuse, NoReuseWhenForbiddenOrThePatternChanged) {
  triplets t = two_cycles();
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise();
  // Forbidden: the step solver clears the switch.
  m_ma50flo::attempt_reuse = false;
  run.clear();
  lu_fixture::step_factors forbidden(t);
  forbidden.analyse_and_factorise();
  EXPECT_THAT(reuse_lines(run.out_lines()), ::testing::IsEmpty());
  // One entry more.
  t.add(2, 5, 0.25f);
  run.clear();
  lu_fixture::step_factors other(t);
  other.analyse_and_factorise();
  EXPECT_THAT(reuse_lines(run.out_lines()), ::testing::IsEmpty());
  EXPECT_EQ(other.info[0], 0);
}

TEST_F(AnalysisWithReuse, StructurallySingularMatrixNamesItsSingularPart) {
  // Columns 2 and 3 have entries in row 2 only: structural rank 3 of 4.
  triplets t;
  t.n = 4;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 1.0f);
  t.add(2, 3, 1.0f);
  t.add(3, 4, 1.0f);
  t.add(4, 4, 1.0f);
  t.add(4, 1, 1.0f);
  lu_fixture::step_factors s(t);
  s.analyse();
  EXPECT_EQ(s.info[0], -4);
  EXPECT_EQ(s.info[9], 3);
  EXPECT_FALSE(m_ma50flo::attempt_reuse);
  // Row 3 or row 4 is left out (both have entries only in columns 1 and 4),
  // and column 2 or 3.
  EXPECT_TRUE(s.keep(1) == 3 || s.keep(1) == 4) << s.keep(1);
  EXPECT_TRUE(s.keep(4 + 1) == 2 || s.keep(4 + 1) == 3) << s.keep(5);
  EXPECT_FALSE(s.lindepj.allocated());
}

TEST_F(AnalysisWithReuse, NumericallySingularMatrixGivesADependentSet) {
  // Upper triangular with a zero diagonal entry in column 3, which is
  // column 1 + 2 * column 2.
  triplets t;
  t.n = 4;
  t.add(1, 1, 1.0f);
  t.add(1, 2, 3.0f);
  t.add(2, 2, 1.0f);
  t.add(1, 3, 7.0f);
  t.add(2, 3, 2.0f);
  t.add(3, 3, 0.0f);
  t.add(3, 4, 1.0f);
  t.add(4, 4, 2.0f);
  lu_fixture::step_factors s(t);
  s.analyse();
  EXPECT_GT(s.info[0], 0);
  EXPECT_NE(s.info[0] & 2, 0);
  ASSERT_TRUE(s.lindepj.allocated());
  std::vector<i32> set(s.lindepj.begin(), s.lindepj.end());
  EXPECT_THAT(set, ElementsAre(3, 1, 2));
  EXPECT_FALSE(m_ma50flo::attempt_reuse);
}

TEST_F(AnalysisWithReuse, CallerArraysTakeThePlainAnalysis) {
  triplets t = two_cycles();
  const i32 n = t.n, ne = t.ne();
  const i32 la = 8 * ne;
  float cntl[5];
  i32 icntl[9];
  ma48i(cntl, icntl);
  // The plain analysis as the kernels give it.
  std::vector<float> a(static_cast<std::size_t>(la));
  std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(la)),
      keep(static_cast<std::size_t>(10 * n + 10)), iw(static_cast<std::size_t>(9 * n));
  std::copy(t.val.begin(), t.val.end(), a.begin());
  std::copy(t.row.begin(), t.row.end(), irn.begin());
  std::copy(t.col.begin(), t.col.end(), jcn.begin());
  i32 info[12] = {};
  float rinfo = 0;
  float c2[5];
  i32 ic2[9];
  std::copy(cntl, cntl + 5, c2);
  std::copy(icntl, icntl + 9, ic2);
  ic2[3] = m_ma50flo::lu_max_search;
  ma48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), c2, ic2, iw.data(), info, rinfo);
  // The same through the own path on arrays of the caller.
  rt::farray<float, 1> A(la);
  rt::farray<i32, 1> IRN(la), JCN(la), KEEP(10 * n + 10), lindepj;
  for (i32 k = 1; k <= ne; ++k) {
    A(k) = t.val[static_cast<std::size_t>(k - 1)];
    IRN(k) = t.row[static_cast<std::size_t>(k - 1)];
    JCN(k) = t.col[static_cast<std::size_t>(k - 1)];
  }
  i32 info2[12] = {};
  ma48mod::ma48a_clean(n, n, ne, 1, la, A, IRN, JCN, KEEP, cntl, icntl, info2, rinfo, lindepj);
  EXPECT_EQ(info2[0], info[0]);
  for (i32 k = 1; k <= 6 * n + 5; ++k) EXPECT_EQ(KEEP(k), keep[static_cast<std::size_t>(k - 1)]) << k;
  for (i32 k = 1; k <= ne; ++k) EXPECT_EQ(JCN(k), jcn[static_cast<std::size_t>(k - 1)]) << k;
}

}  // namespace
