// Condensation formulas of block m00027 through the routine runner: the
// sign pairs and the position formulas over set 20.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00027 = CondensationCase;

// C00465 and C00470 from the same products: exact negatives, a zero being
// -0 in C00465 and +0 in C00470. Products 1.5*2 and (-3)*1 cancel.
TEST_F(CondensationM00027, SignPairsOfTheProductSums) {
  const std::string s = state({"set 1 1", "set 2 2", array("c00028", {2, 1, 1}, {"3fc00000", "c0400000"}),
                               array("c00375", {2, 1, 1}, {"40000000", "3f800000"})});
  EXPECT_EQ(result("s00502", s + array("c00465", {1, 1}) + "\n"), clean("s00502", "array c00465 r 2 1 1 : 80000000"));
  EXPECT_EQ(result("s00507", s + array("c00470", {1, 1}) + "\n"), clean("s00507", "array c00470 r 2 1 1 : 00000000"));
  const std::string t = state({"set 1 1", "set 2 2", array("c00028", {2, 1, 1}, {"3fc00000", "40400000"}),
                               array("c00375", {2, 1, 1}, {"40000000", "3f800000"})});
  EXPECT_EQ(result("s00502", t + array("c00465", {1, 1}) + "\n"), clean("s00502", "array c00465 r 2 1 1 : 40c00000"));
  EXPECT_EQ(result("s00507", t + array("c00470", {1, 1}) + "\n"), clean("s00507", "array c00470 r 2 1 1 : c0c00000"));
}

// Set 20 is built in with two elements. C00475: -(SUM(-c49)*(0.01*c198)) at
// the first, the same with c50 at the second; C00478 alike with its
// products; C00479 only at the second (+0 at the first). With set 2 empty
// every element of C00475 and C00478 is -0 and C00479's second is -0.
TEST_F(CondensationM00027, PositionFormulasOverSet20) {
  const std::string s = state({"set 1 1", "set 2 1", "set 20 2", array("c00049", {1, 1}, {"40000000"}),
                               array("c00050", {1, 1}, {"40800000"}), array("c00052", {1, 1}, {"40000000"}),
                               array("c00053", {1, 1}, {"40800000"}), array("c00198", {1}, {"42c80000"})});
  EXPECT_EQ(result("s00512", s + array("c00475", {2, 1}) + "\n"),
            clean("s00512", "array c00475 r 2 2 1 : 40000000 40800000"));
  EXPECT_EQ(result("s00515", s + array("c00478", {2, 1}) + "\n"),
            clean("s00515", "array c00478 r 2 2 1 : 40000000 40800000"));
  EXPECT_EQ(result("s00516", s + array("c00479", {2, 1}, {}, "40e00000") + "\n"),
            clean("s00516", "array c00479 r 2 2 1 : 00000000 c0800000"));
  const std::string e = state({"set 1 1", "set 20 2", array("c00049", {0, 1}), array("c00050", {0, 1}),
                               array("c00052", {0, 1}), array("c00053", {0, 1}), array("c00198", {1}, {"42c80000"})});
  EXPECT_EQ(result("s00512", e + array("c00475", {2, 1}) + "\n"),
            clean("s00512", "array c00475 r 2 2 1 : 80000000 80000000"));
  EXPECT_EQ(result("s00515", e + array("c00478", {2, 1}) + "\n"),
            clean("s00515", "array c00478 r 2 2 1 : 80000000 80000000"));
  EXPECT_EQ(result("s00516", e + array("c00479", {2, 1}, {}, "40e00000") + "\n"),
            clean("s00516", "array c00479 r 2 2 1 : 00000000 80000000"));
}

// A base plus a double sum that is zero keeps the base (C00485 = c00372).
TEST_F(CondensationM00027, BasePlusAZeroSum) {
  const std::string s = state({"set 1 1", "set 2 1", "set 3 1", array("c00127", {1, 1, 1, 1}, {"00000000"}),
                               array("c00116", {1, 1}, {"40000000"}), array("c00375", {1, 1, 1}, {"40000000"}),
                               array("c00372", {1, 1}, {"3fc00000"}), array("c00485", {1, 1})});
  EXPECT_EQ(result("s00522", s), clean("s00522", "array c00485 r 2 1 1 : 3fc00000"));
}

}  // namespace
