/*
 * Runs ensum over a table of closures and checks both the verdict and the exact lines shown to the
 * user. Each row gives ncol, nequat and the exogenous counts of three variables, and the expected
 * text follows from them: the counts are summed, the endogenous number is ncol minus that sum, and
 * the required exogenous number is ncol minus nequat. The rows cover that requirement met, missed
 * by one in either direction, equal to zero and negative.
 */
#include "solver/closure/closure_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAreArray;

TEST(ClosureSummary, ValidityAndTheLinesShown) {
  struct row {
    const char* name;
    std::int32_t ncol, nequat;
    std::vector<std::int32_t> exog;
    bool valid;
    std::vector<std::string> lines;
  } const rows[] = {
      {"valid, spread over variables", 40, 27, {4, 9, 0}, true,
       {" ", "  [ Current closure is valid, namely,", "    there are 13 exogenous and 27 endogenous.]", " "}},
      {"one exogenous too few", 40, 27, {12, 0, 0}, false,
       {" ", "  [ Closure is not yet valid.", "    Current closure : 12 exog, 28 endog.",
        "    You require     : 13 exog, 27 endog.  ]", "    (You require 1 more exogenous.)", " "}},
      {"one exogenous too many", 40, 27, {14, 0, 0}, false,
       {" ", "  [ Closure is not yet valid.", "    Current closure : 14 exog, 26 endog.",
        "    You require     : 13 exog, 27 endog.  ]", "    (You require 1 more endogenous.)", " "}},
      // As many equations as components: only the all-endogenous closure.
      {"all endogenous, square system", 40, 40, {0, 0, 0}, true,
       {" ", "  [ Current closure is valid, namely,", "    there are 0 exogenous and 40 endogenous.]", " "}},
      {"more equations than components", 5, 6, {0, 0, 0}, false,
       {" ", "  [ Closure is not yet valid.", "    Current closure : 0 exog, 5 endog.",
        "    You require     : -1 exog, 6 endog.  ]", "    (You require 1 more endogenous.)", " "}},
  };
  // The terminal writer starts every line with a blank.
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    rt::errmes_t errmes;
    auto exog = r.exog;
    // Starts as the opposite of the expected verdict, so a call that left enok alone would fail
    // the check.
    bool enok = !r.valid;
    ensum(r.ncol, r.nequat, 3, rt::farray_view<std::int32_t, 1>(exog.data(), 3), enok, errmes.ref());
    EXPECT_EQ(enok, r.valid) << r.name;
    EXPECT_THAT(run.out_lines(), ElementsAreArray(r.lines)) << r.name;
  }
}

}  // namespace
