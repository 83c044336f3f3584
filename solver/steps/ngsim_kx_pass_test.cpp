// Whole passes of the own-LU step solver on small systems placed straight
// into the nonzero arrays, checked against a dense solve in double
// precision made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/equations_file.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

using matrix = std::vector<std::vector<double>>;

// x with A x = -b.
std::vector<double> dense_solve(matrix a, std::vector<double> b) {
  for (double& v : b) v = -v;
  return kx_testing::dense_solve(std::move(a), std::move(b));
}

// The arguments of one pass, with the values of a plain later pass.
struct pass_args {
  std::string caller = "ng";
  bool lhrhdn = true, use48 = false, scaleq = false, rustp1 = false, transpose = false;
  std::string newtan = "u";
  std::int32_t kstepa = 2, npassa = 3, newtcn = 0, ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool rhonew = false;
  std::int32_t strhnz = 0;
  float prevas = 0.0F;
};

class PassTest : public ::testing::Test {
 protected:
  PassTest() {
    ngsim_kx_testing::install_model(n_, errmes_.ref());
    ngsim_kx_testing::size_arrays(n_, 64, errmes_.ref());
    ngsim_kx_testing::reset_step_solver_state();
    ngpf1.uma28 = 0.1F;
    ngrun1::kmstsl = ngrun1::ksint = ngrun1::nsint = 1;
    ngrun1::kstep = 2;
    ngrun1::nstep = 3;
    ngrun1::usoebc = false;
    fvinc5::nmstsl = 1;
    fvinc1::method = "euler";
    m_ma50flo::kxluoptimize = false;
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
  }
  ~PassTest() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    termination_types::state = {};
  }

  void place(const matrix& a, const std::vector<double>& b) { ngsim_kx_testing::place_lhs(a, b); }

  void pass(pass_args& a) {
    rt::ftext<77> sbtdes;
    ngsim_kx::ngsim_opt(kept_, a.caller, a.lhrhdn, a.use48, a.scaleq, a.rustp1, "", sbtdes, a.transpose, a.newtan,
                        a.kstepa, a.npassa, a.newtcn, a.ksinta, a.autacc, a.sidone, a.silen, a.rhonew, a.strhnz, 0,
                        a.prevas, "", "", false, false, errmes_.ref());
  }

  void expect_solution(const std::vector<double>& x, double tol = 1e-5) {
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_NEAR(fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1), x[i], tol * (1.0 + std::fabs(x[i]))) << i;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The run's kept analysis and pivots, this test's own.
  ma48mod::kept_analysis kept_;
  std::int32_t n_ = 4;
  const matrix a_{{4, 1, 0, 0}, {1, -3, 2, 0}, {0, 2, 5, -1}, {1, 0, -1, 2}};
  const std::vector<double> b_{1, -2, 3, 0.5};
};

TEST_F(PassTest, SolvesLikeADenseSolve) {
  struct variant {
    const char* name;
    bool scaleq, transpose;
  };
  for (const variant v : {variant{"plain", false, false}, variant{"scaled", true, false},
                          variant{"transposed", false, true}, variant{"scaled and transposed", true, true}}) {
    ngsim_kx_testing::size_arrays(n_, 64, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
    place(a_, b_);
    run_.clear();
    pass_args p;
    p.scaleq = v.scaleq;
    p.transpose = v.transpose;
    p.prevas = 1.5F;  // near the solution's sum: no warning
    pass(p);
    EXPECT_EQ(errmes_.trimmed(), "") << v.name;
    EXPECT_TRUE(p.use48);
    expect_solution(dense_solve(a_, b_));
    const auto out = lines();
    EXPECT_THAT(out, Contains(" (Beginning simulation for pass number 2 of a 3-pass simulation.)")) << v.name;
    EXPECT_THAT(out, Contains(" [KSTEPA=2, NPASSA=3]"));
    EXPECT_THAT(out, Contains(" (Calculating the LU decomposition.)"));
    EXPECT_THAT(out, Contains(" [Calling MA48BG.]"));
    EXPECT_EQ(run_.out().find("[Have formed transpose of LHS matrix.]") != std::string::npos, v.transpose);
    EXPECT_THAT(run_.out(), HasSubstr("(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is "));
  }
}

TEST_F(PassTest, TimesAndProgressWhenAsked) {
  ngpf1.rcpu = true;
  cplog4.autac0 = true;
  place(a_, b_);
  pass_args p;
  p.sidone = 0.5;
  p.silen = 0.25;
  p.prevas = 1.5F;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  const std::string out = run_.out();
  EXPECT_THAT(out, HasSubstr("  [CPU time for KXLU analysis is "));
  EXPECT_THAT(out, HasSubstr("Elapsed time for  KXLU analysis is:"));
  EXPECT_THAT(out, HasSubstr("  [CPU time for MA48B is "));
  EXPECT_THAT(out, HasSubstr("Elapsed time for MA48B is:"));
  EXPECT_THAT(out, HasSubstr(" [CPU time for LU decomposition is "));
  EXPECT_THAT(out, HasSubstr("Elapsed time for LU decomposition is:"));
  EXPECT_THAT(lines(), Contains(" [Completed 50.00000 percent of the whole sim. Subint 1 will do 25.00000.]"));
}

TEST_F(PassTest, FirstPassOfALaterSolutionTakesWhatTheFirstSolved) {
  fvinc5::nmstsl = 3;
  ngrun1::kmstsl = 2;
  for (std::int32_t i = 1; i <= n_; ++i) {
    fvinc5::mstsol(i, 1, 2) = static_cast<float>(i) - 2.5F;
    fvinc5::cumcol(i, 1) = 99.0F;
  }
  pass_args p;
  p.kstepa = 1;
  p.newtan = "n";
  pass(p);
  for (std::int32_t i = 1; i <= n_; ++i) EXPECT_EQ(fvinc5::cumcol(i, 1), static_cast<float>(i) - 2.5F);
  EXPECT_EQ(p.prevas, 4.0F);
  EXPECT_THAT(run_.out(), Not(HasSubstr("Beginning")));
  EXPECT_THAT(run_.out(), Not(HasSubstr("LU decomposition")));
}

TEST_F(PassTest, NewtonPassesAreCountedWhileTheyFollowOneAnother) {
  pass_args p;
  std::vector<std::int32_t> counts;
  for (const char* action : {"n", "n", "u", "n"}) {
    place(a_, b_);
    p.newtan = action;
    pass(p);
    counts.push_back(p.newtcn);
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 0, 1}));
  EXPECT_THAT(lines(), Contains(" [After Newton correction number 2 after 2 Euler steps.]"));
}

