// Values of the formula routines of blocks m00003 to m00009 through the
// routine runner, against bit patterns worked out by hand from the
// evaluation rules; inputs are chosen where another order or precision
// would round differently.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;

// Feeds small text cases to numbered formula routines, and in the last test to a whole block, and
// compares the exact list of returned records. A case body goes through `result()`, which adds the
// header, parses it and runs it against the routine table; the answer holds status, error,
// assertion and array records in order. Array values are binary32 bit patterns in hexadecimal with
// the first index running fastest, so 3f800000 is 1. An extra, absent or reordered record fails
// the comparison. The storage engine and frame tables are shared state, cleared after each test
// but not between two `result()` calls in one test.
class Voskuv7DvFormulaValues : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so this member is constructed before the body
  // starts. Its destructor runs only after TearDown has returned.
  kx_testing::fresh_run run;
  // Runs after the body even when an EXPECT in it has failed, so one failing test does not keep
  // its storage and tables alive for the next.
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // The body must start with its first record and end each record with a newline, because the
  // header is simply put in front and nothing is inserted between pieces. The function is static
  // and keeps nothing itself; state that lasts between calls lives in the storage engine and the
  // tables.
  static std::vector<std::string> result(const std::string& body) {
    std::istringstream in("fxcase 1\n" + body);
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
};

// ---- m00003 ----

TEST_F(Voskuv7DvFormulaValues, VdbAddsItsThreeFlowsInBinary32BeforeTheTotal) {
  // 2^24 + 1 + 1 stays 2^24 in binary32; + SUM 2 gives 2^24 + 2 (all in
  // binary64 it would be 2^24 + 4). With set 5 empty it is the binary32 sum.
  const std::string flows =
      "array c00012 r 2 1 1 : 4b800000\narray c00016 r 2 1 1 : 3f800000\narray c00020 r 2 1 1 : 3f800000\n"
      "array c00036 r 2 1 1 : 00000000\n";
  // At 2^24 neighbouring binary32 values are 2 apart, so 2^24 + 1 lies halfway and rounds to the
  // even neighbour, 2^24. That happens to each of the two ones in turn. The SUM's 2 is a full step
  // and survives, giving 4b800001, the next pattern after 4b800000.
  EXPECT_THAT(result("routine s00010\nset 1 1\nset 2 1\nset 5 1\narray c00003 r 3 1 1 1 : 40000000\n" + flows),
              ElementsAre("fxresult 1", "routine s00010 ier 0 nzdz 0 nndz 0", "array c00036 r 2 1 1 : 4b800001"));
  // The case has no record for set 5, which makes that set empty. An array over it still needs its
  // record, with extent 0 and no values after the colon.
  EXPECT_THAT(result("routine s00010\nset 1 1\nset 2 1\narray c00003 r 3 1 0 1 :\n" + flows),
              ElementsAre("fxresult 1", "routine s00010 ier 0 nzdz 0 nndz 0", "array c00036 r 2 1 1 : 4b800000"));
}

// The subset record gives the subset number, the small set, the large set and then the positions
// in the large set. With 3 1, the first stock value (10) goes to commodity 3 and the second (20)
// to commodity 1. Results are 1 + 0.5 + 20 = 21.5, 2 + 0.5 = 2.5 and 3 + 0.5 + 10 = 13.5. Swapping
// the map's direction or ignoring it would exchange or shift the 10 and the 20.
TEST_F(Voskuv7DvFormulaValues, VcbTakesTheStockTermsOfTheMappedCommoditiesOnly) {
  // Set 3 is elements 3 and 1 of set 2: element 2 gets no VST term.
  EXPECT_THAT(result("routine s00011\nset 1 1\nset 2 3\nset 3 2\nsubset 1 3 2 : 3 1\n"
                     "array c00026 r 3 3 1 1 : 3f000000 3f000000 3f000000\n"
                     "array c00030 r 2 2 1 : 41200000 41a00000\n"
                     "array c00036 r 2 3 1 : 3f800000 40000000 40400000\n"
                     "array c00037 r 2 3 1 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00011 ier 0 nzdz 0 nndz 0",
                          "array c00037 r 2 3 1 : 41ac0000 40200000 41580000"));
}

// The first pair is 1 and 2^-24, the second 2^-24 and 0. In binary32 the first pair would round
// back to 1, and adding the remaining 2^-24 would again end halfway and round to 1. Only the
// binary64 running total keeps both small terms until the final store.
TEST_F(Voskuv7DvFormulaValues, TaxTotalsAddTheirTwoTermsOneAtATime) {
  // 1 + 2^-24 + 2^-24: 1 + 2^-23 in one binary64 total (1 if each pair were
  // first added in binary32). With set 2 empty the total is 0.
  EXPECT_THAT(result("routine s00022\nset 1 1\nset 2 2\narray c00046 r 2 2 1 : 3f800000 33800000\n"
                     "array c00047 r 2 2 1 : 33800000 00000000\narray c00048 r 1 1 : 40000000\n"),
              ElementsAre("fxresult 1", "routine s00022 ier 0 nzdz 0 nndz 0", "array c00048 r 1 1 : 3f800001"));
  // The output starts at 2, so a result of 0 shows that the routine stores the empty total instead
  // of leaving or adding to the old value.
  EXPECT_THAT(result("routine s00028\nset 1 1\narray c00052 r 2 0 1 :\narray c00053 r 2 0 1 :\n"
                     "array c00054 r 1 1 : 40000000\n"),
              ElementsAre("fxresult 1", "routine s00028 ier 0 nzdz 0 nndz 0", "array c00054 r 1 1 : 00000000"));
}

