// Small systems taken through the whole pass of the own LU path: rows
// handed over one at a time to the intake, the equation-system driver, the
// step solver. Each solution is checked against a dense solve in double
// precision made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/lu/e2wk.h"
#include "solver/lu/lhs_memory.h"
#include "solver/lu/m_ma50flo.h"
#include "solver/lu/nganz2.h"
#include "solver/lu/step_driver.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/ngdebg.h"
#include "solver/model/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/sim/cplog1.h"
#include "solver/sim/lu_step_state.h"
#include "solver/sim/ngpf1.h"
#include "solver/sim/ngrun1.h"
#include "solver/sim/ngsim_kx.h"
#include "solver/sim/run_commons.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using i32 = std::int32_t;
using matrix = std::vector<std::vector<double>>;

using kx_testing::dense_solve;

// A system of n equations E_x(REG) in the unknowns x(REG), with two shocked
// scalars s and t: A x + bs s + bt t = 0.
struct system {
  // Dense and square, stored by rows with indices from 0. Zeros are not handed to the intake, so
  // they also define the sparsity pattern; bs and bt need one value per row.
  matrix a;
  std::vector<double> bs, bt;
  double s = 1, t = 0;
  i32 n() const { return static_cast<i32>(a.size()); }
  // The solution for the shocks (s, t) times f.
  std::vector<double> solution(double ws, double wt) const {
    // The shock terms move to the right-hand side with their sign changed. For kThree at (1, 1),
    // with s = 2 and t = -1.5, the right-hand side is -2, 4.5, -5.5.
    std::vector<double> rhs(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) rhs[i] = -(bs[i] * s * ws + bt[i] * t * wt);
    return dense_solve(a, rhs);
  }
};

// The defaults describe a plain one-solution pass. The tests use designated initialisers, which
// must follow the order of declaration, so reordering the fields breaks them.
struct pass_options {
  bool fmrhsc = false;     // shock side formed by the intake
  bool scaleq = false;     // equations scaled
  bool transpose = false;  // the transpose is factorised
  i32 nsubto = 0;          // subtotals: 1 = s, 2 = t
  i32 nmstsl = 1;          // multi-step solutions computed at step 1
  i32 capacity = 200;      // nonzero capacity before the driver grows it
};

