// Stored decompositions of the by-blocks step solver: what one step keeps
// on the pivot work file or the LU file, a later step or run reads back and
// solves with alike; damaged sections stop before anything is indexed.
#include "solver/steps/step_stored_lu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lu_file.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_ma28.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Order of the test LHS. The matrix literal, the right-hand side and the record lengths of the
// hand-made sections (30 = 5*6 for the older keep array, 41 for the by-blocks one) are written out
// for this order, so changing it means changing them too.
constexpr i32 kStoredLuN = 6;

// Builds the LHS as row-ordered triplets of the 18 nonzero places of the table. `shift` is added
// to the diagonal alone, so the pattern stays the same while the values change: with 1.5 the first
// diagonal entry goes from 5 to 6.5. That is what lets a later step try the pivots of the
// unshifted matrix.
lu_fixture::triplets stored_six_by_six(float shift = 0.0F) {
  lu_fixture::triplets t;
  t.n = kStoredLuN;
  const float a[kStoredLuN][kStoredLuN] = {{5, 1, 0, 0, 2, 0}, {1, 6, 2, 0, 0, 0}, {0, 0, 7, 1, 0, 3},
                                           {3, 0, 1, 8, 1, 0}, {0, 2, 0, 1, 4, 0}, {0, 0, 1, 0, 0, 2}};
  // Indices run from 1 because the solver's arrays do, and the table is read with both lowered by
  // one. Zeros are left out, so the entry count is the number of true nonzeros.
  for (i32 i = 1; i <= kStoredLuN; ++i)
    for (i32 j = 1; j <= kStoredLuN; ++j)
      if (a[i - 1][j - 1] != 0) t.add(i, j, a[i - 1][j - 1] + (i == j ? shift : 0.0F));
  return t;
}

const std::vector<float> kB{1, -2, 3, 0.5F, 4, -1};

