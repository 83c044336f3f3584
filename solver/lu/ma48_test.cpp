#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/matrix_market.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/sparse_lu.h"
#include <gmock/gmock.h>

namespace {

using i32 = std::int32_t;

// One matrix through analysis, factorisation and solve with caller arrays
// sized as the routines ask.
struct Ma48System {
  i32 m, n, ne;
  std::vector<float> val;  // the input values, kept for refactorisation and residuals
  std::vector<i32> row, col;
  float cntl[5];
  i32 icntl[9];
  i32 info[12] = {};
  float rinfo = 0;
  i32 la;
  std::vector<float> a;
  std::vector<i32> irn, jcn, keep, iw;

  Ma48System(i32 m_, i32 n_, std::vector<float> v, std::vector<i32> r, std::vector<i32> c, i32 la_factor = 8)
      : m(m_), n(n_), ne(static_cast<i32>(v.size())), val(std::move(v)), row(std::move(r)), col(std::move(c)) {
    ma48i(cntl, icntl);
    la = std::max<i32>(la_factor * ne, 2 * ne);
    a.assign(static_cast<std::size_t>(la), 0.0f);
    irn.assign(static_cast<std::size_t>(la), 0);
    jcn.assign(static_cast<std::size_t>(la), 0);
    keep.assign(static_cast<std::size_t>(m + 9 * n + 10), 0);
    iw.assign(static_cast<std::size_t>(6 * m + 3 * n + 2 * m + 2 * n), 0);
    load();
  }
  void load() {
    std::copy(val.begin(), val.end(), a.begin());
    std::copy(row.begin(), row.end(), irn.begin());
    std::copy(col.begin(), col.end(), jcn.begin());
  }
  // `room` limits the analysis to fewer places than the arrays have.
  void analyse(i32 job = 1, i32 room = 0) {
    ma48a(m, n, ne, job, room > 0 ? room : la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
  }
  void factorise(i32 job = 1) {
    std::copy(val.begin(), val.end(), a.begin());
    std::vector<float> w(static_cast<std::size_t>(m));
    std::vector<i32> iwb(static_cast<std::size_t>(2 * m + 2 * n));
    ma48b(m, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info,
          rinfo);
  }
  // Solves with right-hand side b; returns x (size n) and fills err.
  std::vector<float> solve(const std::vector<float>& b, i32 job, float* err, bool trans = false) {
    std::vector<float> rhs(b), x(static_cast<std::size_t>(trans ? m : n));
    std::vector<float> w(static_cast<std::size_t>(4 * std::max(m, n) + m + n));
    std::vector<i32> iwc(static_cast<std::size_t>(std::max(m, n)));
    ma48c(m, n, trans, job, la, a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), err, w.data(),
          iwc.data(), info);
    return x;
  }
  // b = A x in double precision.
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> b(static_cast<std::size_t>(m), 0.0);
    for (i32 k = 0; k < ne; ++k) b[row[k] - 1] += static_cast<double>(val[k]) * x[col[k] - 1];
    return b;
  }
  // Max-norm relative residual ||b - A x|| / (||A|| ||x|| + ||b||).
  double residual(const std::vector<double>& b, const std::vector<float>& x) const {
    std::vector<double> r(b);
    std::vector<double> rowsum(static_cast<std::size_t>(m), 0.0);
    for (i32 k = 0; k < ne; ++k) {
      r[row[k] - 1] -= static_cast<double>(val[k]) * x[col[k] - 1];
      rowsum[row[k] - 1] += std::fabs(val[k]);
    }
    double rn = 0, an = 0, xn = 0, bn = 0;
    for (double v : r) rn = std::max(rn, std::fabs(v));
    for (double v : rowsum) an = std::max(an, v);
    for (float v : x) xn = std::max(xn, static_cast<double>(std::fabs(v)));
    for (double v : b) bn = std::max(bn, std::fabs(v));
    return rn / (an * xn + bn);
  }
  i32 keep_at(i32 k) const { return keep[static_cast<std::size_t>(k - 1)]; }
};

