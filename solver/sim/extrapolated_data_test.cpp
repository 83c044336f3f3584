// The updated data at the end of a subinterval: extrapolated from the
// multi-step solutions' UC files, judged, written back and range-tested.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/model/datafiles/ngrwcv.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/output/value_test_model.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/sim/extrapolation.h"
#include "solver/runstate/ngrcw.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
namespace nb = nbngcom1;

// Coefficient V (6 values) is updated; the three Euler solutions of 2, 4
// and 6 steps left value k + 1/n (exact in 1/n: extrapolated k).
struct ExtrapolatedData : value_test_model::model {
  std::array<std::int32_t, kMultistepVerdicts> dsum{};
  std::array<std::int32_t, kMultistepFigures + 1> dnpfig{};
  bool rtsiok = true, contsi = true;

  void SetUp() override {
    model::SetUp();
    kxbas1_variables::state.cmdfil = "sim.cmf";
    for (std::int32_t c = 1; c <= 2; ++c) nb::csnud(c) = 'n', nb::csow(c) = false, nb::cssmch(c) = 'y';
    nb::csiufm(1) = 'y';
    nb::csucisallocated(1) = true;
    nb::fvucsinglevectargetarr(1).vec.allocate(6);
    fvinc1::method = "euler";
    fvinc5::nmstsl = 3;
    const std::int32_t steps[] = {2, 4, 6};
    bool uwkop = false;
    for (std::int32_t k = 1; k <= 3; ++k) {
      fvinc5::mstsl(k) = steps[k - 1];
      for (std::int32_t e = 1; e <= 6; ++e) {
        nb::fvucsinglevectargetarr(1).vec(e) = static_cast<float>(e) + 1.0f / static_cast<float>(steps[k - 1]);
      }
      ngrwcv('w', 'U', 0, "", 1, k, uwkop, false, errmes.ref());
    }
    run.clear();
  }
  void TearDown() override {
    fvinc1::reset_settings();
    fvinc5::nmstsl = 1;
    ngrcw1 = {};
  }
  // The method and solutions as the run hands them on, with the run's own
  // tables then holding others: the extrapolation reads only what it is
  // handed.
  void extrapolate() {
    rt::farray<std::int32_t, 1> steps(3);
    for (std::int32_t k = 1; k <= 3; ++k) steps(k) = fvinc5::mstsl(k);
    multistep_results r = multistep_results_of_run();
    r.method = "euler";
    r.nmstsl = fvinc5::nmstsl;  // a value of the object's own
    r.mstsl = steps;
    fvinc1::method = "gragg";
    fvinc5::nmstsl = 1;
    fvinc5::mstsl.fill(0);
    ngextdat(r, 1, dsum, dnpfig, 'b', 1.0, 1e-6f, 's', rtsiok, contsi, errmes.ref());
  }
};

TEST_F(ExtrapolatedData, ExtrapolatedJudgedAndWrittenBack) {
  extrapolate();
  for (std::int32_t e = 1; e <= 6; ++e) {
    EXPECT_NEAR(nb::fvsinglevectargetarr(1).vec(e), static_cast<float>(e), 1e-5f) << e;
    EXPECT_NEAR(nb::fvucsinglevectargetarr(1).vec(e), static_cast<float>(e), 1e-5f) << e;
  }
  std::int32_t judged = 0;
  for (auto n : dsum) judged += n;
  EXPECT_EQ(judged, 6);
  std::int32_t counted = 0;
  for (auto n : dnpfig) counted += n;
  EXPECT_EQ(counted, 6);
  EXPECT_THAT(run.out_lines(), Contains(" NEXT SUMMARY IS FOR ALL UPDATED DATA"));
  EXPECT_TRUE(rtsiok);
}

TEST_F(ExtrapolatedData, ExtrapolatedValuesAreRangeTested) {
  // V GE 3.5: the values 1, 2 and 3 fail; without automatic accuracy
  // the first failure is counted and the subinterval's test fails.
  nb::csvrst.allocate(8);
  const std::string r = "GE3.5";
  for (std::size_t k = 0; k < r.size(); ++k) nb::csvrst(static_cast<std::int64_t>(k) + 1) = r[k];
  nb::tpcsvr = static_cast<std::int32_t>(r.size());
  nb::csvrp(1) = 1;
  ngrcw2.udrtst = 'b';
  extrapolate();
  EXPECT_FALSE(rtsiok);
  EXPECT_EQ(ngrcw1.nexrw, 1);
  EXPECT_EQ(errmes.trimmed(), "W-Extrapolated value out of range");
  EXPECT_THAT(run.out(), HasSubstr("Test that extrapolated values of V GE 3.5 fails since"));
  nb::csvrp(1) = 0;
}

TEST_F(ExtrapolatedData, OneSolutionKeepsItsUpdatedValues) {
  fvinc5::nmstsl = 1;
  for (std::int32_t e = 1; e <= 6; ++e) nb::fvucsinglevectargetarr(1).vec(e) = 40.0f + e;
  extrapolate();
  EXPECT_EQ(nb::fvucsinglevectargetarr(1).vec(6), 46.0f);
  EXPECT_EQ(nb::fvsinglevectargetarr(1).vec(6), 6.0f);
  EXPECT_THAT(run.out(), ::testing::Not(HasSubstr("NEXT SUMMARY")));
}

}  // namespace
