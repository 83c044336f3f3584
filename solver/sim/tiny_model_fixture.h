// Test fixture: a tiny model solved the way the main program's loops solve
// it (see tiny_model_test.cpp for the models and the loops), through either
// step solver: the own LU path, or the by-blocks path (`usekxlu` false) with
// the by-blocks kernels or the older ones (`use48` false).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "gui/data/dvaccsum.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/datafiles/ngrwcv.h"
#include "solver/model/levels_updates.h"
#include "solver/model/updated_copies.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/sim/extrapolation.h"
#include "solver/sim/multistep_results.h"
#include "solver/sim/ngface.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/shock_steps.h"
#include "solver/sim/step_results.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/records_4b.h"
#include "solver/steps/nganz2.h"
#include "solver/steps/step_driver.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/lu/ngmnz.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/model/solution_method.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"


namespace tiny_model_fixture {

namespace t = nbngcom1;

struct tiny_model : kx_testing::file_run {
  rt::errmes_t e;
  // The run's kept analysis and pivots, the model's own.
  ma48mod::kept_analysis kept;
  // The model.
  char vtype = 'c';              // type of y and x
  float shock_total = 1.0f;      // shock to x
  float ylev0 = 1.0f;            // YLEV at the start
  bool updates_ylev = true;      // model (a); model (b) has constant coefficients
  // Each pass's system goes through the LHS intake and the step solver
  // (rows by nganz2, then ngeqb); otherwise the test solves it itself.
  bool chain = true;
  // The step solver of the chain: the own LU path, or the by-blocks path
  // with the by-blocks kernels or, with use48 false, the older ones.
  bool usekxlu = true;
  bool use48 = true;
  // The run.
  std::string method = "euler";
  // The passes of an n-step solution by the method.
  std::int32_t passes(std::int32_t nstep) const { return solution_method::passes(solution_method::of(method), nstep); }
  std::vector<std::int32_t> steps{1};
  std::int32_t nsint = 1;
  bool autacc = false;
  std::int32_t accfig = 4;
  float accpc = 80.0f;
  // What the run leaves.
  std::vector<std::array<float, 2>> solutions;  // each multi-step solution's (y, x) of the last attempt
  std::array<float, 2> result{};                // endsol
  std::int32_t attempts = 0;
  float data_result = 0.0f;                     // YLEV at the end

  // Storage of the run.
  rt::farray<float, 2> cumcol{1, 1};
  rt::farray<float, 1> fulsol{3}, simres{2}, shock{1}, cpmsol{3};
  rt::farray<char, 2> shenv{2, 1};
  rt::farray<float, 3> mstsol{2, 1, 3};
  rt::farray<float, 2> lstsol{2, 1};
  rt::farray<float, 1> pndsol{3}, endsol{3};
  rt::farray<char, 1> mvxtpc{2};
  rt::farray<rt::ftext<6>, 1> vnfga{2};
  std::int32_t dwkun = new_unit("DWKUN ");
  // A redone subinterval (automatic accuracy) starts from the first pass's
  // factors and shock-side triplets kept by the attempt before.
  bool redo = false;
  std::int32_t strhnz_kept = 0;
  float ylev = 1.0f;  // current value of the data coefficient
  typed_storage::storage storage;

  tiny_model() {
    const std::string dwkfile = path("tiny.dwk");
    rt::open_spec spec{.name = dwkfile, .status = rt::open_status::replace,
                       .access = rt::access_mode::direct, .form = rt::form_kind::unformatted, .recl = 20 + 180 * 8};
    EXPECT_TRUE(rt::open_unit(dwkun, spec).ok());
  }
  ~tiny_model() {
    fvinc1::reset_condensed_tables();
    fvinc1::reset_settings();
    fvinc5::reset_state();
    extrapolation::reset_state();
    ngrun1::reset_state();
    ngrcw1 = {};
    ngbas1::isngprog = false;
    ngmnz::reset();
    ngsim_kx::usekxlu = true;
  }

