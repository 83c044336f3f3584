// Values of the routines of blocks m00017 to m00020 through the routine
// runner, against bit patterns worked out by hand from the evaluation
// rules: where a product or a difference is rounded, the zero cases of the
// percentage checks, the assertions at their limits, the totals through
// subset maps, and MACROSUM, TRADESUM and PRODSUM position by position.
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

using ::testing::ElementsAre;

class Voskuv7DvLateFormulaValues : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // The result records of `routine` run on `state`.
  static std::vector<std::string> late_result(const std::string& routine, const std::string& state) {
    std::istringstream in("fxcase 1\nroutine " + routine + "\n" + state);
    auto lines = runner::run_case(runner::read_case(in), voskuv7_dv::routines());
    model_program::storage::reset_state();
    frame::tables::reset();
    return lines;
  }
  static std::string ran(const std::string& routine, int nzdz = 0, int nndz = 0) {
    return "routine " + routine + " ier 0 nzdz " + std::to_string(nzdz) + " nndz " + std::to_string(nndz);
  }
  // The record of array `name` among the result lines.
  static std::string written(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& l : lines) {
      if (l.rfind("array " + name + " ", 0) == 0) return l;
    }
    return "";
  }
};

// n copies of a bit pattern.
std::string times(int n, const char* v) {
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? " " : "") + std::string(v);
  return s;
}

// ---- m00017 ----

TEST_F(Voskuv7DvLateFormulaValues, SalesumPosition6GoesThroughBothMapsInTurn) {
  // Set 3 is elements 3 and 1 of set 2, set 4 elements 1 and 2: element 1
  // ends 0 (both maps), 2 is 0, 3 holds VST, 4 keeps its 7; positions 1 to
  // 5 keep 7.
  const std::string sets = "set 1 1\nset 2 4\nset 3 2\nset 4 2\nsubset 1 3 2 : 3 1\nsubset 2 4 2 : 1 2\n";
  const auto first = late_result("s00296", sets + "array c00030 r 2 2 1 : 41200000 41a00000\n" +
                                               "array c00276 r 3 4 1 6 : " + times(24, "40e00000") + "\n");
  EXPECT_EQ(written(first, "c00276"),
            "array c00276 r 3 4 1 6 : " + times(20, "40e00000") + " 41a00000 40e00000 41200000 40e00000");
  EXPECT_THAT(late_result("s00297", sets + written(first, "c00276") + "\n"),
              ElementsAre("fxresult 1", ran("s00297"),
                          "array c00276 r 3 4 1 6 : " + times(20, "40e00000") +
                              " 00000000 00000000 41200000 40e00000"));
}

TEST_F(Voskuv7DvLateFormulaValues, VdbchkInItsThreeZeroCases) {
  // c00037 zero: zero over zero takes zdzval (0.125) and is counted; 5 over
  // zero is refused (500 recorded, 1.0 stored); a NaN over -0 is refused as
  // a nonzero over zero. 0.1 * 100 is rounded to 10 before dividing by 3
  // (0x40555556 with an unrounded product).
  struct row {
    const char* check;
    const char* reference;
    std::vector<std::string> result;
  };
  const row rows[] = {
      {"00000000", "00000000", {ran("s00299", 1), "array c00277 r 2 1 1 : 3e000000"}},
      {"40a00000", "00000000",
       {"routine s00299 ier 4 nzdz 0 nndz 0",
        "error s00299 code 4 divno 1 rval1 43fa0000 rval2 00000000 ind c 1 2 r 1 1", "stop s00299 4",
        "array c00277 r 2 1 1 : 3f800000"}},
      {"7fc00000", "80000000",
       {"routine s00299 ier 4 nzdz 0 nndz 0",
        "error s00299 code 4 divno 1 rval1 7fc00000 rval2 80000000 ind c 1 2 r 1 1", "stop s00299 4",
        "array c00277 r 2 1 1 : 3f800000"}},
      {"3dcccccd", "40400000", {ran("s00299"), "array c00277 r 2 1 1 : 40555555"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.check);
    auto want = r.result;
    want.insert(want.begin(), "fxresult 1");
    EXPECT_EQ(late_result("s00299", "set 1 1\nset 2 1\nreal zdzval 3e000000\narray c00037 r 2 1 1 : " +
                                        std::string(r.reference) + "\narray c00277 r 2 1 1 : " + r.check + "\n"),
              want);
  }
}

TEST_F(Voskuv7DvLateFormulaValues, ADoFlagNSkipsThePercentageWhole) {
  // A zero reference that would be refused: with do flag "n" nothing is
  // divided, counted or written.
  const auto lines = late_result("s00299", "set 1 1\nset 2 1\ndo 1422 n\narray c00037 r 2 1 1 : 00000000\n"
                                           "array c00277 r 2 1 1 : 40a00000\n");
  EXPECT_THAT(lines, ::testing::Contains("skip s00299 do"));
  EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::StartsWith("error"))));
  const std::string after = written(lines, "c00277");
  EXPECT_TRUE(after.empty() || after == "array c00277 r 2 1 1 : 40a00000") << after;
}

