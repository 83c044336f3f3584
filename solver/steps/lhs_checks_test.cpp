#include "solver/steps/lhs_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/sparse_lu.h"
#include "solver/manref/kxmanref.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/test_arrays.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using i32 = std::int32_t;

using test_arrays::arr;
using test_arrays::vec;

// A column-sorted full matrix cut to the endogenous columns; the tables
// behind the row and column texts are not given, so rows and columns are
// reported by number.
struct Cut : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<15>, 1> vnam{3};
  rt::farray<i32, 1> none = arr<i32>({}, 4), ssz = arr<i32>({}, 1), rowptr = arr<i32>({}, 20);
  rt::farray<char, 1> nochar{1};
  rt::farray<rt::ftext<12>, 1> stel{1};
  rt::farray<rt::ftext<20>, 1> eqnam{1};
  rt::farray<float, 1> a;
  rt::farray<i32, 1> irn, icn, colptr;
  i32 nz = 0;

  Cut() {
    vnam(1) = "p";
    vnam(2) = "x";
    vnam(3) = "q";
    ngsin1.lhsing = false;
    kxmanref::state.use_kxmanref = false;
  }
  ~Cut() override { kxmanref::state.use_kxmanref = true; }

  // Full columns given as lists of (row, value).
  void full(const std::vector<std::vector<std::pair<i32, float>>>& cols) {
    std::vector<float> v;
    std::vector<i32> r, p;
    for (const auto& c : cols) {
      p.push_back(static_cast<i32>(v.size()) + 1);
      for (auto [row, x] : c) {
        v.push_back(x);
        r.push_back(row);
      }
    }
    p.push_back(static_cast<i32>(v.size()) + 1);
    a = arr(v, 20);
    irn = arr(r, 20);
    icn = arr<i32>({}, 20);
    colptr = arr(p, 20);
  }
  int cut(i32 nequat, std::vector<i32> vectle, std::vector<i32> orendc, std::vector<i32> orendl, bool isup26 = false,
          bool isup17 = false) {
    auto vl = arr(vectle), oc = arr(orendc), ol = arr(orendl, 4);
    rt::farray<i32, 1> nendco(10);
    const i32 nvar = static_cast<i32>(vectle.size());
    return kx_testing::exit_code_of([&] {
      zbflhm("ng", nvar, 3, vl, vnam, false, 3, none, 1, none, false, 1, 0, ssz, nochar, none, false, 1, stel, false, 1,
             0, eqnam, none, nochar, false, 1, none, nequat, oc, 4, static_cast<i32>(orendl.size()), ol, 20, a, icn, 20,
             irn, 20, colptr, isup17, 100, isup26, nz, 10, nendco, 20, rowptr, errmes.ref());
    });
  }
};

TEST_F(Cut, KeepsEndogenousColumnsInOrder) {
  // p: 2 components, both exogenous; x: 1 endogenous; q: 3 components, 1 and 3 endogenous.
  full({{{1, 1.f}}, {{2, 2.f}}, {{1, 3.f}, {2, 4.f}}, {{2, 5.f}}, {{1, 6.f}}, {{2, 7.f}, {1, 8.f}}});
  // Two equations and three endogenous components: passes only with the switch.
  ASSERT_EQ(cut(2, {2, 1, 3}, {0, 1, 2}, {1, 3}, true), -1) << run.out();
  EXPECT_EQ(nz, 5);
  EXPECT_THAT(vec(colptr, 4), ElementsAre(1, 3, 4, 6));
  EXPECT_THAT(vec(a, 5), ElementsAre(3.f, 4.f, 5.f, 7.f, 8.f));
  EXPECT_THAT(vec(irn, 5), ElementsAre(1, 2, 2, 2, 1));
  EXPECT_THAT(vec(icn, 5), ElementsAre(1, 1, 2, 3, 3));
  EXPECT_THAT(run.out(), HasSubstr("(Total number of endogenous variables is 3.)"));
  EXPECT_THAT(run.out(), HasSubstr("   in the left hand side matrix is 5.)"));
  // Rows: 3 equations, endogenous count 3; without the switch the same cut passes.
  run.clear();
  full({{{1, 1.f}}, {{2, 2.f}}, {{1, 3.f}, {3, 4.f}}, {{2, 5.f}}, {{1, 6.f}}, {{2, 7.f}, {1, 8.f}}});
  EXPECT_EQ(cut(3, {2, 1, 3}, {0, 1, 2}, {1, 3}), -1) << run.out();
}

