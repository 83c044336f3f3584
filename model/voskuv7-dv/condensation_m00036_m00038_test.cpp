// Condensation formulas of blocks m00036 to m00038 through the routine
// runner: counts and selections over subsets 22, 25, 34 and 36, the scaled
// VFP term, the C00733 source positions, the differences weighed over set
// 5 and the sign pairs, each against bit patterns derived by hand.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00036To38 = CondensationCase;

// C00690: set 6 of three; set 15 is position 1, set 17 positions 1 and 2,
// set 18 position 1. j = 2 of set 17 counts 0, so c00690 = 0.75 + 0.5 =
// 1.25; a NaN there still reaches the result (0 times NaN); with set 15
// empty every count is 0.
TEST_F(CondensationM00036To38, CountedSumOfC00690) {
  const std::string subsets =
      state({"set 1 1", "set 5 1", "set 6 3", "set 17 2", "set 18 1", "subset 34 17 6 : 1 2", "subset 36 18 6 : 1"});
  const std::string c326 = array("c00326", {1, 1, 1}, {"3f000000"});
  const std::string out = array("c00690", {1, 1}) + "\n";
  const std::string in15 = state({"set 15 1", "subset 25 15 6 : 1"});
  struct row {
    std::string sets, c325, c690;
  };
  const row rows[] = {
      {in15, array("c00325", {1, 2, 1}, {"3f400000", "40400000"}), "3fa00000"},
      {in15, array("c00325", {1, 2, 1}, {"3f400000", "7fc00000"}), "7fc00000"},
      {"set 15 0\n", array("c00325", {1, 2, 1}, {"3f400000", "40400000"}), "00000000"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(result("s00727", subsets + r.sets + r.c325 + "\n" + c326 + "\n" + out),
              clean("s00727", "array c00690 r 2 1 1 : " + r.c690))
        << r.c690;
  }
}

// Set 6 of three; subset 22 (set 14) is positions 2 and 3, subset 34 (set
// 17) positions 1 and 2, subset 36 (set 18) position 2, subset 13 maps set
// 6 to rows 3, 1, 2 of VFP. Position 2 lies in sets 17 and 18, position 3
// in neither: C00707 at i = 2 is the VFP term alone.
TEST_F(CondensationM00036To38, SelectedAndCountedSumsWithTheVfpTerm) {
  const std::string s = state({
      "set 1 1",
      "set 5 2",
      "set 6 3",
      "set 13 3",
      "set 14 2",
      "set 17 2",
      "set 18 1",
      "subset 13 6 13 : 3 1 2",
      "subset 22 14 6 : 2 3",
      "subset 34 17 6 : 1 2",
      "subset 36 18 6 : 2",
      array("c00343", {2, 1, 2}, {"3fc00000", "41200000", "400ccccd", "41a00000"}),
      array("c00344", {2, 1, 1}, {"42c83333", "447a0000"}),
      array("c00031", {3, 2, 1}, {"40e33333", "3e99999a", "40b00000", "3fd9999a", "4039999a", "4134cccd"}),
      array("c00198", {1}, {"40400000"}),
  });
  EXPECT_EQ(result("s00744", s + array("c00707", {2, 2, 1}) + "\n"),
            clean("s00744", "array c00707 r 3 2 2 1 : 42cc2c8b 447efcbc bc1374bd bdb22d0e"));
  EXPECT_EQ(result("s00745", s + array("c00708", {2, 1}) + "\n"),
            clean("s00745", "array c00708 r 2 2 1 : 42cc27ef 447ef72b"));
  EXPECT_EQ(result("s00746", s + array("c00709", {1}) + "\n"), clean("s00746", "array c00709 r 1 1 : 448c3e14"));
  // C00715 reads c00343 only at the selected k: a NaN at k = 1 (position
  // 1, in no element of set 14) does not reach it. C00716 counts it 0 times
  // and so does get the NaN.
  const std::string t = state({
      "set 1 1",
      "set 5 1",
      "set 6 3",
      "set 14 2",
      "set 17 2",
      "set 18 1",
      "subset 22 14 6 : 2 3",
      "subset 34 17 6 : 1 2",
      "subset 36 18 6 : 2",
      array("c00343", {1, 1, 2}, {"7fc00000", "40000000"}),
      array("c00344", {1, 1, 1}, {"3f800000"}),
  });
  EXPECT_EQ(result("s00752", t + array("c00715", {1, 2, 1}) + "\n"),
            clean("s00752", "array c00715 r 3 1 2 1 : 40400000 00000000"));
  EXPECT_EQ(result("s00753", t + array("c00716", {1, 1}) + "\n"), clean("s00753", "array c00716 r 2 1 1 : 7fc00000"));
}

// C00733 over the two sources: at the first, c00479 less each
// (0.01*c00052)*c00198; at the second c00479 alone, whatever c00052 holds,
// a -0 stored as +0.
TEST_F(CondensationM00036To38, C00733TakesDitaxAtTheFirstSourceOnly) {
  const std::string sets = state({"set 1 1", "set 2 2", "set 20 2", array("c00198", {1}, {"40000000"})});
  EXPECT_EQ(
      result("s00770", sets + state({array("c00052", {2, 1}, {"40400000", "40a00000"}),
                                     array("c00479", {2, 1}, {"3f800000", "40200000"}), array("c00733", {2, 1})})),
      clean("s00770", "array c00733 r 2 2 1 : 3f570a3e 40200000"));
  EXPECT_EQ(
      result("s00770", sets + state({array("c00052", {2, 1}, {"7f800000", "3f800000"}),
                                     array("c00479", {2, 1}, {"3f800000", "80000000"}), array("c00733", {2, 1})})),
      clean("s00770", "array c00733 r 2 2 1 : ff800000 00000000"));
}

// (c00315 - c00316*c00072)*c00080 in binary32, subtracted: -0x3F0D0E59
// (formed in binary64 it would round to -0x3F0D0E5A). C00734 and C00736
// are the same formula.
TEST_F(CondensationM00036To38, DifferencesWeighedWithVashr) {
  const std::string s = state({"set 1 1", "set 5 1", "set 6 1", "set 9 1", array("c00315", {1, 1, 1}, {"3f8ccccd"}),
                               array("c00316", {1, 1, 1}, {"3f333333"}), array("c00072", {1, 1}, {"3fa66666"}),
                               array("c00080", {1, 1, 1}, {"4039999a"})});
  EXPECT_EQ(result("s00771", s + array("c00734", {1, 1, 1}) + "\n"),
            clean("s00771", "array c00734 r 3 1 1 1 : bf0d0e59"));
  EXPECT_EQ(result("s00773", s + array("c00736", {1, 1, 1}) + "\n"),
            clean("s00773", "array c00736 r 3 1 1 1 : bf0d0e59"));
}

// A coefficient joined to an empty SUM keeps its value, a -0 becoming +0
// (C00732, C00735); C00740 = c00685 + SUM(-(c00323 - c00324*c00072)*c00666).
TEST_F(CondensationM00036To38, EarlierTotalsPlusWeighedSums) {
  EXPECT_EQ(result("s00769", state({"set 1 2", array("c00477", {2}, {"3fc00000", "80000000"}), array("c00052", {0, 2}),
                                    array("c00198", {2}), array("c00732", {2})})),
            clean("s00769", "array c00732 r 1 2 : 3fc00000 00000000"));
  EXPECT_EQ(result("s00772", state({"set 1 1", "set 9 2", array("c00674", {2, 1}, {"3fc00000", "80000000"}),
                                    array("c00315", {2, 0, 1}), array("c00316", {2, 0, 1}), array("c00072", {0, 1}),
                                    array("c00666", {0, 1}), array("c00735", {2, 1})})),
            clean("s00772", "array c00735 r 2 2 1 : 3fc00000 00000000"));
  EXPECT_EQ(result("s00777", state({"set 1 1", "set 5 2", array("c00323", {2, 1}, {"3f8ccccd", "4039999a"}),
                                    array("c00324", {2, 1}, {"3f333333", "3e99999a"}),
                                    array("c00072", {2, 1}, {"3fa66666", "40a33333"}),
                                    array("c00666", {2, 1}, {"4039999a", "3fd9999a"}),
                                    array("c00685", {1}, {"3e99999a"}), array("c00740", {1})})),
            clean("s00777", "array c00740 r 1 1 : c0251eb9"));
}

// C00760 = -C00759 where the total is not zero; a zero total (or set 2
// empty) gives -0 in both.
TEST_F(CondensationM00036To38, EyevSumsAreASignPair) {
  struct row {
    std::string set2, c188, c190, c759, c760;
  };
  const row rows[] = {
      {"set 2 2", array("c00188", {2, 1}, {"3fc00000", "3f000000"}), array("c00190", {2, 1}, {"40000000", "40800000"}),
       "bf800000", "3f800000"},
      {"set 2 2", array("c00188", {2, 1}, {"40000000", "00000000"}), array("c00190", {2, 1}, {"3f800000", "3f800000"}),
       "80000000", "80000000"},
      {"set 2 0", array("c00188", {0, 1}), array("c00190", {0, 1}), "80000000", "80000000"},
  };
  for (const row& r : rows) {
    const std::string s = state({"set 1 1", r.set2, r.c188, r.c190});
    EXPECT_EQ(result("s00796", s + array("c00759", {1}) + "\n"), clean("s00796", "array c00759 r 1 1 : " + r.c759));
    EXPECT_EQ(result("s00797", s + array("c00760", {1}) + "\n"), clean("s00797", "array c00760 r 1 1 : " + r.c760));
  }
}

// C00764 reads VFP only at the rows subset 14 gives (3 and 1): NaN in row 2.
TEST_F(CondensationM00036To38, C00764ReadsVfpThroughSubset14) {
  EXPECT_EQ(result("s00801", state({"set 1 2", "set 2 2", "set 5 1", "set 13 3", "subset 14 2 13 : 3 1",
                                    array("c00072", {1, 2}, {"3fc00000", "40400000"}),
                                    array("c00031", {3, 1, 2},
                                          {"40000000", "7fc00000", "40e33333", "40a00000", "7fc00000", "3e99999a"}),
                                    array("c00764", {2, 1})})),
            clean("s00801", "array c00764 r 2 2 1 : c084cccd c1300000"));
}

}  // namespace
