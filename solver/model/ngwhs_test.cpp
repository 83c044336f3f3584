// The history text of new files: its lines by file kind, method and Command
// file, written as comment lines of a text file and as the XXHS header.
#include "solver/model/ngwhs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/text_array.h"
#include "solver/har/classic_reads.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The step counts sit in a 1-based array of three, so a test can pass at most three of them. Being
// built on file_run, the struct also gives each test the captured output, file paths and unit
// numbers used below.
struct history_run : kx_testing::file_run {
  history_run() = default;
  rt::farray<std::int32_t, 1> mstsl{3};
  std::vector<std::string> lines(std::string_view kind, std::int32_t n, std::vector<std::int32_t> steps,
                                 std::string_view method) {
    // Just the first steps.size() entries are overwritten. Counts from an earlier call stay in the
    // later entries, so `n` has to tell how many are meant.
    for (std::size_t i = 0; i < steps.size(); ++i) mstsl(static_cast<std::int64_t>(i + 1)) = steps[i];
    rt::errmes_t e;
    return ngwhs_lines(kind, "tariff program", n, mstsl, method, e);
  }
};

TEST(NgwhsTest, LinesByKindAndMethod) {
  history_run r;
  const auto gragg = r.lines("sl4", 3, {2, 4, 6}, "gragg");
  ASSERT_EQ(gragg.size(), 4U);
  EXPECT_EQ(gragg[0], "This Solution file was created");
  EXPECT_THAT(gragg[1], StartsWith(" at "));
  EXPECT_THAT(gragg[1], HasSubstr(" by the program"));
  EXPECT_EQ(gragg[2], "  tariff program.");
  EXPECT_EQ(gragg[3], "  2,4,6-step simulation using Gragg's method.");
  // One step count equal to 1 is reported as Johansen's method, even though "gragg" is passed
  // here.
  EXPECT_EQ(r.lines("header", 1, {1}, "gragg")[3], "Simulation used Johansen's method.");
  EXPECT_EQ(r.lines("text", 1, {1}, "gragg")[0], "This updated data file was created");
  EXPECT_EQ(r.lines("sl4", 2, {3, 5}, "midpt")[3], "  3,5-step simulation using the midpoint method.");
  EXPECT_EQ(r.lines("eq4", 3, {2, 4, 6}, "gragg").size(), 3U);  // no method line
  EXPECT_EQ(r.lines("slc", 1, {4}, "euler")[0], "This SLC file was created");
  // An unknown kind stops the run with exit code 4 instead of returning lines, and the kind is
  // quoted in the output.
  EXPECT_EQ(kx_testing::exit_code_of([&] { r.lines("xyz", 1, {1}, "euler"); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-Unexpected FTYPE: xyz"));
}

TEST(NgwhsTest, CommandFileLine) {
  history_run r;
  rt::errmes_t e;
  kxscmf(true, e);
  // 37 letters and ".cmf" make 41 characters. With the 18 characters before the name and the
  // closing quote, the line is 18 + 41 + 1 = 60 long, which just fills a history line.
  const std::string name41(37, 'a');
  kxbas1_variables::state.cmdfil = name41 + ".cmf";  // 41 characters
  EXPECT_EQ(r.lines("eq4", 1, {1}, "euler").back(), "Command file was \"" + name41 + ".cmf\"");
  // One character more would need 61, so the name moves to a line of its own and loses its quotes.
  const std::string name42(38, 'b');
  kxbas1_variables::state.cmdfil = name42 + ".cmf";
  const auto l = r.lines("eq4", 1, {1}, "euler");
  EXPECT_EQ(l[l.size() - 2], "Command file was:");
  EXPECT_EQ(l.back(), name42 + ".cmf");
}

TEST(NgwhsTest, WrittenAsTextAndAsHeader) {
  history_run r;
  rt::errmes_t e;
  const std::int32_t tun = history_run::new_unit();
  bool ok = false;
  opflpn(tun, r.path("upd.txt"), "new", "formatted", ok, e);
  ASSERT_TRUE(ok);
  r.mstsl(1) = 4;
  ngwhs(tun, "text", "tariff", 1, r.mstsl, "euler", e);
  // The units are closed before the file is read back by its path, so that what was written has
  // reached it.
  rt::close_all_units();
  const auto text = kx_testing::lines_of(r.file_text(r.path("upd.txt")));
  // Four history lines between a blank first and a blank last line make at least six. Each history
  // line follows the prefix " ! ", so the two leading blanks of the method line show up as three
  // after the mark.
  ASSERT_GE(text.size(), 6U);
  EXPECT_EQ(text[0], "");
  EXPECT_EQ(text[1], " ! This updated data file was created");
  EXPECT_EQ(text[4], " !   4-step simulation using Euler's method.");
  EXPECT_EQ(text.back(), "");

  const std::int32_t hun = history_run::new_unit();
  opflpn(hun, r.path("new.sl4"), "new", "header", ok, e);
  ASSERT_TRUE(ok);
  // Here -1 means that the call came back without stopping the run.
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngwhs(hun, "sl4", "tariff", 1, r.mstsl, "euler", e); }), -1) << r.out();
  rt::farray<rt::ftext<60>, 1> hist(20);
  rt::ftext<70> lname;
  std::int32_t nread = 0, chl = 0;
  getcvn(hun, "XXHS", hist, 20, 1, nread, chl, lname.ref(), e);
  // The array has room for the maximum of 20 lines, but the header holds just the four that were
  // made.
  EXPECT_EQ(nread, 4);
  EXPECT_EQ(hist(4).trimmed(), "  4-step simulation using Euler's method.");
  EXPECT_EQ(lname.trimmed(), "HISTORY OF THIS HEADER ARRAY FILE");
}

}  // namespace
