/*
 * Drives nbcdpd with hand-picked counts and compares the captured output lines, or the exit code
 * when the run is expected to stop.
 */
#include "solver/cmf/nbcdpd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TEST(NbcdpdTest, OneLinePerCapability) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  // skpsmd is false here without harm, because it is looked at only when neqpg is above 0.
  nbcdpd(0, 0, 10, 10, 3, 0, 2, 0, false, true, true, e);
  EXPECT_THAT(run.out_lines(), ElementsAre("      o can produce 3 DISPLAYs", "      o can check 2 ASSERTIONs",
                                           "      o can carry out multi-step simulations"));
  run.clear();
  // 8 equations against 10 in total select the condensed-system wording.
  nbcdpd(0, 1, 10, 8, 0, 4, 0, 1, true, false, true, e);
  EXPECT_THAT(run.out_lines(), ElementsAre("      o can create the Equations file (for the condensed system)",
                                           "      o can carry out 4 WRITEs", "      o can carry out 1 TRANSFERs"));
}

TEST(NbcdpdTest, NothingToDo) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  nbcdpd(0, 0, 1, 1, 0, 0, 0, 0, false, false, false, e);
  EXPECT_THAT(run.out_lines(), ElementsAre("      o can carry out no actions (as yet)"));
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbcdpd(0, 0, 1, 1, 0, 0, 0, 0, false, false, true, e); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("  %% Stopping because are no actions to carry out."));
  EXPECT_THAT(run.out(), HasSubstr("E-No actions to carry out"));
  run.clear();
  // The SKPSMD stop comes first, so pgdsim being true does not prevent it; its exit code is 4,
  // against 1 for having no actions.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbcdpd(0, 1, 1, 1, 0, 0, 0, 0, false, true, true, e); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-SKPSMD problem"));
}

}  // namespace
