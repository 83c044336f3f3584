// voskuv7-dv's routines run through the routine runner: each result against
// bit patterns derived by hand.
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
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::ElementsAre;

class Voskuv7DvRoutines : public ::testing::Test {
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
};

TEST_F(Voskuv7DvRoutines, XwconshrTakesNdzvalWhereTheDivisorIsZero) {
  // r = 1: UELASPRIV 0, products 1 and 3 take ndzval 0.25; r = 2: 1/3 and 3/3.
  EXPECT_THAT(result("routine s00081\nset 1 2\nset 2 2\nreal ndzval 3e800000\n"
                     "array c00068 r 2 2 2 : 40000000 40400000 40000000 40400000\n"
                     "array c00069 r 2 2 2 : 3f000000 3f800000 3f000000 3f800000\n"
                     "array c00070 r 1 2 : 00000000 40400000\n"
                     "array c00106 r 2 2 2 : 00000000 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00081 ier 0 nzdz 0 nndz 2",
                          "array c00106 r 2 2 2 : 3e800000 3e800000 3eaaaaab 3f800000"));
  // A zero product over a zero divisor is refused: 1.0 stored, the first recorded, the run stopped.
  EXPECT_THAT(result("routine s00081\nset 1 1\nset 2 2\n"
                     "array c00068 r 2 2 1 : 3f800000 00000000\n"
                     "array c00069 r 2 2 1 : 3f800000 3f800000\n"
                     "array c00070 r 1 1 : 00000000\n"
                     "array c00106 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00081 ier 3 nzdz 0 nndz 1",
                          "error s00081 code 3 divno 1 rval1 00000000 rval2 00000000 ind c 2 2 r 1 1",
                          "stop s00081 3", "array c00106 r 2 2 1 : 00000000 3f800000"));
}

TEST_F(Voskuv7DvRoutines, AssertionsFailOnNaNAndOnCountsOtherThanOne) {
  EXPECT_THAT(result("routine s00083\nset 1 3\narray c00108 r 1 3 : 80000000 7fc00000 bf800000\n"),
              ElementsAre("fxresult 1", "routine s00083 ier 0 nzdz 0 nndz 0", "assert s00083 2", "assert s00083 3",
                          "stop s00083 assert"));
  // Under the warning setting the run goes on.
  EXPECT_THAT(result("routine s00083\nset 1 1\nchar doasch w\narray c00108 r 1 1 : bf800000\n"),
              ElementsAre("fxresult 1", "routine s00083 ier 0 nzdz 0 nndz 0", "assert s00083 1"));
  // c00002 over set 6 and its three columns: row 2 has two nonzeros, row 3 a NaN only.
  EXPECT_THAT(result("routine s00001\nset 6 3\nset 8 3\n"
                     "array c00002 r 2 3 3 : 3f800000 3f800000 7fc00000 00000000 3f800000 00000000 00000000 00000000 "
                     "00000000\n"),
              ElementsAre("fxresult 1", "routine s00001 ier 0 nzdz 0 nndz 0", "assert s00001 2", "stop s00001 assert"));
}

TEST_F(Voskuv7DvRoutines, C00690SumsItsCountedTermsInBinary64) {
  // Subset 25 (of set 15) is elements 1 and 3 of set 6; subset 34 (set 17)
  // elements 3 and 1; subset 36 (set 18) element 1: every count is 1.
  // 1 + 2^-24 + 2^-24 rounds once to 1 + 2^-23; in binary32 steps it would stay 1.
  EXPECT_THAT(result("routine s00727\nset 1 1\nset 5 1\nset 6 4\nset 15 2\nset 17 2\nset 18 1\n"
                     "subset 25 15 6 : 1 3\nsubset 34 17 6 : 3 1\nsubset 36 18 6 : 1\n"
                     "array c00325 r 3 1 2 1 : 3f800000 33800000\n"
                     "array c00326 r 3 1 1 1 : 33800000\n"
                     "array c00690 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s00727 ier 0 nzdz 0 nndz 0", "array c00690 r 2 1 1 : 3f800001"));
}