TEST_F(Voskuv7DvLateFormulaValues, ChkmkclimpKeepsItsDifferencesAndDenominatorInBinary64) {
  // SUM c00029 = 2^24, set 5 empty (SUM 0), then - 0.5 - 0.5 - 0: 2^24 - 1
  // in binary64 (in binary32 each step would stay at 2^24).
  EXPECT_THAT(late_result("s00304", "set 1 1\nset 2 1\narray c00004 r 3 1 0 1 :\narray c00029 r 3 1 1 1 : 4b800000\n"
                                    "array c00017 r 2 1 1 : 3f000000\narray c00013 r 2 1 1 : 3f000000\n"
                                    "array c00021 r 2 1 1 : 00000000\narray c00280 r 2 1 1 : 7fc00000\n"),
              ElementsAre("fxresult 1", ran("s00304"), "array c00280 r 2 1 1 : 4b7fffff"));
  // 100 / (2^24 + 1 + 1): the denominator 2^24 + 2 exactly (0x36c80000 if
  // the totals were rounded to binary32).
  EXPECT_THAT(late_result("s00305", "set 1 1\nset 2 1\nset 5 2\narray c00004 r 3 1 2 1 : 3f800000 3f800000\n"
                                    "array c00029 r 3 1 1 1 : 4b800000\narray c00280 r 2 1 1 : 3f800000\n"),
              ElementsAre("fxresult 1", ran("s00305"), "array c00280 r 2 1 1 : 36c7fffe"));
}

TEST_F(Voskuv7DvLateFormulaValues, TradeAndOutputChecksAddTheirTwoFlowsFirst) {
  // 1 - (2^24 + 1) in binary32: the sum stays 2^24.
  EXPECT_THAT(late_result("s00300", "set 1 1\nset 2 1\narray c00027 r 3 1 1 1 : 4b800000\n"
                                    "array c00028 r 3 1 1 1 : 3f800000\narray c00120 r 3 1 1 1 : 3f800000\n"
                                    "array c00278 r 3 1 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00300"), "array c00278 r 3 1 1 1 : cb7fffff"));
  // Set 5 empty: VOSCHK computes nothing (and its array has no element).
  EXPECT_THAT(late_result("s00307", "set 1 1\nset 2 1\narray c00011 r 3 1 0 1 :\narray c00281 r 3 1 0 1 :\n"),
              ElementsAre("fxresult 1", ran("s00307"), "array c00281 r 3 1 0 1 :"));
}

// ---- m00018 ----

