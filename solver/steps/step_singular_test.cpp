#include "solver/steps/step_singular.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"

namespace {

using i32 = std::int32_t;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct triplet {
  i32 row, col;
  float val;
};

// Four equations in x("r1") .. x("r4"), by columns. Rows 3 and 4 meet only
// in column 3, and column 4 only in row 1, which column 1 needs: structural
// rank 3. The transversal leaves row 4 and column 4 unmatched.
const std::vector<triplet> kRankThree = {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 3, 1}, {1, 4, 5}};
// Rows 2, 3, 4 only in column 1 and columns 2, 3, 4 only in row 1:
// structural rank 2. Rows 3, 4 and columns 3, 4 are left unmatched.
const std::vector<triplet> kRankTwo = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4},
                                       {1, 2, 5}, {1, 3, 6}, {1, 4, 7}};

class StepSingularTest : public ::testing::Test {
 protected:
  StepSingularTest() {
    ngsim_kx_testing::install_model(4, errmes_.ref());
    ngsim_kx_testing::size_arrays(4, 64, errmes_.ref());
    ngdebg::debg.fill(0);
    ngpf1 = {};
    ngpf1.uma28 = 0.1F;
    cplog1 = {};
    cplog2 = {};
    cplog4 = {};
    cplog7 = {};
    ngrcw2 = {};
    nwnz = {};
    zbnz2 = {};
    reset_run_commons();
    ngrun1::kstep = ngrun1::kstepa = ngrun1::ksinta = ngrun1::kmstsl = 1;
    ngrun1::nsint = 3;
    fvinc5::nmstsl = 3;
    fvinc1::method = "gragg";
    fvinc5::dkeep1 = 50;
    fvinc5::ikeep1 = rt::farray<i32, 1>(50);
    fvinc5::iww = rt::farray<i32, 1>(40);
    fvinc5::colptr = rt::farray<i32, 1>(5);
    fvinc5::rhs = rt::farray<float, 1>(4);
    for (i32 r = 1; r <= 4; ++r) fvinc5::rhs(r) = 10.0F * static_cast<float>(r);
    ngun1.slnun = kx_testing::file_run::new_unit("SLNTST");
    bool ok = false;
    opflpn(ngun1.slnun, run_.path("run.sl4"), "new", "header", ok, errmes_.ref());
    EXPECT_TRUE(ok);
    ma48i(a_.cntl.data(), a_.icntl.data());
  }
  ~StepSingularTest() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    fvinc1::method = "";
    reset_run_commons();
    ngrun1::nsint = 1;
    fvinc5::nmstsl = 1;
    cplog1 = {};
  }

  // The LHS by columns, as the forming of a step leaves it.
  void load(const std::vector<triplet>& m) {
    i32 k = 0;
    for (i32 j = 1; j <= 4; ++j) {
      fvinc5::colptr(j) = k + 1;
      for (const auto& t : m) {
        if (t.col != j) continue;
        ++k;
        ngmnz::eqrow(k) = t.row;
        ngmnz::eqcol(k) = t.col;
        ngmnz::eqcoef(k) = t.val;
      }
    }
    fvinc5::colptr(5) = k + 1;
    lhsnz_ = k;
    load_sizes();
  }
  void load_sizes() {
    a_.nd48a = true;
    a_.totrow = a_.mmnrow = 4;
    a_.nsint = 1;
    a_.kstepa = 1;
    a_.mmi = 7;
  }
  analysis_next analyse() {
    a_.lhsnz = lhsnz_;
    a_.nd48a = true;
    bool uselu = false, reuslu = false;
    return ngsim_analyse(true, test_, a_, uselu, reuslu, errmes_.ref());
  }
  singular_next treat(bool use48 = true, i32 kstepa = 1, i32 ksinta = 1, i32 lhscst = 65, i32 lhsrst = 65,
                      bool transposed = false) {
    return ngsim_singular(use48, 4, a_.strank, kstepa, ksinta, lhscst, lhsrst, lhsnz_, npassa_, autacc_,
                          errmes_.ref(), transposed);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> v;
    for (i32 k = 1; k <= lhsnz_; ++k)
      v.push_back(std::to_string(ngmnz::eqrow(k)) + "," + std::to_string(ngmnz::eqcol(k)) + "=" +
                  std::to_string(static_cast<int>(ngmnz::eqcoef(k))));
    std::sort(v.begin(), v.end());
    return v;
  }
  // Whether the output holds these lines in this order, others between.
  bool in_order(const std::vector<std::string>& want) const {
    const auto out = lines();
    std::size_t at = 0;
    for (const auto& w : want) {
      while (at < out.size() && out[at] != w) ++at;
      if (at == out.size()) {
        ADD_FAILURE() << "missing in order: [" << w << "]";
        return false;
      }
      ++at;
    }
    return true;
  }
  std::vector<std::string> texts_on_file(const char* header) {
    if (!closed_) clnwhf(ngun1.slnun, "keep", errmes_.ref());
    closed_ = true;
    const i32 un = kx_testing::file_run::new_unit("SLNRD");
    bool ok = false;
    opflpn(un, run_.path("run.sl4"), "old", "header", ok, errmes_.ref());
    EXPECT_TRUE(ok);
    rt::farray<rt::ftext<128>, 1> v(5);
    rt::ftext<70> ln;
    i32 ns = 0, chl = 0;
    getcvn(un, header, v, 5, 1, ns, chl, ln.ref(), errmes_.ref());
    clseq(un, "keep", errmes_.ref());
    std::vector<std::string> out;
    for (i32 k = 1; k <= ns; ++k) out.emplace_back(v(k).trimmed());
    return out;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  ma48_analysis a_;
  lu_test_state test_;
  i32 lhsnz_ = 0, npassa_ = 7;
  bool autacc_ = true;
  bool closed_ = false;
};

