// The LU file: factors written by one run and read by the next give the same
// solution; damaged or foreign files are refused before anything is indexed.
#include "solver/steps/lu_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/termination_types.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/header_positioning.h"
#include "solver/steps/closure_saving.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/steps/lu_solve.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/ma48mod.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runstate/run_commons.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using i32 = std::int32_t;
using lu_fixture::triplets;

// The 18 nonzeros are added row by row. Each diagonal entry exceeds the sum of the others in its
// row (8 > 3 + 1 + 1 in row 4), so the matrix is nonsingular. The expected counts below build on
// these 18 entries.
triplets six_by_six() {
  triplets t;
  t.n = 6;
  const float a[6][6] = {{5, 1, 0, 0, 2, 0}, {1, 6, 2, 0, 0, 0}, {0, 0, 7, 1, 0, 3},
                         {3, 0, 1, 8, 1, 0}, {0, 2, 0, 1, 4, 0}, {0, 0, 1, 0, 0, 2}};
  for (i32 i = 1; i <= 6; ++i)
    for (i32 j = 1; j <= 6; ++j)
      if (a[i - 1][j - 1] != 0) t.add(i, j, a[i - 1][j - 1]);
  return t;
}

// No value repeats within a vector, so factors read back shifted or in another order differ from
// those written.
const std::vector<float> kRows{2.0f, 0.5f, 1.0f, 0.25f, 4.0f, 1.5f};
const std::vector<float> kCols{1.0f, 8.0f, 0.5f, 2.0f, 0.125f, 3.0f};

// The solution of LHS x = -b from the factors now in the step's arrays.
std::vector<float> solve_with(lu_fixture::step_factors& f, rt::farray_view<i32, 1> keep, bool scaled,
                              const rt::farray<float, 1>& rscal, const rt::farray<float, 1>& cscal, i32 lhscst) {
  const i32 n = f.n;
  rt::farray<float, 2> cumcol(n, 1);
  rt::farray<float, 3> mstsol(n, 1, 1);
  rt::farray<float, 1> none(1);
  rt::farray<double, 1> noned(1);
  rt::farray<i32, 1> nonei(1);
  // The right-hand side runs from -1.5 to 3.5 in steps of 1; the solve overwrites it with the
  // solution, which is returned from the same column.
  for (i32 i = 1; i <= n; ++i) cumcol(i, 1) = static_cast<float>(i) - 2.5f;
  rt::errmes_t e;
  // The factors come from the ngmnz arrays, which all runs share, so they must still hold the ones
  // that belong to `keep`. The one-entry arrays only fill parameters this solve has no data for.
  ngs3c(n, n, cumcol, none, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
        ngmnz::eqcol, keep, static_cast<i32>(keep.extent(1)), none, 1, true, false, 1, 2, lhscst, lhscst, f.ne, none,
        none, noned, none, false, 400, &ngdebg::debg(1), true, f.cntl, f.icntl, f.info, 9 * n, nonei, false, scaled,
        rscal, cscal, n, 1, 1, 1, 1, mstsol, 0, nonei, nonei, 1, nonei, 1, nonei, "ng", n, 0, 0, e);
  return std::vector<float>(&cumcol(1, 1), &cumcol(1, 1) + n);
}

// One object plays both runs: write() leaves a file and the expected solution, read() replaces the
// shared step arrays with what the file holds.
struct lu_file_run : kx_testing::two_forms_run {
  triplets t = six_by_six();
  rt::farray<float, 1> rscal{6}, cscal{6};
  std::vector<float> solution;  // of the run that wrote the file
  ma48mod::kept_analysis kept;  // the run's
  i32 nfac = 0;

