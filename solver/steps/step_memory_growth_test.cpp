// Memory growth in the middle of a step: the LHS the kernel held comes back
// unchanged in the larger arrays, and the forming of the redone step keeps
// the first attempt's right-hand side and scale factors.
#include "solver/steps/step_memory_growth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_lhs_forming.h"
#include "solver/steps/step_ma28.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

using entry = std::tuple<i32, i32, float>;  // column, row, value

// 60 unknowns, each equation tied to the next unknown (a cycle) and to two
// scattered ones: one irreducible block whose elimination fills in so much
// that neither its analysis nor its factorisation fits in arrays of twice
// its entries. The values differ by position, so a transpose shows.
constexpr i32 kGrowthN = 60;

float grid(i32 i, i32 j) {  // 1-based row and column
  if (i == j) return 10.0F + 0.1F * static_cast<float>(i);
  if (j == i % kGrowthN + 1) return -1.0F;
  if (j == (7 * i) % kGrowthN + 1 && j != i % kGrowthN + 1) return 0.5F + 0.01F * static_cast<float>(j);
  if (j == (13 * i + 5) % kGrowthN + 1 && j != i % kGrowthN + 1 && j != (7 * i) % kGrowthN + 1) return -0.75F;
  return 0.0F;
}
i32 count_entries() {
  i32 n = 0;
  for (i32 i = 1; i <= kGrowthN; ++i)
    for (i32 j = 1; j <= kGrowthN; ++j) n += grid(i, j) != 0.0F ? 1 : 0;
  return n;
}
const i32 kGrowthNe = count_entries();  // entries of the LHS

// The exogenous column of the whole system (variable s).
float exo(i32 i) { return i % 3 == 0 ? 0.0F : 0.5F * static_cast<float>(i) - 2.0F; }

class MemoryGrowthTest : public ::testing::Test {
 protected:
  MemoryGrowthTest() {
    ngdebg::debg.fill(0);
    nwnz = {};
    ngnzbg = {};
    zbnz2 = {};
    ngsin1 = {};
    ngmemwf::nzshm = 0;
    ngsim_kx_testing::install_model(kGrowthN, errmes_.ref());
    e2wk.e2kun = run_.new_unit();
    rt::open_spec spec{.name = "lhs.e2k", .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(e2wk.e2kun, spec).ok());
    e2wk.use2un = e2wk.e2kop = true;
  }
  ~MemoryGrowthTest() override {
    if (HasFailure()) std::cerr << run_.out();
    e2wk = {};
    ngmnz::reset();
    fvinc5::reset_state();
    fvinc1::reset_condensed_tables();
  }

