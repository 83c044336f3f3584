// The by-blocks step solver redoing a subinterval under automatic accuracy:
// the first step of the redo reads the decomposition the first attempt kept
// on the pivot work file instead of factorising, and solves alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/har/records_4b.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/ma48mod.h"
#include "solver/har/file_identification.h"
#include "solver/model/equations_file.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim.h"
#include "solver/steps/ngsim_frame.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using matrix = std::vector<std::vector<double>>;

using ngsim_kx_testing::write_shock_total;

class NgsimRedoTest : public ::testing::Test {
 protected:
  NgsimRedoTest() {
    ngsim_kx_testing::install_model(n_, errmes_.ref());
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    ngsim_kx_testing::start_ngsim_run(2);
    ngpf1.uma28 = 0.1F;
    ngpf1.mmi = ngpf1.mmr = 11;  // two values a record: arrays span records
    ngrun1::kstep = 1;
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
    ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
    nglg1.pwkop = true;
    ngun1.ewkun = ngsim_kx_testing::open_step_work_file("ewk");
  }
  ~NgsimRedoTest() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    ngpf1 = {};
    nglg1 = {};
    ngmemwf::nzshm = 0;
  }

  // The first pass of the subinterval (`rustp1` for the redo): the LHS as
  // the submatrix routines hand it over and the right-hand side in cumcol.
  void first_pass(bool use48, bool rustp1) {
    i32 k = 0;
    for (std::size_t i = 0; i < a_.size(); ++i)
      for (std::size_t j = 0; j < a_[i].size(); ++j)
        if (a_[i][j] != 0.0F) {
          ++k;
          ngmnz::eqcoef(k) = a_[i][j];
          ngmnz::eqrow(k) = static_cast<i32>(i + 1);
          ngmnz::eqcol(k) = static_cast<i32>(j + 1);
        }
    ngmnz::eqnz = k;
    for (std::size_t i = 0; i < b_.size(); ++i) fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1) = b_[i];
    bool use = use48, scaleq = scale_;
    rt::ftext<77> sbtdes;
    i32 newtcn = 0;
    float prevas = 0.0F;
    run_.clear();
    errmes_ = "";
    ngsim(kept_, "ng", true, use, scaleq, rustp1, "", sbtdes.ref(), false, "u", 1, 2, newtcn, 1, true, 0.0, 0.5,
          rustp1, strhnz_, k, prevas, "", "", false, false, errmes_.ref());
  }
  // The whole system's entries, the LHS and the column of s, as the
  // triplet work file keeps them for a redo.
  void keep_triplets() {
    strhnz_ = 0;
    for (std::size_t i = 0; i < a_.size(); ++i)
      for (std::size_t j = 0; j <= a_[i].size(); ++j) {
        const float v = j < a_[i].size() ? a_[i][j] : c_[i];
        if (v == 0.0F) continue;
        std::array<std::byte, 12> b{};
        const i32 r = static_cast<i32>(i + 1), c = static_cast<i32>(j + 1);
        std::memcpy(b.data(), &v, 4);
        std::memcpy(b.data() + 4, &r, 4);
        std::memcpy(b.data() + 8, &c, 4);
        ASSERT_TRUE(rt::write_record(ngun1.ewkun, b).ok());
        ++strhnz_;
      }
  }
  // LHS x = -b for the column of s times its shock.
  void expect_solution_for_shock() {
    const double shock = fvinc5::shock(1);
    EXPECT_GT(shock, 0.0);
    matrix a(a_.size(), std::vector<double>(a_.size()));
    std::vector<double> b(a_.size());
    for (std::size_t i = 0; i < a_.size(); ++i) {
      for (std::size_t j = 0; j < a_.size(); ++j) a[i][j] = a_[i][j];
      b[i] = -c_[i] * shock;
    }
    const std::vector<double> x = kx_testing::dense_solve(a, b);
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_NEAR(fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1), x[i], 1e-5 * (1.0 + std::fabs(x[i]))) << i;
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
  i32 n_ = 4, cap_ = 64;
  bool scale_ = false;
  const std::vector<std::vector<float>> a_{{4, 1, 0, 0}, {1, -3, 2, 0}, {0, 2, 5, -1}, {1, 0, -1, 2}};
  const std::vector<float> b_{1, -2, 3, 0.5F};
  const std::vector<float> c_{1, 0, -2, 0.5F};  // the column of the exogenous s
  i32 strhnz_ = 0;
};

