/*
 * Checks the conversions against worked examples, grouped by kind of conversion. Output variables
 * often start from values the call is not expected to give, such as 55, 77 or -9, so that a result
 * left unwritten can be told from one that was set. User mistakes are expected to come back as
 * flags and messages without a stop. Stops are run inside exit_code_of, which yields 4 here except
 * for rtoch, where it yields 1.
 */
#include "solver/base/conversions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct ConversionsTest : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // An entry left on the call stack by a scope would show here, also in tests where a stop cut a
  // routine short.
  void TearDown() override { EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0); }
};

TEST_F(ConversionsTest, FreeFormIntegers) {
  std::int32_t i = 0;
  kxchti("12 34", i, errmes);
  EXPECT_EQ(i, 12);
  kxchti("1,5", i, errmes);
  EXPECT_EQ(i, 1);
  kxchti("4294967297", i, errmes);  // beyond 4 bytes: the low 4 bytes
  EXPECT_EQ(i, 1);
  std::int64_t i8 = 0;
  kxchti8("  9000000000", i8, errmes);
  EXPECT_EQ(i8, 9000000000LL);
  EXPECT_TRUE(run.out().empty());
  EXPECT_EQ(errmes.trimmed(), "");

  // The negative value is stored as well as reported. ElementsAre compares the whole output, which
  // works because the calls above wrote nothing.
  kxchti("-3", i, errmes);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(errmes.trimmed(), "E-Character is not a digit");
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "   (ERROR RETURN FROM ROUTINE: KXCHTI)", "   (E-Character is not a digit)"));
  // A new error text is needed, since errmes already holds the very message expected.
  rt::errmes_t e2;
  kxchti8("abc", i8, e2);
  EXPECT_EQ(e2.trimmed(), "E-Character is not a digit");
}

TEST_F(ConversionsTest, FreeFormReals) {
  struct Case {
    const char* text;
    bool ok;
    float v;
  };
  // A comma alone holds no value, and " 2.5D-1 x" shows that leading blanks are skipped, D works
  // as an exponent letter and reading ends at the next blank: 2.5 times 0.1 is 0.25.
  for (const Case& c : {Case{"", false, 0}, Case{"1.5e3", true, 1500}, Case{"abc", false, 0}, Case{"7", true, 7},
                        Case{" 2.5D-1 x", true, 0.25f}, Case{",", false, 0}}) {
    SCOPED_TRACE(c.text);
    bool ok = !c.ok;
    float v = -1;
    kxchtr(c.text, ok, v, errmes);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.v);
    }
  }
  bool ok = false;
  double d = 0;
  kxchtdbl("0.1", ok, d, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(d, 0.1);
}

