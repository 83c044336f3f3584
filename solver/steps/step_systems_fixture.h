// Test fixture: small systems taken through the whole pass of a step
// solver: rows handed over one at a time to the intake, the
// equation-system driver, the step solver (the own LU path, or the
// by-blocks path with `usekxlu` false, with either kernel family). Each
// solution is checked against a dense solve in double precision.
#pragma once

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
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/steps/nganz2.h"
#include "solver/steps/step_driver.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace step_systems_fixture {

using i32 = std::int32_t;
using matrix = std::vector<std::vector<double>>;
using kx_testing::dense_solve;

// A system of n equations E_x(REG) in the unknowns x(REG), with two shocked
// scalars s and t: A x + bs s + bt t = 0.
struct system {
  matrix a;
  std::vector<double> bs, bt;
  double s = 1, t = 0;
  i32 n() const { return static_cast<i32>(a.size()); }
  // The solution for the shocks (s, t) times f.
  std::vector<double> solution(double ws, double wt) const {
    std::vector<double> rhs(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) rhs[i] = -(bs[i] * s * ws + bt[i] * t * wt);
    return dense_solve(a, rhs);
  }
};

struct pass_options {
  bool fmrhsc = false;     // shock side formed by the intake
  bool scaleq = false;     // equations scaled
  bool transpose = false;  // the transpose is factorised
  i32 nsubto = 0;          // subtotals: 1 = s, 2 = t
  i32 nmstsl = 1;          // multi-step solutions computed at step 1
  i32 capacity = 200;      // nonzero capacity before the driver grows it
  bool usekxlu = true;     // the own LU path; false: the by-blocks step solver
  bool use48 = true;       // by-blocks kernels; false: the older kernels ("M28 = yes")
};

