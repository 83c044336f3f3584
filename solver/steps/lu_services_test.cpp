// The own LU path's services on small hand-made matrices: the analysis with
// pivot reuse and its singular diagnoses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/termination_types.h"
#include "solver/base/test_support.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/steps/lu_solve.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runstate/run_commons.h"

namespace {

using lu_fixture::dense_solve;
using lu_fixture::triplets;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using i32 = std::int32_t;

// Two 3 by 3 cycles coupled one way: two non-triangular blocks. Diagonal
// entries 10, off-diagonal ones 0.5, so that every kept pivot is a
// diagonal entry under the threshold 0.1.
triplets two_cycles() {
  // Gives 13 entries: per block three diagonal ones and the ring (1,2), (2,3), (3,1), then (4,5),
  // (5,6), (6,4), plus one coupling entry. k % 3 closes the ring: k = 3 leads back to column o +
  // 1.
  triplets t;
  t.n = 6;
  for (i32 b = 0; b < 2; ++b) {
    const i32 o = 3 * b;
    for (i32 k = 1; k <= 3; ++k) {
      t.add(o + k, o + k, 10.0f);
      t.add(o + k, o + (k % 3) + 1, 0.5f);
    }
  }
  // Row of block 1, column of block 2. An entry the other way as well, such as (4,1), would join
  // the two cycles into one block of order 6, and the tests that count blocks would no longer
  // hold.
  t.add(1, 4, 2.0f);
  return t;
}

// The passes of a test share two things: `kept`, which the first analysis fills and the next one
// reads, and the global arrays of ngmnz. The latter outlive a test, so they are reset on both
// sides of it, while `kept` is new with each fixture object.
class AnalysisWithReuse : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ma48mod::kept_analysis kept;  // what the passes of the test keep
  void SetUp() override {
    ngmnz::reset();
  }
  void TearDown() override {
    ngmnz::reset();
  }
  // Picks the report lines about reuse, in their order. The search runs on a lower-case copy
  // because the spelling varies ("Reusing", "ReUse", "reused"); the line itself is returned
  // unchanged, so that the tests can compare exact text.
  static std::vector<std::string> reuse_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      std::string low(l);
      // The detour over unsigned char is needed because tolower is undefined for negative values
      // other than EOF, which a plain char can hold.
      for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (low.find("reus") != std::string::npos) out.push_back(l);
    }
    return out;
  }
};

// The second pass scales the whole matrix by 1.5. That leaves the ratios within a column as they
// were (15 against 0.75 instead of 10 against 0.5), so no pivot can drop below the threshold and
// the pivot order has to come out the same.
TEST_F(AnalysisWithReuse, KeptPivotsGiveTheFreshAnalysisAndTheSameSolution) {
  triplets t = two_cycles();
  lu_fixture::step_factors fresh(t);
  fresh.analyse_and_factorise(kept);
  ASSERT_EQ(fresh.info[0], 0);
  EXPECT_TRUE(kept.attempt_reuse());
  // Held as vectors of their own, to be compared after the second pass has run.
  const std::vector<i32> keep_fresh = fresh.keep_vector();
  const std::vector<i32> map_fresh = fresh.map_vector();

  // New values on the same pattern, all pivots still good.
  for (auto& v : t.val) v *= 1.5f;
  // Drops the lines of the first pass; the exact list expected below is that of the second alone.
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse_and_factorise(kept);
  ASSERT_EQ(again.info[0], 0);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  ReUse of pivots successful"));
  // Integers, hence compared exactly: a reused analysis must give the same permutations and map as
  // a fresh one, not merely an equivalent order.
  EXPECT_EQ(again.keep_vector(), keep_fresh);
  EXPECT_EQ(again.map_vector(), map_fresh);
  const std::vector<double> b{1, 2, 3, 4, 5, 6};
  const std::vector<double> x = again.solve(b);
  // The reference uses the values already multiplied by 1.5, so factors left over from the first
  // pass would miss it by that factor. The tolerance is absolute for small elements and relative
  // for large ones.
  const std::vector<double> want = dense_solve(t, b);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i])));
}

