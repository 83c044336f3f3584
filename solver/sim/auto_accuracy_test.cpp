// Extrapolated columns carried over subintervals, the solution work files,
// automatic accuracy's verdict and the accuracy face.
#include "solver/sim/auto_accuracy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/sim/extrapolation.h"
#include "solver/sim/multistep_results.h"
#include "solver/sim/step_results.h"
#include "solver/sim/ngface.h"
#include "solver/sim/nglowacc.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::HasSubstr;
using ::testing::Pointwise;

// Two condensed-plus-backsolved variables of one component each: x (a
// change) at position 1 and y (a percentage change) at position 2; two
// subtotals that take a quarter and three quarters of every solution.
// Gragg's method with 2, 4 and 6 steps; the solutions are exact in 1/n^2,
// so the extrapolations are y = 20 and x = 1 in every subinterval.
struct carry_run : kx_testing::file_run {
  rt::errmes_t e;
  std::int32_t ensun = new_unit("ENSUN "), pnsun = new_unit("PNSUN ");
  const std::string ensfil = path("run.ens"), pnsfil = path("run.pns");
  multistep_carry carried;
  bool ensop = false, pnsop = false;
  rt::farray<std::int32_t, 1> mstsl{3};
  rt::farray<float, 3> mstsol{2, 3, 3};
  rt::farray<float, 1> pndsol{3}, endsol{3};
  std::array<std::int32_t, 18> vsum{};
  std::array<std::int32_t, 21> vnpfig{};
  rt::farray<char, 1> mvxtpc{2};
  rt::farray<rt::ftext<6>, 1> vnfga{2};
  rt::farray<std::int32_t, 1> bvcncp{2};
  rt::farray<char, 1> bvctp{2};
  // The variables: x, an exogenous one between, y; the endogenous list
  // holds x's component and none of y's.
  rt::farray<char, 1> vcstat{3};
  rt::farray<std::int32_t, 1> endcmp{2}, endlst{1}, shcomp{2};