// The step solver keeps its state in globals, so the constructor sets what these tests depend on
// and the destructor clears the larger part of it again. A test may therefore change switches,
// capacities or counters and rely on the next constructor to put them back.
class StoredLuTest : public ::testing::Test {
 public:
  StoredLuTest() {
    ngdebg::debg.fill(0);
    bdma28();
    bdma30();
    bdmc23();
    fvinc1::totrow = kStoredLuN;
    // Gives 70 places, enough for either keep array at order 6: the older kernels store 30 values
    // and the by-blocks sections made here hold 41. Too small a size would make the reads stop on
    // capacity before they reach the check under test.
    fvinc5::dkeep1 = 10 * kStoredLuN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kStoredLuN);
    fvinc5::simrw = rt::farray<float, 1>(kStoredLuN);
    fvinc5::dscal = kStoredLuN;
    fvinc5::rscal = rt::farray<float, 1>(kStoredLuN);
    fvinc5::cscal = rt::farray<float, 1>(kStoredLuN);
    fvinc5::colptr = rt::farray<i32, 1>(kStoredLuN + 1);
    ngpf1 = ngpf1_t{};
    ngpf1.mmi = ngpf1.mmr = 7;  // three values a record: arrays span records
    ngpf1.uma28 = 0.1F;
    // First subinterval, first multi-step solution and, below, a run from existing files: the one
    // combination in which reading an LU file is accepted. LuFileRefusals breaks these conditions
    // one at a time and must put them back.
    ngrun1::ksint = ngrun1::kmstsl = 1;
    ngrun1::usoebc = true;
    nglg1 = nglg1_t{};
    zbnz2 = zbnz2_t{};
    nwnz = nwnz_t{};
    ngpiv2lh2 = ngpiv2lh2_t{};
    ngmnz::numnwalnz = 0;
    ma28g.IDISP[0] = ma28g.IDISP[1] = 0;
    kxbas1_variables::state.programenvfilewritetype = "4b";
    // The pivot work file is created empty and stays open for the whole test, since sections are
    // written and read back through the same unit. A test that wants to start from its beginning
    // has to rewind it.
    pwkun_ = run_.new_unit("PWK   ");
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
    ngun1.pwkun = pwkun_;
    // Saving and reading the LU file share one unit here, so a test has to have the file closed
    // after the save before it can open it again as an old file.
    ngun1.envun = ngun1.saveun = run_.un;
  }
  // Releases the nonzero arrays and resets the shared run state, so that capacities and switches
  // of one test do not reach the next.
  ~StoredLuTest() override {
    ngmnz::reset();
    ngpf1 = ngpf1_t{};
    ngrun1::reset_state();
    nglg1 = nglg1_t{};
    fvinc1::totrow = 0;
  }

  // The step's LHS at the front of arrays of `cap` places, with the copy at
  // their top ends when `tail`.
  void assemble(i32 cap, bool tail, const lu_fixture::triplets& t = stored_six_by_six()) {
    ngmnz::reset();
    // The three arrays get the same capacity, which is why the value, column and row copies can
    // start at the same place. The old arrays are dropped first, so whatever a former step left in
    // them is gone.
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
    t_ = t;
    nz_ = t.ne();
    // The copy fills the last places: with 100 places and 18 nonzeros it starts at 83 and ends at
    // 100. Without a copy the start is one past the end, 101, so `lhscst_ - 1` is in both cases
    // the last place the factors may use.
    lhscst_ = tail ? cap - nz_ + 1 : cap + 1;
    lhsrst_ = lhscst_;
    // The front entries are the input of the factorisation, which overwrites them with the
    // factors. The tail entries have to survive it, so `cap` must leave room for the factors
    // between the two.
    for (i32 k = 1; k <= nz_; ++k) {
      const auto s = static_cast<std::size_t>(k - 1);
      ngmnz::eqcoef(k) = t.val[s];
      ngmnz::eqrow(k) = t.row[s];
      ngmnz::eqcol(k) = t.col[s];
      if (tail) {
        ngmnz::eqcoef(lhscst_ + k - 1) = t.val[s];
        ngmnz::eqcol(lhscst_ + k - 1) = t.col[s];
        ngmnz::eqrow(lhsrst_ + k - 1) = t.row[s];
      }
    }
  }
  // The older kernels' factorisation phase on the assembled LHS.
  ma28_next factorise(bool& nd28a, std::string_view pivath = "PIV1") {
    // Growth requests and least sizes go into locals that are dropped, because these tests choose
    // capacities that suffice. `nd28a` goes in by reference: true asks for a full analysis, false
    // for reuse of the pivots stored in section `pivath`, and callers look at it again afterwards.
    i32 strank = 0, nwmnz = 0, nwmnz1 = 0;
    ma28_least_sizes least;
    return ngsim_ma28(nd28a, false, kStoredLuN, nz_, lhscst_, lhsrst_, pwkun_, pivath, "ng", 0.1F, 0.0F, 2026, 1, 0,
                      strank, nwmnz, nwmnz1, zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, least, errmes_.ref());
  }
  // Forces a full analysis, leaving the factors in the front places, the permutations in `ikeep1`
  // and their extent in `ma28g.IDISP`. A failed ASSERT leaves just this helper, so the calling
  // test still runs on after it.
  void analyse28() {
    bool nd28a = true;
    ASSERT_EQ(factorise(nd28a), ma28_next::statistics);
  }
  // x with LHS x = b from the older kernels' factors in front of the copy.
  std::vector<float> solve28() const {
    // The solve works in place, so `x` starts as a copy of the right-hand side and `w` is scratch
    // space.
    std::vector<float> x = kB, w(kStoredLuN);
    // The length passed is the space in front of the copy, so `lhscst_` must be right before
    // solving. After a read-back this also tests the value which the reader returned for it.
    ma28c(kStoredLuN, ngmnz::eqcoef.data(), lhscst_ - 1, ngmnz::eqcol.data(), fvinc5::ikeep1.data(), x.data(), w.data(),
          1);
    return x;
  }
  // Compares with a dense double precision solution of the LHS last assembled, so `t_` must still
  // be the matrix the factors belong to. The tolerance allows for single precision factors; tests
  // of a pure read-back compare exactly instead.
  void expect_solves_lhs(const std::vector<float>& x) const {
    const std::vector<double> want = lu_fixture::dense_solve(t_, std::vector<double>(kB.begin(), kB.end()));
    for (i32 i = 0; i < kStoredLuN; ++i)
      EXPECT_NEAR(x[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-5);
  }
  // Everything a stored decomposition is read into, spoilt.
  void spoil_arrays() {
    // The index arrays and IDISP become zero, which is no valid 1-based index, and the values
    // become -99. A solve that still gives the earlier result must therefore have had its factors
    // from the file. The tail copy is wiped as well, so expectations about it come from `t_`.
    ngmnz::eqcoef.fill(-99.0F);
    ngmnz::eqcol.fill(0);
    ngmnz::eqrow.fill(0);
    fvinc5::ikeep1.fill(0);
    fvinc5::rscal.fill(0.0F);
    fvinc5::cscal.fill(0.0F);
    ma28g.IDISP[0] = ma28g.IDISP[1] = 0;
  }
  // Whether anything is written depends on `ngpf1.rupiv` or `autacc`, together with `us28a` or
  // `uselu`. Call it after a factorisation, as it stores what the arrays and IDISP hold at that
  // moment. The section name comes back in `pivath_`.
  void write_pivots(i32 kstepa, bool autacc, bool us28a = true, bool uselu = false, bool scaleq = false) {
    ngsim_write_ma28_pivots(kstepa, false, autacc, true, us28a, uselu, scaleq, lhscst_, lhsrst_, pivath_.ref(),
                            errmes_.ref());
  }
  // Drops the first character of each output line, so expected texts are written without it. An
  // empty line is passed through as it is, because `substr(1)` on an empty string throws.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::two_forms_run run_;
  rt::errmes_t errmes_;
  rt::ftext<4> pivath_{"????"};
  ma48mod::kept_analysis kept;  // the run's kept analysis of the own path
  lu_fixture::triplets t_;
  i32 pwkun_ = 0, nz_ = 0, lhscst_ = 0, lhsrst_ = 0;
};

// ---- the older kernels' pivots from step to step