TEST_F(PassTest, EmptyRowStopsOrComesBack) {
  matrix a = a_;
  a[2] = {0, 0, 0, 0};
  place(a, b_);
  pass_args p;
  EXPECT_EQ(kx_testing::exit_code_of([&] { pass(p); }), 1);
  EXPECT_THAT(lines(), Contains("  The LHS Matrix must be singular because"));
  EXPECT_THAT(lines(), Contains("   at least one row or column contains no entries."));
  EXPECT_TRUE(ngsin1.lhsing);

  // With the caller handling singular matrices the stop comes back.
  ngsim_kx_testing::size_arrays(n_, 64, errmes_.ref());
  ngsin1 = {};
  place(a, b_);
  termination_types::activate_error_handling("ngfveqb1_sing");
  errmes_ = "";
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "E-One row or column of LHS Matrix has no entries");
  EXPECT_TRUE(ngsin1.lhsing);
}

TEST_F(PassTest, SingularLeftHandSidesAreReportedAndComeBack) {
  struct singular {
    const char* name;
    matrix a;
    const char* message;
    std::vector<const char*> lines;
  };
  const std::vector<singular> cases = {
      // Rows 1 and 2 can only be matched with x("r1").
      {"structurally",
       {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 2, 3}},
       "E-LHS structurally singular",
       {" Structural rank is 3. Hence rank deficiency is 1."}},
      // Row 4 is twice row 3.
      {"numerically",
       {{4, 1, 0, 0}, {1, -3, 2, 0}, {0, 2, 5, -1}, {0, 4, 10, -2}},
       "E-LHS numerically singular",
       {" %% The LHS matrix is numerically singular in this multi-step calculation."}},
  };
  termination_types::activate_error_handling("ngfveqb1_sing");
  for (const auto& c : cases) {
    ngsim_kx_testing::size_arrays(n_, 64, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
    ngsin1 = {};
    place(c.a, b_);
    run_.clear();
    errmes_ = "";
    pass_args p;
    pass(p);
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
    EXPECT_TRUE(ngsin1.lhsing) << c.name;
    for (const char* l : c.lines) EXPECT_THAT(lines(), Contains(l)) << c.name;
    EXPECT_THAT(run_.out(), Not(HasSubstr("Cumulative solution obtained"))) << c.name;
  }
}