// ---- m00004 ----

TEST_F(Voskuv7DvFormulaValues, ConshrTakesZdzvalForZeroOverZeroAndRefusesANonzeroOverZero) {
  // r = 1: PRIVEXP 0 and both VPP 0: zdzval (0.125) twice; r = 2: 1/4, 3/4.
  EXPECT_THAT(result("routine s00042\nset 1 2\nset 2 2\nreal zdzval 3e000000\n"
                     "array c00040 r 2 2 2 : 00000000 00000000 3f800000 40400000\n"
                     "array c00041 r 1 2 : 00000000 40800000\n"
                     "array c00068 r 2 2 2 : 00000000 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00042 ier 0 nzdz 2 nndz 0",
                          "array c00068 r 2 2 2 : 3e000000 3e000000 3e800000 3f400000"));
  // Commodity 1 is 0/0 and takes zdzval; commodity 2 is 5/0, for which the case gives no ndzval,
  // and is refused with code 4. The error record carries numerator and denominator bits, then for
  // each index its name, its position and its set number: c is 2 in set 2, r is 1 in set 1. The
  // refused element is stored as 1.0 and is not counted in nzdz or nndz.
  EXPECT_THAT(result("routine s00042\nset 1 1\nset 2 2\nreal zdzval 3e000000\n"
                     "array c00040 r 2 2 1 : 00000000 40a00000\narray c00041 r 1 1 : 00000000\n"
                     "array c00068 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00042 ier 4 nzdz 1 nndz 0",
                          "error s00042 code 4 divno 1 rval1 40a00000 rval2 00000000 ind c 2 2 r 1 1",
                          "stop s00042 4", "array c00068 r 2 2 1 : 3e000000 3f800000"));
}

// A refusal does not end the loop: in the first case element 2 is still computed after element 1
// is refused. In the second case both elements are refused and both are stored as 1.0, yet there
// is one error record, for the first of them. The stop record follows the errors, and the array is
// still reported.
TEST_F(Voskuv7DvFormulaValues, DefaultvashrRefusesZeroOverZeroTotals) {
  // VVA 0: element 1's numerator total is 0 (refused, 1.0 stored), element
  // 2's is 3 (ndzval, counted).
  EXPECT_THAT(result("routine s00052\nset 1 1\nset 5 1\nset 6 2\nset 13 2\nsubset 13 6 13 : 1 2\n"
                     "real ndzval 3f000000\narray c00031 r 3 2 1 1 : 00000000 40400000\n"
                     "array c00078 r 2 1 1 : 00000000\narray c00079 r 1 2 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00052 ier 3 nzdz 0 nndz 1",
                          "error s00052 code 3 divno 1 rval1 00000000 rval2 00000000 ind e 1 6", "stop s00052 3",
                          "array c00079 r 1 2 : 3f800000 3f000000"));
  // Set 1 empty, set 6 not: every element is zero over zero; the run stops.
  EXPECT_THAT(result("routine s00052\nset 5 1\nset 6 2\nset 13 2\nsubset 13 6 13 : 1 2\n"
                     "array c00031 r 3 2 1 0 :\narray c00078 r 2 1 0 :\narray c00079 r 1 2 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00052 ier 3 nzdz 0 nndz 0",
                          "error s00052 code 3 divno 1 rval1 00000000 rval2 00000000 ind e 1 6", "stop s00052 3",
                          "array c00079 r 1 2 : 3f800000 3f800000"));
}

// The two statements have to cover complementary conditions, so that each column is written by
// exactly one of them. NaN compares unequal to 0 and therefore belongs to the ratio statement.
TEST_F(Voskuv7DvFormulaValues, VashrPairSplitsTheElementsByTheirDivisor) {
  // VVA 4, 0, NaN: the ratio where VVA is not 0 (NaN divides), the default
  // where it is 0; the first statement leaves the zero column as it was.
  const std::string common =
      "set 1 1\nset 5 3\nset 6 1\nset 13 1\nsubset 13 6 13 : 1\n"
      "array c00078 r 2 3 1 : 40800000 00000000 7fc00000\n";
  // The output is seeded with 9 to tell an untouched column from a written one. Column 1 becomes
  // 2/4 = 0.5, column 2 keeps 9, and column 3 becomes 4/NaN, which is NaN.
  EXPECT_THAT(result("routine s00053\n" + common +
                     "array c00031 r 3 1 3 1 : 40000000 40400000 40800000\n"
                     "array c00080 r 3 1 3 1 : 41100000 41100000 41100000\n"),
              ElementsAre("fxresult 1", "routine s00053 ier 0 nzdz 0 nndz 0",
                          "array c00080 r 3 1 3 1 : 3f000000 41100000 7fc00000"));
  // The output is seeded with what the first statement produced, so this checks the second one in
  // its place in the sequence. Only column 2 changes, to the default 0.25.
  EXPECT_THAT(result("routine s00054\n" + common +
                     "array c00079 r 1 1 : 3e800000\n"
                     "array c00080 r 3 1 3 1 : 3f000000 41100000 7fc00000\n"),
              ElementsAre("fxresult 1", "routine s00054 ier 0 nzdz 0 nndz 0",
                          "array c00080 r 3 1 3 1 : 3f000000 3e800000 7fc00000"));
}

