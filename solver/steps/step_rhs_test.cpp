#include "solver/steps/step_rhs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/test_arrays.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using i32 = std::int32_t;

using test_arrays::arr;

// Full matrix of 3 rows and 6 columns: variable 1 with 2 components
// (columns 1, 2), variable 2 with 1 (column 3), variable 3 with 3 (columns
// 4 to 6). Column 2 has no entries.
struct Rhs : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  //                   col1        col3   col4   col5        col6
  rt::farray<float, 1> a = arr<float>({1, 2, /**/ 3, /**/ 4, /**/ 5, 6, /**/ 7}, 20);
  rt::farray<i32, 1> irn = arr<i32>({1, 2, 3, 1, 1, 3, 2}, 20);
  rt::farray<i32, 1> colptr = arr<i32>({1, 3, 3, 4, 5, 7, 8}, 20);
  rt::farray<i32, 1> vectle = arr<i32>({2, 1, 3});
  rt::farray<i32, 1> nshcol{5}, nindiv{5};
  rt::farray<float, 1> sbtcol = arr<float>({-1, -1, -1, -1});

  std::vector<float> total(std::vector<i32> shockc, std::vector<i32> shockl, std::vector<float> shock,
                           bool shinic = false) {
    auto sc = arr(shockc), sl = arr(shockl, 4), none = arr<i32>({0, 0, 0});
    auto sh = arr(shock, 6);
    i32 nshuse = -1, numrhs = -1;
    zbcirh(3, 3, vectle, 3, sc, static_cast<i32>(shockl.size()), 4, sl, 6, sh, true, false, shinic, none, 0, sl, 20, a,
           20, irn, 8, colptr, false, 0, 100, 100, false, 4, sbtcol, nshuse, 5, nshcol, nindiv, numrhs, errmes.ref());
    EXPECT_EQ(numrhs, 0);
    last_nshuse = nshuse;
    return {sbtcol(1), sbtcol(2), sbtcol(3), sbtcol(4)};
  }
  i32 last_nshuse = 0;
};

TEST_F(Rhs, ShockedColumnsTimesTheirShocks) {
  // No shocks at all.
  EXPECT_THAT(total({0, 0, 0}, {}, {}), ElementsAre(0, 0, 0, -1));
  EXPECT_EQ(last_nshuse, 0);
  // Variable 1 fully shocked (its empty column 2 still takes shock 2);
  // variable 3: components 3 and 1 listed in that order.
  EXPECT_THAT(total({2, 0, 2}, {3, 1}, {10, 20, 100, 1000}),
              ElementsAre(1 * 10 + 4 * 1000, 2 * 10 + 7 * 100, 0, -1));
  EXPECT_EQ(last_nshuse, 4);
}

TEST_F(Rhs, ScalingInPlace) {
  EXPECT_THAT(total({0, 1, 0}, {}, {2}, true), ElementsAre(0, 0, 6, -1));
  EXPECT_EQ(a(3), 3.0f * 2);  // column 3, variable 2
  EXPECT_EQ(a(4), 4.0f);
}

TEST_F(Rhs, IndividualColumnsToAFile) {
  const i32 un = kx_testing::file_run::new_unit();
  ASSERT_TRUE(rt::open_unit(un, {.name = run.path("rhs.wk"), .status = rt::open_status::new_file,
                                 .form = rt::form_kind::unformatted})
                  .ok());
  auto sc = arr<i32>({2, 0, 0}), sl = arr<i32>({}, 2), iexcom = arr<i32>({1, 0, 0}), iexlis = arr<i32>({2});
  auto sh = arr<float>({3, 4});
  i32 nshuse = 0, numrhs = 0;
  zbcirh(3, 3, vectle, 3, sc, 0, 2, sl, 2, sh, true, true, false, iexcom, 1, iexlis, 20, a, 20, irn, 8, colptr, true,
         un, 100, 100, true, 4, sbtcol, nshuse, 5, nshcol, nindiv, numrhs, errmes.ref());
  EXPECT_EQ(numrhs, 1);
  EXPECT_THAT(run.out(), HasSubstr(" KVAR = 1 J = 2,   KK = 0"));
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  std::vector<std::byte> rec;
  ASSERT_TRUE(rt::read_record(un, rec).ok());
  ASSERT_EQ(rec.size(), 8u);
  i32 pair[2];
  std::memcpy(pair, rec.data(), 8);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 2);
}