Ma48System from_file(const std::string& name) {
  triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/" + name);
  return Ma48System(t.m, t.n, t.val, t.row, t.col);
}

// Every test runs with a fresh run state and the terminal captured.
class Ma48Test : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
};

TEST_F(Ma48Test, DefaultControls) {
  float cntl[5];
  i32 icntl[9];
  ma48i(cntl, icntl);
  EXPECT_EQ(std::vector<float>(cntl, cntl + 5), (std::vector<float>{0.4f, 0.1f, 0.0f, 0.0f, 0.05f}));
  EXPECT_EQ(std::vector<i32>(icntl, icntl + 9), (std::vector<i32>{0, 0, 0, 3, 256, 1, 1, 0, 10}));
  ngdebg::debg(207) = 1;
  ma48i(cntl, icntl);
  ngdebg::debg(207) = 0;
  EXPECT_EQ(cntl[0], 0.5f);
  EXPECT_EQ(cntl[1], 0.1f);
  EXPECT_FALSE(ng48or.use48orig);
}

// Solves of the model-shaped matrices with every job of the solve; the
// residual after refinement must be at single-precision level.
TEST_F(Ma48Test, ModelShapedMatricesSolve) {
  for (const char* name : {"cge_small_seed1.mtx", "cge_small_seed2.mtx", "cge_small_seed3.mtx"}) {
    SCOPED_TRACE(name);
    Ma48System s = from_file(name);
    s.analyse();
    ASSERT_GE(s.info[0], 0);
    EXPECT_EQ(s.info[9], s.n);  // structurally nonsingular
    // The same analysis in the least room it asked for: the block analyses
    // compress their files many times (which may reorder row lists and so
    // the ties) and the result must still factorise and solve.
    const i32 least = s.info[2];
    Ma48System tight = from_file(name);
    tight.analyse(1, least);
    ASSERT_GE(tight.info[0], 0);
    EXPECT_GT(tight.info[1], 0);  // compressions were made
    tight.factorise(1);
    ASSERT_EQ(tight.info[0], 0);
    s.factorise(1);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(s.info[4], s.n);
    std::vector<double> xt(static_cast<std::size_t>(s.n));
    for (i32 i = 0; i < s.n; ++i) xt[i] = 1.0 + 0.25 * (i % 5);
    const std::vector<double> bd = s.times(xt);
    const std::vector<float> b(bd.begin(), bd.end());
    float err[3] = {-1, -1, -1};
    EXPECT_LT(tight.residual(bd, tight.solve(b, 3, err)), 5e-7);
    for (i32 job = 1; job <= 4; ++job) {
      SCOPED_TRACE(job);
      std::vector<float> x = s.solve(b, job, err);
      EXPECT_EQ(s.info[0], 0);
      // Single-precision level; refinement (jobs 3, 4) brings it lower.
      EXPECT_LT(s.residual(bd, x), job >= 3 ? 5e-7 : 1e-4);
      if (job >= 3) {
        EXPECT_LT(err[0] + err[1], 1e-5f);
      }
      if (job == 4) {
        EXPECT_GT(err[2], 0.0f);
      } else {
        EXPECT_EQ(err[2], 0.0f);
      }
    }
    // Refactorisation with the same pivots gives the same factors: the
    // solutions agree to the last bit.
    const std::vector<float> x1 = s.solve(b, 1, err);
    s.factorise(2);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(s.solve(b, 1, err), x1);
    std::vector<float> x = s.solve(b, 3, err);
    EXPECT_LT(s.residual(bd, x), 5e-7);
    // Transposed solve: A' y = c.
    std::vector<double> ct(static_cast<std::size_t>(s.n), 0.0);
    for (i32 k = 0; k < s.ne; ++k) ct[s.col[k] - 1] += static_cast<double>(s.val[k]) * xt[s.row[k] - 1];
    const std::vector<float> c(ct.begin(), ct.end());
    std::vector<float> y = s.solve(c, 3, err, true);
    EXPECT_EQ(s.info[0], 0);
    // Refined to single-precision level in the backward sense; the forward
    // error then depends on the matrix's condition and on the order of the
    // dense kernels' sums, which changes with the number of BLAS threads.
    EXPECT_LT(err[0] + err[1], 1e-5f);
    double worst = 0;
    for (i32 i = 0; i < s.n; ++i) worst = std::max(worst, std::fabs(y[i] - xt[i]) / std::fabs(xt[i]));
    EXPECT_LT(worst, 5e-2);
  }
}

