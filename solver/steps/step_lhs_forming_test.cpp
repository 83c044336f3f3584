/*
 * Checks the forming of a step's left-hand side, the choice of the next phase and the omission of
 * listed entries, using 3 by 3 systems small enough to work out by hand. The code under test works
 * on global arrays, so a fixture fills them before each scenario and the tests read the results
 * back from the same arrays. Scenarios that must stop the run are wrapped in exit_code_of, and the
 * message is then read from the shared error text. Printed lines are compared through the captured
 * output of the file run.
 */
#include "solver/steps/step_lhs_forming.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

class LhsFormingTest : public ::testing::Test {
 protected:
  // Resets the debug switches and ngsin1 before sizing the arrays, so a switch or singular flag
  // from an earlier scenario cannot reach the next one. Entry k gets the value k, which lets a
  // test name an entry by its value after sorting, transposing or omitting has moved it.
  // fvinc5::colptr is not filled here.
  void setup(i32 n, i32 cap, const std::vector<std::array<i32, 2>>& pos) {
    ngdebg::debg.fill(0);
    ngsin1 = {};
    ngsim_kx_testing::install_model(n, errmes_.ref());
    ngsim_kx_testing::size_arrays(n, cap, errmes_.ref());
    for (std::size_t k = 0; k < pos.size(); ++k) {
      ngmnz::eqcoef(static_cast<i32>(k) + 1) = static_cast<float>(k + 1);
      ngmnz::eqrow(static_cast<i32>(k) + 1) = pos[k][0];
      ngmnz::eqcol(static_cast<i32>(k) + 1) = pos[k][1];
    }
    ngmnz::eqnz = static_cast<i32>(pos.size());
  }
  void form(bool use48, bool sort, bool transpose, bool itref) {
    ngsim_form_lhs(true, true, use48, sort, transpose, false, itref, false, 1, 1, 1, lhsnz_, lhnzor_, lhscst_,
                   lhsrst_, restore_, errmes_.ref());
  }
  // Drops the first character of each nonempty output line, so the expected texts in the tests are
  // written without it.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }
  // Copies n elements starting at the 1-based position `from`; the whole range must lie inside the
  // array, because it is read through raw pointers.
  template <class T>
  static std::vector<T> part(rt::farray<T, 1>& a, i32 from, i32 n) {
    return {&a(from), &a(from) + n};
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  i32 lhsnz_ = 0, lhnzor_ = 0, lhscst_ = 0, lhsrst_ = 0;
  bool restore_ = false;
};

// 3 by 3, one entry per row and column plus (1,3) and (3,1), given by rows.
const std::vector<std::array<i32, 2>> kTri = {{1, 1}, {1, 3}, {2, 2}, {3, 1}, {3, 3}};

TEST_F(LhsFormingTest, DirectLhsSortedTransposedAndCounted) {
  setup(3, 20, kTri);
  form(true, true, true, false);
  EXPECT_EQ(lhsnz_, 5);
  EXPECT_EQ(lhnzor_, 5);
  EXPECT_TRUE(restore_);
  EXPECT_THAT(lines(), Contains("  (Total number of endogenous variables is 3.)"));
  EXPECT_THAT(lines(), Contains(" [Have formed transpose of LHS matrix.]"));
  // The transpose in column order: column j holds the entries of row j.
  EXPECT_THAT(part(fvinc5::colptr, 1, 4), ElementsAre(1, 3, 4, 6));
  EXPECT_THAT(part(ngmnz::eqcol, 1, 5), ElementsAre(1, 1, 2, 3, 3));
  // The pattern of kTri is symmetric, so colptr and eqcol would look the same without the
  // transpose. The values tell the two apart: column 1 holds entries 1 and 2, from row 1, where
  // the untransposed column would hold 1 and 4.
  EXPECT_THAT(part(ngmnz::eqcoef, 1, 2), ElementsAre(1.0F, 2.0F));
}

TEST_F(LhsFormingTest, EmptyColumnIsStructurallySingular) {
  // Each row has an entry here but column 2 has none, so the column alone must trigger the stop.
  setup(3, 20, {{1, 1}, {2, 1}, {3, 3}});
  const int code = kx_testing::exit_code_of([&] { form(true, true, false, false); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-One row or column of LHS Matrix has no entries");
  EXPECT_TRUE(ngsin1.lhsing);
  const auto l = lines();
  EXPECT_THAT(l, Contains("  The LHS Matrix must be structurally singular because"));
  EXPECT_THAT(l, Contains("   at least one row or column contains no entries."));
  EXPECT_THAT(l, Contains("  See above for detailed information about the row(s)   and/or column(s) which show these "
                          "problems."));
}

TEST_F(LhsFormingTest, OlderKernelsKeepTheLhsAtTheTopOfTheArrays) {
  // Exactly twice the entries: the copy fills the upper half.
  setup(3, 10, kTri);
  form(false, false, false, true);
  // Five entries at the top of arrays of ten start at 10 - 5 + 1 = 6, directly after the working
  // entries 1 to 5.
  EXPECT_EQ(lhscst_, 6);
  EXPECT_EQ(lhsrst_, 6);
  EXPECT_FALSE(restore_);
  EXPECT_THAT(part(ngmnz::eqcoef, 6, 5), ElementsAre(1.0F, 2.0F, 3.0F, 4.0F, 5.0F));
  EXPECT_THAT(part(ngmnz::eqrow, 6, 5), ElementsAre(1, 1, 2, 3, 3));
  EXPECT_THAT(part(ngmnz::eqcol, 6, 5), ElementsAre(1, 3, 2, 1, 3));

  // One slot less: the capacity check stops the run.
  setup(3, 9, kTri);
  EXPECT_GT(kx_testing::exit_code_of([&] { form(false, false, false, true); }), 0);

  // No copy needed: the copy positions lie past the arrays.
  setup(3, 10, kTri);
  form(false, false, false, false);
  EXPECT_EQ(lhscst_, 11);
  EXPECT_EQ(lhsrst_, 11);
  EXPECT_TRUE(restore_);
}

TEST_F(LhsFormingTest, ChecksChooseTheNextPhase) {
  setup(3, 10, kTri);
  ngdebg::debg(39) = 1;  // only at its own entry count
  // Both flags start true so that a call clearing them can be seen: pvfail must fall on the first
  // call, us48a not before the stored LU decomposition is chosen.
  bool pvfail = true, us48a = true;
  i32 lhsnz = 5;
  EXPECT_EQ(ngsim_lhs_checks(3, true, false, false, true, 1, 1, lhsnz, pvfail, us48a, errmes_.ref()),
            lhs_next::reuse_pivots_48);
  EXPECT_FALSE(pvfail);
  EXPECT_TRUE(us48a);
  EXPECT_THAT(lines(), Not(Contains("About to open Omit data")));
  EXPECT_EQ(ngsim_lhs_checks(3, false, false, false, false, 11, 11, lhsnz, pvfail, us48a, errmes_.ref()),
            lhs_next::reuse_pivots_28);
  EXPECT_EQ(ngsim_lhs_checks(3, true, true, false, true, 1, 1, lhsnz, pvfail, us48a, errmes_.ref()),
            lhs_next::read_stored_lu);
  EXPECT_FALSE(us48a);
  // With restorelhs28 true the arrays must hold twice the entries: 2 * 5 = 10 just fits the
  // capacity of 10, while 2 * 6 = 12 does not.
  lhsnz = 6;
  EXPECT_GT(kx_testing::exit_code_of(
                [&] { ngsim_lhs_checks(3, true, false, false, true, 1, 1, lhsnz, pvfail, us48a, errmes_.ref()); }),
            0);
  EXPECT_EQ(errmes_.trimmed(), "E-MMNZ,1,2/LHSNZ problem");
}

TEST_F(LhsFormingTest, OmittedEntriesLeaveTheColumnsClosedUp) {
  struct omit_case {
    const char* name;
    std::vector<i32> positions;
    std::vector<i32> colptr;
    std::vector<float> kept;
  };
  // Columns {1,2}, {3,4}, {5,6}; values equal positions.
  const std::vector<omit_case> cases = {
      {"two", {2, 5}, {1, 2, 4, 5}, {1, 3, 4, 6}},
      {"whole column", {3, 4}, {1, 3, 3, 5}, {1, 2, 5, 6}},
      {"not ascending", {5, 2}, {1, 3, 5, 6}, {1, 2, 3, 4, 6}},
      {"past the end", {9}, {1, 3, 5, 7}, {1, 2, 3, 4, 5, 6}},
      {"none", {}, {1, 3, 5, 7}, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    setup(3, 20, {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {1, 3}, {3, 3}});
    // The column pointers are set by hand because omit_lhs_entries is called without forming the
    // LHS first.
    const std::array<i32, 4> cp = {1, 3, 5, 7};
    for (i32 j = 1; j <= 4; ++j) fvinc5::colptr(j) = cp[j - 1];
    i32 lhsnz = 6;
    omit_lhs_entries(3, c.positions, lhsnz);
    EXPECT_EQ(lhsnz, static_cast<i32>(c.kept.size())) << c.name;
    EXPECT_THAT(part(fvinc5::colptr, 1, 4), ElementsAreArray(c.colptr)) << c.name;
    EXPECT_THAT(part(ngmnz::eqcoef, 1, lhsnz), ElementsAreArray(c.kept)) << c.name;
  }
  EXPECT_THAT(lines(), Contains("Omitting entry number 5"));
}

TEST_F(LhsFormingTest, OmitDataCountIsHeldToTheArray) {
  struct file_case {
    const char* text;
    bool ok;
    std::vector<i32> positions;
  };
  // The 51 case supplies a single position, yet the expected message is the one about the count,
  // so the count has to be refused before the positions are read.
  const std::vector<file_case> cases = {
      {"2\n3 7\n", true, {3, 7}},
      {"0\n", true, {}},
      {"51\n1\n", false, {}},
      {"-1\n", false, {}},
  };
  setup(3, 20, kTri);
  for (const auto& c : cases) {
    run_.put_file(run_.path("m.omt"), c.text);
    const i32 un = run_.new_unit();
    bool ok = false;
    opflpn(un, "m.omt", "old", "formatted", ok, errmes_.ref());
    ASSERT_TRUE(ok);
    std::vector<i32> got;
    // The error text outlives a loop pass, so it is cleared to keep one case's message from
    // satisfying the next.
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] { got = read_omit_data(un, errmes_.ref()); });
    if (c.ok) {
      EXPECT_EQ(code, -1) << c.text;  // no stop
      EXPECT_EQ(got, c.positions) << c.text;
    } else {
      EXPECT_GT(code, 0) << c.text;
      EXPECT_EQ(errmes_.trimmed(), "E-Omit data: number of positions must be between 0 and 50") << c.text;
    }
    (void)rt::close_unit(un);
  }
}

}  // namespace