// The comparison has to be written so that NaN fails it. A test for "less than 0" would let NaN
// through, since every ordered comparison with NaN is false, while -0.0 equals 0 and must pass.
TEST_F(Voskuv7DvFormulaValues, NonNegativeAssertionsHoldForMinusZeroAndFailForNaN) {
  // Elements 2 (NaN) and 3 (-1) fail. Each failure gets its own assert record with its index
  // positions, unlike refused divisions, where only the first is reported. ier stays 0, the stop
  // record says assert in place of a code, and no array record appears because nothing is written.
  EXPECT_THAT(result("routine s00044\nset 1 1\nset 2 3\narray c00071 r 2 3 1 : 80000000 7fc00000 bf800000\n"),
              ElementsAre("fxresult 1", "routine s00044 ier 0 nzdz 0 nndz 0", "assert s00044 2 1",
                          "assert s00044 3 1", "stop s00044 assert"));
}

// ---- m00005 ----

TEST_F(Voskuv7DvFormulaValues, NegativeAssertionFailsForZeroAndNaN) {
  // The condition is strict, so 0 at element 1 fails here although it would pass a non-negative
  // check. Only element 2, which is -1, holds; NaN and 1 fail as well.
  EXPECT_THAT(result("routine s00056\nset 1 1\nset 5 4\narray c00082 r 2 4 1 : 00000000 bf800000 7fc00000 3f800000\n"),
              ElementsAre("fxresult 1", "routine s00056 ier 0 nzdz 0 nndz 0", "assert s00056 1 1",
                          "assert s00056 3 1", "assert s00056 4 1", "stop s00056 assert"));
}

// The numerators cancel to 0, but each division is judged by its own numerator, so 2 and -2 count
// as nonzero over zero and only the third as zero over zero. The case supplies both replacement
// values and nothing is refused, so ier stays 0.
TEST_F(Voskuv7DvFormulaValues, MakeSharesOfCancellingTotalsTakeBothValues) {
  // MAKES 2, -2, 0 over a zero total: ndzval (0.25) twice, zdzval (0.5) once.
  EXPECT_THAT(result("routine s00058\nset 1 1\nset 2 3\nset 5 1\nreal zdzval 3f000000\nreal ndzval 3e800000\n"
                     "array c00010 r 3 3 1 1 : 40000000 c0000000 00000000\narray c00083 r 2 1 1 : 00000000\n"
                     "array c00084 r 3 3 1 1 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00058 ier 0 nzdz 1 nndz 2",
                          "array c00084 r 3 3 1 1 : 3e800000 3e800000 3f000000"));
}

// The right answer is 0, so the output is seeded with 3 to prove that it was written. The
// remaining terms are zero and cannot hide a change in the order of the four that matter.
TEST_F(Voskuv7DvFormulaValues, IndtaxAddsInTheFormulasOrderInBinary32) {
  // TAXRGC 2^24 + TAXRPC 1 + TAXRIC 1 stays 2^24; + TAXROUT -2^24 gives 0.
  // A binary64 total, or the argument order (TAXROUT first), gives 2.
  EXPECT_THAT(result("routine s00064\nset 1 1\narray c00045 r 1 1 : cb800000\narray c00048 r 1 1 : 4b800000\n"
                     "array c00051 r 1 1 : 3f800000\narray c00054 r 1 1 : 3f800000\narray c00057 r 1 1 : 00000000\n"
                     "array c00059 r 1 1 : 00000000\narray c00062 r 1 1 : 00000000\narray c00064 r 1 1 : 00000000\n"
                     "array c00089 r 1 1 : 40400000\n"),
              ElementsAre("fxresult 1", "routine s00064 ier 0 nzdz 0 nndz 0", "array c00089 r 1 1 : 00000000"));
}

TEST_F(Voskuv7DvFormulaValues, IncomeSharesRefuseZeroOverZero) {
  EXPECT_THAT(result("routine s00065\nset 1 2\nreal ndzval 3f000000\narray c00041 r 1 2 : 40000000 00000000\n"
                     "array c00043 r 1 2 : 00000000 00000000\narray c00090 r 1 2 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00065 ier 3 nzdz 0 nndz 1",
                          "error s00065 code 3 divno 1 rval1 00000000 rval2 00000000 ind r 2 1", "stop s00065 3",
                          "array c00090 r 1 2 : 3f000000 3f800000"));
}

// Each element adds the alphas of its two commodities and subtracts the region's share-weighted
// total. For r = 1 that is 0.5 + 0.5 - 1 = 0, 0.5 + 0.25 - 1 = -0.25 twice, and 0.25 + 0.25 - 1 =
// -0.5. For r = 2 it is 1 + 1 - 1 = 1 throughout, so a total taken from the wrong region would not
// show there, while a wrong alpha or weight shows in r = 1.
TEST_F(Voskuv7DvFormulaValues, ApeIsThePairOfAlphasLessTheTotalOfItsRegion) {
  // r = 1: total 0.5 * 1 + 0.25 * 2 = 1; r = 2: total 1, every pair 2.
  EXPECT_THAT(result("routine s00076\nset 1 2\nset 2 2\n"
                     "array c00068 r 2 2 2 : 3f800000 40000000 3f000000 3f000000\n"
                     "array c00102 r 2 2 2 : 3f000000 3e800000 3f800000 3f800000\n"
                     "array c00103 r 3 2 2 2 : 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
                     "00000000\n"),
              ElementsAre("fxresult 1", "routine s00076 ier 0 nzdz 0 nndz 0",
                          "array c00103 r 3 2 2 2 : 00000000 be800000 be800000 bf000000 3f800000 3f800000 3f800000 "
                          "3f800000"));
}

