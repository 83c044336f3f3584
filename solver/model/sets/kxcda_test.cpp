// Duplicate element names: the three actions, the compare length and case,
// and the stops.
#include "solver/model/sets/kxcda.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/kxdup1.h"
#include "solver/base/ngdebg.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Runs kxcda against small lists and checks the pair returned, the state of the hash table
// afterwards, the debug line and the stops. The table and kxcda_state are global and outlive a
// test, so the fixture clears both before and after each one. The three results start at -1, a
// value kxcda does not return, so a result that was never written shows up.
struct Kxcda : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::int32_t isdup = -1, dup1 = -1, dup2 = -1;
  Kxcda() {
    kxdup1::reset_state();
    kxcda_state::state = {};
  }
  ~Kxcda() override {
    kxdup1::reset_state();
    kxcda_state::state = {};
    // The debug option is global too, and left on it would add the report line to the output of
    // later tests.
    ngdebg::debg(185) = 0;
  }
  // The array counts from 1 as kxcda does, so names[0] becomes element 1 and the expected
  // positions are 1-based.
  static rt::farray<rt::ftext<12>, 1> list(const std::vector<std::string>& names) {
    rt::farray<rt::ftext<12>, 1> a(static_cast<std::int64_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) a(static_cast<std::int64_t>(i + 1)) = names[i];
    return a;
  }
};

// The third and fourth cases differ only in the compare length. The first 11 characters of
// regionNorth1 and REGIONNORTH2 agree when case is ignored, and the 12th, 1 against 2, tells them
// apart.
TEST_F(Kxcda, FirstPairByCompareLengthAndCase) {
  const struct {
    std::vector<std::string> names;
    std::int32_t check;
    bool ignorecase;
    std::int32_t isdup, dup1, dup2;
  } cases[] = {
      {{"a", "b", "A"}, 12, true, 1, 1, 3},
      {{"a", "b", "A"}, 12, false, 0, 0, 0},
      {{"regionNorth1", "x", "REGIONNORTH2"}, 11, true, 1, 1, 3},
      {{"regionNorth1", "x", "REGIONNORTH2"}, 12, true, 0, 0, 0},
      {{"c", "d", "d", "c"}, 12, true, 1, 2, 3},  // the first pair met scanning in order
      {{}, 12, true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    auto names = list(c.names);
    kxcda("first", static_cast<std::int32_t>(c.names.size()), names, c.check, c.ignorecase, isdup, dup1, dup2,
          errmes);
    EXPECT_EQ(isdup, c.isdup);
    EXPECT_EQ(dup1, c.dup1);
    EXPECT_EQ(dup2, c.dup2);
    EXPECT_EQ(kxdup1::lenhashtable, 0);  // "first" releases its table
  }
}

// Follows one table through a whole chain of calls. The first call stops at X, name 3, which
// equals name 1. The next starts at z and stops at Y, name 5, which equals name 2. The third
// stores w and finds no pair.
TEST_F(Kxcda, AllfirstLeavesTheTableAndAllcontinueFindsTheNextPair) {
  auto names = list({"x", "y", "X", "z", "Y", "w"});
  kxcda("allfirst", 6, names, 12, true, isdup, dup1, dup2, errmes);
  EXPECT_EQ(std::vector<std::int32_t>({isdup, dup1, dup2}), std::vector<std::int32_t>({1, 1, 3}));
  // Three slots for each of the six names.
  EXPECT_EQ(kxdup1::lenhashtable, 18);
  kxcda("allcontinue", 6, names, 12, true, isdup, dup1, dup2, errmes);
  EXPECT_EQ(std::vector<std::int32_t>({isdup, dup1, dup2}), std::vector<std::int32_t>({1, 2, 5}));
  kxcda("allcontinue", 6, names, 12, true, isdup, dup1, dup2, errmes);
  EXPECT_EQ(isdup, 0);
  // Every name but the repeats is in the table for the caller's look-ups.
  std::int32_t pos = 0, stat = 0, skips = 0;
  kxdup1::kxhashpr("W", names, 6, 12, 12, true, kxdup1::hashtable, kxdup1::lenhashtable, pos, stat, skips, errmes);
  EXPECT_EQ(stat, 1);
  // A hit returns the number of the name in the list, not its slot in the table.
  EXPECT_EQ(pos, 6);
  // Nothing is left to search after a call that found no pair.
  kxcda("allcontinue", 6, names, 12, true, isdup, dup1, dup2, errmes);
  EXPECT_EQ(isdup, 0);
  // "allfirst" and "allcontinue" leave the table allocated, so the caller has to release it.
  kxdup1::dallhst(errmes);
}

TEST_F(Kxcda, DebugOptionReportsTheProbeCount) {
  ngdebg::debg(185) = 1;
  auto names = list({"a", "b"});
  kxcda("first", 2, names, 12, true, isdup, dup1, dup2, errmes);
  EXPECT_THAT(run.out_lines(), Contains("  [KXCDA. SKIPS=0]"));
}

// In each case the calls before the last one must return normally, and only the last one may end
// the run.
TEST_F(Kxcda, Stops) {
  auto names = list({"a", "b"});
  const struct {
    std::vector<const char*> calls;
    int code;
    const char* text;
  } cases[] = {
      {{"last"}, rt::kExitInternal, "E-Unexpected Action: last"},
      {{"allcontinue"}, rt::kExitInternal, "E-PreviousAction problem"},
      {{"first", "allcontinue"}, rt::kExitInternal, "E-PreviousAction problem"},
      {{"allfirst", "allfirst"}, rt::kExitError, "IOSTAT value is 5014"},  // the table was not released
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls.back());
    kxdup1::reset_state();
    // With an empty previousaction a lone "allcontinue" is refused because of its own order, not
    // because of what the case before it left behind.
    kxcda_state::state = {};
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;  // each stop on its own
    for (std::size_t i = 0; i + 1 < c.calls.size(); ++i) kxcda(c.calls[i], 2, names, 12, true, isdup, dup1, dup2, errmes);
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxcda(c.calls.back(), 2, names, 12, true, isdup, dup1, dup2, errmes); }),
              c.code);
    EXPECT_THAT(run.out(), HasSubstr(c.text));
  }
}

}  // namespace
