/*
 * Checks the clock services against clocks that each test sets itself, so the expected texts and
 * numbers are exact. The fixture's at() freezes the wall clock, and TearDown restores the real
 * clocks and checks that the call stack is empty again. Calls meant to stop the run go through
 * exit_code_of, which yields the exit code for comparison.
 */
#include "solver/base/dates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct DatesTest : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  void at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    rt::date_time t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.millisecond = ms;
    // Captures `t` by value, because the clock is read after at() has returned.
    rt::clocks().wall = [t] { return t; };
  }
  void TearDown() override {
    // The clocks are shared by the whole process; without the reset a later test would read this
    // frozen time.
    rt::reset_clocks();
    // Holds only if every routine left its call-info scope, also when a test stopped the run.
    EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  }
};

TEST_F(DatesTest, DateAndTimeTexts) {
  // Single digits show the zero filling in both the date and the time.
  at(2026, 3, 5, 9, 7, 3);
  rt::ftext<11> date;
  rt::ftext<8> time;
  rt::ftext<40> both;
  kxdate(date, errmes);
  kxtime(time, errmes);
  kxtdc(both, errmes);
  EXPECT_EQ(date.view(), "05-MAR-2026");
  EXPECT_EQ(time.view(), "09:07:03");
  EXPECT_EQ(both.trimmed(), "at 09:07:03 on 05-MAR-2026");
  rt::ftext<3> mmm;
  kxmnth("12", mmm, errmes);
  EXPECT_EQ(mmm.view(), "DEC");
  EXPECT_TRUE(run.out().empty());
}