TEST_F(StoredLuTest, WhenTheOlderKernelsMustAnalyse) {
  // None of these reads the pivot work file, which holds nothing.
  struct Case {
    const char* name;
    i32 kstepa, kmstsl;
    bool rupiv, canupv, tail;
  };
  // Each row breaks one condition of reuse and keeps the others. In the last one `assemble` leaves
  // `lhscst_` at 101, one past the arrays, and the expected answer is an analysis.
  const std::vector<Case> fresh = {
      {"first step of the first solution", 1, 1, true, true, true},
      {"no pivot reuse", 2, 1, false, true, true},
      {"reuse not permitted", 2, 1, true, false, true},
      {"no tail copy", 2, 1, true, true, false},
  };
  for (const Case& c : fresh) {
    assemble(100, c.tail);
    bool nd28a = false;
    // Values that no section could yield: `n2` still being -1 after the call shows that no count
    // was taken from the file.
    i32 idisp[2] = {-1, -1}, n2 = -1;
    ngsim4(c.kstepa, c.kmstsl, c.rupiv, c.canupv, pwkun_, lhscst_, nd28a, idisp, n2, "PIV1", errmes_.ref());
    EXPECT_TRUE(nd28a) << c.name;
    EXPECT_EQ(n2, -1) << c.name;
  }

  // A section on file: reused only while its factors end before the copy.
  ngpf1.rupiv = true;
  assemble(100, true);
  analyse28();
  write_pivots(1, false);
  const i32 idisp1 = ma28g.IDISP[0], idisp2 = ma28g.IDISP[1];
  // The limit from both sides. With the copy at `idisp2 + 1` the factors end just before it and
  // the pivots are reused; with the copy at `idisp2` the last factor would overwrite its first
  // entry, so an analysis is asked for. The counts are returned either way.
  for (const i32 lhscst : {idisp2 + 1, idisp2}) {
    bool nd28a = true;
    i32 idisp[2] = {}, n2 = 0;
    ngsim4(2, 1, true, true, pwkun_, lhscst, nd28a, idisp, n2, "PIV1", errmes_.ref());
    EXPECT_EQ(nd28a, lhscst == idisp2) << lhscst;
    EXPECT_EQ(idisp[0], idisp1);
    EXPECT_EQ(idisp[1], idisp2);
    EXPECT_EQ(n2, idisp2);
  }

  // Another kernel family's section under the name stops the run.
  kxrew(pwkun_, errmes_.ref());
  ASSERT_TRUE(rt::write_record(pwkun_, rt::as_record_bytes(std::string_view("PIV1"))).ok());
  ASSERT_TRUE(rt::write_record(pwkun_, rt::as_record_bytes(std::string_view("MA48"))).ok());
  bool nd28a = false;
  i32 idisp[2] = {}, n2 = 0;
  EXPECT_GT(kx_testing::exit_code_of([&] {
              ngsim4(2, 1, true, true, pwkun_, 100, nd28a, idisp, n2, "PIV1", errmes_.ref());
            }),
            0);
  EXPECT_THAT(run_.out(), HasSubstr("Unequal character variables should have been equal."));
}

TEST_F(StoredLuTest, OlderKernelsPivotsOfOneStepAreReusedByTheNext) {
  ngpf1.rupiv = true;
  assemble(100, true);
  analyse28();
  write_pivots(1, false);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);

  // Step 2, new values on the same pattern: the pivots of step 1.
  assemble(100, true, stored_six_by_six(1.5F));
  // Clears the permutations of step 1 from memory, so the reuse below can work only with what the
  // pivot work file gives back.
  fvinc5::ikeep1.fill(0);
  bool nd28a = true;
  i32 idisp[2] = {}, n2 = 0;
  // The decision and the factorisation are called in the order a step uses them: the section name
  // returned by the write is handed to both, and the false `nd28a` found here is what makes
  // `factorise` take the reuse path.
  ngsim4(2, 1, true, true, pwkun_, lhscst_, nd28a, idisp, n2, pivath_.view(), errmes_.ref());
  ASSERT_FALSE(nd28a);
  run_.clear();
  ASSERT_EQ(factorise(nd28a, pivath_.view()), ma28_next::statistics);
  EXPECT_FALSE(nd28a);
  EXPECT_THAT(lines(), Contains(" (Calculating the LU decomposition reusing pivots.)"));
  expect_solves_lhs(solve28());
  // Nothing analysed, nothing written: the first step's pivots stay.
  write_pivots(2, false, false);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");

  // Step 3 analyses (a new entry) and keeps its pivots under "PIV2".
  lu_fixture::triplets t = stored_six_by_six();
  // Place (6,1) is empty in the base matrix, so the pattern now has 19 entries and the stored
  // pivots of step 1 do not cover it. The copy moves one place forward accordingly, from 83 to 82.
  t.add(6, 1, 0.5F);
  assemble(100, true, t);
  analyse28();
  write_pivots(3, false);
  EXPECT_EQ(pivath_.trimmed(), "PIV2");
  EXPECT_TRUE(ngpiv2lh2.piv2lh2valid);
  // Kept aside because `ma28g.IDISP` is shared state; the comparison after step 4 shows that the
  // extents of section "PIV2" were used and not those of "PIV1".
  const std::array<i32, 2> piv2{ma28g.IDISP[0], ma28g.IDISP[1]};

  // Step 4 reuses them; the first step's section is still there too.
  assemble(100, true, t);
  fvinc5::ikeep1.fill(0);
  nd28a = false;
  ASSERT_EQ(factorise(nd28a, "PIV2"), ma28_next::statistics);
  EXPECT_FALSE(nd28a);
  EXPECT_EQ(ma28g.IDISP[0], piv2[0]);
  EXPECT_EQ(ma28g.IDISP[1], piv2[1]);
  expect_solves_lhs(solve28());
  // The step 3 section is written behind the first one, not over it. A redo of the subinterval
  // needs the first step's pivots again, hence this check that "PIV1" can still be found.
  ngsim4(2, 1, true, true, pwkun_, 100, nd28a, idisp, n2, "PIV1", errmes_.ref());
  EXPECT_FALSE(nd28a);

  // Neither pivot reuse nor automatic accuracy: nothing is written.
  ngpf1.rupiv = false;
  pivath_ = "????";
  write_pivots(1, false);
  EXPECT_EQ(pivath_.trimmed(), "????");
}

