// A whole step of the by-blocks step solver that starts with nonzero
// arrays too small for its factors: the step is redone with larger arrays
// and gives the solution it gives with ample arrays, with the LHS cut from
// the whole system (exogenous column among the triplets), transposed and
// scaled or not, for both kernel families.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/records_4b.h"
#include "solver/runstate/e2wk.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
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
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// 60 unknowns, each equation tied to the next unknown (a cycle) and to two
// scattered ones: one irreducible block whose elimination fills in.
constexpr i32 kGrowthRunN = 60;

// Without `scattered` only the diagonal and the cycle: factors that hardly
// fill in.
bool scattered = true;  // reset by the fixture

float lhs_value(i32 i, i32 j) {
  if (i == j) return 10.0F + 0.1F * static_cast<float>(i);
  if (j == i % kGrowthRunN + 1) return -1.0F;
  if (!scattered) return 0.0F;
  if (j == (7 * i) % kGrowthRunN + 1) return 0.5F + 0.01F * static_cast<float>(j);
  if (j == (13 * i + 5) % kGrowthRunN + 1) return -0.75F;
  return 0.0F;
}
// The exogenous column (variable s).
float exo_value(i32 i) { return i % 3 == 0 ? 0.0F : 0.5F * static_cast<float>(i) - 2.0F; }

i32 system_entries() {
  i32 n = 0;
  for (i32 i = 1; i <= kGrowthRunN; ++i) {
    for (i32 j = 1; j <= kGrowthRunN; ++j) n += lhs_value(i, j) != 0.0F ? 1 : 0;
    n += exo_value(i) != 0.0F ? 1 : 0;
  }
  return n;
}

class NgsimMemoryGrowthTest : public ::testing::Test {
 protected:
  NgsimMemoryGrowthTest() {
    ngsim_kx_testing::install_model(kGrowthRunN, errmes_.ref());
    ngsim_kx_testing::start_ngsim_run(3);
    ngpf1.uma28 = 0.1F;
    ngrun1::kstep = 2;
    e2wk.e2kun = ngsim_kx_testing::open_step_work_file("lhs.e2k");
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
    e2wk.use2un = e2wk.e2kop = true;
  }
  ~NgsimMemoryGrowthTest() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    e2wk = {};
    ng48or = {};
    scattered = true;
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    termination_types::state = {};
  }

  // Arrays of `cap` places holding the whole system, column-sorted with the
  // exogenous column last, and the shock work file with the total shock.
  void place_system(i32 cap) {
    ngsim_kx_testing::size_arrays(kGrowthRunN, cap, errmes_.ref());
    fvinc5::allsh(4, errmes_.ref());
    i32 k = 0;
    for (i32 j = 1; j <= kGrowthRunN + 1; ++j) {
      fvinc5::colptr(j) = k + 1;
      for (i32 i = 1; i <= kGrowthRunN; ++i) {
        const float v = j <= kGrowthRunN ? lhs_value(i, j) : exo_value(i);
        if (v == 0.0F) continue;
        ++k;
        ngmnz::eqcoef(k) = v;
        ngmnz::eqrow(k) = i;
        ngmnz::eqcol(k) = j;
      }
    }
    fvinc5::colptr(kGrowthRunN + 2) = k + 1;
    ngmnz::eqnz = k;
    errmes_.blank();
    ngsim_kx_testing::write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
  }

  // One later pass of the step solver on the whole system; the solution.
  std::vector<float> step(bool use48, bool transpose, bool scaleq, i32 kstepa = 2) {
    zbnz2 = {};
    ngnzbg = {};
    nwnz = {};
    ngpiv2lh2 = {};
    run_.clear();
    errmes_.blank();
    rt::ftext<77> sbtdes;
    bool use48_ = use48, scaleq_ = scaleq;
    i32 newtcn = 0, lhsnz1 = 0;
    float prevas = 0.0F;
    ngsim(kept_, "ng", false, use48_, scaleq_, false, "", sbtdes.ref(), transpose, "u", kstepa, 3, newtcn, 1, false, 0.0, 1.0,
          false, 0, lhsnz1, prevas, "", "", false, false, errmes_.ref());
    // No error; the warning about the variation from the previous pass
    // (none was solved here) may stand.
    EXPECT_FALSE(errmes_.starts_with('E')) << errmes_.trimmed();
    return {&fvinc5::cumcol(1, 1), &fvinc5::cumcol(1, 1) + kGrowthRunN};
  }

  i32 redos() const {
    i32 n = 0;
    for (const auto& l : run_.out_lines()) n += l.find("(Redoing simulation with MMNZ allocation number") != std::string::npos;
    return n;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The run's kept analysis and pivots, this test's own.
  ma48mod::kept_analysis kept_;
};