TEST_F(Voskuv7DvRoutines, C00597IsMinusOneOverItsDivisor) {
  // -1/4 = bf... (be800000); -1/+inf = -0.0; -1/NaN = NaN; a zero divisor
  // (here -0.0) stores 1.0 and is recorded with its sign.
  EXPECT_THAT(result("routine s00634\nset 1 2\nset 2 2\n"
                     "array c00160 r 2 2 2 : 40800000 7f800000 7fc00000 80000000\n"
                     "array c00597 r 2 2 2 : 00000000 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s00634 ier 2 nzdz 0 nndz 0",
                          "error s00634 code 2 divno 1 rval1 bf800000 rval2 80000000 ind c 2 2 d 2 1",
                          "stop s00634 2", "array c00597 r 2 2 2 : be800000 80000000 7fc00000 3f800000"));
}

TEST_F(Voskuv7DvRoutines, ApmIsBacksolvedInBinary32) {
  // (1.5 - 1) * 4 = 2; (0.5 - 1) * -2 = 1.
  EXPECT_THAT(result("routine s02294\nset 1 1\nset 2 2\n"
                     "array c00107 r 2 2 1 : 3fc00000 3f000000\n"
                     "array v00123 r 2 2 1 : 40800000 c0000000\n"
                     "array v00122 r 2 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", "routine s02294 ier 0 nzdz 0 nndz 0",
                          "array v00122 r 2 2 1 : 40000000 3f800000"));
}

TEST_F(Voskuv7DvRoutines, PmsInEqdsMergesItsTermsPerColumn) {
  // Row 1: 1 + 2 on column 1 (the k = 2 term is 0); row 2: its own term 0
  // is dropped, then 3 on column 1 and 4 on column 2.
  std::string rowbf = "array rowbf i 1 80 :";
  for (int k = 0; k < 80; ++k) rowbf += " 0";
  EXPECT_THAT(result("routine s01149\nset 1 1\nset 2 2\n"
                     "array colbf i 1 3 : 0 0 0\narray ncp i 1 3 : 0 0 2\n" +
                     rowbf + "\n"
                             "array c00607 r 2 2 1 : 3f800000 00000000\n"
                             "array c00639 r 3 2 2 1 : 40000000 40400000 00000000 40800000\n"),
              ElementsAre("fxresult 1", "routine s01149 ier 0 nzdz 0 nndz 0", "row s01149 1 1 : 1 40400000",
                          "row s01149 2 2 : 1 40400000 2 40800000", "count s01149 36 2 40400000"));
}

TEST_F(Voskuv7DvRoutines, DpsaveZeroesTheLogFactorOfAZeroDivisorAndStopsAfterItsRows) {
  // Row 1: (100 * 0.01 * 1 * 1) rounds to 1, times ln 2 (3f317218); row 2's
  // divisor is 0: its term is 0 and dropped, the failure reported after the rows.
  std::string rowbf = "array rowbf i 1 188 :", colbf = "array colbf i 1 111 :", ncp = "array ncp i 1 111 :";
  for (int k = 0; k < 188; ++k) rowbf += " 0";
  for (int k = 0; k < 111; ++k) colbf += " 0", ncp += k == 110 ? " 2" : " 0";
  EXPECT_THAT(result("routine s01916\nset 1 2\n" + rowbf + "\n" + colbf + "\n" + ncp + "\n" +
                     "array c00097 r 1 2 : 3f800000 3f800000\n"
                     "array c00100 r 1 2 : 3f800000 00000000\n"
                     "array c00181 r 1 2 : 3f800000 3f800000\n"
                     "array c00184 r 1 2 : 40000000 40000000\n"
                     "array c00197 r 1 2 : 42c80000 42c80000\n"),
              ElementsAre("fxresult 1", "routine s01916 ier 2 nzdz 0 nndz 0", "row s01916 1 1 : 1 3f317218",
                          "row s01916 2 0 :", "count s01916 120 73 3f800000",
                          "error s01916 code 2 divno 1 rval1 40000000 rval2 00000000 ind r 2 1", "stop s01916 2"));
}

