/*
 * Runs the analysis phase of the LU step on matrices of three or four rows and checks its return
 * values, its global tables and its printed lines. The fixture puts the shared state back to a
 * known start, load places a matrix in the triplet arrays and sizes the work arrays, and analyse
 * runs the kernel through ngsim_analyse. Tests of the block reports call ngsim_block_reports
 * afterwards, since it reads the tables which the analysis leaves in ikeep1. Other tests go
 * straight to the announcement or to the comparison passes, with the outcome read from globals and
 * captured output.
 */
#include "solver/steps/step_lu_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/ma28_path.h"
#include "solver/runstate/ngmkow.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/run_commons.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Row and column count from 1, as in the solver's arrays, so load can copy them unchanged.
struct analysis_triplet {
  i32 row, col;
  float val;
};
// Rows/columns {1,2} and {3,4} coupled one way: two 2x2 diagonal blocks.
const std::vector<analysis_triplet> kTwoBlocks = {{1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {2, 2, 3}, {3, 2, 1},
                                                  {3, 3, 4}, {3, 4, 1}, {4, 3, 1}, {4, 4, 5}};
// A lower triangle of three: three blocks of size one.
const std::vector<analysis_triplet> kTriangle = {{1, 1, 2}, {2, 1, 1}, {2, 2, 3}, {3, 2, 1}, {3, 3, 4}};
// Three rows coupled in a cycle: one block.
const std::vector<analysis_triplet> kCycle = {{1, 1, 2}, {1, 3, 1}, {2, 1, 1}, {2, 2, 3}, {3, 2, 1}, {3, 3, 4}};
// Rows 1 and 2 have entries only in column 1: structural rank 2 of 3.
const std::vector<analysis_triplet> kRankTwoPattern = {{1, 1, 2}, {2, 1, 1}, {3, 2, 1}, {3, 3, 4}};

// Nearly everything under test lives in globals, so what one test leaves behind would reach the
// next. The constructor therefore sets each global the tests depend on instead of relying on the
// destructor alone.
class StepLuAnalysisTest : public ::testing::Test {
 protected:
  StepLuAnalysisTest() {
    ngdebg::debg.fill(0);
    ngpf1 = {};
    ngpf1.uma28 = 0.1F;
    cplog4 = {};
    ngmkow = {};
    nwnz = {};
    zbnz2 = {};
    ngsin1 = {};
    mslave::state.isslave = false;
    mslave::state.thisslaveksinta = 0;
    ngrun1::kstep = 1;
    ngrun1::ksinta = 1;
    ngmnz::reset();
    ngmnz::numnwalnz = 0;
    // The arrays must exist before load writes to them. The requested sizes of 200 leave ample
    // room beyond the largest matrix here, which has nine entries.
    ngmnz::allmnz2("p", 200, 200, 200, errmes_.ref());
    // Fills the kernel's control arrays with its defaults; the analysis is handed a_ and needs
    // them set beforehand.
    ma48i(a_.cntl.data(), a_.icntl.data());
  }
  ~StepLuAnalysisTest() override {
    ngmnz::reset();
    ngmnz::numnwalnz = 0;
    mslave::state.isslave = false;
  }

  // Must come before analyse. It may be called again within a test, because it allocates the work
  // arrays anew and overwrites the triplets from position 1.
  void load(const std::vector<analysis_triplet>& m, i32 n) {
    n_ = n;
    for (std::size_t k = 0; k < m.size(); ++k) {
      // The vector counts from 0 and the solver's arrays from 1, hence k + 1.
      ngmnz::eqrow(k + 1) = m[k].row;
      ngmnz::eqcol(k + 1) = m[k].col;
      ngmnz::eqcoef(k + 1) = m[k].val;
    }
    // For n = 4 this gives 50 places, enough for the highest block table entry touched here, 6 * 4
    // + 5 = 29.
    fvinc5::dkeep1 = 10 * n + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * n);
    fvinc5::colptr = rt::farray<i32, 1>(n + 1);
    // Asks for a fresh analysis; the block reports depend on one having been made.
    a_.nd48a = true;
    a_.totrow = a_.mmnrow = n;
    a_.lhsnz = static_cast<i32>(m.size());
    a_.nsint = 1;
    a_.kstepa = 1;
    a_.mmi = 7;
  }
  // Passes the members uselu_ and reuslu_, which start as true, so a test can see afterwards
  // whether the analysis cleared them.
  analysis_next analyse() { return ngsim_analyse(true, test_, a_, uselu_, reuslu_, errmes_.ref()); }
  // Drops the first character of every non-empty line, so expected texts in the tests begin at the
  // second printed column.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  ma48_analysis a_;
  lu_test_state test_;
  i32 n_ = 0;
  bool uselu_ = true, reuslu_ = true;
};

