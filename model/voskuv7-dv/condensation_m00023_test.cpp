// Condensation formulas of block m00023 through the routine runner.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00023 = CondensationCase;

// C00370 subtracts its six coefficients in the stated order after A + B:
// 2^53 + 1 + 1 rounds back to 2^53 each time, and c00047 = 2^53 then
// cancels it, so the total is 0 and C00370 is -(1*0) = -0 (subtracting
// c00047 first would leave 2 and give -2).
TEST_F(CondensationM00023, C00370FollowsItsStepOrder) {
  const std::string s = state(
      {"set 1 1", "set 2 1", "set 5 1", array("c00056", {1, 1, 1}, {"da000000"}), array("c00055", {1, 1, 1}),
       array("c00050", {1, 1}, {"bf800000"}), array("c00049", {1, 1}, {"bf800000"}),
       array("c00047", {1, 1}, {"5a000000"}), array("c00046", {1, 1}), array("c00053", {1, 1}),
       array("c00052", {1, 1}), array("c00061", {1, 1, 1}), array("c00063", {1, 1, 1}),
       array("c00198", {1}, {"42c80000"}), array("c00370", {1, 1}, {}, "40e00000")});
  EXPECT_EQ(result("s00407", s), clean("s00407", "array c00370 r 2 1 1 : 80000000"));
}

// Terms over set 2 only where c00010 > 0; a NaN fails. Column 1 of set 5:
// c00010 = 1, NaN; column 2: 0, NaN (no term: the negated sums are -0).
TEST_F(CondensationM00023, ConditionalSumsOverSet2) {
  const std::string s =
      state({"set 1 1", "set 2 2", "set 5 2",
             array("c00010", {2, 2, 1}, {"3f800000", "7fc00000", "00000000", "7fc00000"}),
             array("c00044", {2, 2, 1}, {"40000000", "40400000", "40800000", "40a00000"}),
             array("c00082", {2, 1}, {"3f000000", "3f000000"}), array("c00198", {1}, {"42c80000"})});
  EXPECT_EQ(result("s00423", s + array("c00386", {2, 1}) + "\n"),
            clean("s00423", "array c00386 r 2 2 1 : bf800000 80000000"));
  EXPECT_EQ(result("s00424", s + array("c00387", {2, 1}) + "\n"),
            clean("s00424", "array c00387 r 2 2 1 : c0000000 80000000"));
  EXPECT_EQ(result("s00425", s + array("c00388", {2, 1}, {}, "40e00000") + "\n"),
            clean("s00425", "array c00388 r 2 2 1 : bf800000 00000000"));
  EXPECT_EQ(result("s00426", s + array("c00389", {2, 1}, {}, "40e00000") + "\n"),
            clean("s00426", "array c00389 r 2 2 1 : c0000000 00000000"));
}

// Two minus signs: the plain sum to the last bit, but -0 over an empty set;
// the set-13 rows outside subset 14 are never read (row 2 holds a NaN).
TEST_F(CondensationM00023, DoubleMinusSumsAndTheirSubsetRows) {
  const std::string s = state({"set 1 1", "set 2 2", "set 5 1", "set 13 3", "subset 14 2 13 : 3 1",
                               array("c00073", {3, 1, 1}, {"3f800000", "7fc00000", "33800000"})});
  // 2^-24 + 1 in binary64, rounded once: 1 (3f800000).
  EXPECT_EQ(result("s00417", s + array("c00380", {1, 1}) + "\n"),
            clean("s00417", "array c00380 r 2 1 1 : 3f800000"));
  EXPECT_EQ(result("s00419", state({"set 1 1", "set 5 1", array("c00076", {0, 1, 1}, {}),
                                    array("c00382", {1, 1}, {}, "40e00000")})),
            clean("s00419", "array c00382 r 2 1 1 : 80000000"));
}

}  // namespace