// The quotient is alpha over share, and the 1.0 that replaces a refused quotient enters the
// formula like any other value. The stored element is therefore -1.5, not 1.0, unlike the share
// routines, where the quotient itself is the element. The leading term is twice alpha: 2 * 0.5 = 1
// for c = 2.
TEST_F(Voskuv7DvFormulaValues, ApeDiagonalSubtractsTheTotalThenTheQuotient) {
  // c = 1: 0 - 0.5 - (0/0 refused: 1) = -1.5; c = 2: 1 - 0.5 - 0.5 = 0; the
  // off-diagonal elements keep 7.
  EXPECT_THAT(result("routine s00077\nset 1 1\nset 2 2\narray c00068 r 2 2 1 : 00000000 3f800000\n"
                     "array c00102 r 2 2 1 : 00000000 3f000000\n"
                     "array c00103 r 3 2 2 1 : 40e00000 40e00000 40e00000 40e00000\n"),
              ElementsAre("fxresult 1", "routine s00077 ier 3 nzdz 0 nndz 0",
                          "error s00077 code 3 divno 1 rval1 00000000 rval2 00000000 ind c 1 2 r 1 1",
                          "stop s00077 3", "array c00103 r 3 2 2 1 : bfc00000 40e00000 40e00000 00000000"));
}

TEST_F(Voskuv7DvFormulaValues, EyMultipliesByTheReciprocalOfItsTotal) {
  // CONSHR 1, 1; c00069 0.1, 0.6; ALPHA 1.7, 1: EY(1) is b236db6e with the
  // reciprocal (b236db6d when divided).
  EXPECT_THAT(result("routine s00078\nset 1 1\nset 2 2\narray c00068 r 2 2 1 : 3f800000 3f800000\n"
                     "array c00069 r 2 2 1 : 3dcccccd 3f19999a\narray c00102 r 2 2 1 : 3fd9999a 3f800000\n"
                     "array c00104 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00078 ier 0 nzdz 0 nndz 0",
                          "array c00104 r 2 2 1 : b236db6e bf19999a"));
  // A zero total: the reciprocal is ndzval (0.5), counted once per c.
  EXPECT_THAT(result("routine s00078\nset 1 1\nset 2 2\nreal ndzval 3f000000\n"
                     "array c00068 r 2 2 1 : 00000000 00000000\narray c00069 r 2 2 1 : 3f800000 40000000\n"
                     "array c00102 r 2 2 1 : 3f000000 3e800000\narray c00104 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00078 ier 0 nzdz 0 nndz 2",
                          "array c00104 r 2 2 1 : 3f400000 3f800000"));
}

// ---- m00006 ----

TEST_F(Voskuv7DvFormulaValues, VmbSumsOnlyItsFirstTermThenAddsTheOthersInBinary64) {
  // SUM(a, c00004) = 2^24, then + 1 + 1 + 0 in binary64: 2^24 + 2. Were the
  // three terms inside the SUM (two elements of set 5) it would be 2^24 + 4.
  EXPECT_THAT(result("routine s00086\nset 1 1\nset 2 1\nset 5 2\narray c00004 r 3 1 2 1 : 4b800000 00000000\n"
                     "array c00013 r 2 1 1 : 00000000\narray c00017 r 2 1 1 : 3f800000\n"
                     "array c00021 r 2 1 1 : 3f800000\narray c00111 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s00086 ier 0 nzdz 0 nndz 0", "array c00111 r 2 1 1 : 4b800001"));
}

// Both elements share one zero divisor, but the numerators 0 and 5 take different paths: the first
// is refused and stored as 1.0, the second takes ndzval 0.5 and is counted. The error names three
// indices, c, a and r, each with its position and set number.
TEST_F(Voskuv7DvFormulaValues, FmcshrRefusesZeroOverAZeroVmb) {
  EXPECT_THAT(result("routine s00087\nset 1 1\nset 2 1\nset 5 2\nreal ndzval 3f000000\n"
                     "array c00004 r 3 1 2 1 : 00000000 40a00000\narray c00111 r 2 1 1 : 00000000\n"
                     "array c00112 r 3 1 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00087 ier 3 nzdz 0 nndz 1",
                          "error s00087 code 3 divno 1 rval1 00000000 rval2 00000000 ind c 1 2 a 1 5 r 1 1",
                          "stop s00087 3", "array c00112 r 3 1 2 1 : 3f800000 3f000000"));
}