TEST_F(NgsimRedoTest, ARedoneSubintervalReusesTheFirstStepsFactors) {
  struct row {
    bool use48, itref, scaleq;
  };
  for (const row r : {row{true, false, false}, row{true, true, true}, row{false, false, false},
                      row{false, true, false}, row{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "use48 " << r.use48 << " itref " << r.itref << " scaled " << r.scaleq);
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
    ngpf1.itref = r.itref;
    scale_ = r.scaleq;
    kxrew(ngun1.pwkun, errmes_.ref());
    kxrew(ngun1.ewkun, errmes_.ref());
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());

    first_pass(r.use48, false);
    ASSERT_EQ(errmes_.trimmed(), "");
    EXPECT_THAT(lines(), Contains(" (Calculating the LU decomposition.)"));
    keep_triplets();

    // The redo: the factors in the arrays are gone, the kept ones are read;
    // the right-hand side comes from the column of s and its shock.
    ngmnz::eqcoef.fill(-7.0F);
    fvinc5::ikeep1.fill(0);
    first_pass(r.use48, true);
    ASSERT_EQ(errmes_.trimmed(), "");
    expect_solution_for_shock();
    EXPECT_THAT(lines(), Contains(" (Read LU decomposition from PWK file.)"));
    EXPECT_THAT(lines(), Not(Contains(" (Calculating the LU decomposition.)")));
    EXPECT_EQ(!r.use48 && r.itref, run_.out().find("(Read LHS from PWK file.)") != std::string::npos);
  }
}

// The older kernels' pivots of one step serve the next only when the step
// keeps the copy of its LHS (refinement or equation warnings); otherwise the
// next step analyses afresh, without touching the pivot work file's section.
TEST_F(NgsimRedoTest, OlderKernelsPivotsServeTheNextStepOnlyWithTheLhsCopy) {
  for (const bool itref : {true, false}) {
    SCOPED_TRACE(itref ? "with the copy" : "without the copy");
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    kept_.older = {};
    ngpf1.rupiv = true;
    ngpf1.itref = itref;
    kxrew(ngun1.pwkun, errmes_.ref());
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
    rt::ftext<77> sbtdes;
    i32 newtcn = 0;
    float prevas = 0.0F;
    auto step = [&](i32 kstepa, float shift) {
      matrix a(a_.size(), std::vector<double>(a_.size()));
      i32 k = 0;
      for (std::size_t i = 0; i < a_.size(); ++i)
        for (std::size_t j = 0; j < a_[i].size(); ++j) {
          a[i][j] = a_[i][j] + (i == j ? shift : 0.0F);
          if (a[i][j] == 0.0) continue;
          ++k;
          ngmnz::eqcoef(k) = static_cast<float>(a[i][j]);
          ngmnz::eqrow(k) = static_cast<i32>(i + 1);
          ngmnz::eqcol(k) = static_cast<i32>(j + 1);
        }
      ngmnz::eqnz = k;
      for (std::size_t i = 0; i < b_.size(); ++i) fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1) = b_[i];
      bool use48 = false, scaleq = false;
      run_.clear();
      errmes_ = "";
      ngrun1::kstep = kstepa;
      ngsim(kept_, "ng", true, use48, scaleq, false, "", sbtdes.ref(), false, "u", kstepa, 3, newtcn, 1, false, 0.0, 1.0,
            false, 0, k, prevas, "", "", false, false, errmes_.ref());
      ASSERT_EQ(errmes_.trimmed(), "");
      std::vector<double> b(b_.begin(), b_.end());
      for (double& v : b) v = -v;
      const std::vector<double> x = kx_testing::dense_solve(a, b);
      for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1), x[i], 1e-5 * (1.0 + std::fabs(x[i])));
    };
    step(1, 0.0F);
    EXPECT_EQ(kept_.older.pivath.trimmed(), "PIV1");
    step(2, 0.5F);
    EXPECT_EQ(run_.out().find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos, itref);
  }
  ngpf1.rupiv = false;
}