// Covers the mixed outcome, where one block keeps its pivots and the other is searched again
// within the same analysis.
TEST_F(AnalysisWithReuse, ABlockWhosePivotFailsIsAnalysedAfresh) {
  // No repair with other rows: the failing block is searched again.
  kept.repair_limits = {0.0, 0.0};
  triplets t = two_cycles();
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise(kept);
  ASSERT_EQ(first.info[0], 0);
  // In block 2 the diagonal entries become tiny against their columns, so
  // no kept pivot of that block passes; block 1 is unchanged.
  for (i32 k = 4; k <= 6; ++k) {
    // In column 4 of the block this leaves 0.001 against 10 in row 6, a ratio of 0.0001 where the
    // threshold asks for 0.1.
    t.set(k, k, 0.001f);
    // The wrap from 6 to 4 hits the ring entry (6,4) that is already there. Only values change; a
    // new position would change the pattern and prevent reuse altogether, and the test would no
    // longer reach the block-wise decision.
    t.set(k, k == 6 ? 4 : k + 1, 10.0f);
  }
  run.clear();
  lu_fixture::step_factors again(t);
  again.analyse_and_factorise(kept);
  ASSERT_EQ(again.info[0], 0);
  EXPECT_THAT(reuse_lines(run.out_lines()),
              ElementsAre("  Reusing strong connect permutations", "  Only part of previous pivots have been reused"));
  // Counts of blocks in the latest analysis: block 1 kept, block 2 redone.
  EXPECT_EQ(kept.last_reuse.kept, 1);
  EXPECT_EQ(kept.last_reuse.redone, 1);
  const std::vector<double> b{1, -2, 3, -4, 5, -6};
  const std::vector<double> x = again.solve(b);
  const std::vector<double> want = dense_solve(t, b);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5 * (1 + std::fabs(want[i])));
}

// Two separate reasons for a fresh analysis, told apart from a failed attempt by the report:
// neither pass may print even the line that announces reuse.
TEST_F(AnalysisWithReuse, NoReuseWhenForbiddenOrThePatternChanged) {
  triplets t = two_cycles();
  lu_fixture::step_factors first(t);
  first.analyse_and_factorise(kept);
  // Forbidden: the step solver says so.
  kept.forbid_reuse();
  run.clear();
  lu_fixture::step_factors forbidden(t);
  forbidden.analyse_and_factorise(kept);
  EXPECT_THAT(reuse_lines(run.out_lines()), ::testing::IsEmpty());
  // One entry more.
  t.add(2, 5, 0.25f);
  run.clear();
  // The added entry (2,5) lies in a row of block 1 and a column of block 2, so the coupling stays
  // one way and the blocks are the same. The pattern alone, 14 entries instead of 13, has to rule
  // out reuse.
  lu_fixture::step_factors other(t);
  other.analyse_and_factorise(kept);
  EXPECT_THAT(reuse_lines(run.out_lines()), ::testing::IsEmpty());
  EXPECT_EQ(other.info[0], 0);
}

TEST_F(AnalysisWithReuse, StructurallySingularMatrixNamesItsSingularPart) {
  // Columns 2 and 3 have entries in row 2 only: structural rank 3 of 4.
  // In any order, and by columns with rising rows, whose rows the analysis
  // keeps no copy of (the report reads them in the arrays).
  struct entry {
    i32 i, j;
  };
  const std::vector<std::vector<entry>> orders{
      {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 4}, {4, 1}},
      {{1, 1}, {4, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 4}},
  };
  for (const auto& order : orders) {
    // The column-wise list starts with (1,1), (4,1), both in column 1; the other starts with
    // columns 1 and 2.
    SCOPED_TRACE(order.front().j == order[1].j ? "by columns" : "any order");
    // A new object for each order, so that the second analysis cannot draw on what the first one
    // left.
    ma48mod::kept_analysis fresh;
    triplets t;
    t.n = 4;
    for (const entry& e : order) t.add(e.i, e.j, 1.0f);
    lu_fixture::step_factors s(t);
    s.analyse(fresh);
    // Rows 1, 3 and 4 have entries in columns 1 and 4 only, so one of the three stays unmatched,
    // just as one of columns 2 and 3 does. That gives the rank 3 expected in info[9].
    EXPECT_EQ(s.info[0], -4);
    EXPECT_EQ(s.info[9], 3);
    // An analysis that ended as singular must not be offered to the next pass for reuse.
    EXPECT_FALSE(fresh.attempt_reuse());
    // Row 3 or row 4 is left out (both have entries only in columns 1 and
    // 4), and column 2 or 3.
    EXPECT_TRUE(s.keep(1) == 3 || s.keep(1) == 4) << s.keep(1);
    // The row permutation starts at keep(1) and the column permutation at keep(n + 1), here 5. The
    // unmatched row and column are expected at the head of their permutations.
    EXPECT_TRUE(s.keep(4 + 1) == 2 || s.keep(4 + 1) == 3) << s.keep(5);
    // The set of dependent columns belongs to numerical singularity; in the structural case it
    // stays unallocated.
    EXPECT_FALSE(s.lindepj.allocated());
  }
}