// The same matrix with its columns' status letters: columns 1, 3, 4 shocked,
// column 3 also in subtotal 1, none in subtotal 2.
struct Subtotals : Rhs {
  rt::farray<char, 2> shenv{6, 3};
  rt::farray<float, 2> cumcol{4, 3};
  rt::farray<float, 3> mstsol{4, 3, 3};
  rt::farray<float, 1> shock = arr<float>({10, 20, 30});
  Subtotals() {
    const char* st[3] = {"snssnx", "nnssnx", "nnnxnx"};
    for (i32 k = 1; k <= 3; ++k) {
      for (i32 c = 1; c <= 6; ++c) shenv(c, k) = st[k - 1][c - 1];
    }
    cumcol.fill(-1);
    mstsol.fill(-1);
  }
  void build(i32 ksubto, i32 m) {
    ngstrh(3, shock, 4, 3, 6, 6, 4, 2, 2, ksubto, shenv, 3, 3, m, 20, irn, 20, a, colptr, cumcol, mstsol, errmes.ref());
  }
};

TEST_F(Subtotals, EachRightHandSideFromItsColumns) {
  build(1, 1);
  // Column 1 takes shock 1, column 3 shock 2, column 4 shock 3.
  EXPECT_EQ(cumcol(1, 1), 1 * 10 + 4 * 30);
  EXPECT_EQ(cumcol(2, 1), 2 * 10);
  EXPECT_EQ(cumcol(3, 1), 3 * 20);
  EXPECT_EQ(cumcol(4, 1), -1);
  build(2, 1);  // columns 3 and 4
  EXPECT_EQ(cumcol(1, 2), 4 * 30);
  EXPECT_EQ(cumcol(2, 2), 0);
  EXPECT_EQ(cumcol(3, 2), 3 * 20);
  build(3, 1);  // a subtotal without shocked columns
  EXPECT_EQ(cumcol(1, 3), 0);
  EXPECT_EQ(cumcol(3, 3), 0);
  build(2, 3);
  EXPECT_EQ(mstsol(3, 2, 3), 3 * 20);
  EXPECT_EQ(mstsol(3, 2, 2), -1);
}

TEST_F(Subtotals, TheWholeShockAgreesWithTheTotalBuilder) {
  build(1, 1);
  // The same shocks through the per-variable lists: variable 1 component 1
  // (column 1), variable 2 whole (column 3), variable 3 component 1 (column 4).
  EXPECT_THAT(total({1, 1, 1}, {1, 1}, {10, 20, 30}), ElementsAre(cumcol(1, 1), cumcol(2, 1), cumcol(3, 1), -1));
}