// The solver keeps its state in globals, so the fixture fills them in set_up, runs intake and
// driver under exit_code_of, and resets many of them in the destructor. Tests then read the
// solution from those globals.
class Systems : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Numbers the Solution files, pass1.sl4, pass2.sl4 and so on, because they are opened as "new"
  // and a test may make several passes.
  int passes = 0;
  bool with_backsolved = false;  // a fourth variable b, backsolved, levels value ORIG_B

  ~Systems() override {
    // The captured output is shown only for a failed test, before the state behind it is reset.
    if (HasFailure()) std::cerr << run.out() << run.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    fvinc1::reset_settings();
    e2wk = e2wk_t{};
    ngun1 = {};
    ngsim_kx::usekxlu = true;
  }

  // Status replace lets later passes use the same leaf name again. A failed open is recorded, but
  // the unit number is still returned.
  std::int32_t open_file(const std::string& leaf) {
    const i32 un = kx_testing::file_run::new_unit();
    EXPECT_TRUE(rt::open_unit(un, {.name = run.path(leaf), .status = rt::open_status::replace,
                                   .form = rt::form_kind::unformatted})
                    .ok());
    return un;
  }

  // The model, closure, shocks and arrays of one pass.
  void set_up(const system& sys, const pass_options& o) {
    // The column layout used throughout is x in 1..n, s in n+1 and t in n+2. For kFive that is s
    // in column 6 and t in column 7.
    const i32 n = sys.n();
    output_model_fixture::output_model m;
    using set = kx_testing::aux_model::set;
    m.tables.sets = {set{.stnam = "REG", .stszub = n, .stadd = 1, .stlb = "Regions", .stelst = 'k', .sttp = 'n',
                         .stpostsim = 'n'}};
    m.sizes = {n};
    for (i32 e = 1; e <= n; ++e) m.elements.push_back("r" + std::to_string(e));
    m.ssmpst = {1};
    using variable = kx_testing::aux_model::variable;
    m.tables.variables = {
        variable{.vcnam = "x", .vcstat = 'c', .sets = {1}, .vclb = "Unknowns", .vcvpqtype = 'n', .vctp = 'c'},
        variable{.vcnam = "s", .vcstat = 'c', .sets = {}, .vclb = "Shock s", .vcvpqtype = 'n', .vctp = 'c'},
        variable{.vcnam = "t", .vcstat = 'c', .sets = {}, .vclb = "Shock t", .vcvpqtype = 'n', .vctp = 'c'},
    };
    // The backsolved variable is added last, so x, s and t keep the numbers 1 to 3 whether or not
    // it is present.
    if (with_backsolved) {
      m.tables.variables.push_back(
          variable{.vcnam = "b", .vcstat = 'b', .sets = {}, .vclb = "Backsolved", .vcvpqtype = 'n', .vctp = 'c'});
    }
    m.ncp = {n, 1, 1, 1};
    // The list above has four sizes; without b the last one is dropped to match the variable
    // table.
    m.ncp.resize(m.tables.variables.size());
    using equation = kx_testing::aux_model::equation;
    m.tables.equations = {
        equation{.eqnam = "E_x", .eqlb = "Equations", .eqstat = 'c', .sets = {1}, .eqpgch = 'y', .eqnsubmat = 1}};
    m.neq = {n};
    m.install(errmes.ref());
    if (with_backsolved) {
      nbngcom1::vclev(4) = -1;
      nbngcom1::vclevc(4) = "ORIG_B";
    }

    fvinc1::reset_condensed_tables();
    fvinc1::allcvc(3, errmes.ref());
    // b is backsolved and so not among the three condensed variables; it raises numbvc alone.
    fvinc1::numcvc = 3;
    fvinc1::numbvc = with_backsolved ? 4 : 3;
    const char* names[] = {"x", "s", "t"};
    // x puts its n components in endcmp, while s and t put their single one in excmp and shcomp.
    // These counts must agree with totcol = n + 2 below.
    for (i32 v = 1; v <= 3; ++v) {
      fvinc1::cvcnam(v) = names[v - 1];
      fvinc1::cvcncp(v) = v == 1 ? n : 1;
      fvinc1::endcmp(v) = v == 1 ? n : 0;
      fvinc1::excmp(v) = v == 1 ? 0 : 1;
      fvinc1::shcomp(v) = v == 1 ? 0 : 1;
      fvinc1::cvctp(v) = 'c';
      fvinc1::cvcnin(v) = v == 1 ? 1 : 0;
    }
    fvinc1::allcvs(1, errmes.ref());
    fvinc1::cvcstn(1) = 1;
    fvinc1::totrow = n;
    fvinc1::totcol = n + 2;
    fvinc1::method = "euler";
    fvinc1::pgdsim = true;
    fvinc1::fmrhsc = o.fmrhsc;
    fvinc1::docbc = 1;

    fvinc5::reset_state();
    ngmnz::reset();
    ngmnz::allmnz2("p", o.capacity, o.capacity, o.capacity, errmes.ref());
    fvinc5::mmsbt = 2;
    fvinc5::nsubto = o.nsubto;
    // There is room for three solutions, with step counts 1, 2 and 4; nmstsl says how many of them
    // the pass computes.
    fvinc5::dmstsl = 3;
    fvinc5::nmstsl = o.nmstsl;
    fvinc5::mstsl(1) = 1, fvinc5::mstsl(2) = 2, fvinc5::mstsl(3) = 4;
    fvinc5::mmcomp = n;
    fvinc5::allmnc(n + 2, errmes.ref());
    fvinc5::allmnr(n, errmes.ref());
    fvinc5::allmli(1, errmes.ref());
    fvinc5::allsh(2, errmes.ref());
    fvinc5::mbncol = n + 2;
    fvinc5::all_sim1(n, errmes.ref());
    fvinc5::all_scal(n, errmes.ref());
    fvinc5::allsrw(5 * n + 10, errmes.ref());
    fvinc5::all_mstsol(n + 2, errmes.ref());
    fvinc5::tshock = 2, fvinc5::tshlst = 0, fvinc5::tndlst = 0, fvinc5::texlst = 0;
    fvinc5::shock(1) = static_cast<float>(sys.s), fvinc5::shock(2) = static_cast<float>(sys.t);
    // The second index picks the right-hand side: 1 is the whole shock with both s and t, 2 is the
    // first subtotal with s alone, 3 is the second with t alone. Everything else stays 'n'.
    fvinc5::shenv.fill('n');
    fvinc5::shenv(n + 1, 1) = 's', fvinc5::shenv(n + 2, 1) = 's';
    fvinc5::shenv(n + 1, 2) = 's', fvinc5::shenv(n + 2, 3) = 's';
    for (i32 c = 1; c <= n; ++c) fvinc5::lhsmap(c) = c;
    // The step's shocks, as the shock partition leaves them for one step of
    // solution 1 and the first steps of solutions 2 and 3.
    const float sh[2] = {static_cast<float>(sys.s), static_cast<float>(sys.t)};
    // Solutions 2 and 3 take 2 and 4 steps, so their first steps carry a half and a quarter of the
    // shock, in line with mstsl.
    for (i32 k = 0; k < 2; ++k) {
      fvinc5::xshock(n + 1 + k) = sh[k];
      fvinc5::xshoc2(n + 1 + k) = sh[k] / 2;
      fvinc5::xshoc3(n + 1 + k) = sh[k] / 4;
    }
    // The tests read their results from these two arrays, so values left by an earlier pass must
    // not remain.
    fvinc5::cumcol.fill(0);
    fvinc5::mstsol.fill(0);

    // Files of an earlier pass of the test are closed first.
    errmes = "";
    // The shock and E2K files are reopened below under the same names, so units still open from
    // the previous pass are closed here.
    for (i32 un : {ngun1.swkun, e2wk.e2kun}) {
      if (un > 0) (void)rt::close_unit(un);
    }
    rt::unit_info info;
    // The Solution file may already have been closed, so the unit is asked first and closed only
    // if it is open.
    if (ngun1.slnun > 0 && rt::inquire_unit(ngun1.slnun, info).ok() && info.opened) {
      clseq(ngun1.slnun, "keep", errmes.ref());
    }
    // The levels information goes to the Solution file.
    ngun1.slnun = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(ngun1.slnun, run.path("pass" + std::to_string(++passes) + ".sl4"), "new", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    // The shock totals on the shock work file.
    ngun1.swkun = open_file("shocks.swk");
    // The totals are the whole shocks, not the halves or quarters, and follow a record holding the
    // text SHOC.
    const std::vector<float> totals = {sh[0], sh[1]};
    EXPECT_TRUE(rt::write_record(ngun1.swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    wr1r1b(ngun1.swkun, 2, totals, 1, 2, 100, "    ", errmes.ref());
    // The E2K file is on offer in all passes, which lets the cases with a capacity of 4 or 5 spill
    // to it.
    e2wk.use2un = true;
    e2wk.e2kun = open_file("lhs.e2k");

    // These resets wipe any switch set earlier. A test that needs rupiv, savelu or luop must
    // therefore set it after set_up.
    ngpf1 = {};
    nglg1 = {};
    zbnz2 = {};
    ngnzbg = {};
    nwnz = {};
    ngpiv2lh2 = {};
    reset_run_commons();
    cplog1 = {};
    ngdebg::debg.fill(0);
    // Counters for the first step of a one-step solution; a test with more steps overrides nstep
    // and npassa afterwards.
    ngrun1::kstep = ngrun1::kstepa = ngrun1::ksint = ngrun1::ksinta = ngrun1::kmstsl = 1;
    ngrun1::nsint = 1, ngrun1::nstep = 1, ngrun1::npassa = 1;
    ngrun1::fstpas = false;
    ngsim_kx::usekxlu = true;
  }

  // Hands the rows over as the submatrix routines do: x's entries, then the
  // shocked scalars' entries of the row.
  void intake(const system& sys) {
    // The entries go over in single precision with column numbers from 1, and zeros are left out.
    // The running count eqnz is global and is not cleared here, so the caller must start it at 0.
    const i32 n = sys.n();
    i32 smnz = 0, rhsnz = 0, strhnz = 0;
    for (i32 i = 1; i <= n; ++i) {
      std::vector<float> ent;
      std::vector<i32> icn;
      for (i32 j = 1; j <= n; ++j) {
        if (sys.a[i - 1][j - 1] != 0) ent.push_back(static_cast<float>(sys.a[i - 1][j - 1])), icn.push_back(j);
      }
      i32 nz = static_cast<i32>(ent.size());
      // A row without entries is still handed over, with count 0 but a declared length of at least
      // 1; the "empty row" case relies on this.
      nganz2(std::max(nz, 1), nz, i, ent.data(), icn.data(), ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow,
             ngmnz::eqcol, 0, 0, ngmnz::eqnz, smnz, fvinc5::mmnrow, fvinc5::cumcol, 1, rhsnz, 0, false, strhnz, false,
             errmes.ref());
      // A shock entry has column number 1 within its own scalar, and the offset n + k places it:
      // for n = 5, s goes to column 6 and t to column 7.
      for (i32 k = 0; k < 2; ++k) {
        const double b = k == 0 ? sys.bs[i - 1] : sys.bt[i - 1];
        if (b == 0) continue;
        const float e = static_cast<float>(b);
        const i32 one = 1;
        i32 nz1 = 1;
        nganz2(1, nz1, i, &e, &one, ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, 0, n + k, ngmnz::eqnz,
               smnz, fvinc5::mmnrow, fvinc5::cumcol, 1, rhsnz, 0, false, strhnz, false, errmes.ref());
      }
    }
  }

  // One pass through the driver; the exit code of a stop, -1 without.
  int pass(const system& sys, const pass_options& o) {
    // The set-up runs outside exit_code_of, so the code returned comes from the intake or the
    // driver.
    set_up(sys, o);
    return kx_testing::exit_code_of([&] {
      intake(sys);
      i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
      float prevas = 0;
      // The driver takes scaleq by reference and may change it, so it gets a copy and the options
      // stay as given.
      bool scaleq = o.scaleq;
      ngeqb("ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false, false,
            false, false, o.transpose, false, lhsnz1, prevas, "", "", false, false, "systems 1.0", errmes.ref());
    });
  }

  // A later pass of the same solution: the new values handed over, then the
  // driver, with the step counters of pass `kstepa`.
  int next_pass(const system& sys, i32 kstepa) {
    // set_up is not repeated, so files and kept pivots carry over. The entry count and cumcol
    // start again at 0, which makes the result checked that of this pass alone.
    ngmnz::eqnz = 0;
    fvinc5::cumcol.fill(0);
    ngrun1::kstep = ngrun1::kstepa = kstepa;
    return kx_testing::exit_code_of([&] {
      intake(sys);
      i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
      float prevas = 0;
      bool scaleq = false;
      ngeqb("ng", 'u', newtcn, true, "", kstepa, ngrun1::npassa, 1, false, 0.0, 1.0, scaleq, false, false, strhnz,
            false, false, false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
            errmes.ref());
    });
  }

  // got is called with row numbers from 1. The tolerance mixes absolute and relative error: 1e-4
  // for a wanted 0 and 1e-3 for a wanted 9, as the solver works on single precision entries.
  static void expect_near(const std::vector<double>& want, auto got, const std::string& what) {
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got(static_cast<i32>(i + 1)), want[i], 1e-4 * (1 + std::fabs(want[i]))) << what << " row " << i + 1;
    }
  }
};

