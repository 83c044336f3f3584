// The solve and the end of a step of the by-blocks / older-kernels step
// solver: the older kernels' solve with and without the tail copy, and the
// pivot work file at the end of the simulation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/lu/ma28_path.h"
#include "solver/steps/step_factorise.h"
#include "solver/steps/step_solve_end.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The system is kept small enough to check by hand: kA has 9 nonzeros, and its zero in position
// (1,1) rules out eliminating in the natural order.
constexpr i32 kSolveEndN = 4;
constexpr i32 kCap = 64;

// A 4 x 4 system with a zero pattern that needs pivoting, and the solution
// the tests look for (A x = -b).
const double kA[kSolveEndN][kSolveEndN] = {
    {0.0, 2.0, 0.0, 1.0}, {3.0, 0.5, 0.0, 0.0}, {0.0, 1.0, 4.0, 0.0}, {1.0, 0.0, 2.0, 5.0}};
// All four values differ in size and sign, so a solution returned in the wrong order or with the
// wrong sign cannot pass.
const double kSolveEndX[kSolveEndN] = {1.5, -2.0, 0.25, 3.0};

// Drives the older kernels without the rest of a step: factorise() fills the nonzero arrays and
// the right-hand side, solve() hands them to ngsim_solve, and the answer comes back in cumcol. The
// model, sizes and options live in namespace-level state, so the constructor sets them up and the
// destructor clears them for the next test.
class OlderKernelsStep : public ::testing::Test {
 protected:
  OlderKernelsStep() {
    ngsim_kx_testing::install_model(kSolveEndN, errmes_.ref());
    ngsim_kx_testing::size_arrays(kSolveEndN, kCap, errmes_.ref());
    ngsim_kx_testing::reset_step_solver_state();
    // With one solution and one subinterval, ngsim_last_pass reduces to kstepa == npassa, which
    // the end-of-step tests use to choose the last pass.
    ngrun1::kmstsl = ngrun1::ksint = ngrun1::nsint = 1;
    ngrun1::kstep = 2;
    ngrun1::nstep = 3;
    fvinc5::nmstsl = 1;
    bdma28();
    bdma30();
    bdmc23();
  }
  ~OlderKernelsStep() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    zbwens = {};
  }

  // The stored matrix R A C (its transpose with `trans`) factorised by the
  // older kernels in front of a tail copy of `tail` entries' room (0: no
  // tail); the tail holds the stored matrix unless `spoil` changes one value.
  void factorise(bool trans, bool scaled, bool tail, bool spoil = false) {
    // Triplets are gathered row by row from kA. With `trans` the two indices change places while
    // the value stays, so the entry 2.0 at (1,2) is stored at (2,1).
    std::vector<i32> r, c;
    std::vector<float> v;
    for (i32 i = 0; i < kSolveEndN; ++i)
      for (i32 j = 0; j < kSolveEndN; ++j)
        if (kA[i][j] != 0.0) {
          // Row and column factors multiply each entry: for (1,2) this is 2.0 * 2.0 * 8.0 = 32.
          // The factors are always taken by the indices of kA, also when the stored matrix is its
          // transpose.
          const double s = scaled ? rs_[i] * cs_[j] : 1.0;
          r.push_back(trans ? j + 1 : i + 1);
          c.push_back(trans ? i + 1 : j + 1);
          v.push_back(static_cast<float>(kA[i][j] * s));
        }
    nz_ = static_cast<i32>(v.size());
    for (i32 i = 1; i <= kSolveEndN; ++i) {
      // With the transpose the row factors scale the stored columns.
      fvinc5::rscal(i) = static_cast<float>(trans ? cs_[i - 1] : rs_[i - 1]);
      fvinc5::cscal(i) = static_cast<float>(trans ? rs_[i - 1] : cs_[i - 1]);
    }
    // The tail ends exactly on the last element in use. With mmnz1 = 64 and 9 entries it takes 56
    // to 64; a start of mmnz1 + 1 means there is no tail.
    lhscst_ = tail ? ngmnz::mmnz1 - nz_ + 1 : ngmnz::mmnz1 + 1;
    lhsrst_ = tail ? ngmnz::mmnz - nz_ + 1 : ngmnz::mmnz + 1;
    for (i32 k = 0; k < nz_; ++k) {
      ngmnz::eqcoef(k + 1) = v[k];
      ngmnz::eqrow(k + 1) = r[k];
      ngmnz::eqcol(k + 1) = c[k];
      if (tail) {
        // The spoiled tail has its first value doubled, from 2.0 to 4.0 at (1,2). The copy at the
        // front, which the kernel factorises, keeps the right value, so factors and tail disagree
        // in one equation.
        ngmnz::eqcoef(lhscst_ + k) = (spoil && k == 0) ? 2.0F * v[k] : v[k];
        ngmnz::eqrow(lhsrst_ + k) = r[k];
        ngmnz::eqcol(lhscst_ + k) = c[k];
      }
    }
    std::vector<i32> iw(8 * kSolveEndN);
    std::vector<float> w(kSolveEndN);
    i32 iflag = 0;
    // The lengths given to the kernel stop one element short of the tail, so fill-in created
    // during the factorisation cannot run over the copy.
    ma28ax(kSolveEndN, nz_, &ngmnz::eqcoef(1), lhscst_ - 1, &ngmnz::eqrow(1), lhsrst_ - 1, &ngmnz::eqcol(1), 0.1F,
           &fvinc5::ikeep1(1), iw.data(), w.data(), iflag);
    // Zero rules out warnings as well as errors, since the kernel reports a singular or otherwise
    // doubtful matrix through a nonzero flag.
    ASSERT_EQ(iflag, 0);
    for (i32 i = 1; i <= kSolveEndN; ++i) {
      // The right-hand side comes from the plain kA whatever was stored, so the solve has to undo
      // scaling and transposition itself. It goes in negated: A x is (-1, 3.5, -1, 17), and cumcol
      // receives (1, -3.5, 1, -17).
      double b = 0.0;
      for (i32 j = 0; j < kSolveEndN; ++j) b += kA[i - 1][j] * kSolveEndX[j];
      fvinc5::cumcol(i, 1) = static_cast<float>(-b);
    }
  }

  void solve(bool trans, bool scaled) {
    ngsim_solve("ng", false, scaled, trans, 2, lhscst_, lhsrst_, tail_count(), cntl_, icntl_, info_, errmes_.ref());
  }
  // Recovers from the start position whether factorise() laid down a tail, so the count handed to
  // the solve cannot disagree with the arrays.
  i32 tail_count() const { return lhscst_ <= ngmnz::mmnz1 ? nz_ : 0; }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The factors are powers of two, so scaling the entries of kA is exact in single precision and
  // adds no rounding of its own to the comparison.
  const double rs_[kSolveEndN] = {2.0, 0.5, 1.0, 4.0};
  const double cs_[kSolveEndN] = {1.0, 8.0, 0.25, 0.5};
  i32 nz_ = 0, lhscst_ = 0, lhsrst_ = 0;
  float cntl_[5] = {};
  i32 icntl_[9] = {};
  i32 info_[12] = {};
};