class Systems : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // The run's kept analysis and pivots, this test's own (new at each set-up).
  ma48mod::kept_analysis kept;
  int passes = 0;
  bool with_backsolved = false;  // a fourth variable b, backsolved, levels value ORIG_B
  bool use48 = true;             // the kernel family of the last set-up

  ~Systems() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    fvinc1::reset_settings();
    e2wk = e2wk_t{};
    ngun1 = {};
    ngsim_kx::usekxlu = true;
  }

  std::int32_t open_file(const std::string& leaf) {
    const i32 un = kx_testing::file_run::new_unit();
    EXPECT_TRUE(rt::open_unit(un, {.name = run.path(leaf), .status = rt::open_status::replace,
                                   .form = rt::form_kind::unformatted})
                    .ok());
    return un;
  }

  // The model, closure, shocks and arrays of one pass.
  void set_up(const system& sys, const pass_options& o) {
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
    if (with_backsolved) {
      m.tables.variables.push_back(
          variable{.vcnam = "b", .vcstat = 'b', .sets = {}, .vclb = "Backsolved", .vcvpqtype = 'n', .vctp = 'c'});
    }
    m.ncp = {n, 1, 1, 1};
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
    fvinc1::numcvc = 3;
    fvinc1::numbvc = with_backsolved ? 4 : 3;
    const char* names[] = {"x", "s", "t"};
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
    fvinc5::shenv.fill('n');
    fvinc5::shenv(n + 1, 1) = 's', fvinc5::shenv(n + 2, 1) = 's';
    fvinc5::shenv(n + 1, 2) = 's', fvinc5::shenv(n + 2, 3) = 's';
    for (i32 c = 1; c <= n; ++c) fvinc5::lhsmap(c) = c;
    // The step's shocks, as the shock partition leaves them for one step of
    // solution 1 and the first steps of solutions 2 and 3.
    const float sh[2] = {static_cast<float>(sys.s), static_cast<float>(sys.t)};
    for (i32 k = 0; k < 2; ++k) {
      fvinc5::xshock(n + 1 + k) = sh[k];
      fvinc5::xshoc2(n + 1 + k) = sh[k] / 2;
      fvinc5::xshoc3(n + 1 + k) = sh[k] / 4;
    }
    fvinc5::cumcol.fill(0);
    fvinc5::mstsol.fill(0);

    // Files of an earlier pass of the test are closed first.
    errmes = "";
    for (i32 un : {ngun1.swkun, e2wk.e2kun}) {
      if (un > 0) (void)rt::close_unit(un);
    }
    rt::unit_info info;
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
    const std::vector<float> totals = {sh[0], sh[1]};
    EXPECT_TRUE(rt::write_record(ngun1.swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    wr1r1b(ngun1.swkun, 2, totals, 1, 2, 100, "    ", errmes.ref());
    e2wk.use2un = true;
    e2wk.e2kun = open_file("lhs.e2k");

    ngsim_kx_testing::reset_step_solver_state();
    kept = {};  // a new run: nothing kept, no saved pivots
    ngrun1::kstep = ngrun1::kstepa = ngrun1::ksint = ngrun1::ksinta = ngrun1::kmstsl = 1;
    ngrun1::nsint = 1, ngrun1::nstep = 1, ngrun1::npassa = 1;
    ngrun1::fstpas = false;
    ngsim_kx::usekxlu = o.usekxlu;
    use48 = o.use48;
  }

  // Hands the rows over as the submatrix routines do: x's entries, then the
  // shocked scalars' entries of the row.
  void intake(const system& sys) {
    const i32 n = sys.n();
    i32 smnz = 0, rhsnz = 0, strhnz = 0;
    for (i32 i = 1; i <= n; ++i) {
      std::vector<float> ent;
      std::vector<i32> icn;
      for (i32 j = 1; j <= n; ++j) {
        if (sys.a[i - 1][j - 1] != 0) ent.push_back(static_cast<float>(sys.a[i - 1][j - 1])), icn.push_back(j);
      }
      i32 nz = static_cast<i32>(ent.size());
      nganz2(std::max(nz, 1), nz, i, ent.data(), icn.data(), ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow,
             ngmnz::eqcol, 0, 0, ngmnz::eqnz, smnz, fvinc5::mmnrow, fvinc5::cumcol, 1, rhsnz, 0, false, strhnz, false,
             errmes.ref());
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
    set_up(sys, o);
    return kx_testing::exit_code_of([&] {
      intake(sys);
      i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
      float prevas = 0;
      bool scaleq = o.scaleq;
      ngeqb(kept, "ng", 'u', newtcn, use48, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false, false,
            false, false, o.transpose, false, lhsnz1, prevas, "", "", false, false, "systems 1.0", errmes.ref());
    });
  }

  // A later pass of the same solution: the new values handed over, then the
  // driver, with the step counters of pass `kstepa`.
  int next_pass(const system& sys, i32 kstepa) {
    ngmnz::eqnz = 0;
    fvinc5::cumcol.fill(0);
    ngrun1::kstep = ngrun1::kstepa = kstepa;
    return kx_testing::exit_code_of([&] {
      intake(sys);
      i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
      float prevas = 0;
      bool scaleq = false;
      ngeqb(kept, "ng", 'u', newtcn, use48, "", kstepa, ngrun1::npassa, 1, false, 0.0, 1.0, scaleq, false, false, strhnz,
            false, false, false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
            errmes.ref());
    });
  }

  static void expect_near(const std::vector<double>& want, auto got, const std::string& what) {
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got(static_cast<i32>(i + 1)), want[i], 1e-4 * (1 + std::fabs(want[i]))) << what << " row " << i + 1;
    }
  }
};

// Systems of 3 to 6 unknowns.
inline const system kThree{{{4, -1, 0}, {-1, 4, -1}, {0, -1, 4}}, {1, 0, 2}, {0, 3, -1}, 2.0, -1.5};
inline const system kFive{{{10, 2, 0, 0, 1}, {0.01, 3, 0, 0, 0}, {0, 5, 200, 1, 0}, {1, 0, 0, 0.5, 0}, {0, 0, 3, 0, 7}},
                   {1, 0, 0, 4, 0},
                   {0, 0, 1e2, 0, 1},
                   0.5,
                   3.0};
inline const system kSix{{{0, 1, 0, 0, 0, 2},
                   {3, 0, 0, 1, 0, 0},
                   {0, 0, 5, 0, 1, 0},
                   {0, 2, 0, 0, 4, 0},
                   {1, 0, 0, 6, 0, 0},
                   {0, 0, 1, 0, 0, 3}},
                  {1, 1, 1, 1, 1, 1},
                  {0, -2, 0, 3, 0, 1},
                  1.0,
                  1.0};

}  // namespace step_systems_fixture
