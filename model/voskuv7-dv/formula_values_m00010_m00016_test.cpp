// Values of the formula routines of blocks m00010 to m00016 through the
// routine runner, against bit patterns worked out by hand from the
// evaluation rules; inputs are chosen where another order or precision
// would round differently, where a zero-divide value takes a quotient's
// place, and where two statements write the same element.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class Voskuv7DvLaterFormulaValues : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  static std::vector<std::string> result(const std::string& body) {
    std::istringstream in("fxcase 1\n" + body);
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The records of a routine that ran without error, then its arrays.
  static std::vector<std::string> ran(const std::string& name, const std::string& counts,
                                      std::initializer_list<std::string> arrays) {
    std::vector<std::string> v = {"fxresult 1", "routine " + name + " ier 0 " + counts};
    v.insert(v.end(), arrays.begin(), arrays.end());
    return v;
  }
};

// ---- m00010 ----

TEST_F(Voskuv7DvLaterFormulaValues, XshrsaveevTakesNdzvalAndRefusesZeroOverZero) {
  // r = 1: 1 / 0 takes ndzval (0.5); r = 2: 0 / 0 is refused, 1.0 stored,
  // the record names r at 2.
  EXPECT_THAT(result("routine s00176\nset 1 2\nreal ndzval 3f000000\narray c00181 r 1 2 : 00000000 00000000\n"
                     "array c00193 r 1 2 : 3f800000 00000000\narray c00196 r 1 2 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00176 ier 3 nzdz 0 nndz 1",
                          "error s00176 code 3 divno 1 rval1 00000000 rval2 00000000 ind r 2 1", "stop s00176 3",
                          "array c00196 r 1 2 : 3f000000 3f800000"));
}

TEST_F(Voskuv7DvLaterFormulaValues, EvscalfactMultipliesItsTwoQuotientsInBinary64) {
  // (1/3) * (1/3) rounded once is 3de38e39; binary32 quotients and product
  // would give 3de38e3a.
  EXPECT_EQ(result("routine s00178\nset 1 1\narray c00043 r 1 1 : 40400000\narray c00094 r 1 1 : 40400000\n"
                   "array c00181 r 1 1 : 3f800000\narray c00197 r 1 1 : 3f800000\narray c00198 r 1 1 : 00000000\n"),
            ran("s00178", "nzdz 0 nndz 0", {"array c00198 r 1 1 : 3de38e39"}));
  // The second quotient 0 / 0: division 2 refused, 1.0 in its place.
  EXPECT_THAT(result("routine s00178\nset 1 1\narray c00043 r 1 1 : 00000000\narray c00094 r 1 1 : 40000000\n"
                     "array c00181 r 1 1 : 00000000\narray c00197 r 1 1 : 3f800000\n"
                     "array c00198 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s00178 ier 3 nzdz 0 nndz 0",
                          "error s00178 code 3 divno 2 rval1 00000000 rval2 00000000 ind r 1 1", "stop s00178 3",
                          "array c00198 r 1 1 : 3f000000"));
}

