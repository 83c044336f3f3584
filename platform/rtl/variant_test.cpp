/*
 * Pins the text forms, the conversions with their error text, and the equality rules of Variant.
 */
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace rtl {
namespace {

TEST(VariantTest, TextForms) {
  EXPECT_EQ(VarToStr(Variant()), "");
  EXPECT_EQ(VarToStr(Variant::Null()), "");
  EXPECT_EQ(VarToStrDef(Variant::Null(), "n/a"), "n/a");
  EXPECT_EQ(VarToStr(Variant(true)), "True");
  EXPECT_EQ(VarToStr(Variant(-7)), "-7");
  EXPECT_EQ(VarToStr(Variant(0.1)), "0.1");
  EXPECT_EQ(VarToStr(Variant("x")), "x");
}

TEST(VariantTest, Conversions) {
  EXPECT_EQ(Variant("12").AsInt64(), 12);
  // Together with 3.5 giving 4 below, this tells half-to-even from half-up, which would give 3
  // here.
  EXPECT_EQ(Variant("2.5").AsInt64(), 2);  // halves to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsDouble(), 1.25);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_EQ(Variant().AsInt64(), 0);
  try {
    (void)Variant("abc").AsDouble();
    // Reached only when the conversion returns without throwing, so a missing exception fails the
    // test.
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message, "Could not convert variant of type (UnicodeString) into type (Double)");
  }
  EXPECT_THROW((void)Variant::Null().AsInt64(), EVariantTypeCastError);
}

TEST(VariantTest, Equality) {
  // An integer and a real meet as doubles, whereas text "1" is not parsed for a comparison.
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_NE(Variant("1"), Variant(1));
  EXPECT_EQ(Variant(), Variant());
  EXPECT_NE(Variant(), Variant::Null());
}

}  // namespace
}  // namespace rtl