TEST_F(DatesTest, ShortTimeAndDateFieldsStop) {
  at(2026, 3, 5);
  // 30 characters would hold the text and pass the first length check, but fail the one for 40.
  rt::ftext<30> mid;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxtdc(mid, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-LEN(TMDATE) problem"));
  // The "too short" check is silent while a stop is in progress, so this case gets a run and an
  // `errmes` of its own.
  kx_testing::fresh_run r;
  rt::ftext<25> small;
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxtdc(small, e); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-TMDATE too short"));
}

TEST_F(DatesTest, BadMonthTextStopsUnlessAnErrorIsBeingHandled) {
  rt::ftext<3> mmm;
  errmes = "E-earlier";
  kxmnth("13", mmm, errmes);
  EXPECT_EQ(mmm.view(), "???");
  EXPECT_EQ(errmes.trimmed(), "E-earlier");
  // With no earlier error the same kind of bad text ends the run; "1 " fails because its digit is
  // not zero-filled.
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxmnth("1 ", mmm, e); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected MM"));
}

TEST_F(DatesTest, DayOfYearAndWallClock) {
  // 1 + 59 days before March + 1 leap day = 61.
  EXPECT_EQ(kxdno(3, 1, 2024), 61);
  EXPECT_EQ(kxdno(3, 1, 2100), 61);  // every fourth year is a leap year here
  EXPECT_EQ(kxdno(2, 29, 2023), 60);
  EXPECT_EQ(kxdno(1, 1, 2023), 1);

  at(2024, 3, 1, 12, 0, 30);
  std::int32_t y = 0, d = 0, s = 0;
  kxielaps(y, d, s, errmes);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(d, 61);
  // 12 * 3600 + 30.
  EXPECT_EQ(s, 43230);
  at(2100, 3, 1);
  kxielaps(y, d, s, errmes);
  EXPECT_EQ(d, 61);

  at(2001, 1, 1);
  EXPECT_EQ(kxwalltime(), 31622400.0);
  at(2000, 1, 1, 0, 0, 1, 250);
  EXPECT_EQ(kxwalltime(), 1.25);
  at(2100, 3, 1);
  // The years 2000 to 2099 hold 25 leap and 75 common years; January and February of 2100 add 31 +
  // 28 = 59 days. For this same date kxielaps gave day 61 above.
  EXPECT_EQ(kxwalltime(), 25 * 31622400.0 + 75 * 31536000.0 + 59 * 86400.0);  // 2100 is a common year here
}

TEST_F(DatesTest, CpuTime) {
  rt::clocks().cpu_seconds = [] { return 1.25; };
  float x = 0;
  double xd = 0;
  // Cleared first, so that the later check proves kxcpu sets it.
  kxbas1_variables::state.pgknowscputimes = false;
  kxcpu(x, errmes);
  EXPECT_EQ(x, 1.25f);
  EXPECT_TRUE(kxbas1_variables::state.pgknowscputimes);
  rt::clocks().cpu_seconds = [] { return 0.1; };
  kxcpud(xd, errmes);
  // 0.1 has no exact binary form, so the single-precision step shows, whereas 1.25 above passes
  // through unchanged.
  EXPECT_EQ(xd, static_cast<double>(0.1f));  // read in single precision
}

struct Phrase {
  std::int32_t sy, sd, ss;  // start point
  int y, mo, d, h, mi, s;   // end
  std::string want;
};

TEST_F(DatesTest, ElapsedPhrases) {
  // The row from day 366 of 2024 to day 1 of 2025 comes to zero, since the year step counts 365
  // days: 365 + 1 - 366 = 0. The last row ends before its start and gets the same phrase as zero.
  const Phrase cases[] = {
      {2024, 61, 0, 2024, 3, 1, 1, 2, 5, " 1 hours,  2 minutes,  5 seconds."},
      {2024, 60, 0, 2024, 3, 1, 1, 1, 1, "   1 days,  1 hours,  1 minutes,  1 seconds."},
      {2024, 366, 100, 2025, 1, 1, 0, 1, 40, "less than one second."},
      {2023, 365, 0, 2024, 1, 1, 0, 0, 0, "   1 days, "},
      {2024, 61, 0, 2024, 3, 1, 2, 0, 0, " 2 hours, "},
      {2024, 61, 100, 2024, 3, 1, 0, 0, 50, "less than one second."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    at(c.y, c.mo, c.d, c.h, c.mi, c.s);
    rt::ftext<80> phrase;
    std::int32_t len = 0;
    kxrelaps2("Took:", "", "", "", c.sy, c.sd, c.ss, phrase, len, errmes);
    EXPECT_EQ(phrase.trimmed(), rt::trim(c.want));
    // The trimmed comparison above cannot see trailing blanks; the length does, as in "   1 days,
    // ".
    EXPECT_EQ(len, static_cast<std::int32_t>(c.want.size()));
  }
}

TEST_F(DatesTest, ElapsedLines) {
  at(2024, 3, 1, 1, 2, 5);
  kxrelaps(" Total elapsed time is:", "", "", "", 2024, 61, 0, errmes);
  kxrelaps("First", "", "Lead:", "", 2024, 61, 0, errmes);
  kxrelaps(std::string(60, 'L'), "", "", "", 2024, 61, 0, errmes);
  // With no lead text a single blank stands in for it, so this line looks the same as the wrapped
  // phrase before it.
  kxrelaps("", "", "", "", 2024, 61, 0, errmes);
  EXPECT_THAT(run.out_lines(),
              ElementsAre("  Total elapsed time is:  1 hours,  2 minutes,  5 seconds.",  //
                          " First", " ", " Lead:  1 hours,  2 minutes,  5 seconds.",        //
                          " " + std::string(60, 'L'), "    1 hours,  2 minutes,  5 seconds.",
                          "    1 hours,  2 minutes,  5 seconds."));
}

TEST_F(DatesTest, TotalGoesToTheReportFile) {
  std::ostringstream report;
  kx_output::attach_unit(77, &report);
  kxsrpt(true, 77, errmes);
  at(2024, 3, 1, 1, 2, 5);
  kxrelaps(" Total elapsed time is:", "", "", "", 2024, 61, 0, errmes);
  EXPECT_EQ(report.str(), "TotalElapsedSeconds = 3725\n");
  // Text in a second lead line switches the report line off, so the file keeps its one line from
  // the first call.
  kxrelaps(" Total elapsed time is:", "more", "", "", 2024, 61, 0, errmes);
  EXPECT_EQ(report.str(), "TotalElapsedSeconds = 3725\n");
}

}  // namespace
