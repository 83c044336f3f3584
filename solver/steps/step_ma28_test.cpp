/*
 * Checks the older kernels' factorisation phase on a 3 by 3 system by running it against real
 * unformatted unit files and the shared triplet, keep and debug arrays. A test lays out a step
 * with `assemble`, factorises it through `call`, and judges the factors by solving with them in
 * `expect_solves`. Reusing pivots needs a fixed order: factorise, write the pivot section,
 * assemble the next step, then call again with `nd28a` false. Since the arrays are global, the
 * fixture prepares them before each test and releases the triplets afterwards.
 */
#include "solver/steps/step_ma28.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/ma28_path.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Triplets of the matrix with rows (2 1 0), (0 1 3) and (1 0 4), numbered from 1. With the
// solution (1, 2, 3) the right-hand side is (4, 11, 13).
constexpr i32 kMa28N = 3;
const std::vector<i32> kRow = {1, 1, 2, 2, 3, 3};
const std::vector<i32> kCol = {1, 2, 2, 3, 1, 3};
const std::vector<float> kMa28Val = {2, 1, 1, 3, 1, 4};
const i32 kNz = 6;
const std::vector<float> kMa28X = {1, 2, 3};

class StepMa28Test : public ::testing::Test {
 protected:
  StepMa28Test() {
    // The switches are global, so those set by an earlier test would otherwise still change the
    // output here.
    ngdebg::debg.fill(0);
    bdma28();
    bdma30();
    bdmc23();
    // Room for 30 keep values, twice the 5*3 = 15 that the pivot section stores.
    fvinc5::dkeep1 = 10 * kMa28N;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(8 * kMa28N);
    fvinc5::simrw = rt::farray<float, 1>(kMa28N);
    pwkun_ = open_pwk("pivots.pwk");
  }
  ~StepMa28Test() override { ngmnz::reset(); }

  // Opens with `replace`, so the unit starts empty. A failed open is recorded with EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  i32 open_pwk(const std::string& name) {
    const i32 un = run_.new_unit();
    rt::open_spec spec{.name = name, .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(un, spec).ok());
    return un;
  }

  // The step's LHS at the front of arrays of `cap` places, with the tail copy
  // at their top ends unless `tail` is false.
  void assemble(i32 cap, const std::vector<i32>& row, const std::vector<i32>& col, const std::vector<float>& val,
                bool tail = true) {
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
    row_ = row;
    col_ = col;
    val_ = val;
    // With `cap` 60 the copy fills places 55..60; without it the start is 61, one past the end.
    // `cap` must be at least 12, or the copy would overlap the entries at the front.
    lhscst_ = tail ? cap - kNz + 1 : cap + 1;
    lhsrst_ = lhscst_;
    for (i32 k = 1; k <= kNz; ++k) {
      ngmnz::eqcoef(k) = val[k - 1];
      ngmnz::eqrow(k) = row[k - 1];
      ngmnz::eqcol(k) = col[k - 1];
      if (tail) {
        ngmnz::eqcoef(lhscst_ + k - 1) = val[k - 1];
        ngmnz::eqcol(lhscst_ + k - 1) = col[k - 1];
        ngmnz::eqrow(lhsrst_ + k - 1) = row[k - 1];
      }
    }
  }

  // `nd28a` is passed by reference, so a test can see whether a requested reuse ended as a full
  // analysis.
  ma28_next call(bool& nd28a) {
    return ngsim_ma28(nd28a, false, kMa28N, kNz, lhscst_, lhsrst_, pwkun_, "PIV1", "ng", 0.1F, 0.0F, 2026, 1, 0,
                      strank_, nwmnz_, nwmnz1_, minnz_, minnz1_, minnz2_, least_, errmes_.ref());
  }

  // Solves with the factors and checks A x = b for the assembled system.
  void expect_solves() {
    std::vector<float> b(kMa28N, 0.0F);
    for (i32 k = 0; k < kNz; ++k) b[row_[k] - 1] += val_[k] * kMa28X[col_[k] - 1];
    std::vector<float> w(kMa28N);
    // The places below the tail copy are the length given for the factors. The solve overwrites
    // `b` with the solution, which is why `b` is then compared with `kMa28X` itself.
    ma28c(kMa28N, ngmnz::eqcoef.data(), lhscst_ - 1, ngmnz::eqcol.data(), fvinc5::ikeep1.data(), b.data(), w.data(), 1);
    for (i32 i = 0; i < kMa28N; ++i) EXPECT_NEAR(b[i], kMa28X[i], 1e-5) << i;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    // Drops the leading character of each output line; empty lines are kept as they are, since
    // `substr(1)` would throw on them.
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  i32 pwkun_ = 0, lhscst_ = 0, lhsrst_ = 0;
  i32 strank_ = 0, nwmnz_ = 0, nwmnz1_ = 0, minnz_ = 0, minnz1_ = 0, minnz2_ = 0;
  ma28_least_sizes least_;
  std::vector<i32> row_, col_;
  std::vector<float> val_;
};

