// The lists of condensed and of condensed-plus-backsolved variables.
#include "solver/output/condensed_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::HasSubstr;

namespace {

using kx_testing::first;
using kx_testing::ints_of;
using kx_testing::names_of;
using kx_testing::trimmed;

// `status` holds one letter per variable, in the order of `names`, so the three members must have
// the same length.
struct model {
  std::vector<std::string> names;
  std::vector<std::int32_t> ncp;
  std::string status;
};

struct result {
  std::vector<std::string> names;
  std::vector<std::int32_t> ncp;
};

// Runs `ngcvc` on `m` with lists made for `expected` entries and returns those entries. When the
// count does not fit, the run stops inside the call and the checks after it are not reached.
result lists(const model& m, const char* action, std::int32_t expected) {
  rt::errmes_t e;
  auto vcnam = names_of(m.names);
  auto ncp = ints_of(m.ncp);
  // An empty model still gets a table of one element; the variable count of 0 passed below keeps
  // it from being read.
  rt::farray<char, 1> vcstat(std::max<std::int32_t>(1, static_cast<std::int32_t>(m.status.size())));
  for (std::size_t i = 0; i < m.status.size(); ++i) vcstat(static_cast<std::int32_t>(i + 1)) = m.status[i];
  // One spare entry beyond the expected count, which must stay untouched.
  auto out = names_of({}, expected + 1);
  auto cnt = ints_of({}, expected + 1);
  out(expected + 1) = "untouched";
  cnt(expected + 1) = -7;
  ngcvc(action, static_cast<std::int32_t>(m.names.size()), vcnam, ncp, vcstat, expected, out, cnt, e);
  EXPECT_EQ(out(expected + 1), "untouched");
  EXPECT_EQ(cnt(expected + 1), -7);
  return {trimmed(out, expected), first(cnt, expected)};
}

// Status c stands at 1 and 3 and b at 2 and 4, so the right counts are 2 for action "c" and 4 for
// "b". The counts equal the variable numbers, which shows at once which variable an entry came
// from.
const model kMixed{{"a", "b", "c", "d", "e", "f", "g", "h"}, {1, 2, 3, 4, 5, 6, 7, 8}, "cbcbosBC"};

TEST(CondensedLists, SelectsByExactStatusInVariableOrder) {
  kx_testing::fresh_run run;
  auto c = lists(kMixed, "c", 2);
  EXPECT_EQ(c.names, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(c.ncp, (std::vector<std::int32_t>{1, 3}));
  // Backsolved variables stay interleaved with the condensed ones; "o",
  // "s", "B" and an upper-case "C" never enter either list.
  auto b = lists(kMixed, "b", 4);
  EXPECT_EQ(b.names, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(b.ncp, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(CondensedLists, EmptyModelOrNoSelectedVariableGivesAnEmptyList) {
  kx_testing::fresh_run run;
  EXPECT_TRUE(lists(model{}, "c", 0).names.empty());
  EXPECT_TRUE(lists(model{{"x", "y"}, {1, 1}, "os"}, "b", 0).names.empty());
}

// Covers both directions: 4 found for 3 places, which would overrun the list, and 2 found for 3
// places, which would leave an entry unfilled.
TEST(CondensedLists, CountOtherThanExpectedStopsBeforeStoringPastTheList) {
  struct Case {
    const char* action;
    std::int32_t expected;
    const char* values;
  };
  for (const Case& c : {Case{"b", 3, "Their values are 4 and 3."},
                        Case{"c", 3, "Their values are 2 and 3."}}) {
    kx_testing::fresh_run run;
    const int code = kx_testing::exit_code_of([&] { lists(kMixed, c.action, c.expected); });
    EXPECT_EQ(code, 4);
    EXPECT_THAT(run.out(), HasSubstr("Two unequal integers should have been equal."));
    EXPECT_THAT(run.out(), HasSubstr(c.values));
    EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 1  POSITION: 100"));
  }
}

TEST(CondensedLists, UnknownActionStops) {
  kx_testing::fresh_run run;
  // The count of 2 would be right for "c", so only the upper-case letter can cause the stop.
  const int code = kx_testing::exit_code_of([&] { lists(kMixed, "C", 2); });
  EXPECT_EQ(code, 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
  EXPECT_THAT(run.out(), HasSubstr("NGCVC"));
}

}  // namespace
