#include "solver/sim/step_results.h"
#include "solver/sim/multistep_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/simres0.h"
#include "solver/output/value_test_model.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/steps/shock_steps.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::HasSubstr;

std::vector<float> elements_of(const rt::farray<float, 1>& a) { return {a.begin(), a.end()}; }

// ---- Full solution of a column and the results array ---------------------------

class FullColumn : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t e;
  // Variables: a (condensed, 2), z (omitted, 3), b (backsolved, 1),
  // c (condensed, 1). Condensed columns: a1 endogenous, a2 shocked,
  // c1 endogenous; subtotal 1 holds no shock.
  rt::farray<char, 1> vcstat{4};
  rt::farray<std::int32_t, 1> ncp{4};
  rt::farray<char, 2> shenv{3, 2};
  rt::farray<float, 2> cumcol{2, 2};
  rt::farray<float, 1> shock{1}, fulsol{5};
  std::int32_t tbcol = 0;
  rt::farray<std::int32_t, 1> debg{400};

  void SetUp() override {
    const char st[] = {'c', 'o', 'b', 'c'};
    const std::int32_t n[] = {2, 3, 1, 1};
    for (std::int32_t v = 1; v <= 4; ++v) vcstat(v) = st[v - 1], ncp(v) = n[v - 1];
    shenv(1, 1) = 'n', shenv(2, 1) = 's', shenv(3, 1) = 'n';
    shenv(1, 2) = ' ', shenv(2, 2) = ' ', shenv(3, 2) = ' ';
    cumcol(1, 1) = 5, cumcol(2, 1) = 7, cumcol(1, 2) = 1, cumcol(2, 2) = 2;
    shock(1) = 0.5F;
  }
  void call(std::int32_t ksubto, std::int32_t nsubto = 1) {
    ngpbu(3, 5, 2, 1, nsubto, ksubto, 2, 3, cumcol, fulsol, tbcol, 4, vcstat, ncp, 1, 1, shock, shenv, 400, debg, 1,
          1, false, false, 0, false, e.ref());
  }
};

TEST_F(FullColumn, CondensedColumnsAreLaidOutInVariableOrder) {
  fulsol.fill(9);
  call(1);
  EXPECT_EQ(tbcol, 4);
  EXPECT_THAT(elements_of(fulsol), ElementsAre(5, 0.5F, 0, 7, 9));
  call(2);
  EXPECT_THAT(elements_of(fulsol), ElementsAre(1, 0, 0, 2, 9));
}