TEST_F(NgsimMemoryGrowthTest, StepRedoneWithLargerArraysSolvesAsWithAmpleArrays) {
  struct Case {
    const char* name;
    bool use48, transpose, scaleq;
  };
  const std::vector<Case> cases = {
      {"by blocks", true, false, false},
      {"by blocks, transposed and scaled", true, true, true},
      {"older kernels with refinement", false, false, false},
      {"older kernels with refinement, transposed and scaled", false, true, true},
  };
  // The unchanged by-blocks kernels report a shortage instead of growing
  // the arrays themselves; the older kernels keep their copy with
  // iterative refinement.
  ng48or.use48orig = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ngpf1.itref = !c.use48;
    place_system(40 * system_entries());
    const std::vector<float> ample = step(c.use48, c.transpose, c.scaleq);
    EXPECT_EQ(redos(), 0);

    // Room for twice the whole system only.
    place_system(2 * system_entries());
    const std::vector<float> grown = step(c.use48, c.transpose, c.scaleq);
    EXPECT_GE(redos(), 1);
    EXPECT_THAT(run_.out(), HasSubstr("(Redoing simulation with MMNZ allocation number 2.)"));
    EXPECT_EQ(run_.out().find("[Have formed transpose of LHS matrix.]") != std::string::npos, c.transpose);
    for (i32 i = 0; i < kGrowthRunN; ++i) EXPECT_NEAR(grown[i], ample[i], 1e-5F * (1.0F + std::fabs(ample[i]))) << i;
  }
}

// With reuse of pivots on, a later step first weighs the pivots of the step
// before (here giving them up for new entries); once the arrays have grown,
// the redone step goes straight to a fresh analysis.
TEST_F(NgsimMemoryGrowthTest, RedoneStepNeverWeighsTheKeptPivots) {
  ng48or.use48orig = true;
  ngpf1.rupiv = true;
  ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
  nglg1.pwkop = true;
  // Two steps: the first without the scattered entries, so that its
  // factors fit in arrays of twice the whole system and the second's do not.
  auto two_steps = [&](i32 cap) {
    scattered = false;
    place_system(cap);
    step(true, false, false, 1);
    scattered = true;
    place_system(cap);
    return step(true, false, false, 2);
  };
  const std::vector<float> ample = two_steps(40 * system_entries());
  EXPECT_EQ(redos(), 0);
  const std::vector<float> grown = two_steps(2 * system_entries());
  const std::string out = run_.out();
  const std::size_t redo = out.find("(Redoing simulation with MMNZ allocation number 2.)");
  ASSERT_NE(redo, std::string::npos);
  EXPECT_THAT(out.substr(0, redo), HasSubstr("Not reusing pivots"));
  EXPECT_THAT(out.substr(redo), Not(HasSubstr("reusing pivots")));
  EXPECT_THAT(out.substr(redo), Not(HasSubstr("reuse pivots")));
  EXPECT_THAT(out.substr(redo), HasSubstr("[Calling MA48A.]"));
  for (i32 i = 0; i < kGrowthRunN; ++i) EXPECT_NEAR(grown[i], ample[i], 1e-5F * (1.0F + std::fabs(ample[i]))) << i;
}

}  // namespace
