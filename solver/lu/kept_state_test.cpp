// The kept analysis is checked where it is read, not only where it is
// written: a form change that does not end in a form that holds leaves
// nothing to try, the final rows lent to a trial can be written only
// through a loan that puts them back, and trial values that the arrays hold
// for an analysis are refused once the object holds another.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/kept_analysis_file.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/ngmnz.h"

namespace {

using lu_fixture::dense_solve;
using lu_fixture::triplets;
using i32 = std::int32_t;

// An N by N cycle by columns, rows rising: column j holds the diagonal
// (SCALE times j + 3) and row j + 1 (row 1 in the last column), one
// irreducible block whose map the analysis keeps by columns.
triplets cycle(i32 n, float scale) {
  triplets t;
  t.n = n;
  for (i32 j = 1; j <= n; ++j) {
    const bool last = j == n;
    if (last) t.add(1, j, 1.0F);
    t.add(j, j, scale * static_cast<float>(j + 3));
    if (!last) t.add(j + 1, j, 1.0F);
  }
  return t;
}

}  // namespace

// After the final pattern and map of a map kept by columns are made in the
// step's arrays and unmade without their copies (as an analysis does where
// a block is analysed afresh), no list holds them: the pattern must no
// longer be kept, or the next analysis of the same pattern tries pivots
// through a map that is not there (it ended in SIGSEGV). With the copies
// the pattern stays kept and its pivots are tried. Either way the next pass
// solves its own matrix.
TEST(KeptStateRead, AFinalPatternUnmadeWithoutItsCopiesIsNoLongerKept) {
  const std::vector<double> b{1, -2, 3, -4};
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "with the copies" : "without the copies");
    kx_testing::fresh_run run;
    ma48mod::kept_analysis kept;
    {
      lu_fixture::step_factors first(cycle(4, 1.0F));
      first.analyse_and_factorise(kept);
      ASSERT_EQ(first.info[0], 0);
    }
    ASSERT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
    const triplets pass = cycle(4, 1.1F);
    lu_fixture::step_factors s(pass);
    kept.pattern.make_final_pattern(&ngmnz::eqrow(1), &ngmnz::eqcol(1));
    kept.pattern.unmake_final_pattern(&ngmnz::eqrow(1), &ngmnz::eqcol(1), copy);
    EXPECT_EQ(kept.attempt_reuse(), copy);
    run.clear();
    s.analyse(kept);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_EQ(run.out().find("Reusing strong connect permutations") != std::string::npos, copy);
    s.factorise();
    ASSERT_EQ(s.info[0], 0);
    EXPECT_LE(lu_fixture::relative_error(s.solve(b), dense_solve(pass, b)), 1e-5);
  }
  ngmnz::reset();
}

// The kept final rows are lent to a trial as a loan, the one way to write
// them: a shift of one block's rows that puts them back when it ends. A
// raw pointer kept past the trial let two rows be swapped behind the rows'
// digest, and the next pass said to be in the kept pattern factorised
// another matrix ("reused", info 0, a relative error of 5.96). Neither the
// loan nor a shift can be written through, copied, moved or stored.
template <class P>
concept final_rows_writable_outside =
    requires(P& p) { *p.lend_final_rows() = 1; } || requires(P& p) { p.lend_final_rows().rows()[0] = 1; } ||
    requires(P& p, std::optional<ma48mod::rows_loan>& kept_loan) { kept_loan = p.lend_final_rows(); };
static_assert(!final_rows_writable_outside<ma48mod::kept_pattern>);
static_assert(!std::is_copy_constructible_v<ma48mod::rows_loan> && !std::is_move_constructible_v<ma48mod::rows_loan>);
static_assert(!std::is_copy_constructible_v<ma48mod::rows_loan::shift> &&
              !std::is_move_constructible_v<ma48mod::rows_loan::shift>);
TEST(KeptStateRead, AShiftOfTheLentRowsPutsThemBack) {
  std::vector<i32> rows{1, 2, 5, 6, 7, 3};
  const std::vector<i32> lent = rows;
  const ma48mod::rows_loan loan(rows.data());
  {
    const ma48mod::rows_loan::shift block(loan, 2, 3, 4);
    EXPECT_EQ(std::vector<i32>(block.rows(), block.rows() + 3), (std::vector<i32>{1, 2, 3}));
    EXPECT_EQ(rows, (std::vector<i32>{1, 2, 1, 2, 3, 3}));
  }
  EXPECT_EQ(rows, lent);
  const ma48mod::rows_loan::shift none(loan, 6, 0, 4);
  EXPECT_EQ(none.rows(), nullptr);
}

// Between an analysis told that its factorisation takes the trial over and
// that factorisation, the object handed in can become another analysis at
// the same address: forgotten, or read from a servants' file (here of a
// pattern of fewer entries). The trial's values in the arrays are then no
// longer its (believed, info 0 with a relative error of 23.06 and of 9.62):
// the factorisation refuses them with an internal error that names the
// replacement. Not replaced, it takes them over and solves the pass.
TEST(KeptStateRead, TrialValuesOfAnAnalysisReplacedSinceAreRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kept-state-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path smaller = dir / "smaller.ms0";
  {
    kx_testing::fresh_run run;
    ma48mod::kept_analysis other;
    lu_fixture::step_factors s(cycle(3, 1.0F));
    s.analyse(other);
    ASSERT_EQ(s.info[0], 0);
    ASSERT_TRUE(ma48mod::write_kept_analysis(other, smaller.string()));
  }
  enum class between { nothing, forget, read_smaller };
  const std::vector<std::tuple<const char*, between>> cases{
      {"nothing between", between::nothing},
      {"forget()", between::forget},
      {"a file of fewer entries read", between::read_smaller},
  };
  const std::vector<double> b{1, -2, 3, -4};
  const ma48mod::analysis_call told{.in_kept_pattern = false, .factorisation_takes_over = true};
  for (const auto& [what, how] : cases) {
    SCOPED_TRACE(what);
    kx_testing::fresh_run run;
    ma48mod::kept_analysis kept;
    {
      lu_fixture::step_factors first(cycle(4, 1.0F));
      first.analyse(kept, told);
      ASSERT_EQ(first.info[0], 0);
      first.factorise(&kept);
      ASSERT_EQ(first.info[0], 0);
    }
    const triplets pass = cycle(4, 1.1F);
    lu_fixture::step_factors s(pass);
    s.analyse(kept, told);
    ASSERT_EQ(s.info[0], 0);
    ASSERT_EQ(ngmnz::contents.what, ngmnz::holds::trial_values);
    if (how == between::forget) kept.forget();
    if (how == between::read_smaller) {
      ASSERT_EQ(ma48mod::read_kept_analysis(smaller.string(), kept), "");
    }
    const int code = kx_testing::exit_code_of([&] { s.factorise(&kept); });
    if (how != between::nothing) {
      EXPECT_NE(code, -1);
      EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Trial values of a kept analysis replaced since its analysis"));
      continue;
    }
    ASSERT_EQ(code, -1);
    ASSERT_EQ(s.info[0], 0);
    EXPECT_GT(kept.last_reuse.taken, 0);
    EXPECT_LE(lu_fixture::relative_error(s.solve(b), dense_solve(pass, b)), 1e-5);
  }
  fs::remove_all(dir);
  ngmnz::reset();
}