// ---- the first step's decomposition, read back when the subinterval is redone

TEST_F(StoredLuTest, OlderKernelsFirstStepIsReadBackForARedo) {
  // The four combinations change which records the section has: scale factors with `scaleq`, the
  // tail copy with `itref`. Writer and reader must agree on both switches, since an optional
  // record read or skipped wrongly would shift those after it.
  for (const bool itref : {false, true}) {
    for (const bool scaleq : {false, true}) {
      SCOPED_TRACE(std::string(itref ? "refinement" : "no copy") + (scaleq ? ", scaled" : ""));
      ngpf1.itref = itref;
      assemble(100, itref);
      // Distinct values for each place, so a shifted or swapped read would show: row factor 3 is
      // 0.5*3 = 1.5 and column factor 6 is 2+6 = 8.
      for (i32 i = 1; i <= kStoredLuN; ++i) {
        fvinc5::rscal(i) = 0.5F * static_cast<float>(i);
        fvinc5::cscal(i) = 2.0F + static_cast<float>(i);
      }
      analyse28();
      const std::vector<float> before = solve28();
      const std::array<i32, 2> idisp{ma28g.IDISP[0], ma28g.IDISP[1]};
      const i32 cst = lhscst_, rst = lhsrst_;
      // Automatic accuracy at the first step is what makes the section hold the factor values too.
      // With pivot reuse alone it would hold just the pivot information, and a redo would have
      // nothing to solve with.
      write_pivots(1, true, true, false, scaleq);

      spoil_arrays();
      // The starts of the copy are results of the read. Without a copy they must come back as 101,
      // one past the arrays, because `solve28` takes the length of the factors' space from them.
      lhscst_ = lhsrst_ = 0;
      i32 lhsnz = 0, lhnzor = 0;
      run_.clear();
      EXPECT_EQ(ngsim_read_step1_lu(false, scaleq, itref, false, lhsnz, lhnzor, lhscst_, lhsrst_, errmes_.ref()),
                stored_lu_next::solve);
      EXPECT_EQ(ma28g.IDISP[0], idisp[0]);
      EXPECT_EQ(ma28g.IDISP[1], idisp[1]);
      EXPECT_EQ(lhscst_, cst);
      EXPECT_EQ(lhsrst_, rst);
      // Exact equality is meant: the same stored numbers go through the same solve, so even a
      // difference in the last digit would mean that the factors were not restored as they were.
      EXPECT_EQ(solve28(), before);
      EXPECT_THAT(lines(), Contains(" (Read LU decomposition from PWK file.)"));
      if (scaleq) {
        EXPECT_EQ(fvinc5::rscal(3), 1.5F);
        EXPECT_EQ(fvinc5::cscal(kStoredLuN), 8.0F);
      } else {
        // The spoilt zero is still there, so an unscaled read leaves the scale factors alone.
        EXPECT_EQ(fvinc5::rscal(3), 0.0F);
      }
      if (itref) {
        EXPECT_THAT(lines(), Contains(" (Read LHS from PWK file.)"));
        EXPECT_EQ(lhsnz, nz_);
        EXPECT_EQ(lhnzor, nz_);
        for (i32 k = 0; k < nz_; ++k) {
          const auto s = static_cast<std::size_t>(k);
          EXPECT_EQ(ngmnz::eqcoef(cst + k), t_.val[s]);
          EXPECT_EQ(ngmnz::eqcol(cst + k), t_.col[s]);
          EXPECT_EQ(ngmnz::eqrow(rst + k), t_.row[s]);
        }
      } else {
        EXPECT_THAT(lines(), Not(Contains(" (Read LHS from PWK file.)")));
      }
    }
  }
}

// Same round trip for the by-blocks kernels. Their keep array lives in the test's helper `f`, so
// it has to be copied into `ikeep1` before the section is written and back out of it after the
// read; clearing `f.keep` in between makes the second copy count.
TEST_F(StoredLuTest, ByBlocksFirstStepIsReadBackForARedo) {
  for (const bool scaleq : {false, true}) {
    lu_fixture::step_factors f(stored_six_by_six());
    f.analyse_and_factorise(kept);
    ASSERT_EQ(f.info[0], 0);
    // Bounded by both sizes, since the helper's keep array and `ikeep1` need not have the same
    // length.
    for (i32 k = 1; k <= f.keep.size() && k <= fvinc5::dkeep1; ++k) fvinc5::ikeep1(k) = f.keep(k);
    fvinc5::rscal.fill(3.0F);
    fvinc5::cscal.fill(0.25F);
    const std::vector<double> b(kB.begin(), kB.end());
    const std::vector<double> before = f.solve(b);
    ngsim_kx::write_pivot_work_file(f.ne, f.info[3], scaleq, errmes_.ref());

    spoil_arrays();
    f.keep.fill(0);
    i32 lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1;
    EXPECT_EQ(ngsim_read_step1_lu(true, scaleq, true, false, lhsnz, lhnzor, lhscst, lhsrst, errmes_.ref()),
              stored_lu_next::solve);
    EXPECT_EQ(lhsnz, f.ne);
    EXPECT_EQ(lhnzor, f.ne);
    // The by-blocks path has no tail copy to place, so the start passed in comes back unchanged
    // although `itref` is true.
    EXPECT_EQ(lhscst, 1);
    EXPECT_EQ(fvinc5::rscal(2), scaleq ? 3.0F : 0.0F);
    for (i32 k = 1; k <= f.keep.size() && k <= fvinc5::dkeep1; ++k) f.keep(k) = fvinc5::ikeep1(k);
    EXPECT_EQ(f.solve(b), before);
  }
}

