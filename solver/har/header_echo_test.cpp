/*
 * Checks the echo lines, the data-type comparison and the size text through the output captured by
 * a fresh_run. Calls that should stop run inside exit_code_of, which gives 4 for a stop and -1 for
 * a call that returned. The fresh_run is created before the calls it observes, and tests that
 * depend on a certain echo mode set it right afterwards.
 */
#include "solver/har/header_echo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/kxcxsz.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using testing::ElementsAre;
using testing::HasSubstr;

// Pads to 15 entries with ones, so {3, 4} becomes 3, 4 and thirteen ones.
std::vector<std::int64_t> sizes(std::initializer_list<std::int64_t> s) {
  std::vector<std::int64_t> v(s);
  v.resize(15, 1);
  return v;
}

// CallerMistakesStop does not call this, so it relies on a new run not starting with the echo
// "off".
void set_echo(std::string_view eha) {
  rt::errmes_t errmes;
  kxseha(eha, errmes);
}

// The expected lines begin with a blank that rprwhsv3 does not put into its text.
TEST(HeaderEcho, LinesOfReadsAndWrites) {
  fresh_run run;
  rt::errmes_t errmes;
  set_echo("on");
  rprwhsv3("r", "r", 2, sizes({3, 4}), 1, true, "ABCD", 80, errmes);
  rprwhsv3("w", "i", 3, sizes({10, 1, 1}), 1, false, "XYZ", 80, errmes);
  rprwhsv3("r", "c", 1, sizes({5}), 12, true, "ab", 80, errmes);
  // With no dimensions all sizes are 1, and the text still shows a single 1.
  rprwhsv3("w", "d", 0, sizes({}), 1, false, "", 80, errmes);
  // Only ones at the end are dropped: 2, 0, 1 becomes 2x0, whereas the inner 1 of 7, 1, 2 below
  // stays.
  rprwhsv3("w", "s", 3, sizes({2, 0, 1}), 1, false, "", 80, errmes);
  std::int32_t s4[] = {7, 1, 2};
  rprwhs("r", "i", 3, s4, false, "", 80, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Read real array, size 3x4, header \"ABCD\".)",
                                           " (Written integer array, size 10.)",
                                           " (Read array of strings, each of length 12, size 5, header \"ab\".)",
                                           " (Written real (double) array, size 1.)",
                                           " (Written real (single) array, size 2x0.)",
                                           " (Read integer array, size 7x1x2.)"));
}

TEST(HeaderEcho, SettingOffWritesAndChecksNothingLocalWrites) {
  fresh_run run;
  rt::errmes_t errmes;
  set_echo("off");
  // Action, type and width are all unacceptable, so a return value of -1 shows that the "off" test
  // comes before every other check.
  EXPECT_EQ(exit_code_of([&] { rprwhsv3("x", "zz", 1, sizes({2}), 1, true, "ABCD", 1, errmes); }), -1);
  EXPECT_EQ(run.out(), "");
  set_echo("local");
  rprwhsv3("r", "r", 1, sizes({2}), 1, false, "", 80, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Read real array, size 2.)"));
}

