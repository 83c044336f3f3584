// Small systems taken through the whole pass of the own LU path: rows
// handed over one at a time to the intake, the equation-system driver, the
// step solver. Each solution is checked against a dense solve in double
// precision made here.
#include "solver/steps/step_systems_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/steps/nganz2.h"
#include "solver/steps/step_driver.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/runstate/run_commons.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using step_systems_fixture::i32;
using step_systems_fixture::kFive;
using step_systems_fixture::kSix;
using step_systems_fixture::kThree;
using step_systems_fixture::pass_options;
using step_systems_fixture::system;
using step_systems_fixture::Systems;

// Each case runs the full pass and compares column 1 of cumcol, indexed from 1, with the dense
// solution. For kThree, with s = 2 and t = -1.5, the right-hand side is (-2, 4.5, -5.5) and the
// solution is (-0.3125, 0.75, -1.1875).
TEST_F(Systems, SolutionsMatchADenseSolve) {
  struct Case {
    const char* name;
    const system* sys;
    pass_options o;
  };
  // The matrix of kSix alone has 12 nonzeros, so capacities of 5 and 4 cannot hold it at once and
  // force the spill. The other cases keep the default of 200.
  const Case cases[] = {
      {"plain", &kThree, {}},
      {"plain, shock side formed by the intake", &kThree, {.fmrhsc = true}},
      {"scaled", &kFive, {.scaleq = true}},
      {"scaled, shock side formed by the intake", &kFive, {.fmrhsc = true, .scaleq = true}},
      {"transposed", &kSix, {.transpose = true}},
      {"transposed and scaled", &kFive, {.fmrhsc = true, .scaleq = true, .transpose = true}},
      {"spilling to the E2K file", &kSix, {.capacity = 5}},
      {"spilling to the E2K file, shock side formed by the intake", &kSix, {.fmrhsc = true, .capacity = 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    // A value of -1 means the driver returned without a stop. ASSERT leaves the whole test at the
    // first stop, so no case is compared against columns that were never solved.
    ASSERT_EQ(pass(*c.sys, c.o), -1) << errmes.trimmed();
    expect_near(c.sys->solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, c.name);
  }
}

// The system is linear in the shocks, so the solution splits by shock. For kFive the s part has
// right-hand side (-0.5, 0, 0, -2, 0) and the t part (0, 0, -300, 0, -3). With nsubto = 2, column
// 1 of cumcol holds the total, column 2 the share of s and column 3 that of t.
TEST_F(Systems, SubtotalsAddUpToTheWholeShock) {
  for (bool fmrhsc : {false, true}) {
    SCOPED_TRACE(fmrhsc ? "shock side formed by the intake" : "full columns");
    ASSERT_EQ(pass(kFive, {.fmrhsc = fmrhsc, .nsubto = 2}), -1) << errmes.trimmed();
    expect_near(kFive.solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, "total");
    expect_near(kFive.solution(1, 0), [](i32 i) { return fvinc5::cumcol(i, 2); }, "subtotal s");
    expect_near(kFive.solution(0, 1), [](i32 i) { return fvinc5::cumcol(i, 3); }, "subtotal t");
    for (i32 i = 1; i <= kFive.n(); ++i) {
      // This compares computed columns with each other, not with the dense solve, so the tolerance
      // is ten times tighter than in expect_near.
      EXPECT_NEAR(fvinc5::cumcol(i, 2) + fvinc5::cumcol(i, 3), fvinc5::cumcol(i, 1),
                  1e-5 * (1 + std::fabs(fvinc5::cumcol(i, 1))));
    }
  }
}

// The fixture gives solutions of 1, 2 and 4 steps, so their first steps take the whole, a half and
// a quarter of each shock. For the second unknown of kThree that is 0.75, 0.375 and 0.1875.
// Solution 1 lands in cumcol, the other two in mstsol under their solution number.
TEST_F(Systems, ThreeSolutionsAtTheFirstStep) {
  for (bool fmrhsc : {false, true}) {
    SCOPED_TRACE(fmrhsc ? "shock side formed by the intake" : "full columns");
    ASSERT_EQ(pass(kThree, {.fmrhsc = fmrhsc, .nmstsl = 3}), -1) << errmes.trimmed();
    expect_near(kThree.solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, "solution 1");
    expect_near(kThree.solution(0.5, 0.5), [](i32 i) { return fvinc5::mstsol(i, 1, 2); }, "solution 2");
    expect_near(kThree.solution(0.25, 0.25), [](i32 i) { return fvinc5::mstsol(i, 1, 3); }, "solution 3");
  }
}

TEST_F(Systems, KeptPivotsGiveTheSameSolutionAsAFreshAnalysis) {
  // Two passes of a two-step solution; the second has new values on the
  // same pattern.
  system second = kSix;
  // The factor depends on the entry, so the ratios change too: 1 becomes 1.1 and 6 becomes 9.6.
  // Zeros stay zero and no entry of kSix becomes zero, which keeps the pattern the saved pivots
  // need.
  for (auto& r : second.a) {
    for (double& v : r) v *= 1.0 + 0.1 * v;
  }
  // The settings below must follow set_up, which replaces kept and puts nstep and npassa back to
  // 1.
  set_up(kSix, {});
  ngpf1.rupiv = true;
  kept.forbid_reuse();
  ngrun1::nstep = 2, ngrun1::npassa = 2;
  ASSERT_EQ(next_pass(kSix, 1), -1) << errmes.trimmed();
  // With two steps each pass is expected to apply half the shocks. next_pass clears cumcol first,
  // so each comparison sees one pass alone and not a running sum.
  expect_near(kSix.solution(0.5, 0.5), [](i32 i) { return fvinc5::cumcol(i, 1); }, "pass 1");
  run.clear();
  // Uses next_pass because another set_up would empty kept and leave no pivots to reuse.
  ASSERT_EQ(next_pass(second, 2), -1) << errmes.trimmed();
  // A fresh analysis would give the same numbers, so only this message shows that the pivots were
  // reused. The output was cleared after pass 1, so the message must come from pass 2.
  EXPECT_THAT(run.out(), HasSubstr(" ReUse of pivots successful"));
  expect_near(second.solution(0.5, 0.5), [](i32 i) { return fvinc5::cumcol(i, 1); }, "pass 2, pivots kept");
}

TEST_F(Systems, AnLuFileAndItsEquationsFileSolveTheNextRun) {
  kxbas1_variables::state.programeqfilewritetype = "ha";
  kxbas1_variables::state.programenvfilewritetype = "ha";
  // First run: the Equations file and the LU file are written.
  with_backsolved = true;
  set_up(kFive, {.scaleq = true});
  step_driver_state = {};
  // Both runs open the same leaf names, which is how the second finds the files of the first. The
  // file type is written only when the file is new.
  auto open_ha = [&](const std::string& leaf, std::string_view status) {
    const i32 un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, run.path(leaf), status, "header", ok, errmes.ref());
    EXPECT_TRUE(ok) << leaf;
    if (status == "new") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", un, wt.ref(), errmes.ref());
    }
    return un;
  };
  ngun1.eqsun = open_ha("run.eq4", "new");
  ngun1.saveun = open_ha("run.lu4", "new");
  nglg1.savelu = true;
  // The driver is called directly because pass and next_pass fix the argument after strhnz at
  // false, while this run needs it true.
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              intake(kFive);
              i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
              float prevas = 0;
              bool scaleq = true;
              ngeqb(kept, "ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, true, false,
                    false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
                    errmes.ref());
            }),
            -1)
      << errmes.trimmed();
  const std::vector<double> want = kFive.solution(1, 1);
  expect_near(want, [](i32 i) { return fvinc5::cumcol(i, 1); }, "first run");
  EXPECT_TRUE(nglg1.keepeqs);
  // The levels information: every variable's on the Solution file, the
  // condensed ones' on the Equations file.
  auto vcle = [&](i32 un) {
    rt::farray<rt::ftext<80>, 1> v(10);
    i32 nread = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(un, "VCLE", v, 10, 1, nread, chl, lname.ref(), errmes.ref());
    std::vector<std::string> got;
    for (i32 k = 1; k <= nread; ++k) got.emplace_back(v(k).trimmed());
    return got;
  };
  // Variable b has level -1 and the text ORIG_B, hence its different prefix. It is backsolved and
  // not among the three condensed variables, so the Equations file must lack it. The Solution file
  // is read now because the next set_up closes it.
  EXPECT_THAT(vcle(ngun1.slnun), ElementsAre(" lnx", " lns", " lnt", " olbORIG_B"));
  EXPECT_THAT(vcle(ngun1.eqsun), ElementsAre(" lnx", " lns", " lnt"));
  clseq(ngun1.eqsun, "keep", errmes.ref());
  with_backsolved = false;

  // Second run: the left-hand side from the Equations file, the factors
  // from the LU file; no entries are handed over.
  run.clear();
  // This also zeroes cumcol, so the comparison below cannot succeed on values left from the first
  // run.
  set_up(kFive, {.scaleq = true});
  ngun1.eqsun = open_ha("run.eq4", "old");
  ngun1.envun = open_ha("run.lu4", "old");
  nglg1.luop = true;
  ngrun1::usoebc = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
              float prevas = 0;
              bool scaleq = false;  // the LU file says
              ngeqb(kept, "ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false,
                    false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
                    errmes.ref());
              // scaleq went in false, so true here shows that the driver took the setting from the
              // LU file.
              EXPECT_TRUE(scaleq);
            }),
            -1)
      << errmes.trimmed();
  expect_near(want, [](i32 i) { return fvinc5::cumcol(i, 1); }, "second run");
  // Matching numbers could also come from a new factorisation; the absent message rules that out.
  EXPECT_THAT(run.out(), Not(HasSubstr("(Calculating the LU decomposition.)")));
  // Set back by hand so that later tests in the same process do not look for a left-hand side on
  // an Equations file.
  ngrun1::usoebc = false;
}