TEST_F(AnalysisWithReuse, NumericallySingularMatrixGivesADependentSet) {
  // Upper triangular with a zero diagonal entry in column 3, which is
  // column 1 + 2 * column 2.
  triplets t;
  t.n = 4;
  t.add(1, 1, 1.0f);
  t.add(1, 2, 3.0f);
  t.add(2, 2, 1.0f);
  t.add(1, 3, 7.0f);
  t.add(2, 3, 2.0f);
  // The zero is entered explicitly, so the position belongs to the pattern and the diagonal is
  // structurally full. Left out, the entry would be missing from the pattern that the structural
  // check sees.
  t.add(3, 3, 0.0f);
  t.add(3, 4, 1.0f);
  t.add(4, 4, 2.0f);
  lu_fixture::step_factors s(t);
  s.analyse(kept);
  EXPECT_GT(s.info[0], 0);
  // Tested as a bit, since other warnings may be added to the same flag: 2 and 3 both mean
  // numerically singular.
  EXPECT_NE(s.info[0] & 2, 0);
  ASSERT_TRUE(s.lindepj.allocated());
  std::vector<i32> set(s.lindepj.begin(), s.lindepj.end());
  // The dependent column comes first, then the columns it is made of: (7, 2, 0, 0) = 1 * (1, 0, 0,
  // 0) + 2 * (3, 1, 0, 0).
  EXPECT_THAT(set, ElementsAre(3, 1, 2));
  EXPECT_FALSE(kept.attempt_reuse());
}

// Above the order a dense search could afford: upper bidiagonal of order
// 1500 with a zero diagonal entry in column 1400, which is column 700 plus
// twice column 1100. Its reduction meets the pivots 699, 700, 1099 and 1100,
// whose own multipliers must cancel the first and third out again.
TEST_F(AnalysisWithReuse, DependentSetOfALargeSparseMatrix) {
  constexpr i32 n = 1500, d = 1400, p = 700, q = 1100;
  triplets t;
  t.n = n;
  // Adds f times the regular column j to column `into`: f in row j - 1 and 2f in row j. Column 1
  // has no row above its diagonal. With into = j and f = 1 it builds the matrix's ordinary column.
  const auto column = [&](i32 j, i32 into, float f) {
    if (j > 1) t.add(j - 1, into, f);
    t.add(j, into, 2.0f * f);
  };
  for (i32 j = 1; j <= n; ++j) {
    if (j == d) {
      // Column 1400 gets 1 and 2 in rows 699 and 700, then 2 and 4 in rows 1099 and 1100. The two
      // pairs of rows do not overlap, so no position is entered twice.
      column(p, d, 1.0f);
      column(q, d, 2.0f);
      // Kept as an explicit zero, so that the diagonal stays structurally full and the failure is
      // a numerical one.
      t.add(d, d, 0.0f);
    } else {
      column(j, j, 1.0f);
    }
  }
  lu_fixture::step_factors s(t);
  s.analyse(kept);
  EXPECT_GT(s.info[0], 0);
  EXPECT_NE(s.info[0] & 2, 0);
  ASSERT_TRUE(s.lindepj.allocated());
  std::vector<i32> set(s.lindepj.begin(), s.lindepj.end());
  // Going back up the column, row 1100 gives 4 / 2 = 2, and row 1099 then (2 - 2) / 2 = 0; row 700
  // gives 2 / 2 = 1, and row 699 (1 - 1) / 2 = 0. Columns 699 and 1099 must therefore not be in
  // the set, although the reduction passes through them.
  EXPECT_THAT(set, ElementsAre(d, p, q));
}

// Compares two routes on the same matrix: the kernel ma48a called directly, and ma48a_clean on
// arrays the caller owns. Their integer results must agree element by element, both on a fresh
// analysis and on one that reuses pivots.
TEST_F(AnalysisWithReuse, CallerArraysTakeThePlainAnalysis) {
  triplets t = two_cycles();
  const i32 n = t.n, ne = t.ne();
  // Room for the analysis to work in, 8 * 13 = 104 elements, well above the 13 entries that are
  // loaded.
  const i32 la = 8 * ne;
  float cntl[5];
  i32 icntl[9];
  ma48i(cntl, icntl);
  // The plain analysis as the kernels give it.
  std::vector<float> a(static_cast<std::size_t>(la));
  std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(la)),
      keep(static_cast<std::size_t>(10 * n + 10)), iw(static_cast<std::size_t>(9 * n));
  // The entries fill only the front of the arrays. The kernel works in place and returns its map
  // in jcn, which is why it gets copies and not the vectors of t.
  std::copy(t.val.begin(), t.val.end(), a.begin());
  std::copy(t.row.begin(), t.row.end(), irn.begin());
  std::copy(t.col.begin(), t.col.end(), jcn.begin());
  i32 info[12] = {};
  float rinfo = 0;
  float c2[5];
  i32 ic2[9];
  // Copies, so that the search limit set below reaches the kernel call only; ma48a_clean is handed
  // the control values as ma48i left them.
  std::copy(cntl, cntl + 5, c2);
  std::copy(icntl, icntl + 9, ic2);
  ic2[3] = m_ma50flo::lu_max_search;
  ma48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), c2, ic2, iw.data(), info, rinfo);
  // The same through the own path on arrays of the caller.
  rt::farray<float, 1> A(la);
  rt::farray<i32, 1> IRN(la), JCN(la), KEEP(10 * n + 10), lindepj;
  // The farrays count from 1, the vectors of t from 0.
  for (i32 k = 1; k <= ne; ++k) {
    A(k) = t.val[static_cast<std::size_t>(k - 1)];
    IRN(k) = t.row[static_cast<std::size_t>(k - 1)];
    JCN(k) = t.col[static_cast<std::size_t>(k - 1)];
  }
  // Twice: the second call keeps the first one's pivots on the caller's
  // arrays too, with the same result.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    // The first call leaves its map in JCN in place of the column indices, so the indices have to
    // be put back before the second one.
    for (i32 k = 1; k <= ne; ++k) {
      IRN(k) = t.row[static_cast<std::size_t>(k - 1)];
      JCN(k) = t.col[static_cast<std::size_t>(k - 1)];
    }
    run.clear();
    i32 info2[12] = {};
    ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::own, n, n, ne, 1, la, A, IRN, JCN, KEEP, cntl, icntl, info2,
                         rinfo, lindepj);
    EXPECT_EQ(info2[0], info[0]);
    // Of the 70 elements of KEEP the first 6 * 6 + 5 = 41 are compared; nothing is asserted about
    // the rest.
    for (i32 k = 1; k <= 6 * n + 5; ++k) EXPECT_EQ(KEEP(k), keep[static_cast<std::size_t>(k - 1)]) << k;
    for (i32 k = 1; k <= ne; ++k) EXPECT_EQ(JCN(k), jcn[static_cast<std::size_t>(k - 1)]) << k;
    // The first call has nothing to reuse and says nothing; the second reports the attempt and its
    // success, two lines.
    EXPECT_EQ(reuse_lines(run.out_lines()).size(), call == 1 ? 0U : 2U);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The solve of a factorised step.