// The sections here have the right tags and lengths, and just one index is out of range. Length
// checks cannot catch that, so the reader has to check the permutation itself before a solve uses
// it as an index.
TEST_F(StoredLuTest, FirstStepFactorsTheSolveCannotIndexStop) {
  for (const bool use48 : {false, true}) {
    if (use48) {
      lu_fixture::step_factors f(stored_six_by_six());
      f.analyse_and_factorise(kept);
      ASSERT_EQ(f.info[0], 0);
      for (i32 k = 1; k <= f.keep.size() && k <= fvinc5::dkeep1; ++k) fvinc5::ikeep1(k) = f.keep(k);
      fvinc5::ikeep1(1) = kStoredLuN + 1;  // a row beyond the order
      ngsim_kx::write_pivot_work_file(f.ne, f.info[3], false, errmes_.ref());
    } else {
      assemble(100, false);
      analyse28();
      // Place 7 is the first of the second group of six in the older keep array, the group that
      // the expected message calls the row permutation. The value 7 is one beyond the order.
      fvinc5::ikeep1(kStoredLuN + 1) = kStoredLuN + 1;
      write_pivots(1, true);
    }
    spoil_arrays();
    i32 lhsnz = 0, lhnzor = 0, lhscst = 0, lhsrst = 0;
    // Emptied before the call, so the message compared afterwards can come from this stop alone.
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] {
      (void)ngsim_read_step1_lu(use48, false, false, false, lhsnz, lhnzor, lhscst, lhsrst, errmes_.ref());
    });
    EXPECT_GT(code, 0) << use48;
    EXPECT_EQ(errmes_.trimmed(), "E-Damaged pivot work file (row permutation)") << use48;
  }
}

// One record of a hand-made section.
struct rec {
  // `tag` uses `text`; the other kinds use `count`, which for `counted` is the number stored in
  // the record and for `ints` and `reals` the length of the array written.
  enum kind { tag, counted, ints, reals } k;
  std::string text;
  i32 count = 0;
};

// Writes the records in order at the unit's current position. The array contents are ones, which
// are valid indices, so a section fails on its lengths or tags and not on its values. Counts must
// stay within the 200 places held here.
void put(i32 un, const std::vector<rec>& recs, rt::text_ref errmes) {
  std::vector<i32> iv(200, 1);
  std::vector<float> rv(200, 1.0F);
  for (const rec& r : recs) {
    switch (r.k) {
      case rec::tag:
        ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(r.text))).ok());
        break;
      // One record of eight bytes, four blanks followed by the number in memory order, as the
      // older section stores idisp(1) and the length of the tail copy.
      case rec::counted: {
        std::array<std::byte, 8> b{};
        std::memcpy(b.data(), "    ", 4);
        std::memcpy(b.data() + 4, &r.count, 4);
        ASSERT_TRUE(rt::write_record(un, b).ok());
        break;
      }
      case rec::ints:
        iv[40] = 1;  // the block count of a by-blocks keep array of order 6
        wr1i1b(un, 200, iv, 1, r.count, 7, "    ", errmes);
        break;
      case rec::reals:
        wr1r1b(un, 200, rv, 1, r.count, 7, "    ", errmes);
        break;
    }
  }
}

TEST_F(StoredLuTest, DamagedFirstStepSectionsStop) {
  const rec piv1{rec::tag, "PIV1"}, ma48{rec::tag, "MA48"}, ma28{rec::tag, "MA28"}, ikp1{rec::tag, "IKP1"};
  auto ints = [](i32 n) { return rec{rec::ints, "", n}; };
  auto reals = [](i32 n) { return rec{rec::reals, "", n}; };
  auto counted = [](i32 n) { return rec{rec::counted, "", n}; };
  struct Case {
    const char* name;
    bool use48, scaleq, itref;
    std::vector<rec> section;
    const char* message;
  };
  // By-blocks keep array of order 6 with one block: 6*6 + 3 + 2 = 41 values.
  const std::vector<Case> cases = {
      {"older kernels' section for the by-blocks kernels", true, false, false, {piv1, ma28}, "E-THEAD should be MA48"},
      {"by-blocks section for the older kernels", false, false, false, {piv1, ma48}, "E-THEAD should be MA28"},
      {"no IKP1", true, false, false, {piv1, ma48, ints(20), ints(18), ints(41)}, "E-Expect IKP1 here"},
      {"keep array without block count", true, false, false, {piv1, ma48, ints(20), ints(18), ikp1, ints(40)},
       "E-N1 problem"},
      {"keep array of another block count", true, false, false, {piv1, ma48, ints(20), ints(18), ikp1, ints(42)},
       "nkeep1 is not equal n1"},
      {"values and rows differ", true, false, false, {piv1, ma48, ints(20), ints(18), ikp1, ints(41), reals(19)},
       "n2 is not equal n3"},
      {"older keep array", false, false, false, {piv1, ma28, counted(1), ints(20), ints(29)}, "E-N1 problem"},
      {"older values", false, false, false, {piv1, ma28, counted(1), ints(20), ints(30), reals(21)},
       "idisp(2) is not equal n3"},
      {"scale factors", false, true, false, {piv1, ma28, counted(1), ints(20), ints(30), reals(20), reals(5)},
       "totrow is not equal n3"},
      {"copy beyond the arrays", false, false, true, {piv1, ma28, counted(1), ints(20), ints(30), reals(20), counted(41)},
       "E-Problem reading in LHS"},
      {"short copy", false, false, true,
       {piv1, ma28, counted(1), ints(20), ints(30), reals(20), counted(18), reals(18), ints(18), ints(17)},
       "lhsnz is not equal n3"},
  };
  for (const Case& c : cases) {
    // Gives the reader arrays of 60 places to check against. The number matters for the case whose
    // copy goes beyond the arrays by a single place.
    assemble(60, false);
    // A unit and file of its own for each case, so that no records of an earlier section can
    // follow a shorter one.
    const i32 un = run_.new_unit("BAD   ");
    // The open_spec only views its name: the string must outlive the open.
    const std::string name = "bad" + std::to_string(&c - cases.data());
    rt::open_spec spec{.name = name, .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, spec).ok());
    put(un, c.section, errmes_.ref());
    ngun1.pwkun = un;
    errmes_ = "";
    i32 lhsnz = 0, lhnzor = 0, lhscst = 0, lhsrst = 0;
    const int code = kx_testing::exit_code_of([&] {
      (void)ngsim_read_step1_lu(c.use48, c.scaleq, c.itref, false, lhsnz, lhnzor, lhscst, lhsrst, errmes_.ref());
    });
    EXPECT_GT(code, 0) << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
  }
}