// An LU file written by one run's first pass and read by the next run,
// which starts from the Equations file of the whole system (the LHS and the
// column of s) and builds its right-hand side from the shock.
class NgsimLuFileTest : public NgsimRedoTest {
 protected:
  NgsimLuFileTest() {
    kxbas1_variables::state.programenvfilewritetype = "ha";
    nglg1.pwkop = false;
  }
  void open_har(i32 unit, const std::string& leaf, std::string_view status) {
    bool ok = false;
    opflpn(unit, run_.path(leaf), status, "header", ok, errmes_.ref());
    ASSERT_TRUE(ok);
    if (status == "new") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", unit, wt.ref(), errmes_.ref());
    }
  }
  void call(bool use48, bool lhrhdn) {
    bool use = use48, scaleq = scale_;
    rt::ftext<77> sbtdes;
    i32 newtcn = 0, lhsnz1 = 0;
    float prevas = 0.0F;
    errmes_ = "";
    ngsim(kept_, "ng", lhrhdn, use, scaleq, false, "", sbtdes.ref(), false, "u", 1, 2, newtcn, 1, false, 0.0, 1.0, false, 0,
          lhsnz1, prevas, "", "", false, false, errmes_.ref());
  }
  void write_lu_file(bool use48, const std::string& leaf) {
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
    ngun1.saveun = kx_testing::file_run::new_unit();
    open_har(ngun1.saveun, leaf, "new");
    nglg1.savelu = true;
    i32 k = 0;
    for (std::size_t i = 0; i < a_.size(); ++i)
      for (std::size_t j = 0; j < a_[i].size(); ++j)
        if (a_[i][j] != 0.0F) {
          ++k;
          ngmnz::eqcoef(k) = a_[i][j];
          ngmnz::eqrow(k) = static_cast<i32>(i + 1);
          ngmnz::eqcol(k) = static_cast<i32>(j + 1);
        }
    ngmnz::eqnz = k;
    for (std::size_t i = 0; i < b_.size(); ++i) fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1) = b_[i];
    call(use48, true);
    ASSERT_EQ(errmes_.trimmed(), "");
    EXPECT_FALSE(nglg1.savelu);
    EXPECT_THAT(run_.out(), HasSubstr("New LU file is"));
  }
  void next_run(i32 cap, const std::string& leaf) {
    ngsim_kx_testing::size_arrays(n_, cap, errmes_.ref());
    kept_ = {};  // a new run: nothing kept
    write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
    rt::farray<float, 1> a(20);
    rt::farray<i32, 1> irn(20), colptr(6);
    i32 k = 0;
    for (std::size_t j = 0; j <= 4; ++j) {
      colptr(static_cast<std::int64_t>(j + 1)) = k + 1;
      for (std::size_t i = 0; i < 4; ++i) {
        const float v = j < 4 ? a_[i][j] : c_[i];
        if (v == 0.0F) continue;
        ++k;
        a(k) = v;
        irn(k) = static_cast<i32>(i + 1);
      }
    }
    ngun1.eqsun = kx_testing::file_run::new_unit();
    open_har(ngun1.eqsun, "sys-" + leaf, "new");
    wreq4(ngun1.eqsun, "ha", "tiny", 1, "tiny model", 2, 2, fvinc1::cvcnam, fvinc1::cvcncp, 4, 20, k, a, irn, 5, 5,
          colptr, errmes_.ref());
    clseq(ngun1.eqsun, "keep", errmes_.ref());
    open_har(ngun1.eqsun, "sys-" + leaf, "old");
    ngun1.envun = kx_testing::file_run::new_unit();
    open_har(ngun1.envun, leaf, "old");
    nglg1.luop = true;
    ngrun1::usoebc = true;
    run_.clear();
  }
};

TEST_F(NgsimLuFileTest, FactorsOfEitherKernelFamilySolveTheNextRun) {
  struct row {
    bool use48, itref, scaleq;
  };
  int i = 0;
  for (const row r : {row{true, false, false}, row{true, false, true}, row{false, false, false},
                      row{false, true, false}, row{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "use48 " << r.use48 << " itref " << r.itref << " scaled " << r.scaleq);
    const std::string leaf = "old" + std::to_string(i++) + ".lu4";
    ngpf1.itref = r.itref;
    scale_ = r.scaleq;
    write_lu_file(r.use48, leaf);
    next_run(cap_, leaf);
    call(r.use48, false);
    ASSERT_EQ(errmes_.trimmed(), "");
    EXPECT_THAT(run_.out(), HasSubstr("(Old LU decomposition read.)"));
    EXPECT_THAT(run_.out(), Not(HasSubstr("Calculating the LU decomposition")));
    EXPECT_FALSE(nglg1.luop);  // closed after reading, without automatic accuracy
    expect_solution_for_shock();
    (void)rt::close_unit(ngun1.eqsun);
    ngrun1::usoebc = false;
  }
}

TEST_F(NgsimLuFileTest, OlderKernelsFactorsTooLargeForTheArraysRedoTheStepOnce) {
  ngpf1.itref = true;
  write_lu_file(false, "old.lu4");
  const i32 lunz = ma28g.IDISP[1];
  // Room for the LHS and its copy, not for the factors beside the copy.
  next_run(lunz + 11 - 1, "old.lu4");
  call(false, false);
  ASSERT_EQ(errmes_.trimmed(), "");
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_GE(ngmnz::mmnz1, lunz + 11);
  EXPECT_THAT(run_.out(), HasSubstr("(Old LU decomposition read.)"));
  expect_solution_for_shock();
  ngrun1::usoebc = false;
}

}  // namespace
