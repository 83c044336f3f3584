#include <gtest/gtest.h>

#include "solver/base/clock.h"
#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"

namespace {

TEST(FixedText, AssignPadsAndCuts) {
  rt::ftext<5> t;
  EXPECT_EQ(t.view(), "     ");
  t = "ab";
  EXPECT_EQ(t.view(), "ab   ");
  t = "abcdefg";
  EXPECT_EQ(t.view(), "abcde");
  EXPECT_EQ(rt::len_trim(t), 5u);
  t = "";
  EXPECT_EQ(rt::len_trim(t), 0u);
  EXPECT_EQ(rt::len_trim1(t), 1u);
}

TEST(FixedText, ComparisonIgnoresTrailingBlanks) {
  rt::ftext<8> a("abc");
  rt::ftext<3> b("abc");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "abc ");
  EXPECT_FALSE(a == " abc");
  EXPECT_EQ(rt::text_compare("ab", "ab  "), 0);
  EXPECT_LT(rt::text_compare("ab", "abc"), 0);  // blank sorts before letters
  EXPECT_GT(rt::text_compare("ab!", "ab"), 0);
}

TEST(FixedText, RefWritesThroughWithCallerLength) {
  rt::errmes_t errmes;
  auto set_error = [](rt::text_ref e) { e = "E-Something went wrong"; };
  set_error(errmes);
  EXPECT_TRUE(errmes.starts_with('E'));
  EXPECT_EQ(errmes.trimmed(), "E-Something went wrong");
  EXPECT_EQ(errmes.size(), 70u);
  errmes.set_sub(1, 2, "W-");
  EXPECT_EQ(errmes.sub(1, 4), "W-So");
}

TEST(FArray, ColumnMajorWithLowerBounds) {
  rt::farray<int, 2> a(3, rt::bounds{0, 2});
  EXPECT_EQ(a.size(), 9);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 2);
  a(2, 0) = 7;
  a(1, 1) = 8;
  EXPECT_EQ(a.flat(1), 7);  // first index fastest
  EXPECT_EQ(a.flat(3), 8);
  rt::farray<int, 2> b = a;
  b(2, 0) = 9;
  EXPECT_EQ(a(2, 0), 7);  // copies are deep
  rt::farray_view<int, 1> v(a.data(), 9);
  EXPECT_EQ(v(4), 8);
}

TEST(FArray, SevenDimensionsAndDeallocate) {
  rt::farray<double, 7> a(2, 2, 2, 2, 2, 2, 3);
  EXPECT_EQ(a.size(), 192);
  a(2, 2, 2, 2, 2, 2, 3) = 1.5;
  EXPECT_EQ(a.flat(191), 1.5);
  EXPECT_TRUE(a.allocated());
  a.deallocate();
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.size(), 0);
}

TEST(ProcessExit, RunMainReturnsTheCode) {
  EXPECT_EQ(rt::run_main([] {}), 0);
  EXPECT_EQ(rt::run_main([] { rt::end_process(4); }), 4);
}

TEST(Clock, HooksCanBeReplaced) {
  std::int64_t slept = 0;
  rt::clocks().sleep_ms = [&](std::int64_t ms) { slept += ms; };
  rt::clocks().sleep_ms(1000);
  EXPECT_EQ(slept, 1000);
  rt::reset_clocks();
  EXPECT_GT(rt::clocks().cpu_seconds(), 0.0);
}

}  // namespace