  carry_run() {
    bvcncp(1) = bvcncp(2) = 1;
    bvctp(1) = 'c', bvctp(2) = 'p';
    vcstat(1) = 'c', vcstat(2) = 'x', vcstat(3) = 'c';
    endcmp(1) = 1, endcmp(2) = 0;
    poison_run_tables();
    mstsl(1) = 2, mstsl(2) = 4, mstsl(3) = 6;
    for (std::int32_t k = 1; k <= 3; ++k) {
      const double h2 = 1.0 / (mstsl(k) * mstsl(k));
      const float x = static_cast<float>(1.0 + h2), y = static_cast<float>(20.0 + 4.0 * h2);
      mstsol(1, 1, k) = x, mstsol(2, 1, k) = y;
      mstsol(1, 2, k) = 0.25f * x, mstsol(2, 2, k) = 0.25f * y;
      mstsol(1, 3, k) = 0.75f * x, mstsol(2, 3, k) = 0.75f * y;
    }
  }
  ~carry_run() {
    fvinc1::reset_condensed_tables();
    fvinc1::reset_settings();
    fvinc5::nmstsl = 1;
    fvinc5::mstsl(1) = 0;
    fvinc5::tndlst = fvinc5::dimdatnfga = 0;
    fvinc5::endlst.deallocate();
    fvinc5::datnfga.deallocate();
    fvinc1::reqf = 0;
    nbngcom1::numvc = 0;
    nbngcom1::vcstat.deallocate();
    nbngcom1::numcs = 0;
    nbngcom1::csiufm.deallocate();
    nbngcom1::csnind.deallocate();
    ngmemwf::reset_work_files();
    ngmemwf::cndwkfil = "";
    extrapolation::reset_state();
    ngbas1::ensfil = ngbas1::pnsfil = "";
  }
  // The run's own tables of the multi-step results hold what would give
  // other results, or stop, were they read: the chain takes everything from
  // the object it is handed.
  static void poison_run_tables() {
    fvinc1::numbvc = fvinc1::mmnbvc = 2;
    fvinc1::bvcncp.allocate(2);
    fvinc1::bvctp.allocate(2);
    fvinc1::bvcncp(1) = fvinc1::bvcncp(2) = 3;
    fvinc1::bvctp(1) = fvinc1::bvctp(2) = 'p';
    fvinc1::method = "euler";
    fvinc5::nmstsl = 1;
    fvinc5::mstsl(1) = 7, fvinc5::mstsl(2) = fvinc5::mstsl(3) = 0;
    fvinc5::mbncol = fvinc5::tbcol = fvinc5::dmstsl = fvinc5::mmsbt = fvinc5::nsubto = 0;
    fvinc5::shlst.deallocate();
    // Read, the endogenous list would leave every component unjudged, the
    // CND work file would be opened and not be found (a stop), and the
    // figures record and the figures required would be another run's.
    nbngcom1::numvc = 2;
    nbngcom1::vcstat.allocate(2);
    nbngcom1::vcstat(1) = nbngcom1::vcstat(2) = 'c';
    fvinc1::numcvc = 2;
    fvinc1::endcmp.allocate(2);
    fvinc1::endcmp(1) = fvinc1::endcmp(2) = 0;
    fvinc5::tndlst = 0;
    fvinc5::endlst.allocate(1);
    ngmemwf::iscndwkfil = ngmemwf::slxoncndwk = true;
    ngmemwf::cndwkfil = "no-such-folder/run.cnd";
    fvinc5::dimdatnfga = 1;
    fvinc5::datnfga.allocate(1);
    fvinc5::datnfga(1) = "9999";
    fvinc1::reqf = 20;
    // Read, the run's record would have the second subinterval start from
    // nothing taken over, and the run's names of the ENS and PNS files
    // would not open.
    extrapolation::carried.accepted_through = 99;
    ngbas1::ensfil = "no-such-folder/run.ens";
    ngbas1::pnsfil = "no-such-folder/run.pns";
    // Read, the coefficient table would ask for updated data the run does
    // not have (a stop).
    nbngcom1::numcs = 1;
    nbngcom1::csiufm.allocate(1);
    nbngcom1::csiufm(1) = 'y';
    nbngcom1::csnind.allocate(1);
  }
  multistep_results results(std::string_view method = "gragg") {
    return {.method = method, .nmstsl = 3, .dmstsl = 3, .mstsl = mstsl, .mbncol = 3, .tbcol = 2, .mmsbt = 2,
            .nsubto = 2, .mstsol = mstsol, .pndsol = pndsol, .endsol = endsol, .carried = &carried, .numbvc = 2, .bvcncp = bvcncp,
            .bvctp = bvctp, .numvc = 3, .vcstat = vcstat, .numcvc = 2, .endcmp = endcmp, .shcomp = shcomp,
            .tndlst = 0, .endlst = endlst};
  }
  void column(std::int32_t ksubto, std::int32_t ksint, bool autacc, std::string_view method = "gragg") {
    const accuracy_marks marks{.vsum = vsum,
                               .vnpfig = vnpfig,
                               .dimmv = 2,
                               .mvxtpc = rt::text_array_view(mvxtpc.data(), 1, 2),
                               .dvnfga = 2,
                               .vnfga = vnfga};
    ngpext(results(method), ksubto, 0, autacc, false, ksint, 2,
           {.pnsun = pnsun, .pnsop = pnsop, .ensun = ensun, .ensop = ensop, .pnsfil = pnsfil, .ensfil = ensfil}, marks,
           e);
  }
  void subinterval(std::int32_t ksint, bool autacc) {
    ngceps(ensfil, pnsfil, carried, 3, pndsol, ensun, pnsun, ensop, pnsop, 2, 2, autacc, false, ksint, e);
    for (std::int32_t c = 1; c <= 3; ++c) column(c, ksint, autacc);
  }
  std::vector<float> subtotal(std::int32_t unit, std::int32_t k) {
    kxrew(unit, e);
    std::vector<float> v(3);
    for (std::int32_t j = 1; j <= k; ++j) solution_records::read(unit, j, 3, v, 2, "TEST", e);
    v.resize(2);
    return v;
  }
};

struct Carry : ::testing::Test, carry_run {};

