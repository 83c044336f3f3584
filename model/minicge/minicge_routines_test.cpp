// The example's routines and blocks through the routine runner, on the base
// data, against values worked out by hand as binary32 bit patterns: 48 is
// 42400000, 0.75 3f400000, 48/152 rounded once 3ea1af28.
#include "model/minicge/minicge_routines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/test_support.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// The base data and the sets: SECT 3, FAC 2; LABINT in SECT as given.
const std::string kBase =
    "set 1 3\nset 2 2\nset 3 3\n"
    "subset 1 3 1 : 1 2 3\n"
    "array c00001 r 2 2 3 : 42400000 41800000 42800000 42800000 42200000 41c00000\n";
const std::string kVout = "array c00002 r 1 3 : 42800000 43000000 42800000\narray c00003 r 1 1 : 43800000\n";
const std::string kShares = "array c00004 r 2 2 3 : 3f400000 3e800000 3f000000 3f000000 3f200000 3ec00000\n";
const std::string kFactorShares =
    "array c00006 r 2 2 3 : 3ea1af28 3e1d89d9 3ed79436 3f1d89d9 3e86bca2 3e6c4ec5\n"
    "array c00007 r 1 2 : 3f180000 3ed00000\n"
    "array c00009 r 1 2 : 3f800000 3f800000\n";

class MinicgeRoutines : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ~MinicgeRoutines() override {
    model_program::storage::reset_state();
    if (HasFailure()) std::cerr << run.out() << run.err();
  }
  std::vector<std::string> result(const std::string& head, const std::string& state) {
    std::istringstream in("fxcase 1\n" + head + "\n" + state);
    return runner::run_case(runner::read_case(in), minicge::routines());
  }
};

// VOUT 64, 128, 64; Y 256; the assertion holds; S = VFAC / VOUT.
TEST_F(MinicgeRoutines, FirstBlockComputesOutputsIncomeAndCostShares) {
  const auto r = result("block m00001", kBase +
                                            "array c00002 r 1 3 : 00000000 00000000 00000000\n"
                                            "array c00003 r 1 1 : 00000000\n"
                                            "array c00004 r 2 2 3 : 00000000 00000000 00000000 00000000 00000000 00000000\n");
  EXPECT_THAT(r, IsSupersetOf({"routine s00001 ier 0 nzdz 0 nndz 0", "routine s00003 ier 0 nzdz 0 nndz 0",
                               "array c00002 r 1 3 : 42800000 43000000 42800000", "array c00003 r 1 1 : 43800000",
                               "array c00004 r 2 2 3 : 3f400000 3e800000 3f000000 3f000000 3f200000 3ec00000"}));
}

// FACINC 152, 104; SF = VFAC / FACINC; SH 0.59375, 0.40625; B 0.25, 0.5,
// 0.25; the condensation's SFSUM: the binary64 sums of SF rounded once are 1.
TEST_F(MinicgeRoutines, FactorSharesAndTheirSums) {
  auto r = result("block m00002", kBase + kVout +
                                      "array c00005 r 1 2 : 00000000 00000000\narray c00006 r 2 2 3 : 00000000 00000000 00000000 00000000 00000000 00000000\n"
                                      "array c00007 r 1 2 : 00000000 00000000\narray c00008 r 1 3 : 00000000 00000000 00000000\n");
  EXPECT_THAT(r, IsSupersetOf({"array c00005 r 1 2 : 43180000 42d00000",
                               "array c00006 r 2 2 3 : 3ea1af28 3e1d89d9 3ed79436 3f1d89d9 3e86bca2 3e6c4ec5",
                               "array c00007 r 1 2 : 3f180000 3ed00000",
                               "array c00008 r 1 3 : 3e800000 3f000000 3e800000"}));
  model_program::storage::reset_state();
  r = result("block m00004", kBase + kFactorShares);
  EXPECT_THAT(r, Contains("array c00009 r 1 2 : 3f800000 3f800000"));
}

// A factor with no payments: its market shares divide 0 by 0, refused with
// error 3 at the first element (k = 2, j = 1), and every refused element
// takes 1.0.
TEST_F(MinicgeRoutines, AFactorWithoutPaymentsIsRefusedByItsShares) {
  const auto r = result("routine s00008",
                        "set 1 3\nset 2 2\n"
                        "array c00001 r 2 2 3 : 42400000 00000000 42800000 00000000 42200000 00000000\n"
                        "array c00005 r 1 2 : 43180000 00000000\n"
                        "array c00006 r 2 2 3 : 00000000 00000000 00000000 00000000 00000000 00000000\n");
  EXPECT_THAT(r, IsSupersetOf({"routine s00008 ier 3 nzdz 0 nndz 0",
                               "error s00008 code 3 divno 1 rval1 00000000 rval2 00000000 ind k 2 2 j 1 1",
                               "stop s00008 3",
                               "array c00006 r 2 2 3 : 3ea1af28 3f800000 3ed79436 3f800000 3e86bca2 3f800000"}));
}