TEST_F(StepMa28Test, FirstStepAnalysesLaterStepReusesPivots) {
  ngdebg::debg(113) = 1;
  ngdebg::debg(177) = 1;
  assemble(60, kRow, kCol, kMa28Val);
  bool nd28a = true;
  ASSERT_EQ(call(nd28a), ma28_next::statistics);
  expect_solves();
  // The tail copy occupies six more places in each array, so it is added to the minima the kernel
  // reports.
  const i32 n1 = kNz;
  EXPECT_EQ(minnz_, ma28f.MINIRN + n1);
  EXPECT_EQ(minnz1_, ma28f.MINICN + n1);
  EXPECT_EQ(minnz2_, minnz1_);
  EXPECT_EQ(least_.mmnz, minnz_);
  EXPECT_EQ(least_.mmnz2, minnz1_);
  EXPECT_THAT(lines(), Contains("  [Min value of MMNZ1=MMNZ2 is " + std::to_string(minnz1_) +
                                " and min value of MMNZ is " + std::to_string(minnz_) + ".]"));
  EXPECT_THAT(lines(), Contains(HasSubstr("Compressions in MA28: IRNCP = ")));

  // Must come before the next `assemble`, which replaces `eqcol` and with it the factors' column
  // indices.
  ngsim_ma28_write_pivots(pwkun_, "PIV1", kMa28N, 7, errmes_.ref());

  // The next step: other values on the same pattern.
  ngdebg::debg.fill(0);
  ngdebg::debg(3) = 1;
  assemble(60, kRow, kCol, {5, -1, 2, 1, 3, 7});
  // Clearing the keep array makes the solve depend on what is read from the file, not on leftovers
  // of the first step.
  fvinc5::ikeep1.fill(0);
  nd28a = false;
  minnz_ = minnz1_ = minnz2_ = 0;
  ASSERT_EQ(call(nd28a), ma28_next::statistics);
  EXPECT_FALSE(nd28a);
  expect_solves();
  EXPECT_THAT(lines(), Contains(" (Pivot info read from 'PIV1', ready for MA28B.)"));
  EXPECT_THAT(lines(), Contains(" (Calculating the LU decomposition reusing pivots.)"));
  EXPECT_EQ(minnz_, ma28f.MINIRN + n1);
  EXPECT_EQ(minnz2_, minnz1_);
}

TEST_F(StepMa28Test, WithoutTheTailCopyThePivotsAreNotReused) {
  // The pivot work file holds nothing: a reuse attempt would stop.
  assemble(60, kRow, kCol, kMa28Val, false);
  bool nd28a = false;
  ASSERT_EQ(call(nd28a), ma28_next::statistics);
  EXPECT_TRUE(nd28a);
  expect_solves();
  EXPECT_THAT(lines(), Not(Contains(" (Calculating the LU decomposition reusing pivots.)")));
  // No copy is held here, so the kernel's minimum stands without the six extra places.
  EXPECT_EQ(minnz_, ma28f.MINIRN);
}

TEST_F(StepMa28Test, UnsuccessfulReuseAnalysesTheRestoredCopy) {
  assemble(60, kRow, kCol, kMa28Val);
  bool nd28a = true;
  ASSERT_EQ(call(nd28a), ma28_next::statistics);
  ngsim_ma28_write_pivots(pwkun_, "PIV1", kMa28N, 7, errmes_.ref());

  // A new entry (2,1) where the kept pattern has none, in place of (1,2).
  std::vector<i32> row = kRow, col = kCol;
  // The changed matrix is still nonsingular (determinant 8), so the fresh analysis can succeed
  // where the kept pattern does not fit.
  row[1] = 2;
  col[1] = 1;
  assemble(60, row, col, kMa28Val);
  nd28a = false;
  ASSERT_EQ(call(nd28a), ma28_next::statistics);
  EXPECT_TRUE(nd28a);
  expect_solves();
  EXPECT_THAT(lines(), Contains(" (For information only - reusing pivots unsuccessful. IFLAG = -13.)"));
  EXPECT_THAT(lines(), Contains(HasSubstr("we can continue the")));
}

