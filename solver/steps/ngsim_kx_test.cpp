/*
 * Exercises the step solver's singularity reports, pivot work file, triplet work file and
 * end-of-pass check by calling each routine directly on a tiny model. The inputs and results live
 * in global arrays, so a test fills those arrays, makes one call, and then looks at the arrays,
 * the captured output, the error text or the exit code. The fixture must install the model and
 * size the arrays before a test touches them, and it resets them afterwards. File tests write a
 * unit first and read it back second, clearing or spoiling the data at a chosen point so that the
 * outcome can only come from the file.
 */
#include "solver/steps/ngsim_kx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/warning_count.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/records_4b.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A fresh run in a folder of its own with the model of n unknowns
// installed and the solver's arrays sized for it.
class StepSolverTest : public ::testing::Test {
 protected:
  // The nonzero arrays get 64 places. Later tests rely on that number: they hand spans of 64
  // entries to the record writers, and take 65 entries as the smallest count that no longer fits.
  explicit StepSolverTest(std::int32_t n = 4) : n_(n) {
    ngsim_kx_testing::install_model(n_, errmes_.ref());
    ngsim_kx_testing::size_arrays(n_, 64, errmes_.ref());
    ngsim_kx_testing::reset_step_solver_state();
    ngrun1::kmstsl = ngrun1::ksint = 1;
    ngrun1::nsint = 1;
  }
  // The body runs before the members are destroyed, so the captured output can still be printed
  // here when a check has failed. The resets matter because the tables are global and would
  // otherwise carry over into the next test.
  ~StepSolverTest() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
  }

  // A sequential unformatted file on a unit of its own.
  std::int32_t open_work_file(const std::string& name, rt::open_status status = rt::open_status::replace) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    // An EXPECT rather than an ASSERT, because ASSERT macros return without a value and cannot be
    // used in a function that returns one. After a failed open the unit number is still returned.
    EXPECT_TRUE(rt::open_unit(un, spec).ok());
    return un;
  }
  // The output lines without the blank the terminal puts before each.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    // An empty line is passed through unchanged, since substr(1) on an empty string throws. Only
    // one character is dropped, so blanks that belong to a message remain and must appear in the
    // expected strings.
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  std::int32_t n_;
};

// ---- Reports of a singular analysis ---------------------------------------

TEST_F(StepSolverTest, StructuralRankReportListsWhatCannotBeSolved) {
  // Rank 1 of 4: rows 2, 3, 4 unused, columns 1, 2, 4 unsolvable.
  std::array<std::int32_t, 8> keep{2, 3, 4, 0, 1, 2, 4, 0};
  fvinc5::ikeep1.fill(0);
  // The first n places hold the unused rows and the next n the unsolvable columns. With n = 4 and
  // rank 1, three places of each half count and the fourth is filler. The table counts from 1 and
  // the std::array from 0, hence k - 1.
  for (std::int32_t k = 1; k <= 8; ++k) fvinc5::ikeep1(k) = keep[static_cast<std::size_t>(k - 1)];
  ngsim_kx::print_singularity_report(1, 4, fvinc5::ikeep1, errmes_.ref());
  const auto out = lines();
  EXPECT_THAT(out, Contains(" Structural rank is 1. Hence rank deficiency is 3."));
  EXPECT_THAT(out, Contains(" If the equations were used to solve for the other"));
  EXPECT_THAT(out, Contains("  1 endogenous variables, then it would not be possible"));
  EXPECT_THAT(out, Contains("   to solve for the following 3 variables."));
  EXPECT_THAT(out, Contains(R"~(   x("r1"))~"));
  EXPECT_THAT(out, Contains(R"~(   x("r2"))~"));
  EXPECT_THAT(out, Contains(R"~(   x("r4"))~"));
  EXPECT_THAT(out, Contains(" The following 3 equations would not be used."));
  EXPECT_THAT(out, Contains(R"~(  E_x("r2"))~"));
  EXPECT_THAT(out, Contains(R"~(  E_x("r4"))~"));
  EXPECT_EQ(out.back(), "");
  // The sentence for a single equation or variable must not appear when the deficiency is above
  // one; that case uses the list form.
  EXPECT_THAT(run_.out(), Not(HasSubstr(" Equation \"")));
  EXPECT_THAT(run_.out(), Not(HasSubstr("to solve for variable")));
}

