// The cumulatively-retained endogenous and XAC-retained lists, and the
// verbal description, from the Command file and at the terminal.
#include "solver/output/retained_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/closure/stored_input_test_support.h"
#include "solver/closure/verbal_description.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/base/ngdebg.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/run_control.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using kx_testing::first;
using kx_testing::ints_of;

// The output model's condensed-plus-backsolved variables p_x(COM,REG) (6
// components), q_y(SUB,REG) backsolved (4) and f_t (1). Endogenous: p_x 1-3,
// all of q_y, none of f_t.
struct retained_run : kx_testing::file_run {
  rt::errmes_t e;
  rt::farray<std::int32_t, 1> bndcmp = ints_of({3, 4, 0});
  retained_lists lists;

  retained_run() {
    output_model_fixture::small_model().install(e);
    fvinc1::numbvc = 3;
    fvinc1::bvcnam = kx_testing::names_of({"p_x", "q_y", "f_t"});
    fvinc1::bvcncp = ints_of({6, 4, 1});
    fvinc1::bvcnin = ints_of({2, 2, 0});
    fvinc1::bvcstn = ints_of({1, 2, 5, 2});
    fvinc1::bvclvn.allocate(3);
    fvinc5::mmlist = 20;
    fvinc5::mbncol = 12;
    fvinc5::endlst = ints_of({1, 2, 3}, 20);
    ngdebg::debg(1) = 0;
  }
  ~retained_run() {
    fvinc1::numbvc = 0;
    for (auto* a : {&fvinc1::bvcncp, &fvinc1::bvcnin, &fvinc1::bvcstn}) a->deallocate();
    fvinc1::bvcnam.deallocate();
    fvinc1::bvclvn.deallocate();
    fvinc5::reset_state();
    fvinc5::tcnlst = fvinc5::tsxlst = 0;
    ngdebg::debg(1) = 0;
    verbal_description::reset_state();
    nbngcom1::reset_state();
  }
  void command_file(const std::vector<std::string>& lines) {
    ASSERT_TRUE(cmf_testing::read_cmf(lines));
    kxscmf(true, e);
  }
  int choose(std::int32_t nmsts0, bool svslx = false) {
    return kx_testing::exit_code_of(
        [&] { ngssim_retained_lists(endogenous_list{bndcmp, 3}, nmsts0, svslx, 10, lists, e); });
  }
};

TEST(RetainedLists, WithoutStatementsEveryEndogenousComponent) {
  retained_run run;
  run.command_file({"verbal description = none ;"});
  ASSERT_EQ(run.choose(3), -1) << run.out();
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf(std::vector<std::string>{
                                   "  CUMULATIVELY-RETAINED ENDOGENOUS", "  --------------------------------"}));
  // A backsolved variable is wholly endogenous: all its components retained.
  EXPECT_THAT(first(run.lists.cumrespointer, 3), ElementsAre(3, 4, 0));
  EXPECT_EQ(fvinc5::tcnlst, 3);
  EXPECT_THAT(first(run.lists.cndlst, 3), ElementsAre(1, 2, 3));
  EXPECT_EQ(run.lists.tcend, 7);
  // Three multi-step solutions: the XAC-retained list is the endogenous one.
  ASSERT_TRUE(run.lists.slxmade);
  EXPECT_THAT(first(run.lists.slxcmp, 3), ElementsAre(3, 4, 0));
  EXPECT_EQ(fvinc5::tsxlst, 3);
  EXPECT_THAT(first(run.lists.slxlst, 3), ElementsAre(1, 2, 3));
  EXPECT_EQ(run.lists.tslx, 7);
}

