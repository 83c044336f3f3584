// A refactorisation with the kept pivots (JOB = 2) on values that moved: the
// kernel fails only a pivot at most CNTL(4), so when the new values make
// kept pivots small beside their columns it still gives factors, and the LU
// driver's refinement with them misses by orders of magnitude where a fresh
// factorisation of the same values is accurate. The check of
// lu_refactor_check.h must tell the two apart, on both by-blocks paths,
// without turning down kept pivots that still serve (small changes).
#include <cblas.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_backward_error_test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/lu_refactor_check.h"
#include "solver/lu/lu_refinement.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using i32 = std::int32_t;

struct factors_view {
  const float* a;
  const i32* irn;
};

factors_view factors_of(lu_paths::solver_run& s) {
  if (s.changed) return {&ngmnz::eqcoef(1), &ngmnz::eqrow(1)};
  return {s.a.data(), s.irn.data()};
}

void analyse_and_factorise(lu_paths::solver_run& s, const std::vector<float>& values) {
  s.load(8 * s.ne);
  s.put_values(values);
  s.analyse();
  ASSERT_GE(s.info[0], 0);
  if (!s.changed && s.info[3] > s.la) s.enlarge(s.info[3]);
  s.put_values(values);
  s.factorise(1);
  ASSERT_EQ(s.info[0], 0);
}

// The step's solve as the LU driver makes it (a solve, then refinement with
// residuals in double) for b = (1 + i mod 7), and its normwise backward error.
double driver_backward_error(lu_paths::solver_run& s, const triplet_matrix& t, const std::vector<float>& values) {
  const auto n = static_cast<std::size_t>(t.n);
  std::vector<double> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = 1.0 + static_cast<double>(i % 7);
  float err[3] = {};
  const std::vector<float> bf(b.begin(), b.end());
  const std::vector<float> x1 = s.solve(bf, 1, err);
  std::vector<double> y(x1.begin(), x1.end()), r;
  const auto residual = [&](const std::vector<double>& yy, std::vector<double>& rr) {
    rr = b;
    for (i32 k = 0; k < t.ne(); ++k)
      rr[static_cast<std::size_t>(t.row[k] - 1)] -= static_cast<double>(values[k]) * yy[static_cast<std::size_t>(t.col[k] - 1)];
  };
  lu_refine_in_double(
      y, r, [&](const std::vector<float>& rhs, std::vector<float>& x) { x = s.solve(rhs, 1, err); }, residual);
  std::vector<double> rowsum(n, 0.0);
  for (i32 k = 0; k < t.ne(); ++k) rowsum[static_cast<std::size_t>(t.row[k] - 1)] += std::fabs(values[k]);
  return normwise_backward_error(rowsum, r, y, b);
}

TEST(LuRefactorCheck, KeptPivotsThatNoLongerServeAreFound) {
  kx_testing::file_run run;
  ngdebg::debg.fill(0);
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  const triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/cge_small_seed2.mtx");
  struct Case {
    const char* name;
    double spread;  // every value scaled by a seeded factor within this share
    bool below;     // some kept pivot falls below the threshold
    bool holds;
  };
  // The same values keep every pivot above the threshold (as the first
  // factorisation chose them); within 1 % some fall just below it and the
  // factors still serve; with factors anywhere in (0, 2) some fall to 1e-7
  // of their columns and the refined solve stalls at about 1e-3.
  for (const Case& c : {Case{"the same values", 0.0, false, true}, Case{"values within 1 %", 0.01, true, true},
                        Case{"values within 100 %", 1.0, true, false}}) {
    const std::vector<float> moved = lu_paths::moved_values(t, 1, c.spread);
    for (bool changed : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (changed ? ", changed pair" : ", original pair"));
      lu_paths::solver_run s(t, changed);
      analyse_and_factorise(s, t.val);
      s.put_values(moved);
      s.factorise(2);
      ASSERT_EQ(s.info[0], 0) << "the kernel keeps every pivot";
      const factors_view f = factors_of(s);
      const lu_pivot_check pivots = lu_check_kept_pivots(t.m, t.n, s.keep.data(), f.a, s.room(), s.cntl[1]);
      EXPECT_GT(pivots.tested, 100);
      EXPECT_EQ(pivots.failing > 0, c.below) << pivots.failing << " below, least ratio " << pivots.least_ratio;
      const lu_solve_probe kept =
          lu_probe_solve(t.n, s.keep.data(), f.a, f.irn, s.room(), s.cntl, s.icntl, kLuRefactorTolerance);
      EXPECT_EQ(kept.accurate, c.holds) << "probe backward error " << kept.backward;
      const double kept_error = driver_backward_error(s, t, moved);
      ngmnz::reset();

      // The same values factorised afresh.
      triplet_matrix tm = t;
      tm.val = moved;
      lu_paths::solver_run fresh(tm, changed);
      analyse_and_factorise(fresh, moved);
      const factors_view g = factors_of(fresh);
      EXPECT_TRUE(lu_probe_solve(t.n, fresh.keep.data(), g.a, g.irn, fresh.room(), fresh.cntl, fresh.icntl,
                                 kLuRefactorTolerance)
                      .accurate);
      const double fresh_error = driver_backward_error(fresh, tm, moved);
      EXPECT_LT(fresh_error, 1e-15);
      if (c.holds) {
        EXPECT_LT(kept_error, 1e-15);
      } else {
        EXPECT_GT(kept_error, 1e-5) << "the fault the check is there for";
      }
      ngmnz::reset();
    }
  }
  openblas_set_num_threads(threads);
}

}  // namespace