TEST_F(StepSolverTest, StructuralRankReportOfOneAndOfNone) {
  // With rank 3 of 4 only the first place of each half counts: place 1 names row 3 and place 5,
  // which is n + 1, names column 2.
  std::array<std::int32_t, 8> keep{3, 0, 0, 0, 2, 0, 0, 0};
  for (std::int32_t k = 1; k <= 8; ++k) fvinc5::ikeep1(k) = keep[static_cast<std::size_t>(k - 1)];
  ngsim_kx::print_singularity_report(3, 4, fvinc5::ikeep1, errmes_.ref());
  auto out = lines();
  EXPECT_THAT(out, Contains(" Structural rank is 3. Hence rank deficiency is 1."));
  EXPECT_THAT(out, Contains(R"~(  to solve for variable "x("r2")".)~"));
  EXPECT_THAT(out, Contains(R"~( Equation "E_x("r3")" would not be used.)~"));
  EXPECT_THAT(run_.out(), Not(HasSubstr("the following")));
  EXPECT_THAT(run_.out(), Not(HasSubstr("The following")));

  // Without this the absence checks below would search the first report as well and fail on its
  // text.
  run_.clear();
  // The table still holds row 3 and column 2 from above. At full rank the deficiency is 0, so the
  // report must ignore them and name nothing.
  ngsim_kx::print_singularity_report(4, 4, fvinc5::ikeep1, errmes_.ref());
  out = lines();
  EXPECT_THAT(out, Contains(" Structural rank is 4. Hence rank deficiency is 0."));
  EXPECT_THAT(run_.out(), Not(HasSubstr("solve for")));
  EXPECT_THAT(run_.out(), Not(HasSubstr("Equation")));
}

TEST_F(StepSolverTest, DependentSetAsVariablesOrAsEquations) {
  // A set that was never given a size stands for no dependence found, and must produce no output
  // at all.
  rt::farray<std::int32_t, 1> none;
  ngsim_kx::report_dependent_set(none, false, errmes_.ref());
  EXPECT_EQ(run_.out(), "");

  rt::farray<std::int32_t, 1> set(2);
  set(1) = 3, set(2) = 1;
  // The flag decides how the same indices are named: false gives variables, so 3 becomes x("r3"),
  // and true gives equations, so 3 becomes E_x("r3"). The hint about the transpose option always
  // points to the other view.
  ngsim_kx::report_dependent_set(set, false, errmes_.ref());
  auto out = lines();
  EXPECT_THAT(out, Contains(" A singluarity has been detected during analysis stage "));
  EXPECT_THAT(out, Contains(" To help with debugging, one set of linear dependent variables has been identified"));
  EXPECT_THAT(out, Contains(" If you are interested in linear dependent Equations solve with 'LU decompose "
                            "transpose=yes;'"));
  EXPECT_THAT(out, Contains(" The set of linear dependent variables is:"));
  EXPECT_THAT(out, Contains(R"~(   x("r3"))~"));
  EXPECT_THAT(out, Contains(R"~(   x("r1"))~"));

  run_.clear();
  ngsim_kx::report_dependent_set(set, true, errmes_.ref());
  out = lines();
  EXPECT_THAT(out, Contains(" If you are interested in linear dependent variables solve with 'LU decompose "
                            "transpose=no;'"));
  EXPECT_THAT(out, Contains(" The set of linear dependent equations is:"));
  EXPECT_THAT(out, Contains(R"~(   E_x("r3"))~"));
  EXPECT_THAT(out, Contains(R"~(   E_x("r1"))~"));
}

TEST_F(StepSolverTest, StructuralRankReportWithoutMemoryStops) {
  // The hook refuses requests of any size. It is set after the fixture has made its own arrays, so
  // the first refusal falls inside the report routine.
  alloc_protocol::state.refuse = [](std::int64_t) { return true; };
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngsim_kx::print_singularity_report(2, 4, fvinc5::ikeep1, errmes_.ref()); }),
            1);
  // The hook is global state and has to be removed before anything later in the run allocates.
  alloc_protocol::state.refuse = nullptr;
  EXPECT_THAT(run_.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:print_singularity_report)"));
}