TEST_F(Voskuv7DvLateFormulaValues, AssertionsHoldWithinOneAndFailPastItAndForNaN) {
  // 1 and -1 hold; the next binary32 value above 1, its negative and a NaN
  // fail, each handed over in loop order; the statement then stops.
  EXPECT_THAT(late_result("s00308", "set 1 1\nset 2 5\n"
                                    "array c00277 r 2 5 1 : 3f800000 bf800000 3f800001 7fc00000 bf800001\n"),
              ElementsAre("fxresult 1", ran("s00308"), "assert s00308 3 1", "assert s00308 4 1",
                          "assert s00308 5 1", "stop s00308 assert"));
  // Three indices, first fastest.
  EXPECT_THAT(late_result("s00312", "set 1 2\nset 2 1\nset 5 2\n"
                                    "array c00281 r 3 1 2 2 : 00000000 40000000 80000000 c0000000\n"),
              ElementsAre("fxresult 1", ran("s00312"), "assert s00312 1 2 1", "assert s00312 1 2 2",
                          "stop s00312 assert"));
  // Empty sets: nothing tested, the assertion holds.
  EXPECT_THAT(late_result("s00309", "set 1 1\narray c00278 r 3 0 1 1 :\n"),
              ElementsAre("fxresult 1", ran("s00309")));
  // Under the assertion setting "w" the failure is a warning.
  EXPECT_THAT(late_result("s00310", "set 3 2\nchar doasch w\narray c00279 r 1 2 : 00000000 40000000\n"),
              ElementsAre("fxresult 1", ran("s00310"), "assert s00310 2"));
}

TEST_F(Voskuv7DvLateFormulaValues, EndowmentTotalsAndSharesGoThroughSubset10) {
  // Set 11 is element 3 of set 6: VENDWMS sums c00008(3, k, 1) over set 5;
  // the share of a zero total is zdzval for 0 and refused for 2.
  const std::string s = "set 1 1\nset 5 2\nset 6 3\nset 11 1\nsubset 10 11 6 : 3\nreal zdzval 3e000000\n";
  EXPECT_THAT(late_result("s00313", s + "array c00008 r 3 3 2 1 : 7fc00000 7fc00000 3f800000 7fc00000 7fc00000 "
                                        "40000000\narray c00282 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00313"), "array c00282 r 2 1 1 : 40400000"));
  EXPECT_THAT(late_result("s00313", "set 1 1\nset 6 3\nset 11 1\nsubset 10 11 6 : 3\narray c00008 r 3 3 0 1 :\n"
                                    "array c00282 r 2 1 1 : 7fc00000\n"),
              ElementsAre("fxresult 1", ran("s00313"), "array c00282 r 2 1 1 : 00000000"));
  EXPECT_THAT(late_result("s00314", s + "array c00008 r 3 3 2 1 : 7fc00000 7fc00000 00000000 7fc00000 7fc00000 "
                                        "40000000\narray c00282 r 2 1 1 : 00000000\n"
                                        "array c00283 r 3 1 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00314 ier 4 nzdz 1 nndz 0",
                          "error s00314 code 4 divno 1 rval1 40000000 rval2 00000000 ind e 1 11 a 2 5 r 1 1",
                          "stop s00314 4", "array c00283 r 3 1 2 1 : 3e000000 3f800000"));
}

TEST_F(Voskuv7DvLateFormulaValues, MarginUseTotalReadsOnlyItsMappedFlowsInBinary64) {
  // Set 46 is elements 3 and 1 of set 2, set 45 element 2 of set 1: the
  // total of c00027(3, 2, i) and c00027(1, 2, i) over i, 2^24 + 1 + 1 + 0
  // in one binary64 total; the unmapped flows are NaN and never read.
  const std::string s =
      "set 1 2\nset 2 3\nset 45 1\nset 46 2\nsubset 90 45 1 : 2\nsubset 91 46 2 : 3 1\n"
      "array c00027 r 3 3 2 2 : 7fc00000 7fc00000 7fc00000 3f800000 7fc00000 4b800000 7fc00000 7fc00000 "
      "7fc00000 00000000 7fc00000 3f800000\n";
  EXPECT_THAT(late_result("s00321", s + "array c00290 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00321"), "array c00290 r 1 1 : 4b800001"));
  // The shares of that total: c = 1 is flow 3, c = 2 flow 1.
  EXPECT_THAT(late_result("s00322", s + "array c00290 r 1 1 : 40000000\narray c00291 r 3 2 1 2 : " +
                                        times(4, "7fc00000") + "\n"),
              ElementsAre("fxresult 1", ran("s00322"),
                          "array c00291 r 3 2 1 2 : 4b000000 3f000000 3f000000 00000000"));
  // Set 45 empty: MUVTOT is 0.
  EXPECT_THAT(late_result("s00321", "set 1 2\nset 2 3\nset 46 2\nsubset 91 46 2 : 3 1\n"
                                    "array c00027 r 3 3 2 2 : " + times(12, "3f800000") +
                                    "\narray c00290 r 1 1 : 40000000\n"),
              ElementsAre("fxresult 1", ran("s00321"), "array c00290 r 1 1 : 00000000"));
}