// Systems of 3 to 6 unknowns.
const system kThree{{{4, -1, 0}, {-1, 4, -1}, {0, -1, 4}}, {1, 0, 2}, {0, 3, -1}, 2.0, -1.5};
// Coefficients run from 0.01 to 200, a spread that gives the scaling something to do, and the
// matrix is not symmetric.
const system kFive{{{10, 2, 0, 0, 1}, {0.01, 3, 0, 0, 0}, {0, 5, 200, 1, 0}, {1, 0, 0, 0.5, 0}, {0, 0, 3, 0, 7}},
                   {1, 0, 0, 4, 0},
                   {0, 0, 1e2, 0, 1},
                   0.5,
                   3.0};
// Four of the six diagonal entries are zero, so pivots must come from off the diagonal. It has 12
// matrix entries and 9 shock entries, well over the capacities of 4 and 5 used to force spilling.
const system kSix{{{0, 1, 0, 0, 0, 2},
                   {3, 0, 0, 1, 0, 0},
                   {0, 0, 5, 0, 1, 0},
                   {0, 2, 0, 0, 4, 0},
                   {1, 0, 0, 6, 0, 0},
                   {0, 0, 1, 0, 0, 3}},
                  {1, 1, 1, 1, 1, 1},
                  {0, -2, 0, 3, 0, 1},
                  1.0,
                  1.0};