TEST_F(StoredLuTest, PivotWorkFileFaultsStopNamingTheFile) {
  struct Case {
    const char* name;
    rt::io_op failing;  // the operation that fails on the pivot work file (rewind: none, the file is cut)
    const char* message;
  };
  const std::vector<Case> cases = {
      {"section cut after its kernel tag", rt::io_op::rewind, "E-End of pivot work file"},
      {"unreadable file", rt::io_op::read, "E-Read error on pivot work file"},
      {"unwritable file", rt::io_op::write, "E-Write error on pivot work file"},
  };
  for (const Case& c : cases) {
    ngpf1.rupiv = true;
    assemble(100, true);
    analyse28();
    kxrew(pwkun_, errmes_.ref());
    // Just the name and the kernel tag are written. For the first case this is the fault itself,
    // since the next read meets the end of the file; for the read fault it lets the search find
    // the section first.
    put(pwkun_, {rec{rec::tag, "PIV1"}, rec{rec::tag, "MA28"}}, errmes_.ref());
    const i32 un = pwkun_;
    // Reads fail once the section's header is found.
    int reads = 0;
    if (c.failing != rt::io_op::rewind)
      rt::set_io_fault_hook([&c, &reads, un](rt::io_op op, i32 unit) {
        // Other units and operations go through untouched, so the output listing still works. The
        // first read returns 0 and the second and later ones 5009, which places the fault behind
        // the section name; a write fails at once.
        if (op != c.failing || unit != un) return 0;
        return op == rt::io_op::read && ++reads < 2 ? 0 : 5009;
      });
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] {
      if (c.failing == rt::io_op::write) {
        write_pivots(1, false);
      } else {
        bool nd28a = true;
        i32 idisp[2] = {}, n2 = 0;
        ngsim4(2, 1, true, true, pwkun_, lhscst_, nd28a, idisp, n2, "PIV1", errmes_.ref());
      }
    });
    // Removed before the expectations and before the next case, whose setup writes to the same
    // unit and would fail with the hook still in place.
    rt::set_io_fault_hook(nullptr);
    EXPECT_GT(code, 0) << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
    EXPECT_THAT(run_.out(), HasSubstr("pivots.pwk")) << c.name;
  }
}

// ---- the LU file of an earlier run

class LuFileStepTest : public StoredLuTest {
 public:
  // The first run: factorise, keep the solution, save the LU file.
  std::vector<float> save_older(bool tail, bool scaleq) {
    // The solution is taken before the save, and the next run must reproduce it from the file. The
    // older file is removed first because a test may save more than once under the same name.
    assemble(100, tail);
    analyse28();
    const std::vector<float> x = solve28();
    std::filesystem::remove(run_.path("old.lu"));
    run_.open("4b", "new", "old.lu");
    nglg1.savelu = true;
    ngsim_save_lu_file(1, false, 0, scaleq, errmes_.ref());
    EXPECT_FALSE(nglg1.savelu);
    return x;
  }
  // The next run: the LHS formed (or not) in arrays of `cap`, the LU file open.
  stored_lu_next read_older(i32 cap, bool itref, bool scaleq = false, bool autacc = false) {
    ngpf1.itref = itref;
    assemble(cap, itref);
    // Set after `assemble`, which rebuilds the arrays, so that the read sees exactly this count
    // when it decides on a forced growth.
    ngmnz::numnwalnz = allocations_;
    spoil_front();
    run_.open("4b", "old", "old.lu");
    nglg1.luop = true;
    // Cleared so that the minima checked after the call come from this read alone.
    zbnz2 = zbnz2_t{};
    i32 lhsnz = itref ? nz_ : 0, lhnzor = lhsnz;
    return ngsim_read_lu_file(false, scaleq, autacc, ngpf1.rupiv, itref, false, lhscst_, lhsrst_, lhsnz, lhnzor,
                              uselu_, errmes_.ref());
  }
  // The factors' places in front of the copy, spoilt.
  void spoil_front() {
    // Stops short of the tail copy: at this point the run has formed its own LHS there and the
    // read must keep it. Without a copy `lhscst_` is one past the arrays, so the whole of them is
    // spoilt.
    for (i32 k = 1; k < lhscst_; ++k) {
      ngmnz::eqcoef(k) = -99.0F;
      ngmnz::eqcol(k) = 0;
    }
    fvinc5::ikeep1.fill(0);
  }
  bool uselu_ = false;
  i32 allocations_ = 0;  // reallocations of the nonzero memory so far
};