// ---- Pivot work file ------------------------------------------------------

// Factors of the model as a factorisation would leave them: k entries of
// eqrow/eqcoef, lhsnz of eqcol, and a keep array with `blocks` blocks.
struct factor_image {
  // These three sizes say how much of the arrays is meaningful: info4 entries of eqrow and eqcoef,
  // lhsnz entries of eqcol, and 6n + 2 + 3 * blocks entries of ikeep1.
  std::int32_t info4 = 7, lhsnz = 5, blocks = 2;
  // Each array gets its own number range (100s, 200s, 300s), so a value that lands in the wrong
  // array is easy to recognise. These are not usable factors, only data of the right shape.
  void put(std::int32_t n) const {
    for (std::int32_t k = 1; k <= info4; ++k) {
      ngmnz::eqrow(k) = 100 + k;
      ngmnz::eqcoef(k) = 0.5F * static_cast<float>(k);
    }
    for (std::int32_t k = 1; k <= lhsnz; ++k) ngmnz::eqcol(k) = 200 + k;
    fvinc5::ikeep1.fill(0);
    for (std::int32_t k = 1; k <= 6 * n + 2 + 3 * blocks; ++k) fvinc5::ikeep1(k) = 300 + k;
    // The block count sits inside the range just filled: for n = 4 it is place 29 of 32. It
    // therefore has to be stored after the loop, which would overwrite it.
    fvinc5::ikeep1(6 * n + 5) = blocks;
    for (std::int32_t i = 1; i <= n; ++i) {
      fvinc5::rscal(i) = 1.0F + static_cast<float>(i);
      fvinc5::cscal(i) = 2.0F + static_cast<float>(i);
    }
  }
  // Zeroes the global arrays but keeps the sizes in this object, so a test can wipe the data and
  // still know how much to expect back.
  void clear() const {
    ngmnz::eqrow.fill(0);
    ngmnz::eqcol.fill(0);
    ngmnz::eqcoef.fill(0.0F);
    fvinc5::ikeep1.fill(0);
    fvinc5::rscal.fill(0.0F);
    fvinc5::cscal.fill(0.0F);
  }
};

std::string next_record(std::int32_t un) {
  std::vector<std::byte> b;
  if (!rt::read_record(un, b).ok()) return "<none>";
  std::string s(b.size(), ' ');
  std::memcpy(s.data(), b.data(), b.size());
  return s;
}

// The factors of an n x n matrix (two blocks: the last unknown depends on
// the others only) as the step solver leaves them: analysed and factorised
// in the step's arrays. Returns its sizes; the arrays keep the factors.
factor_image real_factors(std::int32_t n, rt::text_ref errmes) {
  std::int32_t ne = 0;
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      // The last column keeps only its diagonal entry, so unknown n occurs in equation n alone and
      // the matrix splits into two blocks. For n = 4 this leaves 3 * 4 + 1 = 13 entries.
      if (j == n && i != n) continue;
      ++ne;
      // The diagonal outweighs the rest of its row, which keeps the matrix nonsingular. In row 4
      // of a 4 x 4 matrix it is 8 against 1/5 + 1/6 + 1/7, about 0.51.
      ngmnz::eqcoef(ne) = i == j ? 4.0F + static_cast<float>(i) : 1.0F / static_cast<float>(i + j);
      ngmnz::eqrow(ne) = i;
      ngmnz::eqcol(ne) = j;
    }
  }
  fvinc5::ikeep1.fill(0);
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  std::array<std::int32_t, 20> info{};
  float rinfo = 0.0F;
  rt::farray<std::int32_t, 1> lindepj;
  // Fills in the default controls, so it has to come before any of them is changed or used.
  ma48i(cntl.data(), icntl.data());
  std::int32_t job = 1;
  ma48mod::kept_analysis kept;
  // The analysis works in place: afterwards eqrow and eqcol no longer hold the triplets entered
  // above, and ikeep1 holds the permutations and block data that the factorisation needs.
  ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, n, n, ne, job, ngmnz::mmnz48, ngmnz::eqcoef,
                       ngmnz::eqrow, ngmnz::eqcol, fvinc5::ikeep1, cntl.data(), icntl.data(), info.data(), rinfo,
                       lindepj);
  EXPECT_EQ(info[0], 0);
  // Changed only after the analysis, which therefore ran with the default value; the factorisation
  // below sees zero.
  cntl[1] = 0.0F;
  std::vector<float> w(static_cast<std::size_t>(n));
  std::vector<std::int32_t> iw(static_cast<std::size_t>(4 * n));
  ma48bg(n, n, ne, job, ngmnz::step(), fvinc5::ikeep1.data(), cntl.data(), icntl.data(), w.data(), iw.data(),
         info.data(), rinfo, 400, ngdebg::debg.data(), errmes);
  EXPECT_EQ(info[0], 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    fvinc5::rscal(i) = 1.0F + static_cast<float>(i);
    fvinc5::cscal(i) = 2.0F + static_cast<float>(i);
  }
  // Brace initialisation follows the field order info4, lhsnz, blocks. The entry count ne serves
  // as lhsnz because eqcol keeps one position for each entry of the original matrix.
  return {info[3], ne, fvinc5::ikeep1(6 * n + 5)};
}