TEST_F(PassTest, CapacitiesBelowTwiceTheEntriesStop) {
  ngsim_kx_testing::size_arrays(n_, 20, errmes_.ref());
  place(a_, b_);  // 11 entries
  pass_args p;
  EXPECT_EQ(kx_testing::exit_code_of([&] { pass(p); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-MMNZ,1,2/LHSNZ problem");
}

TEST_F(PassTest, SystemWithoutEquations) {
  ngsim_kx_testing::install_model(0, errmes_.ref());
  ngsim_kx_testing::size_arrays(0, 8, errmes_.ref());
  pass_args p;
  p.prevas = 0.0F;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  EXPECT_EQ(p.prevas, 0.0F);
}

using ngsim_kx_testing::write_shock_total;

TEST_F(PassTest, FactorsOfTheFirstPassServeARedoneSubinterval) {
  // The whole system: A and the exogenous column c of s.
  const std::vector<double> c{1.0, 0.0, -2.0, 0.5};
  write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
  ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
  ngun1.ewkun = ngsim_kx_testing::open_step_work_file("ewk");

  // First pass of subinterval 1: the submatrix routines moved c times the
  // pass's shock to the right-hand side.
  std::vector<double> b1(c);
  for (double& v : b1) v *= 0.2;
  place(a_, b1);
  ngrun1::kstep = 1;
  pass_args p;
  p.kstepa = 1;
  p.autacc = true;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  expect_solution(dense_solve(a_, b1));
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);

  // The same pass of a redone subinterval: the triplets of the whole system
  // come from the triplet work file and the factors from the pivot work
  // file.
  std::int32_t strhnz = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j <= 4; ++j) {
      const double v = j < 4 ? a_[i][j] : c[i];
      if (v == 0.0) continue;
      std::array<std::byte, 12> rec{};
      const float f = static_cast<float>(v);
      const std::int32_t r = static_cast<std::int32_t>(i + 1), col = static_cast<std::int32_t>(j + 1);
      std::memcpy(rec.data(), &f, 4);
      std::memcpy(rec.data() + 4, &r, 4);
      std::memcpy(rec.data() + 8, &col, 4);
      (void)rt::write_record(ngun1.ewkun, std::span<const std::byte>(rec));
      ++strhnz;
    }
  }
  fvinc5::cumcol.fill(0.0F);
  run_.clear();
  p = pass_args{};
  p.kstepa = 1;
  p.ksinta = 2;
  p.autacc = true;
  p.rustp1 = true;
  p.rhonew = true;
  p.strhnz = strhnz;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  EXPECT_THAT(lines(), Contains(" (Read LU decomposition from PWK file.)"));
  EXPECT_THAT(run_.out(), Not(HasSubstr("Calculating the LU decomposition")));
  // The right-hand side was built from the shock the pass gets.
  std::vector<double> b2(c);
  const double shock = fvinc5::shock(1);
  EXPECT_GT(shock, 0.0);
  for (double& v : b2) v *= shock;
  expect_solution(dense_solve(a_, b2));
}

TEST_F(PassTest, DebugOption53KeepsNoPivotWorkFile) {
  write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
  ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
  ngdebg::debg(53) = 1;
  place(a_, b_);
  ngrun1::kstep = 1;
  pass_args p;
  p.kstepa = 1;
  p.autacc = true;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  expect_solution(dense_solve(a_, b_));
  std::int64_t pos = 0, size = -1;
  (void)rt::inquire_position(ngun1.pwkun, pos, size);
  EXPECT_EQ(size, 0);
}

// An LU file written by one run and read by the next. The reading run
// starts from the Equations file of the whole system (A and the column c of
// s) and builds its right-hand side from the shock.
class LuFileTest : public PassTest {
 protected:
  LuFileTest() {
    kxbas1_variables::state.programenvfilewritetype = "ha";
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
    ngrun1::kstep = 1;
  }
  void open_har(std::int32_t unit, const std::string& leaf, std::string_view status) {
    bool ok = false;
    opflpn(unit, run_.path(leaf), status, "header", ok, errmes_.ref());
    ASSERT_TRUE(ok);
    if (status == "new") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", unit, wt.ref(), errmes_.ref());
    }
  }
  // The first run's first pass, which saves its factors.
  void write_lu_file(bool scaleq) {
    ngun1.saveun = kx_testing::file_run::new_unit();
    open_har(ngun1.saveun, "old.lu4", "new");
    nglg1.savelu = true;
    place(a_, b_);
    pass_args p;
    p.kstepa = 1;
    p.scaleq = scaleq;
    pass(p);
    ASSERT_EQ(errmes_.trimmed(), "");
    EXPECT_FALSE(nglg1.savelu);
    EXPECT_THAT(run_.out(), HasSubstr("New LU file is"));
  }
  // The Equations file of the whole system, and the LU file opened for the
  // next run.
  void next_run(std::int32_t cap, bool with_lu_file = true) {
    ngsim_kx_testing::size_arrays(n_, cap, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
    rt::farray<float, 1> a(20);
    rt::farray<std::int32_t, 1> irn(20), colptr(6);
    std::int32_t k = 0;
    for (std::size_t j = 0; j <= 4; ++j) {
      colptr(static_cast<std::int64_t>(j + 1)) = k + 1;
      for (std::size_t i = 0; i < 4; ++i) {
        const double v = j < 4 ? a_[i][j] : c_[i];
        if (v == 0.0) continue;
        ++k;
        a(k) = static_cast<float>(v);
        irn(k) = static_cast<std::int32_t>(i + 1);
      }
    }
    ngun1.eqsun = kx_testing::file_run::new_unit();
    open_har(ngun1.eqsun, "sys.eq4", "new");
    wreq4(ngun1.eqsun, "ha", "tiny", 1, "tiny model", 2, 2, fvinc1::cvcnam, fvinc1::cvcncp, 4, 20, k, a, irn, 5, 5,
          colptr, errmes_.ref());
    clseq(ngun1.eqsun, "keep", errmes_.ref());
    open_har(ngun1.eqsun, "sys.eq4", "old");
    if (with_lu_file) {
      ngun1.envun = kx_testing::file_run::new_unit();
      open_har(ngun1.envun, "old.lu4", "old");
      nglg1.luop = true;
    }
    ngrun1::usoebc = true;
    run_.clear();
  }
  std::vector<double> expected() const {
    std::vector<double> b(c_);
    for (double& v : b) v *= fvinc5::shock(1);
    return dense_solve(a_, b);
  }
  const std::vector<double> c_{1.0, 0.0, -2.0, 0.5};
};

