// Condensation formulas of block m00022 through the routine runner.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00022 = CondensationCase;

// C00352 by the position of j in set 21 (built in with 8 elements): the
// eight sums. c00198 = 100 makes the factor exactly 1.
TEST_F(CondensationM00022, C00352ChoosesItsSumByPosition) {
  const std::string s = state({"set 1 1", "set 2 1", "set 5 1", "set 6 1", "set 21 8",
                               array("c00058", {1, 1, 1}, {"3f800000"}), array("c00044", {1, 1, 1}, {"40000000"}),
                               array("c00060", {1, 1, 1}, {"40400000"}), array("c00056", {1, 1, 1}, {"40800000"}),
                               array("c00055", {1, 1, 1}, {"41000000"}), array("c00049", {1, 1}, {"41800000"}),
                               array("c00050", {1, 1}, {"42000000"}), array("c00053", {1, 1}, {"3f800000"}),
                               array("c00052", {1, 1}, {"40000000"}), array("c00046", {1, 1}, {"40800000"}),
                               array("c00047", {1, 1}, {"40800000"}), array("c00061", {1, 1, 1}, {"40a00000"}),
                               array("c00063", {1, 1, 1}, {"40c00000"}), array("c00198", {1}, {"42c80000"}),
                               array("c00352", {1, 8})});
  EXPECT_EQ(result("s00389", s),
            clean("s00389", "array c00352 r 2 1 8 : 3f800000 40a00000 41400000 42400000 40400000 41000000 "
                            "40a00000 40c00000"));
}

// C00353 to C00355 are +0 after the first position of set 21; at the first,
// the factor times the weighted sum over set 6 (set-6 element 1 in set 17,
// element 2 in both subsets): -(1)*(0.5*2 + 1*4) = -5, -(1)*(2 + 2*4) = -10,
// -(1)*(-2 - 4) = 6.
std::string zeros7() {
  std::string z;
  for (int k = 0; k < 7; ++k) z += " 00000000";
  return z;
}
TEST_F(CondensationM00022, FirstPositionOfSet21Only) {
  const std::string s = state({"set 1 1", "set 5 1", "set 6 2", "set 17 2", "set 18 1", "set 21 8",
                               "subset 34 17 6 : 1 2", "subset 36 18 6 : 2",
                               array("c00058", {2, 1, 1}, {"40000000", "40800000"}), array("c00077", {1, 1}, {"3f000000"}),
                               array("c00198", {1}, {"42c80000"})});
  EXPECT_EQ(result("s00390", s + array("c00353", {1, 8, 1}, {}, "40e00000") + "\n"),
            clean("s00390", "array c00353 r 3 1 8 1 : c0a00000" + zeros7()));
  EXPECT_EQ(result("s00391", s + array("c00354", {1, 8, 1}, {}, "40e00000") + "\n"),
            clean("s00391", "array c00354 r 3 1 8 1 : c1200000" + zeros7()));
  EXPECT_EQ(result("s00392", s + array("c00355", {1, 8, 1}, {}, "40e00000") + "\n"),
            clean("s00392", "array c00355 r 3 1 8 1 : 40c00000" + zeros7()));
}

// C00350 takes the binary32 product c198*0.01*c58 before the binary64
// count (3: set-6 element 1 twice in set 17, once in set 18): 0.9 and 1.7
// give bd3c01a4, where the whole product in binary64 would give bd3c01a3.
// C00349 forms c58*(c198*0.01) first, then its c00077 weight (1 each).
TEST_F(CondensationM00022, FactorsAroundACountAreCombinedInBinary32First) {
  const std::string s = state({"set 1 1", "set 5 1", "set 6 1", "set 17 2", "set 18 1", "subset 34 17 6 : 1 1",
                               "subset 36 18 6 : 1", array("c00058", {1, 1, 1}, {"3fd9999a"}),
                               array("c00198", {1}, {"3f666666"}), array("c00077", {1, 1}, {"3f800000"})});
  EXPECT_EQ(result("s00387", s + array("c00350", {1, 1, 1}) + "\n"),
            clean("s00387", "array c00350 r 3 1 1 1 : bd3c01a4"));
  EXPECT_EQ(result("s00386", s + array("c00349", {1, 1, 1}) + "\n"),
            clean("s00386", "array c00349 r 3 1 1 1 : bd3c01a4"));
}

}  // namespace
