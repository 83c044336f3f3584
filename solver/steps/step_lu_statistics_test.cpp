/*
 * Checks the closing report by factorising matrices of three rows with the older kernels and
 * comparing the printed lines and global figures with counts that can be worked out by hand.
 * factorise leaves ikeep1, mc23b and ma28g as the report expects them, so it has to run before
 * call28. The report for the by-blocks kernels is only tested for its least size line, and the
 * table of alternatives with made-up values.
 */
#include "solver/steps/step_lu_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/file_test_support.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The arrays passed to the kernel are members, so they outlive factorise and can be sized per
// matrix.
class LuStatisticsTest : public ::testing::Test {
 protected:
  LuStatisticsTest() {
    ngdebg::debg.fill(0);
    // The kernels keep their figures in globals, and one test below alters them by hand, so every
    // test starts with these initialisers.
    bdma28();
    bdma30();
    bdmc23();
  }

  // Factorises an n-by-n matrix with the older kernels into the step
  // solver's keep array, as the factorisation phase leaves it.
  void factorise(i32 n, std::vector<float> val, std::vector<i32> row, std::vector<i32> col) {
    n_ = n;
    const i32 nz = static_cast<i32>(val.size());
    // The factors need room beyond the entries themselves; six entries give a capacity of 70.
    const i32 cap = 10 * nz + 10;
    a_.assign(cap, 0.0F);
    icn_.assign(cap, 0);
    irn_.assign(cap, 0);
    std::copy(val.begin(), val.end(), a_.begin());
    std::copy(row.begin(), row.end(), irn_.begin());
    std::copy(col.begin(), col.end(), icn_.begin());
    // The report itself reads keep up to 2 * n and writes at most n block ends to iww; the kernel
    // needs the larger sizes given here.
    fvinc5::ikeep1 = rt::farray<i32, 1>(5 * n);
    fvinc5::iww = rt::farray<i32, 1>(8 * n);
    std::vector<float> w(n);
    i32 iflag = 0;
    ma28ax(n, nz, a_.data(), cap, irn_.data(), cap, icn_.data(), 0.1F, fvinc5::ikeep1.data(), fvinc5::iww.data(),
           w.data(), iflag);
    // A failed ASSERT leaves only this helper, not the calling test, though the test is still
    // marked as failed.
    ASSERT_EQ(iflag, 0);
  }

  // Zeros serve for info because this path never reads it. nd28a decides whether the line with the
  // total number of nonzeros appears.
  void call28(bool nd28a = true) {
    ngsim_lu_statistics(false, true, false, nd28a, false, false, n_, info_.data(), 0.0F, 2026, 1, 0, minnz_,
                        minnz1_, errmes_.ref());
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  std::array<i32, 12> info_{};
  i32 n_ = 0, minnz_ = 0, minnz1_ = 0;
  std::vector<float> a_;
  std::vector<i32> icn_, irn_;
};

TEST_F(LuStatisticsTest, OlderKernelBlocksOfOneIrreducibleBlock) {
  ngdebg::debg(2) = 1;
  // Row 1 refers to column 2, row 2 to column 3 and row 3 back to column 1, so the rows can't be
  // separated and form one block ending at row 3.
  factorise(3, {2, 1, 1, 3, 1, 4}, {1, 1, 2, 2, 3, 3}, {1, 2, 2, 3, 1, 3});
  call28();
  EXPECT_EQ(fvinc5::iww(1), 3);
  EXPECT_EQ(ngma48b1.maxnzludiagblocknumber, 1);
  // With a single block its count must equal the whole stretch taken by the factors.
  EXPECT_EQ(ngma48b1.maxnzludiag, ma28g.IDISP[1] - ma28g.IDISP[0] + 1);
  EXPECT_THAT(lines(), Contains("[Information about diagonal and off-diagonal blocks.] ----"));
  EXPECT_THAT(lines(), Contains(" (Total number of entries in all off-diagonal blocks is 0.)"));
  EXPECT_THAT(lines(), Contains("[End of info about diagonal and off-diagonal blocks.] ----"));
  EXPECT_THAT(lines(), Contains(HasSubstr("the total number of")));
}

TEST_F(LuStatisticsTest, OlderKernelBlocksTieGoesToTheFirst) {
  ngdebg::debg(2) = 1;
  ngdebg::debg(102) = 1;
  // Lower triangular: three blocks of one entry each.
  factorise(3, {2, 1, 3, 1, 4}, {1, 2, 2, 3, 3}, {1, 1, 2, 2, 3});
  // Of the five entries, three lie on the diagonal and two below it. Each block holds one nonzero,
  // so all tie and block 1 is reported. False suppresses the line with the total, which the last
  // check relies on.
  call28(false);
  EXPECT_EQ(mc23b.NUM, 3);
  EXPECT_EQ(ngma48b1.maxnzludiag, 1);
  EXPECT_EQ(ngma48b1.maxnzludiagblocknumber, 1);
  EXPECT_THAT(lines(), Contains(" Diagonal blocks end at rows:"));
  EXPECT_THAT(lines(), Contains(" 1 - 3"));
  EXPECT_THAT(lines(), Contains(" (Total number of entries in all off-diagonal blocks is 2.)"));
  EXPECT_THAT(lines(), Contains(" (Total number of nonzeros in diag blocks after LU decomp is 3.)"));
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("the total number of"))));
}