// A sector without output fails the assertion at its element.
TEST_F(MinicgeRoutines, ASectorWithoutOutputFailsTheAssertion) {
  const auto r = result("routine s00003", "set 1 3\narray c00002 r 1 3 : 42800000 00000000 42800000\n");
  EXPECT_THAT(r, IsSupersetOf({"assert s00003 2", "stop s00003 assert"}));
}

// The flags of LABINT: S("lab",j) > 0.5 holds for agr and ser.
TEST_F(MinicgeRoutines, LabourIntensiveSectorsByTheirCostShares) {
  const auto r = result("routine s00005", "set 1 3\nset 2 2\nset 3 3\nsubset 1 3 1 : 1 2 3\n" + kShares);
  EXPECT_THAT(r, Contains("routine s00005 ier 0 nzdz 0 nndz 0"));
  const std::int64_t at = nbngcom1::ssmpst(1);
  EXPECT_EQ((std::vector<std::int64_t>{fvinc6::ssmp(at), fvinc6::ssmp(at + 1), fvinc6::ssmp(at + 2)}),
            (std::vector<std::int64_t>{1, 0, 1}));
}

// The set formula writes its flags at the place of its subset: a case that
// gives no such place is refused naming the subset, in the passes that
// reserve the place too.
TEST_F(MinicgeRoutines, TheSetFormulaNeedsItsSubsetsPlace) {
  for (const char* flags : {"", "flag prelim 1\n"}) {
    SCOPED_TRACE(flags);
    try {
      result("routine s00005", std::string(flags) + "set 1 3\nset 2 2\nset 3 3\n" + kShares);
      ADD_FAILURE() << "accepted";
    } catch (const runner::case_error& e) {
      EXPECT_STREQ(e.what(), "line 2: s00005 needs subset 1, which the case does not give");
    }
  }
}

// The submatrices of the condensed system. Columns: p 1-3, q 4-6, w 7-8,
// x 9-10, y 11, a 12-14, d_slack 15; rows: E_p 1-3, E_q 4-6, E_y 7, E_x 8-9.
// The efficiency elasticities XEFF are 2 for labour and 1 for capital: they
// scale the columns of x.
TEST_F(MinicgeRoutines, SubmatricesOfTheCondensedSystem) {
  const auto r = result("block m00005", kBase + kShares + kFactorShares +
                                            "array c00011 r 1 2 : 40000000 3f800000\n"
                                            "array colbf i 1 9 : 0 3 6 8 10 11 0 0 14\n"
                                            "array ncp i 1 9 : 3 3 2 2 1 3 0 0 1\n"
                                            "array rowbf i 1 6 : 0 0 3 6 7 0\n");
  EXPECT_THAT(r, IsSupersetOf({
                     "row s00013 1 1 : 1 3f800000",
                     "row s00014 1 2 : 1 bf400000 2 be800000",
                     "row s00014 3 2 : 1 bf200000 2 bec00000",
                     "row s00017 2 1 : 1 bf800000",
                     "row s00019 1 1 : 1 bf800000",
                     "row s00019 2 0 :",
                     "row s00021 1 2 : 1 bf180000 2 bed00000",
                     "row s00022 1 2 : 1 bf980000 2 bed00000",
                     "row s00023 1 1 : 1 c0000000",
                     "row s00023 2 1 : 2 bf800000",
                     "row s00024 1 3 : 1 3ea1af28 2 3ed79436 3 3e86bca2",
                     "row s00026 2 1 : 2 bf800000",
                     "count s00014 1 3 40c00000",
                     "count s00019 2 7 3f800000",
                 }));
}

// With the Johansen solution: c = y - p, f = q + p - w.
TEST_F(MinicgeRoutines, BacksolvesOfHouseholdAndFactorDemands) {
  const auto r = result("block m00006",
                        "set 1 3\nset 2 2\n"
                        "array v00001 r 1 3 : 00000000 c0f00000 bfa00000\n"
                        "array v00002 r 1 3 : 40200000 41200000 40700000\n"
                        "array v00003 r 1 2 : 40200000 c0f00000\n"
                        "array v00005 r 1 1 : 40200000\n"
                        "array v00007 r 1 3 : 00000000 00000000 00000000\narray v00008 r 2 2 3 : 00000000 00000000 00000000 00000000 00000000 00000000\n");
  EXPECT_THAT(r, IsSupersetOf({"array v00007 r 1 3 : 40200000 41200000 40700000",
                               "array v00008 r 2 2 3 : 00000000 41200000 00000000 41200000 00000000 41200000"}));
}

// The change of VFAC: VFAC * (w/100 + f/100), each step in binary32.
TEST_F(MinicgeRoutines, UpdateOfFactorPayments) {
  const auto r = result("routine s00029",
                        kBase +
                            "array v00003 r 1 2 : 40200000 c0f00000\n"
                            "array v00008 r 2 2 3 : 00000000 41200000 00000000 41200000 00000000 41200000\n"
                            "array u00001 r 2 2 3 : 00000000 00000000 00000000 00000000 00000000 00000000\n");
  EXPECT_THAT(r, Contains("array u00001 r 2 2 3 : 3f99999a 3ecccccc 3fcccccd 3fcccccc 3f800000 3f199999"));
}

}  // namespace
