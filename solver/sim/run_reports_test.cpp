/*
 * Tests the reports a run makes about its accuracy: equation warnings, Newton errors, shocks that
 * did not arrive and jumps between subintervals. The routines take much of their input from global
 * tables, so the tests fill those tables by hand, call the routine and compare the text it wrote.
 * The shock tests share a fixture that also writes a small shock file; the values put into mstsol
 * and endsol then decide whether a shock counts as received.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/sim/equation_warnings.h"
#include "solver/steps/newton_errors.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/run_checks.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// With automatic accuracy the limit applies to nwensok rather than to the total: 40 warnings pass
// when 12 of them are counted there and stop the run when 13 are.
TEST(EquationWarnings, SummaryAndTheTenPercentLimit) {
  struct Case {
    std::int32_t nwens;
    bool autacc;
    std::int32_t nwensok;
    std::int32_t nsint;
    bool fatal;
  };
  // 20 equations, solutions of 2 and 4 steps: 6 solves per subinterval, so
  // 12 warnings per subinterval are allowed.
  for (const Case& c : std::vector<Case>{{12, false, 0, 1, false},
                                         {13, false, 0, 1, true},
                                         {13, false, 0, 2, false},
                                         {40, true, 12, 1, false},
                                         {40, true, 13, 1, true}}) {
    kx_testing::fresh_run run;
    rt::errmes_t e;
    rt::farray<std::int32_t, 1> mstsl(3);
    mstsl(1) = 2, mstsl(2) = 4;
    const int code = exit_code_of([&] { zbrens(c.nwens, c.autacc, c.nwensok, c.nsint, 3, 2, mstsl, 20, e.ref()); });
    // A call that returns gives -1 and the stop at the limit gives 1; the summary is expected
    // either way.
    EXPECT_EQ(code, c.fatal ? 1 : -1) << c.nwens << " " << c.nsint;
    EXPECT_THAT(run.out(), HasSubstr(" %% Warnings were given about " + std::to_string(c.nwens) +
                                     " equations not satisfied accurately in the solves of this run."));
    if (c.fatal) {
      EXPECT_EQ(e.trimmed(), "E-Too many equations not satisfied accurately");
    }
    if (c.autacc) {
      EXPECT_THAT(run.out(), HasSubstr("(" + std::to_string(c.nwensok) + " of them in the subintervals"));
    }
  }
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<std::int32_t, 1> mstsl(3);
  // With no warnings even the summary line is left out.
  zbrens(0, false, 0, 1, 3, 1, mstsl, 20, e.ref());
  EXPECT_EQ(run.out(), "");
}

TEST(NewtonErrors, RowsAboveTheLimitAreListed) {
  kx_testing::fresh_run run;
  nbngcom1::reset_state();
  rt::farray<float, 1> err(4), ecoef(1);
  rt::farray<std::int32_t, 1> colptr(2), ncp(1), erow(1);
  rt::farray<rt::ftext<15>, 1> names(1);
  // Against the limit 0.01, the values 0.5 and -3.0 count, the second by its size without the
  // sign, and 0.001 does not, hence 2 of 3.
  err(1) = 0.5F, err(2) = -3.0F, err(3) = 0.001F, err(4) = 777;  // entry 4 is beyond the rows
  newtr.nwtres = 0.01F;
  ngrele(2, 1, 1, 'c', 1, ecoef, 1, colptr, 1, 1, names, ncp, erow, 1, 4, err, 3);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" Newton error terms at step 2 of subinterval 1 (Newton correction 1, pass kind c)."));
  EXPECT_THAT(out, HasSubstr("2 of 3 equations have a Newton error above"));
  EXPECT_THAT(out, HasSubstr("the largest is")) << out;
  EXPECT_EQ(out.find("777"), std::string::npos) << out;
  run.clear();
  // Larger than 3.0, the greatest error in size, so no row is above the limit.
  newtr.nwtres = 5.0F;
  ngrele(2, 1, 1, 'c', 1, ecoef, 1, colptr, 1, 1, names, ncp, erow, 1, 4, err, 3);
  EXPECT_THAT(run.out(), HasSubstr("No equation has a Newton error above"));
  // newtr is global, so the changed limit would otherwise carry over into later tests.
  newtr = {};
}

// Variables x (condensed, percentage change: an endogenous and a shocked
// component), b (backsolved) and w (condensed, change, shocked). Shocks:
// x 21 %, w 6. Results: x1, x2, b, w.
class ShockCheck : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t e;
  std::int32_t swk = 0;

  void SetUp() override {
    namespace t = nbngcom1;
    namespace f1 = fvinc1;
    namespace f5 = fvinc5;
    // The tables are globals that outlive a test, so they are cleared before this model is put in.
    t::reset_state();
    f5::reset_state();
    f1::reset_condensed_tables();
    ngrun1::reset_state();
    ngrcw1 = {};
    t::numvc = 3;
    t::vcstat.allocate(3), t::ncp.allocate(3);
    t::vcstat(1) = 'c', t::vcstat(2) = 'b', t::vcstat(3) = 'c';
    t::ncp(1) = 2, t::ncp(2) = 1, t::ncp(3) = 1;
    f1::numcvc = 2;
    f1::cvctp.allocate(2), f1::cvcnam.allocate(2), f1::cvcnin.allocate(2);
    f1::cvctp(1) = 'p', f1::cvctp(2) = 'c', f1::cvcnam(1) = "x", f1::cvcnam(2) = "w";
    // One column for each condensed component: x's two and then w's. The backsolved b has none,
    // which is why there are 3 columns for 4 results.
    f5::shenv.allocate(3, 1);
    f5::shenv(1, 1) = 'n', f5::shenv(2, 1) = 's', f5::shenv(3, 1) = 's';
    // mmshk is the room for the two shocks, and tbcol is the 2 + 1 + 1 components of x, b and w.
    f5::mmshk = 2, f5::tbcol = 4, f5::nsubto = 0, f5::dmstsl = 1;
    f5::mstsol.allocate(4, 1, 1);
    f5::endsol.allocate(4);
    swk = kx_testing::file_run::new_unit("SWKUN ");
    bool ok = false;
    opflpn(swk, run.path("run.swk"), "new", "unformatted", ok, e.ref());
    ASSERT_TRUE(ok);
    ASSERT_TRUE(rt::write_record(swk, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    // These follow the order of the 's' columns, x's second component and then w, because ngcshs
    // pairs shocks with columns by position.
    const float v[2] = {21.0F, 6.0F};
    wr1r1b(swk, 2, v, 1, 2, 100, "    ", e.ref());
    // Drops anything written during set-up, since the tests compare the complete output.
    run.clear();
  }
  void TearDown() override {
    nbngcom1::reset_state();
    fvinc5::reset_state();
    fvinc1::reset_condensed_tables();
    ngrun1::reset_state();
  }
};

TEST_F(ShockCheck, EachStageChecksItsShareOfTheShocks) {
  ngrun1::nsint = 2;
  // Half the simulation: x 10 % (compounded), w 3.
  fvinc5::mstsol(1, 1, 1) = 55, fvinc5::mstsol(2, 1, 1) = 10, fvinc5::mstsol(4, 1, 1) = 3;
  // Without automatic accuracy the share is 1 / nsint = 0.5; the lengths passed here are not used.
  ngcshs("endmstsl", swk, 1, 1, false, 0.0, 0.5, e.ref());
  EXPECT_EQ(run.out(), "");
  // The two later stages read endsol instead of mstsol. Subinterval 2 of 2 makes the share 1, so
  // both expect the whole shocks.
  fvinc5::endsol(2) = 21, fvinc5::endsol(4) = 6;
  ngcshs("endint", swk, 1, 2, false, 0.5, 0.5, e.ref());
  ngcshs("end", swk, 1, 2, false, 1.0, 0.0, e.ref());
  EXPECT_EQ(run.out(), "");
  // Under automatic accuracy the subinterval's own length counts.
  ngrcw1.autacc = true;
  // A quarter of the simulation: x needs about 4.88 per cent, which compounds to 21 over four such
  // parts, and w needs 6 / 4 = 1.5. With nsint still 2, a share taken from the count would be 0.5
  // and give warnings.
  fvinc5::mstsol(2, 1, 1) = static_cast<float>(100 * (std::pow(1.21, 0.25) - 1)), fvinc5::mstsol(4, 1, 1) = 1.5F;
  ngcshs("endmstsl", swk, 1, 1, false, 0.0, 0.25, e.ref());
  EXPECT_EQ(run.out(), "");
}

TEST_F(ShockCheck, ComponentsThatMissTheirShockAreNamed) {
  // x has its whole 21. For w the tolerance is 0.0001 times 6, so 5.9 is well outside it.
  fvinc5::mstsol(2, 1, 1) = 21, fvinc5::mstsol(4, 1, 1) = 5.9F;
  ngcshs("endmstsl", swk, 1, 1, false, 0.0, 1.0, e.ref());
  // Each line comes out with one more leading blank than the text ngcshs passes on.
  EXPECT_THAT(run.out_lines(), ElementsAre("  %%WARNING. Shocked component w has result 5.900000 instead of its shock 6.000000.",
                                           "     (1 shocked components did not receive their shocks (endmstsl).)"));
  run.clear();
  // Complementarity simulations are not checked.
  ngcshs("endmstsl", swk, 1, 1, true, 0.0, 1.0, e.ref());
  EXPECT_EQ(run.out(), "");
  // Exit code 4 tells this stop for a wrong argument from a normal return, which would be -1.
  EXPECT_EQ(exit_code_of([&] { ngcshs("middle", swk, 1, 1, false, 0.0, 1.0, e.ref()); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected WHENCALLED");
}

TEST(Convergence, JumpsInTheRateOfChangeAreReported) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  fvinc1::reset_condensed_tables();
  // ngcrmv takes the component counts as an argument but the names from these global tables, so
  // the name has to be set here.
  fvinc1::bvcnam.allocate(1), fvinc1::bvcnin.allocate(1), fvinc1::bvcncp.allocate(1);
  fvinc1::bvcnam(1) = "y";
  rt::farray<float, 1> maxp(3), maxc(3), meap(3), meac(3);
  rt::farray<std::int32_t, 1> msi(3), ncp(1);
  ncp(1) = 3;
  // Subinterval 1 only sets the averages.
  meac(1) = 1, meac(2) = 2, meac(3) = 0.0001F, maxc(1) = 4;
  // Rates of 1 and 2 after averages of zero are no jump, because nothing is compared until the
  // second subinterval.
  ngcrmv(1, 3, 3, maxp, maxc, meap, meac, msi, 1, ncp, e.ref());
  EXPECT_EQ(run.out(), "");
  EXPECT_THAT((std::vector<float>{meap(1), meap(2), maxp(1)}), ElementsAre(1, 2, 4));
  // Subinterval 2: component 1 goes on smoothly, 2 jumps, 3 stays tiny.
  meac(1) = 1.5F, meac(2) = -30, meac(3) = 0.0009F, maxc(1) = 2;
  // Component 2 moves by 32 against a limit of 10 times 2. Component 3 grows ninefold but moves by
  // only 0.0008, under the least limit of 0.01.
  ngcrmv(2, 3, 3, maxp, maxc, meap, meac, msi, 1, ncp, e.ref());
  EXPECT_THAT(run.out_lines(), ElementsAre("  %%Convergence problem with y."));
  EXPECT_THAT((std::vector<std::int32_t>{msi(1), msi(2), msi(3)}), ElementsAre(0, 2, 0));
  // The average becomes 1 + 0.5 / 2 = 1.25, and the largest stays 4 because this subinterval
  // reached only 2.
  EXPECT_THAT((std::vector<float>{meap(1), maxp(1)}), ElementsAre(1.25F, 4));
  fvinc1::reset_condensed_tables();
}

}  // namespace
