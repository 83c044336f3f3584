// Range tests of coefficient values and the warning summary.
#include "solver/model/range_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/kx_dict.h"
#include "solver/base/test_support.h"
#include "solver/base/warning_count.h"
#include "solver/model/ngbas1.h"
#include "solver/sim/ngrcw.h"

namespace {

using ::testing::ElementsAre;

struct WarningSummary : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Warnings counted so far (none before the first count makes the table).
  std::int32_t general() const {
    if (!termination::warning_count.hash_entries) return 0;
    return kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0);
  }
};

TEST_F(WarningSummary, StartOfTheRun) {
  ngrcw1 = {true, 1, 2, 3, 4, 5, 6};
  ngbas1::naswn = 7, ngbas1::mxaswn = 8, ngbas1::mxassfailpos = 9;
  ngirwa(errmes);
  EXPECT_EQ(ngrcw1.ninrw + ngrcw1.nudrw + ngrcw1.nexrw, 0);
  EXPECT_EQ(ngrcw1.mxinrw, 5);
  EXPECT_EQ(ngrcw1.mxudrw, 5);
  EXPECT_EQ(ngrcw1.mxexrw, 5);
  EXPECT_EQ(ngbas1::naswn, 0);
  EXPECT_EQ(ngbas1::mxaswn, 5);
  EXPECT_EQ(ngbas1::mxassfailpos, 20);
}

TEST_F(WarningSummary, RangeChecksByKind) {
  ngirwa(errmes);
  ngerwa(errmes);
  EXPECT_TRUE(run.out().empty());  // nothing to say
  EXPECT_EQ(general(), 0);
  ngrcw1.ninrw = 3, ngrcw1.nexrw = 2;
  ngerwa(errmes);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  %%WARNING. There have been 5 range-check warnings.",
                          "   [Search for '%% Test that ' in your log ",
                          "     file to see the first few of each type of these warnings.]",
                          "   These warnings relate to the following types of values:", "  Initial Extrapolated"));
  EXPECT_EQ(general(), 1);
}

TEST_F(WarningSummary, FailedAssertions) {
  ngbas1::naswn = 4;
  ngbas1::assertfailfilename = "run-assert-arith-fail.har";
  ngerwa(errmes);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  %%WARNING. There have been 4 warnings that an assertion failed.",
                          R"(   [Search for "%% Assertion " or "%% This assertion")",
                          "  in your log file to see the first few of these warnings.]",
                          "  The values of the Coefficients and Variables involved in  these assertion failures are "
                          "in Header Array file",
                          R"(   "run-assert-arith-fail.har".)"));
  EXPECT_EQ(general(), 0);  // counted where they were given
}

}  // namespace