TEST_F(Carry, SubintervalsCompoundAndSubtotalsAddUp) {
  subinterval(1, false);
  EXPECT_THAT((std::vector<float>{endsol(1), endsol(2)}), Pointwise(FloatNear(1e-5f), std::vector<float>{1, 20}));
  EXPECT_THAT(subtotal(ensun, 1), Pointwise(FloatNear(1e-5f), std::vector<float>{0.25f, 5}));
  EXPECT_THAT(subtotal(ensun, 2), Pointwise(FloatNear(1e-5f), std::vector<float>{0.75f, 15}));
  // Without automatic accuracy the next subinterval starts from these,
  // whatever the run's own record of the subintervals taken over says.
  extrapolation::carried.accepted_through = 1;
  subinterval(2, false);
  EXPECT_THAT((std::vector<float>{pndsol(1), pndsol(2)}), Pointwise(FloatNear(1e-5f), std::vector<float>{1, 20}));
  EXPECT_THAT((std::vector<float>{endsol(1), endsol(2)}), Pointwise(FloatNear(1e-4f), std::vector<float>{2, 44}));
  const auto s1 = subtotal(ensun, 1), s2 = subtotal(ensun, 2);
  EXPECT_NEAR(s1[1], 11.0f, 1e-4f);
  EXPECT_NEAR(s2[1], 33.0f, 1e-4f);
  EXPECT_NEAR(s1[0] + s2[0], endsol(1), 1e-5f);
  EXPECT_NEAR(s1[1] + s2[1], endsol(2), 1e-4f);
  EXPECT_THAT(subtotal(pnsun, 2), Pointwise(FloatNear(1e-5f), std::vector<float>{0.75f, 15}));
}

TEST_F(Carry, AutomaticAccuracyCarriesOnlyAcceptedResults) {
  // A rejected attempt leaves the start of the subinterval as it was.
  subinterval(1, true);
  bool accok = true, accstp = false;
  forced_failures_done done;
  double sidone = 0.0, silen = 0.5, sitot = 0.5;
  const std::array<std::int32_t, 21> poor{5, 0, 0, 0, 0, 0, 1};
  const std::array<std::int32_t, 21> good{0, 0, 0, 0, 0, 0, 6};
  const auto verdict = [&](const std::array<std::int32_t, 21>& v, std::int32_t ksint, std::int32_t ksinta) {
    multistep_work_files files{
        .pnsun = pnsun, .pnsop = pnsop, .ensun = ensun, .ensop = ensop, .pnsfil = pnsfil, .ensfil = ensfil};
    ngacok(results(), ksint, ksinta, 's', 4, 80.0f, sidone, silen, sitot, v, v, files, true, 1e-6f, 's', accok, accstp,
           {}, done, e);
    pnsop = files.pnsop, ensop = files.ensop;
  };
  verdict(poor, 1, 1);
  EXPECT_FALSE(accok);
  EXPECT_EQ(pndsol(2), 0.0f);
  subinterval(1, true);
  verdict(good, 1, 2);
  EXPECT_TRUE(accok);
  EXPECT_NEAR(pndsol(2), 20.0f, 1e-4f);
  EXPECT_THAT(subtotal(pnsun, 2), Pointwise(FloatNear(1e-5f), std::vector<float>{0.75f, 15}));
  subinterval(2, true);
  EXPECT_NEAR(endsol(2), 44.0f, 1e-3f);
  EXPECT_THAT(out_lines(), Contains(" Accuracy for subinterval 1 is not sufficient - accuracy was 16.7 percent."));
  EXPECT_THAT(out_lines(), Contains(" Accuracy for subinterval 1 is sufficient - accuracy was 100.0 percent."));
}

// The verdict of automatic accuracy and the next subinterval's length.
struct verdict_run : kx_testing::fresh_run {
  rt::errmes_t e;
  rt::farray<float, 1> endsol{2}, pndsol{2};
  std::array<std::int32_t, 21> v{}, d{};
  bool accok = false, accstp = false, ensop = false, pnsop = false;
  bool aaflsi = false, aaflsidone = false, aafllast = false, aaflastdone = false;
  std::int32_t aaflsiint = 0;
  double sidone = 0.0, silen = 0.5, sitot = 0.5;
  multistep_carry carried;
  char acctst = 's', minsfl = 's';
  float minsil = 1e-6f;
  bool rtsiok = true;
  std::int32_t ksint = 1;

  void run() {
    const multistep_results r{
        .method = "gragg", .mbncol = 3, .tbcol = 2, .pndsol = pndsol, .endsol = endsol, .carried = &carried};
    multistep_work_files files{.pnsop = pnsop, .ensop = ensop};
    const forced_failures forced{.at_subinterval = aaflsi, .subinterval = aaflsiint, .at_last = aafllast};
    forced_failures_done done{.subinterval = aaflsidone, .last = aaflastdone};
    ngacok(r, ksint, 1, acctst, 4, 80.0f, sidone, silen, sitot, v, d, files, rtsiok, minsil, minsfl, accok, accstp,
           forced, done, e);
    pnsop = files.pnsop, ensop = files.ensop;
    aaflsidone = done.subinterval, aaflastdone = done.last;
  }
};