TEST_F(Cut, EndogenousColumnWithoutEntriesStops) {
  full({{{1, 1.f}}, {}});
  EXPECT_EQ(cut(2, {2}, {2}, {}), 1);
  EXPECT_EQ(errmes.trimmed(), "E-One row or column of LHS matrix has no entries");
  EXPECT_TRUE(ngsin1.lhsing);
  EXPECT_THAT(run.out(), HasSubstr("   at least one row or column contains no entries."));
}

TEST_F(Cut, EndogenousCountMustEqualEquations) {
  full({{{1, 1.f}}, {{1, 2.f}}});
  EXPECT_EQ(cut(1, {2}, {2}, {}), 1);
  EXPECT_EQ(errmes.trimmed(), "E-NENDOG does not equal NEQUAT");
  EXPECT_THAT(run.out(), HasSubstr(" **STOP since NENDOG is not equal to the number of equations."));
  EXPECT_FALSE(ngsin1.lhsing);
  // With the switch the check is skipped.
  run.clear();
  full({{{1, 1.f}}, {{1, 2.f}}});
  EXPECT_EQ(cut(1, {2}, {2}, {}, true), -1);
}

TEST_F(Cut, UnknownCallerStops) {
  rt::farray<i32, 1> nendco(1);
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              zbflhm("fv", 0, 0, none, vnam, false, 0, none, 1, none, false, 1, 0, ssz, nochar, none, false, 1, stel,
                     false, 1, 0, eqnam, none, nochar, false, 1, none, 0, none, 4, 0, none, 1, a, icn, 1, irn, 1,
                     colptr, false, 0, false, nz, 1, nendco, 1, rowptr, errmes.ref());
            }),
            4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected CALLER");
}

// The analysis permutes rows and columns and moves the entries; the rows
// and columns of each entry come back unpermuted.
TEST(RestoreLhs, UnpermutedRowsAndColumnsAfterTheAnalysis) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // A 5 x 5 matrix with a block structure (a 2-cycle and singletons).
  const std::vector<i32> rows = {1, 2, 2, 3, 1, 4, 5, 5, 3, 4, 2};
  const std::vector<i32> cols = {1, 1, 2, 3, 2, 4, 5, 1, 5, 3, 5};
  const std::vector<float> vals = {4, -1, 3, 5, 2, 6, 7, 0.5, 1, 2, -3};
  const i32 n = 5, ne = static_cast<i32>(vals.size()), la = 8 * ne;
  float cntl[10];
  i32 icntl[20], info[20];
  float rinfo = 0;
  ma48i(cntl, icntl);
  std::vector<float> a(la);
  std::vector<i32> irn(la), jcn(la), keep(n + 9 * n + 10), iw(6 * n + 3 * n + 4 * n);
  std::copy(vals.begin(), vals.end(), a.begin());
  std::copy(rows.begin(), rows.end(), irn.begin());
  std::copy(cols.begin(), cols.end(), jcn.begin());
  ma48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
  ASSERT_EQ(info[0], 0);

  rt::farray<i32, 1> eqrow(2 * ne), eqcol(ne), ikeep1(static_cast<i32>(keep.size()));
  for (i32 k = 1; k <= ne; ++k) eqrow(k) = irn[k - 1];
  std::copy(keep.begin(), keep.end(), ikeep1.begin());
  ngolhs(0, ne, n, eqrow, eqcol, static_cast<i32>(keep.size()), ikeep1, errmes.ref());
  std::map<std::pair<i32, i32>, float> want, got;
  for (i32 k = 0; k < ne; ++k) want[{rows[k], cols[k]}] = vals[k];
  // The analysis leaves the values where they were; entry k is now at
  // position jcn(k).
  for (i32 k = 1; k <= ne; ++k) got[{eqrow(jcn[k - 1]), eqcol(jcn[k - 1])}] = vals[k - 1];
  EXPECT_EQ(got, want);
}

