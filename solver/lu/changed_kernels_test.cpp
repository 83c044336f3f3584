// The changed analysis and factorisation: storage requests in the middle of
// a block, resumption where the kernel stopped, growth of the step's
// nonzero arrays, and the same results as the uninterrupted original path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/runctl/file_test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;

const char* const kSeeds[] = {"cge_small_seed1.mtx", "cge_small_seed2.mtx", "cge_small_seed3.mtx"};

triplet_matrix load(const char* name) { return read_matrix_market(std::string(KX_TESTDATA_DIR) + "/" + name); }

std::vector<double> times(const triplet_matrix& t, const std::vector<double>& x) {
  std::vector<double> b(static_cast<std::size_t>(t.m), 0.0);
  for (i32 k = 0; k < t.ne(); ++k) b[t.row[k] - 1] += static_cast<double>(t.val[k]) * x[t.col[k] - 1];
  return b;
}

// Normwise backward error ||b - A x|| / (||A|| ||x|| + ||b||) in max norms.
double residual(const triplet_matrix& t, const std::vector<double>& b, const std::vector<float>& x) {
  std::vector<double> r(b), rowsum(static_cast<std::size_t>(t.m), 0.0);
  for (i32 k = 0; k < t.ne(); ++k) {
    r[t.row[k] - 1] -= static_cast<double>(t.val[k]) * x[t.col[k] - 1];
    rowsum[t.row[k] - 1] += std::fabs(t.val[k]);
  }
  double rn = 0, bn = 0, an = 0, xn = 0;
  for (i32 i = 0; i < t.m; ++i) {
    rn = std::max(rn, std::fabs(r[i]));
    bn = std::max(bn, std::fabs(b[i]));
    an = std::max(an, rowsum[i]);
  }
  for (float v : x) xn = std::max(xn, static_cast<double>(std::fabs(v)));
  return rn / (an * xn + bn);
}

// The by-blocks routines on caller arrays (original) or on the step's
// nonzero arrays (changed), with the same controls.
struct ByBlocks {
  const triplet_matrix& t;
  i32 m, n, ne;
  float cntl[5];
  i32 icntl[9];
  i32 info[12] = {};
  float rinfo = 0;
  std::vector<i32> keep, iw;
  // Original path's arrays.
  i32 la = 0;
  std::vector<float> a;
  std::vector<i32> irn, jcn;
  rt::errmes_t errmes;