TEST_F(Voskuv7DvLateFormulaValues, CopiesKeepEveryBitAndTotalsCountRepeatedMapEntries) {
  EXPECT_THAT(late_result("s00323", "set 1 1\nset 2 3\narray c00027 r 3 3 1 1 : 80000000 7fc12345 ff800000\n"
                                    "array c00292 r 3 3 1 1 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00323"), "array c00292 r 3 3 1 1 : 80000000 7fc12345 ff800000"));
  // Set 47 names category 4 twice: VABSTOT adds it twice.
  EXPECT_THAT(late_result("s00325", "set 1 1\nset 19 6\nset 47 2\nsubset 93 47 19 : 4 4\n"
                                    "array c00162 r 2 1 6 : 7fc00000 7fc00000 7fc00000 3fc00000 7fc00000 7fc00000\n"
                                    "array c00294 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00325"), "array c00294 r 1 1 : 40400000"));
}

// ---- m00019 ----

TEST_F(Voskuv7DvLateFormulaValues, AbsorptionSharesRunCategoriesOutsideRegions) {
  // Set 47 is categories 5 and 2; VABSTOT is 0 in both regions. Zero over
  // zero at (f 1, r 1) and (f 2, r 2) takes zdzval; (f 1, r 2) and (f 2,
  // r 1) divide 1 by 0: (1, 2) comes first with f outer and is recorded.
  // ABSSHR's third row keeps its 7.
  EXPECT_THAT(late_result("s00326", "set 1 2\nset 19 6\nset 47 2\nsubset 93 47 19 : 5 2\nreal zdzval 3e000000\n"
                                    "array c00162 r 2 2 6 : 7fc00000 7fc00000 3f800000 00000000 7fc00000 7fc00000 "
                                    "7fc00000 7fc00000 00000000 3f800000 7fc00000 7fc00000\n"
                                    "array c00294 r 1 2 : 00000000 00000000\narray c00295 r 2 3 2 : " +
                                    times(6, "40e00000") + "\n"),
              ElementsAre("fxresult 1", "routine s00326 ier 4 nzdz 2 nndz 0",
                          "error s00326 code 4 divno 1 rval1 3f800000 rval2 00000000 ind f 1 47 r 2 1",
                          "stop s00326 4",
                          "array c00295 r 2 3 2 : 3e000000 3f800000 40e00000 3f800000 3e000000 40e00000"));
  // More categories than ABSSHR holds: a program defect, nothing written.
  const auto lines = late_result("s00326", "set 1 1\nset 19 6\nset 47 4\nsubset 93 47 19 : 1 2 3 4\n"
                                           "array c00162 r 2 1 6 : " + times(6, "3f800000") +
                                           "\narray c00294 r 1 1 : 3f800000\narray c00295 r 2 3 1 : " +
                                           times(3, "40e00000") + "\n");
  EXPECT_THAT(lines, ::testing::Contains("stop s00326 stop"));
  EXPECT_THAT(run.out_lines(), ::testing::Contains(::testing::HasSubstr(
                                   "E-Set 47 has 4 elements; the program was built for at most 3")));
}

TEST_F(Voskuv7DvLateFormulaValues, RegionalSharesOfAZeroWorldTotal) {
  EXPECT_THAT(late_result("s00329", "set 1 3\nreal zdzval 3e000000\narray c00155 r 1 3 : 00000000 40400000 00000000\n"
                                    "array c00156 r 1 1 : 00000000\narray c00298 r 1 3 : " + times(3, "40e00000") +
                                    "\n"),
              ElementsAre("fxresult 1", "routine s00329 ier 4 nzdz 2 nndz 0",
                          "error s00329 code 4 divno 1 rval1 40400000 rval2 00000000 ind r 2 1", "stop s00329 4",
                          "array c00298 r 1 3 : 3e000000 3f800000 3e000000"));
}