TEST_F(StepSingularTest, FirstStepWithTheStatementModifiesTheLhsForOneEulerStep) {
  load(kRankThree);
  ASSERT_EQ(analyse(), analysis_next::structurally_singular);
  ASSERT_EQ(a_.strank, 3);
  orsng.stsgse = true;
  fvinc5::cumcol.fill(7.0F);
  cplog1.cpdoap = true;
  cplog2 = {.cprdos = true, .cpvrsl = true};
  run_.clear();

  ASSERT_EQ(treat(), singular_next::modified);
  // Row 4 loses its entry and holds x("r4") at zero change instead.
  EXPECT_THAT(entries(), ElementsAre("1,1=2", "1,4=5", "2,2=3", "3,3=4", "4,4=1"));
  EXPECT_EQ(ngmnz::eqnz, 5);
  EXPECT_EQ(lhsnz_, 5);
  EXPECT_FLOAT_EQ(fvinc5::rhs(4), 0.0F);
  EXPECT_FLOAT_EQ(fvinc5::rhs(3), 30.0F);
  // The right-hand sides the solve takes: row 4's are zero in every column.
  for (std::int64_t j = 1; j <= fvinc5::cumcol.extent(2); ++j) {
    EXPECT_FLOAT_EQ(fvinc5::cumcol(4, j), 0.0F) << j;
    EXPECT_FLOAT_EQ(fvinc5::cumcol(3, j), 7.0F) << j;
  }
  // One Euler step, whatever the run asked for.
  EXPECT_TRUE(orsng.orsing);
  EXPECT_EQ(fvinc1::method.trimmed(), "euler");
  EXPECT_EQ(npassa_, 1);
  EXPECT_EQ(fvinc5::nmstsl, 1);
  EXPECT_EQ(ngrun1::nsint, 1);
  EXPECT_FALSE(autacc_);
  EXPECT_EQ(ngrcw2.udrtst, 'w');
  EXPECT_TRUE(cplog7.cpskac);
  EXPECT_FALSE(cplog2.cprdos || cplog2.cpvrsl);

  // The report, then what was done, in this order (manual hints between).
  EXPECT_TRUE(in_order({" Structural rank is 3. Hence rank deficiency is 1.",
                        " If the equations were used to solve for the other",
                        "  3 endogenous variables, then it would not be possible",
                        R"~(  to solve for variable "x("r4")".)~", R"~( Equation "E_x("r4")" would not be used.)~",
                        " Have modified the 1 equations above and will now",
                        "  attempt to solve the modified system.",
                        " Hopefully the solution to this modified system will",
                        "  assist you to find the cause of the singularity.",
                        " Note that program will only do one step and then stop.",
                        " [This step will be the first step of the approximate ", "   complementarity run.]"}));
  EXPECT_THAT(run_.out(), Not(HasSubstr("following")));

  EXPECT_THAT(texts_on_file("STSE"), ElementsAre(R"~(E_x("r4"))~"));
  EXPECT_THAT(texts_on_file("STSV"), ElementsAre(R"~(x("r4"))~"));
  // The modified LHS analyses and goes on to the factorisation.
  EXPECT_EQ(analyse(), analysis_next::factorise);
}

