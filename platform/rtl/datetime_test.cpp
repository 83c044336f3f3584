/*
 * Checks day numbers, pattern output and the replaceable clock, mostly with 2024-03-05
 * 14:07:09.123.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include "runtime/clock.h"

namespace rtl {
namespace {

TEST(DateTimeTest, DayNumbers) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  int y, m, d;
  // Days 60 and 61 are 1900-02-28 and 1900-03-01, adjacent because 1900 is no leap year; 2958465
  // is 9999-12-31, the last date that encodes.
  for (double day : {0.0, 2.0, 45356.0, 60.0, 61.0, 2958465.0, 36526.0}) {
    DecodeDate(day, y, m, d);
    EXPECT_EQ(EncodeDate(y, m, d), day);
  }
  DecodeDate(EncodeDate(2000, 2, 29), y, m, d);
  // Packing the fields into one number checks all three at once.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // a Tuesday
  TDateTime t = EncodeTime(14, 7, 9, 123);
  int h, n, s, ms;
  DecodeTime(EncodeDate(2024, 3, 5) + t, h, n, s, ms);
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 140709123);
}

TEST(DateTimeTest, FormatPatterns) {
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 123);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd-hh-nn-ss.zzz", dt), "2024-03-05-14-07-09.123");
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnsszzz", dt), "20240305140709123");
  // The first run is a month name; the mm after hh must be minutes, 07 rather than 03.
  EXPECT_EQ(FormatDateTime("dd-mmm-yyyy hh:mm", dt), "05-Mar-2024 14:07");
  EXPECT_EQ(FormatDateTime("d/m/yy h:n:s", dt), "5-3-24 14:7:9");
  EXPECT_EQ(FormatDateTime("dddd mmmm \"at\" h am/pm", dt), "Tuesday March at 2 pm");
  EXPECT_EQ(FormatDateTime("'yyyy' yyyy", dt), "yyyy 2024");
  EXPECT_EQ(DateTimeToStr(dt), "2024-03-05 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
}

// The fixed reading makes the expected text independent of the real time.
TEST(DateTimeTest, NowUsesTheInjectableClock) {
  rt::clocks().wall = [] {
    rt::date_time w;
    w.year = 2026;
    w.month = 12;
    w.day = 16;
    w.hour = 21;
    w.minute = 30;
    return w;
  };
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", Now()), "2026-12-16 21:30");
  // EXPECT_EQ does not end the test on a mismatch, so this still runs and the fake clock does not
  // leak into later tests.
  rt::reset_clocks();
}

}  // namespace
}  // namespace rtl
