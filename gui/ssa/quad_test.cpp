#include <gtest/gtest.h>

#include <cmath>

#include "gui/ssa/sens.h"

namespace {

void ExpectNear12(double got, double want) {
  EXPECT_LE(std::fabs(got - want), 1e-12 * std::max(1.0, std::fabs(want))) << got << " vs " << want;
}

TEST(SsaQuadrature, SolveCounts) {
  struct Case {
    int n, liu, levels;
  } cases[] = {{1, 4, 1}, {2, 8, 2}, {3, 8, 2}, {4, 16, 3}, {7, 16, 3}, {8, 32, 4}, {15, 32, 4}, {16, 64, 5}};
  for (const Case& c : cases) {
    std::int32_t L, rows, cols;
    EXPECT_EQ(ssa::QNLiuSolves(c.n, L, rows, cols), c.liu) << c.n;
    EXPECT_EQ(L, c.levels);
    EXPECT_EQ(rows, c.n);
    EXPECT_EQ(cols, c.liu / 2);
  }
}

std::string Rows(const std::vector<std::vector<bool>>& M, int n, int cols) {
  std::string s;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= cols; ++c) s += M[r][c] ? 'T' : 'F';
    s += ' ';
  }
  return s;
}

TEST(SsaQuadrature, LiuDesigns) {
  std::vector<std::vector<bool>> M;
  ssa::GenerateLiuMatrix(M, 3, 2);
  EXPECT_EQ(Rows(M, 3, 4), "TFTF FFTT FTTF ");
  ssa::GenerateLiuMatrix(M, 1, 1);
  EXPECT_EQ(Rows(M, 1, 2), "TF ");
  // Seven quantities fill the whole design of three levels; its columns are balanced.
  ssa::GenerateLiuMatrix(M, 7, 3);
  for (int r = 1; r <= 7; ++r) {
    int plus = 0;
    for (int c = 1; c <= 8; ++c) plus += M[r][c];
    EXPECT_EQ(plus, 4) << r;
  }
}

TEST(SsaQuadrature, PointValues) {
  std::vector<double> A(ssa::kMaxDimSensAnal + 1, 0.0);
  std::vector<char> D(ssa::kMaxDimSensAnal + 1, 'u');
  std::vector<std::vector<bool>> liu;
  A[1] = A[2] = 1;
  const double s = 1 / std::sqrt(3.0);
  double v;
  // Stroud, two uniform quantities of amount 1.
  const double want1[] = {0, -0.816496580927726, 0, 0.816496580927726};
  const double want2[] = {0.816496580927726, 0, -0.816496580927726, 0};
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(ssa::CalculateSSAValue(k, 2, A, 1, 4, "s", liu, D, v));
    EXPECT_NEAR(v, want1[k - 1], 1e-12);
    ASSERT_TRUE(ssa::CalculateSSAValue(k, 2, A, 2, 4, "s", liu, D, v));
    EXPECT_NEAR(v, want2[k - 1], 1e-12);
  }
  // Stroud, three quantities: the last (odd count) alternates -s, +s.
  A[3] = 1;
  for (int k = 1; k <= 6; ++k) {
    ASSERT_TRUE(ssa::CalculateSSAValue(k, 3, A, 3, 6, "s", liu, D, v));
    ExpectNear12(v, k % 2 ? -s : s);
  }
  // Liu, three quantities: quantity 2 is -,-,+,+ then the mirror image.
  ssa::GenerateLiuMatrix(liu, 3, 2);
  const int sign2[] = {-1, -1, 1, 1, 1, 1, -1, -1};
  for (int k = 1; k <= 8; ++k) {
    ASSERT_TRUE(ssa::CalculateSSAValue(k, 3, A, 2, 8, "l", liu, D, v));
    ExpectNear12(v, sign2[k - 1] * s);
  }
  // Liu, one quantity: +s, -s, -s, +s.
  ssa::GenerateLiuMatrix(liu, 1, 1);
  const int sign1[] = {1, -1, -1, 1};
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(ssa::CalculateSSAValue(k, 1, A, 1, 4, "l", liu, D, v));
    ExpectNear12(v, sign1[k - 1] * s);
  }
  // Triangular of amount 6: the scale is the square root of 6.
  A[1] = 6;
  D[1] = 't';
  ASSERT_TRUE(ssa::CalculateSSAValue(2, 1, A, 1, 4, "l", liu, D, v));
  ExpectNear12(v, -std::sqrt(6.0));
  // Refusals: quantity out of range, unknown distribution or rule.
  EXPECT_FALSE(ssa::CalculateSSAValue(1, 1, A, 0, 4, "l", liu, D, v));
  EXPECT_FALSE(ssa::CalculateSSAValue(1, 1, A, 60001, 4, "l", liu, D, v));
  D[1] = 'x';
  EXPECT_FALSE(ssa::CalculateSSAValue(1, 1, A, 1, 4, "l", liu, D, v));
  D[1] = 'u';
  EXPECT_FALSE(ssa::CalculateSSAValue(1, 1, A, 1, 4, "n", liu, D, v));
}

}  // namespace