struct older_case {
  const char* name;
  bool trans, scaled, itref;
};

TEST_F(OlderKernelsStep, SolvesWithTheOlderFactorsInFrontOfTheTail) {
  const older_case cases[] = {{"plain, no tail", false, false, false},
                              {"refined on the tail copy", false, false, true},
                              {"transposed", true, false, false},
                              {"scaled", false, true, false},
                              {"scaled transposed refined", true, true, true}};
  for (const older_case& c : cases) {
    SCOPED_TRACE(c.name);
    ngpf1.itref = c.itref;
    // The refinement flag also decides whether a tail is written, because refinement needs the
    // unfactorised matrix, which the factors have overwritten at the front.
    factorise(c.trans, c.scaled, c.itref);
    solve(c.trans, c.scaled);
    EXPECT_THAT(errmes_.view(), Not(HasSubstr("E-")));
    for (i32 i = 1; i <= kSolveEndN; ++i) EXPECT_NEAR(fvinc5::cumcol(i, 1), kSolveEndX[i - 1], 1e-4) << i;
  }
  // The output is not cleared between the cases, so this shows that the message appeared at least
  // once, not once per case.
  EXPECT_THAT(run_.out(), HasSubstr("(Cumulative solution obtained.)"));
}

TEST_F(OlderKernelsStep, ResidualWarningsReadTheTailCopy) {
  ngpf1.wrnens = true;
  factorise(false, false, true);
  solve(false, false);
  EXPECT_EQ(zbwens.nwens, 0);
  // A tail that no longer matches the factors: the equation of the changed
  // entry is reported as not satisfied.
  factorise(false, false, true, true);
  // The solution is still right for the factors, but the first equation read from the tail gives 4
  // * (-2) + 3 = -5 where -1 is needed, a residual far above rounding.
  solve(false, false);
  EXPECT_GE(zbwens.nwens, 1);
  EXPECT_THAT(run_.out(), HasSubstr("of the LHS is not satisfied accurately."));
}