TEST_F(StepLuAnalysisTest, AnnouncementClearsTheLuFlagsAndAddsAdviceAndProgress) {
  struct Case {
    i32 reallocations;
    bool autacc;
  };
  // The first case expects neither advice nor progress, the second expects both.
  for (const Case c : {Case{0, false}, Case{3, true}}) {
    run_.clear();
    ngmnz::numnwalnz = c.reallocations;
    cplog4.autac0 = c.autacc;
    // All three start as true, so the check below can only pass if the call clears them.
    bool us48a = true, uselu = true, reuslu = true;
    lu_start_times t;
    // The fractions are printed as percentages: 0.5 becomes 50.00000 and 0.25 becomes 25.00000.
    ngsim_announce(4, 7, 2, 0.5, 0.25, us48a, uselu, reuslu, t, errmes_.ref());
    EXPECT_FALSE(us48a || uselu || reuslu);
    const auto out = lines();
    EXPECT_THAT(out, Contains(" (Calculating the LU decomposition.)"));
    EXPECT_THAT(out, Contains(" [KSTEPA=4, NPASSA=7]"));
    // Comparing the condition with the search result checks both directions: the line is there
    // with 3 reallocations and absent with 0.
    EXPECT_EQ(c.reallocations > 0,
              std::find(out.begin(), out.end(),
                        " [Have been 3 extra reallocations of MMNZ,MMNZ1. This may be") != out.end());
    if (c.reallocations > 0) {
      EXPECT_THAT(out, Contains(R"(   "start with MMNZ = <value> ;" statement)"));
      EXPECT_THAT(out, Contains(HasSubstr("13.3")));
    }
    EXPECT_EQ(c.autacc, std::find(out.begin(), out.end(),
                                  " [Completed 50.00000 percent of the whole sim. Subint 2 will do 25.00000.]") !=
                            out.end());
  }
}

TEST_F(StepLuAnalysisTest, BlockReportsOfTwoBlocks) {
  load(kTwoBlocks, 4);
  // Three separate reports are switched on: 102 lists the block ends, 150 checks the diagonal
  // entries and 110 sums up triangular and non-triangular blocks.
  ngdebg::debg(102) = ngdebg::debg(150) = ngdebg::debg(110) = 1;
  ASSERT_EQ(analyse(), analysis_next::factorise);
  ASSERT_TRUE(a_.us48a);
  EXPECT_EQ(a_.job, 1);
  // The same value the constructor put in ngpf1.uma28.
  EXPECT_FLOAT_EQ(a_.cntl[1], 0.1F);
  std::vector<std::array<i32, 3>> listed;
  // The callback receives block number, first row and size. The second block starts at row 3 and
  // has two rows, so it arrives as 2, 3, 2.
  ngsim_block_reports(4, a_.us48a, [&](i32 b, i32 f, i32 s) { listed.push_back({b, f, s}); }, errmes_.ref());
  const auto out = lines();
  EXPECT_THAT(out, Contains(" There are 2 diagonal blocks."));
  EXPECT_THAT(out, Contains(" Diagonal blocks end at rows:"));
  EXPECT_THAT(out, Contains("Beginning check on diag entries"));
  EXPECT_THAT(out, Contains("Block number 2, size 2."));
  EXPECT_THAT(out, Contains("Block begin/end at rows 3 and 4."));
  EXPECT_THAT(out, Contains("Block number 1. Has 0 rows in packed storage"));
  EXPECT_THAT(out, Not(Contains(HasSubstr("Diagonal entry not found"))));
  EXPECT_THAT(out, Contains("Ended check on diag entries"));
  EXPECT_THAT(out, Contains(" Are 2 diagonal blocks of which 2 are non-triangular."));
  // Both blocks are non-triangular with two rows each, so the total is 2 + 2 = 4 and the largest
  // is 2.
  EXPECT_THAT(out, Contains(" Total size of non-triangular is 4. Largest is of size 2."));
  EXPECT_THAT(out, Contains(" Total size of triangular blocks is 0."));
  EXPECT_THAT(out, Contains("Block number 1. Non-triangular and has 0 rows in packed storage."));
  EXPECT_THAT(out, Contains(" 2, 4"));
  EXPECT_THAT(listed, ElementsAre(std::array<i32, 3>{1, 1, 2}, std::array<i32, 3>{2, 3, 2}));
  // iww holds the inverse of the row order after the DEBG(110) report.
  for (i32 i = 1; i <= 4; ++i) EXPECT_EQ(fvinc5::iww(fvinc5::ikeep1(i)), i);
}