TEST_F(Voskuv7DvLateFormulaValues, NonNegativeAndAtLeastOneAssertions) {
  // 0 and -0 hold; -1 and a NaN fail; the smallest negative value fails.
  EXPECT_THAT(late_result("s00332", "set 1 1\nset 5 1\nset 12 4\n"
                                    "array c00301 r 3 4 1 1 : 00000000 80000000 bf800000 7fc00000\n"),
              ElementsAre("fxresult 1", ran("s00332"), "assert s00332 3 1 1", "assert s00332 4 1 1",
                          "stop s00332 assert"));
  EXPECT_THAT(late_result("s00333", "set 1 1\nset 16 2\narray c00302 r 2 2 1 : 80000000 80000001\n"),
              ElementsAre("fxresult 1", ran("s00333"), "assert s00333 2 1", "stop s00333 assert"));
  // 1 holds, the value just below 1 and a NaN fail.
  EXPECT_THAT(late_result("s00335", "set 1 1\nset 5 1\nset 14 3\n"
                                    "array c00304 r 3 3 1 1 : 3f800000 3f7fffff 7fc00000\n"),
              ElementsAre("fxresult 1", ran("s00335"), "assert s00335 2 1 1", "assert s00335 3 1 1",
                          "stop s00335 assert"));
  // Right after LABMULT the assertion holds everywhere.
  const std::string sets = "set 1 2\nset 5 1\nset 14 2\n";
  const auto labmult = late_result("s00334", sets + "array c00304 r 3 2 1 2 : " + times(4, "7fc00000") + "\n");
  EXPECT_EQ(written(labmult, "c00304"), "array c00304 r 3 2 1 2 : " + times(4, "3f800000"));
  EXPECT_THAT(late_result("s00335", sets + written(labmult, "c00304") + "\n"),
              ElementsAre("fxresult 1", ran("s00335")));
}

TEST_F(Voskuv7DvLateFormulaValues, CapitalAddsAndSavingsInBinary32) {
  // VKADD: 1 - 0.1 * 3, the product rounded first.
  EXPECT_THAT(late_result("s00337", "set 1 1\narray c00065 r 1 1 : 3f800000\narray c00146 r 1 1 : 40400000\n"
                                    "array c00305 r 1 1 : 3dcccccd\narray c00307 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00337"), "array c00307 r 1 1 : 3f333333"));
  // GROSSAVE: 2^24 + 1 stays 2^24; FSAVE: 1 - 2^24.
  const std::string s = "set 1 1\narray c00024 r 1 1 : 4b800000\narray c00025 r 1 1 : 3f800000\n"
                        "array c00066 r 1 1 : 3f800000\n";
  EXPECT_THAT(late_result("s00331", s + "array c00300 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00331"), "array c00300 r 1 1 : 4b800000"));
  EXPECT_THAT(late_result("s00330", s + "array c00299 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00330"), "array c00299 r 1 1 : cb7fffff"));
}

