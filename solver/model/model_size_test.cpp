// Totals of the coefficients and results for the memory set-up, the variable
// work array and the Data Work file layout.
#include "solver/model/model_size.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "solver/base/kx_output.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Sets of sizes 3 and 4. Coefficients: A(1,2) real marked, B(2) integer
// marked and updated, C(1) string of 5 marked and updated, P(2) real
// post-simulation, U() real updated. Variables: c(1,2) condensed, b(2)
// backsolved, s(1) substituted, k(2) kept, o(1) omitted.
struct ModelSize : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> debg{rt::farray<std::int32_t, 1>(400)};
  std::int64_t tpucm = -1, xsmres = -1, xrcow = -1;
  std::int32_t xmcndr = -1, xbncol = -1;

  ModelSize() {
    for (auto& d : debg) d = 0;
    t::ssz.allocate(2);
    t::ssz(1) = 3, t::ssz(2) = 4;
    t::numcs = t::mmncs = 5;
    for (auto* a : {&t::cstp, &t::cspostsim, &t::cssmch, &t::csiufm}) a->allocate(5);
    for (auto* a : {&t::csnind, &t::csstnp, &t::cschlen}) a->allocate(5);
    t::dwkpos.allocate(5);
    t::csstn.allocate(6);
    const char tp[] = "risrr", post[] = "nnnyn", smch[] = "yyyyn", iufm[] = "nyyny";
    const std::int32_t nind[] = {2, 1, 1, 1, 0}, first[] = {1, 3, 4, 5, 6}, pool[] = {1, 2, 2, 1, 2, 0};
    for (std::int32_t c = 1; c <= 5; ++c) {
      t::cstp(c) = tp[c - 1], t::cspostsim(c) = post[c - 1], t::cssmch(c) = smch[c - 1];
      t::csiufm(c) = iufm[c - 1], t::csnind(c) = nind[c - 1], t::csstnp(c) = first[c - 1], t::cschlen(c) = 5;
      t::dwkpos(c) = -9;
    }
    for (std::int32_t k = 1; k <= 6; ++k) t::csstn(k) = pool[k - 1];
    t::numvc = t::mmnvc = 5;
    t::vcnind.allocate(5), t::vcstnp.allocate(5), t::vcstat.allocate(5), t::vcwkst.allocate(6), t::vcstn.allocate(6);
    const char st[] = "cbsBo";
    const std::int32_t vnind[] = {2, 1, 1, 1, 1}, vfirst[] = {1, 3, 4, 5, 6}, vpool[] = {1, 2, 2, 1, 2, 1};
    for (std::int32_t v = 1; v <= 5; ++v) {
      t::vcstat(v) = st[v - 1], t::vcnind(v) = vnind[v - 1], t::vcstnp(v) = vfirst[v - 1];
    }
    for (std::int32_t k = 1; k <= 6; ++k) t::vcstn(k) = vpool[k - 1];
  }
  void apr3(bool runtcs, bool simarrays = true, bool didpre = true, bool ucshm = false) {
    ngapr3("ng", true, didpre, runtcs, simarrays, ucshm, 100, tpucm, xsmres, xmcndr, xbncol, xrcow, 400, debg, errmes);
  }
};

TEST_F(ModelSize, TotalsAndReport) {
  debg(97) = 1;
  std::ostringstream report;
  kx_output::attach_unit(77, &report);
  kxsrpt(true, 77, errmes);
  apr3(false);
  kx_output::detach_unit(77);
  // Reals 12 (A, not the post-simulation P nor the unmarked U), integers 4;
  // updated B 4 + C 3x5 + U 1; results c 12 + b 4 + k 4.
  EXPECT_EQ(tpucm, 20);
  EXPECT_EQ(xsmres, 20);
  EXPECT_THAT(run.out_lines(), ElementsAre("  DRCMEM=12, DICMEM=4", "  DUCMEMI8=20, XSMRESI8=20", "  TMEM=56"));
  EXPECT_EQ(report.str(), "TPRCM = 12\nTPICM = 4\nTPUCM = 20\nXSMRES = 20\nTMEM = 56\n");
  EXPECT_EQ(xmcndr, 0);  // only with the work-file layout
  EXPECT_EQ(t::vcwkst(1), 0);
}