  lu_file_run() {
    for (i32 i = 1; i <= 6; ++i) {
      // The vectors count from 0, the farrays from 1.
      rscal(i) = kRows[static_cast<std::size_t>(i - 1)];
      cscal(i) = kCols[static_cast<std::size_t>(i - 1)];
    }
  }
  ~lu_file_run() {
    // The step arrays are global, so they are reset here lest the next test start with this one's
    // factors.
    ngmnz::reset();
  }
  // The first run: factorise, solve, save the factors (with `spoil` applied
  // to the keep array first and `nfac_written` entries when given).
  void write(std::string_view form, bool scaled, void (*spoil)(rt::farray<i32, 1>&) = nullptr, i32 nfac_written = 0) {
    kxbas1_variables::state.programenvfilewritetype = form;
    lu_fixture::step_factors f(t, false, scaled ? &kRows : nullptr, scaled ? &kCols : nullptr);
    f.analyse_and_factorise(kept);
    // ASSERT_EQ needs a function that returns void, hence the results are left in members.
    ASSERT_EQ(f.info[0], 0);
    // Solved before `spoil` runs, so the solution kept for comparison comes from the undamaged
    // keep array.
    solution = solve_with(f, f.keep, scaled, rscal, cscal, 1);
    nfac = f.info[3];
    if (spoil) spoil(f.keep);
    open(form, "new");
    // The second value is the entry count the file will claim. A given `nfac_written` changes this
    // claim only, not the factors in the arrays.
    const i32 idisp[2] = {1, nfac_written > 0 ? nfac_written : nfac};
    zbwlu(un, true, 0.1f, 6, idisp, ngmnz::mmnz1, ngmnz::eqcoef, ngmnz::mmnz2, ngmnz::eqcol, ngmnz::mmnz,
          ngmnz::eqrow, 6, f.keep, scaled, 6, rscal, cscal, e);
    close();
  }
  // The next run: fresh arrays of `cap` entries, the factors read back.
  struct read_back {
    // use48 starts as the opposite of what an MA48 file must give, so a reader that left it alone
    // would be noticed.
    bool use48 = false, scaleq = false;
    i32 lunz = 0, lhscst = 0, lhsnz = 0;
    i32 idisp[2] = {};
    // 70 is 10 n + 10 for the order 6, the sizing the benchmark uses for its keep array too.
    rt::farray<i32, 1> keep{70};
    rt::farray<float, 1> rscal{6}, cscal{6};
  };
  read_back read(std::string_view form, i32 cap = 400, i32 lhsnz = 0, i32 dkeep = 70) {
    read_back b;
    // Drops the arrays of the writing run, so that a later solve can only use entries that came
    // from the file.
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, e);
    open(form, "old");
    // The head is read first, on the same open file; the use48 it finds is handed on to zbrlu.
    zbrnlu(un, b.use48, b.lunz, e);
    // Set after zbrnlu and before zbrlu, where it is an input: 0 accepts the file's count, another
    // value must equal it. On return it holds the file's count.
    b.lhsnz = lhsnz;
    zbrlu(un, "all", 6, b.idisp, ngmnz::mmnz1, "MMNZ1", ngmnz::eqcoef, ngmnz::eqcol, dkeep, "DKEEP1", b.keep,
          b.use48, ngmnz::mmnz48, "MMNZ48", ngmnz::eqrow, b.scaleq, 6, "DSCAL", b.rscal, b.cscal, b.lhscst, b.lhsnz,
          e);
    close();
    return b;
  }
};

TEST(LuFile, FactorsWrittenByOneRunSolveTheNextRunsStepAlike) {
  for (const char* form : {"ha", "4b"}) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(std::string(form) + (scaled ? " scaled" : ""));
      lu_file_run r;
      r.write(form, scaled);
      // Clears the output of the writing run, so the messages looked for below come from the
      // reader.
      r.clear();
      lu_file_run::read_back b = r.read(form);
      EXPECT_TRUE(b.use48);
      EXPECT_EQ(b.lunz, r.nfac);
      EXPECT_EQ(b.scaleq, scaled);
      EXPECT_EQ(b.lhscst, 1);
      EXPECT_EQ(b.lhsnz, r.t.ne());
      EXPECT_EQ(b.idisp[1], r.nfac);
      EXPECT_THAT(r.out_lines(), Contains("   (Old LU decomposition read.)"));
      if (scaled) {
        EXPECT_THAT(r.out_lines(), Contains("   (Equations are scaled.)"));
        for (i32 i = 1; i <= 6; ++i) EXPECT_EQ(b.rscal(i), r.rscal(i));
      }
      lu_fixture::step_factors shape(r.t);  // only its controls and sizes
      // Read again after `shape` is built, so the step arrays hold the file's factors whatever
      // building it did to them.
      lu_file_run::read_back again = r.read(form);
      // Compared without a tolerance: both forms must bring back values and scale factors that
      // give the very same floats.
      EXPECT_EQ(solve_with(shape, again.keep, scaled, again.rscal, again.cscal, again.lhscst), r.solution);
    }
  }
}