// Each case is reported twice, once with switch 102 for the block count and ends, and once with
// switch 110 for the triangular total.
TEST_F(StepLuAnalysisTest, BlockCountsAndEnds) {
  struct Case {
    const std::vector<analysis_triplet>* m;
    i32 n;
    i32 blocks;
    std::vector<i32> ends;
    std::string triangular_total;
  };
  const std::vector<Case> cases = {
      {&kCycle, 3, 1, {3}, " Total size of triangular blocks is 0."},
      // Consecutive blocks of size one are merged into one triangular block.
      {&kTriangle, 3, 1, {3}, " Total size of triangular blocks is 3."},
      {&kTwoBlocks, 4, 2, {2, 4}, " Total size of triangular blocks is 0."},
  };
  for (const auto& c : cases) {
    run_.clear();
    load(*c.m, c.n);
    ngdebg::debg(102) = 1;
    // Switch 110 has to stay off for now: its report reuses iww, and the block ends checked below
    // would be lost.
    ngdebg::debg(110) = 0;
    ASSERT_EQ(analyse(), analysis_next::factorise);
    // An empty callback is accepted when the caller doesn't want the blocks listed.
    ngsim_block_reports(c.n, a_.us48a, {}, errmes_.ref());
    EXPECT_THAT(lines(), Contains(" There are " + std::to_string(c.blocks) + " diagonal blocks.")) << c.n;
    // Reads the first c.blocks elements of iww as a plain range; for the two blocks of two rows
    // these are 2 and 4.
    EXPECT_EQ(std::vector<i32>(&fvinc5::iww(1), &fvinc5::iww(1) + c.blocks), c.ends);
    ngdebg::debg(102) = 0;
    ngdebg::debg(110) = 1;
    run_.clear();
    ngsim_block_reports(c.n, a_.us48a, {}, errmes_.ref());
    EXPECT_THAT(lines(), Contains(c.triangular_total));
  }
}

TEST_F(StepLuAnalysisTest, NoReportsWithoutAFreshAnalysis) {
  load(kTwoBlocks, 4);
  ngdebg::debg(102) = ngdebg::debg(150) = ngdebg::debg(110) = 1;
  ASSERT_EQ(analyse(), analysis_next::factorise);
  // Discards what the analysis printed, so only the output of the report call is judged.
  run_.clear();
  bool called = false;
  // All three switches are on and the tables are valid; the false flag alone must keep the report
  // and the callback from running.
  ngsim_block_reports(4, false, [&](i32, i32, i32) { called = true; }, errmes_.ref());
  EXPECT_TRUE(run_.out_lines().empty() || run_.out().find("diagonal blocks") == std::string::npos);
  EXPECT_FALSE(called);
}

TEST_F(StepLuAnalysisTest, DamagedBlockTableStops) {
  load(kTwoBlocks, 4);
  ASSERT_EQ(analyse(), analysis_next::factorise);
  ngdebg::debg(102) = 1;
  fvinc5::ikeep1(6 * 4 + 3) = 3;  // first block claims three rows: ends past TOTROW
  // exit_code_of yields -1 when the call returns normally, so any other value means the program
  // was stopped. Here the blocks would end at rows 3 and 3 + 2 = 5, beyond the four rows.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngsim_block_reports(4, true, {}, errmes_.ref()); }), -1);
  EXPECT_EQ(errmes_.trimmed(), "E-CUREND,TOTROW problem");
  fvinc5::ikeep1(6 * 4 + 5) = 99;  // block count beyond TOTROW
  // The damaged block size is still in place, yet the message is about the count, which shows that
  // the count is tested before the block ends.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngsim_block_reports(4, true, {}, errmes_.ref()); }), -1);
  EXPECT_EQ(errmes_.trimmed(), "E-NunDiagBlocks problem");
}