// MACROSUM built by s00343 to s00347 in turn, each on the array the one
// before wrote (one region; set 48 of 9 items, 3 columns).
TEST_F(Voskuv7DvLateFormulaValues, MacrosumIsBuiltStatementByStatement) {
  const std::string sets = "set 1 1\nset 48 9\nset 51 3\n";
  const auto step = [&](const std::string& routine, const std::string& macrosum, const std::string& inputs) {
    const auto lines = late_result(routine, sets + inputs + macrosum + "\n");
    EXPECT_EQ(lines.at(1), ran(routine)) << routine;
    return written(lines, "c00312");
  };
  std::string m = step("s00343", "array c00312 r 3 1 9 3 : " + times(27, "7fc00000"), "");
  EXPECT_EQ(m, "array c00312 r 3 1 9 3 : " + times(27, "00000000"));
  // Column 2: the variables by item; v00137 -0 is stored +0; 6 and 9 are 0.
  m = step("s00344", m,
           "array v00215 r 1 1 : 3f800000\narray v00214 r 1 1 : 40000000\narray v00213 r 1 1 : 40400000\n"
           "array v00373 r 1 1 : 40800000\narray v00037 r 1 1 : 40a00000\narray v00137 r 1 1 : 80000000\n"
           "array v00029 r 1 1 : 41000000\n");
  // Column 1: (5/100+1)*3 = 0x40499999, c00163 7, c00303 2, v00265 6,
  // (10/100+1)*4 = 0x408ccccd; 2, 4, 8 and 9 are 0.
  m = step("s00345", m,
           "array v00215 r 1 1 : 40a00000\narray v00137 r 1 1 : 41200000\narray v00265 r 1 1 : 40c00000\n"
           "array c00163 r 1 1 : 40e00000\narray c00303 r 1 1 : 40000000\narray c00308 r 1 1 : 40400000\n"
           "array c00309 r 1 1 : 40800000\n");
  // Item 4 of column 1: item 1 over item 5.
  m = step("s00346", m, "");
  // Column 3: item 7 over item 1 of column 1 at item 9, 0 elsewhere.
  m = step("s00347", m, "");
  EXPECT_EQ(m, "array c00312 r 3 1 9 3 : 40499999 00000000 40e00000 3fc99999 40000000 40c00000 408ccccd 00000000 "
               "00000000 3f800000 40000000 40400000 40800000 40a00000 00000000 00000000 41000000 00000000 " +
                   times(8, "00000000") + " 3fb2cb2d");
}

// ---- m00020 ----

// MACROSUM over three regions: each value by region, item and column.
template <class Value>
std::string macrosum_of_three(Value&& value) {
  std::string s;
  for (int col = 1; col <= 3; ++col)
    for (int item = 1; item <= 9; ++item)
      for (int r = 1; r <= 3; ++r) s += (s.empty() ? "" : " ") + std::string(value(r, item, col));
  return s;
}

TEST_F(Voskuv7DvLateFormulaValues, MacrosumRatioTakesNdzvalAndRefusesZeroOverZero) {
  // r = 1: 5 over 0 takes ndzval (0.25), counted; r = 2: NaN over 2; r = 3:
  // 0 over 0 is refused (code 3, r and item 9 recorded, 1.0 stored). Items
  // 1 to 8 of column 3 become +0 whatever they held.
  const auto before = [](int r, int item, int col) -> const char* {
    if (col == 1 && item == 1) return r == 2 ? "40000000" : "00000000";
    if (col == 1 && item == 7) return r == 1 ? "40a00000" : r == 3 ? "00000000" : "7fc00000";
    return "7fc00000";
  };
  const auto after = [&](int r, int item, int col) -> const char* {
    if (col != 3) return before(r, item, col);
    if (item != 9) return "00000000";
    return r == 1 ? "3e800000" : r == 2 ? "7fc00000" : "3f800000";
  };
  EXPECT_THAT(late_result("s00347", "set 1 3\nset 48 9\nreal ndzval 3e800000\narray c00312 r 3 3 9 3 : " +
                                        macrosum_of_three(before) + "\n"),
              ElementsAre("fxresult 1", "routine s00347 ier 3 nzdz 0 nndz 1",
                          "error s00347 code 3 divno 1 rval1 00000000 rval2 00000000 ind r 3 1 m 9 48",
                          "stop s00347 3", "array c00312 r 3 3 9 3 : " + macrosum_of_three(after)));
  // Set 48 short of item 9: no quotient at all, the items present get 0.
  EXPECT_THAT(late_result("s00347", "set 1 1\nset 48 5\narray c00312 r 3 1 9 3 : " + times(27, "7fc00000") + "\n"),
              ElementsAre("fxresult 1", ran("s00347"),
                          "array c00312 r 3 1 9 3 : " + times(18, "7fc00000") + " " + times(5, "00000000") + " " +
                              times(4, "7fc00000")));
}