TEST_F(StepSingularTest, PairsMakeARankDeficiencyOfTwoSolvable) {
  load(kRankTwo);
  ASSERT_EQ(analyse(), analysis_next::structurally_singular);
  ASSERT_EQ(a_.strank, 2);
  orsng.stsgse = true;
  run_.clear();
  ASSERT_EQ(treat(), singular_next::modified);
  EXPECT_TRUE(in_order({"   to solve for the following 2 variables.", R"~(   x("r3"))~", R"~(   x("r4"))~",
                        " The following 2 equations would not be used.", R"~(  E_x("r3"))~", R"~(  E_x("r4"))~", "",
                        " Have modified the 2 equations above and will now"}));
  EXPECT_THAT(entries(), ElementsAre("1,1=1", "1,2=5", "1,3=6", "1,4=7", "2,1=2", "3,3=1", "4,4=1"));
  EXPECT_THAT(texts_on_file("STSE"), ElementsAre(R"~(E_x("r3"))~", R"~(E_x("r4"))~"));
  EXPECT_THAT(texts_on_file("STSV"), ElementsAre(R"~(x("r3"))~", R"~(x("r4"))~"));
  EXPECT_EQ(analyse(), analysis_next::factorise);
}

// A LHS formed straight from the submatrices is not in column order (and
// fvinc5::colptr is stale): the columns come back from what the analysis
// left, and the repair works on the LHS put in column order.
TEST_F(StepSingularTest, LhsNotInColumnOrderIsRepairedAsWell) {
  // By rows: x1 only in rows 1, 2 and 4 ... rows 1 and 2 meet only column 1.
  const std::vector<triplet> by_rows = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {3, 3, 1}, {3, 4, 1}, {4, 1, 1}, {4, 2, 1}};
  for (std::size_t k = 0; k < by_rows.size(); ++k) {
    ngmnz::eqrow(k + 1) = by_rows[k].row;
    ngmnz::eqcol(k + 1) = by_rows[k].col;
    ngmnz::eqcoef(k + 1) = by_rows[k].val;
  }
  lhsnz_ = static_cast<i32>(by_rows.size());
  for (i32 j = 1; j <= 5; ++j) fvinc5::colptr(j) = 1;  // stale
  load_sizes();
  ASSERT_EQ(analyse(), analysis_next::structurally_singular);
  ASSERT_EQ(a_.strank, 3);
  orsng.stsgse = true;
  ASSERT_EQ(treat(), singular_next::modified) << errmes_.trimmed();
  EXPECT_EQ(lhsnz_, 7);
  EXPECT_EQ(analyse(), analysis_next::factorise);
  EXPECT_THAT(texts_on_file("STSE"), ElementsAre(R"~(E_x("r2"))~"));
}

// Rows 1 and 2 meet only column 1; column 4 only row 4, which column 2
// also needs: row 2 is left without a pivot and paired with column 4.
const std::vector<triplet> kUnevenPair = {{1, 1, 1}, {2, 1, 2}, {3, 2, 3}, {4, 2, 4}, {3, 3, 5}, {4, 4, 6}};

// With the transpose analysed, the report still names the equation and the
// variable of the LHS, and the repair replaces that equation; the analysis
// gets the transpose of the repaired LHS.
TEST_F(StepSingularTest, TransposedLhsIsRepairedAsTheLhsItself) {
  for (bool transposed : {false, true}) {
    SCOPED_TRACE(transposed ? "transposed" : "as formed");
    std::vector<triplet> m = kUnevenPair;
    if (transposed) {
      for (auto& t : m) std::swap(t.row, t.col);
      // A Solution file of its own for the second run.
      clnwhf(ngun1.slnun, "keep", errmes_.ref());
      ngun1.slnun = kx_testing::file_run::new_unit("SLNTS2");
      bool ok = false;
      opflpn(ngun1.slnun, run_.path("run2.sl4"), "new", "header", ok, errmes_.ref());
      ASSERT_TRUE(ok);
    }
    load(m);
    ASSERT_EQ(analyse(), analysis_next::structurally_singular);
    orsng = {.orsing = false, .stsgse = true};
    run_.clear();
    ASSERT_EQ(treat(true, 1, 1, 65, 65, transposed), singular_next::modified) << errmes_.trimmed();
    EXPECT_THAT(run_.out(), HasSubstr(R"~(to solve for variable "x("r4")")~"));
    EXPECT_THAT(run_.out(), HasSubstr(R"~(Equation "E_x("r2")" would not be used.)~"));
    if (transposed) {
      EXPECT_THAT(entries(), ElementsAre("1,1=1", "2,3=3", "2,4=4", "3,3=5", "4,2=1", "4,4=6"));
    } else {
      EXPECT_THAT(entries(), ElementsAre("1,1=1", "2,4=1", "3,2=3", "3,3=5", "4,2=4", "4,4=6"));
    }
    EXPECT_EQ(analyse(), analysis_next::factorise);
  }
}

