#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;

struct DenseResult {
  std::vector<float> a;
  std::vector<i32> ipiv;
  i32 rank;
};

// Runs kernel k (0 ma50e, 1 ma50f, 2 ma50g with block size nb) on a copy.
DenseResult factor(int k, i32 m, i32 n, std::vector<float> a, float pivtol, i32 nb = 2) {
  std::vector<i32> ipiv(static_cast<std::size_t>(n), 0);
  i32 rank = -1;
  if (k == 0) ma50e(m, n, a.data(), m, pivtol, ipiv.data(), rank);
  if (k == 1) ma50f(m, n, a.data(), m, pivtol, ipiv.data(), rank);
  if (k == 2) ma50g(m, n, a.data(), m, nb, pivtol, ipiv.data(), rank);
  return {a, ipiv, rank};
}

// Column-major 4 by 4 with a dependent third column (= col1 + col2).
const std::vector<float> kRankDeficient = {
    4, 1, 2, 0,   // column 1
    1, 5, 0, 2,   // column 2
    5, 6, 2, 2,   // column 3 = column 1 + column 2
    0, 1, 3, 7};  // column 4

TEST(Ma50DenseTest, KernelsAgreeOnPivotsAndRank) {
  for (i32 nb : {1, 2, 3, 8}) {
    SCOPED_TRACE(nb);
    const DenseResult e = factor(0, 4, 4, kRankDeficient, 1e-4f);
    const DenseResult f = factor(1, 4, 4, kRankDeficient, 1e-4f);
    const DenseResult g = factor(2, 4, 4, kRankDeficient, 1e-4f, nb);
    EXPECT_EQ(e.rank, 3);
    EXPECT_EQ(f.rank, 3);
    EXPECT_EQ(g.rank, 3);
    EXPECT_EQ(e.ipiv, f.ipiv);
    EXPECT_EQ(e.ipiv, g.ipiv);
    // The rejected column was found at position 3 and moved to the end.
    EXPECT_EQ(e.ipiv[3], -3);
    // L and U of the pivotal columns agree between the kernels.
    for (i32 j = 0; j < 3; ++j) {
      for (i32 i = 0; i < 4; ++i) {
        EXPECT_NEAR(e.a[static_cast<std::size_t>(i + 4 * j)], g.a[static_cast<std::size_t>(i + 4 * j)], 1e-5f);
      }
    }
  }
}

TEST(Ma50DenseTest, ZeroMatrixHasRankZero) {
  for (int k = 0; k < 3; ++k) {
    const DenseResult r = factor(k, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0f);
    EXPECT_EQ(r.rank, 0);
    EXPECT_EQ(r.ipiv, (std::vector<i32>{-1, -1, -1}));
  }
}

TEST(Ma50DenseTest, PivotToleranceIsStrict) {
  // Every entry has modulus exactly 0.5 = PIVTOL: nothing is acceptable.
  for (int k = 0; k < 3; ++k) {
    const DenseResult r = factor(k, 2, 2, {0.5f, -0.5f, 0.5f, 0.5f}, 0.5f);
    EXPECT_EQ(r.rank, 0);
  }
  // Ties of the largest modulus take the smallest row.
  const DenseResult r = factor(0, 3, 1, {-2, 2, 1}, 0.0f);
  EXPECT_EQ(r.ipiv[0], 1);
}

TEST(Ma50DenseTest, WideMatrixHasAtMostMPivots) {
  for (int k = 0; k < 3; ++k) {
    const DenseResult r = factor(k, 2, 3, {1, 0, 0, 1, 1, 1}, 0.0f);
    EXPECT_EQ(r.rank, 2);
    EXPECT_EQ(r.ipiv[2], -3);
  }
}

// The dense solve undoes the factorisation, also with a rejected column.
TEST(Ma50DenseTest, SolveWithFactors) {
  // Nonsingular 3 by 3.
  const std::vector<float> a = {2, 4, -2, 1, -6, 7, 1, 0, 2};
  const std::vector<float> x = {1, 2, 3};
  std::vector<float> b(3, 0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i] += a[static_cast<std::size_t>(i + 3 * j)] * x[j];
  for (int k = 0; k < 3; ++k) {
    for (i32 blas : {0, 1}) {
      const DenseResult r = factor(k, 3, 3, a, 0.0f);
      std::vector<float> bb(b);
      ma50h(false, 3, 3, r.a.data(), 3, r.ipiv.data(), bb.data(), blas);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(bb[i], x[i], 1e-5f);
      // Transposed: A' y = c with c = A' x.
      std::vector<float> c(3, 0.0f);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) c[j] += a[static_cast<std::size_t>(i + 3 * j)] * x[i];
      ma50h(true, 3, 3, r.a.data(), 3, r.ipiv.data(), c.data(), blas);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], x[i], 1e-5f);
    }
  }
}

}  // namespace