TEST(HeaderEcho, LineWidthBoundary) {
  fresh_run run;
  rt::errmes_t errmes;
  set_echo("on");
  // Measured from the text, so that the two calls lie exactly on either side of the limit: m is
  // 26, width 32 passes and 31 stops.
  const std::int32_t m = static_cast<std::int32_t>(std::string("(Read real array, size 3x4").size());
  const std::int32_t n = 4;
  EXPECT_EQ(exit_code_of([&] { rprwhsv3("r", "r", 2, sizes({3, 4}), 1, true, "ABCD", m + n + 2, errmes); }), -1);
  EXPECT_EQ(exit_code_of([&] { rprwhsv3("r", "r", 2, sizes({3, 4}), 1, true, "ABCD", m + n + 1, errmes); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-LINWID too small"));
}

TEST(HeaderEcho, CallerMistakesStop) {
  struct Case { std::string act, type; const char* message; } cases[] = {
      {"rr", "r", "E-length error"}, {"r", "", "E-length error"},
      {"r", "q", "E-ACT or TYPE incorrect"}, {"x", "r", "E-ACT or TYPE incorrect"}};
  for (const auto& c : cases) {
    // A new run for each case keeps the message of one case from satisfying the next.
    fresh_run run;
    rt::errmes_t errmes;
    EXPECT_EQ(exit_code_of([&] { rprwhsv3(c.act, c.type, 1, sizes({2}), 1, false, "", 80, errmes); }), 4) << c.act;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.act << c.type;
  }
  fresh_run run;
  rt::errmes_t errmes;
  std::int32_t s4[] = {2};
  // 'c' is valid for rprwhsv3 but not for rprwhs, which must refuse it itself.
  EXPECT_EQ(exit_code_of([&] { rprwhs("r", "c", 1, s4, false, "", 80, errmes); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected TYPE: c"));
}

TEST(DataTypeCheck, ExpectedAgainstFound) {
  struct Case { bool exact; const char *ext, *found; bool ok; const char* line; } cases[] = {
      {true, "r", "r", true, nullptr},
      {false, "r", "d", true, nullptr},
      {false, "d", "r", true, nullptr},
      {true, "r", "d", false, "Expected real data but found double precision data on the file."},
      {true, "i", "c", false, "Expected integer data but found character data on the file."},
      {false, "c", "i", false, "Expected character data but found integer data on the file."},
  };
  for (const auto& c : cases) {
    fresh_run run;
    rt::errmes_t errmes;
    // Starts as the opposite of the expected result, so the test fails if kxcdt2 leaves dtok
    // untouched.
    bool ok = !c.ok;
    kxcdt2(c.exact, c.ext, c.found, ok, errmes);
    EXPECT_EQ(ok, c.ok) << c.ext << c.found;
    // A null line marks a match, which must write nothing at all.
    if (c.line) {
      EXPECT_THAT(run.out(), HasSubstr(c.line)) << run.out();
    } else {
      EXPECT_EQ(run.out(), "");
    }
  }
}

TEST(DataTypeCheck, UnknownLettersStop) {
  struct Case { bool strict; const char *ext, *found, *caller, *message; } cases[] = {
      {false, "x", "r", "KXCDT2", "E-Unexpected EXTP: x"},
      {false, "r", "q", "KXCDT2", "E-Unexpected NEWTP: q"},
      {true, "d", "d", "KXCDT", "E-Unexpected EXTP: d"},
  };
  for (const auto& c : cases) {
    fresh_run run;
    rt::errmes_t errmes;
    bool ok = true;
    int code = exit_code_of([&] {
      // The strict case expects 'd' and finds 'd': kxcdt stops although the letters are equal,
      // since it checks the expected type before comparing. kxcdt2 accepts 'd', so this message
      // can only come from kxcdt.
      if (c.strict) kxcdt(c.ext, c.found, ok, errmes);
      else kxcdt2(true, c.ext, c.found, ok, errmes);
    });
    EXPECT_EQ(code, 4) << c.message;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.caller));
  }
}

// An acdim of -1 asks for the count up to the last extent that is not 1: 5, 1, 4, 1, 1 gives 3. A
// positive acdim is kept, so two ones give 1x1, and 0 gives the text 1 whatever the extents are.
TEST(SizeText, JoinsExtentsAndDropsTrailingOnes) {
  fresh_run run;
  struct Case { std::int32_t acdim; std::vector<std::int64_t> ext; std::int32_t acdim_out; const char* text; } cases[] = {
      {-1, {5, 1, 4, 1, 1}, 3, "5x1x4"}, {-1, {1, 1}, 1, "1"}, {0, {7}, 1, "1"},
      {-1, {3, 0, 1}, 2, "3x0"},         {3, {3, 57, 10}, 3, "3x57x10"}, {2, {1, 1}, 2, "1x1"}};
  for (const auto& c : cases) {
    std::vector<std::int64_t> e = c.ext;
    e.resize(15, 1);
    std::int32_t acdim = c.acdim, lchar = 0;
    rt::ftext<20> text;
    rt::errmes_t errmes;
    kxcxsz2i8(acdim, e, text, lchar, errmes);
    EXPECT_EQ(acdim, c.acdim_out) << c.text;
    EXPECT_EQ(text, c.text);
    // lchar counts the text alone, without the blanks that fill the 20-character field.
    EXPECT_EQ(lchar, static_cast<std::int32_t>(std::string(c.text).size()));
  }
  std::vector<std::int64_t> e{3, 57, 10};
  e.resize(15, 1);
  // The full text 3x57x10 needs 7 characters. Five hold 3x57 but not the last extent, and one
  // holds just the 3; the two lengths lead to different messages.
  for (auto [len, msg] : {std::pair{5, "case 2"}, std::pair{1, "case 1"}}) {
    fresh_run r;
    std::string small(static_cast<std::size_t>(len), ' ');
    std::int32_t acdim = 3, lchar = 0;
    rt::errmes_t errmes;
    EXPECT_EQ(exit_code_of([&] { kxcxsz2i8(acdim, e, small, lchar, errmes); }), 4);
    EXPECT_THAT(r.out() + r.err(), HasSubstr(std::string("E-CHAR is not long enough (") + msg));
  }
}

}  // namespace