// A permuted upper triangular matrix: one triangular block, no block analysis.
TEST_F(Ma48Test, TriangularMatrixIsOneTriangularBlock) {
  // Rows 1..3, entries on and above the diagonal, columns in reverse order.
  Ma48System s(3, 3, {2, 1, 3, 1, 4, 5}, {1, 1, 2, 1, 2, 3}, {1, 2, 2, 3, 3, 3});
  s.analyse();
  ASSERT_EQ(s.info[0], 0);
  const ma48_keep_offsets o(3, 3);
  EXPECT_EQ(s.keep_at(o.kblock + 3), 1);   // NB
  EXPECT_EQ(s.keep_at(o.mblock + 3), -3);  // triangular, order 3
  EXPECT_EQ(s.info[4], 3);
  EXPECT_EQ(s.rinfo, 0.0f);
  EXPECT_EQ(ngma48a1.maxnzbeforediag, 0);
  EXPECT_EQ(ngma48a1.maxnzbeforediagblocknumber, -1);
  s.factorise(1);
  EXPECT_EQ(s.info[0], 0);
  EXPECT_EQ(s.info[4], 3);
  EXPECT_EQ(s.info[3], 2 * 6);
  float err[3];
  std::vector<float> x = s.solve({7, 18, 15}, 1, err);
  EXPECT_FLOAT_EQ(x[0], 1);
  EXPECT_FLOAT_EQ(x[1], 2);
  EXPECT_FLOAT_EQ(x[2], 3);
}

// A missing diagonal entry of a triangular block gets a zero in the pattern;
// the factorisation then treats the block as general (job 1) or fails (job 2).
TEST_F(Ma48Test, ZeroDiagonalOfTriangularBlock) {
  // Lower-left triangular with an explicit zero on the diagonal of column 2.
  Ma48System s(2, 2, {1, 1, 0}, {1, 2, 2}, {1, 1, 2});
  s.analyse();
  ASSERT_GE(s.info[0], 0);
  const ma48_keep_offsets o(2, 2);
  EXPECT_LT(s.keep_at(o.mblock + 3), 0);
  EXPECT_EQ(s.info[4], 1);  // one diagonal entry above the tolerance
  s.factorise(1);
  EXPECT_EQ(s.info[0], 2);  // rank deficient
  EXPECT_EQ(s.keep_at(o.mblock + 3), 2);
  Ma48System t(2, 2, {1, 1, 0}, {1, 2, 2}, {1, 1, 2});
  t.analyse();
  t.factorise(2);
  EXPECT_EQ(t.info[0], -7);
}