// Structural rank counts the rows that can be paired with distinct columns. In the six-row case
// rows 2 to 6 use only columns 1 and 2, so two of them pair, and row 1 makes three. The
// proportional rows pair fully, but subtracting twice row 1 from row 2 leaves zeros, so that
// failure appears only in the numbers.
TEST_F(Systems, SingularSystemsStopWithTheirReports) {
  struct Case {
    const char* name;
    system sys;
    bool fmrhsc;
    const char* message;
    const char* report;
  };
  const Case cases[] = {
      {"empty row", {{{1, 0, 0}, {0, 0, 0}, {0, 1, 1}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-One row or column of LHS matrix has no entries", "at least one row or column contains no entries"},
      {"rank deficiency 1", {{{0, 1, 1}, {1, 0, 0}, {1, 0, 0}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-LHS structurally singular", "(Its structural rank is 2.)"},
      {"rank deficiency 3",
       {{{0, 0, 1, 1, 1, 1},
         {1, 1, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0},
         {0, 1, 0, 0, 0, 0}},
        {1, 1, 1, 1, 1, 1},
        {0, 0, 0, 0, 0, 0}},
       true, "E-LHS structurally singular", "(Its structural rank is 3.)"},
      {"proportional rows", {{{1, 2, 0}, {2, 4, 0}, {0, 1, 1}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-LHS numerically singular", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    // EXPECT lets the message and report be checked, and the remaining cases run, even if one
    // fails. set_up blanks errmes, so the message belongs to this case.
    EXPECT_NE(pass(c.sys, {.fmrhsc = c.fmrhsc}), -1);
    EXPECT_EQ(errmes.trimmed(), c.message);
    EXPECT_THAT(run.out(), HasSubstr(c.report));
  }
}

}  // namespace