TEST_F(ConversionsTest, NonNegativeIntegers) {
  struct Case {
    std::string text;
    bool isint;
    std::int32_t v;
  };
  // 2147483647 is the last value taken and 2147483648 the first refused; the 20-digit one is
  // beyond 8 bytes as well and must be refused without overflow. A blank is allowed behind the
  // digits but not before or between them.
  const std::vector<Case> cases = {
      {"0", true, 0},          {"007", true, 7},          {"2147483647", true, 2147483647},
      {"2147483648", false, -1}, {"99999999999999999999", false, -1}, {"   ", false, -1},
      {" 7", false, -1},       {"7 ", true, 7},           {"+5", false, -1},
      {"1 2", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool isint = !c.isint;
    std::int32_t v = 123;
    kxctip(c.text, isint, v, errmes);
    EXPECT_EQ(isint, c.isint);
    EXPECT_EQ(v, c.v);
  }
  bool all = false, big = false;
  rt::ftext<60> mess;
  std::int32_t v = 0;
  kxctip2("   ", all, big, mess, v, errmes);
  EXPECT_EQ(mess.trimmed(), "found   which is not a digit");
  kxctip2("2147483648", all, big, mess, v, errmes);
  EXPECT_TRUE(all);
  EXPECT_TRUE(big);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(mess.trimmed(), "largest integer allowed is 2147483647");
  EXPECT_EQ(errmes.trimmed(), "");
  EXPECT_TRUE(run.out().empty());
}

TEST_F(ConversionsTest, SignedAndEightByteIntegers) {
  bool isint = false;
  std::int32_t v = 55;
  kxctai("-0", isint, v, errmes);
  EXPECT_TRUE(isint);
  EXPECT_EQ(v, 0);
  kxctai("-12", isint, v, errmes);
  EXPECT_EQ(v, -12);
  kxctai("+5", isint, v, errmes);
  EXPECT_FALSE(isint);
  v = 55;
  // A sign alone returns before a number is read, unlike "+5", which sets v to -1; hence the fresh
  // 55.
  kxctai("-", isint, v, errmes);
  EXPECT_FALSE(isint);
  EXPECT_EQ(v, 55);  // not written

  bool ok = false;
  std::int64_t i8 = -5;
  kxcti8p("12345678901", ok, i8, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(i8, 12345678901LL);
  kxcti8p("12a", ok, i8, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(i8, 0);
  kxcti8p("99999999999999999999", ok, i8, errmes);  // beyond 8 bytes: no 8-byte integer
  EXPECT_FALSE(ok);
}

TEST_F(ConversionsTest, RepeatItems) {
  bool ok = false;
  std::int64_t number = -1;
  float value = 0;
  rt::ftext<80> mes;
  std::int32_t errpos = -9;
  kxctmr("3*0.5", ok, number, value, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(errpos, -9);
  kxctmr("0.5", ok, number, value, mes, errpos, errmes);
  EXPECT_EQ(number, 1);
  kxctmr("0*2", ok, number, value, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(number, 0);

  struct Bad {
    const char* text;
    const char* mes;
    std::int32_t errpos;
  };
  // Positions count from 1: the star itself in "3*", the start of the value in "2*abc", and 1 when
  // the count is missing or bad.
  for (const Bad& b : {Bad{"*0.5", "Expecting a (positive) integer before the \"*\".", 1},
                       Bad{"3*", "Expecting a real number after the \"*\".", 2},
                       Bad{"x*1", "Expecting a (positive) integer before \"*\" but found \"x\".", 1},
                       Bad{"2*abc", "Expecting a single precision real number but found \"abc\".", 3}}) {
    SCOPED_TRACE(b.text);
    kxctmr(b.text, ok, number, value, mes, errpos, errmes);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mes.trimmed(), b.mes);
    EXPECT_EQ(errpos, b.errpos);
  }
  double d = 0;
  std::int32_t iv = 0;
  kxctmrdi("4*abc", false, true, ok, number, value, d, iv, mes, errpos, errmes);
  EXPECT_EQ(mes.trimmed(), "Expecting an integer but found \"abc\".");
  kxctmrdi("abc", false, false, ok, number, value, d, iv, mes, errpos, errmes);
  EXPECT_EQ(mes.trimmed(), "Expecting a double precision real number but found \"abc\".");
  EXPECT_EQ(errpos, 1);
  kxctmrdi("2*-7", false, true, ok, number, value, d, iv, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(iv, -7);
}

TEST_F(ConversionsTest, IntegerLists) {
  rt::farray<std::int32_t, 1> values(3);
  std::int32_t n = 0;
  bool done = false;
  kxpli("2,4,6", 3, n, values, done, errmes);
  EXPECT_TRUE(done);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(values(3), 6);
  // An empty item between or before commas is not counted, so "2,,6" gives 1 and ",2" gives 0. A
  // bad or blank last item is counted, so "2, 4" and "2," give 2.
  kxpli("2,,6", 3, n, values, done, errmes);
  EXPECT_FALSE(done);
  EXPECT_EQ(n, 1);
  kxpli("2, 4", 3, n, values, done, errmes);
  EXPECT_FALSE(done);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(values(2), -1);
  kxpli("2,", 3, n, values, done, errmes);
  EXPECT_FALSE(done);
  EXPECT_EQ(n, 2);
  kxpli(",2", 3, n, values, done, errmes);
  EXPECT_FALSE(done);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxpli("2,4,6,8", 3, n, values, done, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-MaxNumValues is not large enough"));
}

TEST_F(ConversionsTest, ListLongerThanItsWorkTextStops) {
  rt::farray<std::int32_t, 1> values(100);
  std::int32_t n = 0;
  bool done = false;
  std::string list;
  // 70 items make 140 characters, above the 128 that kxpli can hold, while the array of 100 has
  // room for them; so it is the length that stops the run.
  for (int k = 0; k < 70; ++k) list += "1,";
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxpli(list, 100, n, values, done, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-TempString is not long enough"));
}

TEST_F(ConversionsTest, MonthsDigitsAndLetters) {
  std::int32_t m = 0;
  bool ok = false;
  kxcmn("MAR", m, ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m, 3);
  m = 77;
  kxcmn("jan", m, ok, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, 77);
  bool a = false;
  kxisdg('0', a, errmes);
  EXPECT_TRUE(a);
  kxisdg(' ', a, errmes);
  EXPECT_FALSE(a);
  kxislt('Z', a, errmes);
  EXPECT_TRUE(a);
  kxislt('\xe9', a, errmes);
  EXPECT_FALSE(a);
  kxalldg("0123  ", a, errmes);
  EXPECT_TRUE(a);
  kxalldg("    ", a, errmes);
  EXPECT_FALSE(a);
  kxalldg("-1", a, errmes);
  EXPECT_FALSE(a);
}

TEST_F(ConversionsTest, IntegersToText) {
  struct Case {
    std::int64_t v;
    bool comma;
    const char* want;
  };
  // 999 and 1000 lie on either side of the first comma. The length includes the commas, so
  // 1,234,567 counts 9.
  for (const Case& c : {Case{0, true, "0"}, Case{1, true, "1"}, Case{999, true, "999"}, Case{1000, true, "1,000"},
                        Case{123456, true, "123,456"}, Case{1234567, true, "1,234,567"},
                        Case{1234567, false, "1234567"}}) {
    rt::ftext<12> t;
    std::int32_t len = 0;
    kxpi8tc(c.v, c.comma, t, len, errmes);
    EXPECT_EQ(t.trimmed(), c.want);
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.want).size()));
  }
  // One text serves four calls: comparing the full view shows that the blanks behind the digits
  // are written again and nothing of an earlier number remains.
  rt::ftext<6> t;
  std::int32_t len = 0;
  kxaitc(-42, t, len, errmes);
  EXPECT_EQ(t.view(), "-42   ");
  EXPECT_EQ(len, 3);
  kxistc(0, t, len, errmes);
  EXPECT_EQ(t.view(), "+0    ");
  EXPECT_EQ(len, 2);
  kxistc(-7, t, len, errmes);
  EXPECT_EQ(t.view(), "-7    ");
  kxpitc(12345, t, len, errmes);
  EXPECT_EQ(t.view(), "12345 ");
}

TEST_F(ConversionsTest, IntegerToTextFaults) {
  rt::ftext<3> t;
  std::int32_t len = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxpitc(12345, t, len, errmes); }), 4);
  EXPECT_EQ(t.view(), "123");  // the digits that fit are there
  EXPECT_THAT(run.out(), HasSubstr("E-At line __LINE__: input character string not long enough"));
  kx_testing::fresh_run r;
  rt::ftext<20> wide;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would be of a
  // wider type. The value has no positive counterpart in 4 bytes and reaches kxpitc still
  // negative.
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxaitc(-2147483647 - 1, wide, len, errmes); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-At line __LINE__: Negative integer not allowed in kxpitc"));
}

TEST_F(ConversionsTest, RealToText) {
  struct Case {
    float v;
    int len, ndec;
    const char* want;
  };
  // With length 9 and 1 decimal the number has 8 positions and the fixed form ends at 950000, or
  // at 95000 for negative values, which is why 950000 and -99999 turn to exponents. The last
  // position is blank except for the star of an exact zero.
  const Case cases[] = {
      {1234.5f, 9, 1, "  1234.5 "},
      {950000.0f, 9, 1, " 0.1E+07 "},
      {0.0f, 9, 1, "     0.0*"},
      {0.0f, 8, 2, "   0.00*"},
      {-0.0f, 8, 2, "   0.00*"},
      {0.001f, 8, 2, "   0.00 "},
      {-12.345f, 9, 2, "  -12.35 "},  // float 12.345 is just above the tie
      {-99999.0f, 9, 1, "-0.1E+06 "},
      {94999.0f, 9, 2, "94999.00 "},
      {95000.0f, 9, 2, "0.95E+05 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " L=" << c.len << " ndec=" << c.ndec);
    std::string out(static_cast<std::size_t>(c.len), '#');
    rtoch(c.v, c.ndec, out, errmes);
    EXPECT_EQ(out, c.want);
  }
  std::string out(3, ' ');
  // Three characters are one too few for 1 decimal: a digit, the point, the decimal and the last
  // position make 4.
  EXPECT_EQ(kx_testing::exit_code_of([&] { rtoch(1.0f, 1, out, errmes); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-NDEC too large"));
  kx_testing::fresh_run r;
  std::string out9(9, ' ');
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] { rtoch(1.0f, -1, out9, e); }), 1);
  EXPECT_THAT(r.out(), HasSubstr("E-NDEC too small"));
}

TEST_F(ConversionsTest, IntegerWidths) {
  std::int32_t i4 = 0;
  // The lower edge is -2147483647, one above the smallest 4-byte value, which is refused below.
  kxi8toi4(-2147483647, i4, errmes);
  EXPECT_EQ(i4, -2147483647);
  EXPECT_EQ(kxinti8(-5), -5);
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxi8toi4(-2147483648LL, i4, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-IntI8 is too small"));
  kx_testing::fresh_run r;
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxi8toi4(2147483648LL, i4, e); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-IntI8 is too large"));
}

}  // namespace