TEST_F(Systems, SolutionsMatchADenseSolve) {
  struct Case {
    const char* name;
    const system* sys;
    pass_options o;
  };
  // The transposed cases use the unsymmetric kSix and kFive. kThree equals its own transpose, so a
  // mix-up of rows and columns would not show on it.
  const Case cases[] = {
      {"plain", &kThree, {}},
      {"plain, shock side formed by the intake", &kThree, {.fmrhsc = true}},
      {"scaled", &kFive, {.scaleq = true}},
      {"scaled, shock side formed by the intake", &kFive, {.fmrhsc = true, .scaleq = true}},
      {"transposed", &kSix, {.transpose = true}},
      {"transposed and scaled", &kFive, {.fmrhsc = true, .scaleq = true, .transpose = true}},
      {"spilling to the E2K file", &kSix, {.capacity = 5}},
      {"spilling to the E2K file, shock side formed by the intake", &kSix, {.fmrhsc = true, .capacity = 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    ASSERT_EQ(pass(*c.sys, c.o), -1) << errmes.trimmed();
    expect_near(c.sys->solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, c.name);
  }
}

// The system is linear, so the effects of s alone and t alone must sum to the effect of both.
// Columns 1, 2 and 3 of cumcol hold the total, the s part and the t part.
TEST_F(Systems, SubtotalsAddUpToTheWholeShock) {
  for (bool fmrhsc : {false, true}) {
    SCOPED_TRACE(fmrhsc ? "shock side formed by the intake" : "full columns");
    ASSERT_EQ(pass(kFive, {.fmrhsc = fmrhsc, .nsubto = 2}), -1) << errmes.trimmed();
    expect_near(kFive.solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, "total");
    expect_near(kFive.solution(1, 0), [](i32 i) { return fvinc5::cumcol(i, 2); }, "subtotal s");
    expect_near(kFive.solution(0, 1), [](i32 i) { return fvinc5::cumcol(i, 3); }, "subtotal t");
    for (i32 i = 1; i <= kFive.n(); ++i) {
      // This compares computed results with one another, not with the dense solve, and holds them
      // to a tolerance ten times tighter.
      EXPECT_NEAR(fvinc5::cumcol(i, 2) + fvinc5::cumcol(i, 3), fvinc5::cumcol(i, 1),
                  1e-5 * (1 + std::fabs(fvinc5::cumcol(i, 1))));
    }
  }
}

// The first solution is read from cumcol and the other two from mstsol. By linearity a half or a
// quarter of the shock must give the same fraction of the solution.
TEST_F(Systems, ThreeSolutionsAtTheFirstStep) {
  for (bool fmrhsc : {false, true}) {
    SCOPED_TRACE(fmrhsc ? "shock side formed by the intake" : "full columns");
    ASSERT_EQ(pass(kThree, {.fmrhsc = fmrhsc, .nmstsl = 3}), -1) << errmes.trimmed();
    expect_near(kThree.solution(1, 1), [](i32 i) { return fvinc5::cumcol(i, 1); }, "solution 1");
    expect_near(kThree.solution(0.5, 0.5), [](i32 i) { return fvinc5::mstsol(i, 1, 2); }, "solution 2");
    expect_near(kThree.solution(0.25, 0.25), [](i32 i) { return fvinc5::mstsol(i, 1, 3); }, "solution 3");
  }
}

TEST_F(Systems, KeptPivotsGiveTheSameSolutionAsAFreshAnalysis) {
  // Two passes of a two-step solution; the second has new values on the
  // same pattern.
  system second = kSix;
  // A zero stays zero, so the pattern is kept, while nonzeros change unevenly: 1 becomes 1.1 and 6
  // becomes 9.6. The second matrix is thus no multiple of the first, and its factors need new
  // values.
  for (auto& r : second.a) {
    for (double& v : r) v *= 1.0 + 0.1 * v;
  }
  set_up(kSix, {});
  // Set after set_up, which clears ngpf1. Both passes then go through next_pass, so that this
  // switch survives.
  ngpf1.rupiv = true;
  m_ma50flo::attempt_reuse = false;
  // With two steps, each pass is expected to give the solution for half the shock.
  ngrun1::nstep = 2, ngrun1::npassa = 2;
  ASSERT_EQ(next_pass(kSix, 1), -1) << errmes.trimmed();
  expect_near(kSix.solution(0.5, 0.5), [](i32 i) { return fvinc5::cumcol(i, 1); }, "pass 1");
  // Clearing the output ties the reuse message to the second pass.
  run.clear();
  ASSERT_EQ(next_pass(second, 2), -1) << errmes.trimmed();
  EXPECT_THAT(run.out(), HasSubstr(" ReUse of pivots successful"));
  expect_near(second.solution(0.5, 0.5), [](i32 i) { return fvinc5::cumcol(i, 1); }, "pass 2, pivots kept");
  // The fixture's destructor does not reset this flag, so the test puts it back for those that
  // follow.
  m_ma50flo::attempt_reuse = false;
}

// The first run writes both files and the second solves from them. Its result is compared with the
// same dense solution, so an error in writing or in reading shows up.
TEST_F(Systems, AnLuFileAndItsEquationsFileSolveTheNextRun) {
  kxbas1_variables::state.programeqfilewritetype = "ha";
  kxbas1_variables::state.programenvfilewritetype = "ha";
  // First run: the Equations file and the LU file are written.
  with_backsolved = true;
  set_up(kFive, {.scaleq = true});
  step_driver_state = {};
  // A new file also gets its file type written through kxflwt; an old one is just opened.
  auto open_ha = [&](const std::string& leaf, std::string_view status) {
    const i32 un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, run.path(leaf), status, "header", ok, errmes.ref());
    EXPECT_TRUE(ok) << leaf;
    if (status == "new") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", un, wt.ref(), errmes.ref());
    }
    return un;
  };
  ngun1.eqsun = open_ha("run.eq4", "new");
  ngun1.saveun = open_ha("run.lu4", "new");
  // Must follow set_up, which clears nglg1. The driver call below also passes svef as true, unlike
  // the second run.
  nglg1.savelu = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              intake(kFive);
              i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
              float prevas = 0;
              bool scaleq = true;
              ngeqb("ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, true, false,
                    false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
                    errmes.ref());
            }),
            -1)
      << errmes.trimmed();
  const std::vector<double> want = kFive.solution(1, 1);
  expect_near(want, [](i32 i) { return fvinc5::cumcol(i, 1); }, "first run");
  EXPECT_TRUE(nglg1.keepeqs);
  // The levels information: every variable's on the Solution file, the
  // condensed ones' on the Equations file.
  auto vcle = [&](i32 un) {
    rt::farray<rt::ftext<80>, 1> v(10);
    i32 nread = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(un, "VCLE", v, 10, 1, nread, chl, lname.ref(), errmes.ref());
    std::vector<std::string> got;
    // Names keep their leading blank, as just the trailing padding goes, hence the expected "
    // lnx".
    for (i32 k = 1; k <= nread; ++k) got.emplace_back(v(k).trimmed());
    return got;
  };
  EXPECT_THAT(vcle(ngun1.slnun), ElementsAre(" lnx", " lns", " lnt", " olbORIG_B"));
  EXPECT_THAT(vcle(ngun1.eqsun), ElementsAre(" lnx", " lns", " lnt"));
  // Closed here because the second run opens run.eq4 again, on another unit.
  clseq(ngun1.eqsun, "keep", errmes.ref());
  with_backsolved = false;

  // Second run: the left-hand side from the Equations file, the factors
  // from the LU file; no entries are handed over.
  run.clear();
  // This set-up clears the file switches of the first run, so the units and switches for reading
  // are set after it.
  set_up(kFive, {.scaleq = true});
  ngun1.eqsun = open_ha("run.eq4", "old");
  ngun1.envun = open_ha("run.lu4", "old");
  nglg1.luop = true;
  ngrun1::usoebc = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
              float prevas = 0;
              // Starts as false so that the true expected after the call can come only from the
              // driver.
              bool scaleq = false;  // the LU file says
              ngeqb("ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false,
                    false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
                    errmes.ref());
              EXPECT_TRUE(scaleq);
            }),
            -1)
      << errmes.trimmed();
  expect_near(want, [](i32 i) { return fvinc5::cumcol(i, 1); }, "second run");
  // The right solution alone would not show that the stored factors were used; the absence of this
  // message rules out a fresh decomposition announced by it.
  EXPECT_THAT(run.out(), Not(HasSubstr("(Calculating the LU decomposition.)")));
  // Neither set_up nor the destructor resets this switch, so it must not stay on for later tests.
  ngrun1::usoebc = false;
}

