// The complementarity branches of the loops. Start-up refuses models with
// complementarities, so these are reached only with the state set directly:
// a model with complementarities (`numcp` > 0) whose runs are done in this
// process. The tests check the next step, the stop texts and that a call of
// a complementarity routine stops as not built (exit code 4).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "model/program/main/decision_tables.h"
#include "model/program/main/main_commons.h"
#include "model/program/main/main_program.h"
#include "solver/base/test_support.h"
#include "solver/cmf/nglg1.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/sim/pass_flags.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"

namespace model_program {
namespace {

using kx_testing::exit_code_of;
using testing::HasSubstr;
using testing::Not;

TEST(ComplementarityDecisionsTest, WhichRunAnAttemptBegins) {
  struct row {
    bool pgdocp, postsimjob, cpdoap;
    complementarity_attempt want;
  };
  const row rows[] = {
      {false, false, false, complementarity_attempt::none},
      {true, true, true, complementarity_attempt::none},  // the post-simulation job
      {true, false, false, complementarity_attempt::approximate},
      {true, false, true, complementarity_attempt::accurate},
  };
  for (const auto& r : rows) EXPECT_EQ(attempt_run(r.pgdocp, r.postsimjob, r.cpdoap), r.want);
}

TEST(ComplementarityDecisionsTest, SubtotalsGoToOneRun) {
  EXPECT_EQ(complementarity_subtotals(true, true, 3), 3);   // approximate run, subtotals on it
  EXPECT_EQ(complementarity_subtotals(true, false, 3), 0);
  EXPECT_EQ(complementarity_subtotals(false, true, 3), 0);  // accurate run
  EXPECT_EQ(complementarity_subtotals(false, false, 3), 3);
}

TEST(ComplementarityDecisionsTest, ApproximateSolutionAsSubtotal) {
  EXPECT_EQ(approximate_as_subtotal(true, true, ' ', 2, true), 'f');
  EXPECT_EQ(approximate_as_subtotal(true, true, ' ', 0, true), ' ');  // no subtotals
  EXPECT_EQ(approximate_as_subtotal(true, true, 'l', 0, true), 'l');
  EXPECT_EQ(approximate_as_subtotal(true, true, 'n', 2, true), ' ');
  EXPECT_EQ(approximate_as_subtotal(true, false, 'f', 2, true), ' ');
  EXPECT_EQ(approximate_as_subtotal(false, true, 'f', 2, true), ' ');
}

TEST(ComplementarityDecisionsTest, MasterRefusals) {
  EXPECT_EQ(master_refusal(0, false, true, 2, false), "");
  EXPECT_EQ(master_refusal(2, false, true, 2, false), "E-Not be master. Are complementarities but not doing approx run");
  EXPECT_EQ(master_refusal(2, true, true, 2, false), "E-Not a master. Complementarities but not doing accurate run");
  EXPECT_EQ(master_refusal(2, true, false, 2, false), "E-When a master, complement subtots must be done on approx run");
  EXPECT_EQ(master_refusal(2, true, false, 0, false), "");
  EXPECT_EQ(master_refusal(2, true, false, 2, true), "");
}

TEST(ComplementarityDecisionsTest, EndOfTheApproximateRun) {
  EXPECT_TRUE(approximate_run_ended(true, 1.0, 3, 10));
  EXPECT_FALSE(approximate_run_ended(true, 0.9999999, 10, 10));  // only exactly 1.0
  EXPECT_TRUE(approximate_run_ended(false, 0.5, 10, 10));
  EXPECT_FALSE(approximate_run_ended(false, 1.0, 9, 10));
  EXPECT_EQ(after_accepted_subinterval(true, true, false), after_accept::accurate_run);
  EXPECT_EQ(after_accepted_subinterval(true, true, true), after_accept::end_of_simulation);
  EXPECT_EQ(after_accepted_subinterval(true, false, false), after_accept::on);
  EXPECT_EQ(after_accepted_subinterval(false, true, false), after_accept::on);
}

TEST(ComplementarityDecisionsTest, StepsReducedWhenTheComingStepEndsTheRun) {
  EXPECT_EQ(approximate_passes(true, 1.0, 5, 10), 5);
  EXPECT_EQ(approximate_passes(true, 0.9999999, 5, 10), 10);  // only exactly 1.0
  EXPECT_EQ(approximate_passes(false, 1.0, 5, 10), 10);       // the accurate run
  EXPECT_EQ(approximate_passes(true, 1.0, 10, 10), 10);
}

TEST(ComplementarityDecisionsTest, DifferingPositionsCountNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cum[] = {1.0F, 2.0F, nan, 4.0F, nan};
  const float sub[] = {1.0F, 2.5F, 3.0F, 4.0F, nan};
  EXPECT_EQ(differing_positions(cum, sub, 5), (std::vector<std::int32_t>{2, 3, 5}));
  EXPECT_TRUE(differing_positions(cum, cum, 2).empty());
}

// A model with complementarities whose runs are done in this process, at
// the first subinterval of a simulation with one Euler solution.
class ComplementarityBranches : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    fvcomp::numcp = 2;
    fvinc1::pgdsim = true;
    program_.locals().pgdocp = true;
    program_.locals().opcf.cpalsc = 1;
    ngrun1::ksint = 1;
    ngrun1::nsint = 1;
    ngrun1::kmstsl = 1;
    fvinc5::nmstsl = 1;
    // The subset maps of a model without subsets.
    nbngcom1::ssmpst = rt::farray<std::int64_t, 1>(1);
  }
  void TearDown() override { reset(); }

