// A refactorisation with kept pivots that fails in the middle of a
// multi-step solution: the step solver restores the step's LHS, analyses it
// afresh and solves the step all the same; later steps keep the new pivots.
// (The failure of the kernel itself is covered by the phase's own tests.)
#include <cblas.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/ma48mod.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim.h"
#include "solver/steps/ngsim_frame.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using matrix = std::vector<std::vector<double>>;

// Rows/columns 1-3 a ring (one full diagonal block), 4-6 a chain fed by it.
constexpr std::int32_t kFailedReuseN = 6;

matrix lhs_at(int step) {
  matrix a(kFailedReuseN, std::vector<double>(kFailedReuseN, 0.0));
  for (int i = 0; i < 3; ++i) {
    a[i][i] = 4.0 + i + 0.1 * step;
    a[i][(i + 1) % 3] = 1.5 - 0.05 * step;
    a[3 + i][3 + i] = 3.0 + i;
    a[3 + i][i] = -1.0;
    if (i > 0) a[3 + i][2 + i] = 0.5 * step;
  }
  return a;
}

// One pass of the step solver on the LHS in ngmnz's triplets (the
// right-hand side in cumcol), as the test's model runs it; an error fails.
void run_pass(ma48mod::kept_analysis& kept, std::int32_t kstepa, std::int32_t& lhsnz1, float& prevas, rt::errmes_t& errmes) {
  ngrun1::kstep = kstepa;
  rt::ftext<77> sbtdes;
  bool use48 = true, scaleq = false;
  std::int32_t newtcn = 0;
  ngsim(kept, "ng", true, use48, scaleq, false, "", sbtdes.ref(), false, "u", kstepa, 4, newtcn, 1, false, 0.0, 1.0,
        false, 0, lhsnz1, prevas, "", "", false, false, errmes.ref());
  EXPECT_NE(errmes.view().front(), 'E') << "step " << kstepa << ": " << errmes.trimmed();
  errmes = " ";
}

class NgsimFailedReuse : public ::testing::Test {
 protected:
  NgsimFailedReuse() {
    ngsim_kx_testing::install_model(kFailedReuseN, errmes_.ref());
    ngsim_kx_testing::size_arrays(kFailedReuseN, 200, errmes_.ref());
    ngsim_kx_testing::start_ngsim_run(4);
    ngpf1.uma28 = 0.1F;
    ngpf1.rupiv = true;
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
    ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
    ngsim_kx_testing::write_shock_total(ngun1.swkun, 0.5F, errmes_.ref());
  }
  ~NgsimFailedReuse() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    ngdebg::debg.fill(0);
    ngpf1 = {};
  }

  // One step through the step solver, its solution against a dense solve.
  std::vector<std::string> step(int kstepa, const matrix& a) {
    std::int32_t k = 0;
    for (int i = 0; i < kFailedReuseN; ++i)
      for (int j = 0; j < kFailedReuseN; ++j)
        if (a[i][j] != 0.0) {
          ++k;
          ngmnz::eqcoef(k) = static_cast<float>(a[i][j]);
          ngmnz::eqrow(k) = i + 1;
          ngmnz::eqcol(k) = j + 1;
        }
    ngmnz::eqnz = k;
    for (int i = 0; i < kFailedReuseN; ++i) fvinc5::cumcol(i + 1, 1) = static_cast<float>(b_[i]);
    run_.clear();
    run_pass(kept_, kstepa, lhsnz1_, prevas_, errmes_);
    std::vector<double> rhs(b_);
    for (double& v : rhs) v = -v;
    const std::vector<double> x = kx_testing::dense_solve(a, rhs);
    for (int i = 0; i < kFailedReuseN; ++i)
      EXPECT_NEAR(fvinc5::cumcol(i + 1, 1), x[i], 1e-5 * (1.0 + std::fabs(x[i]))) << "step " << kstepa << " row " << i;
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The run's kept analysis and pivots, this test's own.
  ma48mod::kept_analysis kept_;
  std::int32_t lhsnz1_ = 0;
  float prevas_ = 0.0F;
  const std::vector<double> b_{1, -2, 3, 0.5, 2, -1};
};

TEST_F(NgsimFailedReuse, AFailedRefactorisationIsRedoneFromScratch) {
  auto out = step(1, lhs_at(1));
  out = step(2, lhs_at(2));
  EXPECT_THAT(out, Contains(" (Calculating the LU decomposition reusing pivots.)"));
  EXPECT_THAT(out, Not(Contains(HasSubstr("reusing pivots unsuccessful"))));

  // The refactorisation with the kept pivots fails (debug option 38 makes a
  // successful one look failed): the step is analysed afresh and solves.
  ngdebg::debg(38) = 1;
  out = step(3, lhs_at(3));
  EXPECT_THAT(out, Contains(" DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7."));
  EXPECT_THAT(out, Contains(" (For information only - reusing pivots unsuccessful. INFO(1) = -7.)"));
  EXPECT_THAT(out, Contains(HasSubstr("recomputing the LU decomposition from scratch")));
  EXPECT_EQ(kept_.older.pivath.trimmed(), "PIV2");
  EXPECT_TRUE(ngpiv2lh2.piv2lh2valid);

  // The next step reuses the pivots of that fresh analysis.
  ngdebg::debg(38) = 0;
  out = step(4, lhs_at(4));
  EXPECT_THAT(out, Contains(" (Calculating the LU decomposition reusing pivots.)"));
  EXPECT_THAT(out, Not(Contains(HasSubstr("reusing pivots unsuccessful"))));
}

