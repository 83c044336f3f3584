/*
 * The tests pin the exact text that Format, FloatToStr and FloatToStrF produce, and the errors
 * Format raises. Successful calls are compared with literal strings, partly through tables of
 * cases; failing calls are checked by exception type and, for two of them, by message. The
 * expected number texts rely on the default format settings using a point for decimals and a comma
 * for thousands.
 */
#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace rtl {
namespace {

TEST(FormatTest, IntegerAndTextSpecifiers) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {Format("Unable to open %s file.%s", {"x.ini", " Locked"}), "Unable to open x.ini file. Locked"},
      {Format("%d", {-42}), "-42"},
      {Format("%5d|%-5d|", {42, 42}), "   42|42   |"},
      {Format("%.3d", {-5}), "-005"},
      {Format("%u", {7u}), "7"},
      {Format("%x %.4x", {255, 10}), "FF 000A"},
      {Format("%.2s", {"abcdef"}), "ab"},
      {Format("%6s|%-6s|", {"ab", "ab"}), "    ab|ab    |"},
      {Format("%*d", {4, 7}), "   7"},
      {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {Format("100%%", {}), "100%"},
      {Format("%s", {'c'}), "c"},
      {Format("%s=%d", {std::string("n"), std::int64_t{1} << 40}), "n=1099511627776"},
      {Format("%4s|", {"\xC3\xA4"}), "   \xC3\xA4|"},  // width counts characters
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatTest, FloatSpecifiers) {
  EXPECT_EQ(Format("%f", {1.5}), "1.50");
  EXPECT_EQ(Format("%.0f", {2.5}), "3");  // halves round away from zero
  // Nothing remains after rounding to two places, so the minus sign must go too.
  EXPECT_EQ(Format("%.2f", {-0.001}), "0.00");
  EXPECT_EQ(Format("%.3f", {1234.5678}), "1234.568");
  EXPECT_EQ(Format("%n", {1234567.891}), "1,234,567.89");
  EXPECT_EQ(Format("%e", {1.0}), "1.00000000000000E+000");
  // Three significant digits, hence two after the point, and an exponent padded to three digits.
  EXPECT_EQ(Format("%.3e", {-12345.0}), "-1.23E+004");
  EXPECT_EQ(Format("%g", {0.1}), "0.1");
  EXPECT_EQ(Format("%8.2f|", {3.14159}), "    3.14|");
}

TEST(FormatTest, VariantArguments) {
  Variant n(12), s("abc"), d(2.5), e;
  // The empty Variant is accepted by %s and yields no text, while %d and %f refuse an empty one.
  EXPECT_EQ(Format("%d %s %f [%s]", {n, s, d, e}), "12 abc 2.50 []");
}

TEST(FormatTest, ErrorsRaiseConvertError) {
  try {
    (void)Format("%d", {"x"});
    // Reached only if Format returned normally, so a missing exception fails the test.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Format '%d' invalid or incompatible with argument");
  }
  try {
    (void)Format("%s and %s", {"x"});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "No argument for format '%s and %s'");
  }
  // In turn: a float argument for %s, an unknown type letter, and a lone % at the end of the text.
  EXPECT_THROW((void)Format("%s", {1.5}), EConvertError);
  EXPECT_THROW((void)Format("%q", {1}), EConvertError);
  EXPECT_THROW((void)Format("abc%", {}), EConvertError);
}

TEST(FloatToStrTest, GeneralFormWith15Digits) {
  struct Case {
    double v;
    const char* want;
  };
  // The pairs around 15 integer digits and around 0.0001 mark where plain notation gives way to
  // the exponent form.
  const Case cases[] = {
      {0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-1.25e100, "-1.25E100"},
      {99999999999999.99, "100000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FloatToStr(c.v), c.want);
  }
  // Rounding to 15 digits carries 999999999999999.9 up to a sixteenth integer digit, which is past
  // the precision and forces the exponent form.
  EXPECT_EQ(FloatToStr(999999999999999.9), "1E15");
  EXPECT_EQ(FloatToStr(1.0 / 0.0), "INF");
  EXPECT_EQ(FloatToStr(-1.0 / 0.0), "-INF");
}

TEST(FloatToStrTest, FixedAndExponentForms) {
  EXPECT_EQ(FloatToStrF(1.5e-5, TFloatFormat::ffExponent, 15, 4), "1.50000000000000E-0005");
  EXPECT_EQ(FloatToStrF(0, TFloatFormat::ffExponent, 3, 2), "0.00E+00");
  EXPECT_EQ(FloatToStrF(0.995, TFloatFormat::ffFixed, 15, 2), "1.00");
  // Fixed form is given up when the integer part needs more than 15 digits.
  EXPECT_EQ(FloatToStrF(1e20, TFloatFormat::ffFixed, 15, 2), "1E20");
  EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffNumber, 15, 1), "-1,234.5");
}

}  // namespace
}  // namespace rtl