// The chain from the step results to the extrapolated column and the
// updated data: the solutions of 2, 4 and 6 Euler steps are combined step by
// step (ngcbsl), extrapolated and judged (ngpext), and the updated data
// extrapolated (ngextdat, none here), with the run's own tables holding
// other values. x's steps of n add up to 1 + 1/n and y's to 20 + 4/n, exact
// in 1/n, so the extrapolations are 1 and 20; of the endogenous list only
// x is judged.
TEST_F(Carry, TheChainReadsOnlyTheObjectItIsHanded) {
  mstsol.fill(0.0f);
  bvctp(2) = 'c';
  rt::farray<float, 1> ful(2);
  rt::farray<float, 2> lstsol(2, 3);
  for (std::int32_t k = 1; k <= 3; ++k) {
    const std::int32_t n = mstsl(k);
    for (std::int32_t step = 1; step <= n; ++step) {
      ful(1) = static_cast<float>((1.0 + 1.0 / n) / n);
      ful(2) = static_cast<float>((20.0 + 4.0 / n) / n);
      ngcbsl(results("euler"), k, ful, lstsol, false, step, n, 1, e.ref());
    }
  }
  EXPECT_THAT((std::vector<float>{mstsol(1, 1, 1), mstsol(2, 1, 1)}),
              Pointwise(FloatNear(1e-5f), std::vector<float>{1.5f, 22}));
  column(1, 1, false, "euler");
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_THAT((std::vector<float>{endsol(1), endsol(2)}), Pointwise(FloatNear(1e-4f), std::vector<float>{1, 20}));
  const auto total = [](const auto& a) {
    std::int32_t n = 0;
    for (std::int32_t v : a) n += v;
    return n;
  };
  EXPECT_EQ(total(vsum), 1);
  EXPECT_EQ(total(vnpfig), 1);
  std::array<std::int32_t, 18> dsum{};
  std::array<std::int32_t, 21> dnpfig{};
  bool rtsiok = true, contsi = true;
  ngextdat(results("euler"), 1, dsum, dnpfig, 'b', 1.0, 1e-6f, 's', rtsiok, contsi, e.ref());
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(total(dsum) + total(dnpfig), 0);
  // The run's tables are as they were left.
  EXPECT_EQ(fvinc5::nmstsl, 1);
  EXPECT_EQ(fvinc1::method.trimmed(), "euler");
  EXPECT_EQ(fvinc1::reqf, 20);
  EXPECT_EQ(fvinc5::datnfga(1).trimmed(), "9999");
}

TEST(Ngacok, AcceptDoublesAndRejectHalves) {
  const struct {
    const char* what;
    std::array<std::int32_t, 7> v, d;
    char acctst;
    bool rtsiok;
    bool accok;
    double sidone, silen, sitot;
    const char* line;
  } cases[] = {
      {"enough figures", {0, 0, 0, 0, 2, 3, 5}, {}, 's', true, true, 0.5, 0.5, 1.0,
       " Accuracy for subinterval 1 is sufficient - accuracy was 100.0 percent."},
      {"too few", {3, 0, 0, 0, 2, 0, 5}, {}, 's', true, false, 0.0, 0.25, 0.25,
       " Accuracy for subinterval 1 is not sufficient - accuracy was 70.0 percent."},
      {"data judged", {0, 0, 0, 0, 0, 0, 5}, {1, 0, 0, 0, 0, 0, 1}, 'd', true, false, 0.0, 0.25, 0.25,
       " Accuracy for subinterval 1 is not sufficient - accuracy was 50.0 percent."},
      {"no data: the variables decide", {0, 0, 0, 0, 0, 0, 5}, {}, 'd', true, true, 0.5, 0.5, 1.0,
       " Accuracy for subinterval 1 is sufficient - accuracy was 100.0 percent."},
      {"both: the worse", {0, 0, 0, 0, 0, 0, 5}, {1, 0, 0, 0, 0, 0, 3}, 'b', true, false, 0.0, 0.25, 0.25,
       " Accuracy for subinterval 1 is not sufficient - accuracy was 75.0 percent."},
      {"range test failed", {0, 0, 0, 0, 0, 0, 5}, {}, 's', false, false, 0.0, 0.25, 0.25,
       " Accuracy for subinterval 1 is not sufficient - accuracy was 100.0 percent."},
  };
  for (const auto& c : cases) {
    verdict_run r;
    std::copy(c.v.begin(), c.v.end(), r.v.begin());
    std::copy(c.d.begin(), c.d.end(), r.d.begin());
    r.acctst = c.acctst;
    r.rtsiok = c.rtsiok;
    r.run();
    EXPECT_EQ(r.accok, c.accok) << c.what;
    EXPECT_DOUBLE_EQ(r.sidone, c.sidone) << c.what;
    EXPECT_DOUBLE_EQ(r.silen, c.silen) << c.what;
    EXPECT_DOUBLE_EQ(r.sitot, c.sitot) << c.what;
    EXPECT_THAT(r.out_lines(), Contains(c.line)) << c.what;
  }
}