// The first statement acts where VTFSD is above 0 and the second where it equals 0. A negative
// total meets neither condition, so its elements keep whatever they held before both statements.
TEST_F(Voskuv7DvFormulaValues, VtfsdMshPairLeavesNegativeTotalsToNeither) {
  // VTFSD 2, 0, -1 over set 2; VTMUSE 1, 3; VTUSE 4.
  const std::string common =
      "set 1 1\nset 2 3\nset 3 2\narray c00120 r 3 3 1 1 : 40000000 00000000 bf800000\n";
  // Commodity 1 gives 0.5/2 = 0.25 and 1.5/2 = 0.75. Commodity 3 has numerators 3 and 4 over -1,
  // so a guard of "not 0" would store -3 and -4 in place of the 9s.
  EXPECT_THAT(result("routine s00097\n" + common +
                     "array c00119 r 4 2 3 1 1 : 3f000000 3fc00000 00000000 00000000 40400000 40800000\n"
                     "array c00123 r 4 2 3 1 1 : 41100000 41100000 41100000 41100000 41100000 41100000\n"),
              ElementsAre("fxresult 1", "routine s00097 ier 0 nzdz 0 nndz 0",
                          "array c00123 r 4 2 3 1 1 : 3e800000 3f400000 41100000 41100000 41100000 41100000"));
  // The zero-total commodity takes the shares 1/4 and 3/4 from the totals over use. Commodity 1
  // must keep the values of the first statement, and commodity 3 still holds its seed.
  EXPECT_THAT(result("routine s00098\n" + common +
                     "array c00121 r 1 1 : 40800000\narray c00122 r 1 2 : 3f800000 40400000\n"
                     "array c00123 r 4 2 3 1 1 : 3e800000 3f400000 41100000 41100000 41100000 41100000\n"),
              ElementsAre("fxresult 1", "routine s00098 ier 0 nzdz 0 nndz 0",
                          "array c00123 r 4 2 3 1 1 : 3e800000 3f400000 3e800000 3f400000 41100000 41100000"));
  // VTUSE 0: VTMUSE 0 is refused with its four indices, VTMUSE 3 takes ndzval.
  EXPECT_THAT(result("routine s00098\n" + common +
                     "real ndzval 3f000000\narray c00121 r 1 1 : 00000000\narray c00122 r 1 2 : 00000000 40400000\n"
                     "array c00123 r 4 2 3 1 1 : 00000000 00000000 00000000 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00098 ier 3 nzdz 0 nndz 1",
                          "error s00098 code 3 divno 1 rval1 00000000 rval2 00000000 ind m 1 3 c 2 2 s 1 1 d 1 1",
                          "stop s00098 3",
                          "array c00123 r 4 2 3 1 1 : 00000000 00000000 3f800000 3f000000 00000000 00000000"));
}

// The order matters: the first statement fills each element and the second replaces only those
// with a usable divisor. Run the other way round, the general share would overwrite the specific
// one. The first case also shows that the zero divisor is counted once per element of m, hence
// nndz 2, although the quotient is the same for both.
TEST_F(Voskuv7DvFormulaValues, VtmuseshrSecondStatementOverwritesWhereVtmuseIsNotZero) {
  // VT 0 and VTFSD 2: ndzval everywhere; then VTMUSE 0, 4 rewrites m = 2 only.
  EXPECT_THAT(result("routine s00102\nset 1 1\nset 2 1\nset 3 2\nreal ndzval 3f000000\n"
                     "array c00120 r 3 1 1 1 : 40000000\narray c00126 r 1 1 : 00000000\n"
                     "array c00127 r 4 2 1 1 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00102 ier 0 nzdz 0 nndz 2",
                          "array c00127 r 4 2 1 1 1 : 3f000000 3f000000"));
  // For m = 1 VTMUSE is 0, so the guard prevents a division and the earlier 0.5 stays with no
  // count. For m = 2 the result is 3/4 = 0.75.
  EXPECT_THAT(result("routine s00103\nset 1 1\nset 2 1\nset 3 2\n"
                     "array c00119 r 4 2 1 1 1 : 3f800000 40400000\narray c00122 r 1 2 : 00000000 40800000\n"
                     "array c00127 r 4 2 1 1 1 : 3f000000 3f000000\n"),
              ElementsAre("fxresult 1", "routine s00103 ier 0 nzdz 0 nndz 0",
                          "array c00127 r 4 2 1 1 1 : 3f000000 3f400000"));
}

// ---- m00007 ----

TEST_F(Voskuv7DvFormulaValues, VtsuppshrOverAZeroVtTakesNdzvalAndStopsOnZeroOverZero) {
  // VT is 0 and the numerators are 3 and 0. Region 1 takes ndzval for both m, giving nndz 2;
  // region 2 is refused for both m and stores 1.0 twice. The one error record names m = 1, r = 2,
  // the first refused element.
  EXPECT_THAT(result("routine s00105\nset 1 2\nset 3 2\nreal ndzval 3f000000\n"
                     "array c00125 r 1 2 : 40400000 00000000\narray c00126 r 1 1 : 00000000\n"
                     "array c00129 r 2 2 2 : 00000000 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00105 ier 3 nzdz 0 nndz 2",
                          "error s00105 code 3 divno 1 rval1 00000000 rval2 00000000 ind m 1 3 r 2 1",
                          "stop s00105 3", "array c00129 r 2 2 2 : 3f000000 3f000000 3f800000 3f800000"));
  // The guarded statement leaves the m whose VTMPROV is 0.
  EXPECT_THAT(result("routine s00106\nset 1 2\nset 3 2\narray c00030 r 2 2 2 : 40000000 40000000 40800000 40800000\n"
                     "array c00124 r 1 2 : 40000000 00000000\n"
                     "array c00129 r 2 2 2 : 41100000 41100000 41100000 41100000\n"),
              ElementsAre("fxresult 1", "routine s00106 ier 0 nzdz 0 nndz 0",
                          "array c00129 r 2 2 2 : 3f800000 41100000 40000000 41100000"));
}