// A rank-deficient block whose packed column found no pivot has a full part
// with more rows than the analysis planned; the next block's factors must not
// overwrite it.
TEST_F(Ma48Test, RankDeficientBlockKeepsItsFullPart) {
  // Block {1..4}: column 1 holds two entries at the pivot tolerance, so the
  // analysis orders it first as a packed column without pivot and then
  // switches to full processing; the full part has all 4 rows, not 3.
  // Block {5,6,7} is factorised behind it.
  Ma48System s(7, 7,
               {0.1f, 0.1f, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1,  // block 1
                1, 1,                                      // coupling
                4, 1, 1, 1, 4, 1, 1, 1, 4},                // block 2
               {1, 2, 1, 3, 4, 1, 2, 4, 2, 3, 4, 4, 1, 2, 5, 6, 7, 5, 6, 7, 5, 6, 7},
               {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 6, 5, 5, 5, 6, 6, 6, 7, 7, 7});
  s.cntl[0] = 0.7f;
  s.cntl[3] = 0.5f;
  s.analyse();
  ASSERT_GE(s.info[0], 0);
  const ma48_keep_offsets o(7, 7);
  ASSERT_EQ(s.keep_at(o.kblock + 3), 2);
  EXPECT_EQ(s.keep_at(o.nblock + 3), 4);
  EXPECT_EQ(s.keep_at(o.mblock + 3), 1);  // one packed column
  s.factorise(1);
  EXPECT_EQ(s.info[0], 2);
  EXPECT_EQ(s.info[4], 6);
  // Column 1 is lost; a right-hand side with x(1) = 0 is solved exactly.
  const std::vector<double> xt = {0, 1, 2, -1, 1, -1, 1};
  const std::vector<double> bd = s.times(xt);
  float err[3];
  const std::vector<float> x = s.solve(std::vector<float>(bd.begin(), bd.end()), 1, err);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(x[i], xt[i], 1e-5) << i;
}

TEST_F(Ma48Test, StructurallySingular) {
  // Column 2 empty.
  Ma48System s(2, 2, {1, 2}, {1, 2}, {1, 1});
  s.analyse();
  EXPECT_EQ(s.info[0], -4);
  Ma48System t(2, 2, {1, 2}, {1, 2}, {1, 1});
  t.icntl[6] = 0;
  t.analyse();
  EXPECT_EQ(t.info[9], 1);
  EXPECT_LE(t.info[4], t.info[9]);
  EXPECT_EQ(t.info[0] & 2, 2);
}

TEST_F(Ma48Test, DuplicatesAndOutOfRange) {
  // (1,1) given twice, one entry out of range.
  Ma48System s(2, 2, {1, 2, 3, 4, 9}, {1, 1, 2, 2, 3}, {1, 1, 2, 1, 1});
  s.analyse();
  EXPECT_EQ(s.info[0], 1);
  EXPECT_EQ(s.info[10], 1);
  EXPECT_EQ(s.info[11], 1);
  EXPECT_LT(s.jcn[0], 0);
  EXPECT_EQ(std::abs(s.jcn[0]), s.jcn[1]);  // duplicates share a position
  EXPECT_EQ(s.jcn[4], s.ne);                // out of range maps to NE
  s.factorise(1);
  EXPECT_EQ(s.info[0], 0);
  float err[3];
  // A = [3 0; 4 3], x = (1, 2)
  std::vector<float> x = s.solve({3, 10}, 1, err);
  EXPECT_FLOAT_EQ(x[0], 1);
  EXPECT_FLOAT_EQ(x[1], 2);
}

TEST_F(Ma48Test, ArgumentErrors) {
  struct Case {
    i32 m, n, ne, job, la;
    i32 expected;
  };
  for (const Case& c : {Case{0, 2, 2, 1, 8, -1}, Case{2, 2, 0, 1, 8, -2}, Case{2, 2, 2, 1, 3, -3},
                        Case{2, 2, 2, 4, 8, -6}}) {
    float cntl[5];
    i32 icntl[9], info[12];
    float rinfo;
    ma48i(cntl, icntl);
    std::vector<float> a(8, 1.0f);
    std::vector<i32> irn = {1, 2, 0, 0, 0, 0, 0, 0}, jcn = {1, 2, 0, 0, 0, 0, 0, 0}, keep(40), iw(40);
    ma48a(c.m, c.n, c.ne, c.job, c.la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info,
          rinfo);
    EXPECT_EQ(info[0], c.expected);
    if (c.expected == -3) {
      EXPECT_EQ(info[2], 4);
    }
  }
  // JOB = 2 with a permutation that repeats a value.
  Ma48System s(2, 2, {1, 1}, {1, 2}, {1, 2});
  s.keep[0] = 1;
  s.keep[1] = 1;
  s.keep[2] = 1;
  s.keep[3] = 2;
  s.analyse(2);
  EXPECT_EQ(s.info[0], -5);
}