TEST(Ngacok, MinimumLengthAndForcedFailures) {
  {
    verdict_run r;
    r.v[0] = 1;
    r.silen = r.sitot = 1e-6;
    r.minsfl = 'c';
    r.run();
    EXPECT_TRUE(r.accok);
    EXPECT_DOUBLE_EQ(r.sidone, 1e-6);
    EXPECT_THAT(r.out_lines(), Contains(HasSubstr("is accepted at the minimum subinterval length")));
  }
  {
    verdict_run r;
    r.v[0] = 1;
    r.silen = r.sitot = 1e-6;
    EXPECT_NE(kx_testing::exit_code_of([&] { r.run(); }), -1);
    EXPECT_TRUE(r.accstp);
    EXPECT_EQ(r.e.trimmed(), "E-Accuracy not sufficient at the minimum subinterval length");
  }
  {
    // "aaflsi": subinterval 1 fails once, then passes.
    verdict_run r;
    r.v[6] = 4;
    r.aaflsi = true;
    r.aaflsiint = 1;
    r.run();
    EXPECT_FALSE(r.accok);
    EXPECT_TRUE(r.aaflsidone);
    r.run();
    EXPECT_TRUE(r.accok);
  }
  {
    // "aafllast": the last subinterval fails once.
    verdict_run r;
    r.v[6] = 4;
    r.silen = r.sitot = 1.0;
    r.aafllast = true;
    r.run();
    EXPECT_FALSE(r.accok);
    EXPECT_DOUBLE_EQ(r.silen, 0.5);
  }
}

TEST(AccuracyFace, ScoreAndFace) {
  const struct {
    std::array<std::int32_t, 7> counts;
    float score;
    std::int32_t face;
  } cases[] = {
      {{0, 0, 0, 0, 2, 3, 5}, 53.0f, 7}, {{0, 0, 0, 0, 0, 0, 0}, 0.0f, 0}, {{0, 0, 0, 0, 0, 0, 9}, 60.0f, 10},
      {{1, 0, 0, 0, 0, 0, 0}, 0.0f, 0},  {{0, 0, 0, 0, 1, 0, 0}, 40.0f, 5}, {{0, 0, 0, 1, 1, 0, 0}, 35.0f, 4},
  };
  for (const auto& c : cases) {
    const auto f = accuracy_face::grade(c.counts);
    EXPECT_NEAR(f.score, c.score, 1e-4f);
    EXPECT_EQ(f.face, c.face);
  }
}

TEST(AccuracyFace, LeastFacesStopTheRun) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  const std::array<std::int32_t, 21> v{0, 0, 0, 0, 2, 3, 5}, none{};
  ngface("endint", 'v', 3, false, 1, 1, 20, none, v, e);
  EXPECT_THAT(run.out_lines(), Contains(" (Accuracy face of variables for the simulation is 7 out of 10.)"));
  ngbas1::minvfacesetcommandline = true;
  ngbas1::minvfaceintcommandline = 8;
  // Automatic accuracy redoes a poor subinterval instead.
  ngface("endint", 'b', 3, true, 2, 3, 20, none, v, e);
  EXPECT_NE(kx_testing::exit_code_of([&] { ngface("endint", 'b', 3, false, 2, 3, 20, none, v, e); }), -1);
  EXPECT_THAT(std::string(e.trimmed()), HasSubstr("below the least accepted"));
  ngbas1::minoallvfacesetcommandline = true;
  ngbas1::minoallvfaceintcommandline = 8;
  nglowacc.programaccuracytoolow = false;
  ngface("end", 'v', 3, false, 3, 3, 20, none, v, e);
  EXPECT_TRUE(nglowacc.programaccuracytoolow);
  EXPECT_NE(kx_testing::exit_code_of([&] { ngface("veryend", 'v', 3, false, 3, 3, 20, none, v, e); }), -1);
  ngbas1::minvfacesetcommandline = ngbas1::minoallvfacesetcommandline = false;
  ngbas1::minvfaceintcommandline = ngbas1::minoallvfaceintcommandline = 0;
  nglowacc.programaccuracytoolow = false;
}

}  // namespace
