// Condensation formulas of block m00025 through the routine runner: the
// ratio C00434 with its refused zero divisors, and the gated sums that
// read it.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using ::testing::ElementsAre;
using CondensationM00025 = CondensationCase;

// c86*c82 = 2, 0, 3, 1, 1 give -1/(p-1) = -1, 1, -0.5, then two zero
// divisors: 1 stored, the first (c = 4) recorded with -1 and the divisor,
// error code 2; where c00010 is a NaN the condition fails and 1 is stored.
TEST_F(CondensationM00025, C00434RefusesEveryZeroDivisor) {
  const std::string s = state({"set 1 1", "set 2 6", "set 5 1",
                               array("c00011", {6, 1, 1}, {}, "3f800000"),
                               array("c00010", {6, 1, 1},
                                     {"3f800000", "3f800000", "3f800000", "3f800000", "3f800000", "7fc00000"}),
                               array("c00086", {6, 1},
                                     {"40000000", "00000000", "40400000", "3f800000", "3f800000", "3f800000"}),
                               array("c00082", {1, 1}, {"3f800000"}), array("c00434", {6, 1, 1})});
  EXPECT_THAT(result("s00471", s),
              ElementsAre("fxresult 1", "routine s00471 ier 2 nzdz 0 nndz 0",
                          "error s00471 code 2 divno 1 rval1 bf800000 rval2 00000000 ind c 4 2 a 1 5 r 1 1",
                          "stop s00471 2",
                          "array c00434 r 3 6 1 1 : bf800000 3f800000 bf000000 3f800000 3f800000 3f800000"));
}

// Where c00011 fails for every k of set 2, C00435 is the binary64 1 less a
// zero sum (1) and C00436 is minus a zero sum (-0); where c00011 holds and
// c00010 fails, the term c84*c434 times 0 is formed as written, so an
// infinite c84 makes it a NaN.
TEST_F(CondensationM00025, GatedSumsReadingC00434) {
  const std::string base = state({"set 1 1", "set 2 1", "set 5 1", array("c00086", {1, 1}, {"40000000"}),
                                  array("c00082", {1, 1}, {"3f800000"}), array("c00434", {1, 1, 1}, {"3f800000"})});
  const std::string off = base + state({array("c00011", {1, 1, 1}, {"00000000"}), array("c00010", {1, 1, 1}, {"3f800000"}),
                                        array("c00084", {1, 1, 1}, {"40000000"})});
  EXPECT_EQ(result("s00472", off + array("c00435", {1, 1}) + "\n"), clean("s00472", "array c00435 r 2 1 1 : 3f800000"));
  EXPECT_EQ(result("s00473", off + array("c00436", {1, 1}) + "\n"), clean("s00473", "array c00436 r 2 1 1 : 80000000"));
  // Both conditions hold: 1 - (2*1)*(-(2*1)) = 5; -((2*1)*(-2)) = 4.
  const std::string on = base + state({array("c00011", {1, 1, 1}, {"3f800000"}), array("c00010", {1, 1, 1}, {"3f800000"}),
                                       array("c00084", {1, 1, 1}, {"40000000"})});
  EXPECT_EQ(result("s00472", on + array("c00435", {1, 1}) + "\n"), clean("s00472", "array c00435 r 2 1 1 : 40a00000"));
  EXPECT_EQ(result("s00473", on + array("c00436", {1, 1}) + "\n"), clean("s00473", "array c00436 r 2 1 1 : 40800000"));
  const std::string inf = base + state({array("c00011", {1, 1, 1}, {"3f800000"}), array("c00010", {1, 1, 1}, {"00000000"}),
                                        array("c00084", {1, 1, 1}, {"7f800000"})});
  const auto r = result("s00473", inf + array("c00436", {1, 1}) + "\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_THAT(r[2], ::testing::MatchesRegex("array c00436 r 2 1 1 : [7f]f[c-f].....")) << "a NaN";
}

}  // namespace