TEST_F(Voskuv7DvLateFormulaValues, TradesumPositions) {
  const std::string sets = "set 1 1\nset 2 1\nset 49 6\n";
  const std::string tradesum = "array c00313 r 4 1 1 6 3 : " + times(18, "40e00000") + "\n";
  // Column 2: 1 v00231, 2 v00217, 3 their binary32 sum, 4 v00235 (-0 stored
  // +0), 5 v00226, 6 v00226 + v00235.
  const std::string vars = "array v00217 r 2 1 1 : 4b800000\narray v00226 r 2 1 1 : 40400000\n"
                           "array v00231 r 2 1 1 : 3f800000\narray v00235 r 2 1 1 : 80000000\n";
  EXPECT_THAT(late_result("s00348", sets + vars + tradesum),
              ElementsAre("fxresult 1", ran("s00348"),
                          "array c00313 r 4 1 1 6 3 : " + times(6, "40e00000") +
                              " 3f800000 4b800000 4b800000 00000000 40400000 40400000 " + times(6, "40e00000")));
  // Column 1: (5/100+1)*3 = 0x40499999; -100 gives 0; c00158 -0 gives +0; a
  // variable 0 gives BVMW itself; (2.5/100+1)*1.1; c00160 NaN. Column 3 keeps 7.
  const std::string inputs =
      "array v00231 r 2 1 1 : 40a00000\narray v00217 r 2 1 1 : c2c80000\narray v00235 r 2 1 1 : 00000000\n"
      "array v00226 r 2 1 1 : 40200000\narray c00158 r 2 1 1 : 80000000\narray c00160 r 2 1 1 : 7fc00000\n"
      "array c00310 r 2 1 1 : 40400000\narray c00311 r 2 1 1 : 3f8ccccd\n";
  EXPECT_THAT(late_result("s00349", sets + inputs + tradesum),
              ElementsAre("fxresult 1", ran("s00349"),
                          "array c00313 r 4 1 1 6 3 : 40499999 00000000 00000000 3f8ccccd 3f9051ec 7fc00000 " +
                              times(12, "40e00000")));
  // Set 49 of 4: positions 5 and 6 keep their values.
  EXPECT_THAT(late_result("s00349", "set 1 1\nset 2 1\nset 49 4\n" + inputs + tradesum),
              ElementsAre("fxresult 1", ran("s00349"),
                          "array c00313 r 4 1 1 6 3 : 40499999 00000000 00000000 3f8ccccd 40e00000 40e00000 " +
                              times(12, "40e00000")));
  // Set 49 of 7: more flows than TRADESUM holds, a program defect.
  EXPECT_THAT(late_result("s00348", "set 1 1\nset 2 1\nset 49 7\n" + vars + tradesum),
              ::testing::Contains("stop s00348 stop"));
  EXPECT_THAT(run.out_lines(), ::testing::Contains(::testing::HasSubstr(
                                   "E-Set 49 has 7 elements; the program was built for at most 6")));
}

TEST_F(Voskuv7DvLateFormulaValues, ProdsumPositions) {
  const std::string sets = "set 1 1\nset 5 1\nset 50 3\n";
  const std::string prodsum = "array c00314 r 4 1 1 3 3 : " + times(9, "40e00000") + "\n";
  EXPECT_THAT(late_result("s00350", sets + "array v00051 r 2 1 1 : 3fc00000\narray v00052 r 2 1 1 : 80000000\n" +
                                        prodsum),
              ElementsAre("fxresult 1", ran("s00350"),
                          "array c00314 r 4 1 1 3 3 : 40e00000 40e00000 40e00000 00000000 3fc00000 3fc00000 " +
                              times(3, "40e00000")));
  EXPECT_THAT(late_result("s00351", sets + "array v00051 r 2 1 1 : c2c80000\narray v00052 r 2 1 1 : 00000000\n"
                                           "array c00032 r 2 1 1 : 80000000\narray c00203 r 2 1 1 : 40000000\n" +
                                        prodsum),
              ElementsAre("fxresult 1", ran("s00351"),
                          "array c00314 r 4 1 1 3 3 : 40000000 00000000 00000000 " + times(6, "40e00000")));
}

}  // namespace