TEST(RetainedLists, StatementsChooseAndOneSolutionMakesNoXacList) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    retained_run run;
    run.command_file({"cumulatively-retained endogenous q_y p_x 2-3 ;", "XAC-retained f_t p_x 5 ;"});
    ngdebg::debg(1) = debug ? 1 : 0;
    ASSERT_EQ(run.choose(1), -1) << run.out();
    EXPECT_THAT(first(run.lists.cumrespointer, 3), ElementsAre(2, 4, 0));
    EXPECT_EQ(fvinc5::tcnlst, 2);
    EXPECT_THAT(first(run.lists.cndlst, 2), ElementsAre(2, 3));
    EXPECT_EQ(run.lists.tcend, 6);
    // One multi-step solution: only debug option 1 makes the list, chosen
    // out of all components (p_x 5 is exogenous).
    EXPECT_EQ(run.lists.slxmade, debug);
    if (debug) {
      EXPECT_THAT(first(run.lists.slxcmp, 3), ElementsAre(1, 0, 1));
      EXPECT_EQ(fvinc5::tsxlst, 1);
      EXPECT_EQ(run.lists.slxlst(1), 5);
      EXPECT_EQ(run.lists.tslx, 2);
    } else {
      EXPECT_EQ(fvinc5::tsxlst, 0);
    }
  }
}

TEST(RetainedLists, StatementErrorsEndTheRun) {
  retained_run run;
  // f_t is not endogenous: it cannot be cumulatively retained.
  run.command_file({"cumulatively-retained endogenous f_t ;"});
  EXPECT_EQ(run.choose(1), 4) << run.out();
  EXPECT_THAT(run.out(), HasSubstr("No components of 'f_t' are endogenous."));
}

TEST(RetainedLists, AtTheTerminal) {
  // Without option SVX no question is asked about the XAC-retained list: it
  // is the endogenous list, and its total is shown.
  {
    retained_run run;
    ASSERT_TRUE(closure_testing::stored_input(run, "a\n", false));
    ASSERT_EQ(run.choose(2), -1) << run.out();
    EXPECT_EQ(run.lists.tcend, 7);
    EXPECT_THAT(first(run.lists.slxcmp, 3), ElementsAre(3, 4, 0));
    EXPECT_EQ(run.lists.tslx, 7);
    EXPECT_THAT(run.out(), HasSubstr("   Total number (of components) chosen to\n    be XAC-retained is 7.\n"));
  }
  // With SVX the XAC-retained components are chosen out of all of them.
  {
    retained_run run;
    ASSERT_TRUE(closure_testing::stored_input(run, "a\n1\nf_t\n", false));
    ASSERT_EQ(run.choose(2, true), -1) << run.out();
    EXPECT_EQ(run.lists.tcend, 7);
    EXPECT_THAT(first(run.lists.slxcmp, 3), ElementsAre(0, 0, 1));
    EXPECT_EQ(run.lists.tslx, 1);
    EXPECT_THAT(run.out(), testing::Not(HasSubstr("be XAC-retained is 7.")));
  }
}

// The method line: as the Command file stated it with a Command file (a
// complementarity run may have changed the current values), the current
// values at the terminal.
TEST(VerbalDescription, MethodLineFromTheRightValues) {
  const std::vector<std::int32_t> stated_steps = {2, 4, 6}, current_steps = {1};
  const method_values stated{"gragg", 3, rt::farray_view<const std::int32_t, 1>(stated_steps.data(), 3), 1, false};
  const method_values current{"euler", 1, rt::farray_view<const std::int32_t, 1>(current_steps.data(), 1), 1, false};
  {
    retained_run run;
    run.command_file({"verbal description = Tariff cut ;"});
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngssim_verbal_description(stated, current, run.e); }), -1) << run.out();
    // The description, the method line and the Command file's name.
    ASSERT_EQ(verbal_description::state.numdes, 3);
    EXPECT_EQ(verbal_description::state.desc(1).trimmed(), " Tariff cut");
    EXPECT_EQ(verbal_description::state.desc(2).trimmed(), "[Solution method is gragg. Steps = 2,4,6.]");
  }
  {
    retained_run run;
    ASSERT_TRUE(closure_testing::stored_input(run, "Typed here\n**end\n", false));
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngssim_verbal_description(stated, current, run.e); }), -1) << run.out();
    ASSERT_EQ(verbal_description::state.numdes, 2);
    EXPECT_EQ(verbal_description::state.desc(2).trimmed(), "[Solution method is euler. Steps = 1.]");
  }
  {
    // A Command file without the statement: the reader's message ends the run.
    retained_run run;
    run.command_file({"method = euler ;"});
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngssim_verbal_description(stated, current, run.e); }), 1);
  }
}

}  // namespace
