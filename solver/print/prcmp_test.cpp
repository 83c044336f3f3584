/*
 * The tests drive both printers through a captured output unit and compare whole lines, so
 * separators, line breaks and leading blanks are all pinned down. UnitLines ties a fresh run to
 * the captured unit, and incremental wraps the feed-then-flush protocol of kxlstc. The avlc tests
 * read the terminal output instead, where each line carries one more leading blank.
 */
#include "solver/print/prcmp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using components_test::ints;

constexpr std::int32_t kPrcmpUnit = 77;

// The lines a printer writes to a unit (without the terminal's leading blank).
struct UnitLines {
  kx_testing::fresh_run run;
  std::ostringstream unit;
  // The stream is a member, so it exists before it is attached here, and the destructor detaches
  // it before it is destroyed. The unit is thus never left pointing at a dead stream.
  UnitLines() { kx_output::attach_unit(kPrcmpUnit, &unit); }
  ~UnitLines() { kx_output::detach_unit(kPrcmpUnit); }
  std::vector<std::string> lines() const { return kx_testing::lines_of(unit.str()); }
};

TEST(PrcmpTest, PrintsRunsOfThreeOrMoreAsRanges) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> comp;
    std::int32_t nignor, total, width;
    std::vector<std::string> lines;
  };
  // In the case of width 12, 7 leaves 11 free while the range needs 12, so only the comma joins
  // the first line. In the case of width 4, "1, " leaves one character, too few for a digit and
  // the spare place. The skipped pair 9, 9 shows that nignor counts entries, not values.
  const std::vector<Case> cases = {
      {"ranges and single numbers", {1, 2, 3, 4, 5, 7, 9, 10}, 0, 8, 80, {" 1 - 5, 7, 9, 10"}},
      {"one number", {4}, 0, 1, 80, {" 4"}},
      {"a range that does not fit starts the next line", {7, 100, 101, 102}, 0, 4, 12, {" 7,", " 100 - 102"}},
      {"a separator that fits stays when the number does not", {1, 3}, 0, 2, 4, {" 1,", " 3"}},
      {"numbers skipped at the start", {9, 9, 1, 2, 3}, 2, 3, 80, {" 1 - 3"}},
      {"a width above 200 is cut", {1, 3}, 0, 2, 500, {" 1, 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitLines out;
    auto comp = ints(c.comp);
    rt::errmes_t e;
    prcmp(kPrcmpUnit, static_cast<std::int32_t>(c.comp.size()), comp, c.total, c.nignor, c.width, e);
    EXPECT_EQ(out.lines(), c.lines);
  }
}

// At width 20 the numbers up to 11 use 17 characters; the next ", " leaves one, so 13 moves on.
// The second line uses 18, its separator fills it exactly, and the trailing blank is trimmed
// before printing.
TEST(PrcmpTest, LongListsWrapWithinTheWidth) {
  UnitLines out;
  std::vector<std::int32_t> odd;
  for (std::int32_t k = 1; k <= 40; k += 2) odd.push_back(k);
  auto comp = ints(odd);
  rt::errmes_t e;
  prcmp(kPrcmpUnit, 20, comp, 20, 0, 20, e);
  EXPECT_THAT(out.lines(), ElementsAre(" 1, 3, 5, 7, 9, 11,", " 13, 15, 17, 19, 21,", " 23, 25, 27, 29, 31,",
                                       " 33, 35, 37, 39"));
}

TEST(PrcmpTest, WidthTooSmallOrBadStretchStopsTheRun) {
  struct Case {
    const char* name;
    std::int32_t total, nignor, width;
    const char* message;
  };
  // Width 1 fails because a digit needs two characters. A total of 0 never enters the loop of
  // prcmp, so no check runs. In the last case 1 + 2 = 3 exceeds the 2 entries of the array, which
  // stops at position 130.
  const std::vector<Case> cases = {
      {"no room for one number", 1, 0, 1, "E-No room to write next part"},
      {"nothing to print", 0, 0, 80, ""},  // prcmp prints nothing at all
      {"stretch beyond the array", 2, 1, 80, "POSITION: 130"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitLines out;
    auto comp = ints({5, 6});
    rt::errmes_t e;
    const int code = kx_testing::exit_code_of([&] { prcmp(kPrcmpUnit, 2, comp, c.total, c.nignor, c.width, e); });
    // An empty message marks the case that must return normally, for which exit_code_of gives -1.
    if (*c.message == '\0') {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(out.lines().empty());
    } else {
      EXPECT_NE(code, -1);
      EXPECT_THAT(out.run.out(), HasSubstr(c.message));
    }
  }
}

// Feeds the numbers to the incremental printer, then flushes.
std::vector<std::string> incremental(const std::vector<std::int32_t>& numbers, std::int32_t width) {
  UnitLines out;
  rt::ftext<80> line;
  bool islast = false;
  std::int32_t last = 0, rngst = 0, curend = 0;
  rt::errmes_t e;
  for (std::int32_t n : numbers) kxlstc(kPrcmpUnit, width, line, true, n, islast, last, rngst, curend, e);
  kxlstc(kPrcmpUnit, width, line, false, 0, islast, last, rngst, curend, e);
  // The flush must also close the range, so that the caller's state is ready for another list.
  EXPECT_FALSE(islast);
  return out.lines();
}

TEST(KxlstcTest, PrintsRunsOfTwoOrMoreAsRangesWithoutBlanks) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::int32_t width;
    std::vector<std::string> lines;
  };
  // At width 12, " 1-3, 5, 7" uses 10 characters and "9-11" no longer fits. The comma is added to
  // the old line, and the new line starts with the bare text because only a line begun empty gets
  // a leading blank.
  const std::vector<Case> cases = {
      {"ranges and single numbers", {1, 2, 3, 4, 5, 7, 9, 10}, 80, {" 1-5, 7, 9-10"}},
      {"the same number twice is not a range", {3, 3}, 80, {" 3, 3"}},
      {"one number", {12}, 80, {" 12"}},
      {"a full line ends with a comma, the next starts without a blank",
       {1, 2, 3, 5, 7, 9, 10, 11},
       12,
       {" 1-3, 5, 7,", "9-11"}},
      {"nothing fed prints nothing", {}, 80, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(incremental(c.numbers, c.width), c.lines);
  }
}

TEST(AvlcTest, DescribesTheListedComponentsOfOneVariable) {
  struct Case {
    const char* name;
    std::string desc;
    std::int32_t count;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"all, with a description", "exogenous", 6,
       {" ", "  All 6 components of variable 'x' are", "      exogenous.", " "}},
      {"all, original", "original", 6, {" ", "  Variable 'x' has 6 components.", " "}},
      {"all, blank description", "", 6, {" ", "  Variable 'x' has 6 components.", " "}},
      {"some",
       "shocked",
       4,
       {" ", "  Just 4 of the 6 components of variable 'x' are", "    shocked. These are components numbered:",
        "  2 - 4, 6", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    rt::farray<rt::ftext<15>, 1> names(2);
    names(1) = "y";
    names(2) = "x";
    auto vectle = ints({3, 6});
    // Variable x is the second one: 6 components, of which c.count are listed.
    auto counts = ints({1, c.count});
    // Variable y's one entry comes first in the list.
    auto list = ints({2, 2, 3, 4, 6});
    rt::errmes_t e;
    // With nlistu 1 the printer skips the entry of y and takes 2, 3, 4, 6, shown as "2 - 4, 6".
    // When all 6 are available the list is not read, so its 5 entries are enough.
    avlc(c.desc, 2, 2, names, vectle, counts, 5, c.count == 6 ? 1 : 5, list, 1, 80, e);
    EXPECT_EQ(run.out_lines(), c.lines);
  }
}

TEST(AvlcTest, AVariableWithoutListedComponentsIsAnInternalError) {
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<15>, 1> names(1);
  // A count of 0 fails the first check in avlc, before anything is printed about the variable.
  auto vectle = ints({3}), counts = ints({0}), list = ints({1});
  rt::errmes_t e;
  EXPECT_NE(kx_testing::exit_code_of([&] { avlc("exogenous", 1, 1, names, vectle, counts, 1, 0, list, 0, 80, e); }),
            -1);
  EXPECT_THAT(run.out(), HasSubstr("POSITION: 110"));
}

}  // namespace