// Anywhere but at the first step, or without the statement, the step solver
// returns with the analysis's reason, even when nothing was left of it.
TEST_F(StepSingularTest, ErrorReturnKeepsOrSetsTheReasonAndLeavesTheLhs) {
  struct Case {
    i32 kstepa, kmstsl, ksinta;
    bool stsgse;
    std::string before;
    bool advice;
  };
  const std::vector<Case> cases = {
      {2, 1, 1, true, "E-LHS structurally singular", false},  // pass 2, even with the statement
      {1, 2, 1, true, " ", false},                            // second multi-step solution
      {1, 1, 2, true, " ", false},                            // second subinterval
      {1, 1, 1, false, " ", true},                            // first step, no statement
      {1, 1, 1, false, "E-LHS structurally singular", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kstepa) + std::to_string(c.kmstsl) + std::to_string(c.ksinta) + c.before);
    load(kRankThree);
    const auto before = entries();
    ASSERT_EQ(analyse(), analysis_next::structurally_singular);
    ngrun1::kmstsl = c.kmstsl;
    orsng.stsgse = c.stsgse;
    errmes_ = c.before;
    run_.clear();
    EXPECT_EQ(treat(true, c.kstepa, c.ksinta), singular_next::error_return);
    EXPECT_EQ(errmes_.trimmed(), "E-LHS structurally singular");
    EXPECT_EQ(entries(), before);  // the entries with their columns, unmodified
    EXPECT_FALSE(orsng.orsing);
    EXPECT_EQ(npassa_, 7);
    EXPECT_EQ(fvinc1::method.trimmed(), "gragg");
    EXPECT_THAT(run_.out(), HasSubstr("Structural rank is 3."));
    if (c.advice) {
      EXPECT_THAT(run_.out(), HasSubstr(" %% LHS Matrix is structurally singular. If you would\n"
                                        "   like this program to attempt to solve modified\n"
                                        "   equations, put the statement\n"
                                        "    \"structurally singular solve modified equations = yes ;\"\n"
                                        "   into your Command file and run again."));
    } else {
      EXPECT_THAT(run_.out(), Not(HasSubstr("LHS Matrix is structurally singular")));
    }
  }
}

TEST_F(StepSingularTest, StillSingularAfterTheModificationStops) {
  load(kRankThree);
  ASSERT_EQ(analyse(), analysis_next::structurally_singular);
  orsng.stsgse = true;
  orsng.orsing = true;
  EXPECT_EQ(kx_testing::exit_code_of([&] { treat(); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Structurally singular again");
}

// The older kernels' analysis leaves its own arrangement at the front of the
// arrays: the LHS comes back from the tail copy before it is modified, and
// the modification stays below that copy.
TEST_F(StepSingularTest, OlderKernelsModifyTheLhsOfTheirTailCopy) {
  load(kRankThree);
  a_.strank = 3;
  orsng.stsgse = true;
  const i32 lhscst = 64 - lhsnz_ + 1, lhsrst = lhscst;
  for (i32 k = 1; k <= lhsnz_; ++k) {
    ngmnz::eqcoef(lhscst + k - 1) = ngmnz::eqcoef(k);
    ngmnz::eqcol(lhscst + k - 1) = ngmnz::eqcol(k);
    ngmnz::eqrow(lhsrst + k - 1) = ngmnz::eqrow(k);
    ngmnz::eqcoef(k) = -1.0F, ngmnz::eqcol(k) = 9, ngmnz::eqrow(k) = 9;
  }
  ASSERT_EQ(treat(false, 1, 1, lhscst, lhsrst), singular_next::modified);
  EXPECT_THAT(entries(), ElementsAre("1,1=2", "1,4=5", "2,2=3", "3,3=4", "4,4=1"));
  EXPECT_FLOAT_EQ(ngmnz::eqcoef(lhscst + 3), 1.0F);  // the copy is kept
  EXPECT_EQ(ngmnz::eqrow(lhsrst + 3), 4);
}

TEST_F(StepSingularTest, OlderKernelsWithoutTheTailCopyOnlyTellTheRank) {
  load(kRankThree);
  a_.strank = 3;
  orsng.stsgse = true;
  errmes_ = " ";
  run_.clear();
  EXPECT_EQ(treat(false), singular_next::error_return);
  EXPECT_EQ(errmes_.trimmed(), "E-LHS structurally singular");
  EXPECT_THAT(run_.out(), HasSubstr("Structural rank is 3. Hence rank deficiency is 1."));
  EXPECT_THAT(run_.out(), Not(HasSubstr("would not be used")));
  EXPECT_FALSE(orsng.orsing);
}

}  // namespace
