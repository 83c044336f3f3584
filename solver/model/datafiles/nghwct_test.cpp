// Comment headings of values written as text: heading, underline, size line
// and label, for both forms.
#include "solver/model/datafiles/nghwct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::ElementsAreArray;

// Checks the written heading blocks line by line, for the form with a value type and the older one
// without. A fixture holds two small sets and captures the output; its helpers clear that output,
// make one call and return the lines, which tables of cases compare with the expected text. The
// dash count in an expected underline is the length of the name and set part less the two
// characters of " !". Stops are caught as exit codes, after which the message left in the shared
// errmes is compared.
std::string dashes(std::size_t n) { return " !" + std::string(n, '-'); }

// Sets REG (3, names not needed) and COM (57, names known: food, mfg, ...).
struct Headings : ::testing::Test {
  // Collects what is written to unit 0. It gathers the output of successive calls, so the helpers
  // clear it before each one.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"REG", "COM"});
  // One entry per set, in the order of stnam: 'u' for REG, whose element names are not needed, and
  // 'k' for COM, whose names are in stel.
  rt::farray<char, 1> stelst = arr<char>({'u', 'k'});
  // Start of each set's names in stel. For COM this makes element 1 "food". REG has the same
  // start, but no test fixes one of its elements.
  rt::farray<std::int32_t, 1> stadd = arr<std::int32_t>({1, 1});
  // Holds just two of COM's 57 names, so a test that fixes a COM element can use only 1 or 2
  // unless more names are added.
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"food", "mfg"});

  // The number of indices is taken from num, so sets and elts should have as many entries as num.
  // An element number of 0 stands for the whole set.
  std::vector<std::string> heading2(const std::string& name, char type, const std::vector<std::int32_t>& num,
                                    const std::vector<std::int32_t>& sets, const std::vector<std::int32_t>& elts,
                                    const std::string& label = "") {
    run.clear();
    const auto nind = static_cast<std::int32_t>(num.size());
    // The 15 matches the array extent that nghwct2 passes on to kxses3, however few indices the
    // case has.
    nghwct2(0, name, type, nind, arr(num, 15), ",", label, arr(sets, 15), arr(elts, 15), 2, stnam, stelst, stadd, 2,
            stel, errmes);
    return lines();
  }
  // The written lines without the blank the output layer puts before each.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    // Empty lines are kept as they are, since substr(1) on an empty string would throw.
    for (const auto& l : run.out_lines()) out.push_back(l.empty() ? l : l.substr(1));
    return out;
  }
};