// Covers structural and numerical singularity separately. With rank deficiency 3, rows 2 to 6 use
// only columns 1 and 2, so they supply at most two pivots and row 1 a third: rank 3 of 6. The
// proportional rows have a full structural rank, and the fault lies in the values, row 2 being
// twice row 1.
TEST_F(Systems, SingularSystemsStopWithTheirReports) {
  struct Case {
    const char* name;
    system sys;
    bool fmrhsc;
    const char* message;
    const char* report;
  };
  const Case cases[] = {
      {"empty row", {{{1, 0, 0}, {0, 0, 0}, {0, 1, 1}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-One row or column of LHS matrix has no entries", "at least one row or column contains no entries"},
      {"rank deficiency 1", {{{0, 1, 1}, {1, 0, 0}, {1, 0, 0}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-LHS structurally singular", "(Its structural rank is 2.)"},
      {"rank deficiency 3",
       {{{0, 0, 1, 1, 1, 1},
         {1, 1, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0},
         {0, 1, 0, 0, 0, 0}},
        {1, 1, 1, 1, 1, 1},
        {0, 0, 0, 0, 0, 0}},
       true, "E-LHS structurally singular", "(Its structural rank is 3.)"},
      {"proportional rows", {{{1, 2, 0}, {2, 4, 0}, {0, 1, 1}}, {1, 1, 1}, {0, 0, 0}}, false,
       "E-LHS numerically singular", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    // Any stop will do here, whatever its exit code; the message and report tell the cases apart.
    // An empty report matches all output, so the last case rests on its message.
    EXPECT_NE(pass(c.sys, {.fmrhsc = c.fmrhsc}), -1);
    EXPECT_EQ(errmes.trimmed(), c.message);
    EXPECT_THAT(run.out(), HasSubstr(c.report));
  }
}

}  // namespace