  explicit ByBlocks(const triplet_matrix& tm) : t(tm), m(tm.m), n(tm.n), ne(tm.ne()) {
    ma48i(cntl, icntl);
    keep.assign(static_cast<std::size_t>(m + 9 * n + 10), 0);
    iw.assign(static_cast<std::size_t>(6 * m + 3 * n), 0);
  }
  void analyse_original(i32 room) {
    la = room;
    lu_paths::load_caller_arrays(t, room, a, irn, jcn);
    ma48a(m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
  }
  void factorise_original(i32 job) {
    std::copy(t.val.begin(), t.val.end(), a.begin());
    std::vector<float> w(static_cast<std::size_t>(m));
    std::vector<i32> iwb(static_cast<std::size_t>(2 * m + 2 * n));
    ma48b(m, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info,
          rinfo);
  }
  // The step's arrays allocated at `cap` each, holding the triplets.
  void load_step_arrays(i32 cap) { lu_paths::load_step_arrays(t, cap, errmes); }
  // Back to arrays of `cap` holding only what the factorisation reads: the
  // permuted pattern in eqrow and the map in eqcol.
  void shrink_step_arrays(i32 cap) {
    const i32 npattern = keep[static_cast<std::size_t>(m + 4 * n + 1 + n)] - 1;
    const std::vector<i32> pattern(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + npattern);
    const std::vector<i32> map(&ngmnz::eqcol(1), &ngmnz::eqcol(1) + ne);
    load_step_arrays(cap);
    std::copy(pattern.begin(), pattern.end(), &ngmnz::eqrow(1));
    std::copy(map.begin(), map.end(), &ngmnz::eqcol(1));
  }
  i32 st[5] = {};
  void analyse_changed() {
    ma48ag(m, n, ne, 1, keep.data(), cntl, icntl, iw.data(), info, rinfo, 400, &ngdebg::debg(1), st[0], st[1], st[2],
           st[3], st[4], errmes);
  }
  void factorise_changed(i32 job) {
    for (i32 k = 1; k <= ne; ++k) ngmnz::eqcoef(k) = t.val[k - 1];
    std::vector<float> w(static_cast<std::size_t>(m));
    std::vector<i32> iwb(static_cast<std::size_t>(2 * m + 2 * n));
    ma48bg(m, n, ne, job, ngmnz::step(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo, 400,
           &ngdebg::debg(1), errmes);
  }
  std::vector<float> solve(const float* A, const i32* IRN, i32 LA, const std::vector<float>& b, i32 job) {
    std::vector<float> rhs(b), x(static_cast<std::size_t>(n));
    std::vector<float> w(static_cast<std::size_t>(4 * std::max(m, n) + m + n));
    std::vector<i32> iwc(static_cast<std::size_t>(std::max(m, n)));
    float err[3];
    ma48c(m, n, false, job, LA, A, IRN, keep.data(), cntl, icntl, rhs.data(), x.data(), err, w.data(), iwc.data(),
          info);
    return x;
  }
  std::vector<float> solve_original(const std::vector<float>& b, i32 job) { return solve(a.data(), irn.data(), la, b, job); }
  std::vector<float> solve_changed(const std::vector<float>& b, i32 job) {
    return solve(&ngmnz::eqcoef(1), &ngmnz::eqrow(1), ngmnz::mmnz48, b, job);
  }
};

class ChangedKernels : public ::testing::Test {
 protected:
  kx_testing::file_run run;  // a folder of its own for the scratch file
  ChangedKernels() { ngdebg::debg.fill(0); }
  ~ChangedKernels() override {
    ngdebg::debg.fill(0);
    ngmnz::reset();
    alloc_protocol::state = {};
  }
  static int count_lines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

// Every path solves the model-shaped matrices: the original pair with room
// to spare, the changed pair from arrays of the least size it accepts (so
// that both the analysis and the factorisation ask for storage), and the
// older path. Residuals after refinement at single-precision level.
TEST_F(ChangedKernels, EveryPathSolvesTheGeneratorMatrices) {
  struct Path {
    const char* name;
    std::function<std::vector<float>(const triplet_matrix&, const std::vector<float>&)> solve;
    double tolerance;
  };
  const Path paths[] = {
      {"original",
       [](const triplet_matrix& t, const std::vector<float>& b) {
         ByBlocks s(t);
         s.analyse_original(8 * t.ne());
         EXPECT_GE(s.info[0], 0);
         s.factorise_original(1);
         EXPECT_EQ(s.info[0], 0);
         return s.solve_original(b, 3);
       },
       5e-7},
      {"changed from the least arrays",
       [](const triplet_matrix& t, const std::vector<float>& b) {
         ByBlocks s(t);
         s.load_step_arrays(2 * t.ne());
         s.analyse_changed();
         EXPECT_GE(s.info[0], 0);
         EXPECT_GE(ngmnz::numnwalnz, 1);
         s.shrink_step_arrays(2 * t.ne());  // counts start again
         s.factorise_changed(1);
         EXPECT_EQ(s.info[0], 0);
         EXPECT_GE(ngmnz::numnwalnz, 1);  // the factorisation grew them too
         return s.solve_changed(b, 3);
       },
       5e-7},
      {"older path",
       [](const triplet_matrix& t, const std::vector<float>& b) {
         bdma28();
         bdma30();
         bdmc23();
         const i32 n = t.n, nz = t.ne(), licn = 20 * nz + 10, lirn = 10 * nz + 10;
         std::vector<float> a(static_cast<std::size_t>(licn)), w(static_cast<std::size_t>(n));
         std::vector<i32> irn(static_cast<std::size_t>(lirn)), icn(static_cast<std::size_t>(licn)),
             ikeep(static_cast<std::size_t>(5 * n)), iw(static_cast<std::size_t>(8 * n));
         std::copy(t.val.begin(), t.val.end(), a.begin());
         std::copy(t.row.begin(), t.row.end(), irn.begin());
         std::copy(t.col.begin(), t.col.end(), icn.begin());
         i32 iflag = 0;
         float u = 0.1f;
         ma28ax(n, nz, a.data(), licn, irn.data(), lirn, icn.data(), u, ikeep.data(), iw.data(), w.data(), iflag);
         EXPECT_GE(iflag, 0);
         // Two steps of refinement with the residual in double precision.
         const auto solve = [&](std::vector<float> r) {
           ma28c(n, a.data(), licn, icn.data(), ikeep.data(), r.data(), w.data(), 1);
           return r;
         };
         std::vector<float> x = solve(b);
         const std::vector<double> bd(b.begin(), b.end());
         for (int step = 0; step < 2; ++step) {
           const std::vector<double> ax = times(t, std::vector<double>(x.begin(), x.end()));
           std::vector<float> r(static_cast<std::size_t>(n));
           for (i32 i = 0; i < n; ++i) r[i] = static_cast<float>(bd[i] - ax[i]);
           const std::vector<float> d = solve(r);
           for (i32 i = 0; i < n; ++i) x[i] += d[i];
         }
         return x;
       },
       5e-6},
  };
  for (const char* seed : kSeeds) {
    const triplet_matrix t = load(seed);
    std::vector<double> xt(static_cast<std::size_t>(t.n));
    for (i32 i = 0; i < t.n; ++i) xt[i] = 1.0 + 0.25 * (i % 5);
    const std::vector<double> bd = times(t, xt);
    const std::vector<float> b(bd.begin(), bd.end());
    for (const Path& p : paths) {
      SCOPED_TRACE(std::string(seed) + ", " + p.name);
      EXPECT_LT(residual(t, bd, p.solve(t, b)), p.tolerance);
    }
  }
}

// Grown one request at a time (exactly the storage asked for, no
// compression), the changed analysis is a valid analysis that counts every
// shortage once; the changed factorisation of the original analysis,
// resumed column by column in arrays grown from the least size, gives
// exactly the original factors.
TEST_F(ChangedKernels, ResumedWorkEqualsUninterruptedWork) {
  ngdebg::debg(128) = 1;  // grow by exactly what is asked
  ngdebg::debg(134) = 1;  // never compress instead of growing
  ngdebg::debg(138) = 1;
  ngdebg::debg(178) = 1;
  kxbas1_variables::state.pgknowscputimes = true;
  const triplet_matrix t = load("cge_small_seed1.mtx");
  ByBlocks ref(t);
  ref.analyse_original(40 * t.ne());
  ASSERT_GE(ref.info[0], 0);
  EXPECT_EQ(ref.info[1], 0);  // never short, never compressed

  ByBlocks chg(t);
  chg.load_step_arrays(2 * t.ne());
  chg.analyse_changed();
  ASSERT_GE(chg.info[0], 0);
  const auto lines = run.out_lines();
  const int requests = count_lines(lines, "[Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2");
  EXPECT_GT(requests, 10);
  EXPECT_EQ(ngmnz::numnwalnz, requests);
  EXPECT_THAT(lines, Contains("  There were " + std::to_string(requests) +
                              " reallocations of MMNZ etc in MA48AG via routine NGSVRAMNZ."));
  EXPECT_THAT(lines, Contains("  [MA48AG. Minimum value of MMNZ to analyse is " + std::to_string(chg.info[2]) + "."));
  EXPECT_THAT(lines, Contains("     Estimate of minimum value to factorise is " + std::to_string(chg.info[3]) + ".]"));
  EXPECT_EQ(chg.info[1], requests);  // each shortage counted once, none compressed
  EXPECT_EQ(ngmnz::minmmnz, chg.info[2]);  // grown exactly to the last request
  EXPECT_EQ(chg.info[4], t.n);
  // Statistics come back through the arguments, as the original's COMMONs.
  EXPECT_EQ(chg.st[0], ngma48a1.maxnzbeforediag);
  EXPECT_EQ(chg.st[1], ngma48a1.maxnzbeforediagblocknumber);
  EXPECT_EQ(chg.st[4], ngma48a2.totnzoffdiagonal);

  // The original analysis factorised from arrays of the least size.
  chg.keep = ref.keep;
  chg.load_step_arrays(2 * t.ne());
  const i32 npattern = ref.keep[static_cast<std::size_t>(t.m + 4 * t.n + 1 + t.n)] - 1;
  std::copy(ref.irn.begin(), ref.irn.begin() + npattern, &ngmnz::eqrow(1));
  std::copy(ref.jcn.begin(), ref.jcn.begin() + t.ne(), &ngmnz::eqcol(1));
  run.clear();
  ref.factorise_original(1);
  ASSERT_EQ(ref.info[0], 0);
  chg.factorise_changed(1);
  ASSERT_EQ(chg.info[0], 0);
  const auto flines = run.out_lines();
  EXPECT_THAT(flines, Contains(::testing::MatchesRegex("  There were [0-9]+ reallocations of MMNZ etc in MA48BG via routine NGSVRAMNZ.")));
  EXPECT_EQ(chg.keep, ref.keep);
  EXPECT_EQ(chg.info[3], ref.info[3]);
  EXPECT_EQ(chg.info[4], ref.info[4]);
  std::vector<float> b(static_cast<std::size_t>(t.n));
  for (i32 i = 0; i < t.n; ++i) b[i] = 1.0f + static_cast<float>(i % 7);
  EXPECT_EQ(chg.solve_changed(b, 1), ref.solve_original(b, 1));
  // Refactorisation with the same pivots on the grown arrays.
  chg.factorise_changed(2);
  ASSERT_EQ(chg.info[0], 0);
  EXPECT_EQ(chg.solve_changed(b, 1), ref.solve_original(b, 1));
}

// The growth routine may refuse: compression is switched on instead, the
// arrays keep their length and the block analysis goes on within it.
TEST_F(ChangedKernels, RefusedGrowthTurnsCompressionOn) {
  const triplet_matrix t = load("cge_small_seed2.mtx");
  ByBlocks s(t);
  s.load_step_arrays(2 * t.ne());
  ngmnz::numnwalnz = 4;  // grown often enough before
  s.analyse_changed();
  ASSERT_GE(s.info[0], 0);
  const auto lines = run.out_lines();
  EXPECT_GE(count_lines(lines, "[Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2"), 1);
  EXPECT_EQ(count_lines(lines, "Have increased MMNZ etc a few times before. So,"), 1);
  EXPECT_EQ(kxbas1_variables::state.compressma48a, "yes");
  EXPECT_GT(s.info[1], 0);  // compressions made
  s.factorise_changed(1);
  ASSERT_EQ(s.info[0], 0);
  std::vector<double> xt(static_cast<std::size_t>(t.n), 1.0);
  const std::vector<double> bd = times(t, xt);
  EXPECT_LT(residual(t, bd, s.solve_changed(std::vector<float>(bd.begin(), bd.end()), 3)), 5e-7);
}

// Small cases of the changed pair: a triangular matrix (no block analysis
// at all), job 81, the debug hooks and the argument stops.
TEST_F(ChangedKernels, SmallCasesAndStops) {
  // Upper triangular 4 by 4: one triangular block.
  triplet_matrix tri;
  tri.m = tri.n = 4;
  tri.val = {2, 1, 3, 1, 4, 5};
  tri.row = {1, 1, 2, 2, 3, 4};
  tri.col = {1, 2, 2, 3, 3, 4};
  ByBlocks s(tri);
  s.load_step_arrays(2 * tri.ne());
  s.analyse_changed();
  ASSERT_EQ(s.info[0], 0);
  EXPECT_EQ(count_lines(run.out_lines(), "Exit from MA50AG"), 0);
  EXPECT_THAT(run.out_lines(), Contains("  [MA48AG. Minimum value of MMNZ to analyse is 12."));
  i32 job = 81;
  for (i32 k = 1; k <= tri.ne(); ++k) ngmnz::eqcoef(k) = tri.val[k - 1];
  std::vector<float> w(4);
  std::vector<i32> iwb(16);
  ma48bg(4, 4, tri.ne(), job, ngmnz::step(), s.keep.data(), s.cntl, s.icntl, w.data(), iwb.data(), s.info,
         s.rinfo, 400, &ngdebg::debg(1), s.errmes);
  EXPECT_EQ(job, 1);
  EXPECT_EQ(s.info[0], 0);
  EXPECT_EQ(s.info[4], 4);
  // Debug switch 31 pretends that job 2 failed.
  ngdebg::debg(31) = 1;
  s.factorise_changed(2);
  EXPECT_EQ(s.info[0], -7);
  EXPECT_THAT(run.out_lines(), Contains(" debg_loc(31). Pretending MA48BG failed (JOB=2)"));
  ngdebg::debg(31) = 0;

  // Job 81 on arrays too short for a block: give up rather than grow.
  const triplet_matrix t = load("cge_small_seed3.mtx");
  ByBlocks g(t);
  g.load_step_arrays(2 * t.ne());
  g.analyse_changed();
  ASSERT_GE(g.info[0], 0);
  g.shrink_step_arrays(2 * t.ne());
  for (i32 k = 1; k <= t.ne(); ++k) ngmnz::eqcoef(k) = t.val[k - 1];
  std::vector<float> gw(static_cast<std::size_t>(t.n));
  std::vector<i32> giw(static_cast<std::size_t>(4 * t.n));
  job = 81;
  run.clear();
  ma48bg(t.m, t.n, t.ne(), job, ngmnz::step(), g.keep.data(), g.cntl, g.icntl, gw.data(), giw.data(), g.info,
         g.rinfo, 400, &ngdebg::debg(1), g.errmes);
  EXPECT_EQ(g.info[0], -7);
  EXPECT_THAT(run.out(), HasSubstr("Since JOB=1, will redo LU from scratch rather than increasing MMNZ."));
  // With debug switch 36 job 81 grows the arrays as job 1 does.
  ngdebg::debg(36) = 1;
  job = 81;
  g.factorise_changed(job);
  EXPECT_EQ(g.info[0], 0);

  // Argument stops.
  ngmnz::reset();
  ngmnz::allmnz2("p", 2 * tri.ne() - 1, 2 * tri.ne() - 1, 2 * tri.ne() - 1, s.errmes);
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { s.factorise_changed(1); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" LA=11, NE=6"));
  EXPECT_THAT(run.out(), HasSubstr("E-Expect LA >= 2*NE"));
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { s.analyse_changed(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Expect LA >= 2*NE"));
  ngmnz::reset();
  ngmnz::allmnz2("p", 20, 20, 20, s.errmes);
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { s.factorise_changed(4); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" JOB=4"));
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected JOB"));
}

// Arrays too short for a block's kernel even to start (fewer than
// max(NZB + 2, NR) positions behind the permuted matrix): they grow before
// the first call, and that growth is not counted as a request.
TEST_F(ChangedKernels, GrowthBeforeTheFirstKernelCall) {
  ngdebg::debg(178) = 1;
  triplet_matrix full;
  full.m = full.n = 4;
  for (i32 j = 1; j <= 4; ++j) {
    for (i32 i = 1; i <= 4; ++i) {
      full.row.push_back(i);
      full.col.push_back(j);
      full.val.push_back(i == j ? 10.0f : 1.0f / static_cast<float>(i + j));
    }
  }
  ByBlocks s(full);
  s.load_step_arrays(2 * full.ne());
  s.analyse_changed();
  ASSERT_EQ(s.info[0], 0);
  ngmnz::numnwalnz = 0;
  run.clear();
  s.factorise_changed(1);
  ASSERT_EQ(s.info[0], 0);
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_GE(ngmnz::mmnz48, 2 * full.ne() + 2);
  EXPECT_EQ(count_lines(run.out_lines(), "reallocations of MMNZ etc in MA48BG"), 0);
  std::vector<double> xt = {1, 2, 3, 4};
  const std::vector<double> bd = times(full, xt);
  EXPECT_LT(residual(full, bd, s.solve_changed(std::vector<float>(bd.begin(), bd.end()), 3)), 5e-7);
}

}  // namespace
