/*
 * Checks that ngwcuvv and ngccuvv stop on a wrong destination or kind word, comparing both the
 * exit code and the message left in errmes.
 */
#include "solver/output/value_writers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;

// The short entries refuse destinations and kinds that are not theirs
// before anything is written.
TEST(ValueWriterEntries, RefuseWhatIsNotTheirs) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::vector<float> r(1);
  std::vector<double> d(1);
  std::vector<std::int32_t> i(1);
  // Each call has one wrong word and otherwise passes its entry's checks, so the message tells
  // which check fired: "xx" is reached only because "har" has passed the destination check before
  // it.
  const std::vector<std::pair<std::function<void()>, const char*>> cases = {
      {[&] { ngwcuvv("cs", 1, "row", 0, "ABCD", " ", false, true, errmes.ref()); },
       "E-Invalid WriteTo value for NGWCUVV: row"},
      {[&] { ngwcuvv("xx", 1, "har", 0, "ABCD", " ", false, true, errmes.ref()); }, "E-Unexpected CSVCTP: xx"},
      {[&] { ngccuvv("cs", 1, false, "har", true, 1, r, 1, false, 1, d, 1, false, 1, i, 1, errmes.ref()); },
       "E-Unexpected WriteTo: har"},
  };
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(exit_code_of(call), 4) << message;
    EXPECT_EQ(errmes.trimmed(), message);
  }
}

}  // namespace