namespace {

// A small unsymmetric system, well conditioned.
triplets five_by_five() {
  triplets t;
  t.n = 5;
  // In each row the diagonal is at least the sum of the other entries (4 against 3 in row 1, 3
  // against 3 in row 5). Zeros are not added, which leaves 16 entries. Since (1,5) is 2 and (5,1)
  // is 0, solving with the wrong one of the matrix and its transpose shows.
  const float a[5][5] = {{4, 1, 0, 0, 2}, {1, 5, 2, 0, 0}, {0, 1, 6, 1, 0}, {3, 0, 1, 7, 1}, {0, 2, 0, 1, 3}};
  for (i32 i = 1; i <= 5; ++i)
    for (i32 j = 1; j <= 5; ++j)
      if (a[i - 1][j - 1] != 0) t.add(i, j, a[i - 1][j - 1]);
  return t;
}

// The Hilbert matrix of order 5: a single-precision solve loses about five
// figures, which the refinement recovers.
triplets hilbert5() {
  // The entries are rounded to single precision here, and the reference solutions are computed
  // from these same rounded values. The rounding of 1/3, say, is thus part of the problem and not
  // an error of the solve.
  triplets t;
  t.n = 5;
  for (i32 i = 1; i <= 5; ++i)
    for (i32 j = 1; j <= 5; ++j) t.add(i, j, 1.0f / static_cast<float>(i + j - 1));
  return t;
}

// One call of the step solve with everything the small systems need.
struct solve_call {
  // A reference: the factors must outlive the call object. It supplies the keep array, control
  // values and counts, while the entries themselves are read from the global arrays of ngmnz. The
  // solve therefore works on whatever was factorised last, and a test must run it before it
  // factorises another matrix.
  lu_fixture::step_factors& f;
  // kstepa = 2 means a pass after the first, on which the other solutions in mstsol are left
  // alone. A test that wants them solved sets kstepa = 1.
  i32 n, nsubto = 0, nmstsl = 1, kstepa = 2, kmstsl = 1;
  bool itref = false, wrnens = false, transpose = false, scaleq = false;
  rt::farray<float, 2> cumcol;
  rt::farray<float, 3> mstsol;
  // `none`, like `noned` and `nonei`, is a one-element placeholder for arguments these calls do
  // not need.
  rt::farray<float, 1> rscal, cscal, none;
  rt::farray<double, 1> noned{1};
  rt::farray<i32, 1> nonei{1};
  rt::errmes_t errmes;