TEST(LuFile, TheThresholdIsOnTheFile) {
  lu_file_run r;
  r.write("ha", false);
  r.open("ha", "old");
  EXPECT_TRUE(lu_file_has_header(r.un, "UVAL", r.e));
  EXPECT_TRUE(lu_file_has_header(r.un, "MA48", r.e));
  EXPECT_FALSE(lu_file_has_header(r.un, "SCAL", r.e));
  r.close();
  // Without the Command file's statement the threshold of the old file is used.
  r.open("ha", "old");
  r.clear();
  // Starts at 0, so the 0.1 expected below can only come from the file, where write() put it.
  float uma28 = 0.0f;
  rt::farray<char, 1> cmch(1);
  rt::farray<i32, 1> cmst(1), cmen(1);
  zbusp(true, r.un, uma28, false, 1, cmch, 1, cmst, cmen, 0, r.e);
  r.close();
  EXPECT_EQ(uma28, 0.1f);
  EXPECT_THAT(r.out_lines(), Contains(HasSubstr("(Value of threshold parameter U to be used is ")));
}

// A read that must stop: its exit code and the stop's message line.
template <class F>
void expect_refused(lu_file_run& r, F&& body, const std::string& message) {
  // Cleared before the body, not after it, so the message must come from this stop and callers can
  // look for further lines of it.
  r.clear();
  EXPECT_EQ(kx_testing::exit_code_of(body), 1);
  EXPECT_THAT(r.out_lines(), Contains(HasSubstr(message))) << r.out();
}

TEST(LuFile, DamagedOrForeignFilesAreRefused) {
  {
    lu_file_run r;
    r.write("ha", false);
    // The caller claims 99 LHS entries, the file says 18.
    expect_refused(r, [&] { r.read("ha", 400, 99); }, "(E-LHSNZ mismatch on LU file)");
    EXPECT_THAT(r.out_lines(), Contains("  %% Cannot use this LU file since the number of LHS nonzeros when"));
  }
  {
    lu_file_run r;  // the factors do not fit the arrays of the next run
    r.write("ha", false);
    expect_refused(r, [&] { r.read("ha", 40); }, "where MMNZ1 allows 40");
  }
  {
    lu_file_run r;  // the keep array does not fit
    r.write("4b", false);
    // The array passed still has 70 entries; only the stated capacity is 30, and the refusal must
    // go by that.
    expect_refused(r, [&] { r.read("4b", 400, 0, 30); }, "where DKEEP1 allows 30");
  }
  {
    lu_file_run r;  // a row permutation with an index beyond the order
    // Entry 2 lies in the row permutation, where 60 is beyond the order 6.
    r.write("ha", false, [](rt::farray<i32, 1>& k) { k(2) = 60; });
    expect_refused(r, [&] { r.read("ha"); }, "row permutation out of range");
  }
  {
    lu_file_run r;  // more factor entries than a full matrix beside the LHS twice
    // 36 + 2 * 18 + 1 = 73 entries, one more than the bound of 72. As 73 is well below the
    // capacity of 400, the capacity check cannot be what refuses the file.
    r.write("ha", false, nullptr, 6 * 6 + 2 * r.t.ne() + 1);
    expect_refused(r, [&] { r.read("ha"); }, std::to_string(6 * 6 + 2 * r.t.ne() + 1) + " factor entries");
  }
  {
    lu_file_run r;  // not an LU file of factors at all
    r.open("ha", "new");
    const std::vector<i32> v{1, 2, 3};
    std::vector<i32> copy(v);
    putiv(r.un, "ABCD", copy, 3, 1, 3, 1, "Something else", r.e);
    r.close();
    r.open("ha", "old");
    bool use48 = true;
    i32 lunz = 7;
    // A file with neither family's header is no error for the reader of the head: it returns and
    // reports no factors. Both outputs start with other values to show that they are set.
    zbrnlu(r.un, use48, lunz, r.e);
    EXPECT_FALSE(use48);
    EXPECT_EQ(lunz, 0);
    r.close();
  }
}

// The older kernels' factors on the LU file: written after their analysis,
// read into the front of fresh arrays, they solve as before.
struct older_lu_file_run : kx_testing::two_forms_run {
  triplets t = six_by_six();
  // 5 * 6 entries, six to a part: 1..6 row lengths, 7..12 row permutation, 13..18 column
  // permutation, 19..24 lower-part lengths, 25..30 off-diagonal lengths. The spoiled entries
  // further down are picked by these positions.
  rt::farray<i32, 1> keep{30};
  rt::farray<float, 1> rscal{6}, cscal{6};
  std::vector<float> solution;
  i32 idisp[2] = {};

  older_lu_file_run() {
    bdma28();
    bdma30();
    bdmc23();
    for (i32 i = 1; i <= 6; ++i) {
      rscal(i) = kRows[static_cast<std::size_t>(i - 1)];
      cscal(i) = kCols[static_cast<std::size_t>(i - 1)];
    }
  }
  ~older_lu_file_run() { ngmnz::reset(); }