TEST_F(StepLuAnalysisTest, DiagonalCheckReportsAMissingEntry) {
  load(kTwoBlocks, 4);
  ASSERT_EQ(analyse(), analysis_next::factorise);
  // The loop below covers the entries of permuted column 4, from ikeep1(20) up to the one before
  // ikeep1(21). Renaming row 4 to 3 keeps the index within range and the column length unchanged,
  // so only the diagonal check can notice it.
  ngdebg::debg(150) = 1;
  // Remove row 4 from its permuted column: the diagonal entry is gone.
  for (i32 k = fvinc5::ikeep1(4 * 4 + 4); k < fvinc5::ikeep1(4 * 4 + 5); ++k)
    if (ngmnz::eqrow(k) == 4) ngmnz::eqrow(k) = 3;
  ngsim_block_reports(4, true, {}, errmes_.ref());
  EXPECT_THAT(lines(), Contains("Diagonal entry not found in row/col 4"));
  EXPECT_THAT(lines(), Not(Contains("Diagonal entry not found in row/col 3")));
}

TEST_F(StepLuAnalysisTest, StructurallySingularGoesToItsHandling) {
  load(kRankTwoPattern, 3);
  // A singular structure is an ordinary return value, not a stop, which leaves the caller to deal
  // with it.
  EXPECT_EQ(analyse(), analysis_next::structurally_singular);
  EXPECT_EQ(a_.info[0], -4);
  EXPECT_EQ(a_.strank, 2);
  EXPECT_FALSE(uselu_ || reuslu_);
}

TEST_F(StepLuAnalysisTest, SimulatedNumericalSingularityOnlyAtItsStep) {
  struct Case {
    bool servant;
    i32 kstep, ksinta, slave_ksinta;
    bool nd48a, stops;
  };
  // Without the servant flag the stop comes at step 2 of subinterval 1. A servant stops at step 3
  // and goes by thisslaveksinta instead of ksinta: the fourth case stops although ksinta is 5, and
  // the last doesn't although ksinta is 1.
  const std::vector<Case> cases = {
      {false, 2, 1, 0, true, true},  {false, 2, 2, 0, true, false}, {false, 3, 1, 0, true, false},
      {true, 3, 5, 1, true, true},  {true, 2, 1, 1, true, false},
      {true, 3, 1, 2, true, false},
  };
  for (const auto& c : cases) {
    load(kTwoBlocks, 4);
    ngdebg::debg(46) = 1;
    // A stopping case leaves lhsing set and a message behind, so both are cleared before the next
    // one.
    ngsin1 = {};
    errmes_ = "";
    mslave::state.isslave = c.servant;
    mslave::state.thisslaveksinta = c.slave_ksinta;
    ngrun1::kstep = c.kstep;
    ngrun1::ksinta = c.ksinta;
    // Has to follow load, which sets the flag itself.
    a_.nd48a = c.nd48a;
    const int code = kx_testing::exit_code_of([&] { analyse(); });
    EXPECT_EQ(code != -1, c.stops) << c.servant << c.kstep << c.ksinta;
    EXPECT_EQ(ngsin1.lhsing, c.stops);
    if (c.stops) {
      EXPECT_EQ(errmes_.trimmed(), "E-LHS numerically singular - DEBG(46)");
    }
  }
}