  solve_call(lu_fixture::step_factors& fac, i32 nsub, i32 nsol)
      : f(fac), n(fac.n), nsubto(nsub), nmstsl(nsol), cumcol(fac.n, nsub + 1), mstsol(fac.n, nsub + 1, 3),
        rscal(fac.n), cscal(fac.n), none(1) {
    // Unit factors, so scaling has no effect until a test fills in its own and sets scaleq.
    rscal.fill(1.0f);
    cscal.fill(1.0f);
  }
  void run() {
    // The two ones before f.ne place the unfactorised entries at the start of the arrays, in front
    // of the factors. The sizes passed follow nsubto, not the real extents of cumcol, which lets a
    // test make the two disagree.
    ngs3c(n, n, cumcol, none, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
          ngmnz::eqcol, f.keep, static_cast<i32>(f.keep.extent(1)), none, 1, itref, wrnens, 1, kstepa, 1, 1, f.ne,
          none, none, noned, none, false, 400, &ngdebg::debg(1), true, f.cntl, f.icntl, f.info, 9 * n, nonei,
          transpose, scaleq, rscal, cscal, n, kmstsl, nmstsl, nsubto + 1, 3, mstsol, 0, nonei, nonei, 1, nonei, 1,
          nonei, "ng", n, nsubto, nsubto, errmes);
  }
};

using lu_fixture::relative_error;

// These maxima are only raised from solve to solve, so a test that checks them has to start from
// 0.
void clear_residual_ratios() {
  ngbas1::maxresidrat1wholesim = ngbas1::maxresidrat2wholesim = ngbas1::maxresidrat3wholesim = 0.0F;
}

// Besides the arrays of ngmnz, a solve changes the warning counter in zbwens and the residual
// maxima. All three are global and are put back before and after a test, so that the order of the
// tests does not matter.
class StepSolve : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ma48mod::kept_analysis kept;  // what the passes of the test keep
  void SetUp() override {
    ngmnz::reset();
    zbwens = {};
    clear_residual_ratios();
  }
  void TearDown() override {
    ngmnz::reset();
    zbwens = {};
    clear_residual_ratios();
  }
};

struct solve_case {
  const char* name;
  bool transpose, scaled, itref;
};

TEST_F(StepSolve, SolvesMinusTheRightHandSidesAsTheDenseSolveDoes) {
  const triplets t = five_by_five();
  // Powers of two, which multiply exactly in binary floating point: scaling adds no rounding of
  // its own, and one tolerance serves the scaled and unscaled cases.
  const std::vector<float> r{2.0f, 0.5f, 1.0f, 0.25f, 4.0f}, c{1.0f, 8.0f, 0.5f, 2.0f, 0.125f};
  const std::vector<double> b1{1, 0, -2, 0.5, 3}, b2{-1, 2, 0.25, 0, 1};
  const solve_case cases[] = {{"plain", false, false, false},      {"refined", false, false, true},
                              {"scaled", false, true, false},      {"transposed", true, false, false},
                              {"scaled transposed", true, true, true}};
  for (const solve_case& k : cases) {
    SCOPED_TRACE(k.name);
    // Transposition and scaling are fixed when the factors are formed. The flags set on the call
    // below must say the same, or the solve would treat the factors as those of another matrix.
    lu_fixture::step_factors f(t, k.transpose, k.scaled ? &r : nullptr, k.scaled ? &c : nullptr);
    f.analyse_and_factorise(kept);
    ASSERT_EQ(f.info[0], 0);
    solve_call s(f, 2, 1);
    s.itref = k.itref;
    s.transpose = k.transpose;
    s.scaleq = k.scaled;
    for (i32 i = 1; i <= 5; ++i) {
      // Filled in for the unscaled cases too, where the right result shows that the factors are
      // ignored without scaleq.
      s.rscal(i) = r[static_cast<std::size_t>(i - 1)];
      s.cscal(i) = c[static_cast<std::size_t>(i - 1)];
      const double v1 = b1[static_cast<std::size_t>(i - 1)], v2 = b2[static_cast<std::size_t>(i - 1)];
      // Column 1 is the total of the two subtotals behind it; in row 1 that is 0 = 1 + (-1).
      s.cumcol(i, 1) = static_cast<float>(v1 + v2);
      s.cumcol(i, 2) = static_cast<float>(v1);
      s.cumcol(i, 3) = static_cast<float>(v2);
    }
    run.clear();
    s.run();
    EXPECT_THAT(run.out_lines(), ElementsAre("  (Cumulative solution obtained.)"));
    std::vector<double> total(5), sum(5), minus_b(5);
    for (i32 i = 1; i <= 5; ++i) {
      const auto k0 = static_cast<std::size_t>(i - 1);
      total[k0] = s.cumcol(i, 1);
      sum[k0] = static_cast<double>(s.cumcol(i, 2)) + s.cumcol(i, 3);
      minus_b[k0] = -(b1[k0] + b2[k0]);
    }
    // The reference is for t itself in the transposed cases too: factorising the transpose is only
    // another way to the same solution.
    const std::vector<double> want = dense_solve(t, minus_b);
    EXPECT_LT(relative_error(total, want), 2e-6);
    EXPECT_LT(relative_error(sum, want), 2e-6);  // the subtotals add up to the total
  }
}