TEST_F(Voskuv7DvLaterFormulaValues, BoutaxMultipliesTheQuotientOrItsDefaultBy100) {
  // (3 - 1) / 3 * 100 in binary64 is 42855555 (a binary32 quotient gives
  // 42855556); 0 / 0 gives 100 * zdzval, 2 / 0 gives 100 * ndzval.
  EXPECT_EQ(result("routine s00195\nset 1 1\nset 5 3\nreal zdzval 3e000000\nreal ndzval 3e800000\n"
                   "array c00203 r 2 3 1 : 3f800000 00000000 c0000000\n"
                   "array c00213 r 2 3 1 : 40400000 00000000 00000000\n"
                   "array c00214 r 2 3 1 : 00000000 00000000 00000000\n"),
            ran("s00195", "nzdz 1 nndz 1", {"array c00214 r 2 3 1 : 42855555 41480000 41c80000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, BvosAddsEachFlowToItsTotalOnItsOwn) {
  // 2^24 + 1 + 1 in one binary64 total is 2^24 + 2 (4b800001); adding the
  // pair in binary32 first would lose both ones.
  EXPECT_EQ(result("routine s00183\nset 1 1\nset 2 1\nset 5 1\nset 6 1\narray c00200 r 3 1 1 1 : 3f800000\n"
                   "array c00201 r 3 1 1 1 : 4b800000\narray c00202 r 3 1 1 1 : 3f800000\n"
                   "array c00203 r 2 1 1 : 00000000\n"),
            ran("s00183", "nzdz 0 nndz 0", {"array c00203 r 2 1 1 : 4b800001"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, BvcbAddsTheStockTermsOfTheMappedCommoditiesOnly) {
  // Set 3 is element 2 of set 2: commodity 1 gets 0.5 + 1, commodity 2
  // 0.5 + 2 + 10.
  EXPECT_EQ(result("routine s00192\nset 1 1\nset 2 2\nset 3 1\nsubset 1 3 2 : 2\n"
                   "array c00204 r 3 2 1 1 : 3f000000 3f000000\narray c00209 r 2 2 1 : 3f800000 40000000\n"
                   "array c00210 r 2 1 1 : 41200000\narray c00211 r 2 2 1 : 41100000 41100000\n"),
            ran("s00192", "nzdz 0 nndz 0", {"array c00211 r 2 2 1 : 3fc00000 41480000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, BinctaxOverAnEmptySet5IsZero) {
  EXPECT_EQ(result("routine s00197\nset 1 1\nset 6 2\narray c00212 r 3 2 0 1 :\narray c00215 r 3 2 0 1 :\n"
                   "array c00216 r 2 2 1 : 41100000 41100000\n"),
            ran("s00197", "nzdz 0 nndz 0", {"array c00216 r 2 2 1 : 00000000 00000000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, M00010SetsBothZeroDivideValuesToZeroOutsidePostSimulationPasses2And3) {
  // Only BOUTAX runs (first pass); its 0 / 0 then gives 0.
  std::string body = "block m00010\nset 1 1\nset 5 1\nreal zdzval 3e000000\nreal ndzval 3e800000\n"
                     "array c00203 r 2 1 1 : 00000000\narray c00213 r 2 1 1 : 00000000\n"
                     "array c00214 r 2 1 1 : 41100000\n";
  for (int igno : {991, 1000, 1012, 1014}) body += "do " + std::to_string(igno) + " n\n";
  for (int igno = 1102; igno <= 1137; ++igno) {
    if (igno != 1131) body += "do " + std::to_string(igno) + " n\n";
  }
  const std::vector<std::string> out = result("flag fstpas 1\n" + body);
  EXPECT_THAT(out, Contains("zdef 00000000 00000000"));
  EXPECT_THAT(out, Contains("routine s00195 ier 0 nzdz 1 nndz 0"));
  EXPECT_EQ(out.back(), "array c00214 r 2 1 1 : 00000000");
  // Post-simulation pass 3: neither value is touched, and the first-pass
  // statements are left out.
  const std::vector<std::string> post = result("flag postsimpass3 1\n" + body);
  EXPECT_THAT(post, ::testing::Not(Contains(::testing::StartsWith("zdef"))));
  EXPECT_THAT(post, Contains("skip s00195 pass"));
}

// ---- m00011 ----

TEST_F(Voskuv7DvLaterFormulaValues, TaxRatesTakeTheDefaultTimes100) {
  struct rate_case {
    const char* routine;
    const char* operands;  // the arrays read
    const char* out;       // the written array's name and shape
  };
  // Element 1: 0 over 0 (100 * zdzval = 12.5); element 2: nonzero over 0
  // (100 * ndzval = 25); element 3: (3 - 1) / 3 * 100.
  const rate_case cases[] = {
      {"s00211", "array c00228 r 3 3 1 1 : 00000000 40400000 40a00000\n"
                 "array c00229 r 3 3 1 1 : 00000000 00000000 40400000\n",
       "c00230 r 3 3 1 1"},
      {"s00213", "array c00204 r 3 3 1 1 : 00000000 40400000 3f800000\n"
                 "array c00231 r 3 3 1 1 : 00000000 00000000 40400000\n",
       "c00232 r 3 3 1 1"},
  };
  for (const rate_case& c : cases) {
    SCOPED_TRACE(c.routine);
    EXPECT_EQ(result(std::string("routine ") + c.routine +
                     "\nset 1 1\nset 2 3\nreal zdzval 3e000000\nreal ndzval 3e800000\n" + c.operands + "array " +
                     c.out + " : 00000000 00000000 00000000\n"),
              ran(c.routine, "nzdz 1 nndz 1", {std::string("array ") + c.out + " : 41480000 41c80000 42855555"}));
  }
  // BETAX likewise over BEVFB.
  EXPECT_EQ(result("routine s00214\nset 1 1\nset 5 1\nset 6 2\nreal zdzval 3e000000\nreal ndzval 3e800000\n"
                   "array c00200 r 3 2 1 1 : 00000000 40400000\narray c00208 r 3 2 1 1 : 00000000 00000000\n"
                   "array c00233 r 3 2 1 1 : 00000000 00000000\n"),
            ran("s00214", "nzdz 1 nndz 1", {"array c00233 r 3 2 1 1 : 41480000 41c80000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, M00011SetsHalfForNonzeroOverZeroInPostSimulationPasses) {
  std::vector<std::string> expected = {"fxresult 1"};
  for (int r = 199; r <= 216; ++r) expected.push_back("skip s00" + std::to_string(r) + " pass");
  expected.emplace_back("zdef 3e000000 3f000000");
  EXPECT_EQ(result("block m00011\nflag postsimpass2 1\nreal zdzval 3e000000\nreal ndzval 3e800000\n"), expected);
  expected.pop_back();
  EXPECT_EQ(result("block m00011\nreal zdzval 3e000000\nreal ndzval 3e800000\n"), expected);
}

// ---- m00012 ----

TEST_F(Voskuv7DvLaterFormulaValues, WelfareColumnsOverEmptyAndFullSets) {
  // Set 21 empty: column 1 is 0; the other columns keep 9.
  const std::string nines = " 41100000 41100000 41100000 41100000 41100000 41100000";
  EXPECT_EQ(result("routine s00217\nset 1 1\narray c00236 r 2 1 7 : 41100000" + nines +
                   "\narray v00292 r 2 1 8 : 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 "
                   "3f800000\n"),
            ran("s00217", "nzdz 0 nndz 0", {"array c00236 r 2 1 7 : 00000000" + nines}));
  // Set 22 of 2: column 3 is CNTtechr(1, r) + CNTtechr(2, r).
  EXPECT_EQ(result("routine s00219\nset 1 1\nset 22 2\narray c00236 r 2 1 7 : 41100000" + nines +
                   "\narray v00298 r 2 7 1 : 3f800000 40000000 40800000 40800000 40800000 40800000 40800000\n"),
            ran("s00219", "nzdz 0 nndz 0",
                {"array c00236 r 2 1 7 : 41100000 41100000 40400000 41100000 41100000 41100000 41100000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, MappingsHoldTheirPositions) {
  EXPECT_EQ(result("routine s00224\nset 27 4\narray c00237 i 1 4 : 0 0 0 0\n"),
            ran("s00224", "nzdz 0 nndz 0", {"array c00237 i 1 4 : 1 2 3 4"}));
  EXPECT_EQ(result("routine s00225\nset 26 3\narray c00238 i 1 3 : 7 7 7\n"),
            ran("s00225", "nzdz 0 nndz 0", {"array c00238 i 1 3 : 1 2 3"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, CntalleffSumsThroughTheActivityMapping) {
  // UACT2ACTS (2, 1); subset 39 puts activity 1 at position 3, activity 2 at
  // position 1; position 2 keeps 9.
  EXPECT_EQ(result("routine s00228\nset 1 1\nset 2 2\nset 5 2\nset 26 2\nset 28 3\nsubset 39 26 28 : 3 1\n"
                   "array c00238 i 1 2 : 2 1\narray c00239 r 2 3 1 : 41100000 41100000 41100000\n"
                   "array v00271 r 3 2 2 1 : 3f800000 40000000 40800000 41000000\n"),
            ran("s00228", "nzdz 0 nndz 0", {"array c00239 r 2 3 1 : 40400000 41100000 41400000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, CommodityMappingOutsideItsTargetSetStopsTheRun) {
  // Set 27 larger than set 2: position 3 of UCOM2COMM is 3, set 2 has 2.
  const std::string body =
      "routine s00227\nset 1 1\nset 2 2\nset 27 3\nset 28 3\nsubset 40 27 28 : 1 2 3\n"
      "array c00237 i 1 3 : 1 2 3\narray c00239 r 2 3 1 : 41100000 41100000 41100000\n"
      "array v00293 r 2 2 1 : 3f800000 40000000\n";
  // The check comes before the loops: CNTalleff is left as it was.
  EXPECT_THAT(result(body), ElementsAre("fxresult 1", "routine s00227 ier 0 nzdz 0 nndz 0", "stop s00227 stop",
                                        "array c00239 r 2 3 1 : 41100000 41100000 41100000"));
  EXPECT_THAT(run.out(), ::testing::HasSubstr("The value 3 in position 3 of set mapping 'UCOM2COMM'"));
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Set mapping goes out of range"));
  // Within set 2 the copy goes through the mapping.
  run.clear();
  EXPECT_EQ(result("routine s00227\nset 1 1\nset 2 2\nset 27 2\nset 28 3\nsubset 40 27 28 : 3 1\n"
                   "array c00237 i 1 2 : 2 1\narray c00239 r 2 3 1 : 41100000 41100000 41100000\n"
                   "array v00293 r 2 2 1 : 3f800000 40000000\n"),
            ran("s00227", "nzdz 0 nndz 0", {"array c00239 r 2 3 1 : 3f800000 41100000 40000000"}));
}

// ---- m00013 ----

TEST_F(Voskuv7DvLaterFormulaValues, FirmRateTermsStoreTheDefaultItself) {
  // d = 1 of FIRM(1, 1, 1, d, m): m = 1 is 0, m = 2 is 1 * 3 / 100, m = 3
  // is (1.1 - 1) * 100 / 1 (41200002), m = 4 is VDFP 2 over VDFB 0: ndzval
  // (0.25) itself. d = 2 keeps 9.
  const std::string sets = "set 1 1\nset 2 1\nset 5 1\nset 20 2\nset 34 4\nreal zdzval 3e000000\nreal ndzval 3e800000\n";
  const std::string firm = "array c00248 r 5 1 1 1 2 4 : 41100000 41100000 41100000 41100000 41100000 41100000 "
                           "41100000 41100000\n";
  EXPECT_EQ(result("routine s00240\n" + sets +
                   "array c00003 r 3 1 1 1 : 00000000\narray c00005 r 3 1 1 1 : 40000000\n"
                   "array c00202 r 3 1 1 1 : 3f8ccccd\narray c00207 r 3 1 1 1 : 3f800000\n" +
                   firm + "array v00002 r 3 1 1 1 : 40400000\n"),
            ran("s00240", "nzdz 0 nndz 1",
                {"array c00248 r 5 1 1 1 2 4 : 00000000 41100000 3cf5c28f 41100000 41200002 41100000 3e800000 "
                 "41100000"}));
  // BVDFB and BVDFP 0: zdzval (0.125), not 12.5, at m = 3; VDFP 0 over 0 too.
  EXPECT_EQ(result("routine s00240\n" + sets +
                   "array c00003 r 3 1 1 1 : 00000000\narray c00005 r 3 1 1 1 : 00000000\n"
                   "array c00202 r 3 1 1 1 : 00000000\narray c00207 r 3 1 1 1 : 00000000\n" +
                   firm + "array v00002 r 3 1 1 1 : 40400000\n"),
            ran("s00240", "nzdz 2 nndz 0",
                {"array c00248 r 5 1 1 1 2 4 : 00000000 41100000 00000000 41100000 3e000000 41100000 3e000000 "
                 "41100000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, UinctaxOverAnEmptySet5IsZeroOverZero) {
  EXPECT_EQ(result("routine s00233\nset 1 1\nset 6 2\nreal zdzval 3e000000\narray c00007 r 3 2 0 1 :\n"
                   "array c00008 r 3 2 0 1 :\narray c00243 r 2 2 1 : 00000000 00000000\n"),
            ran("s00233", "nzdz 2 nndz 0", {"array c00243 r 2 2 1 : 41480000 41480000"}));
  // Numerator (1 - 1) + (1 - 0), denominator 1 + 1: 100 * 0.5.
  EXPECT_EQ(result("routine s00233\nset 1 1\nset 5 2\nset 6 1\n"
                   "array c00007 r 3 1 2 1 : 3f800000 00000000\narray c00008 r 3 1 2 1 : 3f800000 3f800000\n"
                   "array c00243 r 2 1 1 : 00000000\n"),
            ran("s00233", "nzdz 0 nndz 0", {"array c00243 r 2 1 1 : 42480000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, OtaxTakesTheLaterStatementWhereTheMapsCoincide) {
  // Subset 51 gives rows 1 and 2, subset 52 row 2: row 2 holds CNTqo, row 3
  // keeps 9. The block's other formulas are switched off.
  std::string body =
      "block m00013\nset 1 1\nset 5 1\nset 6 2\nset 29 3\nsubset 51 6 29 : 1 2\nsubset 52 5 29 : 2\n"
      "array c00241 r 2 3 1 : 41100000 41100000 41100000\narray v00270 r 2 1 1 : 40a00000\n"
      "array v00272 r 2 2 1 : 3f800000 40000000\n";
  for (int igno : {1237, 1244, 1246, 1248, 1249, 1252, 1253, 1256, 1259, 1262, 1263, 1264, 1267, 1268, 1269,
                   1272, 1273, 1274}) {
    body += "do " + std::to_string(igno) + " n\n";
  }
  const std::vector<std::string> out = result(body);
  EXPECT_THAT(out, Contains("routine s00230 ier 0 nzdz 0 nndz 0"));
  EXPECT_THAT(out, Contains("routine s00231 ier 0 nzdz 0 nndz 0"));
  EXPECT_EQ(out.back(), "array c00241 r 2 3 1 : 3f800000 40a00000 41100000");
}

TEST_F(Voskuv7DvLaterFormulaValues, OutputChoosesByElementAndLeavesOtherRowsAlone) {
  // Set 5 is row 2 of set 29 (subset 52); row 1 keeps 9. m = 1 OTAX, 2
  // BMAKEACT * qo / 100, 3 BOUTAX, 4 UOUTAX.
  EXPECT_EQ(result("routine s00234\nset 1 1\nset 5 1\nset 29 2\nset 34 4\nsubset 52 5 29 : 2\n"
                   "array c00213 r 2 1 1 : 3f800000\narray c00214 r 2 1 1 : 40a00000\n"
                   "array c00241 r 2 2 1 : 41100000 40800000\narray c00242 r 2 1 1 : 40c00000\n"
                   "array c00244 r 3 2 1 4 : 41100000 41100000 41100000 41100000 41100000 41100000 41100000 "
                   "41100000\narray v00052 r 2 1 1 : 40400000\n"),
            ran("s00234", "nzdz 0 nndz 0",
                {"array c00244 r 3 2 1 4 : 41100000 40800000 41100000 3cf5c28f 41100000 40a00000 41100000 "
                 "40c00000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, ASet34LargerThanItsBuiltInExtentStopsBeforeWriting) {
  // A run refuses such a set at allocation; a routine run on its own stops
  // rather than write past OUTPUT's four elements.
  EXPECT_THAT(result("routine s00234\nset 1 1\nset 5 1\nset 29 1\nset 34 5\nsubset 52 5 29 : 1\n"
                     "array c00213 r 2 1 1 : 3f800000\narray c00214 r 2 1 1 : 40a00000\n"
                     "array c00241 r 2 1 1 : 40800000\narray c00242 r 2 1 1 : 40c00000\n"
                     "array c00244 r 3 1 1 4 : 41100000 41100000 41100000 41100000\n"
                     "array v00052 r 2 1 1 : 40400000\n"),
              ElementsAre("fxresult 1", "routine s00234 ier 0 nzdz 0 nndz 0", "stop s00234 stop",
                          "array c00244 r 3 1 1 4 : 41100000 41100000 41100000 41100000"));
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Set 34 has 5 elements; the program was built for at most 4"));
}

// ---- m00014 ----

TEST_F(Voskuv7DvLaterFormulaValues, WtotSharesOverAZeroTotalTakeTheDefaults) {
  // N = 3; WTOT(1, 1, 1..3) = 1, -1, 0 sums to 0: slice N + 1 has numerator
  // 2 * 3 (ndzval), slice N + 2 numerator 3 * 0 (zdzval), slice N + 3
  // -(2 * 3) (ndzval, not negated). Position p is stored at ((p - 1) mod 3
  // + 1, (p - 1) div 3 + 1): the slices are the second column.
  const std::string common =
      "set 1 1\nset 2 1\nset 32 3\nreal zdzval 3e000000\nreal ndzval 3e800000\n"
      "array v00245 r 2 1 1 : 40000000\narray v00246 r 2 1 1 : 00000000\narray v00247 r 2 1 1 : 40000000\n"
      "array v00294 r 1 1 : 40400000\n";
  const std::string wtot = "array c00260 r 4 1 1 3 2 : 3f800000 bf800000 00000000 41100000 41100000 41100000\n";
  EXPECT_EQ(result("routine s00265\n" + common + wtot),
            ran("s00265", "nzdz 0 nndz 1", {"array c00260 r 4 1 1 3 2 : 3f800000 bf800000 00000000 3e800000 "
                                            "41100000 41100000"}));
  EXPECT_EQ(result("routine s00266\n" + common + wtot),
            ran("s00266", "nzdz 1 nndz 0", {"array c00260 r 4 1 1 3 2 : 3f800000 bf800000 00000000 41100000 "
                                            "3e000000 41100000"}));
  EXPECT_EQ(result("routine s00267\n" + common + wtot),
            ran("s00267", "nzdz 0 nndz 1", {"array c00260 r 4 1 1 3 2 : 3f800000 bf800000 00000000 41100000 "
                                            "41100000 3e800000"}));
  // A total of 4: 6 / 4 and -6 / 4.
  const std::string four = "array c00260 r 4 1 1 3 2 : 3f800000 40000000 3f800000 41100000 41100000 41100000\n";
  EXPECT_EQ(result("routine s00265\n" + common + four),
            ran("s00265", "nzdz 0 nndz 0", {"array c00260 r 4 1 1 3 2 : 3f800000 40000000 3f800000 3fc00000 "
                                            "41100000 41100000"}));
  EXPECT_EQ(result("routine s00267\n" + common + four),
            ran("s00267", "nzdz 0 nndz 0", {"array c00260 r 4 1 1 3 2 : 3f800000 40000000 3f800000 41100000 "
                                            "41100000 bfc00000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, WtotOverAnEmptySet32WritesItsSharesAtPositions1To3) {
  // N = 0: the total is empty (0), so slice 1 (N + 1) takes ndzval where its
  // numerator is not 0.
  EXPECT_EQ(result("routine s00265\nset 1 1\nset 2 1\nreal ndzval 3e800000\narray v00245 r 2 1 1 : 40000000\n"
                   "array v00294 r 1 1 : 40400000\n"
                   "array c00260 r 4 1 1 3 2 : 41100000 41100000 41100000 41100000 41100000 41100000\n"),
            ran("s00265", "nzdz 0 nndz 1", {"array c00260 r 4 1 1 3 2 : 3e800000 41100000 41100000 41100000 "
                                            "41100000 41100000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, UmtaxTakesTheDefaultTimes100) {
  EXPECT_EQ(result("routine s00254\nset 1 1\nset 2 2\nreal zdzval 3e000000\nreal ndzval 3e800000\n"
                   "array c00028 r 3 2 1 1 : 00000000 00000000\narray c00029 r 3 2 1 1 : 00000000 3f800000\n"
                   "array c00253 r 3 2 1 1 : 00000000 00000000\n"),
            ran("s00254", "nzdz 1 nndz 1", {"array c00253 r 3 2 1 1 : 41480000 41c80000"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, InvestmentElement1HoldsAtaxElement3AfterTheBlock) {
  // s00251 copies ATAX(i, 3, r, d) over the 0 the agent terms left at m = 1.
  EXPECT_EQ(result("routine s00251\nset 1 1\nset 2 1\nset 20 2\n"
                   "array c00245 r 4 1 4 1 2 : 3f800000 40000000 40400000 40800000 40a00000 40c00000 40e00000 "
                   "41000000\n"
                   "array c00251 r 4 1 1 2 4 : 00000000 00000000 41100000 41100000 41100000 41100000 41100000 "
                   "41100000\n"),
            ran("s00251", "nzdz 0 nndz 0",
                {"array c00251 r 4 1 1 2 4 : 40400000 40e00000 41100000 41100000 41100000 41100000 41100000 "
                 "41100000"}));
}

// ---- m00015 ----

TEST_F(Voskuv7DvLaterFormulaValues, DqTablesDivideByTheLiteralFirst) {
  // (1 / 100) * 23 is 3e6b851e; (23 / 100) * 1 is 3e6b851f; 100 gives the
  // coefficient exactly.
  EXPECT_EQ(result("routine s00271\nset 1 1\nset 2 3\narray c00204 r 3 3 1 1 : 41b80000 3f800000 40490fdb\n"
                   "array c00262 r 3 3 1 1 : 00000000 00000000 00000000\n"
                   "array v00031 r 3 3 1 1 : 3f800000 41b80000 42c80000\n"),
            ran("s00271", "nzdz 0 nndz 0", {"array c00262 r 3 3 1 1 : 3e6b851e 3e6b851f 40490fdb"}));
}

TEST_F(Voskuv7DvLaterFormulaValues, DtotOverAnEmptySet2IsZero) {
  EXPECT_EQ(result("routine s00282\nset 1 2\narray c00262 r 3 0 2 2 :\n"
                   "array c00273 r 2 2 2 : 41100000 41100000 41100000 41100000\n"),
            ran("s00282", "nzdz 0 nndz 0", {"array c00273 r 2 2 2 : 00000000 00000000 00000000 00000000"}));
}

// ---- m00016 ----

TEST_F(Voskuv7DvLaterFormulaValues, CostsumKeepsTheLastWriterWhereMapsCoincide) {
  // M86(1) = 1, M87(1) = 2, M88(1) = 3; subset 64 puts factors 1 and 2 at
  // positions 1 and 3. Position 1: VDFP (1), then EVFP(1) = 3 twice;
  // position 2: VMFP (2); position 3: EVFP(2) = 4, PTAX (5), 4, 5; position 4
  // keeps 9. GDPINC: subset 75 puts factor 1 at 2, factor 2 at 1 = M89(1),
  // which then takes INDTAX - TAXRFU = 6. SALESUM: VDFB total 7, VDPB 8.
  const std::vector<std::string> out = result(
      "block m00016\nset 1 1\nset 2 1\nset 5 1\nset 6 2\nset 38 4\nset 39 2\nset 40 1\nset 41 1\nset 42 1\n"
      "set 43 1\nsubset 64 6 38 : 1 3\nsubset 75 6 39 : 2 1\nsubset 86 40 38 : 1\nsubset 87 41 38 : 2\n"
      "subset 88 42 38 : 3\nsubset 89 43 39 : 1\n"
      "array c00003 r 3 1 1 1 : 40e00000\narray c00005 r 3 1 1 1 : 3f800000\narray c00006 r 3 1 1 1 : 40000000\n"
      "array c00009 r 3 2 1 1 : 40400000 40800000\narray c00016 r 2 1 1 : 41000000\n"
      "array c00044 r 3 1 1 1 : 40a00000\narray c00059 r 1 1 : 40800000\narray c00089 r 1 1 : 41200000\n"
      "array c00274 r 3 1 1 4 : 41100000 41100000 41100000 41100000\n"
      "array c00275 r 2 1 2 : 41100000 41100000\n"
      "array c00276 r 3 1 1 6 : 41100000 41100000 41100000 41100000 41100000 41100000\n");
  std::vector<std::string> expected = {"fxresult 1"};
  for (int r = 283; r <= 292; ++r) expected.push_back("routine s00" + std::to_string(r) + " ier 0 nzdz 0 nndz 0");
  expected.emplace_back("array c00274 r 3 1 1 4 : 40400000 40000000 40a00000 41100000");
  expected.emplace_back("array c00275 r 2 1 2 : 40c00000 40400000");
  expected.emplace_back("array c00276 r 3 1 1 6 : 40e00000 41000000 41100000 41100000 41100000 41100000");
  EXPECT_EQ(out, expected);
}

TEST_F(Voskuv7DvLaterFormulaValues, SummariesOverEmptySets) {
  struct empty_case {
    const char* body;
    const char* written;
  };
  const empty_case cases[] = {
      // COSTSUM at M86(1), set 2 empty: 0.
      {"routine s00283\nset 1 1\nset 5 1\nset 38 2\nset 40 1\nsubset 86 40 38 : 2\narray c00005 r 3 0 1 1 :\n"
       "array c00274 r 3 1 1 2 : 41100000 41100000\n",
       "array c00274 r 3 1 1 2 : 41100000 00000000"},
      // GDPINC at the positions of subset 75, set 5 empty: 0.
      {"routine s00289\nset 1 1\nset 6 1\nset 39 2\nsubset 75 6 39 : 2\narray c00009 r 3 1 0 1 :\n"
       "array c00275 r 2 1 2 : 41100000 41100000\n",
       "array c00275 r 2 1 2 : 41100000 00000000"},
      // SALESUM, set 5 empty: element 1 is 0.
      {"routine s00291\nset 1 1\nset 2 1\narray c00003 r 3 1 0 1 :\n"
       "array c00276 r 3 1 1 6 : 41100000 41100000 41100000 41100000 41100000 41100000\n",
       "array c00276 r 3 1 1 6 : 00000000 41100000 41100000 41100000 41100000 41100000"},
      // COSTSUM through subset 64, set 6 empty: nothing written.
      {"routine s00285\nset 1 1\nset 5 1\nset 38 1\narray c00009 r 3 0 1 1 :\narray c00274 r 3 1 1 1 : 41100000\n",
       "array c00274 r 3 1 1 1 : 41100000"},
      // VTMD, set 1 empty: nothing written.
      {"routine s00179\nset 2 1\nset 3 1\narray c00119 r 4 1 1 0 0 :\narray c00199 r 2 1 0 :\n",
       "array c00199 r 2 1 0 :"},
      // CNTalleffkr, set 21 empty: nothing written.
      {"routine s00229\nset 1 1\narray c00240 r 2 1 8 : 41100000 41100000 41100000 41100000 41100000 41100000 "
       "41100000 41100000\narray v00292 r 2 1 8 : 00000000 00000000 00000000 00000000 00000000 00000000 "
       "00000000 00000000\n",
       "array c00240 r 2 1 8 : 41100000 41100000 41100000 41100000 41100000 41100000 41100000 41100000"},
  };
  for (const empty_case& c : cases) {
    const std::string name = std::string(c.body).substr(8, 6);
    std::vector<std::string> expected = {"fxresult 1", "routine " + name + " ier 0 nzdz 0 nndz 0"};
    if (*c.written) expected.emplace_back(c.written);
    EXPECT_EQ(result(c.body), expected) << name;
  }
}

}  // namespace