TEST_F(Ma48Test, RectangularMatrixIsOneBlock) {
  // 3 by 2, full column rank.
  Ma48System s(3, 2, {1, 2, 3, 4}, {1, 2, 2, 3}, {1, 1, 2, 2});
  s.analyse();
  ASSERT_GE(s.info[0], 0);
  EXPECT_EQ(s.info[6], 3);
  const ma48_keep_offsets o(3, 2);
  EXPECT_EQ(s.keep_at(o.iptro + 1), s.keep_at(o.iptro + 3));  // nothing outside the block
  s.factorise(1);
  EXPECT_GE(s.info[0], 0);
  EXPECT_EQ(s.info[4], 2);
}

TEST_F(Ma48Test, FactoriseStorageShortReportsNeed) {
  Ma48System s = from_file("cge_small_seed1.mtx");
  s.analyse();
  ASSERT_GE(s.info[0], 0);
  const i32 need = s.info[3];
  Ma48System t = from_file("cge_small_seed1.mtx");
  t.analyse();
  t.la = 2 * t.ne + 10;  // the analysis left the pattern in the first NE places
  t.factorise(1);
  EXPECT_EQ(t.info[0], -3);
  EXPECT_GT(t.info[3], t.la);
  EXPECT_GE(need, 2 * t.ne);
  // Repeated with at least the length asked for, it succeeds.
  Ma48System u = from_file("cge_small_seed1.mtx");
  u.analyse();
  ASSERT_LE(t.info[3], u.la);
  u.la = t.info[3];
  u.factorise(1);
  EXPECT_EQ(u.info[0], 0);
}

TEST_F(Ma48Test, RefinementLimits) {
  Ma48System s(2, 2, {4, 1, 1, 3}, {1, 2, 1, 2}, {1, 1, 2, 2});
  s.analyse();
  s.factorise(1);
  float err[3];
  s.icntl[8] = 0;
  std::vector<float> x = s.solve({5, 4}, 3, err);
  EXPECT_EQ(s.info[0], -8);
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_EQ(run.out_lines().back(), "  [Number of iterations in MA48C was -1.]");
  s.icntl[8] = 10;
  run.clear();
  x = s.solve({5, 4}, 3, err);
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"  [Number of iterations in MA48C was 0.]"}));
  x = s.solve({5, 4}, 2, err);
  EXPECT_EQ(s.info[0], 0);
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  std::vector<float> rhs = {5, 4}, xx(2), w(20);
  std::vector<i32> iwc(2);
  ma48c(2, 2, false, 5, s.la, s.a.data(), s.irn.data(), s.keep.data(), s.cntl, s.icntl, rhs.data(), xx.data(), err,
        w.data(), iwc.data(), s.info);
  EXPECT_EQ(s.info[0], -6);
}

std::vector<std::string>* solve_lines = nullptr;
void capture_solve(i32 unit, const char* line) { solve_lines->push_back(std::to_string(unit) + "|" + line); }

// The control units' lines of one test, each as "unit|line".
struct UnitLines {
  std::vector<std::string> lines;
  UnitLines() {
    solve_lines = &lines;
    lu_set_unit_sink(capture_solve);
  }
  ~UnitLines() { lu_set_unit_sink(nullptr); }
};