TEST_F(LuFileTest, FactorsOfOneRunSolveTheNext) {
  for (const bool scaleq : {false, true}) {
    SCOPED_TRACE(scaleq ? "scaled" : "plain");
    write_lu_file(scaleq);
    next_run(64);
    pass_args p;
    p.kstepa = 1;
    p.lhrhdn = false;
    p.scaleq = !scaleq;  // the file decides
    pass(p);
    EXPECT_EQ(errmes_.trimmed(), "");
    EXPECT_EQ(p.scaleq, scaleq);
    EXPECT_THAT(run_.out(),
                HasSubstr(scaleq ? "Scaling the equations since this was done when producing the LU file."
                                 : "Not scaling the equations since this happened when producing the LU file."));
    EXPECT_THAT(run_.out(), HasSubstr("(Old LU decomposition read.)"));
    EXPECT_THAT(run_.out(), Not(HasSubstr("Calculating the LU decomposition")));
    EXPECT_FALSE(nglg1.luop);  // closed after reading, without automatic accuracy
    expect_solution(expected());
    (void)rt::close_unit(ngun1.eqsun);
    ngrun1::usoebc = false;
  }
}

TEST_F(LuFileTest, FactorsTooLargeForTheArraysRedoThePassOnce) {
  write_lu_file(false);
  const std::int32_t lunz = zbnz2.minnz;
  ASSERT_GT(lunz, 20);
  next_run(20);
  pass_args p;
  p.kstepa = 1;
  p.lhrhdn = false;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  const std::string out = run_.out();
  const std::string redo = "(Redoing simulation with MMNZ allocation number 1.)";
  ASSERT_NE(out.find(redo), std::string::npos);
  EXPECT_EQ(out.find(redo, out.find(redo) + 1), std::string::npos);
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_GE(ngmnz::mmnz, lunz);
  EXPECT_GE(ngmnz::mmnz1, lunz);
  expect_solution(expected());

  // A later pass is told about the reallocation.
  ngrun1::usoebc = false;
  place(a_, b_);
  run_.clear();
  pass_args later;
  later.prevas = 1.5F;
  pass(later);
  EXPECT_THAT(run_.out(), HasSubstr("[Have been 1 extra reallocations of MMNZ,MMNZ1. This may be"));
  EXPECT_THAT(run_.out(), HasSubstr(R"~("start with MMNZ = <value> ;" statement)~"));
}

TEST_F(LuFileTest, UnderAutomaticAccuracyTheFileStaysOpenThroughSubintervalOne) {
  write_lu_file(false);
  next_run(64);
  pass_args p;
  p.kstepa = 1;
  p.lhrhdn = false;
  p.autacc = true;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  EXPECT_TRUE(nglg1.luop);  // a redone subinterval 1 reads it again
  expect_solution(expected());

  // The first call of subinterval 2 closes it.
  ngrun1::usoebc = false;
  ngrun1::ksint = 2;
  ngrun1::nsint = 2;
  place(a_, b_);
  pass_args later;
  later.autacc = true;
  later.prevas = 1.5F;
  pass(later);
  EXPECT_FALSE(nglg1.luop);
  EXPECT_THAT(lines(), Contains("   subinterval 2.)"));
}

TEST_F(LuFileTest, EquationsFileServesTheFirstPassOfARunWithoutFactors) {
  next_run(64, false);
  pass_args p;
  p.kstepa = 1;
  p.lhrhdn = false;
  p.transpose = true;
  // A message an earlier stop left in the caller's buffer is not taken for
  // a failure of this pass.
  errmes_ = "E-left by an earlier stop";
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "");
  EXPECT_EQ(fvinc1::totrow, 4);
  EXPECT_EQ(fvinc1::totcol, 5);
  EXPECT_THAT(run_.out(), HasSubstr("Calculating the LU decomposition"));
  expect_solution(expected());
}