TEST_F(LuStatisticsTest, InconsistentOlderKernelFiguresStop) {
  ngdebg::debg(2) = 1;
  struct Case {
    bool bad_blocks;
    const char* message;
  };
  for (const Case& c : {Case{true, "numd is not equal nd"}, Case{false, "E-TOTNZDIAG,IDISP problem"}}) {
    // Factorises again for each case, so the figure falsified in the previous one is correct
    // again.
    factorise(3, {2, 1, 3, 1, 4}, {1, 2, 2, 3, 3}, {1, 1, 2, 2, 3});
    if (c.bad_blocks) {
      // The matrix has three blocks, so a count of 2 contradicts the ends found in ikeep1.
      mc23b.NUM = 2;
    } else {
      // Stretches the range to four places while the row lengths still add up to three.
      ma28g.IDISP[1] += 1;
    }
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] { call28(); });
    EXPECT_GT(code, 0) << c.message;
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
}

TEST_F(LuStatisticsTest, LeastSizeLineOnlyAfterANewByBlocksPivotSequence) {
  info_[3] = 77;
  // Neither a new analysis nor changed pivots: the 77 in info must be ignored and minnz_ must stay
  // 0.
  ngsim_lu_statistics(true, false, false, false, false, false, 3, info_.data(), 0.0F, 2026, 1, 0, minnz_, minnz1_,
                      errmes_.ref());
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("Minimum size of MMNZ"))));
  EXPECT_EQ(minnz_, 0);
  ngsim_lu_statistics(true, false, false, false, true, false, 3, info_.data(), 0.0F, 2026, 1, 0, minnz_, minnz1_,
                      errmes_.ref());
  EXPECT_THAT(lines(), Contains(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is 77.)"));
  EXPECT_EQ(minnz_, 77);
  EXPECT_EQ(minnz1_, 77);
}

TEST_F(LuStatisticsTest, ComparisonOfTheSixAlternatives) {
  std::array<lu_alternative, 6> passes{};
  // Different tens for each size make a mix-up visible: index 3 holds 13, 23 and 33, and an MA28
  // pass must print 23 and 13.
  for (i32 p = 0; p < 6; ++p) passes[p] = {0.5F * static_cast<float>(p), 10 + p, 20 + p, 30 + p};
  print_lu_alternatives(passes);
  const auto out = run_.out();
  EXPECT_THAT(out, HasSubstr("CPU for LU decomp of LHS using MA48 was"));
  EXPECT_THAT(out, HasSubstr("Min value of MMNZ=MMNZ1 is 10 and min value of MMNZ2 is 30."));
  EXPECT_THAT(out, HasSubstr("CPU for LU decomp of transpose of LHS using MA28 was"));
  EXPECT_THAT(out, HasSubstr("Min value of MMNZ1=MMNZ2 is 23 and min value of MMNZ is 13."));
  EXPECT_THAT(out, HasSubstr("CPU for LU decomp of transpose via MA48 and Markowitz was"));
  EXPECT_THAT(out, HasSubstr("Min value of MMNZ=MMNZ1 is 15 and min value of MMNZ2 is 35."));
}

}  // namespace
