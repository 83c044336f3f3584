// The servant's stop file: what each reason writes, and an unknown reason.
#include "solver/sim/ngcmsf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

TEST(Ngcmsf, WritesTheReasonIntoTheMasterStopFile) {
  struct Case {
    const char* reason;
    const char* message;
    const char* written;
  };
  // The blanks after "E-Step failed" must not reach the file, and "outrange" is written without a
  // message of its own.
  for (const Case& c : {Case{"fatal", "E-Step failed   ", "E-Step failed\n"}, Case{"outrange", "", "outrange\n"}}) {
    file_run run;
    mslave::state.thisslave_masterstopfile = "master.stp";
    ngcmsf(c.reason, c.message);
    EXPECT_EQ(file_run::file_text("master.stp"), c.written) << c.reason;
    // The state is global, so it is reset to keep this file name from the next case or test.
    mslave::state = mslave::State{};
  }
}

TEST(Ngcmsf, UnknownReasonIsAnInternalErrorAndWritesNothing) {
  file_run run;
  mslave::state.thisslave_masterstopfile = "master.stp";
  // An internal error ends the run with code 4.
  EXPECT_EQ(exit_code_of([] { ngcmsf("later", "E-x"); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected StopReason: later"));
  // The reason is checked before a unit is taken or the file opened, so not even an empty file is
  // left.
  EXPECT_FALSE(std::filesystem::exists("master.stp"));
  mslave::state = mslave::State{};
}

}  // namespace