TEST_F(LuFileTest, FileWithoutFactorsOfThisPathStops) {
  ngun1.envun = kx_testing::file_run::new_unit();
  open_har(ngun1.envun, "foreign.lu4", "new");
  std::int32_t one[1] = {1};
  putiv(ngun1.envun, "ABCD", std::span<std::int32_t>(one, 1), 1, 1, 1, 1, "Something else", errmes_.ref());
  clseq(ngun1.envun, "keep", errmes_.ref());
  open_har(ngun1.envun, "foreign.lu4", "old");
  nglg1.luop = true;
  ngrun1::usoebc = true;
  place(a_, b_);
  pass_args p;
  p.kstepa = 1;
  EXPECT_EQ(kx_testing::exit_code_of([&] { pass(p); }), 1);
  EXPECT_THAT(lines(), Contains(" %% Old LU file is not from MA48. So please adjust"));
  EXPECT_THAT(lines(), Contains(R"~(    "M28" flag in from your Command file and rerun this.)~"));
  EXPECT_EQ(errmes_.trimmed(), "E-LU not from MA48");
}

TEST_F(PassTest, SettingsSearchRecommendsTheFastestAndEndsTheRun) {
  // Totals in ticks of the five filter trials, then of the five depth
  // trials: a tie between the second and third filter keeps the second.
  const std::vector<std::int64_t> totals{10, 5, 5, 8, 9, 7, 3, 3, 4, 2};
  std::vector<std::int64_t> ticks;
  std::int64_t t = 100;
  for (std::int64_t total : totals) {
    ticks.insert(ticks.end(), {t, t + 1, t + 1, t + total});
    t += total + 10;
  }
  std::size_t next = 0;
  rt::clocks().count = [&] { return ticks[std::min(next++, ticks.size() - 1)]; };
  rt::clocks().count_rate = [] { return std::int64_t{1000}; };
  m_ma50flo::kxluoptimize = true;
  place(a_, b_);
  pass_args p;
  EXPECT_EQ(kx_testing::exit_code_of([&] { pass(p); }), 0);
  EXPECT_EQ(next, ticks.size());
  const auto out = lines();
  EXPECT_THAT(out, Contains("================ Starting KXLUEpsColFilter test ================"));
  EXPECT_THAT(out, Contains("    Note it is recommended to run this test with iz1=yes;"));
  EXPECT_THAT(out, Contains(" Testing KXLUEpsColFilter value of 0.005"));
  EXPECT_THAT(out, Contains(" Testing KXLUSearchDepth value of 512"));
  EXPECT_THAT(out, Contains("    Analysis time      =  1.0000000E-03"));
  EXPECT_THAT(out, Contains("    Total Time         =  9.9999998E-03"));
  EXPECT_THAT(out, Contains(" KXLUSearchDepth  = 512;"));
  EXPECT_THAT(out, Contains(" KXLUEpsColFilter = 0.01;"));
  std::string last_min;
  for (const auto& l : out)
    if (l.rfind("    Min MMNZ           =  ", 0) == 0) last_min = l.substr(26);
  EXPECT_THAT(out, Contains(" start with mmnz  = " + last_min + "; ! or larger"));
  EXPECT_EQ(m_ma50flo::lu_eps_col, 0.01F);
  EXPECT_EQ(m_ma50flo::lu_max_search, 512);
  EXPECT_THAT(run_.out(), Not(HasSubstr("Cumulative solution")));
  m_ma50flo::lu_eps_col = 0.05F;
  m_ma50flo::lu_max_search = 32;
  m_ma50flo::kxluoptimize = false;
}

TEST_F(PassTest, SettingsSearchRedoesATrialWhoseFactorisationGrewTheArrays) {
  // Room for twice the LHS but not for its factors.
  ngsim_kx_testing::size_arrays(n_, 24, errmes_.ref());
  std::int64_t tick = 0;
  rt::clocks().count = [&] { return ++tick; };
  rt::clocks().count_rate = [] { return std::int64_t{1000}; };
  m_ma50flo::kxluoptimize = true;
  place(a_, b_);
  pass_args p;
  EXPECT_EQ(kx_testing::exit_code_of([&] { pass(p); }), 0);
  const std::string out = run_.out();
  const std::string redo = " Redoing this value with new mmnz as reallocations were performed";
  ASSERT_NE(out.find(redo), std::string::npos);
  // Only the first trial had to grow them.
  EXPECT_EQ(out.find(redo, out.find(redo) + 1), std::string::npos);
  EXPECT_EQ(tick, 10 * 4 + 2);
  m_ma50flo::lu_eps_col = 0.05F;
  m_ma50flo::lu_max_search = 32;
  m_ma50flo::kxluoptimize = false;
}