TEST_F(Voskuv7DvRoutines, MakebHandsOnItsChange) {
  // 200 * (1/100 + 2/100) in binary32 steps is 6 (40c00000).
  EXPECT_THAT(result("routine s02392\nset 1 1\nset 2 1\nset 5 1\n"
                     "array c00011 r 3 1 1 1 : 43480000\n"
                     "array u00011 r 3 1 1 1 : 00000000\n"
                     "array v00013 r 3 1 1 1 : 3f800000\n"
                     "array v00014 r 3 1 1 1 : 40000000\n"),
              ElementsAre("fxresult 1", "routine s02392 ier 0 nzdz 0 nndz 0", "array c00011 r 3 1 1 1 : 43480000",
                          "array u00011 r 3 1 1 1 : 40c00000"));
}

TEST_F(Voskuv7DvRoutines, BlockM00002RunsItsFormulasByTheirDoFlags) {
  // VFP(map13(k)) = EVFP(k) for k of set 6 (elements 2 and 1 of set 13),
  // then VOS = SUM over set 13; the other three formulas are switched off.
  EXPECT_THAT(result("block m00002\nset 1 1\nset 5 1\nset 6 2\nset 13 3\nsubset 13 6 13 : 2 1\n"
                     "do 189 n\ndo 193 n\ndo 195 n\n"
                     "array c00009 r 3 2 1 1 : 3f800000 40000000\n"
                     "array c00031 r 3 3 1 1 : 00000000 00000000 40800000\n"
                     "array c00032 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s00004 ier 0 nzdz 0 nndz 0", "skip s00005 do",
                          "routine s00006 ier 0 nzdz 0 nndz 0", "skip s00007 do", "skip s00008 do",
                          "array c00031 r 3 3 1 1 : 40000000 3f800000 40800000", "array c00032 r 2 1 1 : 40e00000"));
}

TEST_F(Voskuv7DvRoutines, SetFormulasFlagTheirElementsAtTheSubsetsPlace) {
  frame::tables::reset();
  frame::tables::sets({0, 0, 0, 0, 0, 3, 0, 3});
  frame::tables::subset(4, {9, 9, 9});  // the place reserved in an earlier pass
  frame::tables::statement_flag(23, 'y');
  fvinc1::prelim = false;
  std::vector<float> c2 = {1, 0, -0.0f, 0, 0, 0, 0, 0, 0};
  frame::array_table saved = frame::arrays;
  static std::vector<float>* values = nullptr;
  values = &c2;
  frame::arrays.coefficient = [](std::int32_t) { return values->data(); };
  rt::errmes_t errmes;
  frame::formula_context ctx(errmes);
  voskuv7_dv::s00002(ctx);
  frame::arrays = saved;
  const std::int64_t first = nbngcom1::ssmpst(4);
  EXPECT_EQ(fvinc6::ssmp(first), 1);
  EXPECT_EQ(fvinc6::ssmp(first + 1), 0);
  EXPECT_EQ(fvinc6::ssmp(first + 2), 0);  // -0.0 is 0
}

TEST_F(Voskuv7DvRoutines, EveryRoutineAndBlockIsReachableByName) {
  const auto& m = voskuv7_dv::routines();
  for (const auto& r : m.routines) {
    EXPECT_EQ(frame::find_routine(m, r.name), &r);
    ASSERT_NE(r.id, nullptr);
    EXPECT_GT(r.id->igno, 0) << r.name;
  }
  for (const auto& b : m.blocks) EXPECT_EQ(frame::find_block(m, b.name), &b);
  EXPECT_EQ(voskuv7_dv::m00001_steps().size(), 65u);
}

}  // namespace