// The second position reads element 1, which is -1 and passes. Element 2 is 5 and would fail, but
// the map does not reach it, so a loop over all of set 6 would add a record. The index in the
// assert record is the position in set 10, not the element 3 that was read.
TEST_F(Voskuv7DvFormulaValues, EndowmentAssertionReadsThroughItsSubsetMap) {
  // Set 10 is elements 3 and 1 of set 6: e = 1 reads c00144(3) = 0 and fails.
  EXPECT_THAT(result("routine s00121\nset 1 1\nset 6 3\nset 10 2\nsubset 6 10 6 : 3 1\n"
                     "array c00144 r 2 3 1 : bf800000 40a00000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00121 ier 0 nzdz 0 nndz 0", "assert s00121 1 1",
                          "stop s00121 assert"));
}

// ---- m00008 ----

TEST_F(Voskuv7DvFormulaValues, ImportColumnOfGdpexpIsNegatedAfterRounding) {
  // A zero total gives -0.0; the other columns keep their values.
  EXPECT_THAT(result("routine s00141\nset 1 2\nset 2 1\nset 19 6\n"
                     "array c00028 r 3 1 2 2 : 00000000 00000000 40000000 00000000\n"
                     "array c00162 r 2 2 6 : 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 "
                     "3f800000 3f800000 3f800000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00141 ier 0 nzdz 0 nndz 0",
                          "array c00162 r 2 2 6 : 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000 "
                          "3f800000 3f800000 3f800000 80000000 c0000000"));
}

// Two roundings are at work. The head loses its 1 when it is rounded to binary32, and the total
// 2^24 + 1 is again halfway when stored and rounds to even. Skipping the first rounding would give
// 4b800001, one step higher.
TEST_F(Voskuv7DvFormulaValues, VowAddsItsBinary32HeadToTheStockTotal) {
  // i = 1: 2^24 * 1 + 1 stays 2^24 in binary32, + VST 1 gives 2^24 + 1,
  // which rounds to 2^24 (in binary64 throughout: 2^24 + 2). i = 2 is
  // outside the subset: 2 * 0.5 + 1.
  EXPECT_THAT(result("routine s00148\nset 1 1\nset 2 2\nset 3 1\nsubset 1 3 2 : 1\n"
                     "array c00030 r 2 1 1 : 3f800000\narray c00036 r 2 2 1 : 4b800000 40000000\n"
                     "array c00157 r 2 2 1 : 3f800000 3f800000\narray c00168 r 2 2 1 : 3f800000 3f000000\n"
                     "array c00169 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00148 ier 0 nzdz 0 nndz 0",
                          "array c00169 r 2 2 1 : 4b800000 40000000"));
}

// Set 5 has two elements, but only the c00031 term is summed over it. If VPP and VGP were inside
// that inner sum they would be counted twice and the result would be near 2^25. The expected 2^24
// + 2 is exact in binary32, so the final store changes nothing.
TEST_F(Voskuv7DvFormulaValues, VwouAddsItsThreeTermsToTheTotalOneByOne) {
  // 0 + 2^24 + 1 + (1 + 0) = 2^24 + 2; VPP + VGP first added in binary32
  // would give 2^24 + 1, rounding to 2^24.
  EXPECT_THAT(result("routine s00150\nset 1 1\nset 2 1\nset 5 2\nset 13 1\nsubset 14 2 13 : 1\n"
                     "array c00031 r 3 1 2 1 : 3f800000 00000000\narray c00038 r 2 1 1 : 3f800000\n"
                     "array c00040 r 2 1 1 : 4b800000\narray c00171 r 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s00150 ier 0 nzdz 0 nndz 0", "array c00171 r 1 1 : 4b800001"));
}

// Three kinds of division meet here: 2/0 takes ndzval, 0/0 is refused and stored as 1.0, and 1/NaN
// is an ordinary division giving NaN. A NaN divisor is not zero, so it raises neither a count nor
// an error.
TEST_F(Voskuv7DvFormulaValues, PwpmRefusesZeroOverZeroNamingCAndR) {
  EXPECT_THAT(result("routine s00147\nset 1 1\nset 2 3\nreal ndzval 3f000000\n"
                     "array c00157 r 2 3 1 : 40000000 00000000 3f800000\n"
                     "array c00167 r 2 3 1 : 00000000 00000000 7fc00000\n"
                     "array c00168 r 2 3 1 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00147 ier 3 nzdz 0 nndz 1",
                          "error s00147 code 3 divno 1 rval1 00000000 rval2 00000000 ind c 2 2 r 1 1",
                          "stop s00147 3", "array c00168 r 2 3 1 : 3f000000 3f800000 7fc00000"));
}

// ---- m00009 ----

