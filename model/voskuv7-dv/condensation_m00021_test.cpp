// Condensation formulas of block m00021 through the routine runner: the
// counts over sets 17 and 18, the picks, and C00339's grouping, each
// against bit patterns derived by hand from the typed rules.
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

class CondensationM00021 : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // Runs one routine on `state` and returns its result records.
  static std::vector<std::string> result(const std::string& routine, const std::string& state) {
    std::istringstream in("fxcase 1\nroutine " + routine + "\n" + state);
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  static std::string ran(const std::string& routine) { return "routine " + routine + " ier 0 nzdz 0 nndz 0"; }
};

// Set 6 has three elements: 1 in set 17 only, 2 in sets 17 and 18, 3 in
// neither. Set 9 is elements 1 and 3 of set 6.
const std::string kSubsets =
    "set 1 1\nset 5 1\nset 6 3\nset 9 2\nset 17 2\nset 18 1\n"
    "subset 4 9 6 : 1 3\nsubset 34 17 6 : 1 2\nsubset 36 18 6 : 2\n";

TEST_F(CondensationM00021, CountsOverSets17And18) {
  // C00319: 1, 2, 0; C00320: -1, -1, +0.
  EXPECT_THAT(result("s00356", kSubsets + "array c00319 r 1 3 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00356"), "array c00319 r 1 3 : 3f800000 40000000 00000000"));
  EXPECT_THAT(result("s00357", kSubsets + "array c00320 r 1 3 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00357"), "array c00320 r 1 3 : bf800000 bf800000 00000000"));
  // C00318 = c00077 counted: 3, 6, 0.
  EXPECT_THAT(result("s00355", kSubsets + "array c00077 r 2 1 1 : 40400000\narray c00318 r 3 1 3 1 : 00000000 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00355"), "array c00318 r 3 1 3 1 : 40400000 40c00000 00000000"));
  // Set 9 element 1 lies in set 17 only, element 2 (set 6's third) in neither:
  // C00316 = -c143 then -0; C00317 = c143 then -0; C00315 = -(3*1.5) then -0.
  const std::string c143 = "array c00143 r 3 2 1 1 : 3fc00000 40000000\n";
  EXPECT_THAT(result("s00353", kSubsets + c143 + "array c00316 r 3 2 1 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00353"), "array c00316 r 3 2 1 1 : bfc00000 80000000"));
  EXPECT_THAT(result("s00354", kSubsets + c143 + "array c00317 r 3 2 1 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00354"), "array c00317 r 3 2 1 1 : 3fc00000 80000000"));
  EXPECT_THAT(result("s00352", kSubsets + c143 + "array c00077 r 2 1 1 : 40400000\narray c00315 r 3 2 1 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00352"), "array c00315 r 3 2 1 1 : c0900000 80000000"));
}

TEST_F(CondensationM00021, WeightedSumsDoubleTheElementInBothSubsets) {
  // c00058 over set 6 = 1, 10, 100; c00077 = 0.5: C00323 = -(0.5*1 + 1*10) = -10.5,
  // C00324 = -(1 + 2*10) = -21, C00328 = -(-1 - 10) = 11.
  const std::string c58 = "array c00058 r 3 3 1 1 : 3f800000 41200000 42c80000\n";
  const std::string c77 = "array c00077 r 2 1 1 : 3f000000\n";
  EXPECT_THAT(result("s00360", kSubsets + c58 + c77 + "array c00323 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00360"), "array c00323 r 2 1 1 : c1280000"));
  EXPECT_THAT(result("s00361", kSubsets + c58 + "array c00324 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00361"), "array c00324 r 2 1 1 : c1a80000"));
  EXPECT_THAT(result("s00365", kSubsets + c58 + "array c00328 r 2 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00365"), "array c00328 r 2 1 1 : 41300000"));
  // The picks over set 17 (set-6 elements 1 and 2): C00321 = c58*c77 (0.5, 5),
  // C00325 = -((0.5-1)*c58) (0.5, 5), C00327 = -c58 (-1, -10).
  EXPECT_THAT(result("s00358", kSubsets + c58 + c77 + "array c00321 r 3 1 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00358"), "array c00321 r 3 1 2 1 : 3f000000 40a00000"));
  EXPECT_THAT(result("s00362", kSubsets + c58 + c77 + "array c00325 r 3 1 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00362"), "array c00325 r 3 1 2 1 : 3f000000 40a00000"));
  EXPECT_THAT(result("s00364", kSubsets + c58 + "array c00327 r 3 1 2 1 : 00000000 00000000\n"),
              ElementsAre("fxresult 1", ran("s00364"), "array c00327 r 3 1 2 1 : bf800000 c1200000"));
  // Set 18's one element picks set-6 element 2: C00338 = -(c198*0.01)*(0 - 10*0.5), c198 = 100.
  EXPECT_THAT(result("s00375", kSubsets + c58 + c77 +
                                   "array c00198 r 1 1 : 42c80000\narray c00338 r 3 1 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", ran("s00375"), "array c00338 r 3 1 1 1 : 40a00000"));
}