TEST(RestoreLhs, EntryOutsideTheKeepArrayStops) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Order 1, two entries, the keep array accounting for only the first.
  rt::farray<i32, 1> eqrow = arr<i32>({1, 1, 0, 0}), eqcol(2), ikeep1 = arr<i32>({1, 1, 0, 0, 1, 2, 2, 2});
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngolhs(0, 2, 1, eqrow, eqcol, 8, ikeep1, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-EQCOL problem");
  EXPECT_THAT(run.out(), HasSubstr(" (EQCOL(2) is not positive.)"));
}

// Two column-sorted matrices of order 2.
struct Compare : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  int compare(std::vector<float> c1, std::vector<i32> r1, std::vector<i32> p1, std::vector<float> c2,
              std::vector<i32> r2, std::vector<i32> p2, i32 nrow = 2) {
    auto a1 = arr(c1), a2 = arr(c2);
    auto w1 = arr(r1), w2 = arr(r2), q1 = arr(p1), q2 = arr(p2);
    return kx_testing::exit_code_of([&] {
      ngcsp(nrow, 1, static_cast<i32>(c1.size()), a1, w1, q1, 1, static_cast<i32>(c2.size()), a2, w2, q2,
            errmes.ref());
    });
  }
};

TEST_F(Compare, ZeroEntriesAndRepeatedRows) {
  // A zero of matrix 1 that matrix 2 lacks is no difference.
  EXPECT_EQ(compare({1, 0, 2}, {1, 2, 2}, {1, 3}, {1, 2}, {1, 2}, {1, 2}), -1);
  // Row 1 twice in column 1 of matrix 2: the same value first, nothing reported.
  EXPECT_EQ(compare({1, 0, 2}, {1, 2, 2}, {1, 3}, {1, 9, 2}, {1, 1, 2}, {1, 3}), -1);
  EXPECT_EQ(run.out(), "");
  // Another value first: reported, and the entry counts as found.
  EXPECT_EQ(compare({1, 0, 2}, {1, 2, 2}, {1, 3}, {9, 1, 2}, {1, 1, 2}, {1, 3}), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Matrices not equal");
  EXPECT_THAT(run.out(), HasSubstr(" in matrix 1 has a different value  in matrix 2."));
  EXPECT_THAT(run.out(), HasSubstr(" This entry is in row 1 and column 1 of both matrices."));
  EXPECT_EQ(run.out().find("is not in matrix 2"), std::string::npos);
}

TEST_F(Compare, MissingEntriesAndTheLimitOfTwenty) {
  EXPECT_EQ(compare({1, 2}, {1, 2}, {1, 2}, {1}, {1}, {1, 2}), 4);
  EXPECT_THAT(run.out(), HasSubstr(" Entry number 2 in matrix 1 is not in matrix 2."));
  EXPECT_THAT(run.out(), HasSubstr(" This entry is in row 2 and column 2 of matrix 1."));
  // 25 entries of matrix 1 (one column of order 25) none of which is in
  // matrix 2: 20 reported.
  run.clear();
  std::vector<float> c(25, 1.f);
  std::vector<i32> r(25), p(25, 26);
  for (i32 k = 0; k < 25; ++k) r[k] = k + 1;
  p[0] = 1;
  std::vector<i32> p2(25, 1);
  EXPECT_EQ(compare(c, r, p, {}, {}, p2, 25), 4);
  const std::string out = run.out();
  std::size_t count = 0;
  for (auto at = out.find("is not in matrix 2"); at != std::string::npos; at = out.find("is not in matrix 2", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 20u);
  EXPECT_EQ(compare({1}, {1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}), 4);
  EXPECT_EQ(errmes.trimmed(), "E-NZ problem");
}

}  // namespace