TEST_F(StepSolverTest, PivotWorkFileGivesBackTheFactors) {
  for (bool scaleq : {true, false}) {
    ngun1.pwkun = open_work_file("pwk" + std::to_string(scaleq));
    ngpf1.mmi = ngpf1.mmr = 7;  // three values a record: several records per array
    // Set to true so that the later check shows the write call clearing the flag, not merely
    // finding it unset.
    ngpiv2lh2.piv2lh2valid = true;
    const factor_image f = real_factors(n_, errmes_.ref());
    // More than three entries are needed, or each array would fit in a single record and the
    // splitting over records would go untested.
    ASSERT_GT(f.info4, 3);
    ASSERT_EQ(f.blocks, 2);
    // For n = 4 and two blocks this is 24 + 2 + 6 = 32 places of ikeep1.
    const std::int32_t nkeep = 6 * n_ + 2 + 3 * f.blocks;
    // The expected contents are copied out now, because the arrays are wiped before the file is
    // read back.
    const std::vector<std::int32_t> rows(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + f.info4),
        map(&ngmnz::eqcol(1), &ngmnz::eqcol(1) + f.lhsnz), keep(&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + nkeep);
    const std::vector<float> vals(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + f.info4);
    ngsim_kx::write_pivot_work_file(f.lhsnz, f.info4, scaleq, errmes_.ref());
    EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
    // With everything zero, any matching value found later must have come from the file. The zeros
    // also show up anything written past the end.
    f.clear();
    std::int32_t lhsnz = 0;
    // Nothing here rewinds the unit after the write, so the reader has to find the start of the
    // data itself. It also hands back lhsnz, which starts at 0.
    ngsim_kx::read_pivot_work_file(scaleq, lhsnz, errmes_.ref());
    EXPECT_EQ(lhsnz, f.lhsnz);
    EXPECT_THAT(lines(), Contains(" (Read LU decomposition from PWK file.)"));
    EXPECT_EQ(std::vector<std::int32_t>(&ngmnz::eqrow(1), &ngmnz::eqrow(1) + f.info4), rows);
    EXPECT_EQ(std::vector<float>(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + f.info4), vals);
    // One place past the last entry must still be zero: the reader fills exactly as many places as
    // were written.
    EXPECT_EQ(ngmnz::eqrow(f.info4 + 1), 0);
    EXPECT_EQ(std::vector<std::int32_t>(&ngmnz::eqcol(1), &ngmnz::eqcol(1) + f.lhsnz), map);
    EXPECT_EQ(std::vector<std::int32_t>(&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + nkeep), keep);
    EXPECT_EQ(fvinc5::ikeep1(nkeep + 1), 0);
    // With scaling the last row factor is 1 + 4 = 5 and the first column factor 2 + 1 = 3. Without
    // it both stay at the zero left by the wipe.
    EXPECT_EQ(fvinc5::rscal(n_), scaleq ? 1.0F + static_cast<float>(n_) : 0.0F);
    EXPECT_EQ(fvinc5::cscal(1), scaleq ? 3.0F : 0.0F);
    // Without scaling there are no scale records: the end mark comes next.
    EXPECT_EQ(next_record(ngun1.pwkun), "LH2 ");
    (void)rt::close_unit(ngun1.pwkun);
    // The second round looks for the same "Read LU decomposition" line and must not find the one
    // from the first.
    run_.clear();
  }
}

