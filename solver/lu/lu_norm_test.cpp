#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;

// Drives the estimator on a dense column-major matrix; returns the estimate
// and the number of products asked for.
float estimate(i32 n, const std::vector<float>& b, int* products = nullptr) {
  std::vector<float> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
  std::vector<i32> iw(static_cast<std::size_t>(n));
  float est = -1;
  i32 kase = 0;
  int count = 0;
  while (true) {
    mc41a(n, kase, x.data(), est, w.data(), iw.data());
    if (kase == 0) break;
    ++count;
    std::vector<float> y(static_cast<std::size_t>(n), 0.0f);
    for (i32 i = 0; i < n; ++i)
      for (i32 j = 0; j < n; ++j) {
        const float bij = b[static_cast<std::size_t>(i + n * j)];
        if (kase == 1) y[i] += bij * x[j];
        else y[j] += bij * x[i];
      }
    x = y;
  }
  if (products) *products = count;
  return est;
}

TEST(LuNormTest, EstimateOneByOne) {
  int products = 0;
  EXPECT_EQ(estimate(1, {-3.0f}, &products), 3.0f);
  EXPECT_EQ(products, 1);
}

TEST(LuNormTest, EstimateOfSmallMatrices) {
  // Column sums of moduli 6, 9, 5: the 1-norm is 9, but the estimate is a
  // lower bound. The sign vector of B*x repeats after e_3, so the main loop
  // gives 5; the alternating vector gives B*(1,-1.5,2) = (-5,2,16.5) and
  // 2*23.5/9 = 47/9, which wins.
  const std::vector<float> b = {1, -2, 3, 4, 0, -5, 0, 2, 3};
  EXPECT_FLOAT_EQ(estimate(3, b), 47.0f / 9.0f);
  // A matrix with a dominant column is estimated exactly.
  EXPECT_FLOAT_EQ(estimate(3, {1, 0, 0, 0, 1, 0, 5, -5, 5}), 15.0f);
  // Diagonal: the largest modulus.
  EXPECT_FLOAT_EQ(estimate(3, {2, 0, 0, 0, -7, 0, 0, 0, 1}), 7.0f);
}

TEST(LuNormTest, AlternatingTestVector) {
  // For the identity the first estimate is 1; the alternating vector for
  // N = 3 is (1, -1.5, 2), giving 2 * 4.5 / 9 = 1, not larger.
  std::vector<float> x(3), w(3);
  std::vector<i32> iw(3);
  float est = 0;
  i32 kase = 0;
  std::vector<float> last;
  while (true) {
    mc41a(3, kase, x.data(), est, w.data(), iw.data());
    if (kase == 0) break;
    last = x;  // the identity leaves x as it is
  }
  EXPECT_EQ(last, (std::vector<float>{1.0f, -1.5f, 2.0f}));
  EXPECT_FLOAT_EQ(est, 1.0f);
}

TEST(LuNormTest, OrderBelowOneAsksNothing) {
  float x = 0, w = 0, est = 0;
  i32 iw = 0, kase = 0;
  mc41a(0, kase, &x, est, &w, &iw);
  EXPECT_EQ(kase, -1);
}

TEST(LuNormTest, MachineConstants) {
  EXPECT_EQ(fd05a(1), 1.1921E-07f);
  EXPECT_GT(fd05a(1), std::ldexp(1.0f, -23));
  EXPECT_EQ(fd05a(2), 5.96047E-08f);
  EXPECT_EQ(fd05a(4), 1.1755E-38f);
  EXPECT_EQ(fd05ad(1), 2.22044604925032E-16);
  EXPECT_EQ(fd05ad(5), 1.79769313486231E+308);
}

// An index out of range is a program fault: it stops the run with an error
// code instead of ending the program with exit status 0.
TEST(LuNormTest, MachineConstantIndexOutOfRangeStops) {
  kx_testing::fresh_run run;
  const int code = kx_testing::exit_code_of([] { (void)fd05a(6); });
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  EXPECT_NE(run.out().find(" INUM =  6 OUT OF RANGE IN FD05A. EXECUTION TERMINATED."), std::string::npos);
}

}  // namespace