TEST_F(ModelSize, NothingWithoutSimulationArrays) {
  debg(97) = 1;
  apr3(true, false);
  EXPECT_EQ(tpucm, 0);
  EXPECT_EQ(xsmres, 0);
  EXPECT_EQ(xbncol, 0);
  EXPECT_TRUE(run.out().empty());
}

// The work-file layout needs the Data Work file's record counts, which this
// program does not have yet: without updated coefficients it is complete.
TEST_F(ModelSize, VariableWorkArrayAndResults) {
  for (std::int32_t c = 1; c <= 5; ++c) t::csiufm(c) = 'n';
  apr3(true);
  EXPECT_EQ(t::vcwkst(1), 1);
  EXPECT_EQ(t::vcwkst(2), 13);
  EXPECT_EQ(t::vcwkst(3), 0);
  EXPECT_EQ(t::vcwkst(4), 17);
  EXPECT_EQ(t::vcwkst(5), 0);
  EXPECT_EQ(t::vcwkst(6), 21);
  for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(t::dwkpos(c), 0);
  EXPECT_EQ(xmcndr, 16);
  EXPECT_EQ(xbncol, 104);
  EXPECT_EQ(xsmres, 20);
  EXPECT_EQ(xrcow, 0);
  // No backsolved variable: the endogenous columns are the rows.
  t::vcstat(2) = 'c';
  apr3(true);
  EXPECT_EQ(xbncol, 100);
  // No variables at all.
  t::numvc = 0;
  apr3(true);
  EXPECT_EQ(t::vcwkst(1), 1);
}

// Updated coefficients on the Data Work file: the first at record 1, each
// taking (elements - 1) / 180 + 2 records; the others at 0.
TEST_F(ModelSize, DataWorkFileLayout) {
  t::ssz(1) = 200;  // C(1): 200 strings of 5 characters, 1000 elements
  apr3(true);
  EXPECT_EQ(tpucm, 4 + 1000 + 1);
  const std::int64_t want[] = {0, 1, 3, 0, 10};
  for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(t::dwkpos(c), want[c - 1]) << c;
  EXPECT_EQ(xrcow, 1000);
}

TEST_F(ModelSize, Stops) {
  const struct {
    const char* what;
    std::function<void(ModelSize&)> set;
    bool runtcs, didpre, ucshm;
    const char* message;
  } cases[] = {
      {"value type", [](ModelSize&) { t::cstp(1) = 'x'; }, false, true, false, "E-Unexpected CSTP: x"},
      {"shared updates", [](ModelSize&) {}, false, true, true, "E-Expect UCSHM to be false"},
      {"program", [](ModelSize&) { kxrun_defaults("FVPROG"); }, false, true, false, "E-Unexpected PRNAME FVPROG"},
      {"no preliminary pass", [](ModelSize&) {}, true, false, false, "E-Expect DIDPRE to be true here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    errmes = "";
    c.set(*this);
    EXPECT_EQ(kx_testing::exit_code_of([&] { apr3(c.runtcs, true, c.didpre, c.ucshm); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    t::cstp(1) = 'r';
    kxrun_defaults("NGPROG");
  }
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              ngapr3("fv", true, true, false, true, false, 0, tpucm, xsmres, xmcndr, xbncol, xrcow, 400, debg, errmes);
            }),
            rt::kExitInternal);
}

// Sets of sizes 3, 4 and the largest 4-byte integer. Variables c(1,2)
// condensed, b(2) backsolved, s(1) substituted, k(2) kept, o(1) omitted, z()
// condensed; equations E1(1,2) and E2() condensed, E3(1) not.
struct CondensedSystem : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::int32_t xmnrow = -1, xmncol = -1, xmcomp = -1;
  double xmnrowdouble = -1, xmncoldouble = -1, xmcompdouble = -1;

  CondensedSystem() {
    t::ssz.allocate(3);
    t::ssz(1) = 3, t::ssz(2) = 4, t::ssz(3) = 2147483647;
    t::numvc = t::mmnvc = 6;
    t::vcnind.allocate(6), t::vcstnp.allocate(6), t::vcstat.allocate(6), t::vcstn.allocate(6);
    t::vcdim.allocate(6, 7), t::vcmult.allocate(6, 7);
    const char st[] = "cbsBoc";
    const std::int32_t nind[] = {2, 1, 1, 1, 1, 0}, first[] = {1, 3, 4, 5, 6, 7}, pool[] = {1, 2, 2, 1, 2, 1};
    for (std::int32_t v = 1; v <= 6; ++v) t::vcstat(v) = st[v - 1], t::vcnind(v) = nind[v - 1], t::vcstnp(v) = first[v - 1];
    for (std::int32_t k = 1; k <= 6; ++k) t::vcstn(k) = pool[k - 1];
    t::numeq = t::mmneq = 3;
    t::eqnind.allocate(3), t::eqstnp.allocate(3), t::eqstat.allocate(3), t::eqstn.allocate(3);
    t::eqnind(1) = 2, t::eqstnp(1) = 1, t::eqnind(2) = 0, t::eqstnp(2) = 3, t::eqnind(3) = 1, t::eqstnp(3) = 3;
    t::eqstat(1) = t::eqstat(2) = 'c', t::eqstat(3) = 'n';
    t::eqstn(1) = 1, t::eqstn(2) = 2, t::eqstn(3) = 1;
  }
  void apr2(bool doeq = true, bool pgdsim = true) {
    ngapr2("ng", doeq, pgdsim, xmnrow, xmncol, xmcomp, xmnrowdouble, xmncoldouble, xmcompdouble, errmes);
  }
};