// Factors whose indices point outside the order (a damaged file) stop the
// read before the solve indexes with them.
TEST_F(StepSolverTest, PivotWorkFileWithIndicesOutOfRangeIsRefused) {
  struct damage {
    // One string does three jobs: it labels the failure trace, forms the file name and is the
    // wording expected in the error message. Changing it means changing the reader's message too.
    const char* what;
    // A plain function pointer, so the lambdas below may not capture anything; they receive the
    // order and the sizes as arguments instead.
    void (*spoil)(std::int32_t n, const factor_image& f);
  };
  // Valid permutation entries and row indices run from 1 to n. For n = 4 the cases try 5 and 0 in
  // the two permutations, 11 as a row index, and a position 1000 beyond the info4 stored entries.
  const damage cases[] = {
      {"row permutation", [](std::int32_t n, const factor_image&) { fvinc5::ikeep1(2) = n + 1; }},
      {"column permutation", [](std::int32_t n, const factor_image&) { fvinc5::ikeep1(n + 1) = 0; }},
      {"row index of the permuted matrix", [](std::int32_t n, const factor_image&) { ngmnz::eqrow(1) = n + 7; }},
      {"position of an LHS entry",
       [](std::int32_t, const factor_image& f) { ngmnz::eqcol(f.lhsnz) = f.info4 + 1000; }},
  };
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    ngun1.pwkun = open_work_file(std::string("pwk_") + c.what);
    const factor_image f = real_factors(n_, errmes_.ref());
    // The damage is done between factorising and writing. The writer stores it without complaint,
    // so the range checks under test are those of the reader.
    c.spoil(n_, f);
    ngsim_kx::write_pivot_work_file(f.lhsnz, f.info4, false, errmes_.ref());
    run_.clear();
    std::int32_t lhsnz = 0;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngsim_kx::read_pivot_work_file(false, lhsnz, errmes_.ref()); }), 1);
    EXPECT_THAT(lines(), Contains(HasSubstr("at header \"PIV1\": " + std::string(c.what) + " out of range)")));
    EXPECT_THAT(lines(), Not(Contains(" (Read LU decomposition from PWK file.)")));
    (void)rt::close_unit(ngun1.pwkun);
  }
}

TEST_F(StepSolverTest, PivotWorkFileWritingStopsOnTooManyBlocks) {
  ngun1.pwkun = open_work_file("pwk");
  factor_image f;
  // An order of 4 can have at most 4 diagonal blocks, so 5 is the smallest impossible count. The
  // writer is not passed this number; it finds it in ikeep1, where put stores it.
  f.blocks = n_ + 1;
  f.put(n_);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngsim_kx::write_pivot_work_file(f.lhsnz, f.info4, false, errmes_.ref()); }),
            4);
  EXPECT_EQ(errmes_.trimmed(), "E-NumDiagBlocks problem");
}