TEST_F(StepSolve, RefinementRecoversWhatTheSinglePrecisionSolveLoses) {
  const triplets t = hilbert5();
  const std::vector<double> b{1, -1, 2, -2, 3};
  std::vector<double> minus_b(b);
  for (double& v : minus_b) v = -v;
  const std::vector<double> want = dense_solve(t, minus_b);
  double err[2];
  // Same system and right-hand side twice, first without and then with refinement.
  for (int refined = 0; refined < 2; ++refined) {
    lu_fixture::step_factors f(t);
    f.analyse_and_factorise(kept);
    solve_call s(f, 0, 1);
    s.itref = refined == 1;
    for (i32 i = 1; i <= 5; ++i) s.cumcol(i, 1) = static_cast<float>(b[static_cast<std::size_t>(i - 1)]);
    s.run();
    std::vector<double> x(5);
    for (i32 i = 1; i <= 5; ++i) x[static_cast<std::size_t>(i - 1)] = s.cumcol(i, 1);
    err[refined] = relative_error(x, want);
  }
  // Makes sure there is something to recover. If the plain solve were already accurate, the bound
  // on the refined one would prove nothing.
  EXPECT_GT(err[0], 1e-5);
  EXPECT_LT(err[1], 1e-6);
}

TEST_F(StepSolve, FirstPassOfSolutionOneSolvesTheOtherSolutionsToo) {
  const triplets t = five_by_five();
  for (const i32 kstepa : {1, 2}) {
    SCOPED_TRACE(kstepa);
    lu_fixture::step_factors f(t);
    f.analyse_and_factorise(kept);
    solve_call s(f, 1, 3);
    s.kstepa = kstepa;
    for (i32 i = 1; i <= 5; ++i)
      for (i32 j = 1; j <= 2; ++j) {
        // Right-hand sides that differ in row, column and solution, so that a mix-up of any two
        // indices shows in the result.
        s.cumcol(i, j) = static_cast<float>(i * j);
        for (i32 k = 2; k <= 3; ++k) s.mstsol(i, j, k) = static_cast<float>(i * j * k);
      }
    run.clear();
    s.run();
    if (kstepa == 2) {
      EXPECT_THAT(run.out_lines(), ElementsAre("  (Cumulative solution obtained.)"));
      // The input value 3 * 2 * 3, compared exactly: on a later pass the other solutions must not
      // even be rewritten.
      EXPECT_EQ(s.mstsol(3, 2, 3), 18.0f);  // untouched
      continue;
    }
    EXPECT_THAT(run.out_lines(), ElementsAre("  (Cumulative solution obtained.)",
                                             "  (Second cumulative solution obtained.)",
                                             "  (Third cumulative solution obtained.)"));
    for (i32 k = 2; k <= 3; ++k)
      for (i32 j = 1; j <= 2; ++j) {
        // Here the first pass has replaced the right-hand sides i * j * k by solutions, checked
        // per solution and column against the dense solve of their negatives.
        std::vector<double> mb(5), x(5);
        for (i32 i = 1; i <= 5; ++i) {
          mb[static_cast<std::size_t>(i - 1)] = -static_cast<double>(i * j * k);
          x[static_cast<std::size_t>(i - 1)] = s.mstsol(i, j, k);
        }
        EXPECT_LT(relative_error(x, dense_solve(t, mb)), 2e-6) << k << " " << j;
      }
  }
}

TEST_F(StepSolve, EquationsTheSolutionDoesNotSatisfyAreNamedAndCounted) {
  const triplets t = five_by_five();
  lu_fixture::step_factors f(t);
  f.analyse_and_factorise(kept);
  // The unfactorised entries in front of the factors no longer match them.
  const i32 nzperm = f.keep(5 * 5 + 1 + 5 + 1) - 1;
  // With the entries doubled, the solution of A x = -b leaves -b - 2 A x = b, a residual as large
  // as the right-hand side, so all five equations fail.
  for (i32 p = 1; p <= nzperm; ++p) ngmnz::eqcoef(p) *= 2.0f;
  solve_call s(f, 0, 1);
  s.wrnens = true;
  for (i32 i = 1; i <= 5; ++i) s.cumcol(i, 1) = 1.0f;
  // A start other than 0 shows that the solve adds to the count instead of setting it.
  zbwens.nwens = 3;
  s.run();
  EXPECT_EQ(zbwens.nwens, 3 + 5);
  EXPECT_THAT(run.out_lines(), Contains("  %%WARNING. Equation number 4 of the LHS is not satisfied accurately."));
  // Matching entries: nothing to say.
  lu_fixture::step_factors g(t);
  // Analysing again loads the entries of t into the global arrays anew, which removes the
  // doubling.
  g.analyse_and_factorise(kept);
  solve_call s2(g, 0, 1);
  s2.wrnens = true;
  for (i32 i = 1; i <= 5; ++i) s2.cumcol(i, 1) = 1.0f;
  run.clear();
  s2.run();
  EXPECT_EQ(zbwens.nwens, 8);
  EXPECT_THAT(run.out_lines(), ElementsAre("  (Cumulative solution obtained.)"));
}