// ---- The end of a step.

class StepEnd : public OlderKernelsStep {
 protected:
  // The base constructor has already reset ngpf1 and nglg1, so the reuse of pivots and the
  // open-file flag have to be set here, after it.
  StepEnd() {
    ngpf1.rupiv = true;
    ngun1.pwkun = kx_testing::file_run::new_unit();
    rt::open_spec spec{.name = "pwk", .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(ngun1.pwkun, spec).ok());
    nglg1.pwkop = true;
    for (i32 i = 1; i <= kSolveEndN; ++i) fvinc5::cumcol(i, 1) = 1.0F;  // sum 4
  }
  // Asks the unit itself and not nglg1.pwkop, so the tests can check that the flag and the real
  // state of the file agree.
  bool pivot_file_open() const {
    rt::unit_info u;
    (void)rt::inquire_unit(ngun1.pwkun, u);
    return u.opened;
  }
  // Tells a file closed with "keep" from one closed with "delete"; both leave the unit closed.
  bool pivot_file_exists() const {
    rt::file_info f;
    (void)rt::inquire_file("pwk", f);
    return f.exists;
  }
};

struct end_case {
  const char* name;
  i32 kstepa;
  bool autacc, cpdoap, keep;
  bool open_after, exists_after;
};

TEST_F(StepEnd, PivotWorkFileAfterTheLastPass) {
  const end_case cases[] = {{"not the last pass", 2, false, false, false, true, true},
                            {"last pass", 3, false, false, false, false, false},
                            {"last pass, debug 124 keeps it", 3, false, false, true, false, true},
                            {"automatic accuracy", 3, true, false, false, true, true},
                            {"approximate complementarity run", 3, false, true, false, true, true}};
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that closes the file leaves the next one without it, so file and flag are put back
    // together. Without this the end of the step would skip its pivot file branch, and the later
    // cases would test nothing.
    if (!pivot_file_open()) {
      rt::open_spec spec{.name = "pwk", .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                         .form = rt::form_kind::unformatted};
      ASSERT_TRUE(rt::open_unit(ngun1.pwkun, spec).ok());
      nglg1.pwkop = true;
    }
    cplog1.cpdoap = c.cpdoap;
    ngdebg::debg(124) = c.keep ? 1 : 0;
    // Equal to the sum of the four ones in cumcol, so the comparison between passes finds no
    // variation and the case depends on the file handling alone.
    float prevas = 4.0F;
    ngsim_end_step(c.kstepa, 3, "u", 0, "SHOC", c.autacc, 0.0, 1.0, false, prevas, errmes_.ref());
    EXPECT_EQ(pivot_file_open(), c.open_after);
    EXPECT_EQ(nglg1.pwkop, c.open_after);
    EXPECT_EQ(pivot_file_exists(), c.exists_after);
    EXPECT_EQ(prevas, 4.0F);
  }
}

TEST_F(StepEnd, VariationBetweenPassesIsWarnedBeyondAFactorOfTwo) {
  float prevas = 2.0F;  // this pass sums to 4: exactly twice, no warning
  ngsim_end_step(2, 3, "u", 0, "SHOC", false, 0.0, 1.0, false, prevas, errmes_.ref());
  EXPECT_THAT(run_.out(), Not(HasSubstr("Variation in endogenous values")));
  EXPECT_EQ(prevas, 4.0F);
  // The call above replaced prevas by 4, so it is set again. The ratio is now 4 / 1.99, about
  // 2.01, just past the limit.
  prevas = 1.99F;
  ngsim_end_step(2, 3, "u", 0, "SHOC", false, 0.0, 1.0, false, prevas, errmes_.ref());
  EXPECT_THAT(run_.out(), HasSubstr("Variation in endogenous values"));
  EXPECT_EQ(errmes_.view().substr(0, 39), "W-Variation in solutions between passes");
  // A Newton correction pass reports the correction instead.
  run_.clear();
  // A previous sum of 100 against 4 is far outside a factor of two, so the missing variation
  // message must come from the Newton correction and not from close values.
  prevas = 100.0F;
  ngsim_end_step(2, 3, "n", 1, "SHOC", false, 0.0, 1.0, false, prevas, errmes_.ref());
  EXPECT_THAT(run_.out(), HasSubstr("Sum of absolute values of endogenous variables for Newton correction is"));
  EXPECT_THAT(run_.out(), Not(HasSubstr("Variation in endogenous values")));
}