TEST_F(StepSolverTest, PivotWorkFileReadingChecksWhatItReads) {
  struct damage {
    const char* name;
    std::int32_t info4, lhsnz, blocks;
    std::int32_t keep_count;  // 0: as the blocks say
    const char* first_tag;
    const char* message;
  };
  // For n = 4 and two blocks ikeep1 needs 32 values. The second case offers 31, one short of what
  // the block count implies. The third offers 28, which ends just before place 29, where the block
  // count itself is stored.
  const std::vector<damage> cases = {
      {"kind", 7, 5, 2, 0, "MA28", "E-THEAD should be MA48"},
      {"keep count", 7, 5, 2, 6 * 4 + 2 + 3 * 2 - 1, "MA48", "nkeep1 is not equal n1"},
      {"keep too short", 7, 5, 2, 6 * 4 + 4, "MA48", "E-N1 problem"},
  };
  for (const auto& c : cases) {
    ngun1.pwkun = open_work_file(std::string("pwk_") + c.name);
    factor_image f{c.info4, c.lhsnz, c.blocks};
    f.put(n_);
    ngsim_kx::write_pivot_work_file(f.lhsnz, f.info4, false, errmes_.ref());
    // Rewrite the file by hand with the damage.
    (void)rt::rewind_unit(ngun1.pwkun);
    (void)rt::write_record(ngun1.pwkun, rt::as_record_bytes(std::string_view("PIV1")));
    (void)rt::write_record(ngun1.pwkun, rt::as_record_bytes(std::string_view(c.first_tag)));
    // The records follow the order the reader expects: two tags, the row indices, the position
    // map, the keep tag, the keep array and the values. Each span covers the full 64 places while
    // only the first info4 or lhsnz are written.
    wr1i1b(ngun1.pwkun, ngmnz::mmnz, std::span<const std::int32_t>(ngmnz::eqrow.data(), 64), 1, f.info4, 8000,
           "    ", errmes_.ref());
    wr1i1b(ngun1.pwkun, ngmnz::mmnz2, std::span<const std::int32_t>(ngmnz::eqcol.data(), 64), 1, f.lhsnz, 8000,
           "    ", errmes_.ref());
    (void)rt::write_record(ngun1.pwkun, rt::as_record_bytes(std::string_view("IKP1")));
    // Zero in the table means the correct length for the block count, so a case that damages
    // something else still gets a consistent keep array.
    const std::int32_t nkeep = c.keep_count ? c.keep_count : 6 * n_ + 2 + 3 * c.blocks;
    wr1i1b(ngun1.pwkun, fvinc5::dkeep1,
           std::span<const std::int32_t>(fvinc5::ikeep1.data(), static_cast<std::size_t>(fvinc5::dkeep1)), 1, nkeep,
           8000, "    ", errmes_.ref());
    wr1r1b(ngun1.pwkun, ngmnz::mmnz1, std::span<const float>(ngmnz::eqcoef.data(), 64), 1, f.info4, 8000, "    ",
           errmes_.ref());
    std::int32_t lhsnz = 0;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngsim_kx::read_pivot_work_file(false, lhsnz, errmes_.ref()); }), 4)
        << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
    (void)rt::close_unit(ngun1.pwkun);
  }
}

// ---- Triplet work file ----------------------------------------------------

void put_triplets(std::int32_t un, const std::vector<std::array<float, 3>>& entries) {
  for (const auto& e : entries) {
    // One record holds one entry in 12 bytes: the value as a float, then row and column as 4-byte
    // integers. The table keeps all three as floats, which is exact for small whole numbers like
    // these.
    std::array<std::byte, 12> b{};
    const float v = e[0];
    const std::int32_t r = static_cast<std::int32_t>(e[1]), c = static_cast<std::int32_t>(e[2]);
    std::memcpy(b.data(), &v, 4);
    std::memcpy(b.data() + 4, &r, 4);
    std::memcpy(b.data() + 8, &c, 4);
    (void)rt::write_record(un, std::span<const std::byte>(b));
  }
}

