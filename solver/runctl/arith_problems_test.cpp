/*
 * Exercises the routines that collect arithmetic problems, report them and do overflow-checked
 * integer sums. The tests raise real floating-point flags or set the integer flag in
 * kxbas1_variables::state, call the routine, then compare the printed lines, the counters and
 * errmes_. Calls expected to end the run go through exit_code_of, which yields the exit code.
 * Floating-point flags and the library state outlive a test, so the fixture resets them around it.
 */
#include "solver/runctl/arith_problems.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "solver/base/test_support.h"
#include "solver/manref/kxmanref.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

class ArithTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ieee::reset_ieee();
    kxmanref::state = kxmanref::State{};
    kxmanref::state.kxpath = "/nonexistent-kx";
    // Set afresh before each test, so a test that switches to warning mode does not change the
    // next one.
    kxbas1_variables::state.arithmeticproblemfatal = true;
  }
  void TearDown() override {
    m_ieee::reset_ieee();
    kxmanref::state = kxmanref::State{};
  }
  static void raise(int flags) { std::feraiseexcept(flags); }
  bool wrote(const std::string& line) const {
    for (const std::string& l : run_.out_lines())
      if (l == line) return true;
    return false;
  }
  // Built with the fixture object, hence before SetUp, so the settings made there come last.
  fresh_run run_;
  rt::errmes_t errmes_;
  // A reference to the global state: what a test assigns through v is what the tested routines
  // read.
  kxbas1_variables::State& v = kxbas1_variables::state;
};

TEST_F(ArithTest, DescriptionsOfTheFlags) {
  bool isprob = true;
  rt::ftext<78> d("untouched");
  kxaprb(true, isprob, d.ref(), errmes_.ref());
  EXPECT_FALSE(isprob);
  EXPECT_EQ(d.trimmed(), "untouched");

  raise(FE_OVERFLOW | FE_INVALID);
  // The first argument decides whether a look clears the flags: false leaves them raised, true
  // clears them after reading, so the third look finds nothing.
  kxaprb(false, isprob, d.ref(), errmes_.ref());
  EXPECT_TRUE(isprob);
  EXPECT_EQ(d.trimmed(), "arithmetic overflow, invalid operation");
  kxaprb(true, isprob, d.ref(), errmes_.ref());  // still raised: the first look did not clear
  EXPECT_TRUE(isprob);
  kxaprb(true, isprob, d.ref(), errmes_.ref());
  EXPECT_FALSE(isprob);
}

TEST_F(ArithTest, NothingRaisedWritesNothing) {
  kxaprw(" before calculating formula", "", errmes_.ref());
  EXPECT_EQ(run_.out(), "");
  EXPECT_EQ(v.numberarithmeticproblemsfound, 0);
  EXPECT_EQ(errmes_.trimmed(), "");
}

TEST_F(ArithTest, FatalReportStopsWithTheDescription) {
  raise(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  v.intarithproblem = true;
  int code = exit_code_of([&] { kxaprw(" while calculating formula for coefficient \"X\"", "at line 7 in the NRO file", errmes_.ref()); });
  EXPECT_EQ(code, 1);
  const std::string d = "arithmetic overflow, division by zero, invalid operation, integer overflow";
  EXPECT_EQ(d.size(), 74u);
  // The prefix has 23 characters, so 47 of the 74 fit in 70. The cut falls just after "invalid ",
  // and the trailing blank is trimmed.
  EXPECT_EQ(errmes_.trimmed(), std::string(rt::trim(("E-Arithmetic problem - " + d).substr(0, 70))));
  EXPECT_TRUE(wrote("  %% Have encountered the following arithmetic problem(s)")) << run_.out();
  EXPECT_TRUE(wrote("    " + d));
  EXPECT_TRUE(v.intarithproblem);
  EXPECT_EQ(v.numberarithmeticproblemsfound, 1);
  // The location and the manual hint precede the stop.
  EXPECT_NE(run_.out().find("This problem occurred"), std::string::npos);
  EXPECT_NE(run_.out().find("[TopicID:kxd9.7.4]"), std::string::npos);
}

TEST_F(ArithTest, WarningModeWritesTwentyAndCountsAll) {
  v.arithmeticproblemfatal = false;
  for (int i = 0; i < 25; ++i) {
    // Raised in every pass, so the count of 25 does not depend on whether a report clears the
    // flag.
    raise(FE_DIVBYZERO);
    errmes_.blank();
    kxaprw(" before calculating", "", errmes_.ref());
    EXPECT_EQ(errmes_.trimmed(), "W-Arithmetic problem - division by zero");
  }
  int written = 0;
  for (const std::string& l : run_.out_lines()) written += l == "  %%WARNING. Have encountered the following arithmetic problem(s)";
  // The last five reports print nothing, yet both counters below go on to 25.
  EXPECT_EQ(written, 20);
  EXPECT_EQ(v.numberarithmeticproblemsfound, 25);
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "arithmetic problem", 0), 25);
}

TEST_F(ArithTest, GeneratedRoutineInWarningModeNamesNoLocation) {
  v.arithmeticproblemfatal = false;
  raise(FE_OVERFLOW);
  kxaprw2(true, 0, false, 0, " while calculating", "", errmes_.ref());
  EXPECT_EQ(run_.out().find("This problem occurred"), std::string::npos);
  EXPECT_EQ(run_.out().find("TopicID"), std::string::npos);
}

TEST_F(ArithTest, NonStoppingCallerOnlyLearnsItWasFatal) {
  raise(FE_INVALID);
  bool found = false;
  // Problems are still fatal here, as SetUp left them, but with false as third argument the call
  // returns and tells the outcome through found.
  kxapw2(" during EXTRAP", "", false, found, errmes_.ref());
  EXPECT_TRUE(found);
  EXPECT_EQ(errmes_.trimmed(), "");
}

TEST_F(ArithTest, IntegerOperations) {
  EXPECT_EQ(kxintop('+', 2147483647, 1), 1);
  EXPECT_TRUE(v.intarithproblem);
  EXPECT_EQ(kxintop('+', 1, 1), 1);  // sticky until cleared
  v.intarithproblem = false;
  EXPECT_EQ(kxintop('+', 1, 1), 2);
  // One half is cut to 0, which does not count as an overflow.
  EXPECT_EQ(kxintop('^', 2, -1), 0);
  EXPECT_FALSE(v.intarithproblem);
  EXPECT_EQ(kxintop('^', 3, 4), 81);
  // The product is 4294967296, beyond 32 bits; an overflow gives 1 as its result.
  EXPECT_EQ(kxintop('*', 65536, 65536), 1);
  EXPECT_TRUE(v.intarithproblem);
  v.intarithproblem = false;
  EXPECT_EQ(kxintop('-', -2147483647, 2), 1);
  v.intarithproblem = false;

  // About 2.4e9, above the largest 32-bit integer 2147483647.
  EXPECT_EQ(kxrintop('*', 1.2f, 2000000000, errmes_.ref()), 1);
  EXPECT_TRUE(v.intarithproblem);
  v.intarithproblem = false;
  EXPECT_EQ(kxrintop('*', 1.1f, 1000, errmes_.ref()), 1100);
  // 1.9 gives 1: the real result is truncated, not rounded.
  EXPECT_EQ(kxrintop('-', 2.9f, 1, errmes_.ref()), 1);
  EXPECT_EQ(exit_code_of([&] { (void)kxrintop('/', 1.0f, 1, errmes_.ref()); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected OpType: /");
}

}  // namespace