  static void reset() {
    fvcomp::numcp = 0;
    fvinc1::pgdsim = false;
    fvinc1::isextp = false;
    cplog1 = {};
    cplog2 = {};
    cplog4 = {};
    cplog7 = {};
    cplog8 = {};
    cplog3 = {};
    cpdbl2 = {};
    cpdbl3 = {};
    ngsubt1 = {};
    ngrcw1.autacc = false;
    nglg1.pnsop = nglg1.ensop = false;
    psimmod1::postsimjob = false;
    mslave::state = {};
    fvinc5::nsubto = 0;
    fvinc5::nmstsl = 1;
    fvinc5::tbcol = 0;
    fvinc5::mstsol = {};
    nbngcom1::ssmpst = {};
    nbngcom1::numvc = 0;
    nbngcom1::vcstat = {};
    nbngcom1::smnd = {};
    fvinc1::numcvc = 0;
    fvinc1::endcmp = {};
    fvinc1::shcomp = {};
    fvinc1::dopre = false;
    fvinc1::method.blank();
    fvinc5::mstsl(1) = 0;
    ngrun1::ksint = ngrun1::ksinta = ngrun1::kmstsl = ngrun1::kstep = ngrun1::kstepa = 0;
    ngrun1::nsint = 1;
    ngrun1::npass = ngrun1::npassa = 0;
    for (const int d : {131, 133, 182}) ngdebg::debg(d) = 0;
  }

  model_description model_{};
  main_program program_{model_};
};