TEST_F(FullColumn, ColumnBeyondTheSubtotalsStops) {
  EXPECT_EQ(exit_code_of([&] { call(3); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected KSUBTO");
}

TEST_F(FullColumn, CondensedValuesGoToTheResultsArrayOfTheInterpretingSolver) {
  nbngcom1::reset_state();
  nbngcom1::vcwkst.allocate(5);
  const std::int32_t w[] = {1, 3, 6, 6, 7};  // a, z, b, c, end
  for (std::int32_t v = 1; v <= 5; ++v) nbngcom1::vcwkst(v) = w[v - 1];
  simres0::allsmr(6, e.ref());
  simres0::simres.fill(-1);
  call(1);
  EXPECT_THAT(elements_of(simres0::simres), ElementsAre(5, 0.5F, -1, -1, -1, 7));
  simres0::reset_state();
  nbngcom1::reset_state();
}

TEST_F(FullColumn, ResultsGoWhereEachVariableStarts) {
  // The interpreting solver: the results array is the storage, where the
  // backsolved variable b has been computed. A variable substituted out for
  // good ("B") keeps its place there but has no results.
  nbngcom1::reset_state();
  nbngcom1::ncp.allocate(5);
  const std::int32_t n[] = {2, 3, 1, 2, 1};
  for (std::int32_t v = 1; v <= 5; ++v) nbngcom1::ncp(v) = n[v - 1];
  rt::farray<char, 1> st(5);
  st(1) = 'c', st(2) = 'o', st(3) = 'b', st(4) = 'B', st(5) = 'c';
  rt::farray<float, 1> orig(5), final(6);
  orig(1) = 1, orig(2) = 2, orig(3) = 0, orig(4) = 4, orig(5) = -1;
  final.fill(-1);
  final(3) = 30;
  ngcmpv(5, st, 5, orig, 6, final, false, e.ref());
  EXPECT_THAT(elements_of(orig), ElementsAre(1, 2, 30, 4, -1));
  EXPECT_THAT(elements_of(final), ElementsAre(1, 2, 30, -1, -1, 4));
  // Starts recorded for the variables must agree.
  nbngcom1::vcwkst.allocate(6);
  const std::int32_t w[] = {1, 3, 3, 4, 7, 7};
  for (std::int32_t v = 1; v <= 6; ++v) nbngcom1::vcwkst(v) = w[v - 1];
  EXPECT_EQ(exit_code_of([&] { ngcmpv(5, st, 5, orig, 6, final, false, e.ref()); }), 4);
  EXPECT_EQ(e.trimmed(), "E-VCWKST/SimResStart problem");
  nbngcom1::reset_state();
}

// The generated program: variables keep their values in arrays of their
// own, reached through the storage callbacks. x(REG) is condensed, z
// omitted.
class GeneratedStorage : public value_test_model::model {
 protected:
  void SetUp() override {
    value_test_model::model::SetUp();
    nbngcom1::vcwkst(1) = 1, nbngcom1::vcwkst(2) = 3, nbngcom1::ncp(1) = 2, nbngcom1::ncp(2) = 2;
    ngbas1::isngprog = true;
  }
  void TearDown() override { ngbas1::isngprog = false; }
};

TEST_F(GeneratedStorage, ColumnValuesGoToTheVariablesAndBacksolvedOnesComeBack) {
  rt::farray<char, 2> shenv(2, 1);
  shenv(1, 1) = 'n', shenv(2, 1) = 'n';
  rt::farray<float, 2> cumcol(2, 1);
  cumcol(1, 1) = 5.5F, cumcol(2, 1) = -6.5F;
  rt::farray<float, 1> shock(1), fulsol(2), simres(2);
  simres.fill(-9.0F);
  rt::farray<std::int32_t, 1> debg(400);
  std::int32_t tbcol = 0;
  ASSERT_EQ(exit_code_of([&] {
              ngpbu(2, 2, 2, 0, 0, 1, 2, 2, cumcol, fulsol, tbcol, 2, nbngcom1::vcstat, nbngcom1::ncp, 1, 0, shock,
                    shenv, 400, debg, 1, 1, false, false, 0, false, errmes.ref());
            }),
            -1)
      << run.out() << errmes.trimmed();
  const auto& x = storage.variable_values(1, errmes.ref());
  EXPECT_EQ(std::vector<float>(x.r.begin(), x.r.begin() + 2), (std::vector<float>{5.5F, -6.5F}));
  // The generated program keeps no results array: the pass's results are
  // the full solution alone, whatever array is passed.
  ngcmpv(2, nbngcom1::vcstat, 2, fulsol, 2, simres, false, errmes.ref());
  EXPECT_THAT(elements_of(fulsol), ElementsAre(5.5F, -6.5F));
  EXPECT_THAT(elements_of(simres), ElementsAre(-9.0F, -9.0F));
  // Were x backsolved, its values would come from its storage, where its
  // backsolve put them.
  nbngcom1::vcstat(1) = 'b';
  storage.variable_values(1, errmes.ref()).r = {1.25F, 2.5F};
  fulsol.fill(0);
  ngcmpv(2, nbngcom1::vcstat, 2, fulsol, 0, simres, false, errmes.ref());
  EXPECT_THAT(elements_of(fulsol), ElementsAre(1.25F, 2.5F));
  EXPECT_THAT(elements_of(simres), ElementsAre(-9.0F, -9.0F));
}

TEST(StepChanges, MaximumAndMeanPerUnitOfTheSubinterval) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<float, 1> ful(2), mx(2), me(2);
  rt::farray<char, 1> tp(2);
  rt::farray<std::int32_t, 1> si(2);
  const float steps[3][2] = {{1, -2}, {3, -2}, {2, -5}};
  for (std::int32_t k = 1; k <= 3; ++k) {
    ful(1) = steps[k - 1][0], ful(2) = steps[k - 1][1];
    ngsmv(2, 2, ful, 2, mx, me, tp, si, 0.5, 3, k, 1, 1, 1, e.ref());
  }
  // Changes per unit: each step is a sixth of the unit.
  EXPECT_THAT(elements_of(mx), ElementsAre(18, 30));
  EXPECT_THAT(elements_of(me), ElementsAre(FloatNear(12, 1e-5F), FloatNear(-18, 1e-5F)));
  // Other solutions and Gragg's closing pass leave them alone.
  ngsmv(2, 2, ful, 2, mx, me, tp, si, 0.5, 3, 1, 2, 1, 1, e.ref());
  ngsmv(2, 2, ful, 2, mx, me, tp, si, 0.5, 3, 4, 1, 1, 1, e.ref());
  EXPECT_THAT(elements_of(mx), ElementsAre(18, 30));
}

// ---- Combination into the multi-step solutions ---------------------------------

// Results: X (percentage change, shocked), Y (percentage change) and Z
// (change), with Y = X squared in levels and Z = 3 * (shock of a change
// variable W). Column 1 is the total, column 2 the subtotal of X's shock,
// column 3 that of W's. Each pass: the shocks from the shock partition, the
// step solution y = 2x (percentage form of Y = X^2), z = 3w.
struct Simulation {
  std::string method;
  std::int32_t nstep;
  double xshock = 10.0, wshock = 2.0;
  std::int32_t kmstsl = 1;
  rt::farray<float, 3> mstsol{3, 3, 3};
  rt::farray<float, 2> lstsol{3, 3};

  void run() {
    rt::errmes_t e;
    rt::farray<std::int32_t, 1> ncp(3), mstsl(3), debg(400), shcmp(2);
    rt::farray<char, 1> tp(3), stp(2);
    rt::farray<float, 1> ful(3), cp(1), shock(2);
    rt::farray<rt::ftext<15>, 1> names(2);
    ncp(1) = ncp(2) = ncp(3) = 1, tp(1) = tp(2) = 'p', tp(3) = 'c';
    names(1) = "x", names(2) = "w", stp(1) = 'p', stp(2) = 'c', shcmp(1) = shcmp(2) = 1;
    const std::int32_t npass = method == "gragg" ? nstep + 1 : nstep;
    for (std::int32_t k = 1; k <= npass; ++k) {
      shock(1) = static_cast<float>(xshock), shock(2) = static_cast<float>(wshock);
      ngpshk(0, k, k, nstep, 1, 1, 2, shcmp, stp, 2, 2, shock, 1, mstsl, kmstsl, method, names, false, 0, 1, 400, debg,
             e.ref());
      const float x = shock(1), w = shock(2);
      for (std::int32_t col : {2, 3, 1}) {
        const float xs = col == 3 ? 0 : x, ws = col == 2 ? 0 : w;
        ful(1) = xs, ful(2) = 2 * xs, ful(3) = 3 * ws;
        ngcbsl({.method = method, .dmstsl = 3, .mbncol = 3, .tbcol = 3, .mmsbt = 2, .nsubto = 2, .mstsol = mstsol, .numbvc = 3, .bvcncp = ncp, .bvctp = tp}, kmstsl, ful, lstsol, false, k, nstep, col, e.ref());
      }
    }
  }
  float result(std::int32_t i, std::int32_t col = 1) { return mstsol(i, col, kmstsl); }
};

// The same recurrence, written out here in double precision on the levels.
double reference_y(const std::string& method, std::int32_t n) {
  const double g = std::pow(1.1, 1.0 / n);
  double y = 1, prev = 1;
  const std::int32_t npass = method == "gragg" ? n + 1 : n;
  for (std::int32_t k = 1; k <= npass; ++k) {
    double s = g - 1;
    if (method != "euler" && k > 1) s = (method == "gragg" && k == npass) ? 1 - 1 / g : (g - 1 / g) / 2;
    const double d = y * 2 * s;
    double next = y + d;
    if (method != "euler" && k > 1) next = (method == "gragg" && k == npass) ? (y + prev + d) / 2 : prev + 2 * d;
    prev = y, y = next;
  }
  return 100 * (y - 1);
}

TEST(Combination, EulerSolutionsOfTheSquare) {
  kx_testing::fresh_run run;
  const std::vector<std::pair<std::int32_t, double>> cases = {{1, 20.0}, {2, 20.47646}, {4, 20.73189}, {6, 20.81980}};
  for (auto [n, y] : cases) {
    Simulation s{"euler", n};
    s.run();
    EXPECT_NEAR(s.result(1), 10.0, 2e-5) << n;
    EXPECT_NEAR(s.result(2), y, 1e-4) << n;
    EXPECT_NEAR(s.result(3), 6.0, 1e-5) << n;
  }
}

TEST(Combination, EveryMethodFollowsItsRecurrence) {
  kx_testing::fresh_run run;
  for (const char* m : {"euler", "midpt", "gragg"}) {
    for (std::int32_t n : {1, 2, 3, 5}) {
      Simulation s{m, n};
      s.run();
      EXPECT_NEAR(s.result(1), 10.0, 2e-5) << m << n;
      EXPECT_NEAR(s.result(2), reference_y(m, n), 2e-4) << m << n;
      EXPECT_NEAR(s.result(3), 6.0, 1e-5) << m << n;
      // The subtotals add up to the total, result by result.
      for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_NEAR(s.result(i, 2) + s.result(i, 3), s.result(i, 1), 2e-5 * (1 + std::abs(s.result(i, 1))))
            << m << n << " result " << i;
      }
      EXPECT_NEAR(s.result(3, 2), 0.0, 1e-6);
    }
  }
  // Gragg's closing pass lies much closer to the exact 21 than Euler.
  Simulation g{"gragg", 4};
  g.run();
  EXPECT_NEAR(g.result(2), 21.0, 0.01);
}

TEST(Combination, EachMultiStepSolutionHasItsOwnPlane) {
  kx_testing::fresh_run run;
  Simulation s{"midpt", 2};
  s.kmstsl = 2;
  s.mstsol.fill(7);
  s.run();
  EXPECT_EQ(s.mstsol(1, 1, 1), 7);
  EXPECT_EQ(s.mstsol(1, 1, 3), 7);
  EXPECT_NEAR(s.result(1), 10.0, 2e-5);
}

TEST(Combination, FaultsStop) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<float, 3> mst(2, 1, 1);
  rt::farray<float, 2> lst(2, 1);
  rt::farray<float, 1> ful(2), cp(1);
  rt::farray<std::int32_t, 1> ncp(1);
  rt::farray<char, 1> tp(1);
  ncp(1) = 2, tp(1) = 'c';
  struct Case {
    std::int32_t tbcol, kstep, ksubto;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{2, 3, 1, "E-Unexpected KSTEP 3 of 2"},
                                         {2, 1, 2, "E-Unexpected KSUBTO"},
                                         {1, 1, 1, "E-TBCOL too small for the variables' components"},
                                         {2, 2, 1, "E-LSTSOL holds no last-step value"}}) {
    lst.fill(fvinc5::kNoLastStep);
    EXPECT_EQ(exit_code_of([&] {
                ngcbsl({.method = "midpt", .dmstsl = 1, .mbncol = 2, .tbcol = c.tbcol, .mmsbt = 0, .nsubto = 0, .mstsol = mst, .numbvc = 1, .bvcncp = ncp, .bvctp = tp}, 1, ful, lst, false, c.kstep, 2, c.ksubto, e.ref());
              }),
              4);
    EXPECT_EQ(e.trimmed(), c.message);
  }
}