TEST_F(CondensationM00021, PicksOfAZeroKeepTheSignTheirFormGives) {
  // c00077 = 1: (1-1)*c58 = 0 picked and negated: -0 (C00325); a zero product
  // subtracted then negated: -(0 - 0) = -0 (C00321).
  const std::string c58 = "array c00058 r 3 3 1 1 : 3f800000 41200000 42c80000\n";
  const std::string c77 = "array c00077 r 2 1 1 : 3f800000\n";
  EXPECT_THAT(result("s00362", kSubsets + c58 + c77 + "array c00325 r 3 1 2 1 : 40e00000 40e00000\n"),
              ElementsAre("fxresult 1", ran("s00362"), "array c00325 r 3 1 2 1 : 80000000 80000000"));
  EXPECT_THAT(result("s00358", kSubsets + c58 + "array c00077 r 2 1 1 : 00000000\narray c00321 r 3 1 2 1 : 40e00000 40e00000\n"),
              ElementsAre("fxresult 1", ran("s00358"), "array c00321 r 3 1 2 1 : 80000000 80000000"));
}

// The arrays C00339 reads, with sets 1, 2, 5 and 6 of the given sizes:
// all zero but the ones `values` gives.
std::string c00339_state(int s2, int s5, int s6, const std::string& values) {
  auto zeros = [](const std::string& name, std::vector<int> ext) {
    std::string r = "array " + name + " r " + std::to_string(ext.size());
    int n = 1;
    for (int e : ext) r += " " + std::to_string(e), n *= e;
    r += " :";
    for (int k = 0; k < n; ++k) r += " 00000000";
    return r + "\n";
  };
  std::string state = "set 1 1\nset 2 " + std::to_string(s2) + "\nset 5 " + std::to_string(s5) + "\nset 6 " +
                      std::to_string(s6) + "\n";
  for (const char* a : {"c00007", "c00058", "c00060"})
    if (values.find(a) == std::string::npos) state += zeros(a, {s6, s5, 1});
  for (const char* a : {"c00044", "c00055", "c00056"})
    if (values.find(a) == std::string::npos) state += zeros(a, {s2, s5, 1});
  for (const char* a : {"c00046", "c00047", "c00049", "c00050", "c00052", "c00053"}) state += zeros(a, {s2, 1});
  for (const char* a : {"c00061", "c00063"}) state += zeros(a, {s2, 1, 1});
  return state + values + "array c00339 r 1 1 : 40e00000\n";
}

// C00339 with sets 2, 5 and 6 empty: -(c181*0.01 + c25*(c198*0.01)), the
// product and the sum in binary64 from the two binary32 factors, rounded
// once. 0.3, 0.7, 0.9 give bc185f07; binary32 steps would give bc185f06.
TEST_F(CondensationM00021, C00339WithoutItsSumsRoundsOnce) {
  EXPECT_THAT(result("s00376", c00339_state(0, 0, 0,
                                            "array c00025 r 1 1 : 3f333333\narray c00181 r 1 1 : 3e99999a\n"
                                            "array c00198 r 1 1 : 3f666666\n")),
              ElementsAre("fxresult 1", ran("s00376"), "array c00339 r 1 1 : bc185f07"));
}

// The fourteen sums enter in the stated order: A1 = -1, A2 = -2^53, A3 = 2^53.
// (-1 - 2^53) rounds to -2^53, so the total is 0 and C00339 is -(0 + 0*1) = -0;
// adding A2 and A3 first would leave -1 and give 1.
TEST_F(CondensationM00021, C00339AddsItsSumsInTheStatedGrouping) {
  EXPECT_THAT(result("s00376", c00339_state(1, 1, 1,
                                            "array c00044 r 3 1 1 1 : 3f800000\narray c00060 r 3 1 1 1 : 5a000000\n"
                                            "array c00058 r 3 1 1 1 : da000000\narray c00025 r 1 1 : 00000000\n"
                                            "array c00181 r 1 1 : 00000000\narray c00198 r 1 1 : 42c80000\n")),
              ElementsAre("fxresult 1", ran("s00376"), "array c00339 r 1 1 : 80000000"));
}

}  // namespace
