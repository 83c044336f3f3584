/*
 * Checks the run-time layer's text and number routines on literal inputs, comparing results, error
 * texts and stop positions. Two tests walk tables of cases, and one compares each pair from a list
 * of texts, so that equality, keys and hashes are held against one another. Some inputs contain
 * bytes that are not valid UTF-8, which the routines must take without failing. The tests share no
 * state and need no order.
 */
#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"

namespace rtl {
namespace {

TEST(SysUtilsTest, TrimRemovesControlCharactersAndBlanks) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("\x01 x "), "x ");
  EXPECT_EQ(TrimRight(" x \x1f"), " x");
  EXPECT_EQ(Trim("   "), "");
}

TEST(SysUtilsTest, CaseFoldingIsUnicodeAware) {
  EXPECT_EQ(AnsiUpperCase("äöü abc"), "ÄÖÜ ABC");
  EXPECT_EQ(AnsiLowerCase("ÄÖÜ ABC"), "äöü abc");
  EXPECT_EQ(UpperCase("äb"), "äB");  // ASCII only
  EXPECT_TRUE(AnsiSameText("Größe", "GRÖßE"));
  EXPECT_FALSE(SameText("ä", "Ä"));
  EXPECT_TRUE(SameText("Path", "PATH"));
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  EXPECT_LT(AnsiCompareStr("a", "B"), 0);
  // Both texts fold to "a", so the tie rule decides and puts lower case first; plain byte order
  // would say the opposite, 97 against 65.
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);
  EXPECT_EQ(AnsiCompareStr("a", "a"), 0);
  EXPECT_TRUE(AnsiStartsText("path=", "PATH=c:/x"));
  EXPECT_FALSE(AnsiStartsText("path=", "Paths=1"));
  // Invalid UTF-8 compares byte by byte instead of failing.
  EXPECT_EQ(AnsiCompareText("\xE4", "\xE4"), 0);
  // The stray byte is copied as it stands, and the letters on both sides of it are still
  // converted.
  EXPECT_EQ(AnsiUpperCase("a\xE4z"), "A\xE4Z");
}

// The order without regard to case: ASCII letters fold alone, the rest by
// code point (an invalid byte as its value), a shorter text first.
TEST(SysUtilsTest, TextOrderAsATable) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // The pair "a_" and "AZ" shows that folding goes to lower case: "_" is 95 and "z" is 122, while
  // "Z" at 90 would come before "_". "größe" sorts after "GRÖSSE" because ß stays one character,
  // 223, compared with "s", 115. The literal before "elvin" is split because its "e" would
  // otherwise be read as a further digit of the hexadecimal escape.
  const Case cases[] = {
      {"abc", "ABD", -1},          {"ABD", "abc", 1},         {"ab", "abC", -1},        {"", "", 0},
      {"Ab[", "aB[", 0},           {"a_", "AZ", -1},           {"abä", "ABÄ", 0},        {"abä", "abz", 1},
      {"x\xE4y", "X\xE4Y", 0},    {"x\xE4", "x\xE5", -1},    {"a", "a\xE4", -1},       {"Zä", "a", 1},
      {"größe", "GRÖSSE", 1},      {"\xE2\x84\xAA" "elvin", "kelvin", 0},
  };
  for (const Case& c : cases) {
    const int got = AnsiCompareText(c.a, c.b);
    // The test relies on the sign alone, so a result of 37 is reduced to 1 - 0 = 1 and one of -5
    // to 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << "\"" << c.a << "\" and \"" << c.b << "\"";
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.sign == 0) << "\"" << c.a << "\" and \"" << c.b << "\"";
  }
}

// The key of a text is equal for two texts exactly when they are the same
// text by AnsiSameText.
TEST(SysUtilsTest, TextKeysAreEqualExactlyForTheSameText) {
  const char* texts[] = {"Größe", "GRÖßE", "größe", "Grosse", "apple", "APPLE", "Apples", "",
                         "\xE4", "\xC3\xA4", "\xC3\x84", "\xC3", "Kelvin", "\xE2\x84\xAA" "elvin", "a\xE4z"};
  for (const char* a : texts)
    for (const char* b : texts) {
      // Fails in both directions: for equal keys of differing texts and for different keys of the
      // same text.
      EXPECT_EQ(AnsiTextKey(a) == AnsiTextKey(b), AnsiSameText(a, b)) << "\"" << a << "\" and \"" << b << "\"";
      // A hash can be held to one direction only, since differing texts may share a value.
      if (AnsiSameText(a, b)) {
        EXPECT_EQ(AnsiTextHash(a), AnsiTextHash(b)) << "\"" << a << "\" and \"" << b << "\"";
      }
      if (std::string_view(a) == b) {
        EXPECT_EQ(TextHash(a), TextHash(b));
      }
    }
  // Not one value for every text: the hash picks a slot of a table.
  EXPECT_NE(AnsiTextHash("apple"), AnsiTextHash("apples"));
  EXPECT_NE(AnsiTextHash("Year 1998"), AnsiTextHash("Year 1999"));
  EXPECT_NE(TextHash("Apple"), TextHash("apple"));
}

TEST(SysUtilsTest, QuotingRoundTrips) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  std::size_t pos = 0;
  EXPECT_EQ(AnsiExtractQuotedStr("\"a\"\"b\",c", pos, '"'), "a\"b");
  // The quoted part fills bytes 0 to 5, with the doubled quote at 2 and 3 and the closing one at
  // 5, so pos ends on the comma at 6.
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(AnsiDequotedStr("\"x\"", '"'), "x");
  // The quote opened at the start closes before the end, so this is not one quoted text and comes
  // back whole.
  EXPECT_EQ(AnsiDequotedStr("\"x\" \"y\"", '"'), "\"x\" \"y\"");
}