TEST(Combination, ArithmeticProblemNamesTheResult) {
  kx_testing::fresh_run run;
  m_ieee::reset_ieee();
  kxbas1_variables::state.arithmeticproblemfatal = true;
  fvinc1::reset_condensed_tables();
  fvinc1::bvcnam.allocate(1), fvinc1::bvcnin.allocate(1);
  fvinc1::bvcnam(1) = "y";
  fvinc1::numbvc = 1;
  // The run names the result through its own tables.
  const auto report = multistep_results_of_run().arithmetic_problem;
  rt::errmes_t e;
  rt::farray<float, 3> mst(2, 1, 1);
  rt::farray<float, 2> lst(2, 1);
  rt::farray<float, 1> ful(2), cp(1);
  rt::farray<std::int32_t, 1> ncp(1);
  rt::farray<char, 1> tp(1);
  ncp(1) = 2, tp(1) = 'c';
  ful(2) = 3e38F;
  ngcbsl({.method = "midpt", .dmstsl = 1, .mbncol = 2, .tbcol = 2, .mmsbt = 0, .nsubto = 0, .mstsol = mst, .numbvc = 1, .bvcncp = ncp, .bvctp = tp}, 1, ful, lst, false, 1, 2, 1, e.ref());
  // Twice the step's change overflows single precision at the second step.
  EXPECT_EQ(exit_code_of([&] {
              ngcbsl({.method = "midpt", .dmstsl = 1, .mbncol = 2, .tbcol = 2, .mmsbt = 0, .nsubto = 0, .mstsol = mst,
                      .numbvc = 1, .bvcncp = ncp, .bvctp = tp, .arithmetic_problem = report},
                     1, ful, lst, false, 2, 2, 1, e.ref());
            }),
            1);
  EXPECT_EQ(e.trimmed(), "E-Arithmetic problem encountered during routine NGCBSL");
  EXPECT_THAT(run.out(), HasSubstr("arithmetic overflow"));
  EXPECT_THAT(run.out(), HasSubstr("in routine NGCBSL for y."));
  m_ieee::reset_ieee();
  fvinc1::reset_condensed_tables();
}

}  // namespace