TEST_F(LuFileStepTest, OlderKernelsLuFileIsSavedOnceAndUsedByTheNextRun) {
  for (const bool itref : {false, true}) {
    SCOPED_TRACE(itref ? "with the copy" : "without the copy");
    run_.clear();
    const std::vector<float> x = save_older(itref, false);
    EXPECT_THAT(lines(), Contains(HasSubstr("New LU file is")));
    // Written once: a later call leaves the closed file alone.
    ngsim_save_lu_file(1, false, 0, false, errmes_.ref());

    const i32 cap = 100;
    ASSERT_EQ(read_older(cap, itref), stored_lu_next::solve);
    EXPECT_TRUE(uselu_);
    EXPECT_FALSE(nglg1.luop);  // closed without automatic accuracy
    EXPECT_EQ(lhscst_, itref ? cap - nz_ + 1 : cap + 1);
    EXPECT_EQ(solve28(), x);
    if (itref) {
      for (i32 k = 0; k < nz_; ++k) EXPECT_EQ(ngmnz::eqcoef(lhscst_ + k), t_.val[static_cast<std::size_t>(k)]);
    }
    // The least size covers the factors and, when there is one, the copy behind them: IDISP(2) +
    // 18 with it, IDISP(2) without.
    EXPECT_EQ(zbnz2.minnz1, itref ? ma28g.IDISP[1] + nz_ : ma28g.IDISP[1]);
  }
}

TEST_F(LuFileStepTest, ByBlocksLuFileIsUsedAndThePivotFileStartsAnew) {
  lu_fixture::step_factors f(stored_six_by_six());
  f.analyse_and_factorise(kept);
  ASSERT_EQ(f.info[0], 0);
  for (i32 k = 1; k <= f.keep.size() && k <= fvinc5::dkeep1; ++k) fvinc5::ikeep1(k) = f.keep(k);
  const std::vector<double> b(kB.begin(), kB.end());
  const std::vector<double> before = f.solve(b);
  run_.open("4b", "new", "old.lu");
  nglg1.savelu = true;
  ngsim_save_lu_file(1, true, f.info[3], false, errmes_.ref());

  spoil_arrays();
  f.keep.fill(0);
  ngpf1.rupiv = true;
  // Set to true beforehand, so the false expected below shows that the read itself marked the
  // later section as not valid.
  ngpiv2lh2.piv2lh2valid = true;
  run_.open("4b", "old", "old.lu");
  nglg1.luop = true;
  i32 lhscst = 1, lhsrst = 1, lhsnz = 0, lhnzor = 0;
  ASSERT_EQ(ngsim_read_lu_file(true, false, true, true, false, false, lhscst, lhsrst, lhsnz, lhnzor, uselu_,
                               errmes_.ref()),
            stored_lu_next::solve);
  EXPECT_TRUE(uselu_);
  EXPECT_TRUE(nglg1.luop);  // kept open under automatic accuracy
  EXPECT_EQ(lhsnz, f.ne);
  EXPECT_EQ(lhnzor, f.ne);
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
  for (i32 k = 1; k <= f.keep.size() && k <= fvinc5::dkeep1; ++k) f.keep(k) = fvinc5::ikeep1(k);
  EXPECT_EQ(f.solve(b), before);

  // The pivot work file: "LH1 ", "PIV1", "LH2 " and nothing else.
  kxrew(pwkun_, errmes_.ref());
  // Collects record heads until a read fails at the end of the file. Comparing the full list thus
  // also shows that no factors and no older records follow the three tags.
  std::vector<std::string> heads;
  for (;;) {
    std::array<std::byte, 4> h{};
    std::int64_t len = 0;
    if (!rt::read_record(pwkun_, h, &len).ok()) break;
    heads.emplace_back(reinterpret_cast<const char*>(h.data()), 4);
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"LH1 ", "PIV1", "LH2 "}));
}

TEST_F(LuFileStepTest, ArraysTooSmallForTheLuFileAskForOneRedo) {
  save_older(true, false);
  const i32 lunzf = ma28g.IDISP[1];
  // Factors and copy exceed the values' capacity by one entry.
  const i32 cap = lunzf + nz_ - 1;
  // One place short, so nothing can be loaded. The sizes to grow to are left in `nwnz`: `nwmnz1`
  // rises to the sum of factors and copy, while `nwmnz` stays at the present capacity.
  ASSERT_EQ(read_older(cap, true), stored_lu_next::memory_growth);
  EXPECT_EQ(nwnz.nwmnz1, lunzf + nz_);
  EXPECT_EQ(nwnz.nwmnz, cap);
  EXPECT_EQ(zbnz2.minnz1, lunzf + nz_);
  EXPECT_EQ(zbnz2.minnz2, lunzf + nz_);
  // The LU file is still open after a growth request, and `read_older` opens it anew for the redo.
  run_.close();
  // Exactly enough: the copy then starts at `lunzf + 1`, directly behind the last factor, and the
  // read succeeds on the first redo.
  ASSERT_EQ(read_older(lunzf + nz_, true), stored_lu_next::solve);
  expect_solves_lhs(solve28());

  // Without the copy the factors need more than the capacity.
  ASSERT_EQ(read_older(lunzf, false), stored_lu_next::memory_growth);
  EXPECT_EQ(nwnz.nwmnz1, lunzf);
  run_.close();

  // Debug switch 129 forces the redo while fewer than two were made.
  ngdebg::debg(129) = 1;
  run_.clear();
  ASSERT_EQ(read_older(100, true), stored_lu_next::memory_growth);
  EXPECT_EQ(nwnz.nwmnz1, 100);
  EXPECT_THAT(lines(), Contains("NGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=0."));
  run_.close();
  allocations_ = 2;
  EXPECT_EQ(read_older(100, true), stored_lu_next::solve);
}

