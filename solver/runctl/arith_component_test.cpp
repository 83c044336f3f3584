/*
 * Raises processor exception flags by hand and checks what kxapsc reports, what it hands back and
 * when it ends the run. The fixture supplies name tables for one variable with two components and
 * starts each test with clear flags in fatal mode. The stop argument of poll then decides between
 * returning to the caller and stopping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "solver/base/test_support.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Variable 1 "p"(COM) with COM = (food, cars): component 2 is p("cars").
class ComponentPoll : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<rt::ftext<15>, 1> vcnam{1};
  rt::farray<std::int32_t, 1> vcnind{2}, vcstn{1}, ssz{1}, elad{1};
  rt::farray<char, 1> stelst{1};
  rt::farray<rt::ftext<12>, 1> stel{2};
  bool found = false;

  void SetUp() override {
    // The flags belong to the thread, not to the test, so one raised earlier would be reported
    // here.
    m_ieee::reset_ieee();
    kxmanref::state = kxmanref::State{};
    kxmanref::state.kxpath = "/nonexistent-kx";
    // In fatal mode a problem sets found and, without a stop, leaves errmes alone; in warning mode
    // kxapw3 would write a "W-" text there.
    kxbas1_variables::state.arithmeticproblemfatal = true;
    vcnam(1) = "p", vcnind(1) = 1, vcstn(1) = 1, ssz(1) = 2, elad(1) = 1, stelst(1) = 'k';
    stel(1) = "food", stel(2) = "cars";
  }
  void TearDown() override {
    m_ieee::reset_ieee();
    kxmanref::state = kxmanref::State{};
  }
  void poll(bool stop) {
    kxapsc(stop, 1, 2, " while combining the step solutions", "in routine NGCBSL for", 1, 1, vcnam, vcnind, 1, vcstn,
           1, stelst, ssz, elad, 2, stel, 0.0F, ",", true, found, e.ref());
  }
};

TEST_F(ComponentPoll, NoProblemWritesNothing) {
  // Starting from true shows that kxapsc clears the result even when it finds nothing.
  found = true;
  poll(false);
  EXPECT_FALSE(found);
  EXPECT_EQ(run.out(), "");
}

TEST_F(ComponentPoll, ProblemNamesTheComponent) {
  std::feraiseexcept(FE_DIVBYZERO);
  poll(false);
  EXPECT_TRUE(found);
  EXPECT_THAT(run.out_lines(), Contains("    division by zero"));
  EXPECT_THAT(run.out_lines(), Contains("  This problem occurred   while combining the step solutions"));
  EXPECT_THAT(run.out_lines(), Contains("  in routine NGCBSL for p(\"cars\")."));
  EXPECT_EQ(e.trimmed(), "");  // the caller stops with its own message
  // The report cleared the flags.
  run.clear();
  poll(false);
  EXPECT_FALSE(found);
}

TEST_F(ComponentPoll, StoppingCallerEndsTheRun) {
  std::feraiseexcept(FE_OVERFLOW);
  // The stop uses kError, seen here as exit code 1, and errmes carries the description of the flag
  // raised.
  EXPECT_EQ(kx_testing::exit_code_of([&] { poll(true); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Arithmetic problem - arithmetic overflow");
}

}  // namespace