  // The model tables: condensed variables y and x, one component each.
  void tables() {
    if (chain) {
      chain_tables();
      return;
    }
    t::allvc(2, e);
    t::numvc = 2;
    t::vcstn.allocate(1);
    const char* names[] = {"y", "x"};
    for (std::int32_t v = 1; v <= 2; ++v) {
      t::vcnam(v) = names[v - 1];
      t::vclb(v) = std::string("variable ") + names[v - 1];
      t::vcstat(v) = 'c';
      t::vctp(v) = vtype;
      t::vcnind(v) = 0;
      t::vcstnp(v) = 1;
      t::ncp(v) = 1;
      t::vcwkst(v) = v;
    }
    t::vcwkst(3) = 3;
    // The variables' values live in the test's storage, reached through
    // the storage callbacks as a generated program's are.
    ngbas1::isngprog = true;
    storage.install();
    data_coefficient();
    fvinc1::numcvc = fvinc1::mmncvc = 2;
    fvinc1::numbvc = fvinc1::mmnbvc = 2;
    fvinc1::cvctp.allocate(2);
    fvinc1::cvcncp.allocate(2);
    fvinc1::cvcnam.allocate(2);
    fvinc1::shcomp.allocate(2);
    fvinc1::bvcnam.allocate(2);
    fvinc1::bvcncp.allocate(2);
    fvinc1::bvctp.allocate(2);
    fvinc1::bvcnin.allocate(2);
    fvinc1::bvcstn.allocate(1);
    for (std::int32_t v = 1; v <= 2; ++v) {
      fvinc1::cvctp(v) = fvinc1::bvctp(v) = vtype;
      fvinc1::cvcncp(v) = fvinc1::bvcncp(v) = 1;
      fvinc1::cvcnam(v) = fvinc1::bvcnam(v) = names[v - 1];
      fvinc1::bvcnin(v) = 0;
    }
    fvinc1::shcomp(1) = 0, fvinc1::shcomp(2) = 1;
    fvinc1::endcmp.allocate(2);
    fvinc1::endcmp(1) = 1, fvinc1::endcmp(2) = 0;
    fvinc1::method = method;
    fvinc1::reqf = 0;
    shenv(1, 1) = 'n', shenv(2, 1) = 's';
    fvinc5::nmstsl = static_cast<std::int32_t>(steps.size());
    for (std::int32_t k = 1; k <= fvinc5::nmstsl; ++k) fvinc5::mstsl(k) = steps[static_cast<std::size_t>(k - 1)];
    fvinc5::mbncol = 3;
    fvinc5::tbcol = 2;
    mvxtpc.fill(' ');
  }

  // The data coefficient YLEV (model (a)): scalar, real, updated; its
  // current and updated values in the test's storage.
  void data_coefficient() {
    if (!updates_ylev) return;
    typed_storage::coefficients({{"YLEV", 'r', {}}}, e);
    t::csiufm(1) = 'y';
    t::csnud(1) = 'y', t::csow(1) = false, t::cssmch(1) = 'y', t::cscalc(1) = 'y';
    ngal1c(1, e);
    t::csucisallocated(1) = true;
    t::fvucsinglevectargetarr(1).vec.allocate(1);
    kxbas1_variables::state.cmdfil = path("tiny.cmf");
  }
  static float& ylev_current() { return t::fvsinglevectargetarr(1).vec(1); }
  static float& ylev_updated() { return t::fvucsinglevectargetarr(1).vec(1); }