  // The whole system, column-sorted with its exogenous column last, in
  // arrays of `cap` places, and a right-hand side in cumcol.
  void place_system(i32 cap) {
    ngsim_kx_testing::size_arrays(kGrowthN, cap, errmes_.ref());
    fvinc5::dkeep1 = 10 * kGrowthN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kGrowthN);
    i32 k = 0;
    for (i32 j = 1; j <= kGrowthN + 1; ++j) {
      fvinc5::colptr(j) = k + 1;
      for (i32 i = 1; i <= kGrowthN; ++i) {
        const float v = j <= kGrowthN ? grid(i, j) : exo(i);
        if (v == 0.0F) continue;
        ++k;
        ngmnz::eqcoef(k) = v;
        ngmnz::eqrow(k) = i;
        ngmnz::eqcol(k) = j;
      }
    }
    fvinc5::colptr(kGrowthN + 2) = k + 1;
    ngmnz::eqnz = k;
    for (i32 i = 1; i <= kGrowthN; ++i) fvinc5::cumcol(i, 1) = static_cast<float>(i) - 2.5F;
  }

  void form(bool use48, bool transpose, bool scaleq, bool itref) {
    ngsim_form_lhs(false, true, use48, false, transpose, scaleq, itref, false, 1, 1, 1, lhsnz_, lhnzor_, lhscst_,
                   lhsrst_, restore_, errmes_.ref());
  }
  void form_again(bool use48, bool transpose, bool itref, i32 restored) {
    ngsim_form_restored_lhs(false, use48, false, transpose, itref, false, lhsnz_, restored, lhscst_, lhsrst_,
                            restore_, errmes_.ref());
  }

  // Entries 1..n of the triplets, in column order.
  static std::vector<entry> lhs(i32 n) {
    std::vector<entry> v;
    for (i32 k = 1; k <= n; ++k) v.emplace_back(ngmnz::eqcol(k), ngmnz::eqrow(k), ngmnz::eqcoef(k));
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::vector<float> part(const rt::farray<float, 1>& a, i32 n) { return {&a(1), &a(1) + n}; }
  static std::vector<float> rhs() { return {&fvinc5::cumcol(1, 1), &fvinc5::cumcol(1, 1) + kGrowthN}; }

  // The by-blocks kernels of the unchanged family on the arrays as they are.
  void analyse(float full_from = 0.5F) {
    ma48i(cntl_.data(), icntl_.data());
    cntl_[0] = full_from;
    icntl_[0] = icntl_[1] = 0;  // no kernel messages
    ma48a(kGrowthN, kGrowthN, lhsnz_, 1, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), ngmnz::eqcol.data(),
          fvinc5::ikeep1.data(), cntl_.data(), icntl_.data(), fvinc5::iww.data(), info_.data(), rinfo_);
  }
  void factorise(i32 la = 0) {
    ma48b(kGrowthN, kGrowthN, lhsnz_, 1, la > 0 ? la : ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(),
          ngmnz::eqcol.data(), fvinc5::ikeep1.data(), cntl_.data(), icntl_.data(), fvinc5::simrw.data(),
          fvinc5::iww.data(), info_.data(), rinfo_);
  }

  // Factorises the LHS of entries `a` and checks that the factors solve it.
  void expect_factors_solve(const std::vector<entry>& a) {
    std::vector<float> x(kGrowthN), b(kGrowthN, 0.0F), err(3), w(8 * kGrowthN);
    for (i32 i = 0; i < kGrowthN; ++i) x[i] = 1.0F + 0.5F * static_cast<float>(i);
    for (const auto& [c, r, v] : a) b[r - 1] += v * x[c - 1];
    std::vector<float> sol(kGrowthN);
    std::vector<i32> iw(4 * kGrowthN);
    ma48c(kGrowthN, kGrowthN, false, 1, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::ikeep1.data(),
          cntl_.data(), icntl_.data(), b.data(), sol.data(), err.data(), w.data(), iw.data(), info_.data());
    for (i32 i = 0; i < kGrowthN; ++i) EXPECT_NEAR(sol[i], x[i], 1e-4F * (1.0F + std::fabs(x[i]))) << i;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  i32 lhsnz_ = 0, lhnzor_ = 0, lhscst_ = 0, lhsrst_ = 0;
  bool restore_ = false;
  std::array<float, 5> cntl_{};
  std::array<i32, 9> icntl_{};
  std::array<i32, 12> info_{};
  float rinfo_ = 0.0F;
};

