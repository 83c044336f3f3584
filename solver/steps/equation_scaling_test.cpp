/*
 * Runs `ngsim2` on matrices of order one to three and checks the factors, the scaled entries, the
 * debug output and the stop on failure. The fixture owns the arrays: `matrix` loads triplets and
 * keeps a copy of the values, then `scale` makes the call and returns its exit code. Because
 * scaling overwrites `coef`, expectations are computed from the copy in `before`.
 */
#include "solver/steps/equation_scaling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;
using i32 = std::int32_t;

struct Scaling : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<i32, 1> debg{400};
  // Four factors and 20 = 5*4 work reals let orders up to 4 pass the size check in `ngsim2`.
  rt::farray<float, 1> rscal{4}, cscal{4}, simrw{20}, coef;
  rt::farray<i32, 1> row, col;
  std::vector<float> before;

  void matrix(std::vector<float> v, std::vector<i32> r, std::vector<i32> c) {
    const auto n = static_cast<std::int64_t>(v.size());
    coef = rt::farray<float, 1>(n);
    row = rt::farray<i32, 1>(n);
    col = rt::farray<i32, 1>(n);
    // The vectors count from 0 and the arrays from 1, hence the shift.
    for (std::int64_t k = 0; k < n; ++k) coef(k + 1) = v[k], row(k + 1) = r[k], col(k + 1) = c[k];
    before = v;
  }
  // The tests take -1 as a call that came back normally and 4 as one that stopped the run.
  int scale(i32 order, i32 kstepa = 1) {
    return kx_testing::exit_code_of([&] {
      ngsim2(400, debg, 4, order, static_cast<i32>(before.size()), 20, 10, 10, 10, kstepa, 1, 1, 4, rscal, cscal, coef,
             row, col, simrw, errmes.ref());
    });
  }
};

TEST_F(Scaling, EntriesBecomeRowFactorTimesValueTimesColumnFactor) {
  // Rows and columns of very different sizes.
  matrix({100, 2, 0.01f, 3e4f, 5e-3f}, {1, 1, 2, 2, 3}, {1, 2, 2, 3, 3});
  for (bool mc19 : {false, true}) {
    debg(74) = mc19 ? 1 : 0;
    // Loaded afresh for each method, since the previous pass left scaled values in `coef`.
    matrix({100, 2, 0.01f, 3e4f, 5e-3f}, {1, 1, 2, 2, 3}, {1, 2, 2, 3, 3});
    ASSERT_EQ(scale(3), -1);
    float lo = 1e30f, hi = 0;
    for (i32 k = 1; k <= 5; ++k) {
      // Exact equality is reasonable here because `ngsim2` forms the same float product in the
      // same order.
      EXPECT_EQ(coef(k), rscal(row(k)) * before[k - 1] * cscal(col(k)));
      lo = std::min(lo, std::fabs(coef(k)));
      hi = std::max(hi, std::fabs(coef(k)));
    }
    EXPECT_LT(hi / lo, 3e6f / 1e-2f) << "the scaled entries are closer together";
  }
}

TEST_F(Scaling, UnitEntriesKeepUnitFactors) {
  // All magnitudes are 1, so their logarithms are 0 and the expected factors are exp(0) = 1.
  matrix({1, -1, -1, 1}, {1, 1, 2, 2}, {1, 2, 1, 2});
  ASSERT_EQ(scale(2), -1);
  for (i32 i = 1; i <= 2; ++i) {
    EXPECT_FLOAT_EQ(rscal(i), 1.0f);
    EXPECT_FLOAT_EQ(cscal(i), 1.0f);
  }
  EXPECT_FLOAT_EQ(coef(2), -1.0f);
}

TEST_F(Scaling, RangeReportsNameTheFirstRowOfAnExtreme) {
  debg(73) = 1;
  // Rows 1 and 2 are mirror images (columns 1 and 2 swapped), so they get
  // the same factor; row 3 has large entries.
  matrix({0.01f, 2, 0.01f, 2, 50, 50, 300}, {1, 1, 2, 2, 3, 3, 3}, {1, 3, 2, 3, 1, 2, 3});
  ASSERT_EQ(scale(3), -1);
  ASSERT_EQ(rscal(1), rscal(2));
  // The smallest factor is printed first and followed by " to ", the largest last and followed by
  // ").]", so the text after "row 1" depends on which extreme rows 1 and 2 share.
  const char* extreme = rscal(1) > rscal(3) ? " (row 1).]" : " (row 1) to ";
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" [Equation row scalings vary from "));
  EXPECT_THAT(out, HasSubstr(extreme));
  EXPECT_EQ(out.find("(row 2)"), std::string::npos);
  EXPECT_THAT(out, HasSubstr(" [Equation column scalings vary from "));
  EXPECT_EQ(out.find("(col 2)"), std::string::npos);

  // Clears the first call's text so that the checks below see the one-row case alone, where row 1
  // is both extremes.
  run.clear();
  matrix({7}, {1}, {1});
  ASSERT_EQ(scale(1), -1);
  EXPECT_THAT(run.out(), HasSubstr(" (row 1) to "));
  EXPECT_THAT(run.out(), HasSubstr(" (col 1) to "));
  EXPECT_THAT(run.out(), HasSubstr(" (col 1).]"));
}

TEST_F(Scaling, FactorListsOnlyAtTheFirstStepOfTheRun) {
  debg(72) = 1;
  matrix({2, 3}, {1, 2}, {1, 2});
  ASSERT_EQ(scale(2, 2), -1);
  EXPECT_EQ(run.out().find("RSCAL values:"), std::string::npos);
  debg(73) = 1;
  ASSERT_EQ(scale(2, 1), -1);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" RSCAL values:"));
  EXPECT_THAT(out, HasSubstr(" CSCAL values:"));
  EXPECT_LT(out.find("column scalings vary"), out.find("RSCAL values:"));
}

TEST_F(Scaling, ScalingFailureStops) {
  // Without triplets the default method, with switch 74 left alone, reports failure through its
  // flag.
  matrix({}, {}, {});
  EXPECT_EQ(scale(2), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Error scaling LHS");
  EXPECT_THAT(run.out(), HasSubstr(" Error scaling the LHS."));
}

}  // namespace