// Each branch that reaches a complementarity routine stops there as not
// built, naming the routine.
TEST_F(ComplementarityBranches, RoutineCallsStopAsNotBuilt) {
  struct row {
    const char* what;
    std::function<void(main_program&)> set;
    std::function<void(main_program&)> call;
    const char* routine;
  };
  const row rows[] = {
      {"the approximate run begins", [](main_program&) { ngrun1::ksinta = 0; },
       [](main_program& p) { p.attempt_head(); }, "NGCPPR"},
      {"a later attempt resets the states first", [](main_program&) { ngrun1::ksinta = 1; },
       [](main_program& p) { p.attempt_head(); }, "NGCPEP"},
      {"the accurate run partitions the shocks", [](main_program&) {},
       [](main_program& p) { p.accurate_run(); }, "NGCPSI"},
      {"the end of an approximate step checks the states", [](main_program&) { cplog1.cpdoap = true; },
       [](main_program& p) { p.approximate_step_end(); }, "NGCPSC"},
      {"the accurate run checks the states at the end of a subinterval",
       [](main_program&) { cplog1.cpdoac = true; }, [](main_program& p) { p.end_of_subinterval(); }, "NGCPSC"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    kx_testing::fresh_run run;
    SetUp();
    r.set(program_);
    EXPECT_EQ(exit_code_of([&] { r.call(program_); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(std::string("E-") + r.routine + " not built yet"));
  }
}

TEST_F(ComplementarityBranches, AccurateRunBeginsAtTheAttemptAfterTheApproximateRun) {
  kx_testing::fresh_run run;
  SetUp();  // after the reset of the base state
  cplog1.cpdoap = true;  // the approximate run has ended
  ngsubt1.nsubtoac = 2;
  cplog8.cpsubtotonapprox = false;  // subtotals on the accurate run
  program_.locals().saved_pnsop = program_.locals().saved_ensop = true;
  ngrun1::ksinta = 1;
  EXPECT_EQ(program_.attempt_head(), step::solution_head);
  EXPECT_TRUE(cplog1.cpdoac);
  EXPECT_FALSE(cplog1.cpdoap);
  EXPECT_EQ(fvinc5::nsubto, 2);
  EXPECT_TRUE(nglg1.pnsop);
  EXPECT_TRUE(nglg1.ensop);
  EXPECT_THAT(run.out(), Not(HasSubstr("Beginning subinterval")));
}

TEST_F(ComplementarityBranches, AcceptedApproximateSubintervalGoesToTheAccurateRun) {
  struct row {
    bool cpskac;
    step want;
  };
  for (const row r : {row{false, step::accurate_run}, row{true, step::end_of_simulation}}) {
    kx_testing::fresh_run run;
    SetUp();
    cplog1.cpdoap = true;
    cplog7.cpskac = r.cpskac;
    program_.locals().contsi = true;
    EXPECT_EQ(program_.end_of_subinterval(), r.want);
  }
}

TEST_F(ComplementarityBranches, PassDecisionOfTheApproximateRun) {
  kx_testing::fresh_run run;
  SetUp();  // after the reset of the base state
  auto& l = program_.locals();
  cplog1.cpdoap = true;
  l.contsi = true;
  ngrun1::kstep = ngrun1::npass = 4;
  EXPECT_EQ(program_.pass_decision(), step::accurate_run);
  // With varying step lengths the run ends only when all of it is done.
  cplog2.cpvrsl = true;
  cpdbl2.cpsdon = 0.75;
  EXPECT_EQ(program_.pass_decision(), step::pass_end);
  // Without an accurate run the passes go on as usual.
  cplog2.cpvrsl = false;
  cplog7.cpskac = true;
  EXPECT_EQ(program_.pass_decision(), step::pass_end);
  // A pass whose values left their range ends the approximate run and
  // restores automatic accuracy for the redo.
  l.contsi = false;
  cplog4.autac0 = true;
  EXPECT_EQ(program_.pass_decision(), step::end_of_subinterval);
  EXPECT_FALSE(cplog1.cpdoap);
  EXPECT_TRUE(ngrcw1.autacc);
}

TEST_F(ComplementarityBranches, DebugComparisonOfCumulativeAndSubtotal) {
  kx_testing::fresh_run run;
  SetUp();  // after the reset of the base state
  cplog1.cpdoap = true;
  fvinc5::nsubto = 1;
  fvinc5::tbcol = 3;
  fvinc5::mstsol = rt::farray<float, 3>(3, 2, 1);
  for (int i = 1; i <= 3; ++i) fvinc5::mstsol(i, 1, 1) = fvinc5::mstsol(i, 2, 1) = static_cast<float>(i);
  fvinc5::mstsol(2, 2, 1) = 9.0F;
  ngdebg::debg(131) = 1;
  ngdebg::debg(133) = 1;
  EXPECT_EQ(exit_code_of([&] { program_.approximate_step_end(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("Cumulative solution, after this step."));
  EXPECT_THAT(run.out(), HasSubstr("Subtotal number 1, after this step."));
  EXPECT_THAT(run.out(), HasSubstr("Cum and subtotal 1 differ in position 2."));
  EXPECT_THAT(run.out(), Not(HasSubstr("differ in position 1.")));
  EXPECT_THAT(run.out(), HasSubstr("E-cum and subtotal 1 different"));
}

TEST_F(ComplementarityBranches, ApproximateSubtotalsAreNotExtrapolated) {
  kx_testing::fresh_run run;
  SetUp();  // after the reset of the base state
  ngsubt1.nsubtoac = 1;
  cplog8.cpsubtotonapprox = true;
  fvinc1::isextp = true;
  EXPECT_EQ(exit_code_of([&] { program_.accurate_run(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Do not expect ISEXPT to be true"));
}

TEST_F(ComplementarityBranches, MasterRefusedWithItsText) {
  struct row {
    bool cpalsc, cpskac;
    std::int32_t nsubto;
    const char* text;
  };
  const row rows[] = {
      {false, false, 0, "E-Not be master. Are complementarities but not doing approx run"},
      {true, true, 0, "E-Not a master. Complementarities but not doing accurate run"},
      {true, false, 2, "E-When a master, complement subtots must be done on approx run"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    kx_testing::fresh_run run;
    SetUp();
    mslave::state.ismaster = true;
    fvinc5::nmstsl = 2;
    fvinc5::nsubto = r.nsubto;
    program_.locals().opcf.cpalsc = r.cpalsc ? 1 : 0;
    cplog7.cpskac = r.cpskac;
    cplog8.cpsubtotonapprox = false;
    EXPECT_EQ(exit_code_of([&] { program_.set_up_master(); }), 1);
    EXPECT_THAT(run.out(), HasSubstr(r.text));
    EXPECT_EQ(run.out().find("Cannot be a master. There are complementarities and subtotals") != std::string::npos,
              r.nsubto > 0);
  }
}

TEST_F(ComplementarityBranches, SubmatricesOfCondensedVariablesInTheSystem) {
  nbngcom1::numvc = 4;
  nbngcom1::vcstat = rt::farray<char, 1>(4);
  nbngcom1::smnd = rt::farray<char, 1>(4);
  const char stat[] = {'c', 'b', 'c', 'c'};
  for (int v = 1; v <= 4; ++v) nbngcom1::vcstat(v) = stat[v - 1];
  fvinc1::numcvc = 3;
  fvinc1::endcmp = rt::farray<std::int32_t, 1>(3);
  fvinc1::shcomp = rt::farray<std::int32_t, 1>(3);
  fvinc1::endcmp(1) = 2;  // variable 1: endogenous components
  fvinc1::shcomp(3) = 1;  // variable 4 (the third condensed one): shocked
  program_.mark_needed_submatrices();
  const std::string got{nbngcom1::smnd(1), nbngcom1::smnd(2), nbngcom1::smnd(3), nbngcom1::smnd(4)};
  EXPECT_EQ(got, "ynny");
}

TEST_F(ComplementarityBranches, SubtotalChecksOfTheFinalPasses) {
  {
    // The approximate run computes the Command file's subtotals.
    kx_testing::fresh_run run;
    SetUp();  // after the reset of the base state
    ngsubt1.nsubtoac = 2;
    cplog8.cpsubtotonapprox = true;
    cplog1.cpdoap = true;
    fvinc5::nsubto = 1;
    EXPECT_EQ(exit_code_of([&] { program_.final_pass_work_files(); }), 4);
    EXPECT_THAT(run.out(), HasSubstr("E-Expect NSUBTO=NSUBTOAC here"));
  }
  {
    // The accurate run's extrapolation takes them back from an open file.
    kx_testing::fresh_run run;
    SetUp();  // after the reset of the base state
    ngsubt1.nsubtoac = 2;
    cplog8.cpsubtotonapprox = true;
    cplog1.cpdoac = true;
    fvinc1::isextp = true;
    program_.locals().ceps_ensop = false;
    EXPECT_EQ(exit_code_of([&] { program_.servant_rest(); }), 4);
    EXPECT_EQ(fvinc5::nsubto, 2);
    EXPECT_THAT(run.out(), HasSubstr("E-Expect ENSOP true here"));
  }
}

TEST_F(ComplementarityBranches, StepLengthsOfTheApproximateRun) {
  kx_testing::fresh_run run;
  SetUp();  // after the reset of the base state
  auto& l = program_.locals();
  cplog1.cpdoap = cplog2.cpvrsl = true;
  fvinc1::method = "euler";
  fvinc5::mstsl(1) = 4;
  l.pgdoeq = true;
  l.nmstps = l.nmstps_at_entry = 2;
  ngrun1::kmstsl = 0;
  ngrun1::ksinta = 1;
  fvinc1::dopre = true;  // a preliminary pass comes first
  EXPECT_EQ(program_.solution_head(), step::pass_head_reset);
  EXPECT_EQ(ngrun1::kstep, -1);
  EXPECT_EQ(cpdbl2.cpslen, 0.25);
  EXPECT_EQ(cpdbl2.cpstot, 0.25);
  EXPECT_EQ(cpdbl3.cpslenpreviousstep, 0.25);
  // A later attempt keeps the share it had.
  cpdbl2.cpstot = 0.5;
  ngrun1::kmstsl = 0;
  ngrun1::ksinta = 2;
  EXPECT_EQ(program_.solution_head(), step::pass_head_reset);
  EXPECT_EQ(ngrun1::kstep, 0);
  EXPECT_EQ(cpdbl2.cpstot, 0.5);
}

}  // namespace
}  // namespace model_program