TEST_F(StepSolve, ArraysTooSmallForTheCountsAreAnInternalError) {
  const triplets t = five_by_five();
  lu_fixture::step_factors f(t);
  f.analyse_and_factorise(kept);
  solve_call s(f, 1, 3);
  // cumcol was made with two columns, total and one subtotal; two subtotals would need three. The
  // count is changed after construction so that the array keeps its old size.
  s.nsubto = 2;  // one subtotal column more than cumcol holds
  EXPECT_EQ(kx_testing::exit_code_of([&] { s.run(); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" (E-NGS3C CUMCOL too small)"));
}

}  // namespace

// ---------------------------------------------------------------------------
// The diagnosis of a failed analysis or factorisation.

namespace {

// Both the singular flag in ngsin1 and the error-handling tag are global. The tag is switched off
// in TearDown as well, so that a test which ends early does not leave it active for the next one.
class FailureDiagnosis : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void SetUp() override { ngsin1 = {}; }
  void TearDown() override {
    termination_types::deactivate_error_handling("ngfveqb1_sing");
    ngsin1 = {};
  }
};

struct diagnosis_case {
  // The meaning of iflag depends on whichr: a structurally singular matrix is -4 from "ma48a" but
  // -1 from "ma28a".
  const char* whichr;
  i32 iflag;
  const char* errmes;
  const char* line;  // one line of the report
  bool singular;
};

TEST_F(FailureDiagnosis, SingularLhsIsReportedAndReturnsUnderTheSingularTag) {
  const diagnosis_case cases[] = {
      {"ma48a", -4, "E-LHS structurally singular", "  (Its structural rank is 7.)", true},
      {"ma48a", 2, "E-LHS numerically singular", "  (Its estimated rank is 6.)", true},
      {"ma48a", 3, "E-LHS numerically singular", "  %% The LHS matrix is numerically singular.", true},
      {"ma48b", 2, "E-LHS numerically singular", "  %% The LHS matrix is numerically singular.", true},
      {"ma28a", -1, "E-LHS structurally singular", "  %% The LHS matrix is structurally singular.", true},
      {"ma28a", -2, "E-LHS numerically singular", "  %% The LHS matrix is numerically singular.", true},
  };
  i32 info[12] = {};
  // Different values for the two ranks, so that the report shows which one it took: info[4] is the
  // estimated rank (6), info[9] the structural one (7).
  info[4] = 6;
  info[9] = 7;
  for (const diagnosis_case& k : cases) {
    SCOPED_TRACE(std::string(k.whichr) + " " + std::to_string(k.iflag));
    // Cleared for each case; otherwise the flag set by the first would satisfy the check in the
    // later ones.
    ngsin1 = {};
    run.clear();
    // With this tag active the stop returns to the caller, which exit_code_of shows as -1, its
    // value for a call that did not exit.
    termination_types::activate_error_handling("ngfveqb1_sing");
    rt::errmes_t errmes;
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                zbiflg("ng", k.whichr, k.iflag, info, "1", 100, "MMNZ1 declared in the main program", 100, "MMNZ", 0,
                       0, errmes);
              }),
              -1);
    termination_types::deactivate_error_handling("ngfveqb1_sing");
    // The message sits in a text of fixed length, hence the trim before comparing.
    EXPECT_EQ(std::string(rt::trim(errmes.view())), k.errmes);
    EXPECT_TRUE(ngsin1.lhsing);
    EXPECT_THAT(run.out_lines(), Contains(k.line));
    EXPECT_THAT(run.out_lines(), Contains(std::string(" (") + k.errmes + ")"));
  }
  // The multi-step calculation says so.
  run.clear();
  termination_types::activate_error_handling("ngfveqb1_sing");
  rt::errmes_t errmes;
  // Only the wording for calculation type "m" matters here, so the exit code is not looked at.
  kx_testing::exit_code_of([&] { zbiflg("fv", "ma48b", 2, info, "m", 1, "A", 1, "B", 0, 0, errmes); });
  EXPECT_THAT(run.out_lines(), Contains("  %% The LHS matrix is numerically singular in this multi-step calculation."));
}

TEST_F(FailureDiagnosis, ShortMemoryNamesTheCapacityAndStopsEvenUnderTheTag) {
  i32 info[12] = {};
  // The tag covers singular matrices only: with too little memory the program must stop with code
  // 1 although the tag is active.
  termination_types::activate_error_handling("ngfveqb1_sing");
  rt::errmes_t errmes;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              zbiflg("ng", "ma48a", -3, info, "1", 100, "MMNZ1 declared in the main program", 100, "MMNZ", 250, 0,
                     errmes);
            }),
            1);
  EXPECT_EQ(std::string(rt::trim(errmes.view())), "E-Increase MMNZ1");
  EXPECT_THAT(run.out_lines(), Contains("  Please increase MMNZ1 declared in the main program to at least 250"));
  // Only the first capacity has a least length (250 against the 100 available). The second has 0
  // and must not be named.
  EXPECT_THAT(run.out_lines(), Not(Contains(::testing::HasSubstr("Please increase MMNZ to"))));
  EXPECT_FALSE(ngsin1.lhsing);
}