// The solve's diagnostics: the entry block and the exit lines at print level
// 3 on unit MP, nothing below level 3.
TEST_F(Ma48Test, SolveDiagnosticsByPrintLevel) {
  using ::testing::Contains;
  using ::testing::HasSubstr;
  for (const i32 level : {2, 3, 4}) {
    UnitLines u;
    Ma48System s(2, 2, {4, 1, 1, 3}, {1, 2, 1, 2}, {1, 1, 2, 2});
    s.analyse();
    s.factorise(1);
    s.icntl[0] = 6;  // errors and diagnostics on unit 6
    s.icntl[1] = 6;
    s.icntl[2] = level;
    u.lines.clear();
    float err[3];
    s.solve({5, 4}, 3, err);
    ASSERT_EQ(s.info[0], 0);
    if (level < 3) {
      EXPECT_TRUE(u.lines.empty()) << level;
      continue;
    }
    ASSERT_GE(u.lines.size(), 3u);
    EXPECT_EQ(u.lines[0], "6|");
    EXPECT_EQ(u.lines[1], "6| Entering MA48C with");
    EXPECT_EQ(u.lines[2], "6| M =       2     N =       2     LA =      32      JOB = 3");
    EXPECT_EQ(u.lines[3], "6|   TRANS = F      No. of blocks =      1");
    EXPECT_EQ(u.lines[4], "6|   CNTL(5)    =  5.0000E-02");
    EXPECT_THAT(u.lines, Contains("6| Diagonal blocks"));
    EXPECT_THAT(u.lines, Contains("6| Factorized matrix by blocks"));
    EXPECT_THAT(u.lines, Contains("6| Contents of KEEP array"));
    EXPECT_THAT(u.lines, Contains("6| RHS =    5.0000E+00  4.0000E+00"));
    EXPECT_EQ(u.lines.back(), "6| X =      1.0000E+00  1.0000E+00");
    EXPECT_THAT(u.lines, Contains("6| Leaving MA48C with INFO(1) =     0"));
    EXPECT_THAT(u.lines, Contains(HasSubstr("6| ERROR =")));
    EXPECT_EQ(level == 3, std::find(u.lines.begin(), u.lines.end(),
                                    "6| Only first column of up to 10 blocks printed") != u.lines.end());
  }
}

// A refinement step that makes the backward error larger is taken back: the
// factors here belong to a third of the matrix the residual uses, so the
// second iterate is worse than the first, which is returned.
TEST_F(Ma48Test, RefinementStepsBackFromAWorseIterate) {
  UnitLines u;
  Ma48System s(2, 2, {2, 1, 1, 2}, {1, 2, 1, 2}, {1, 1, 2, 2});
  s.analyse();
  s.factorise(1);
  for (i32 k = 0; k < s.ne; ++k) s.a[static_cast<std::size_t>(k)] *= 3.0f;
  s.icntl[1] = 6;
  s.icntl[2] = 3;
  u.lines.clear();
  float err[3] = {-1, -1, -1};
  std::vector<float> x = s.solve({3, 3}, 3, err);
  EXPECT_EQ(s.info[0], 0);
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(err[0], 0.5f);
  EXPECT_EQ(run.out_lines().back(), "  [Number of iterations in MA48C was 0.]");
  EXPECT_EQ(u.lines.back(), "6| X =      1.0000E+00  1.0000E+00");
  EXPECT_EQ(u.lines[u.lines.size() - 2], "6| ERROR =  5.0000E-01  0.0000E+00");
}

// An empty matrix is refused before any diagnostics are written.
TEST_F(Ma48Test, SolveRefusesAnEmptyMatrix) {
  UnitLines u;
  Ma48System s(2, 2, {4, 1, 1, 3}, {1, 2, 1, 2}, {1, 1, 2, 2});
  s.analyse();
  s.factorise(1);
  s.icntl[0] = 6;
  s.icntl[1] = 6;
  s.icntl[2] = 4;
  u.lines.clear();
  std::vector<float> rhs = {5, 4}, xx(2), w(20);
  std::vector<i32> iwc(2);
  float err[3];
  ma48c(0, 2, false, 3, s.la, s.a.data(), s.irn.data(), s.keep.data(), s.cntl, s.icntl, rhs.data(), xx.data(), err,
        w.data(), iwc.data(), s.info);
  EXPECT_EQ(s.info[0], -1);
  EXPECT_EQ(u.lines, (std::vector<std::string>{"6| Error return from MA48C/CD because M =         0 and N =         2"}));
}

}  // namespace

