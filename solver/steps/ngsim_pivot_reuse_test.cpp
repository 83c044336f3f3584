// Pivots kept from step to step through the whole by-blocks step solver:
// a multi-step solution whose left-hand side changes its values every step
// and gains entries placed by hand against the kept block triangular form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/lu/dense_solve_fixture.h"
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

// Rows/columns 1-4 a ring (one full diagonal block), 5-8 a chain fed by
// the ring (triangular blocks).
constexpr std::int32_t kPivotReuseRunN = 8;

matrix base_matrix() {
  matrix a(kPivotReuseRunN, std::vector<double>(kPivotReuseRunN, 0.0));
  for (int i = 0; i < 4; ++i) {
    a[i][i] = 6.0 + i;
    a[i][(i + 1) % 4] = 1.5;
    a[4 + i][4 + i] = 5.0 + i;
    a[4 + i][i] = -1.0;
    if (i > 0) a[4 + i][3 + i] = 0.5;
  }
  return a;
}

// Every step's values differ.
matrix at_step(matrix a, int step) {
  for (int i = 0; i < kPivotReuseRunN; ++i)
    for (int j = 0; j < kPivotReuseRunN; ++j)
      if (a[i][j] != 0.0) a[i][j] *= 1.0 + 0.05 * step * ((i + 2 * j) % 3 + 1);
  return a;
}

// The parameter: the transpose of the scaled LHS is factorised.
class NgsimPivotReuse : public ::testing::TestWithParam<bool> {
 protected:
  NgsimPivotReuse() {
    ngsim_kx_testing::install_model(kPivotReuseRunN, errmes_.ref());
    ngsim_kx_testing::size_arrays(kPivotReuseRunN, 200, errmes_.ref());
    ngsim_kx_testing::start_ngsim_run(8);
    ngpf1.uma28 = 0.1F;
    ngpf1.rupiv = true;
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
    ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
    // The shock work file: the total shock of s, read at the first step.
    ngsim_kx_testing::write_shock_total(ngun1.swkun, 0.5F, errmes_.ref());
  }
  ~NgsimPivotReuse() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    ngmemwf::nzshm = 0;
    ngpf1 = {};
  }

  // One step: the LHS as triplets in row order, the right-hand side in
  // cumcol, the step solver, and its solution against a dense solve.
  std::vector<std::string> step(int kstepa, const matrix& a) {
    std::int32_t k = 0;
    for (int i = 0; i < kPivotReuseRunN; ++i)
      for (int j = 0; j < kPivotReuseRunN; ++j)
        if (a[i][j] != 0.0) {
          ++k;
          ngmnz::eqcoef(k) = static_cast<float>(a[i][j]);
          ngmnz::eqrow(k) = i + 1;
          ngmnz::eqcol(k) = j + 1;
        }
    ngmnz::eqnz = k;
    for (int i = 0; i < kPivotReuseRunN; ++i) fvinc5::cumcol(i + 1, 1) = static_cast<float>(b_[i]);
    ngrun1::kstep = kstepa;
    run_.clear();
    rt::ftext<77> sbtdes;
    bool use48 = true, scaleq = GetParam();
    std::int32_t newtcn = 0;
    ngsim(kept_, "ng", true, use48, scaleq, false, "", sbtdes.ref(), GetParam(), "u", kstepa, 8, newtcn, 1, false, 0.0, 1.0, false,
          0, lhsnz1_, prevas_, "", "", false, false, errmes_.ref());
    // The values change from step to step, so a warning about the
    // variation between passes may come; no error.
    EXPECT_NE(errmes_.view().front(), 'E') << "step " << kstepa << ": " << errmes_.trimmed();
    errmes_ = " ";
    std::vector<double> rhs(b_);
    for (double& v : rhs) v = -v;
    const std::vector<double> x = kx_testing::dense_solve(a, rhs);
    for (int i = 0; i < kPivotReuseRunN; ++i)
      EXPECT_NEAR(fvinc5::cumcol(i + 1, 1), x[i], 1e-5 * (1.0 + std::fabs(x[i]))) << "step " << kstepa << " row " << i;
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  // Where the kept factorisation puts (row, column): "below", "in" or
  // "above" the diagonal block of the row.
  std::string where(int r, int c) const {
    const auto& keep = fvinc5::ikeep1;
    int pc = 0;
    for (int j = 1; j <= kPivotReuseRunN; ++j)
      if (keep(kPivotReuseRunN + j) == c) pc = j;
    const int pr = keep(r);
    for (int b = 1, first = 1;; ++b) {
      const int order = keep(6 * kPivotReuseRunN + 3 * b);
      if (pr < first + order) return pc < first ? "below" : pc >= first + order ? "above" : "in";
      first += order;
    }
  }
  std::pair<int, int> free_place(const matrix& a, const std::string& want) const {
    for (int c = 1; c <= kPivotReuseRunN; ++c)
      for (int r = 1; r <= kPivotReuseRunN; ++r)
        // The kept pattern is of the stored matrix, transposed or not.
        if (a[r - 1][c - 1] == 0.0 && (GetParam() ? where(c, r) : where(r, c)) == want) return {r, c};
    return {0, 0};
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The run's kept analysis and pivots, this test's own.
  ma48mod::kept_analysis kept_;
  std::int32_t lhsnz1_ = 0;
  float prevas_ = 0.0F;
  const std::vector<double> b_{1, -2, 3, 0.5, 2, -1, 0.25, 4};
};

TEST_P(NgsimPivotReuse, LaterStepsKeepFitOrRenewThePivots) {
  matrix a = base_matrix();
  auto out = step(1, at_step(a, 1));
  EXPECT_THAT(out, Not(Contains(HasSubstr("reusing pivots"))));
  EXPECT_EQ(kept_.older.lhsath.trimmed(), "LH1");

  // Same pattern: the kept pivots.
  out = step(2, at_step(a, 2));
  EXPECT_THAT(out, Contains(HasSubstr("reusing pivots")));

  // An entry above the blocks is fitted into the kept pivots.
  const auto above = free_place(a, "above");
  ASSERT_GT(above.first, 0);
  a[above.first - 1][above.second - 1] = 0.75;
  out = step(3, at_step(a, 3));
  EXPECT_THAT(out, Contains(" [ModifyPivotInfo is true. Writing pivot info in NGSIM.]"));
  EXPECT_EQ(kept_.older.lhsath.trimmed(), "LH2");
  out = step(4, at_step(a, 4));
  EXPECT_THAT(out, Contains(HasSubstr("reusing pivots")));
  EXPECT_THAT(out, Not(Contains(HasSubstr("ModifyPivotInfo"))));

  // One below them: a new analysis of the kept pattern and the new entry.
  const auto below = free_place(a, "below");
  ASSERT_GT(below.first, 0);
  a[below.first - 1][below.second - 1] = -0.5;
  out = step(5, at_step(a, 5));
  EXPECT_THAT(out, Contains(HasSubstr("(Unable to reuse pivots - ")));
  EXPECT_THAT(out, Not(Contains(HasSubstr("reusing pivots."))));
  out = step(6, at_step(a, 6));
  EXPECT_THAT(out, Contains(HasSubstr("reusing pivots")));

  // An entry that goes away keeps its place, with 0.
  a[below.first - 1][below.second - 1] = 0.0;
  out = step(7, at_step(a, 7));
  EXPECT_THAT(out, Contains(HasSubstr("reusing pivots")));
}

INSTANTIATE_TEST_SUITE_P(TransposedAndScaled, NgsimPivotReuse, ::testing::Values(false, true));

}  // namespace