// The by-blocks kernels run short in the analysis or in the factorisation,
// with the LHS cut from the whole system (its exogenous column dropped),
// transposed and scaled or not: each redo holds the same LHS, and forming
// it again keeps the right-hand side and the scale factors, until the step
// goes through.
TEST_F(MemoryGrowthTest, ByBlocksShortageRedoesTheStepWithTheSameLhs) {
  struct Case {
    const char* name;
    bool transpose, scaleq;
    lhs_save first_short;
  };
  const std::vector<Case> cases = {
      {"analysis", false, false, lhs_save::ma48_analysis},
      {"analysis, transposed and scaled", true, true, lhs_save::ma48_analysis},
      {"factorisation", false, false, lhs_save::ma48_factorisation},
      {"factorisation, transposed and scaled", true, true, lhs_save::ma48_factorisation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nwnz = {};
    ngmnz::numnwalnz = 0;
    run_.clear();
    // Twice the entries, what the checks before the analysis ask for; or
    // the room the analysis needs, found with ample arrays, which is less
    // than the factors need.
    i32 cap = 2 * kGrowthNe;
    if (c.first_short == lhs_save::ma48_factorisation) {
      place_system(40 * kGrowthNe);
      form(true, c.transpose, c.scaleq, false);
      analyse(1.0F);
      ASSERT_GE(info_[0], 0);
      ASSERT_GT(info_[3], info_[2]);
      cap = info_[2];
      run_.clear();
    }
    place_system(cap);
    form(true, c.transpose, c.scaleq, false);
    ASSERT_EQ(lhsnz_, kGrowthNe);
    const auto formed = lhs(lhsnz_);
    const auto rscal = part(fvinc5::rscal, kGrowthN), cscal = part(fvinc5::cscal, kGrowthN);
    const auto b = rhs();

    std::vector<lhs_save> shortages;
    for (;;) {
      ASSERT_LT(shortages.size(), 30U);
      lhs_save save = lhs_save::none;
      analyse(1.0F);
      if (info_[0] == -3) {
        save = lhs_save::ma48_analysis;
        nwnz.nwmnz = nwnz.nwmnz1 = info_[2];
      } else {
        ASSERT_GE(info_[0], 0);
        factorise();
        if (info_[0] == -3) {
          save = lhs_save::ma48_factorisation;
          nwnz.nwmnz = nwnz.nwmnz1 = info_[3];
        } else {
          ASSERT_GE(info_[0], 0);
          break;
        }
      }
      shortages.push_back(save);
      i32 restored = 0;
      const growth_next next = ngsim_memory_growth(save, false, false, false, true, kGrowthN, lhsnz_, lhnzor_, lhscst_,
                                                   lhsrst_, false, false, restored, errmes_.ref());
      EXPECT_EQ(next, growth_next::redo_restored);
      EXPECT_EQ(errmes_.trimmed(), "");
      EXPECT_EQ(restored, kGrowthNe);
      EXPECT_TRUE(nwnz.nwalnz);
      EXPECT_GE(ngmnz::mmnz, nwnz.nwmnz);
      EXPECT_GE(ngmnz::mmnz1, nwnz.nwmnz1);
      EXPECT_GE(ngmnz::mmnz2, nwnz.nwmnz1);
      EXPECT_EQ(lhs(restored), formed);

      nwnz.nwalnz = false;
      form_again(true, c.transpose, false, restored);
      EXPECT_EQ(lhsnz_, kGrowthNe);
      EXPECT_EQ(lhs(lhsnz_), formed);
      EXPECT_EQ(part(fvinc5::rscal, kGrowthN), rscal);
      EXPECT_EQ(part(fvinc5::cscal, kGrowthN), cscal);
      EXPECT_EQ(rhs(), b);
      // The column starts of the redone LHS are those of the first attempt.
      for (i32 j = 1; j <= kGrowthN; ++j) {
        for (i32 k = fvinc5::colptr(j); k < fvinc5::colptr(j + 1); ++k) EXPECT_EQ(ngmnz::eqcol(k), j);
      }
      EXPECT_EQ(fvinc5::colptr(kGrowthN + 1), kGrowthNe + 1);
    }
    ASSERT_FALSE(shortages.empty());
    EXPECT_EQ(shortages.front(), c.first_short);
    EXPECT_EQ(nwnz.nmnzal, static_cast<i32>(shortages.size()) + 1);
    EXPECT_EQ(ngmnz::numnwalnz, static_cast<i32>(shortages.size()));
    for (std::size_t r = 2; r <= shortages.size() + 1; ++r)
      EXPECT_THAT(lines(), Contains(" (Redoing simulation with MMNZ allocation number " + std::to_string(r) + ".)"));
    EXPECT_THAT(lines(), Contains(HasSubstr("transpose")).Times(c.transpose ? 1 : 0));
    expect_factors_solve(formed);
  }
}

// The older kernels carry their tail copy over: a step redone as often as
// the analysis asks, each time with the next allocation number, solves the
// LHS of the first attempt.
TEST_F(MemoryGrowthTest, OlderKernelsRedoFromTheirCopyUntilTheStepFits) {
  bdma28();
  bdma30();
  bdmc23();
  fvinc5::simrw = rt::farray<float, 1>(5 * kGrowthN);
  place_system(2 * kGrowthNe);
  form(false, true, true, true);
  ASSERT_EQ(lhnzor_, kGrowthNe);
  const auto formed = lhs(lhsnz_);
  const auto b = rhs();
  const auto rscal = part(fvinc5::rscal, kGrowthN);
  i32 strank = 0;
  ma28_least_sizes least;
  int redos = 0;
  for (;; ++redos) {
    ASSERT_LT(redos, 10);
    bool nd28a = true;
    const ma28_next next =
        ngsim_ma28(nd28a, false, kGrowthN, lhsnz_, lhscst_, lhsrst_, 0, "PIV1", "ng", 0.1F, 0.0F, 2026, 1, 0, strank,
                   nwnz.nwmnz, nwnz.nwmnz1, zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, least, errmes_.ref());
    if (next == ma28_next::statistics) break;
    ASSERT_EQ(next, ma28_next::memory_growth);
    i32 restored = 0;
    ASSERT_EQ(ngsim_memory_growth(lhs_save::ma28, false, false, false, false, kGrowthN, lhsnz_, lhnzor_, lhscst_,
                                  lhsrst_, true, false, restored, errmes_.ref()),
              growth_next::redo_restored);
    EXPECT_EQ(lhs(restored), formed);
    form_again(false, true, true, restored);
    EXPECT_EQ(lhscst_, ngmnz::mmnz1 - kGrowthNe + 1);
    EXPECT_EQ(lhsrst_, ngmnz::mmnz - kGrowthNe + 1);
  }
  ASSERT_GE(redos, 2);
  for (int r = 2; r <= redos + 1; ++r)
    EXPECT_THAT(lines(), Contains(" (Redoing simulation with MMNZ allocation number " + std::to_string(r) + ".)"));
  EXPECT_EQ(rhs(), b);
  EXPECT_EQ(part(fvinc5::rscal, kGrowthN), rscal);

  // The factors solve the first attempt's LHS.
  std::vector<float> x(kGrowthN), rhs_(kGrowthN, 0.0F), w(kGrowthN);
  for (i32 i = 0; i < kGrowthN; ++i) x[i] = 2.0F - static_cast<float>(i);
  for (const auto& [c, r, v] : formed) rhs_[r - 1] += v * x[c - 1];
  ma28c(kGrowthN, ngmnz::eqcoef.data(), lhscst_ - 1, ngmnz::eqcol.data(), fvinc5::ikeep1.data(), rhs_.data(), w.data(),
        1);
  for (i32 i = 0; i < kGrowthN; ++i) EXPECT_NEAR(rhs_[i], x[i], 1e-4F * (1.0F + std::fabs(x[i]))) << i;
}

TEST_F(MemoryGrowthTest, RedoWithoutSavingAndTheStops) {
  // The reading of a stored LU decomposition saves nothing and reads
  // nothing back: the redo builds the step afresh. With the LHS memory
  // shared, the largest capacities follow the new ones.
  place_system(3 * kGrowthNe);
  ngmemwf::nzshm = 1;
  ngnzbg.mmnzbig = ngnzbg.mmnz1big = ngnzbg.mmnz2big = 3 * kGrowthNe;
  nwnz.nwmnz = nwnz.nwmnz1 = 4 * kGrowthNe;
  i32 restored = -1;
  EXPECT_EQ(ngsim_memory_growth(lhs_save::none, true, false, false, true, kGrowthN, 0, 0, 0, 0, false, false, restored,
                                errmes_.ref()),
            growth_next::redo_fresh);
  EXPECT_EQ(restored, 0);
  EXPECT_TRUE(nwnz.nwalnz);
  EXPECT_GE(ngmnz::mmnz, 4 * kGrowthNe);
  EXPECT_EQ(ngnzbg.mmnzbig, ngmnz::mmnz);
  EXPECT_EQ(ngnzbg.mmnz1big, ngmnz::mmnz1);
  EXPECT_EQ(ngnzbg.mmnz2big, ngmnz::mmnz2);
  ngmemwf::nzshm = 0;
  EXPECT_THAT(lines(), Contains(" (Redoing simulation with MMNZ allocation number 2.)"));

  struct Case {
    const char* name;
    lhs_save save;
    bool uselu, test, itref, e2k_open;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"comparison of LU alternatives", lhs_save::ma48_analysis, false, true, false, true,
       "E-Need to redo testing since MMNZ not large enough"},
      {"no save without an LU file", lhs_save::none, false, false, false, true, "E-Expect USELU to be true here"},
      {"older kernels, copy without the file", lhs_save::ma28, false, false, true, false,
       "E-Expect E2KOP to be true"},
      {"by-blocks kernels without the file", lhs_save::ma48_factorisation, false, false, false, false,
       "E-Expect E2KOP to be true"},
      {"older kernels without a copy", lhs_save::ma28, false, false, false, true, "E-Must increase MMNZ or MMNZ1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place_system(3 * kGrowthNe);
    run_.clear();
    errmes_.blank();
    e2wk.e2kop = c.e2k_open;
    nwnz.nwmnz = 70;
    nwnz.nwmnz1 = 80;
    const int code = kx_testing::exit_code_of([&] {
      ngsim_memory_growth(c.save, c.uselu, c.test, false, true, kGrowthN, 10, 10, 3 * kGrowthNe - 9, 3 * kGrowthNe - 9,
                          c.itref, false, restored, errmes_.ref());
    });
    EXPECT_GT(code, 0);
    EXPECT_EQ(errmes_.trimmed(), c.message);
    EXPECT_EQ(ngmnz::mmnz, 3 * kGrowthNe);  // nothing reallocated
  }
  e2wk.e2kop = true;
  // Without a copy the user is told what to set.
  const auto l = lines();
  EXPECT_THAT(l, Contains(" You need to increase MMNZ and MMNZ1 to at least"));
  EXPECT_THAT(l, Contains(R"(    70 and 80 respectively.)"));
  EXPECT_THAT(l, Contains(R"(    Use "start with MMNZ" and "start with MMNZ1".)"));
  EXPECT_THAT(l, Contains("    software would increase these automatically for you.]"));
}

// A layout that does not give back every entry the kernel held is a
// program defect, found before anything is reallocated.
TEST_F(MemoryGrowthTest, LayoutMissingEntriesStopsBeforeReallocating) {
  place_system(20 * kGrowthNe);
  form(true, false, false, false);
  analyse();
  ASSERT_GE(info_[0], 0);
  // The last column's range cut short by one entry.
  fvinc5::ikeep1(5 * kGrowthN + 1) -= 1;
  nwnz.nwmnz = nwnz.nwmnz1 = 30 * kGrowthNe;
  i32 restored = 0;
  const int code = kx_testing::exit_code_of([&] {
    ngsim_memory_growth(lhs_save::ma48_factorisation, false, false, false, true, kGrowthN, lhsnz_, lhnzor_, 0, 0, false,
                        false, restored, errmes_.ref());
  });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Expect NZHERE=LHNZOR");
  EXPECT_EQ(ngmnz::mmnz, 20 * kGrowthNe);
}

}  // namespace