// What a run of steps through the step solver leaves after its last step:
// the step's solution, the keep array of its factors, and its lines.
struct steps_run {
  std::vector<float> x;
  std::vector<std::int32_t> keep;
  std::vector<std::string> lines;
};

// A fresh run (every state of the step solver set up anew) of one step per
// set of values on the pattern of `t`, each step's right-hand side
// b = (1 + i mod 7).
steps_run run_steps(const triplet_matrix& t, const std::vector<std::vector<float>>& values) {
  rt::errmes_t errmes;
  const std::int32_t n = t.n, ne = t.ne();
  kx_testing::file_run run;
  ngsim_kx_testing::install_model(n, errmes.ref());
  ngsim_kx_testing::size_arrays(n, 8 * ne, errmes.ref());
  ngsim_kx_testing::start_ngsim_run(static_cast<std::int32_t>(values.size()));
  ngpf1.uma28 = 0.1F;
  ngpf1.rupiv = true;
  ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
  ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
  ngsim_kx_testing::write_shock_total(ngun1.swkun, 0.5F, errmes.ref());
  std::int32_t lhsnz1 = 0;
  float prevas = 0.0F;
  ma48mod::kept_analysis kept;
  steps_run r;
  for (std::size_t s = 0; s < values.size(); ++s) {
    const auto kstepa = static_cast<std::int32_t>(s + 1);
    for (std::int32_t k = 1; k <= ne; ++k) {
      ngmnz::eqcoef(k) = values[s][static_cast<std::size_t>(k - 1)];
      ngmnz::eqrow(k) = t.row[static_cast<std::size_t>(k - 1)];
      ngmnz::eqcol(k) = t.col[static_cast<std::size_t>(k - 1)];
    }
    ngmnz::eqnz = ne;
    for (std::int32_t i = 1; i <= n; ++i) fvinc5::cumcol(i, 1) = static_cast<float>(1 + (i - 1) % 7);
    run.clear();
    run_pass(kept, kstepa, lhsnz1, prevas, errmes);
  }
  for (std::int32_t i = 1; i <= n; ++i) r.x.push_back(fvinc5::cumcol(i, 1));
  r.keep.assign(&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + 6 * n + 5);
  for (auto& l : run.out_lines()) r.lines.push_back(l.empty() ? l : l.substr(1));
  fvinc5::reset_state();
  ngmnz::reset();
  fvinc1::reset_condensed_tables();
  ngpf1 = {};
  return r;
}

TEST(NgsimTurnedDownReuse, KeptPivotsTurnedDownAreAnalysedAsAFreshRunAnalyses) {
  // A CGE-shaped matrix whose values move by up to 30 % from one step to
  // the next: the kept pivots no longer serve (the check after the
  // refactorisation turns them down), and the step analysed afresh must
  // give the factors and the solution a run that met these values first
  // gives, bit for bit.
  std::string dir = KX_TESTDATA_DIR;
  dir = dir.substr(0, dir.rfind("/steps/testdata")) + "/lu/testdata";
  triplet_matrix t = read_matrix_market(dir + "/cge_small_seed2.mtx");
  {
    // In the order a run hands the LHS over: by columns, by rows within.
    std::vector<std::size_t> order(t.row.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
      return t.col[p] != t.col[q] ? t.col[p] < t.col[q] : t.row[p] < t.row[q];
    });
    triplet_matrix s = t;
    for (std::size_t k = 0; k < order.size(); ++k) {
      s.row[k] = t.row[order[k]];
      s.col[k] = t.col[order[k]];
      s.val[k] = t.val[order[k]];
    }
    t = s;
  }
  const std::vector<float> moved = lu_paths::moved_values(t, 1, 0.3);
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  const steps_run reused = run_steps(t, {t.val, moved});
  EXPECT_THAT(reused.lines, Contains(" (Calculating the LU decomposition reusing pivots.)"));
  EXPECT_THAT(reused.lines, Contains(" (For information only - reusing pivots unsuccessful. INFO(1) = -7.)"));
  const steps_run fresh = run_steps(t, {moved});
  openblas_set_num_threads(threads);
  EXPECT_THAT(fresh.lines, Not(Contains(HasSubstr("reusing pivots"))));
  EXPECT_EQ(reused.keep, fresh.keep);
  ASSERT_EQ(reused.x.size(), fresh.x.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < fresh.x.size(); ++i) differ += reused.x[i] != fresh.x[i];
  EXPECT_EQ(differ, 0u) << "of " << fresh.x.size();
}

}  // namespace