TEST_F(LuFileStepTest, LuFileRefusals) {
  struct Case {
    const char* name;
    void (*set)(LuFileStepTest&);
    const char* message;
  };
  // The lambdas capture nothing, so they convert to plain function pointers and receive the test
  // as an argument. They run after the setup; lowering `lhsrst_` by one gives the row copy 19
  // places against 18 for the columns, which must be refused.
  const std::vector<Case> cases = {
      {"later subinterval", [](LuFileStepTest&) { ngrun1::ksint = 2; }, "E-USELU should not be true"},
      {"later solution", [](LuFileStepTest&) { ngrun1::kmstsl = 2; }, "E-USELU should not be true"},
      {"no existing files", [](LuFileStepTest&) { ngrun1::usoebc = false; }, "E-Expect USOEBC true for ZBRNLU"},
      {"copies of different lengths", [](LuFileStepTest& t) { t.lhsrst_ -= 1; }, "E-LHSRST,LHSCST,MMNZ/1 problem"},
  };
  for (const Case& c : cases) {
    save_older(true, false);
    ngpf1.itref = true;
    assemble(100, true);
    run_.open("4b", "old", "old.lu");
    c.set(*this);
    i32 lhsnz = nz_, lhnzor = nz_;
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] {
      (void)ngsim_read_lu_file(false, false, false, false, true, false, lhscst_, lhsrst_, lhsnz, lhnzor, uselu_,
                               errmes_.ref());
    });
    EXPECT_GT(code, 0) << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
    run_.close();
    // These are globals shared by the following cases, which would otherwise stop on the condition
    // broken here and not on their own.
    ngrun1::ksint = ngrun1::kmstsl = 1;
    ngrun1::usoebc = true;
  }
  // A file of the other family, or scaled otherwise than the run.
  for (const bool other_family : {true, false}) {
    // File and run differ in one trait per pass: first the kernel family with both unscaled, then
    // the scaling with both from the older kernels. Otherwise the first check would hide the
    // second.
    save_older(true, !other_family);
    assemble(100, true);
    run_.open("4b", "old", "old.lu");
    i32 lhsnz = nz_, lhnzor = nz_;
    errmes_ = "";
    const int code = kx_testing::exit_code_of([&] {
      (void)ngsim_read_lu_file(other_family, false, false, false, true, false, lhscst_, lhsrst_, lhsnz, lhnzor,
                               uselu_, errmes_.ref());
    });
    EXPECT_GT(code, 0);
    EXPECT_EQ(errmes_.trimmed(), other_family ? "E-Expect LUSE48=USE48" : "E-Expect LSCLEQ=SCALEQ");
    run_.close();
  }
}

// ---- the debug check of a restored LHS

TEST_F(StoredLuTest, RestoredLhsIsCheckedAgainstItsCopy) {
  // Column-ordered LHS of 3 columns, and its copy behind it.
  fvinc1::totrow = 3;
  ngmnz::reset();
  ngmnz::allmnz2("p", 20, 20, 20, errmes_.ref());
  const std::vector<float> val{2, 1, 3, 4, 5};
  const std::vector<i32> row{1, 3, 2, 1, 3};
  for (i32 k = 1; k <= 5; ++k) {
    ngmnz::eqcoef(k) = ngmnz::eqcoef(5 + k) = val[static_cast<std::size_t>(k - 1)];
    ngmnz::eqrow(k) = ngmnz::eqrow(5 + k) = row[static_cast<std::size_t>(k - 1)];
  }
  // Column 1 has entries 1 and 2, column 2 entry 3, column 3 entries 4 and 5; the last start is
  // one past the end. The copy's starts count from 1 as well, although its entries lie at places 6
  // to 10.
  const std::vector<i32> starts{1, 3, 4, 6};
  for (i32 j = 1; j <= 4; ++j) fvinc5::colptr(j) = starts[static_cast<std::size_t>(j - 1)];
  rt::farray<i32, 1> copy_colptr(4);
  for (i32 j = 1; j <= 4; ++j) copy_colptr(j) = starts[static_cast<std::size_t>(j - 1)];
  // A wrong count on purpose: the check has to set it to 5 once both forms agree.
  i32 lhsnz = 99;
  ngsim_check_restored_lhs(5, copy_colptr, lhsnz, errmes_.ref());
  EXPECT_EQ(lhsnz, 5);
  EXPECT_THAT(lines(), Contains(" [DEBG(54). Checked restored LHS is ok]"));

  // Place 8 is the copy of entry 3, whose value is 3. Rows and column starts still agree, so the
  // stop comes from comparing the values.
  ngmnz::eqcoef(8) = 7.0F;
  EXPECT_GT(kx_testing::exit_code_of([&] { ngsim_check_restored_lhs(5, copy_colptr, lhsnz, errmes_.ref()); }), 0);
}

}  // namespace