TEST_F(CondensedSystem, DimensionsAndReport) {
  apr2();
  EXPECT_EQ(xmnrow, 13);
  EXPECT_EQ(xmncol, 13);
  EXPECT_EQ(xmcomp, 12);
  EXPECT_EQ(xmnrowdouble, 13.0);
  EXPECT_EQ(xmncoldouble, 13.0);
  EXPECT_EQ(xmcompdouble, 12.0);
  EXPECT_EQ(t::vcdim(1, 1), 3);
  EXPECT_EQ(t::vcdim(1, 2), 4);
  EXPECT_EQ(t::vcdim(1, 3), 1);
  EXPECT_EQ(t::vcdim(6, 1), 1);
  EXPECT_EQ(t::vcmult(1, 1), 1);
  EXPECT_EQ(t::vcmult(1, 2), 3);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  ------- MODEL REPORT ------", "  The un-condensed model contains:",
                          "      6 variables comprising 27 components",
                          "  and 3 equation blocks comprising 24 separate equations.",
                          "      1 variables (comprising 4 components) will be backsolved for.",
                          "      2 variables (comprising 7 components) were substituted out.",
                          "      1 variables (comprising 3 components) were omitted.", " ",
                          "  So the condensed model contains:", "      2 variables comprising 13 components",
                          "  and 2 equation blocks comprising 13 separate equations.",
                          "  ------- END OF MODEL REPORT ------", "  "));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  run.clear();
  apr2(false);
  EXPECT_EQ(xmnrow, 0);
  EXPECT_EQ(xmcompdouble, 0.0);
  EXPECT_TRUE(run.out().empty());
}

TEST_F(CondensedSystem, FourByteLimits) {
  // One block over the largest set: exactly the largest count passes.
  t::eqstat(1) = t::eqstat(2) = 'n';
  t::eqstat(3) = 'c';
  t::eqstn(3) = 3;
  t::vcstat(1) = 'o';  // keeps the columns small
  apr2(true, false);
  EXPECT_EQ(xmnrow, 2147483647);
  // With the simulation's totals the backsolved components make the
  // endogenous columns one too many.
  EXPECT_EQ(kx_testing::exit_code_of([&] { apr2(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Too many endog+backsolved components"));
  // One row more stops.
  t::eqstat(2) = 'c';
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { apr2(true, false); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr(" %% It seems that there are more than 2147483647 rows "));
  EXPECT_THAT(run.out(), HasSubstr("E-Too many rows"));
  // Simulation totals: a backsolved variable over the largest set with the
  // condensed columns passes the columns but not condensed+backsolved.
  t::eqstat(2) = t::eqstat(3) = 'n';
  t::vcstn(3) = 3;
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { apr2(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Too many condensed+backsolved components"));
  run.clear();
  apr2(true, false);  // without a simulation only rows and columns count
  EXPECT_EQ(xmcomp, 2147483647);
}

}  // namespace