  // The model of the step solver's tests with one equation in the
  // endogenous y (its x) and the shocked scalar x (its s), the solver's
  // arrays, the run's switches and the shock work file.
  void chain_tables() {
    ngsim_kx_testing::install_model(1, e);
    ngsim_kx_testing::size_arrays(1, 64, e);
    ngsim_kx_testing::reset_step_solver_state();
    kept = {};  // a new run: nothing kept
    nwnz.nmnzal = 0;  // the run's levels information is not asked for here
    for (std::int32_t v = 1; v <= 2; ++v) t::vctp(v) = fvinc1::cvctp(v) = vtype;
    if (t::vcwkst.size() < 3) t::vcwkst.allocate(3);
    for (std::int32_t v = 1; v <= 3; ++v) t::vcwkst(v) = v;
    fvinc1::shcomp(1) = 0, fvinc1::shcomp(2) = 1;
    fvinc1::allbvc(2, e);
    fvinc1::numbvc = 2;
    fvinc1::bvcstn.allocate(1);
    fvinc1::bvcstn(1) = 1;
    const char* names[] = {"x", "s"};
    for (std::int32_t v = 1; v <= 2; ++v) {
      fvinc1::bvcnam(v) = names[v - 1];
      fvinc1::bvcncp(v) = 1;
      fvinc1::bvctp(v) = vtype;
      fvinc1::bvcnin(v) = v == 1 ? 1 : 0;
    }
    fvinc1::method = method;
    fvinc1::pgdsim = true;
    fvinc1::docbc = 1;
    fvinc1::fmrhsc = false;
    fvinc1::reqf = 0;
    fvinc5::nmstsl = static_cast<std::int32_t>(steps.size());
    for (std::int32_t k = 1; k <= fvinc5::nmstsl; ++k) fvinc5::mstsl(k) = steps[static_cast<std::size_t>(k - 1)];
    if (!fvinc5::shock.allocated()) fvinc5::allsh(1, e);
    fvinc5::mmcomp = 2;
    fvinc5::tshock = 1;
    fvinc5::shenv(1, 1) = 'n', fvinc5::shenv(2, 1) = 's';
    fvinc5::tbcol = 2;
    shenv(1, 1) = 'n', shenv(2, 1) = 's';
    mvxtpc.fill(' ');
    ngbas1::isngprog = true;
    storage.install();
    data_coefficient();
    // The shock work file: the shock's total.
    ngun1.swkun = new_unit("SWKUN ");
    const std::string swkfile = path("tiny.swk");
    rt::open_spec spec{.name = swkfile, .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    const rt::io_status opened = rt::open_unit(ngun1.swkun, spec);
    EXPECT_TRUE(opened.ok()) << ngun1.swkun << " " << opened.message;
    EXPECT_TRUE(rt::write_record(ngun1.swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    std::array<float, 1> total{shock_total};
    wr1r1b(ngun1.swkun, 1, total, 1, 1, 8000, "    ", e);
    // The pivot work file keeps the first pass's factors under automatic
    // accuracy. (The open takes a view of the name: it must outlive it.)
    ngun1.pwkun = new_unit("PWKUN ");
    const std::string pwkfile = path("tiny.pwk");
    spec.name = pwkfile;
    const rt::io_status pwk_opened = rt::open_unit(ngun1.pwkun, spec);
    EXPECT_TRUE(pwk_opened.ok()) << ngun1.pwkun << " " << pwk_opened.message;
    // The triplet work file keeps the first pass's shock-side entries.
    ngun1.ewkun = new_unit("EWKUN ");
    const std::string ewkfile = path("tiny.ewk");
    spec.name = ewkfile;
    const rt::io_status ewk_opened = rt::open_unit(ngun1.ewkun, spec);
    EXPECT_TRUE(ewk_opened.ok()) << ngun1.ewkun << " " << ewk_opened.message;
  }

  // The pass's system through the intake and the step solver: the row of
  // the equation, one submatrix per variable, then ngeqb.
  void solve_by_chain(std::int32_t kstep, std::int32_t npass, double sidone, double silen) {
    ngmnz::eqnz = 0;
    // The first pass of a subinterval's first attempt stores its shock-side
    // triplets; a redone attempt reads them back with that pass's factors.
    const bool store = kstep == 1 && ngrun1::kmstsl == 1 && !redo;
    if (store) kxrew(ngun1.ewkun, e);
    std::int32_t rhsnz = 0, strhnz = store ? 0 : strhnz_kept, smnz = 0;
    const float coef_y = updates_ylev ? 2.0f * ylev + 1.0f : 1.0f;
    const float coef_x = updates_ylev ? -1.0f : -2.0f;
    std::array<float, 1> ent{coef_y};
    std::array<std::int32_t, 1> icn{1};
    std::int32_t nz = 1;
    nganz2(1, nz, 1, ent.data(), icn.data(), ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, 0, 0,
           ngmnz::eqnz, smnz, fvinc5::mmnrow, fvinc5::cumcol, kstep, rhsnz, 0, false, strhnz, false, e);
    ent[0] = coef_x;
    nz = 1;
    nganz2(1, nz, 1, ent.data(), icn.data(), ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, 0, 1,
           ngmnz::eqnz, smnz, fvinc5::mmnrow, fvinc5::cumcol, kstep, rhsnz, ngun1.ewkun, store, strhnz, false, e);
    if (store) strhnz_kept = strhnz;
    std::int32_t newtcn = 0, lhsnz1 = 0;
    bool scaleq = false;
    float prevas = 0.0f;
    ngsim_kx::usekxlu = usekxlu;
    ngeqb(kept, "ng", 'u', newtcn, use48, "n", kstep, npass, ngrun1::ksinta, autacc, sidone, silen, scaleq, redo, redo,
          strhnz, false, false, false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "tiny", e);
    cumcol(1, 1) = fvinc5::cumcol(1, 1);
    shock(1) = fvinc5::shock(1);
  }

  // One pass: the pass's shock, the step's solution, its full solution,
  // the results array, the combination and the update of YLEV.
  void pass(std::int32_t kmstsl, std::int32_t kstep, std::int32_t nstep, double sidone, double silen) {
    if (chain) {
      ngrun1::kmstsl = kmstsl;
      ngrun1::kstep = ngrun1::kstepa = kstep;
      ngrun1::nstep = nstep;
      solve_by_chain(kstep, passes(nstep), sidone, silen);
    } else {
      shock(1) = shock_total;
      ngpshk(0, kstep, kstep, nstep, ngrun1::ksint, nsint, 2, fvinc1::shcomp, fvinc1::cvctp, 1, 1, shock,
             fvinc5::nmstsl, fvinc5::mstsl, kmstsl, method, fvinc1::cvcnam, autacc, sidone, silen, 400, ngdebg::debg,
             e);
      // (2 YLEV + 1) y = x, or y = 2 x.
      cumcol(1, 1) = updates_ylev ? shock(1) / (2.0f * ylev + 1.0f) : 2.0f * shock(1);
    }
    std::int32_t tbcol = 0;
    ngpbu(2, 3, 1, 0, 0, 1, 1, 2, cumcol, fulsol, tbcol, 2, t::vcstat, t::ncp, 1, 1, shock, shenv, 400, ngdebg::debg,
          kstep, nstep, false, false, 0, false, e);
    // (No backsolved variables: the values come back from the storage as
    // they went in.)
    ngcmpv(2, t::vcstat, 3, fulsol, 2, simres, false, e);
    ngcbsl(results(tbcol), kmstsl, fulsol, lstsol, false, kstep, nstep, 1, e);
    if (!updates_ylev) return;
    // The update statement: change of YLEV by y, by the method's rule, into
    // its updated values; the Data Work file keeps the current values for
    // the next pass's two-step rule.
    std::array<float, 1> cx{ylev_current()}, ux{fulsol(1)};
    nguda2(dwkun, 1, kstep, nstep, method, 1, cx, ux, true, 'c', e);
    wrvda(dwkun, 1, 1, true, 1, cx, false, 0, {}, e);
    ylev_updated() = ux[0];
    // After the last pass the solution's updated data go to its UC file.
    bool uwkop = false;
    if (kstep == passes(nstep)) {
      ngrwcv('w', 'U', 0, "", ngrun1::ksint, kmstsl, uwkop, false, e);
    }
    // The next pass starts from the updated values.
    ngutcall(e);
    ylev = ylev_current();
  }

  // The multi-step results over the fixture's solutions and the run's
  // tables of variables, lists and coefficients.
  multistep_results results(std::int32_t tbcol) {
    multistep_results r = multistep_results_of_run();
    r.method = method;
    r.dmstsl = 3;
    r.mbncol = 3;
    r.tbcol = tbcol;
    r.mmsbt = r.nsubto = 0;
    r.mstsol = mstsol;
    r.pndsol = pndsol;
    r.endsol = endsol;
    return r;
  }

  // The whole simulation; returns the extrapolated (or single) result.
  void run() {
    tables();
    double sidone = 0.0, silen = 1.0 / nsint, sitot = silen;
    ngrun1::nsint = nsint;
    ngrcw1.autacc = autacc;
    float ylev_start = ylev0;
    std::array<std::int32_t, kMultistepVerdicts> vsum{}, dsum{};
    std::array<std::int32_t, kMultistepFigures + 1> vnpfig{}, dnpfig{};
    bool ensop = false, pnsop = false;
    forced_failures_done done;
    for (ngrun1::ksint = 1; sidone < 1.0; ++ngrun1::ksint) {
      if (!autacc) {
        sidone = (ngrun1::ksint - 1.0) / nsint;
        silen = 1.0 / nsint;
        sitot = ngrun1::ksint == nsint ? 1.0 : ngrun1::ksint / static_cast<double>(nsint);
      }
      bool accok = false;
      redo = false;
      do {
        ++attempts;
        ngrun1::ksinta = attempts;
        if (autacc) ngrun1::nsint = nsint = sitot >= 0.9999995231628418 ? ngrun1::ksint : ngrun1::ksint + 1;
        if (autacc && sitot >= 0.9999995231628418) sitot = 1.0;
        solutions.clear();
        for (std::int32_t kmstsl = 1; kmstsl <= fvinc5::nmstsl; ++kmstsl) {
          const std::int32_t nstep = fvinc5::mstsl(kmstsl);
          const std::int32_t npass = passes(nstep);
          ylev = ylev_start;
          if (updates_ylev) ylev_current() = ylev_updated() = ylev_start;
          lstsol.fill(fvinc5::kNoLastStep);
          for (std::int32_t kstep = 1; kstep <= npass; ++kstep) pass(kmstsl, kstep, nstep, sidone, silen);
          solutions.push_back({mstsol(1, 1, kmstsl), mstsol(2, 1, kmstsl)});
        }
        // The extrapolation pass.
        ngceps(3, pndsol, 0, 0, ensop, pnsop, 2, 0, autacc, false, ngrun1::ksint, e);
        const accuracy_marks marks{.vsum = vsum,
                                   .vnpfig = vnpfig,
                                   .dimmv = 2,
                                   .mvxtpc = rt::text_array_view(mvxtpc.data(), 1, 2),
                                   .dvnfga = 2,
                                   .vnfga = vnfga};
        ngpext(results(2), 1, 0, autacc, false, ngrun1::ksint, nsint, {.pnsop = pnsop, .ensop = ensop}, marks, e);
        // The end of the subinterval.
        bool rtsiok = true, contsi = true;
        ngextdat(results(2), ngrun1::ksint, dsum, dnpfig, 'b', silen, 1e-6f, 's', rtsiok, contsi, e);
        ngface("endint", 'b', fvinc5::nmstsl, autacc, ngrun1::ksint, nsint, 20, dnpfig, vnpfig, e);
        if (autacc) {
          bool accstp = false;
          multistep_work_files files{.pnsop = pnsop, .ensop = ensop};
          ngacok(results(2), ngrun1::ksint, ngrun1::ksinta, 's', accfig, accpc, sidone, silen, sitot, vnpfig, dnpfig,
                 files, rtsiok, 1e-6f, 'c', accok, accstp, {}, done, e);
          pnsop = files.pnsop, ensop = files.ensop;
          if (!accok) kx_output::kx_to_out_1('t', 0, R"(\\n +++>  Redoing subinterval number )" +
                                                        std::to_string(ngrun1::ksint) + ".");
          redo = !accok;
        } else {
          accok = true;
          sidone = sitot;
        }
      } while (!accok);
      if (updates_ylev) ylev_start = ylev_current();
      data_result = ylev_start;
    }
    result = {endsol(1), endsol(2)};
  }
};

}  // namespace tiny_model_fixture