TEST_F(StepSolverTest, TripletWorkFileIsReadSortedByColumn) {
  ngun1.ewkun = open_work_file("ewk");
  // Columns arrive in the order 5, 1, 3, 1, 5. Column 5 has row 2 before row 1, and the expected
  // result keeps it so: entries are ordered by column, while within a column the file order
  // stands.
  put_triplets(ngun1.ewkun, {{1.5F, 2, 5}, {2.5F, 1, 1}, {3.5F, 4, 3}, {4.5F, 3, 1}, {5.5F, 1, 5}});
  ngsim_kx::read_triplet_work_file(5, errmes_.ref());
  EXPECT_EQ(ngmnz::eqnz, 5);
  const std::vector<float> val{2.5F, 4.5F, 3.5F, 1.5F, 5.5F};
  const std::vector<std::int32_t> row{1, 3, 4, 2, 1}, col{1, 1, 3, 5, 5};
  for (std::int32_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(ngmnz::eqcoef(k), val[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(ngmnz::eqrow(k), row[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(ngmnz::eqcol(k), col[static_cast<std::size_t>(k - 1)]) << k;
  }
  // Column j occupies places ptr(j) to ptr(j + 1) - 1. Columns 2 and 4 are empty, so their pointer
  // equals the next one (3, 3 and 4, 4), and the sixth pointer is the entry count plus one.
  const std::vector<std::int32_t> ptr{1, 3, 3, 4, 4, 6};
  for (std::int32_t j = 1; j <= 6; ++j) EXPECT_EQ(fvinc5::colptr(j), ptr[static_cast<std::size_t>(j - 1)]) << j;
}

TEST_F(StepSolverTest, TripletWorkFileFaults) {
  struct fault {
    const char* name;
    std::vector<std::array<float, 3>> entries;
    std::int32_t strhnz;
    int code;
    const char* message;  // nullptr: the file report decides
  };
  // The system has 5 columns, 4 unknowns and one exogenous, so column 6 is the first one outside.
  // The 65-entry case has an empty file yet expects code 4 instead of the short file's code 1, so
  // the size must be checked before any record is read.
  const std::vector<fault> cases = {
      {"short file", {{1.0F, 1, 1}}, 2, 1, nullptr},
      {"column outside the system", {{1.0F, 1, 6}}, 1, 1, nullptr},
      {"row below one", {{1.0F, 0, 2}}, 1, 1, nullptr},
      // Last: an internal error makes every later stop one too.
      {"more than the arrays hold", {}, 65, 4, "E-STRHNZ exceeds MMNZ"},
  };
  for (const auto& c : cases) {
    ngun1.ewkun = open_work_file(std::string("ewk_") + c.name);
    put_triplets(ngun1.ewkun, c.entries);
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngsim_kx::read_triplet_work_file(c.strhnz, errmes_.ref()); }), c.code)
        << c.name;
    if (c.message) {
      EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
    }
    (void)rt::close_unit(ngun1.ewkun);
  }
}

// ---- The end of a pass ----------------------------------------------------

TEST_F(StepSolverTest, NonconvergenceWarningRules) {
  struct pass {
    float prev;
    std::vector<float> solution;
    bool warned;
  };
  // A previous sum of 4 allows anything from 2 to 8, both ends included. Absolute values of 1 and
  // 0.9 give 1.9 and warn, and 4 and 4.5 give 8.5 and warn.
  const std::vector<pass> cases = {
      {0.0F, {1.0F, 0.0F, 0.0F, 0.0F}, true},    // nothing before, something now
      {0.0F, {0.0F, 0.0F, 0.0F, 0.0F}, false},   // nothing in either
      {4.0F, {1.0F, -1.0F, 0.0F, 0.0F}, false},  // exactly half
      {4.0F, {4.0F, -4.0F, 0.0F, 0.0F}, false},  // exactly twice
      {4.0F, {1.0F, -0.9F, 0.0F, 0.0F}, true},   // below half
      {4.0F, {4.0F, -4.5F, 0.0F, 0.0F}, true},   // above twice
  };
  for (const auto& c : cases) {
    for (std::int32_t i = 1; i <= n_; ++i) fvinc5::cumcol(i, 1) = c.solution[static_cast<std::size_t>(i - 1)];
    // A local copy is needed because the call takes the previous sum from this variable and writes
    // the new sum back into it.
    float prevas = c.prev;
    // A warning text from the case before would otherwise still be there and spoil the cases that
    // expect none.
    errmes_ = "";
    run_.clear();
    ngsim_kx::finish_pass(2, "u", 0, "SHOC", false, 0.0, 1.0, prevas, errmes_.ref());
    float sum = 0.0F;
    for (float x : c.solution) sum += std::fabs(x);
    // The sum is handed on to the next pass whether or not a warning was given.
    EXPECT_EQ(prevas, sum);
    EXPECT_EQ(errmes_.trimmed(), c.warned ? "W-Variation in solutions between passes" : "") << c.prev;
    EXPECT_EQ(run_.out().find("%%WARNING. Variation in endogenous values") != std::string::npos, c.warned) << c.prev;
  }
}

TEST_F(StepSolverTest, NonconvergenceWarningTextAndCount) {
  fvinc5::cumcol(1, 1) = 3.0F;
  // The new sum of 3 is more than twice 1, which triggers the warning.
  float prevas = 1.0F;
  termination::kxwrn("in", 0, "convergence");
  // The counter is global and the call above has already raised it, so the test measures the
  // increase instead of an absolute value. The last argument is the result when the key is absent.
  const std::int32_t before = kx_dict_str_int::dict_str_int_get(termination::warning_count, "convergence", 0);
  ngsim_kx::finish_pass(3, "u", 0, "SHOC", false, 0.0, 1.0, prevas, errmes_.ref());
  const auto out = lines();
  EXPECT_THAT(out, Contains(" %%WARNING. Variation in endogenous values between this"));
  EXPECT_THAT(out, Contains("   and the previous pass may indicate nonconvergence of the solutions."));
  EXPECT_THAT(out, Contains(" Sum of absolute values of the endogenous variables on pass 3 is 3.000000"));
  EXPECT_THAT(out, Contains("  while this sum was 1.000000 on the previous pass."));
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "convergence", 0), before + 1);
}