  // `x` goes in as the right-hand side and comes out as the solution. ma28c is not passed the
  // idisp values: it takes them from ma28g, which must match the factors in the arrays.
  std::vector<float> solve() {
    std::vector<float> x{1, -2, 3, 0.5f, 4, -1}, w(6);
    ma28c(6, ngmnz::eqcoef.data(), ngmnz::mmnz1, ngmnz::eqcol.data(), keep.data(), x.data(), w.data(), 1);
    return x;
  }
  void write(std::string_view form, bool scaled, void (*spoil)(rt::farray<i32, 1>&) = nullptr) {
    kxbas1_variables::state.programenvfilewritetype = form;
    ngmnz::reset();
    ngmnz::allmnz2("p", 100, 100, 100, e);
    for (i32 k = 1; k <= t.ne(); ++k) {
      ngmnz::eqcoef(k) = t.val[static_cast<std::size_t>(k - 1)];
      ngmnz::eqrow(k) = t.row[static_cast<std::size_t>(k - 1)];
      ngmnz::eqcol(k) = t.col[static_cast<std::size_t>(k - 1)];
    }
    rt::farray<i32, 1> iw(48);
    rt::farray<float, 1> w(6);
    i32 iflag = 0;
    ma28ax(6, t.ne(), ngmnz::eqcoef.data(), 100, ngmnz::eqrow.data(), 100, ngmnz::eqcol.data(), 0.1f, keep.data(),
           iw.data(), w.data(), iflag);
    ASSERT_EQ(iflag, 0);
    // The analysis leaves the bounds of its factors in ma28g; they are copied because the file
    // needs them and read() is compared with them.
    idisp[0] = ma28g.IDISP[0];
    idisp[1] = ma28g.IDISP[1];
    solution = solve();
    if (spoil) spoil(keep);
    open(form, "new");
    zbwlu(un, false, 0.1f, 6, idisp, ngmnz::mmnz1, ngmnz::eqcoef, ngmnz::mmnz2, ngmnz::eqcol, ngmnz::mmnz,
          ngmnz::eqrow, 6, keep, scaled, 6, rscal, cscal, e);
    close();
  }
  // Fresh arrays of `cap` entries; lhscst and lhsnz as a step would pass them.
  struct read_back {
    // lhscst and lhsnz start with values no file here holds. As 5 differs from the 18 entries of
    // the matrix, a check of the LHS count, as made for MA48 files, would refuse the file.
    bool use48 = true, scaleq = false;
    i32 lunz = 0, lhscst = 77, lhsnz = 5;
    i32 idisp[2] = {};
    rt::farray<float, 1> rscal{6}, cscal{6};
  };
  read_back read(std::string_view form, i32 cap = 60, i32 dkeep = 30) {
    read_back b;
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, e);
    // The reader fills the same keep array that was written, so it is zeroed first; otherwise
    // entries the reader missed would go unnoticed.
    keep.fill(0);
    open(form, "old");
    zbrnlu(un, b.use48, b.lunz, e);
    zbrlu(un, "all", 6, b.idisp, ngmnz::mmnz1, "MMNZ1", ngmnz::eqcoef, ngmnz::eqcol, dkeep, "DKEEP1", keep, b.use48,
          ngmnz::mmnz48, "MMNZ48", ngmnz::eqrow, b.scaleq, 6, "DSCAL", b.rscal, b.cscal, b.lhscst, b.lhsnz, e);
    close();
    // The next solve() finds the factors through these two values, so they are put back from the
    // file along with the arrays.
    ma28g.IDISP[0] = b.idisp[0];
    ma28g.IDISP[1] = b.idisp[1];
    return b;
  }
};

TEST(LuFile, OlderKernelsFactorsWrittenAndReadBackSolveAlike) {
  for (const char* form : {"ha", "4b"}) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(std::string(form) + (scaled ? " scaled" : ""));
      older_lu_file_run r;
      r.write(form, scaled);
      r.open(form, "old");
      EXPECT_TRUE(lu_file_has_header(r.un, "MA28", r.e));
      EXPECT_FALSE(lu_file_has_header(r.un, "MA48", r.e));
      r.close();
      r.clear();
      older_lu_file_run::read_back b = r.read(form);
      EXPECT_FALSE(b.use48);
      EXPECT_EQ(b.lunz, r.idisp[1]);
      EXPECT_EQ(b.idisp[0], r.idisp[0]);
      EXPECT_EQ(b.idisp[1], r.idisp[1]);
      EXPECT_EQ(b.scaleq, scaled);
      // The step's own LHS copy and count are not the file's business.
      EXPECT_EQ(b.lhscst, 77);
      EXPECT_EQ(b.lhsnz, 5);
      // Here solve() uses no scale factors, so the scaled case shows only that the flag and the
      // vectors survive beside the factors.
      if (scaled) {
        for (i32 i = 1; i <= 6; ++i) EXPECT_EQ(b.cscal(i), r.cscal(i));
      }
      EXPECT_THAT(r.out_lines(), Contains("   (Old LU decomposition read.)"));
      EXPECT_EQ(r.solve(), r.solution);
    }
  }
}