TEST_F(Voskuv7DvFormulaValues, SxcrPairWritesOnlyTheMappedCommodities) {
  // VFOB 1, 2, 3 and VST 4: world exports 10. Set 3 is commodity 2, set 4
  // commodity 3; commodity 1 keeps 9.
  const std::string common =
      "set 1 1\nset 2 3\nset 3 1\nset 4 1\nsubset 1 3 2 : 2\nsubset 2 4 2 : 3\n"
      "array c00027 r 3 3 1 1 : 3f800000 40000000 40400000\narray c00030 r 2 1 1 : 40800000\n";
  // This statement handles the commodities of set 3, whose exports include the stock term: (2 + 4)
  // / 10 = 0.6. The seeds of 9 show that commodities 1 and 3 are left alone.
  EXPECT_THAT(result("routine s00153\n" + common + "array c00174 r 2 3 1 : 41100000 41100000 41100000\n"),
              ElementsAre("fxresult 1", "routine s00153 ier 0 nzdz 0 nndz 0",
                          "array c00174 r 2 3 1 : 41100000 3f19999a 41100000"));
  // Set 4 has no stock term, so commodity 3 is 3 / 10 = 0.3. The divisor is still the full world
  // total with VST in it; without it the share would be 0.5. The 0.6 from the first statement must
  // survive.
  EXPECT_THAT(result("routine s00154\n" + common + "array c00174 r 2 3 1 : 41100000 3f19999a 41100000\n"),
              ElementsAre("fxresult 1", "routine s00154 ier 0 nzdz 0 nndz 0",
                          "array c00174 r 2 3 1 : 41100000 3f19999a 3e99999a"));
}

// The inputs and expected bits equal those of the s00078 test, with c00187 in place of c00068, so
// both routines must keep the same order of operations and the same rounding.
TEST_F(Voskuv7DvFormulaValues, EyevMultipliesByTheReciprocalAndCountsAZeroTotalPerCommodity) {
  EXPECT_THAT(result("routine s00168\nset 1 1\nset 2 2\narray c00187 r 2 2 1 : 3f800000 3f800000\n"
                     "array c00069 r 2 2 1 : 3dcccccd 3f19999a\narray c00102 r 2 2 1 : 3fd9999a 3f800000\n"
                     "array c00188 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00168 ier 0 nzdz 0 nndz 0",
                          "array c00188 r 2 2 1 : b236db6e bf19999a"));
  // The zero total is replaced afresh for each commodity, so nndz is 2 for two commodities and one
  // region.
  EXPECT_THAT(result("routine s00168\nset 1 1\nset 2 2\nreal ndzval 3f000000\n"
                     "array c00187 r 2 2 1 : 00000000 00000000\narray c00069 r 2 2 1 : 3f800000 40000000\n"
                     "array c00102 r 2 2 1 : 3f000000 3e800000\narray c00188 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00168 ier 0 nzdz 0 nndz 2",
                          "array c00188 r 2 2 1 : 3f400000 3f800000"));
}

// A set that has no record in the case is empty. Most outputs are seeded with a nonzero value, so
// a routine that returned early on an empty set without storing its total would be caught.
TEST_F(Voskuv7DvFormulaValues, TotalsOverEmptySetsAreZeroAndChecksOverThemHold) {
  // Holds string literals only, so the pointers stay valid for the whole run.
  struct empty_case {
    const char* body;
    const char* written;  // the written array's record, or "" for an assertion
  };
  // In the VCB case only the stock term vanishes, leaving 2 + 1 = 3. In the GDPEXP case only
  // column 5 turns to 0 and the other five keep 1. The last case stores zeros that would fail the
  // strict check if they were read, so passing proves that the empty set 10 drives the loop.
  const empty_case cases[] = {
      // TAXROUT, set 5 empty.
      {"routine s00019\nset 1 1\nset 2 2\narray c00044 r 3 2 0 1 :\narray c00045 r 1 1 : 40000000\n",
       "array c00045 r 1 1 : 00000000"},
      // TAXRFU, set 6 empty.
      {"routine s00033\nset 1 1\nset 5 1\narray c00058 r 3 0 1 1 :\narray c00059 r 1 1 : 40000000\n",
       "array c00059 r 1 1 : 00000000"},
      // VCB, set 3 empty: VDB plus the sum over set 1.
      {"routine s00011\nset 1 1\nset 2 1\narray c00026 r 3 1 1 1 : 3f800000\narray c00030 r 2 0 1 :\n"
       "array c00036 r 2 1 1 : 40000000\narray c00037 r 2 1 1 : 00000000\n",
       "array c00037 r 2 1 1 : 40400000"},
      // TINTCOM, set 2 empty.
      {"routine s00048\nset 1 1\nset 5 1\nset 13 1\narray c00031 r 3 1 1 1 : 3f800000\n"
       "array c00075 r 2 1 1 : 40000000\n",
       "array c00075 r 2 1 1 : 00000000"},
      // GDPEXP column 5, set 3 empty; the other columns kept.
      {"routine s00140\nset 1 1\nset 19 6\narray c00030 r 2 0 1 :\n"
       "array c00162 r 2 1 6 : 3f800000 3f800000 3f800000 3f800000 3f800000 3f800000\n",
       "array c00162 r 2 1 6 : 3f800000 3f800000 3f800000 3f800000 00000000 3f800000"},
      // INCOMEWLD, set 1 empty.
      {"routine s00151\narray c00043 r 1 0 :\narray c00172 r 1 1 : 40000000\n", "array c00172 r 1 1 : 00000000"},
      // VMWDATOT, set 2 empty.
      {"routine s00157\nset 1 1\narray c00176 r 2 0 1 :\narray c00177 r 1 1 : 40000000\n",
       "array c00177 r 1 1 : 00000000"},
      // The assertion over set 10, empty: nothing to check.
      {"routine s00121\nset 1 1\nset 6 2\narray c00144 r 2 2 1 : 00000000 00000000\n", ""},
  };
  for (const empty_case& c : cases) {
    // Skips the 8 characters of "routine " and takes the 6 of the name, so each body must begin
    // with exactly that record and a name of one letter and five digits.
    const std::string name = std::string(c.body).substr(8, 6);
    std::vector<std::string> expected = {"fxresult 1", "routine " + name + " ier 0 nzdz 0 nndz 0"};
    // An assertion writes no array, so its expected list ends with the status record.
    if (*c.written) expected.emplace_back(c.written);
    // The name is added to the failure text because all cases share this one line; EXPECT lets the
    // loop go on after a mismatch.
    EXPECT_EQ(result(c.body), expected) << name;
  }
}

