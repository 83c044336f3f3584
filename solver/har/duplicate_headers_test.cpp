/*
 * Runs duphd on small lists of names and checks its result, the message it leaves and the lines it
 * prints. Names turns a list of strings into the 40-character array duphd expects, while row and
 * count help to find the expected lines in the captured output.
 */
#include "solver/har/duplicate_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using kx_testing::fresh_run;
using testing::Contains;
using testing::HasSubstr;

struct Names {
  rt::farray<rt::ftext<40>, 1> head;
  explicit Names(std::vector<std::string> names) : head(static_cast<std::int64_t>(names.size())) {
    // The array counts from 1 and the vector from 0, so names[i] becomes header position i + 1.
    for (std::size_t i = 0; i < names.size(); ++i) head(static_cast<std::int64_t>(i + 1)) = names[i];
  }
  bool check(rt::text_ref errmes) {
    // Starts as false, so a true result must have been set by duphd.
    bool disthd = false;
    duphd(static_cast<std::int32_t>(head.size()), static_cast<std::int32_t>(head.size()), head, disthd, errmes);
    return disthd;
  }
};

std::string row(int pos, const std::string& name) {
  // The blank in front is the one each captured output line starts with; the rest follows the
  // spacing duphd uses for a row.
  return " " + std::string(7, ' ') + std::to_string(pos) + std::string(18, ' ') + name;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(DuplicateHeaders, TwoEqualNamesGiveOneGroup) {
  fresh_run run;
  std::vector<std::string> v(17);
  for (int i = 0; i < 17; ++i) v[static_cast<std::size_t>(i)] = "H" + std::to_string(i + 1);
  // Indexes 2 and 16 are positions 3 and 17, so the second one is the last of the list, which the
  // inner loop must still reach.
  v[2] = v[16] = "ABCD";
  rt::errmes_t errmes;
  EXPECT_FALSE(Names(v).check(errmes));
  EXPECT_EQ(errmes, "W-Duplicate headers");
  auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains("  %%WARNING.   This Header Array file contains two or more"));
  EXPECT_THAT(lines, Contains("   different arrays with headers which are identical (apart"));
  EXPECT_THAT(lines, Contains("    from possible differences between upper and lower case"));
  EXPECT_THAT(lines, Contains("  Details of such duplicate headers are displayed below."));
  EXPECT_THAT(lines, Contains("  **** Below are details of two (or more) identical headers. ***"));
  EXPECT_THAT(lines, Contains("    POSITION ON FILE        HEADER"));
  EXPECT_THAT(lines, Contains(row(3, "ABCD")));
  EXPECT_THAT(lines, Contains(row(17, "ABCD")));
  EXPECT_THAT(lines, Contains(" **** END OF WARNING about duplicate headers.  ********"));
}

TEST(DuplicateHeaders, ThreeEqualNamesAndCaseFolding) {
  fresh_run run;
  rt::errmes_t errmes;
  EXPECT_FALSE(Names({"a", "XY", "b", "c", "xy", "d", "e", "f", "Xy", "abcd", "ABCD"}).check(errmes));
  std::string out = run.out();
  EXPECT_EQ(count(out, "Below are details"), 2);  // XY at 2, 5, 9 and abcd at 10, 11
  EXPECT_EQ(count(out, "%%WARNING"), 1);
  EXPECT_THAT(run.out_lines(), Contains(row(9, "Xy")));
  EXPECT_THAT(run.out_lines(), Contains(row(11, "ABCD")));
  // The row for position 5 must appear once. If the search began a new group at each occurrence,
  // it would be printed again as the head of a group of 5 and 9.
  EXPECT_EQ(count(out, row(5, "xy")), 1);
}

TEST(DuplicateHeaders, DistinctNamesAreQuiet) {
  // The lists are empty, a single name, and near misses: one name that begins another, a different
  // last letter, and a leading blank, which counts as part of the name.
  for (auto names : {std::vector<std::string>{}, std::vector<std::string>{"ABCD"},
                     std::vector<std::string>{"abc", "abcd", "ABCE", " abc"}}) {
    fresh_run run;
    rt::errmes_t errmes;
    EXPECT_TRUE(Names(names).check(errmes));
    EXPECT_EQ(run.out(), "");
    EXPECT_EQ(errmes, "");
  }
}

}  // namespace