// Right-hand sides of a step from the shock work file.
struct Step : Subtotals {
  i32 swkun = 0;
  rt::farray<i32, 1> mstsl = arr<i32>({2, 4, 6});
  rt::farray<char, 1> cvctp = arr<char>({'c', 'c', 'c'});
  rt::farray<rt::ftext<15>, 1> cvcnam{3};
  rt::farray<i32, 1> shcomp = arr<i32>({1, 1, 0}), shlst = arr<i32>({1}, 2), debg{400};
  Step() {
    cplog1 = {};
    // Columns 1 and 3 shocked (variable 1 component 1, variable 2), column 3
    // in subtotal 1.
    const char* st[3] = {"snsnnx", "nnsnnx", "nnnnnx"};
    for (i32 k = 1; k <= 3; ++k) {
      for (i32 c = 1; c <= 6; ++c) shenv(c, k) = st[k - 1][c - 1];
    }
    swkun = kx_testing::file_run::new_unit();
    EXPECT_TRUE(rt::open_unit(swkun, {.name = run.path("shk.wk"), .status = rt::open_status::new_file,
                                      .form = rt::form_kind::unformatted})
                    .ok());
    const std::vector<float> totals = {10, 30};
    EXPECT_TRUE(rt::write_record(swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    wr1r1b(swkun, 2, totals, 1, 2, 100, "    ", errmes.ref());
    shock.fill(0);
  }
  void step(bool lhrhdn, bool rustp1, i32 kstepa, i32 nmstsl, i32 nsubto, char newtan = ' ') {
    ngsim1(lhrhdn, rustp1, kstepa, kstepa, 1, nmstsl, 3, mstsl, 2, 1, 1, 3, cvctp, cvcnam, "euler", vectle, swkun, 0, 3,
           5, newtan, 0, false, 0, 1, 400, debg, 20, 20, 6, 4, 6, 4, 3, a, irn, colptr, 4, 2, shock, shcomp, 1, shlst,
           cumcol, mstsol, 2, nsubto, 0, shlst, shlst, "", shenv, errmes.ref());
  }
};

TEST_F(Step, WhatIsBuiltByTheFormOfTheLhs) {
  // Shocks formed by the submatrix routines and no reuse: nothing is read or built.
  step(true, false, 1, 3, 0);
  EXPECT_EQ(cumcol(1, 1), -1);
  EXPECT_EQ(shock(1), 0);
  // Reuse of the first step's LHS, at the second step: nothing either.
  step(true, true, 2, 3, 0);
  EXPECT_EQ(cumcol(1, 1), -1);
  // Full columns, first step, two solutions: solution 3 is never looked at.
  step(false, false, 1, 2, 0);
  EXPECT_EQ(cumcol(1, 1), 10);
  EXPECT_EQ(cumcol(3, 1), 3 * 30);
  EXPECT_EQ(mstsol(1, 1, 2), 10);
  EXPECT_EQ(mstsol(3, 1, 2), 3 * 30);
  EXPECT_EQ(mstsol(1, 1, 3), -1);
}

TEST_F(Step, SubtotalColumnsInOrder) {
  step(false, false, 1, 1, 2);
  EXPECT_EQ(cumcol(1, 1), 10);
  EXPECT_EQ(cumcol(3, 1), 3 * 30);
  EXPECT_EQ(cumcol(1, 2), 0);       // column 1 is not in subtotal 1
  EXPECT_EQ(cumcol(3, 2), 3 * 30);  // column 3, the second shocked column, is
  EXPECT_EQ(cumcol(3, 3), 0);
  EXPECT_EQ(mstsol(1, 1, 2), -1);
}

TEST_F(Step, EachSolutionFromAFreshReadWithItsOwnSteps) {
  // Euler, changes: each pass takes the total over the solution's steps.
  ASSERT_EQ(kx_testing::exit_code_of([&] { step(false, false, 1, 3, 0, 'u'); }), -1) << run.out();
  EXPECT_FLOAT_EQ(cumcol(1, 1), 1 * 10.0f / 2);
  EXPECT_FLOAT_EQ(cumcol(3, 1), 3 * 30.0f / 2);
  EXPECT_FLOAT_EQ(mstsol(1, 1, 2), 1 * 10.0f / 4);
  EXPECT_FLOAT_EQ(mstsol(3, 1, 2), 3 * 30.0f / 4);
  EXPECT_FLOAT_EQ(mstsol(1, 1, 3), 1 * 10.0f / 6);
  EXPECT_FLOAT_EQ(mstsol(3, 1, 3), 3 * 30.0f / 6);
  // The Newton code "c" cannot partition the other solutions' shocks.
  cvcnam(2) = "$del_Newton";
  EXPECT_EQ(kx_testing::exit_code_of([&] { step(false, false, 1, 2, 0, 'c'); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-NEWTAN should not be c here");
}

}  // namespace