// The calls run in order while the table is being built, and each result is stored before the next
// call clears the output. The comparisons start only after the last call.
TEST_F(Headings, ValueTypeForm) {
  // 41 characters long. With the 14 of " ! Values of X" and a size text of 19, the sum is 55 + 19
  // + 20 = 94, past 78, so the size line is expected.
  const std::string ten_reg = "(REG,REG,REG,REG,REG,REG,REG,REG,REG,REG)";
  const std::vector<std::int32_t> ten(10, 3), reg10(10, 1), none10(10, 0);
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> expect;
  } cases[] = {
      {"no arguments",
       heading2("TOTAL", 'r', {}, {}, {}),
       {"", " !", " ! Values of TOTAL  (a single real)", dashes(16), " !"}},
      {"two whole sets",
       heading2("NAME", 'r', {3, 57}, {1, 2}, {0, 0}),
       {"", " !", " ! Values of NAME(REG,COM) - a real array of size 3x57", dashes(24), " !"}},
      {"fixed element, integer",
       heading2("NAME", 'i', {3, 1}, {1, 2}, {0, 1}),
       {"", " !", R"( ! Values of NAME(REG,"food") - an integer array of size 3x1)", dashes(27), " !"}},
      {"string",
       heading2("LAB", 's', {57}, {2}, {0}),
       {"", " !", " ! Values of LAB(COM) - a string array of size 57", dashes(19), " !"}},
      {"size on its own line",
       heading2("X", 'r', ten, reg10, none10),
       {"", " !", " ! Values of X" + ten_reg, dashes(12 + ten_reg.size()), " !",
        " ! This a real array is of size 3x3x3x3x3x3x3x3x3x3", " !"}},
      {"short label in brackets",
       heading2("TOTAL", 'r', {}, {}, {}, "   ten chars"),
       {"", " !", " ! Values of TOTAL  (a single real)", dashes(16), " !", " ! [ten chars]", " !"}},
      {"long label without",
       heading2("TOTAL", 'r', {}, {}, {}, std::string(80, 'L')),
       {"", " !", " ! Values of TOTAL  (a single real)", dashes(16), " !", " ! " + std::string(80, 'L'), " !"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(c.lines, ElementsAreArray(c.expect));
  }
}

// The largest index count of the value type form. The set text has 61 characters, so the name and
// set part is 75 and stays under the 128 limit uncut, while the size needs its own line.
TEST_F(Headings, FifteenIndices) {
  std::string sets = "(REG";
  for (int i = 2; i <= 15; ++i) sets += ",REG";
  sets += ")";
  const std::vector<std::int32_t> num(15, 3), reg(15, 1), whole(15, 0);
  const int code = kx_testing::exit_code_of([&] {
    EXPECT_THAT(heading2("X", 'i', num, reg, whole),
                ElementsAreArray(std::vector<std::string>{
                    "", " !", " ! Values of X" + sets, dashes(12 + sets.size()), " !",
                    " ! This an integer array is of size 3x3x3x3x3x3x3x3x3x3x3x3x3x3x3", " !"}));
  });
  // The value expected when the body ran to its end without a stop.
  EXPECT_EQ(code, -1);
}

TEST_F(Headings, UnexpectedTypeStops) {
  // No indices are given, so the type alone causes the stop, which comes before the heading is
  // built.
  const int code = kx_testing::exit_code_of([&] { heading2("TOTAL", 'c', {}, {}, {}); });
  EXPECT_EQ(code, rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Unexpected type: c");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("(ERROR RETURN FROM ROUTINE:NGHWCT)"));
}

TEST_F(Headings, OlderForm) {
  const auto older = [&](std::int32_t nind, const std::string& name = "ABC") {
    run.clear();
    // Seven sizes are always filled in, because nghwct reads num(1) to num(7) even when nind is
    // smaller.
    auto num = arr<std::int32_t>({3, 3, 3, 3, 3, 3, 3}, 8);
    // All seven set numbers are the same, so with nind = 6 the seventh still names REG; the
    // expected text shows that nind limits what appears.
    const std::int32_t s = nind > 0 ? 1 : 0;
    nghwct(0, name, nind, arr<std::int32_t>({}, 7), num, ",", "", s, s, s, s, s, s, s, 0, 0, 0, 0, 0, 0, 0, 2,
           stnam, stelst, stadd, 2, stel, errmes);
    return lines();
  };
  // Underlines follow the same count: " ! Values of ABC" has 16 characters, six REG with commas
  // and parentheses 25, and 16 + 25 - 2 = 39 dashes.
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> expect;
  } cases[] = {
      {"no arguments", older(0), {"", " !", " ! Values of ABC  (a single number)", dashes(14), " !"}},
      // 16 + 25 + 11 + 20 = 72 characters: the size fits.
      {"six arguments", older(6),
       {"", " !", " ! Values of ABC(REG,REG,REG,REG,REG,REG) - an array of size 3x3x3x3x3x3", dashes(39), " !"}},
      // 16 + 29 + 13 + 20 = 78: still fits.
      {"seven arguments", older(7),
       {"", " !", " ! Values of ABC(REG,REG,REG,REG,REG,REG,REG) - an array of size 3x3x3x3x3x3x3", dashes(43),
        " !"}},
      // One more character: 79, the size goes on a line of its own.
      {"seven arguments, longer name", older(7, "ABCD"),
       {"", " !", " ! Values of ABCD(REG,REG,REG,REG,REG,REG,REG)", dashes(44), " !",
        " ! This array is of size 3x3x3x3x3x3x3", " !"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(c.lines, ElementsAreArray(c.expect));
  }
  // One index more than the older form takes; the check stops the call before any set or size is
  // looked at.
  const int code = kx_testing::exit_code_of([&] { older(8); });
  EXPECT_EQ(code, rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Cannot handle NIND>7. Use NGHWCT2 instead?");
}

}  // namespace
