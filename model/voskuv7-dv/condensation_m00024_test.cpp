// Condensation formulas of block m00024 through the routine runner.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00024 = CondensationCase;

// C00400 and C00403 from the same terms: equal, but a zero total is -0 in
// the "minus the sum" form and +0 in the "sum of negated terms" form. Set
// 2's one element is row 2 of set 13; row 1 (a NaN) is never read.
TEST_F(CondensationM00024, BothSignFormsOfTheSubsetSums) {
  const std::string s = state({"set 1 1", "set 2 1", "set 5 1", "set 13 2", "subset 14 2 13 : 2",
                               array("c00031", {2, 1, 1}, {"7fc00000", "40400000"})});
  struct row {
    const char* c74;
    const char* c400;
    const char* c403;
  } rows[] = {{"3fc00000", "bfc00000", "bfc00000"}, {"3f800000", "80000000", "00000000"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.c74);
    const std::string c74 = array("c00074", {1, 1}, {r.c74}) + "\n";
    EXPECT_EQ(result("s00437", s + c74 + array("c00400", {1}) + "\n"),
              clean("s00437", std::string("array c00400 r 1 1 : ") + r.c400));
    EXPECT_EQ(result("s00440", s + c74 + array("c00403", {1}) + "\n"),
              clean("s00440", std::string("array c00403 r 1 1 : ") + r.c403));
    EXPECT_EQ(result("s00438", s + c74 + array("c00401", {1, 1}) + "\n"),
              clean("s00438", std::string("array c00401 r 2 1 1 : ") + r.c400));
    EXPECT_EQ(result("s00441", s + c74 + array("c00404", {1, 1}) + "\n"),
              clean("s00441", std::string("array c00404 r 2 1 1 : ") + r.c403));
  }
}

// C00412 and C00413 over set 2: element 1 has c00011 and c00010 positive
// (c85 = 2, c86 = 3, c82 = 0.5: terms -3 and -6); element 2 has c00011
// positive and c00010 a NaN (a zero term); element 3 has c00011 a NaN.
TEST_F(CondensationM00024, GatedTermsOfC00412AndC00413) {
  const std::string s = state({"set 1 1", "set 2 3", "set 5 1",
                               array("c00011", {3, 1, 1}, {"3f800000", "3f800000", "7fc00000"}),
                               array("c00010", {3, 1, 1}, {"3f800000", "7fc00000", "3f800000"}),
                               array("c00085", {3, 1, 1}, {"40000000", "40000000", "40000000"}),
                               array("c00086", {3, 1}, {"40400000", "40400000", "40400000"}),
                               array("c00082", {1, 1}, {"3f000000"})});
  EXPECT_EQ(result("s00449", s + array("c00412", {1, 1}) + "\n"),
            clean("s00449", "array c00412 r 2 1 1 : 40400000"));
  EXPECT_EQ(result("s00450", s + array("c00413", {1, 1}) + "\n"),
            clean("s00450", "array c00413 r 2 1 1 : 40c00000"));
  // Without element 1 only the zero term is left: minus a zero sum, -0.
  const std::string t = state({"set 1 1", "set 2 2", "set 5 1", array("c00011", {2, 1, 1}, {"3f800000", "7fc00000"}),
                               array("c00010", {2, 1, 1}, {"7fc00000", "3f800000"}),
                               array("c00085", {2, 1, 1}, {"40000000", "40000000"}),
                               array("c00086", {2, 1}, {"40400000", "40400000"}), array("c00082", {1, 1}, {"3f000000"})});
  EXPECT_EQ(result("s00449", t + array("c00412", {1, 1}) + "\n"),
            clean("s00449", "array c00412 r 2 1 1 : 80000000"));
}

// A base coefficient plus an empty sum is the base itself.
TEST_F(CondensationM00024, BasePlusAnEmptySum) {
  const std::string s = state({"set 1 1", "set 2 1", array("c00055", {1, 0, 1}, {}), array("c00074", {0, 1}, {}),
                               array("c00198", {1}, {"42c80000"}), array("c00383", {1, 1}, {"40200000"}),
                               array("c00408", {1, 1})});
  EXPECT_EQ(result("s00445", s), clean("s00445", "array c00408 r 2 1 1 : 40200000"));
}

}  // namespace
