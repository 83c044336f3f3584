/*
 * Checks which nonzero store receives a submatrix row, how a thread's store grows, and what the
 * count reports print. The fixture sets up the main store afresh for each test, and its helper
 * passes rows through nganz2w with fixed offsets, so expected rows and columns can be worked out
 * by hand. Tests of thread mode switch it on in the shared state and supply the thread number
 * through a replaceable function pointer, so no real threads are started.
 */
#include "solver/model/nonzero_counts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;

class Handover : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::farray<float, 2> cumcol{4, 1};
  std::int32_t mmnrow = 4;
  // `side` holds pointers to the two members above, which therefore have to be declared before it
  // and outlive each call.
  nganz2_side side{.cumcol = &cumcol, .mmnrow = &mmnrow};
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
  rt::errmes_t errmes;

  // The stores are namespace-level state shared by the tests, so they are reset before being
  // allocated anew.
  void SetUp() override {
    fvinc1::reset_settings();
    ngmnz::reset();
    ngmnz::allmnz2("p", 10, 10, 10, errmes.ref());
  }
  void TearDown() override {
    ngmnz::reset();
    // The thread number function is global as well; left set, it would choose the store for later
    // tests.
    nganz2w_seam::threadnum = nullptr;
  }
  void hand(std::vector<float> ent, std::vector<std::int32_t> icn, std::int32_t row = 1) {
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    // The row offset is 2 and the column offset 5, so row 1 is stored as row 3 and column 4 as
    // column 9.
    nganz2w(16, nz, row, ent.data(), icn.data(), 2, 5, smnz, 1, rhsnz, 0, false, strhnz, false, errmes.ref(), side);
    // The hand-over sets the caller's count back to 0, ready for the next row.
    EXPECT_EQ(nz, 0);
  }
};

TEST_F(Handover, MainStoreTakesRowsWithoutThreadMode) {
  // The zero in column 2 is dropped, so three values give two entries and the second of them is
  // the 3.0.
  hand({1.0f, 0.0f, 3.0f}, {1, 2, 4});
  // An empty row is allowed and leaves the counts alone.
  hand({}, {});
  EXPECT_EQ(ngmnz::eqnz, 2);
  EXPECT_EQ(smnz, 2);
  EXPECT_EQ(ngmnz::eqrow(2), 3);
  EXPECT_EQ(ngmnz::eqcol(2), 9);
  EXPECT_EQ(ngmnz::eqcoef(2), 3.0f);
}

TEST_F(Handover, ThreadStoreGrowsToTwiceWhatTheRowNeedsKeepingItsEntries) {
  kxbas1_variables::state.inmultithreadmode = true;
  nganz2w_seam::threadnum = [] { return 2; };
  ngmnz::all1eqnzth("p", 2, 100, errmes.ref());
  auto& t = ngmnz::threads[2];
  // Distinct values make it visible that the old entries survive the move to the larger arrays.
  for (int k = 1; k <= 90; ++k) t.eqcoef(k) = static_cast<float>(k);
  t.eqnz = 90;
  // 90 + 15 = 105 exceeds the capacity of 100, so the store grows to 2 * 105 = 210. The fifteen
  // entries share one column and are still stored singly, not added up.
  hand(std::vector<float>(15, 7.0f), std::vector<std::int32_t>(15, 1));
  EXPECT_EQ(t.mmnz, 210);
  EXPECT_EQ(t.eqcoef.size(), 210);
  EXPECT_EQ(t.eqnz, 105);
  EXPECT_EQ(t.eqcoef(90), 90.0f);
  EXPECT_EQ(t.eqcoef(91), 7.0f);
  EXPECT_EQ(ngmnz::eqnz, 0);  // the main store is untouched
  // Thread 0 in thread mode uses the main store.
  nganz2w_seam::threadnum = [] { return 0; };
  hand({1.0f}, {1});
  EXPECT_EQ(ngmnz::eqnz, 1);
}

TEST_F(Handover, ThreadNumbersOutsideZeroToFourStop) {
  kxbas1_variables::state.inmultithreadmode = true;
  struct Case {
    std::int32_t (*t)();
    const char* message;
  };
  for (const Case& c : {Case{[] { return 5; }, "E-Expect ThreadNum at most four for the present"},
                        Case{[] { return -1; }, "E-Not implemented for ThreadNum > 4"}}) {
    // A lambda without captures converts to the plain function pointer that the seam holds.
    nganz2w_seam::threadnum = c.t;
    EXPECT_EQ(exit_code_of([&] { hand({1.0f}, {1}); }), 4);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
}

TEST(NonzeroReports, Lines) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  nbecnz(7, errmes.ref());
  ngenz2(12, 0, errmes.ref());
  ngenz2(12, 3, errmes.ref());
  ngenz2(0, 3, errmes.ref());
  ngenz2(0, 0, errmes.ref());
  // The printed lines begin with one blank more than the texts in the report routines.
  EXPECT_THAT(run.out_lines(), ElementsAre("     (Number of nonzeros is 7.)", "     (Number of nonzeros is 12, all on the LHS.)",
                                           "     (There are 12 nonzeros on the LHS and 3 corresponding to shocks.)",
                                           "     (Number of nonzeros is 3, all corresponding to shocks.)",
                                           "     (Number of nonzeros is 0.)"));
}

TEST(NonzeroReports, ZeroDivideCounts) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  nbedz(0, 0.0f, 0, 0.0f, "fm", errmes.ref());
  EXPECT_EQ(run.out(), "");
  nbedz(0, 0.0f, 3, 0.0f, "fm", errmes.ref());
  EXPECT_THAT(run.out_lines(),
              ElementsAre("   < Number of NONZERO DIVIDED BY ZERO operations was 3. >   < Default value used was "
                          "0.000000. >"));
  run.clear();
  nbedz(2, 1.5f, 0, 0.0f, "fm", errmes.ref());
  // The line break mark inside the text splits this report over two output lines.
  EXPECT_THAT(run.out_lines(), ElementsAre("  (Number of ZERO DIVIDED BY ZERO operations was 2.)",
                                           "    ( Default value used was 1.500000. )"));
  // Every push was matched by a pop, also in the first call, which printed nothing.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

}  // namespace
