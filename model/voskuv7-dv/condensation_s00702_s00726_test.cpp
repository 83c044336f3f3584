// Condensation formulas C00665 to C00689 through the routine runner: the
// map selections, the counts as weights (a count of 0 still multiplies),
// the conditions on map values and the binary64 totals.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationS00702 = CondensationCase;

// Set 6 has five elements; set 9 is its elements 2 and 3 (map4), set 13
// lists them backwards (map13), set 14 falls on 2 and 5 (map22), set 15 on
// 3 (map25), set 17 on 1 and 2 (map34), set 18 on 2 (map36).
const std::string kMaps =
    "set 1 1\nset 5 1\nset 6 5\nset 9 2\nset 13 5\nset 14 2\nset 15 1\nset 17 2\nset 18 1\n"
    "subset 4 9 6 : 2 3\nsubset 13 6 13 : 5 4 3 2 1\nsubset 22 14 6 : 2 5\nsubset 25 15 6 : 3\n"
    "subset 34 17 6 : 1 2\nsubset 36 18 6 : 2\n";

struct map_case {
  const char* routine;
  std::string inputs;
  std::string result;    // the result array as given (its old values)
  std::string written;   // the result array as the routine leaves it
};

TEST_F(CondensationS00702, SelectionsCountsAndConditionsOverTheMaps) {
  // c00080 over set 6: 0, 2, 1, 1, 3; c00073 over set 13: 1 to 5.
  const std::string c080 = state({array("c00080", {5, 1, 1}, {"00000000", "40000000", "3f800000", "3f800000", "40400000"})});
  const std::string c073 = state({array("c00073", {5, 1, 1}, {"3f800000", "40000000", "40400000", "40800000", "40a00000"})});
  // c00077 = 0.5, c00143 over set 9: 2, 4; c00325 over set 17: 1, 2; c00326: 4.
  const std::string taxed = state({array("c00077", {1, 1}, {"3f000000"}), array("c00143", {2, 1, 1}, {"40000000", "40800000"})});
  const std::string c325 = state({array("c00325", {1, 2, 1}, {"3f800000", "40000000"}), array("c00326", {1, 1, 1}, {"40800000"})});
  const map_case cases[] = {
      // count over set 15 weights element 3 of set 6, found at position 3 of set 13
      {"s00702", c073, array("c00665", {1, 1}), "array c00665 r 2 1 1 : 40400000"},
      // the count over set 14 picks elements 2 and 5
      {"s00705", c080, array("c00668", {1, 1}), "array c00668 r 2 1 1 : 40a00000"},
      {"s00707", c080, array("c00670", {1, 1}), "array c00670 r 2 1 1 : 3f800000"},
      {"s00704", c080, array("c00667", {1, 2, 1}), "array c00667 r 3 1 2 1 : 40000000 40400000"},
      {"s00706", c080, array("c00669", {1, 1, 1}), "array c00669 r 3 1 1 1 : 3f800000"},
      // map34(j) = map4(i) only at (1, 2): -((0.5 - 1) * 2) = 1; map36(1) = map4(1)
      {"s00708", taxed, array("c00671", {2, 2, 1}), "array c00671 r 3 2 2 1 : 00000000 00000000 3f800000 00000000"},
      {"s00709", taxed, array("c00672", {2, 1, 1}), "array c00672 r 3 2 1 1 : 3f800000 00000000"},
      // element 2 of set 6 is hit from set 17 and from set 18: 1 + 1
      {"s00710", taxed, array("c00673", {2, 1, 1}), "array c00673 r 3 2 1 1 : 40000000 00000000"},
      {"s00711", taxed, array("c00674", {2, 1}), "array c00674 r 2 2 1 : 40000000 00000000"},
      {"s00712", taxed, array("c00675", {2, 1, 1}), "array c00675 r 3 2 1 1 : 40000000 00000000"},
      {"s00713", taxed, array("c00676", {2, 1}), "array c00676 r 2 2 1 : 40000000 00000000"},
      // counts over set 15 are 0 at element 2: -(-1 * 0) is +0 twice
      {"s00714", taxed, array("c00677", {2, 1, 1}), "array c00677 r 3 2 1 1 : 00000000 00000000"},
      {"s00715", taxed, array("c00678", {2, 1}), "array c00678 r 2 2 1 : 00000000 00000000"},
      // set 6 element 1 hit once, element 2 twice, the rest never: -0.5, -1, 0, 0, 0
      {"s00716", taxed, array("c00679", {1, 5, 1}),
       "array c00679 r 3 1 5 1 : bf000000 bf800000 00000000 00000000 00000000"},
      // weighted by the count over set 14 (0 at element 1, 1 at element 2): -0.5 * 0 gives +0 in the total
      {"s00717", taxed, array("c00680", {1, 5, 1}),
       "array c00680 r 3 1 5 1 : 00000000 bf800000 00000000 00000000 00000000"},
      {"s00718", taxed, array("c00681", {1, 5, 1}),
       "array c00681 r 3 1 5 1 : 00000000 00000000 00000000 00000000 00000000"},
      {"s00719", c325, array("c00682", {2, 1}), "array c00682 r 2 2 1 : 3f800000 40000000"},
      {"s00720", c325, array("c00683", {1, 1}), "array c00683 r 2 1 1 : 40800000"},
      {"s00721", c325, array("c00684", {1, 1}), "array c00684 r 2 1 1 : 40e00000"},
      {"s00722", c325, array("c00685", {1}), "array c00685 r 1 1 : 40e00000"},
      // map22: 2 (element 2 of set 17 and element 1 of set 18), then 5 (nothing)
      {"s00723", c325, array("c00686", {1, 2, 1}), "array c00686 r 3 1 2 1 : 40c00000 00000000"},
      {"s00724", c325, array("c00687", {1, 1}), "array c00687 r 2 1 1 : 40c00000"},
      {"s00725", c325, array("c00688", {1}), "array c00688 r 1 1 : 40c00000"},
      {"s00726", c325, array("c00689", {1, 1, 1}, {}, "40e00000"), "array c00689 r 3 1 1 1 : 00000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    EXPECT_EQ(result(c.routine, kMaps + c.inputs + c.result + "\n"), clean(c.routine, c.written));
  }
}

// A count of 0 still multiplies: a NaN where no element of the subset
// falls makes the element NaN.
TEST_F(CondensationS00702, ANaNMultipliedByACountOfZeroReachesTheResult) {
  const std::string c080 = array("c00080", {5, 1, 1}, {"7fc00000", "40000000", "3f800000", "3f800000", "40400000"});
  EXPECT_EQ(result("s00705", kMaps + c080 + "\n" + array("c00668", {1, 1}) + "\n"),
            clean("s00705", "array c00668 r 2 1 1 : 7fc00000"));
  const std::string c325 = state({array("c00325", {1, 2, 1}, {"7fc00000", "40000000"}), array("c00326", {1, 1, 1}, {"40800000"})});
  EXPECT_EQ(result("s00724", kMaps + c325 + array("c00687", {1, 1}) + "\n"),
            clean("s00724", "array c00687 r 2 1 1 : 7fc00000"));
  // The pick reads only the matching element: the NaN at element 1 is never read.
  EXPECT_EQ(result("s00704", kMaps + c080 + "\n" + array("c00667", {1, 2, 1}) + "\n"),
            clean("s00704", "array c00667 r 3 1 2 1 : 40000000 40400000"));
}

// The totals are binary64: 1 + 2^-24 + 2^-24 rounds once to 1 + 2^-23
// (a binary32 total would stay at 1). Empty summation sets give +0.
TEST_F(CondensationS00702, BinarySixtyFourTotalsAndEmptySets) {
  const std::string c080 = array("c00080", {5, 1, 1}, {"3f800000", "33800000", "33800000", "00000000", "00000000"});
  EXPECT_EQ(result("s00703", kMaps + c080 + "\n" + array("c00666", {1, 1}) + "\n"),
            clean("s00703", "array c00666 r 2 1 1 : 3f800001"));
  const std::string empty = "set 1 1\nset 5 1\nset 17 0\nset 18 0\nset 9 1\nset 6 1\nset 14 1\nsubset 4 9 6 : 1\nsubset 22 14 6 : 1\n";
  const std::string c325 = state({array("c00325", {1, 0, 1}), array("c00326", {1, 0, 1})});
  EXPECT_EQ(result("s00721", empty + c325 + array("c00684", {1, 1}, {}, "40e00000") + "\n"),
            clean("s00721", "array c00684 r 2 1 1 : 00000000"));
  EXPECT_EQ(result("s00723", empty + c325 + array("c00686", {1, 1, 1}, {}, "40e00000") + "\n"),
            clean("s00723", "array c00686 r 3 1 1 1 : 00000000"));
  const std::string taxed = state({array("c00077", {1, 1}, {"3f000000"}), array("c00143", {1, 1, 1}, {"40000000"})});
  EXPECT_EQ(result("s00712", empty + taxed + array("c00675", {1, 1, 1}, {}, "40e00000") + "\n"),
            clean("s00712", "array c00675 r 3 1 1 1 : 00000000"));
}

}  // namespace