TEST_F(StepSolverTest, ComplementarityRunComparesOnlyStepsOfTheSameLength) {
  struct state {
    double len, prevlen;
    bool changed, warned;
  };
  // A difference in step length of 0.00009 still counts as the same length, while 0.0002 in either
  // direction does not. In the last case the lengths agree, but the changed state alone is enough
  // to suppress the warning.
  const std::vector<state> cases = {
      {1.0, 1.0, false, true},      {1.0, 1.00009, false, true}, {1.0, 1.0002, false, false},
      {1.0, 0.9998, false, false},  {1.0, 1.0, true, false},
  };
  cplog1.cpdoap = true;
  for (const auto& c : cases) {
    cpdbl2.cpslen = c.len;
    cpdbl3.cpslenpreviousstep = c.prevlen;
    cplog9.cpstatechprevstep = c.changed;
    fvinc5::cumcol(1, 1) = 10.0F;
    // A rise from 1 to 10 would warn in an ordinary run, so silence here can only come from the
    // step length or the state change.
    float prevas = 1.0F;
    errmes_ = "";
    ngsim_kx::finish_pass(2, "u", 0, "SHOC", false, 0.0, 1.0, prevas, errmes_.ref());
    EXPECT_EQ(errmes_.starts_with('W'), c.warned) << c.prevlen << " " << c.changed;
  }
}

TEST_F(StepSolverTest, NewtonCorrectionIsReportedNotJudged) {
  // The values 3 and -4 keep the two reported figures apart: the sum of absolute values is 7 and
  // the Euclidean norm is 5.
  fvinc5::cumcol(1, 1) = 3.0F;
  fvinc5::cumcol(2, 1) = -4.0F;
  ngrun1::kstep = 6;
  // A sum of 7 is far below half of 1000 and would bring the warning on an ordinary pass, so its
  // absence shows that Newton corrections skip the comparison. The stored sum is still replaced by
  // 7.
  float prevas = 1000.0F;
  ngsim_kx::finish_pass(2, "n", 2, "SHOC", false, 0.0, 1.0, prevas, errmes_.ref());
  const auto out = lines();
  EXPECT_THAT(out, Contains(" [After Newton correction number 2 after 6 Euler steps.]"));
  EXPECT_THAT(out, Contains(" Sum of absolute values of endogenous variables for Newton correction is 7.000000."));
  EXPECT_THAT(out, Contains(" The norm of this Newton correction vector is 5.000000."));
  EXPECT_THAT(run_.out(), Not(HasSubstr("WARNING")));
  EXPECT_EQ(prevas, 7.0F);
}

}  // namespace