// ---- Pieces of the factorisation phase.

TEST(FactoriseJob, FollowsTheAnalysisAndTheModifiedSequence) {
  kx_testing::fresh_run run;
  struct job_case {
    bool nd48a, debug53, modify, allabove, orig;
    i32 job;
    const char* message;
  };
  // The rows show which flag wins: a new analysis or option 53 gives job 1 without a message, and
  // a modified sequence matters only when neither is set. The last two rows differ in `orig`
  // alone, which turns job 81 into 1 under the same message.
  const job_case cases[] = {
      {true, false, true, false, false, 1, ""},
      {false, true, false, false, false, 1, ""},
      {false, false, false, false, false, 2, " (Calculating the LU decomposition reusing pivots.)"},
      {false, false, true, true, false, 2, " (Calculating the LU decomposition reusing pivots.)"},
      {false, false, true, false, false, 81, " [Calling MA48B with JOB=1 - partial reuse of pivots]"},
      {false, false, true, false, true, 1, " [Calling MA48B with JOB=1 - partial reuse of pivots]"},
  };
  for (const job_case& c : cases) {
    run.clear();
    EXPECT_EQ(ngsim_factorise_job(c.nd48a, c.debug53, c.modify, c.allabove, c.orig), c.job);
    if (*c.message == '\0') {
      EXPECT_EQ(run.out(), "");
    } else {
      EXPECT_THAT(run.out(), HasSubstr(c.message));
    }
  }
}

TEST(ValuesForSave, MoveUpWithoutRepeatingOverlappingValues) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Two rows, five entries: the ranges 1..5 and 3..7 overlap.
  rt::farray<float, 1> a(8);
  rt::farray<i32, 1> col(8);
  for (i32 k = 1; k <= 5; ++k) a(k) = static_cast<float>(k);
  // A marker just behind the target range 3..7; it must survive the move.
  a(8) = -1.0F;
  col(1) = 1;
  col(2) = 2;
  ngsim_values_for_save(2, 5, 10, a, col, errmes.ref());
  // Elements 3 to 7 hold the five values in order. A plain copy from the front would have put 1
  // into a(3) before reading it, giving 1 again in a(5). The first two elements no longer hold 1
  // and 2, so the front is not a usable copy afterwards.
  const float want[] = {4, 5, 1, 2, 3, 4, 5, -1};
  for (i32 k = 1; k <= 8; ++k) EXPECT_EQ(a(k), want[k - 1]) << k;
}

TEST(ValuesForSave, StopsWhenTheArraysCannotHoldTheMove) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<float, 1> a(8);
  rt::farray<i32, 1> col(8);
  col.fill(1);
  // Five values need a capacity of 10, twice their number, as in the test above; 9 is one short
  // and must end the program.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngsim_values_for_save(2, 5, 9, a, col, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.view().substr(0, 21), "E-MMNZ,LHNZOR problem");
  // Room by the capacity, but the move would leave the array.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngsim_values_for_save(4, 5, 10, a, col, errmes.ref()); }), -1);
}

TEST(FactoriseNeedsRoom, AsksForTheKernelsLengthAndOnlyRaisesTheMinima) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  nwnz = {};
  zbnz2 = {};
  // Starts above the request of 120, so the check below can tell raising a minimum from
  // overwriting it.
  zbnz2.minnz1 = 500;
  ngsim_factorise_needs_room(120, 100, 100, 200, true, errmes.ref());
  EXPECT_EQ(nwnz.nwmnz, 120);
  EXPECT_EQ(nwnz.nwmnz1, 120);
  EXPECT_EQ(zbnz2.minnz, 120);
  EXPECT_EQ(zbnz2.minnz1, 500);
  EXPECT_THAT(run.out(), HasSubstr(" [NGSIM. Need to increase MMNZ etc found in MA48B.]"));
  // Within all three capacities: the kernel's request makes no sense.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngsim_factorise_needs_room(100, 100, 100, 200, false, errmes.ref()); }),
            -1);
  EXPECT_EQ(errmes.view().substr(0, 33), "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48");
  // These requests are shared state; left set, they would look like a pending demand for memory to
  // whatever runs next.
  nwnz = {};
  zbnz2 = {};
}

}  // namespace
