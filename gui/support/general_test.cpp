/*
 * Pins down the results of text-to-number conversion, character sets and number formatting with
 * literal expected values. Val reports through its code argument: 0 for success, otherwise the
 * 1-based position at which reading failed. The tests share no state, but within a test the
 * variables carry over from one call to the next, so the order of the lines matters.
 */
#include "gui/support/general.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace general {
namespace {

TEST(GeneralTest, ValConventions) {
  std::int32_t i = 99;
  int code;
  // The leading blank is refused at position 1. The 99 set above shows that a failed conversion
  // leaves the target alone.
  Val(" 12", i, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(i, 99);  // unchanged
  Val("12a", i, code);
  EXPECT_EQ(code, 3);
  Val("12", i, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(i, 12);
  Val("-", i, code);
  EXPECT_EQ(code, 2);  // the position after the end
  Val("0x1F", i, code);
  EXPECT_EQ(i, 31);
  Val("-$10", i, code);
  EXPECT_EQ(i, -16);
  // The largest value is 2147483647, so the tenth digit is the one that overflows.
  Val("2147483648", i, code);
  EXPECT_EQ(code, 10);  // overflow is a conversion error
  std::uint8_t b = 0;
  // A number too wide for the byte still gives code 0 and is cut to its low eight bits: 300 - 256
  // = 44.
  Val("300", b, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(b, 44);
  double d = 0;
  Val("1.5e2", d, code);
  EXPECT_EQ(d, 150);
  Val(".5", d, code);
  EXPECT_EQ(d, 0.5);
  std::uint32_t u = 0;
  EXPECT_THROW(Val("-1", u, code), rtl::ERangeError);
  // An unsigned 64-bit value takes a minus sign only before zero.
  std::uint64_t u64 = 9;
  Val("-0", u64, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(u64, 0u);
  u64 = 9;
  Val("-5", u64, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(u64, 9u);
  Val("18446744073709551615", u64, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(u64, ~std::uint64_t(0));
  std::int32_t v;
  EXPECT_FALSE(IsInt("", v));
  EXPECT_TRUE(IsInt("-7", v));
}

TEST(GeneralTest, CharacterSets) {
  EXPECT_EQ(CharRange('z', 'a'), LowerChars);
  EXPECT_EQ(PrintableChars.size(), 94u);
  EXPECT_TRUE(CharInSet('@', HeaderNameChars));
  EXPECT_FALSE(CharInSet('a', HeaderNameChars));
  EXPECT_EQ(NumberStartChars, "0123456789+-.");
}

TEST(GeneralTest, NumberTexts) {
  struct Case {
    double x;
    const char* want;
  };
  // 0.05 and 1e8 stay in plain notation, while 0.005 and 1e10 switch to 14 decimals and a
  // four-digit exponent.
  const Case cases[] = {{0, "0"},         {3, "3"},
                        {-0.5, "-0.5"},   {0.05, "0.05"},
                        {123.456, "123.456"}, {1e8, "100000000"},
                        {1e10, "1.00000000000000E+0010"}, {0.005, "5.00000000000000E-0003"},
                        {-1.5e-5, "-1.50000000000000E-0005"}, {1.0 / 3, "0.33333333333"}};
  for (const Case& c : cases) EXPECT_EQ(NumRep(c.x), c.want) << c.x;
  EXPECT_EQ(RemoveTrailingZero("3.0000"), "3");
  EXPECT_EQ(RemoveTrailingZero("0.50"), "0.5");
  // With no decimal point the last zero is part of the value and must stay.
  EXPECT_EQ(RemoveTrailingZero("120"), "120");
  EXPECT_EQ(RemoveTrailingZero("1.00000000000000E+0010"), "1.00000000000000E+0010");
  EXPECT_EQ(DigitalSizeString(0), "0 bytes");
  EXPECT_EQ(DigitalSizeString(12), "12 bytes");
  EXPECT_EQ(DigitalSizeString(500), "500 bytes");
  EXPECT_EQ(DigitalSizeString(1536), "1.5KB");
  EXPECT_EQ(DigitalSizeString(1048576), "1MB");
  // LL makes the product 64 bits wide; 5368709120 does not fit a 32-bit int.
  EXPECT_EQ(DigitalSizeString(5LL * 1024 * 1024 * 1024), "5GB");
  EXPECT_EQ(Trim(" \t "), "");
}

}  // namespace
}  // namespace general
