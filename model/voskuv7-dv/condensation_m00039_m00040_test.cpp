// Condensation formulas of blocks m00039 and m00040 through the routine
// runner: the guarded reciprocals of the model totals (refused zeros, the
// first one recorded, NaN and infinity divided), the picks through subset
// 1, and the sums whose sign of zero the formulas fix.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00039To40 = CondensationCase;

// C00767 = -1/VXW: two zeros (+0 at (2,1), -0 at (2,2)) store 1 and the
// first is recorded with "c" and "r"; -1/+inf is -0. A NaN divides.
TEST_F(CondensationM00039To40, ReciprocalOfVxwRefusesEveryZero) {
  EXPECT_EQ(result("s00804", state({"set 1 2", "set 2 2",
                                    array("c00158", {2, 2}, {"40800000", "00000000", "7f800000", "80000000"}),
                                    array("c00767", {2, 2})})),
            (std::vector<std::string>{"fxresult 1", "routine s00804 ier 2 nzdz 0 nndz 0",
                                      "error s00804 code 2 divno 1 rval1 bf800000 rval2 00000000 ind c 2 2 r 1 1",
                                      "stop s00804 2", "array c00767 r 2 2 2 : be800000 3f800000 80000000 3f800000"}));
  EXPECT_EQ(
      result("s00804", state({"set 1 1", "set 2 1", array("c00158", {1, 1}, {"7fc00000"}), array("c00767", {1, 1})})),
      clean("s00804", "array c00767 r 2 1 1 : 7fc00000"));
}

// The reciprocals of the scalar totals: an empty set 1 makes the SUM of
// C00802 a zero (1 stored, no index recorded); C00804 of +inf is -0 and of
// NaN is NaN, without a report.
TEST_F(CondensationM00039To40, ScalarReciprocals) {
  EXPECT_EQ(result("s00839", state({"set 1 0", array("c00296", {0}), "array c00802 r 1 1 : 00000000"})),
            (std::vector<std::string>{"fxresult 1", "routine s00839 ier 2 nzdz 0 nndz 0",
                                      "error s00839 code 2 divno 1 rval1 bf800000 rval2 00000000 ind", "stop s00839 2",
                                      "array c00802 r 1 1 : 3f800000"}));
  for (const auto& [c632, c804] :
       {std::pair{"7f800000", "80000000"}, {"7fc00000", "7fc00000"}, {"c0800000", "3e800000"}}) {
    EXPECT_EQ(result("s00841", std::string("array c00632 r 1 1 : ") + c632 + "\narray c00804 r 1 1 : 00000000\n"),
              clean("s00841", std::string("array c00804 r 1 1 : ") + c804));
  }
}

// C00806 = -1/(-c00296): zeros at elements 3 (+0) and 5 (-0) store 1; the
// record holds element 3 and the denominator -0 as it was formed.
TEST_F(CondensationM00039To40, ZerosAtTwoElementsOfSet1) {
  EXPECT_EQ(
      result("s00843",
             state({"set 1 5", array("c00296", {5}, {"3f800000", "40000000", "00000000", "40800000", "80000000"}),
                    array("c00806", {5})})),
      (std::vector<std::string>{"fxresult 1", "routine s00843 ier 2 nzdz 0 nndz 0",
                                "error s00843 code 2 divno 1 rval1 bf800000 rval2 80000000 ind r 3 1", "stop s00843 2",
                                "array c00806 r 1 5 : 3f800000 3f000000 3f800000 3e800000 3f800000"}));
}

// The category totals: C00808 over the first |S19| columns (-1/-7.5),
// C00810 over the columns subset 93 selects (5 and 2: -1/-18); the other
// columns hold NaN. An empty set 19 (set 47) makes every total zero.
TEST_F(CondensationM00039To40, ReciprocalsOfTheCategoryTotals) {
  const std::string c288 =
      array("c00288", {1, 6}, {"3f800000", "40000000", "40900000", "7fc00000", "41800000", "7fc00000"});
  EXPECT_EQ(result("s00845", state({"set 1 1", "set 19 3", c288, array("c00808", {1})})),
            clean("s00845", "array c00808 r 1 1 : 3e088889"));
  EXPECT_EQ(
      result("s00847", state({"set 1 1", "set 19 6", "set 47 2", "subset 93 47 19 : 5 2", c288, array("c00810", {1})})),
      clean("s00847", "array c00810 r 1 1 : 3d638e39"));
  EXPECT_EQ(result("s00845", state({"set 1 2", "set 19 0", array("c00288", {2, 6}), array("c00808", {2})})),
            (std::vector<std::string>{"fxresult 1", "routine s00845 ier 2 nzdz 0 nndz 0",
                                      "error s00845 code 2 divno 1 rval1 bf800000 rval2 00000000 ind r 1 1",
                                      "stop s00845 2", "array c00808 r 1 2 : 3f800000 3f800000"}));
  EXPECT_EQ(result("s00847", state({"set 1 1", "set 19 6", "set 47 0", c288, array("c00810", {1})})),
            (std::vector<std::string>{"fxresult 1", "routine s00847 ier 2 nzdz 0 nndz 0",
                                      "error s00847 code 2 divno 1 rval1 bf800000 rval2 00000000 ind r 1 1",
                                      "stop s00847 2", "array c00810 r 1 1 : 3f800000"}));
}