TEST_F(StepLuAnalysisTest, TestPassesSetTheirKernelAndRestoreTheLhs) {
  load(kTwoBlocks, 4);
  const i32 nz = static_cast<i32>(kTwoBlocks.size());
  test_.testlualternatives = true;
  // Saves the matrix for the later passes, which rebuild it from that copy; -1 means it returned
  // without stopping.
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngsim_lu_test_begin(4, nz, test_, errmes_.ref()); }), -1)
      << errmes_.trimmed() << run_.err();
  EXPECT_EQ(test_.lutestpass, 1);
  EXPECT_THAT(lines(), Contains(" Comparing CPU times for LU decomposing LHS matrix"));
  EXPECT_THAT(lines(), Contains("     inside the MA28 routines.]"));

  struct Pass {
    bool use48, markowitz, transposed;
    std::string line;
  };
  // Listed in pass order, so pass p is found at index p - 1.
  const std::array<Pass, 6> passes = {{
      {true, false, false, " ---> LU decomposing LHS using MA48"},
      {true, false, true, " ---> LU decomposing transpose of LHS using MA48"},
      {false, false, false, " ---> LU decomposing LHS using MA28"},
      {false, false, true, " ---> LU decomposing transpose of LHS using MA28"},
      {true, true, false, " ---> LU decomposing LHS using MA48 and Markowitz pivots"},
      {true, true, true, " ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots"},
  }};
  for (i32 p = 1; p <= 6; ++p) {
    const Pass& want = passes[p - 1];
    run_.clear();
    // Sets the pass number by hand, so each pass can be checked without factorising in between.
    test_.lutestpass = p;
    // What the previous pass left: a decomposed, shorter LHS and other controls.
    i32 lhsnz = 3;
    ngmnz::eqrow(1) = ngmnz::eqcol(1) = 9;
    // Neither 0 nor 1, so the check below fails if the pass leaves it alone.
    ngmkow.markowitzpivots = 7;
    // Both kernel flags start opposite to what the pass should choose, so an untouched flag shows
    // up.
    bool use48 = !want.use48, use28 = want.use48, nd28a = false;
    i32 lhscst = 0, lhsrst = 0;
    a_.cntl.fill(-1);
    a_.icntl.fill(-1);
    if (p == 1) {  // pass 1 works on the LHS as the step formed it
      lhsnz = nz;
      // Puts back the first entry of kTwoBlocks, which is at row 1, column 1.
      ngmnz::eqrow(1) = ngmnz::eqcol(1) = 1;
    }
    ngsim_lu_test_pass(4, lhsnz, test_, use48, use28, nd28a, lhscst, lhsrst, a_.cntl.data(), a_.icntl.data(),
                       errmes_.ref());
    EXPECT_THAT(lines(), Contains(want.line)) << p;
    EXPECT_EQ(lhsnz, nz) << p;
    EXPECT_EQ(use48, want.use48) << p;
    EXPECT_EQ(use28, !want.use48) << p;
    // The entries are those saved, transposed in the even passes.
    std::vector<std::tuple<i32, i32, float>> got, expect;
    for (i32 k = 1; k <= nz; ++k) got.emplace_back(ngmnz::eqrow(k), ngmnz::eqcol(k), ngmnz::eqcoef(k));
    for (const auto& t : kTwoBlocks)
      expect.emplace_back(want.transposed ? t.col : t.row, want.transposed ? t.row : t.col, t.val);
    // Only the set of entries matters, not their positions, so both lists are sorted first.
    std::sort(got.begin(), got.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(got, expect) << p;
    if (want.use48) {
      EXPECT_EQ(ngmkow.markowitzpivots, want.markowitz ? 1 : 0) << p;
      EXPECT_EQ(a_.icntl[3], 0) << p;
      EXPECT_GT(a_.cntl[0], 0.0F) << p;  // the defaults replaced the caller's controls
    } else {
      EXPECT_TRUE(nd28a) << p;
      // One past the end of the arrays means that no copy of the entries is kept in the tail; a
      // capacity of 200 gives 201.
      EXPECT_EQ(lhscst, std::min(ngmnz::mmnz1, ngmnz::mmnz2) + 1) << p;
      EXPECT_EQ(lhsrst, ngmnz::mmnz + 1) << p;
    }
  }
}

TEST_F(StepLuAnalysisTest, TestPassKeepsTheLeastMmnz2OfTheAnalysis) {
  load(kTwoBlocks, 4);
  test_.testlualternatives = true;
  test_.lutestpass = 5;
  ASSERT_EQ(analyse(), analysis_next::factorise);
  EXPECT_GT(a_.info3, 0);
  // Pass 5 records its figure at index 4, and the slot of a pass that hasn't run stays 0.
  EXPECT_EQ(test_.minmmnz2[4], a_.info3);
  EXPECT_EQ(test_.minmmnz2[0], 0);
}

TEST_F(StepLuAnalysisTest, OlderKernelsSkipTheAnalysis) {
  load(kTwoBlocks, 4);
  // With the first argument false the function only points to the other path, leaving uselu_ as it
  // was.
  EXPECT_EQ(ngsim_analyse(false, test_, a_, uselu_, reuslu_, errmes_.ref()), analysis_next::ma28_path);
  EXPECT_FALSE(a_.us48a);
  EXPECT_TRUE(uselu_);
}

}  // namespace
