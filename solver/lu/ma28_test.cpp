/*
 * Runs small sparse systems through the analyse, refactorise and solve routines and checks
 * solutions, return codes and printed messages. A Ma28System keeps its triplets beside the work
 * arrays, so the same matrix can be analysed, refactorised and multiplied out again. analyse has
 * to come first: it sizes the arrays and leaves the factors and structure that refactorise and
 * solve read. Settings and results also live in global blocks such as ma28e and ma28f, which the
 * systems share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/matrix_market.h"

namespace {

using i32 = std::int32_t;

// One matrix through the older path with arrays sized as the step solver
// sizes them.
struct Ma28System {
  i32 n, nz;
  std::vector<float> val;
  std::vector<i32> row, col;
  i32 licn, lirn;
  std::vector<float> a, w;
  std::vector<i32> irn, icn, ikeep, iw;
  i32 iflag = 0;
  float u = 0.1f;

  Ma28System(i32 n_, std::vector<float> v, std::vector<i32> r, std::vector<i32> c, i32 factor = 8)
      : n(n_), nz(static_cast<i32>(v.size())), val(std::move(v)), row(std::move(r)), col(std::move(c)) {
    // bdma30 puts the shared ma30 settings back to their defaults, so building a system also
    // undoes settings made for an earlier one.
    bdma28();
    bdma30();
    bdmc23();
    // With the default factor of 8, six entries give licn = 58 and lirn = 34.
    licn = factor * nz + 10;
    lirn = factor * nz / 2 + 10;
  }
  void analyse() {
    a.assign(static_cast<std::size_t>(licn), 0.0f);
    icn.assign(static_cast<std::size_t>(licn), 0);
    irn.assign(static_cast<std::size_t>(lirn), 0);
    std::copy(val.begin(), val.end(), a.begin());
    std::copy(row.begin(), row.end(), irn.begin());
    std::copy(col.begin(), col.end(), icn.begin());
    ikeep.assign(static_cast<std::size_t>(5 * n), 0);
    iw.assign(static_cast<std::size_t>(8 * n), 0);
    w.assign(static_cast<std::size_t>(n), 0.0f);
    ma28ax(n, nz, a.data(), licn, irn.data(), lirn, icn.data(), u, ikeep.data(), iw.data(), w.data(), iflag);
  }
  void refactorise() {
    // The values go back in triplet order over the first nz places of a, which held factors; row
    // and col tell where they belong, and icn and ikeep are passed on as analyse left them.
    std::copy(val.begin(), val.end(), a.begin());
    std::vector<i32> iw5(static_cast<std::size_t>(5 * n));
    ma28bx(n, nz, a.data(), licn, row.data(), col.data(), icn.data(), ikeep.data(), iw5.data(), w.data(), iflag);
  }
  // b is taken by value because ma28c works in place: the copy becomes the solution and the
  // caller's right-hand side is kept. mtype 1 solves with A, 2 with its transpose.
  std::vector<float> solve(std::vector<float> b, i32 mtype = 1) {
    std::vector<float> work(static_cast<std::size_t>(n));
    ma28c(n, a.data(), licn, icn.data(), ikeep.data(), b.data(), work.data(), mtype);
    return b;
  }
  std::vector<double> times(const std::vector<double>& x, bool trans = false) const {
    std::vector<double> b(static_cast<std::size_t>(n), 0.0);
    for (i32 k = 0; k < nz; ++k) {
      if (trans) {
        // Triplet indices count from 1, hence the shifts. Repeated positions add up.
        b[col[k] - 1] += static_cast<double>(val[k]) * x[row[k] - 1];
      } else {
        b[row[k] - 1] += static_cast<double>(val[k]) * x[col[k] - 1];
      }
    }
    return b;
  }
  // Normwise backward error ||b - A x|| / (||A|| ||x|| + ||b||), max norms.
  double residual(const std::vector<double>& b, const std::vector<float>& x, bool trans = false) const {
    std::vector<double> xd(x.begin(), x.end());
    std::vector<double> ax = times(xd, trans);
    std::vector<double> rowsum(static_cast<std::size_t>(n), 0.0);
    // Sums of absolute values along the rows give the max norm of A; along the columns they give
    // that of its transpose.
    for (i32 k = 0; k < nz; ++k) rowsum[(trans ? col[k] : row[k]) - 1] += std::fabs(val[k]);
    double rn = 0, bn = 0, an = 0, xn = 0;
    for (i32 i = 0; i < n; ++i) {
      rn = std::max(rn, std::fabs(ax[i] - b[i]));
      bn = std::max(bn, std::fabs(b[i]));
      an = std::max(an, rowsum[i]);
      xn = std::max(xn, std::fabs(xd[i]));
    }
    return rn / (an * xn + bn);
  }
  // Two steps of iterative refinement with the residual in double precision.
  std::vector<float> refined(const std::vector<double>& b, i32 mtype = 1) {
    std::vector<float> x = solve(std::vector<float>(b.begin(), b.end()), mtype);
    for (int step = 0; step < 2; ++step) {
      std::vector<double> ax = times(std::vector<double>(x.begin(), x.end()), mtype != 1);
      std::vector<float> r(static_cast<std::size_t>(n));
      // The subtraction is done in double because b and ax agree in their leading digits; in
      // single precision the difference would be mostly rounding error.
      for (i32 i = 0; i < n; ++i) r[i] = static_cast<float>(b[i] - ax[i]);
      const std::vector<float> d = solve(r, mtype);
      for (i32 i = 0; i < n; ++i) x[i] += d[i];
    }
    return x;
  }
};

class Ma28Test : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
};

// The model-shaped matrices through the older path: analyse, refactorise
// with the same pivots, solve both systems.
TEST_F(Ma28Test, ModelShapedMatricesSolve) {
  for (const char* name : {"cge_small_seed1.mtx", "cge_small_seed2.mtx", "cge_small_seed3.mtx"}) {
    SCOPED_TRACE(name);
    const triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/" + name);
    Ma28System s(t.n, t.val, t.row, t.col, 20);
    s.analyse();
    ASSERT_GE(s.iflag, 0);
    EXPECT_EQ(ma28f.IRANK, s.n);
    std::vector<double> xt(static_cast<std::size_t>(s.n));
    // The known solution repeats 1, 1.25, 1.5, 1.75, 2.
    for (i32 i = 0; i < s.n; ++i) xt[i] = 1.0 + 0.25 * (i % 5);
    const std::vector<double> bd = s.times(xt);
    const std::vector<float> b(bd.begin(), bd.end());
    // Unrefined solves at single-precision level of a matrix that loses a
    // few digits; refined ones (as the LU solve driver refines) a few units of it.
    const std::vector<float> x1 = s.solve(b);
    EXPECT_LT(s.residual(bd, x1), 1e-4);
    EXPECT_LT(s.residual(bd, s.refined(bd)), 5e-6);
    s.refactorise();
    ASSERT_GE(s.iflag, 0);
    const std::vector<float> x2 = s.solve(b);
    EXPECT_EQ(x2, x1);  // the same pivots on the same values: the same factors
    const std::vector<double> ct = s.times(xt, true);
    EXPECT_LT(s.residual(ct, s.refined(ct, 2), true), 5e-6);
  }
}

TEST_F(Ma28Test, SmallUnsymmetricBothSystems) {
  // 4 by 4 with two blocks: rows 1-2 couple, rows 3-4 depend on them.
  Ma28System s(4, {4, 1, 2, 5, 1, 3, 1, 2, 1, 6}, {1, 1, 2, 2, 3, 3, 3, 4, 4, 4}, {1, 2, 1, 2, 1, 3, 4, 2, 3, 4});
  s.analyse();
  ASSERT_EQ(s.iflag, 0);
  EXPECT_EQ(mc23b.NUM, 2);
  EXPECT_EQ(mc23b.LARGE, 2);
  const std::vector<double> xt = {1, 2, 3, 4};
  for (i32 mtype : {1, 2}) {
    // The right-hand side is 6, 12, 14, 31 for the matrix and 11, 19, 13, 27 for its transpose.
    const std::vector<double> bd = s.times(xt, mtype != 1);
    const std::vector<float> x = s.solve(std::vector<float>(bd.begin(), bd.end()), mtype);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], xt[i], 1e-5) << mtype;
  }
  EXPECT_EQ(ma28f.RESID, 0.0f);
}

TEST_F(Ma28Test, EntryChecks) {
  Ma28System zero(0, {1}, {1}, {1});
  zero.analyse();
  EXPECT_EQ(zero.iflag, -8);
  EXPECT_EQ(run.out_lines().back(), "  Error return from MA28A because    N OUT OF RANGE =          0");
  // Drops the output of the first case, so the counts below cover the second one alone.
  run.clear();
  // Elements 1 and 3, at (0,1) and (2,4), lie outside 1 to 3: one heading and two element lines
  // are expected.
  Ma28System bad(3, {1, 2, 3, 4}, {0, 1, 2, 3}, {1, 1, 4, 3});
  bad.analyse();
  EXPECT_EQ(bad.iflag, -12);
  const auto lines = run.out_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Error return from MA28A because indices found out of range."), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("  Element number ", 0) == 0; }),
            2);
}

TEST_F(Ma28Test, DuplicatesAreSummed) {
  // (3,5) twice: 1 + 2 = 3 is factorised; the factors stay usable.
  Ma28System s(5, {1, 1, 1, 1, 1, 2, 1, 1}, {1, 2, 3, 4, 5, 3, 3, 1}, {1, 2, 3, 4, 5, 5, 5, 3});
  s.analyse();
  EXPECT_EQ(s.iflag, -14);
  const std::vector<double> xt = {1, 1, 1, 1, 1};
  // times adds both (3,5) entries too, so bd is 2, 1, 4, 1, 1 and fits the matrix with 3 in that
  // place.
  std::vector<double> bd = s.times(xt);
  const std::vector<float> x = s.solve(std::vector<float>(bd.begin(), bd.end()));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], 1.0f, 1e-6f);
}

TEST_F(Ma28Test, WithoutBlockForm) {
  ma28e.LBLOCK = false;
  Ma28System s(3, {2, 1, 1, 3, 1, 4}, {1, 1, 2, 2, 3, 3}, {1, 2, 2, 3, 1, 3});
  ma28e.LBLOCK = false;
  s.analyse();
  // The flag is global, so it is set back before the assertion below can leave the test early.
  ma28e.LBLOCK = true;
  ASSERT_EQ(s.iflag, 0);
  EXPECT_EQ(ma28g.IDISP[0], 1);
  // Index 12 is the first element of the fifth part of length n = 3 in ikeep.
  EXPECT_EQ(s.ikeep[static_cast<std::size_t>(4 * 3)], -1);  // LENOFF(1)
  const std::vector<double> xt = {1, -1, 2};
  const std::vector<double> bd = s.times(xt);
  const std::vector<float> x = s.solve(std::vector<float>(bd.begin(), bd.end()));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], xt[i], 1e-5);
}

TEST_F(Ma28Test, RefactoriseFailures) {
  Ma28System s(3, {2, 1, 1, 3, 1, 4}, {1, 1, 2, 2, 3, 3}, {1, 2, 2, 3, 1, 3});
  s.analyse();
  ASSERT_EQ(s.iflag, 0);
  const std::vector<i32> icn_before(s.icn);
  // A value where the kept structure has no place.
  Ma28System t = s;
  // Moves the entry (1,2) to (2,1), a position the analysed matrix lacks. t is a copy, so s keeps
  // its factors for the second case.
  t.row[1] = 2;
  t.col[1] = 1;
  t.refactorise();
  EXPECT_EQ(t.iflag, -13);
  EXPECT_EQ(t.icn, icn_before);
  // A pivot that has become zero.
  Ma28System z = s;
  for (float& v : z.val) v = 0.0f;
  z.refactorise();
  EXPECT_EQ(z.iflag, -2);
  EXPECT_NE(run.out().find("(Cannot reuse pivots - singularity detected by MA30B in row "), std::string::npos);
}

TEST_F(Ma28Test, ColumnFileTooSmall) {
  Ma28System s(3, {2, 1, 1, 3, 1, 4}, {1, 1, 2, 2, 3, 3}, {1, 2, 2, 3, 1, 3});
  // Six places for six entries. Each pivot that causes fill-in here adds one entry to a column
  // that the pivot row has just left, so the freed place takes it.
  s.lirn = 6;
  s.analyse();
  EXPECT_EQ(s.iflag, 0);
  s.lirn = 5;
  s.analyse();
  EXPECT_EQ(s.iflag, -11);
}

// A matrix of no rows cannot be factorised: the analysis stops the run
// instead of reporting success without factorising.
TEST_F(Ma28Test, NoRowsStopsTheRun) {
  bdma30();
  i32 dummy[8] = {}, idisp[2] = {1, 1};
  float a[2] = {}, u = 0.1f;
  i32 iflag = 99;
  const int code = kx_testing::exit_code_of([&] {
    // The order is tested before IDISP or the matrix arrays are read, so dummies will do.
    ma30ax(0, dummy, a, 1, dummy, dummy, idisp, dummy, dummy, dummy, 1, dummy, dummy, dummy, dummy, dummy, dummy,
           dummy, dummy, u, iflag);
  });
  EXPECT_GT(code, 0);
  EXPECT_NE(run.out().find("%% NumDiagBlocks problem"), std::string::npos);
}

}  // namespace