// ---- blocks through the runner ----

// The case lines that switch off statements `from` to `to` of a block except
// `keep`, and the skip records they give.
static void switch_off(const std::vector<std::pair<int, int>>& routines, int keep, std::string& lines,
                       std::vector<std::string>& skips) {
  // Each pair holds the statement number used in the do records and the routine number used in the
  // skip records. The pairs must be in the order the block runs them, because the caller slices
  // the skips by position.
  for (const auto& [igno, number] : routines) {
    if (igno == keep) continue;
    lines += "do " + std::to_string(igno) + " n\n";
    // One letter, five digits and the terminator need 7 characters, so the buffer has one to
    // spare.
    char name[8];
    std::snprintf(name, sizeof name, "s%05d", number);
    skips.push_back(std::string("skip ") + name + " do");
  }
}

// Of 22 statements, 21 are switched off. The kept one is 13th in the list, so 12 skips come before
// its record and 9 after it; those offsets must change if a statement is added to or removed from
// the list.
TEST_F(Voskuv7DvFormulaValues, M00004SetsTheZeroDivideValuesOutsidePostSimulationPasses2And3) {
  // Only STC (statement 310) runs; it divides 0 by 0.
  const std::vector<std::pair<int, int>> stmts = {
      {249, 34}, {251, 35}, {253, 36}, {255, 37}, {257, 38}, {259, 39}, {261, 40}, {263, 41},
      {265, 42}, {269, 43}, {272, 44}, {296, 45}, {310, 46}, {315, 47}, {318, 48}, {322, 49},
      {327, 50}, {329, 51}, {331, 52}, {333, 53}, {334, 54}, {358, 55}};
  std::string lines;
  std::vector<std::string> skips;
  // Appends to both outputs without clearing them, so they have to start empty for the slices
  // below to line up.
  switch_off(stmts, 310, lines, skips);
  // The case asks for zdzval 0.125 and ndzval 0.25, which differ from the 0.5 that the block sets
  // itself. The stored quotient therefore tells which values were in force when the division ran.
  const std::string body = "block m00004\nset 1 1\nset 5 1\nset 13 1\nreal zdzval 3e000000\nreal ndzval 3e800000\n" +
                           lines +
                           "array c00031 r 3 1 1 1 : 00000000\narray c00032 r 2 1 1 : 00000000\n"
                           "array c00073 r 3 1 1 1 : 00000000\n";
  // An ordinary pass: 0.5 and 0.5 before STC, twice more after it.
  std::vector<std::string> expected = {"fxresult 1"};
  expected.insert(expected.end(), skips.begin(), skips.begin() + 12);
  // This record must come before the division, or STC would still use 0.125.
  expected.push_back("zdef 3f000000 3f000000");
  expected.push_back("routine s00046 ier 0 nzdz 1 nndz 0");
  expected.insert(expected.end(), skips.begin() + 12, skips.begin() + 14);
  expected.push_back("zdef 3f000000 3f000000");
  // The last 9 skips are split 2, 6 and 1 by the two later zdef records, which fixes where in the
  // block the values are set again: after s00048 and after s00054.
  expected.insert(expected.end(), skips.begin() + 14, skips.begin() + 20);
  expected.push_back("zdef 3f000000 3f000000");
  expected.insert(expected.end(), skips.begin() + 20, skips.end());
  // 0/0 has taken the block's 0.5, not the 0.125 given in the case.
  expected.push_back("array c00073 r 3 1 1 1 : 3f000000");
  EXPECT_EQ(result(body), expected);
  // Post-simulation pass 2: the values found stay, STC stores zdzval 0.125.
  expected.clear();
  expected.push_back("fxresult 1");
  expected.insert(expected.end(), skips.begin(), skips.begin() + 12);
  expected.push_back("routine s00046 ier 0 nzdz 1 nndz 0");
  // With no zdef records in this pass, the 9 remaining skips follow one another without a break.
  expected.insert(expected.end(), skips.begin() + 12, skips.end());
  expected.push_back("array c00073 r 3 1 1 1 : 3e000000");
  // The flag record goes in front of the block record; the rest of the case is the same text, so
  // the flag alone accounts for the change from 0.5 to 0.125.
  EXPECT_EQ(result("flag postsimpass2 1\n" + body), expected);
}

}  // namespace
