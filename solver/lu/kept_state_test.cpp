// The kept analysis is checked where it is read, not only where it is
// written: a form change that does not end in a form that holds leaves
// nothing to try, the final rows lent to a trial can be written only
// through a loan that puts them back, and the trial's factors are taken
// over from their own hand-over, whatever the kept analysis has become.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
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

// The kept final rows are lent to a trial for its call alone, the one way
// to write them a shift of one block's rows, itself lent to a callback, that
// puts them back when it returns. A raw pointer kept past the trial let two
// rows be swapped behind the rows' digest, and the next pass said to be in
// the kept pattern factorised another matrix ("reused", info 0, a relative
// error of 5.96); a loan kept past its call (made with `new`, or an
// aggregate's member) and shifted after forget() wrote into freed memory.
// Neither the loan nor a shift can be made outside its lender, written
// through, copied, moved or kept: the misuses that must not compile are
// compiled by kept_misuse_compile_check.cpp (a test each).
static_assert(!std::is_constructible_v<ma48mod::rows_loan, std::int32_t*>);
static_assert(!std::is_copy_constructible_v<ma48mod::rows_loan> && !std::is_move_constructible_v<ma48mod::rows_loan>);
TEST(KeptStateRead, AShiftOfTheLentRowsPutsThemBack) {
  std::vector<i32> rows{1, 2, 5, 6, 7, 3};
  const std::vector<i32> lent = rows;
  int calls = 0;
  ma48mod::rows_loan::lend(rows.data(), [&](const ma48mod::rows_loan& loan) {
    loan.shifted(2, 3, 4, [&](const i32* block) {
      EXPECT_EQ(std::vector<i32>(block, block + 3), (std::vector<i32>{1, 2, 3}));
      EXPECT_EQ(rows, (std::vector<i32>{1, 2, 1, 2, 3, 3}));
      ++calls;
    });
    EXPECT_EQ(rows, lent);
    loan.shifted(6, 0, 4, [&](const i32* none) {
      EXPECT_EQ(none, nullptr);
      ++calls;
    });
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(rows, lent);
  // Put back when the callback throws, too.
  ma48mod::rows_loan::lend(rows.data(), [&](const ma48mod::rows_loan& loan) {
    EXPECT_THROW(loan.shifted(0, 6, 1, [](const i32*) { throw std::runtime_error("stop"); }), std::runtime_error);
  });
  EXPECT_EQ(rows, lent);
}

// Between an analysis told that its factorisation takes the trial over and
// that factorisation, the kept analysis can become another (forgotten, read
// from a servants' file of a pattern of fewer entries, or destroyed and
// made again at the same address: an std::optional reset, emplaced,
// forgotten and read into), and the arrays can hold another pass. The
// trial's factors go to the factorisation in their own object, so none of
// it is taken for another's: where the arrays still hold the trial's
// factors and values they are taken over and solve the pass; where they
// hold another pass's, that pass is factorised afresh and solved. (The
// object kept at its address with a number of its own was believed: info
// 0 and a relative error of 9.62, no message.)
TEST(KeptStateRead, TheTrialsFactorsAreTakenOverFromTheirHandOverAlone) {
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
  enum class between { nothing, forget, read_smaller, made_again, another_pass, another_pass_told };
  const std::vector<std::tuple<const char*, between>> cases{
      {"nothing between", between::nothing},
      {"forget()", between::forget},
      {"a file of fewer entries read", between::read_smaller},
      {"reset(), emplace(), forget() and a file of fewer entries read", between::made_again},
      {"another pass analysed afresh in the arrays", between::another_pass},
      {"another pass analysed in the arrays, told so", between::another_pass_told},
  };
  const std::vector<double> b{1, -2, 3, -4};
  const ma48mod::analysis_call told{.in_kept_pattern = false, .factorisation_takes_over = true};
  for (const auto& [what, how] : cases) {
    SCOPED_TRACE(what);
    kx_testing::fresh_run run;
    std::optional<ma48mod::kept_analysis> kept(std::in_place);
    {
      lu_fixture::step_factors first(cycle(4, 1.0F));
      std::optional<ma48mod::trial_takeover> none = first.analyse(*kept, told);
      ASSERT_EQ(first.info[0], 0);
      EXPECT_FALSE(none.has_value());  // analysed afresh: no trial
      first.factorise(&*kept, std::move(none));
      ASSERT_EQ(first.info[0], 0);
    }
    const triplets pass = cycle(4, 1.1F);
    auto s = std::make_unique<lu_fixture::step_factors>(pass);
    std::optional<ma48mod::trial_takeover> trial = s->analyse(*kept, told);
    ASSERT_EQ(s->info[0], 0);
    ASSERT_TRUE(trial.has_value());
    EXPECT_TRUE(trial->values_in_place());
    triplets solved = pass;
    ma48mod::kept_analysis another;
    if (how == between::forget) kept->forget();
    if (how == between::read_smaller) {
      ASSERT_EQ(ma48mod::read_kept_analysis(smaller.string(), *kept), "");
    }
    if (how == between::made_again) {
      kept.reset();
      kept.emplace();
      kept->forget();
      ASSERT_EQ(ma48mod::read_kept_analysis(smaller.string(), *kept), "");
    }
    if (how == between::another_pass || how == between::another_pass_told) {
      // A kept analysis of its own for the same shape, whose trial (told so)
      // leaves its own permuted values in the arrays.
      solved = cycle(4, 0.7F);
      {
        lu_fixture::step_factors earlier(cycle(4, 0.8F));
        earlier.analyse_and_factorise(another);
        ASSERT_EQ(earlier.info[0], 0);
      }
      s = std::make_unique<lu_fixture::step_factors>(solved);
      std::optional<ma48mod::trial_takeover> its_own =
          s->analyse(how == between::another_pass ? *kept : another, how == between::another_pass ? ma48mod::analysis_call{} : told);
      ASSERT_EQ(s->info[0], 0);
      EXPECT_EQ(its_own.has_value(), how == between::another_pass_told);
    }
    kept->last_reuse = {};
    const int code = kx_testing::exit_code_of([&] { s->factorise(&*kept, std::move(trial)); });
    ASSERT_EQ(code, -1) << run.out();
    ASSERT_EQ(s->info[0], 0);
    const bool arrays_hold_the_trial = how != between::another_pass && how != between::another_pass_told;
    EXPECT_EQ(kept->last_reuse.taken > 0, arrays_hold_the_trial);
    EXPECT_LE(lu_fixture::relative_error(s->solve(b), dense_solve(solved, b)), 1e-5);
  }
  fs::remove_all(dir);
  ngmnz::reset();
}

// A hand-over moved from is spent: it holds nothing, the take-over refuses
// it, and the factorisation handed it factorises afresh, its solution its
// own; the one it moved into is taken as before. Moved with the move left
// as the compiler makes it, the spent one kept its counts, controls and
// values' digest and lost its keep copy, which compared as equal: with a
// block to factorise it stopped with an internal error that named no
// misuse ("E-Trial factors out of step"), and for a lower triangular matrix
// with the trial's values kept apart its factors were taken over values
// they were not made of (info 0, the solution off by 62 times its size).
TEST(KeptStateRead, ASpentHandOverIsRefusedAndItsFactorisationIsItsOwn) {
  triplets lower;
  lower.n = 4;
  for (i32 j = 1; j <= 4; ++j)
    for (i32 i = j; i <= 4; ++i) lower.add(i, j, i == j ? static_cast<float>(j + 3) : 1.0F);
  const auto moved = [](triplets t, float by) {
    for (float& v : t.val) v *= by;
    return t;
  };
  struct spent_case {
    const char* what;
    triplets first;
    ma48mod::analysis_call call;
  };
  const spent_case cases[] = {
      {"a block to factorise", cycle(4, 1.0F), {.factorisation_takes_over = true}},
      {"lower triangular, the trial's values kept apart", lower,
       {.factorisation_takes_over = true, .trial_values_apart = true}},
  };
  const std::vector<double> b{1, -2, 3, -4};
  for (const auto& c : cases) {
    for (const bool stolen_taken : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (stolen_taken ? ", the one moved into" : ", the spent one"));
      kx_testing::fresh_run run;
      ma48mod::kept_analysis kept;
      {
        lu_fixture::step_factors first(c.first);
        first.analyse_and_factorise(kept);
        ASSERT_EQ(first.info[0], 0);
      }
      const triplets pass = moved(c.first, 1.1F);
      lu_fixture::step_factors s(pass);
      std::optional<ma48mod::trial_takeover> trial = s.analyse(kept, c.call);
      ASSERT_EQ(s.info[0], 0);
      ASSERT_TRUE(trial.has_value());
      std::optional<ma48mod::trial_takeover> stolen = std::move(trial);
      ASSERT_TRUE(trial.has_value());
      EXPECT_TRUE(trial->spent());
      EXPECT_FALSE(trial->values_in_place());
      EXPECT_FALSE(stolen->spent());
      EXPECT_FALSE(ma48mod::trial_factors_fit(*trial, ngmnz::step().contents, 4, 4, s.ne, ngmnz::mmnz48,
                                               &s.keep(1), s.cntl, s.icntl, &ngmnz::eqcoef(1)));
      kept.last_reuse = {};
      const int code = kx_testing::exit_code_of(
          [&] { s.factorise(&kept, stolen_taken ? std::move(stolen) : std::move(trial)); });
      ASSERT_EQ(code, -1) << run.out();
      ASSERT_EQ(s.info[0], 0);
      if (!stolen_taken) {
        EXPECT_EQ(kept.last_reuse.taken, 0);
      }
      EXPECT_LE(lu_fixture::relative_error(s.solve(b), dense_solve(pass, b)), 1e-5);
    }
  }
  ngmnz::reset();
}

// A loan of the final rows kept past its call, by a lambda's reference
// capture or by std::addressof (which the compiler cannot refuse where they
// are taken), is found ended when it is used: the use stops with an
// internal error that names it, after forget() too, instead of reading or
// writing rows that are gone (it ended in SIGSEGV). Within its call the
// same loan serves, and a lender's loan is lent once at a time.
TEST(KeptStateRead, ALoanKeptPastItsCallIsRefusedWhenUsed) {
  enum class kept_by { capture, address };
  enum class lender { final_rows, step_arrays };
  struct late_case {
    const char* what;
    kept_by by;
    lender from;
    bool forgotten;
    bool shift;
  };
  const late_case cases[] = {
      {"[&loan], its rows read", kept_by::capture, lender::final_rows, false, false},
      {"[&loan], a block shifted after forget()", kept_by::capture, lender::final_rows, true, true},
      {"std::addressof(loan), its rows read after forget()", kept_by::address, lender::final_rows, true, false},
      {"std::addressof(loan), a block shifted", kept_by::address, lender::final_rows, false, true},
      {"[&loan] of rows in the step's arrays, its rows read", kept_by::capture, lender::step_arrays, false, false},
      {"std::addressof(loan) of rows in the step's arrays, a block shifted", kept_by::address, lender::step_arrays,
       false, true},
  };
  std::int32_t step_rows[4] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run run;
    ma48mod::kept_analysis kept;
    std::function<void()> late;
    const auto keep_it = [&](const ma48mod::rows_loan& loan) {
      // Within its call the loan serves.
      if (c.from == lender::step_arrays) {
        EXPECT_EQ(loan.rows()[0], 1);
      }
      loan.shifted(0, 0, 0, [](const std::int32_t*) {});
      const auto use = [shift = c.shift](const ma48mod::rows_loan& l) {
        if (shift) {
          l.shifted(0, 1, 1, [](const std::int32_t*) {});
        } else {
          (void)l.rows();
        }
      };
      if (c.by == kept_by::capture) {
        late = [&loan, use] { use(loan); };
      } else {
        const ma48mod::rows_loan* at = std::addressof(loan);
        late = [at, use] { use(*at); };
      }
    };
    if (c.from == lender::final_rows) {
      kept.pattern.lend_final_rows(keep_it);
    } else {
      ma48mod::rows_loan::lend(step_rows, keep_it);
    }
    if (c.forgotten) kept.forget();
    ASSERT_TRUE(late);
    EXPECT_EQ(kx_testing::exit_code_of(late), 4);
    EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Rows used past their loan"));
    EXPECT_EQ(step_rows[0], 1);
  }
  // A loan lent again within its call.
  kx_testing::fresh_run run;
  ma48mod::kept_analysis kept;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kept.pattern.lend_final_rows([&](const ma48mod::rows_loan&) {
                kept.pattern.lend_final_rows([](const ma48mod::rows_loan&) {});
              });
            }),
            4);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Rows lent while they are lent"));
  // and lent again once that call is over.
  EXPECT_EQ(kx_testing::exit_code_of([&] { kept.pattern.lend_final_rows([](const ma48mod::rows_loan&) {}); }), -1);
}