// C00814 = -(0.5*c00808)*c00288(a, 2) once set 19 reaches the second
// category, whatever the other columns hold; +0 below it.
TEST_F(CondensationM00039To40, C00814TakesTheSecondCategory) {
  const std::string in =
      array("c00808", {1}, {"3fc00000"}) + "\n" +
      array("c00288", {1, 6}, {"7fc00000", "40400000", "7f800000", "7fc00000", "7fc00000", "7fc00000"}) + "\n" +
      array("c00814", {1}) + "\n";
  for (const auto& [set19, c814] : {std::pair{"1", "00000000"}, {"2", "c0100000"}, {"5", "c0100000"}}) {
    EXPECT_EQ(result("s00851", "set 1 1\nset 19 " + std::string(set19) + "\n" + in),
              clean("s00851", std::string("array c00814 r 1 1 : ") + c814))
        << set19;
  }
}

// The pick of C00768: the bracket (-2 at k = 1, +0 at k = 2) multiplies
// every product, so a NaN at the unselected k reaches the result; C00801
// likewise with c00178 but without the final minus.
TEST_F(CondensationM00039To40, PicksThroughSubset1) {
  const std::string s =
      state({"set 1 1", "set 2 2", "set 3 1", "subset 1 3 2 : 1", array("c00030", {1, 1}, {"40000000"}),
             array("c00767", {2, 1}, {"40400000", "40a00000"})});
  EXPECT_EQ(result("s00805", s + state({array("c00158", {2, 1}, {"3f800000", "40000000"}), array("c00768", {1, 1})})),
            clean("s00805", "array c00768 r 2 1 1 : 40c00000"));
  EXPECT_EQ(result("s00805", s + state({array("c00158", {2, 1}, {"3f800000", "7fc00000"}), array("c00768", {1, 1})})),
            clean("s00805", "array c00768 r 2 1 1 : ffc00000"));
  const std::string t = state({"set 1 1", "set 2 2", "set 3 1", "subset 1 3 2 : 1",
                               array("c00180", {1, 1}, {"40000000"}), array("c00801", {1, 1})});
  EXPECT_EQ(result("s00838", t + array("c00178", {2, 1}, {"40400000", "40a00000"}) + "\n"),
            clean("s00838", "array c00801 r 2 1 1 : c0c00000"));
  EXPECT_EQ(result("s00838", t + array("c00178", {2, 1}, {"40400000", "7fc00000"}) + "\n"),
            clean("s00838", "array c00801 r 2 1 1 : 7fc00000"));
}

// C00766 adds each product and then c00340 to its binary64 total: two
// terms of 3*2^-26 after 1 give 1 + 2^-23 (a binary32 sum per k gives 1).
TEST_F(CondensationM00039To40, C00766AddsItsTwoTermsOneAfterTheOther) {
  EXPECT_EQ(result("s00803", state({"set 1 1", "set 5 2", array("c00072", {2, 1}, {"40000000", "3f800000"}),
                                    array("c00421", {2, 1}, {"3f800000", "3f800000"}),
                                    array("c00340", {2, 1}, {"33400000", "33400000"}), array("c00766", {1})})),
            clean("s00803", "array c00766 r 1 1 : 3f800001"));
}

// Negated sums store -0 when empty (sets 2 or 1), the (c00072 - 1) sums +0.
TEST_F(CondensationM00039To40, SignOfEmptySums) {
  EXPECT_EQ(result("s00806", state({"set 1 1", "set 2 0", "set 3 1", array("c00158", {0, 1}), array("c00767", {0, 1}),
                                    array("c00524", {1, 0, 1}), array("c00769", {1, 1})})),
            clean("s00806", "array c00769 r 2 1 1 : 80000000"));
  EXPECT_EQ(result("s00834", state({"set 1 0", "set 2 1", "set 3 1", array("c00160", {1, 0}), array("c00597", {1, 0}),
                                    array("c00472", {1, 1, 0}), array("c00797", {1, 1})})),
            clean("s00834", "array c00797 r 2 1 1 : 80000000"));
  EXPECT_EQ(result("s00802", state({"set 1 1", "set 2 1", "set 5 0", "set 13 1", "subset 14 2 13 : 1",
                                    array("c00072", {0, 1}), array("c00031", {1, 0, 1}), array("c00765", {1, 1})})),
            clean("s00802", "array c00765 r 2 1 1 : 00000000"));
  // -SUM of products in binary32 left to right: (1.1*0.7)*1.3 + (2.9*0.3)*5.1.
  EXPECT_EQ(result("s00806", state({"set 1 1", "set 2 2", "set 3 1", array("c00158", {2, 1}, {"3f8ccccd", "4039999a"}),
                                    array("c00767", {2, 1}, {"3f333333", "3e99999a"}),
                                    array("c00524", {1, 2, 1}, {"3fa66666", "40a33333"}), array("c00769", {1, 1})})),
            clean("s00806", "array c00769 r 2 1 1 : c0ae0419"));
}

}  // namespace