// The analysis walks a column down its positions when every column's
// entries lie together and follows the links otherwise: the same matrix
// given column by column and with its columns interleaved (each column's
// entries in the same relative order, so the same lists) must leave the
// same analysis, duplicates summed in the same order.
TEST_F(Ma48Test, ColumnsTogetherOrInterleavedGiveTheSameAnalysis) {
  triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/cge_small_seed2.mtx");
  // Column by column, each column's entries in input order, and a
  // duplicate of every seventh entry just after it.
  std::vector<std::vector<std::size_t>> cols(static_cast<std::size_t>(t.n) + 1);
  for (std::size_t k = 0; k < t.val.size(); ++k) cols[static_cast<std::size_t>(t.col[k])].push_back(k);
  std::vector<float> v;
  std::vector<i32> r, c;
  std::vector<std::vector<std::size_t>> at(cols.size());  // the entries' places in the sorted input
  for (std::size_t j = 1; j < cols.size(); ++j) {
    for (const std::size_t k : cols[j]) {
      const int copies = k % 7 == 0 ? 2 : 1;
      for (int d = 0; d < copies; ++d) {
        at[j].push_back(v.size());
        v.push_back(d == 0 ? t.val[k] : 0.5f * t.val[k]);
        r.push_back(t.row[k]);
        c.push_back(t.col[k]);
      }
    }
  }
  // Interleaved: the first entry of every column, then the second, ...
  std::vector<std::size_t> order;  // order[q]: the sorted input's entry at place q
  for (std::size_t round = 0; order.size() < v.size(); ++round) {
    for (std::size_t j = 1; j < at.size(); ++j) {
      if (round < at[j].size()) order.push_back(at[j][round]);
    }
  }
  std::vector<float> v2;
  std::vector<i32> r2, c2;
  for (const std::size_t q : order) {
    v2.push_back(v[q]);
    r2.push_back(r[q]);
    c2.push_back(c[q]);
  }
  Ma48System together(t.m, t.n, v, r, c), interleaved(t.m, t.n, v2, r2, c2);
  together.analyse();
  interleaved.analyse();
  ASSERT_GE(together.info[0], 0);
  EXPECT_GT(together.info[10], 0);  // the duplicates were met
  EXPECT_EQ(std::vector<i32>(together.info, together.info + 12),
            std::vector<i32>(interleaved.info, interleaved.info + 12));
  EXPECT_EQ(together.rinfo, interleaved.rinfo);
  EXPECT_EQ(together.keep, interleaved.keep);
  EXPECT_EQ(together.irn, interleaved.irn);
  const auto ne = static_cast<std::size_t>(together.ne);
  EXPECT_TRUE(std::equal(together.a.begin() + static_cast<std::ptrdiff_t>(ne), together.a.end(),
                         interleaved.a.begin() + static_cast<std::ptrdiff_t>(ne)));
  for (std::size_t q = 0; q < ne; ++q) {
    ASSERT_EQ(std::abs(interleaved.jcn[q]), std::abs(together.jcn[order[q]])) << q;
  }
  together.factorise(1);
  interleaved.factorise(1);
  ASSERT_EQ(together.info[0], 0);
  EXPECT_TRUE(std::equal(together.a.begin() + static_cast<std::ptrdiff_t>(ne), together.a.end(),
                         interleaved.a.begin() + static_cast<std::ptrdiff_t>(ne)));
}