TEST(LuFile, DamagedOlderKernelsFilesAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(rt::farray<i32, 1>&);
    i32 cap, dkeep;
    const char* message;
  };
  // By the layout of the keep array, k(13) is the first column index and 7 exceeds the order; k(8)
  // = k(7) names one row twice; k(1) + 1 makes the row lengths add up to one too many; k(19) =
  // k(1) lets the lower part fill row 1 and leaves no place for its pivot. The last two cases
  // leave the keep array intact and shrink a capacity instead.
  const std::vector<Case> cases = {
      {"column permutation beyond the order", [](rt::farray<i32, 1>& k) { k(13) = 7; }, 60, 30,
       "column permutation out of range"},
      {"repeated row", [](rt::farray<i32, 1>& k) { k(8) = k(7); }, 60, 30, "row permutation out of range"},
      {"row lengths that miss the factors", [](rt::farray<i32, 1>& k) { k(1) += 1; }, 60, 30,
       "row lengths out of range"},
      {"lower part past its row", [](rt::farray<i32, 1>& k) { k(19) = k(1); }, 60, 30, "row lengths out of range"},
      {"factors longer than the arrays", nullptr, 20, 30, "where MMNZ1 allows 20"},
      {"keep array too short", nullptr, 60, 29, "30 values where DKEEP1 allows 29"},
  };
  for (const Case& c : cases) {
    older_lu_file_run r;
    r.write("ha", false, c.spoil);
    r.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { r.read("ha", c.cap, c.dkeep); }), 1) << c.name;
    EXPECT_THAT(r.out_lines(), Contains(HasSubstr(c.message))) << c.name << r.out();
  }
}

// A file cut short, in its head or in its factors, or one that cannot be
// read, stops the reader of the head with its own texts before anything is
// taken from it.
TEST(LuFile, CutOrUnreadableFilesStopTheReaderOfTheHead) {
  struct fault {
    const char* form;
    long cut;  // bytes kept (> 0), bytes cut off the end (< 0), or none and every read fails (0)
    const char* message;
  };
  // 20 bytes end the file within its head. With only the last 10 bytes gone the head is whole, yet
  // the stop is still expected, so the reader must run through to the end of the file.
  for (const fault& f : {fault{"4b", 20, "(E--END OF FILE DURING READ)"}, fault{"4b", -10, "(E--END OF FILE DURING READ)"},
                         fault{"4b", 0, "(E--READ ERROR)"}, fault{"ha", 0, "(E--READ ERROR)"}}) {
    SCOPED_TRACE(std::string(f.form) + " " + std::to_string(f.cut));
    lu_file_run r;
    r.write(f.form, false);
    const std::string name = r.path(lu_file_run::file(f.form));
    if (f.cut != 0) {
      const std::string whole = kx_testing::file_run::file_text(name);
      // A positive cut is the length kept; a negative one is taken off the size, so -10 keeps all
      // but the last ten bytes.
      kx_testing::file_run::put_file(
          name, whole.substr(0, f.cut > 0 ? static_cast<std::size_t>(f.cut) : whole.size() - static_cast<std::size_t>(-f.cut)));
    }
    r.open(f.form, "old");
    // Set after the open, so the failure falls on the reads of zbrnlu. Returning 0 lets the other
    // operations go ahead.
    if (f.cut == 0) rt::set_io_fault_hook([](rt::io_op op, i32) { return op == rt::io_op::read ? 5009 : 0; });
    bool use48 = true;
    i32 lunz = 7;
    expect_refused(r, [&] { zbrnlu(r.un, use48, lunz, r.e); }, f.message);
    // The hook is global and must be gone before the next case writes its file.
    rt::set_io_fault_hook(nullptr);
    EXPECT_THAT(r.out_lines(), Contains(" (ERROR RETURN FROM ROUTINE:ZBRNLU)"));
    // The call ends in a stop, so these values show that both outputs were cleared before it.
    EXPECT_FALSE(use48);
    EXPECT_EQ(lunz, 0);
  }
}

}  // namespace