TEST_F(FailureDiagnosis, WarningsAloneAreNoFailure) {
  i32 info[12] = {};
  rt::errmes_t errmes;
  // None of these has the bit of value 2 set (4 is binary 100, 5 is 101), unlike the flags 2 and 3
  // that mean a singular matrix.
  for (const i32 flag : {0, 1, 4, 5}) {
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                zbiflg("ng", "ma48a", flag, info, "1", 100, "MMNZ1", 100, "MMNZ", 0, 0, errmes);
              }),
              -1);
  }
  // One text serves the four calls, so a message from any of them would still show here.
  EXPECT_EQ(rt::trim(errmes.view()), "");
  EXPECT_THAT(run.out_lines(), ::testing::IsEmpty());
}

}  // namespace

namespace {

// The unfactorised entries in front of the factors times `factor`: the
// solution x of A x = -b then leaves the residual -b - factor A x =
// (factor - 1) b, whose ratio to b is known.
void scale_unfactorised(lu_fixture::step_factors& f, float factor) {
  // The keep element at 6n + 2 (32 for order 5) is the position just after the unfactorised
  // entries; one less is the last of them. Going further would scale the factors too, and the
  // known residual would be lost.
  const i32 nzperm = f.keep(5 * f.n + 1 + f.n + 1) - 1;
  for (i32 p = 1; p <= nzperm; ++p) ngmnz::eqcoef(p) *= factor;
}

}  // namespace

// The rows of the table build on each other, since the maxima are not cleared between them. The
// expected ratio is the factor minus 1 and counts only when it exceeds what is stored: 0.5 for
// solution 2, then 2 for all three, after which 0.25 changes nothing.
TEST_F(StepSolve, EachSolutionsLargestResidualRatioIsKeptForTheWholeSimulation) {
  const triplets t = five_by_five();
  const auto ratios = [] {
    return std::vector<float>{ngbas1::maxresidrat1wholesim, ngbas1::maxresidrat2wholesim,
                              ngbas1::maxresidrat3wholesim};
  };
  struct step {
    const char* name;
    float factor;
    i32 kstepa, kmstsl, nmstsl;
    bool itref, wrnens;
    std::vector<float> want;  // the three ratios after the step
  };
  // One after the other, as the steps of a simulation raise them.
  const step steps[] = {
      {"solution 2, entries 1.5 times", 1.5f, 2, 2, 3, false, true, {0, 0.5f, 0}},
      {"first pass of solution 1 solves all three, twice", 3.0f, 1, 1, 3, true, false, {2, 2, 2}},
      {"a smaller ratio leaves the largest", 1.25f, 2, 3, 3, true, true, {2, 2, 2}},
      {"without refinement and warnings no residual is formed", 9.0f, 2, 1, 1, false, false, {2, 2, 2}},
  };
  // In the last row the factor 9 would give a ratio of 8; that 2 remains proves that no residual
  // was formed.
  for (const step& k : steps) {
    SCOPED_TRACE(k.name);
    lu_fixture::step_factors f(t);
    f.analyse_and_factorise(kept);
    // Has to follow the factorisation: scaled earlier, the entries would match their factors and
    // leave no residual to measure.
    scale_unfactorised(f, k.factor);
    solve_call s(f, 1, k.nmstsl);
    s.kstepa = k.kstepa, s.kmstsl = k.kmstsl, s.itref = k.itref, s.wrnens = k.wrnens;
    for (i32 i = 1; i <= 5; ++i) {
      // Column 2 (a subtotal) is far off, but only column 1 counts.
      s.cumcol(i, 1) = static_cast<float>(i) - 2.5f;
      // If this column were counted as well, its size would swamp the ratio of column 1.
      s.cumcol(i, 2) = 1.0e6f;
      for (i32 m = 2; m <= 3; ++m) s.mstsol(i, 1, m) = static_cast<float>(m * i);
    }
    s.run();
    const std::vector<float> got = ratios();
    for (std::size_t m = 0; m < 3; ++m) EXPECT_NEAR(got[m], k.want[m], 1e-5) << "solution " << m + 1;
  }
  // Matching entries: the ratio of a single-precision solution, small but
  // not 0.
  clear_residual_ratios();
  // The maxima were cleared just before; otherwise the 2 from the table would hide the small ratio
  // of this solve.
  lu_fixture::step_factors f(t);
  f.analyse_and_factorise(kept);
  solve_call s(f, 0, 1);
  s.itref = s.wrnens = true;
  for (i32 i = 1; i <= 5; ++i) s.cumcol(i, 1) = static_cast<float>(i) - 2.5f;
  s.run();
  // Above 0 shows that a residual was measured at all, since an untouched maximum would still be
  // 0.
  EXPECT_GT(ngbas1::maxresidrat1wholesim, 0.0F);
  EXPECT_LT(ngbas1::maxresidrat1wholesim, 1e-6F);
}