TEST_F(StepMa28Test, TooSmallArraysAskForMoreUntilTheStepFits) {
  ngdebg::debg(107) = 1;
  i32 cap = kNz + kNz;  // exactly the entries and their copy
  bool nd28a = true;
  int redo = 0;
  for (; redo < 10; ++redo) {
    // Each round rebuilds the system, as the arrays are allocated anew at the larger size and the
    // failed attempt may have altered their contents.
    assemble(cap, kRow, kCol, kMa28Val);
    nd28a = true;
    const ma28_next next = call(nd28a);
    if (next == ma28_next::statistics) break;
    ASSERT_EQ(next, ma28_next::memory_growth);
    EXPECT_TRUE(nwmnz_ > cap || nwmnz1_ > cap);
    EXPECT_GE(minnz1_, nwmnz1_);
    EXPECT_EQ(minnz2_, minnz1_);
    // `assemble` takes one size for the three arrays, so the larger request is used. Because one
    // request exceeds `cap`, the size grows in each round; ten rounds bound the loop.
    cap = std::max(nwmnz_, nwmnz1_);
  }
  EXPECT_GT(redo, 0);
  EXPECT_THAT(lines(), Contains(" [NGSIM. About to reallocate MMNZ etc after MA28A.]"));
  expect_solves();
}

TEST_F(StepMa28Test, DamagedPivotSectionsAndTailsStop) {
  // One way to spoil a reuse: `kernel` is the second header record, `keep` the last keep index
  // written, and `rowtail_shift` how far the row tail starts below the column tail.
  struct Case {
    const char* name;
    const char* kernel;
    i32 keep;
    i32 rowtail_shift;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"other kernels' section", "MA48", 5 * kMa28N, 0, "E-THEAD should be MA28"},
      {"short keep array", "MA28", 5 * kMa28N - 1, 0, "5*totrow is not equal N1"},
      {"tails of different lengths", "MA28", 5 * kMa28N, 1, "E-MINIRN,MINICN problem 0"},
  };
  for (const Case& c : cases) {
    const i32 un = open_pwk(std::string("bad-") + std::to_string(&c - cases.data()) + ".pwk");
    std::vector<i32> ints(40, 1);
    (void)rt::write_record(un, rt::as_record_bytes(std::string_view("PIV1")));
    (void)rt::write_record(un, rt::as_record_bytes(std::string_view(c.kernel)));
    // Eight bytes: the tag in the first four, idisp(1) in the last four.
    std::array<std::byte, 8> rec{};
    ints[0] = 1;
    std::memcpy(rec.data(), "IDSP", 4);
    std::memcpy(rec.data() + 4, ints.data(), 4);
    (void)rt::write_record(un, rec);
    assemble(60, kRow, kCol, kMa28Val);
    bool nd28a = true;
    // A real analysis supplies the column indices and keep array written next, so a case differs
    // from a usable section just in its own defect. `IDISP[1]` is idisp(2), counted from zero.
    ASSERT_EQ(call(nd28a), ma28_next::statistics);
    wr1i1b(un, 60, {&ngmnz::eqcol(1), 60}, 1, ma28g.IDISP[1], 7, "    ", errmes_.ref());
    wr1i1b(un, 5 * kMa28N, {&fvinc5::ikeep1(1), 5 * kMa28N}, 1, c.keep, 7, "    ", errmes_.ref());
    assemble(60, kRow, kCol, kMa28Val);
    if (c.rowtail_shift != 0) {
      // The row tail now starts at 54 and spans seven places up to 60, against six for the columns
      // from 55.
      lhsrst_ -= c.rowtail_shift;
      for (i32 k = 1; k <= kNz; ++k) ngmnz::eqrow(lhsrst_ + k - 1) = kRow[k - 1];
    }
    nd28a = false;
    errmes_ = "";
    // Calls the phase directly because `call` would read `pwkun_` instead of this case's unit.
    const int code = kx_testing::exit_code_of([&] {
      (void)ngsim_ma28(nd28a, false, kMa28N, kNz, lhscst_, lhsrst_, un, "PIV1", "ng", 0.1F, 0.0F, 2026, 1, 0, strank_,
                       nwmnz_, nwmnz1_, minnz_, minnz1_, minnz2_, least_, errmes_.ref());
    });
    EXPECT_GT(code, 0) << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
  }
}

}  // namespace