// Passes that may keep the pivots of an earlier pass, with the options the
// model program runs with (pivot reuse, refinement, residual warnings),
// each checked against an independent dense solve of the pass's own matrix.
class KeptPivotPassTest : public PassTest {
 protected:
  KeptPivotPassTest() {
    ngpf1.rupiv = ngpf1.itref = ngpf1.wrnens = true;
    ngbas1::maxresidrat1wholesim = 0.0F;
  }
  void order(std::int32_t n) {
    n_ = n;
    ngsim_kx_testing::install_model(n, errmes_.ref());
    ngsim_kx_testing::size_arrays(n, 64 * n + 64, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
  }
  // What the step hands on for A x = -b, and the residual ratio it reports.
  struct outcome {
    std::vector<double> x;
    double ratio = 0.0;
    bool kept = false;     // the pass kept earlier pivots
    bool redone = false;   // and was analysed afresh when they did not solve it
  };
  outcome run(const matrix& a, const std::vector<double>& b, bool transpose = false, bool scaleq = false) {
    place(a, b);
    run_.clear();
    errmes_ = "";
    ngbas1::maxresidrat1wholesim = 0.0F;
    pass_args p;
    p.transpose = transpose;
    p.scaleq = scaleq;
    pass(p);
    EXPECT_FALSE(errmes_.trimmed().starts_with("E")) << errmes_.trimmed();
    outcome o;
    for (std::int32_t i = 1; i <= n_; ++i) o.x.push_back(fvinc5::cumcol(i, 1));
    o.ratio = ngbas1::maxresidrat1wholesim;
    o.kept = run_.out().find("ReUse of pivots successful") != std::string::npos;
    o.redone = run_.out().find("do not solve this pass's matrix: analysing it afresh") != std::string::npos;
    return o;
  }
};

// The matrix as the step holds it (single precision).
matrix in_single(matrix a) {
  for (auto& r : a)
    for (double& v : r) v = static_cast<float>(v);
  return a;
}

// x with A x = -b in long double, Gaussian elimination with partial pivoting.
std::vector<long double> long_double_solve(const matrix& a, const std::vector<double>& b) {
  const std::size_t n = a.size();
  std::vector<std::vector<long double>> m(n, std::vector<long double>(n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = a[i][j];
    m[i][n] = -static_cast<long double>(static_cast<float>(b[i]));
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    std::swap(m[k], m[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const long double f = m[i][k] / m[k][k];
      for (std::size_t j = k; j <= n; ++j) m[i][j] -= f * m[k][j];
    }
  }
  std::vector<long double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    long double s = m[i][n];
    for (std::size_t j = i + 1; j < n; ++j) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return x;
}

double error_of(const std::vector<double>& x, const std::vector<long double>& want) {
  long double e = 0, s = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    e = std::max(e, std::fabs(static_cast<long double>(x[i]) - want[i]));
    s = std::max(s, std::fabs(want[i]));
  }
  return static_cast<double>(e / s);
}

// The residual ratio of x on A x = -b, and the size of the terms beside it
// (max of sum |a_ij x_j| over max |b_i|), in long double.
std::pair<double, double> own_ratio(const matrix& a, const std::vector<double>& b, const std::vector<double>& x) {
  long double rmax = 0, bmax = 0, tmax = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    long double r = -static_cast<long double>(static_cast<float>(b[i])), t = 0;
    for (std::size_t j = 0; j < a.size(); ++j) {
      r -= static_cast<long double>(a[i][j]) * x[j];
      t += std::fabs(static_cast<long double>(a[i][j]) * x[j]);
    }
    rmax = std::max(rmax, std::fabs(r));
    tmax = std::max(tmax, t);
    bmax = std::max(bmax, std::fabs(static_cast<long double>(static_cast<float>(b[i]))));
  }
  return {static_cast<double>(rmax / bmax), static_cast<double>(tmax / bmax)};
}


// Each case: the kept pass, the next pass, then the same pass analysed
// afresh. The kept pivots' solution is within ten times the fresh
// analysis's error (at least single precision's rounding: the step hands
// on single precision), and the residual ratio reported is that of the
// pass's own matrix.
TEST_F(KeptPivotPassTest, IllScaledPassesSolveTheirOwnMatrix) {
  struct ill_scaled {
    const char* name;
    matrix kept, pass;
    std::vector<double> b;
    bool redone;  // the refinement on the whole matrix misses: analysed afresh
  };
  const std::vector<ill_scaled> cases{
      // A 1e-7 left out is the main term of the second pivot.
      {"2 x 2", {{1e8, 1}, {1, 0}}, {{1e8, 1}, {1, 1e-7}}, {0, 1}, true},
      {"2 x 2 with 1e6", {{1e6, 1}, {1, 0}}, {{1e6, 1}, {1, 1e-7}}, {0, 1}, true},
      {"4 x 4 with that core",
       {{1e8, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 4, 1}, {0, 1, 1, 5}},
       {{1e8, 1, 0, 0}, {1, 1e-7, 1, 0}, {0, 0, 4.5, 1}, {0, 1.2, 1, 5}},
       {0, 1, -1, 2},
       false},
      // Without the entries outside the kept pattern the first two rows are
      // equal: the kept factors are singular, the pass's matrix is not.
      {"the factors singular without what is left out",
       {{2, 1, 0}, {1, 1, 0}, {0, 0, 1}},
       {{1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
       {1, 2, 3},
       true},
      {"a row mixing 1e8 and 1e-7",
       {{1e8, 1, 0}, {1, 0, 1e8}, {0, 0, 1}},
       {{1e8, 1, 0}, {1, 1e-7, 1e8}, {0, 0, 1}},
       {1, 1, 0},
       true},
  };
  for (const ill_scaled& c : cases) {
    // The step's transpose and its equation scaling: the entries left out
    // are those of the matrix as stored (the ratio is then that of the
    // scaled system, so it is checked plain only).
    for (const auto& [variant, transpose, scaleq] :
         {std::tuple{"plain", false, false}, std::tuple{"transposed", true, false}, std::tuple{"scaled", false, true}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + variant);
      order(static_cast<std::int32_t>(c.b.size()));
      const matrix kept = in_single(c.kept), own = in_single(c.pass);
      run(kept, c.b, transpose, scaleq);
      const outcome aligned = run(own, c.b, transpose, scaleq);
      kept_ = {};  // a new run: nothing kept
      const outcome fresh = run(own, c.b, transpose, scaleq);
      const std::vector<long double> want = long_double_solve(own, c.b);
      EXPECT_LE(error_of(aligned.x, want), 10.0 * std::max(error_of(fresh.x, want), 0x1p-24));
      if (scaleq) continue;
      if (!transpose) {
        EXPECT_EQ(aligned.redone, c.redone);
      }
      const auto [ratio, terms] = own_ratio(own, c.b, aligned.x);
      EXPECT_NEAR(aligned.ratio, ratio, 1e-5 * ratio + 1e-13 * terms);
    }
  }
}

TEST_F(KeptPivotPassTest, RandomUnscaledPassesSolveTheirOwnMatrix) {
  std::uint32_t seed = 20261230;
  const auto uniform = [&] {
    seed = seed * 1664525U + 1013904223U;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  const std::int32_t n = 40;
  int trials = 0, kept_passes = 0, redone = 0;
  for (const double decades : {3.0, 6.0, 9.0}) {
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(std::to_string(decades) + " decades, trial " + std::to_string(trial));
      order(n);
      // About 4n entries (the diagonal among them), magnitudes over the
      // decades, either sign.
      const auto draw = [&] { return (uniform() < 0.5 ? -1.0 : 1.0) * std::pow(10.0, decades * uniform()); };
      matrix kept(n, std::vector<double>(n, 0.0));
      for (std::int32_t i = 0; i < n; ++i) kept[i][i] = draw();
      for (int k = 0; k < 3 * n; ++k)
        kept[static_cast<std::size_t>(uniform() * n)][static_cast<std::size_t>(uniform() * n)] = draw();
      kept = in_single(kept);
      std::vector<double> b(n);
      for (double& v : b) v = uniform() - 0.5;
      // The pass: values moved by up to 15 per cent, and six new entries
      // at half the bound below which an entry outside the kept pattern
      // may be left out.
      matrix own = kept;
      for (auto& r : own)
        for (double& v : r) v *= 1.0 + 0.3 * (uniform() - 0.5);
      own = in_single(own);
      std::vector<double> rowmax(n, 0.0), colmax(n, 0.0);
      for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
          rowmax[i] = std::max(rowmax[i], std::fabs(own[i][j]));
          colmax[j] = std::max(colmax[j], std::fabs(own[i][j]));
        }
      for (int added = 0; added < 6;) {
        const auto i = static_cast<std::size_t>(uniform() * n), j = static_cast<std::size_t>(uniform() * n);
        if (own[i][j] != 0.0) continue;
        own[i][j] = static_cast<float>((uniform() < 0.5 ? -0.5 : 0.5) * 0x1p-23 * std::min(rowmax[i], colmax[j]));
        ++added;
      }
      run(kept, b);
      if (HasFailure()) return;
      const outcome aligned = run(own, b);
      kept_ = {};  // a new run: nothing kept
      const outcome fresh = run(own, b);
      const std::vector<long double> want = long_double_solve(own, b);
      EXPECT_LE(error_of(aligned.x, want), 10.0 * std::max(error_of(fresh.x, want), 0x1p-24));
      const auto [ratio, terms] = own_ratio(own, b, aligned.x);
      EXPECT_NEAR(aligned.ratio, ratio, 1e-5 * ratio + 1e-13 * terms);
      ++trials;
      kept_passes += aligned.kept && !aligned.redone;
      redone += aligned.redone;
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(trials, 120);
  // The kept pivots served some passes, and some were analysed again.
  EXPECT_GT(kept_passes, 0);
  EXPECT_GT(redone, 0);
}

// The largest error of the elements in [from, to) relative to the largest
// of them.
double block_error(const std::vector<double>& x, const std::vector<long double>& want, std::size_t from,
                   std::size_t to) {
  long double e = 0, s = 0;
  for (std::size_t i = from; i < to; ++i) {
    e = std::max(e, std::fabs(static_cast<long double>(x[i]) - want[i]));
    s = std::max(s, std::fabs(want[i]));
  }
  return static_cast<double>(e / s);
}

// Where the corrections converge the backward error is held to 2^-24 in
// place of 2^-40 (rows whose terms are far below the solution's scale end
// above 2^-40 with fresh factors too, docs/layers/linear-steps.md): a row that the
// factors miss is still found there, however small its part of the
// solution. The 2 x 2 whose second pivot is the entry left out, its rows
// scaled by 1e-30 and its columns by 1e26: its residuals lie far below the
// rounding of rows 1 and 2, the corrections of the whole solution fall to
// 1E-18 of its largest element, and the 2 x 2's own elements, 1E-19 of it,
// are off by a factor 10 in the kept factors' solve.
TEST_F(KeptPivotPassTest, ConvergedCorrectionsDoNotHideARowTheFactorsMiss) {
#ifdef __SANITIZE_ADDRESS__
  constexpr bool sanitized_build = true;
#else
  constexpr bool sanitized_build = false;
#endif
  const matrix kept{{3, 1, 0, 0}, {1, 7, 0, 0}, {0, 0, 1e4, 1e-4}, {0, 0, 1e-4, 0}};
  const matrix pass{{3, 1, 0, 0}, {1, 7, 0, 0}, {0, 0, 1e4, 1e-4}, {0, 0, 1e-4, 1e-11}};
  const std::vector<double> b{1, -1, 0, 1e-30};
  for (const auto& [variant, transpose] : {std::tuple{"plain", false}, std::tuple{"transposed", true}}) {
    SCOPED_TRACE(variant);
    order(4);
    const matrix k = in_single(kept), own = in_single(pass);
    run(k, b, transpose);
    const outcome aligned = run(own, b, transpose);
    const std::string log = run_.out();
    kept_ = {};  // a new run: nothing kept
    const outcome fresh = run(own, b, transpose);
    const std::vector<long double> want = long_double_solve(own, b);
    EXPECT_TRUE(aligned.kept);
    EXPECT_TRUE(aligned.redone);
    // The miss and the same pass analysed afresh, each with its backward
    // error and corrections; the kept pivots' corrections had converged.
    // Where the kept factorisation already turns the pass down (the
    // sanitizer build's arithmetic does) no refinement is logged; the pass
    // must be redone and solved all the same.
    if (log.find("  [With the kept pivots, ") != std::string::npos || !sanitized_build) {
      EXPECT_THAT(log, HasSubstr("  [With the kept pivots, column 1 of solution 1: backward error "));
      EXPECT_THAT(log, HasSubstr(" of the solution's largest element (converged).]"));
      EXPECT_THAT(log, HasSubstr("  [Analysed afresh, column 1 of solution 1: backward error "));
    }
    EXPECT_LE(error_of(aligned.x, want), 10.0 * std::max(error_of(fresh.x, want), 0x1p-24));
    EXPECT_LE(block_error(aligned.x, want, 2, 4), 10.0 * std::max(block_error(fresh.x, want, 2, 4), 0x1p-24));
  }
}

// A pass within the kept pattern but structurally singular: the zeros
// written at the kept positions it lacks do not hide it.
TEST_F(KeptPivotPassTest, AStructurallySingularPassIsReportedAsOne) {
  termination_types::activate_error_handling("ngfveqb1_sing");
  run({{4, 1, 1, 1}, {1, -3, 2, 1}, {1, 2, 5, -1}, {1, 1, -1, 2}}, b_);
  ngsin1 = {};
  place({{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 2, 3}}, b_);
  run_.clear();
  errmes_ = "";
  pass_args p;
  pass(p);
  EXPECT_EQ(errmes_.trimmed(), "E-LHS structurally singular");
  EXPECT_TRUE(ngsin1.lhsing);
  EXPECT_THAT(lines(), Contains(" Structural rank is 3. Hence rank deficiency is 1."));
  EXPECT_THAT(run_.out(), Not(HasSubstr("Cumulative solution obtained")));
}

}  // namespace