TEST(SysUtilsTest, StringReplace) {
  EXPECT_EQ(StringReplace("a.b.c", ".", "/", rfReplaceAll), "a/b/c");
  EXPECT_EQ(StringReplace("a.b.c", ".", "/", rfNone), "a/b.c");
  EXPECT_EQ(StringReplace("ABab", "ab", "x", rfReplaceAll | rfIgnoreCase), "xx");
}

TEST(SysUtilsTest, IntegerConversions) {
  EXPECT_EQ(StrToInt(" 42"), 42);
  EXPECT_EQ(StrToInt("-0x1F"), -31);
  // Hexadecimal may fill all 32 bits and is taken as a bit pattern, while the decimal 2147483648
  // below is refused as one past the largest value.
  EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToIntDef("12a", 7), 7);
  EXPECT_EQ(StrToIntDef("", 7), 7);
  EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
  try {
    (void)StrToInt("4 2");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'4 2' is not a valid integer value");
  }
  std::int64_t v;
  int code;
  Val("12x", v, code);
  EXPECT_EQ(code, 3);
  Val("123", v, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v, 123);
  EXPECT_EQ(IntToHex(255, 4), "00FF");
}

// The one integer parser both the run-time layer and the support library
// convert through: the code is 0 or the 1-based position where the text
// stops being an integer within the limit of its sign.
TEST(SysUtilsTest, IntegerTextSignMagnitudeAndCode) {
  struct Case {
    const char* name;
    std::string_view text;
    std::uint64_t max_pos, max_neg;
    int code;
    bool negative;
    std::uint64_t magnitude;
  };
  const std::uint64_t all = ~std::uint64_t(0);
  // A limit is tested digit by digit: 2147483648 against 2147483647 passes nine digits and stops
  // at the tenth, so the code is 10. A text that ends too early gives its length + 1, so "0x"
  // gives 3.
  const Case cases[] = {
      {"blanks before the number are skipped", "  42", 100, 100, 0, false, 42},
      {"a sign, then hexadecimal after $", "-$1F", 100, 100, 0, true, 31},
      {"hexadecimal after 0x", "+0xff", 255, 0, 0, false, 255},
      {"the positive limit itself", "2147483647", 0x7FFFFFFF, 0x80000000, 0, false, 0x7FFFFFFF},
      {"one past the positive limit fails at its last digit", "2147483648", 0x7FFFFFFF, 0x80000000, 10, false, 0},
      {"the negative limit differs from the positive", "-2147483648", 0x7FFFFFFF, 0x80000000, 0, true, 0x80000000},
      {"a negative limit of zero takes only zero", "-0", all, 0, 0, true, 0},
      {"and refuses any other digit", "-5", all, 0, 2, true, 0},
      {"the largest unsigned value", "18446744073709551615", all, 0, 0, false, all},
      {"beyond it", "18446744073709551616", all, 0, 20, false, 0},
      {"a bad character", "12x", 100, 100, 3, false, 0},
      {"a sign alone ends too early", "-", 100, 100, 2, true, 0},
      {"an empty text ends too early", "", 100, 100, 1, false, 0},
      {"a hexadecimal prefix alone", "0x", 100, 100, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool negative = false;
    std::uint64_t magnitude = 0;
    EXPECT_EQ(ParseIntegerText(c.text, negative, magnitude, c.max_pos, c.max_neg), c.code);
    // The sign is compared for failing texts too, so the parser must set it before it stops: "-5"
    // with a negative limit of 0 gives code 2 and negative true.
    EXPECT_EQ(negative, c.negative);
    if (c.code == 0) {
      EXPECT_EQ(magnitude, c.magnitude);
    }
  }
}

TEST(SysUtilsTest, FloatConversions) {
  EXPECT_DOUBLE_EQ(StrToFloat(" -1.5e3 "), -1500);
  EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloat("5."), 5);
  double d;
  EXPECT_FALSE(TryStrToFloat("1,5", d));
  EXPECT_FALSE(TryStrToFloat("1e", d));
  EXPECT_FALSE(TryStrToFloat("", d));
  // A value beyond the range of a double, about 1.8E308, is refused instead of becoming infinity.
  EXPECT_FALSE(TryStrToFloat("1e999", d));
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 2.5), 2.5);
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", comma), 1.5);
  int code;
  Val("1.5x", d, code);
  EXPECT_EQ(code, 4);
  Val("2.25", d, code);
  EXPECT_EQ(code, 0);
  EXPECT_DOUBLE_EQ(d, 2.25);
  EXPECT_THROW((void)StrToFloat("abc"), EConvertError);
}

TEST(SysUtilsTest, FileNameParts) {
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  // The dot belongs to the folder name, so the name part "b" has no extension.
  EXPECT_EQ(ExtractFileExt("/a.d/b"), "");
  EXPECT_EQ(ExtractFileExt("/a/b.tar.gz"), ".gz");
  // With no extension to replace, the new one is appended and the dot in the folder is left alone.
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".log"), "/a.d/b.log");
  EXPECT_EQ(ChangeFileExt("x.cmf", ""), "x");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
}

}  // namespace
}  // namespace rtl
