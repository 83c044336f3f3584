// Agreement of figures, verdicts on three solutions, the combination of
// verdicts over subintervals and the extrapolation report of a column.
#include "solver/sim/extrapolation_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/numfmt.h"
#include "solver/base/test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/testsupport/model_formula.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/sim/extrapolation.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSubsetOf;
using ::testing::Not;

// Figures for one pair with a fresh message buffer per call, so a warning from an earlier pair
// cannot silence a later one. The start value -9 is outside 0 .. machf and would show up if ngnfa
// left `nfig` unset.
std::int32_t nfa(float a, float b, std::int32_t p = 6) {
  rt::errmes_t e;
  std::int32_t n = -9;
  ngnfa(a, b, p, n, e);
  return n;
}

// Agreement is relative to the size of the values: 100 and 101 differ by about 0.01 of themselves,
// hence 2 figures, and 1.0e-30 against 1.01e-30 gives 2 as well. Against an exact zero there is no
// such scale, so 0 and 1.0e-7 agree to none.
TEST(Ngnfa, FiguresOfAgreement) {
  kx_testing::fresh_run run;
  const struct {
    float a, b;
    std::int32_t nfig;
  } cases[] = {
      {1.0f, 1.0f, 6},          {1.234567f, 1.234568f, 6}, {100.0f, 101.0f, 2}, {1.0f, -1.0f, 0},
      {0.0f, 1.0e-7f, 0},       {123456.0f, 123457.0f, 5}, {2.0f, 2.0000001f, 6}, {-3.0f, -3.3f, 1},
      {1.0e-30f, 1.01e-30f, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(nfa(c.a, c.b), c.nfig) << c.a << " " << c.b;
  // The result is capped at `machf`: the pair that gave 2 figures above gives 1 when one figure is
  // the limit.
  EXPECT_EQ(nfa(100.0f, 101.0f, 1), 1);
  EXPECT_TRUE(run.out().empty());
}

TEST(Ngnfa, OverflowIsWarnedOncePerBufferAndUnderflowJudgedByTheFirstValue) {
  kx_testing::fresh_run run;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  rt::errmes_t e;
  std::int32_t n = -9;
  ngnfa(nan, inf, 6, n, e);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e.trimmed(), "W-Implied floating point overflow detected in routineNGNFA");
  // The same buffer goes in again. Its text from the first call is what suppresses a second
  // warning, so a caller that clears the buffer between calls would get one warning per call.
  ngnfa(nan, inf, 6, n, e);
  const auto lines = run.out_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "  %%Warning. Implied floating point overflow detected while extrapolating."),
            1);
  // No reference value: the first value decides.
  ngnfa(0.5f, nan, 6, n, e);
  // With NaN as second value, a first value of 0.5 gives 0 figures, while an exact zero counts as
  // full agreement and gives `machf`, here 6.
  EXPECT_EQ(n, 0);
  ngnfa(0.0f, nan, 6, n, e);
  EXPECT_EQ(n, 6);
}

TEST(Extrapolation, PolynomialThroughTheSolutionsAtZero) {
  // Values exact in 1/n (Euler) or in 1/n^2 (midpoint, Gragg) give back
  // their constant term; the weights add up to one.
  const std::array<std::int32_t, 3> n{2, 4, 6};
  // The function has a linear and a quadratic term, so all three solutions are needed to recover
  // the constant 7; a fit through two of them would miss it.
  const auto f = [](double x) { return 7.0 + 3.0 * x - 5.0 * x * x; };
  std::array<double, 3> euler{}, gragg{};
  for (std::size_t i = 0; i < 3; ++i) {
    euler[i] = f(1.0 / n[i]);
    gragg[i] = f(1.0 / (n[i] * n[i]));
  }
  EXPECT_NEAR(extrapolation::at_zero("euler", n, euler), 7.0, 1e-12);
  EXPECT_NEAR(extrapolation::at_zero("gragg", n, gragg), 7.0, 1e-12);
  EXPECT_NEAR(extrapolation::at_zero("midpt", n, gragg), 7.0, 1e-12);
  // The method as the run holds it, blank-padded in its field, and in
  // either case.
  for (const char* name : {"gragg ", "midpt ", "GRAGG", "Midpt "})
    EXPECT_NEAR(extrapolation::at_zero(name, n, gragg), 7.0, 1e-12) << name;
  EXPECT_NEAR(extrapolation::at_zero("euler ", n, euler), 7.0, 1e-12);
  // Two solutions fix a straight line in 1/n: 7.75 at 1/4 and 7.5 at 1/6 have slope 3, and 7.75 -
  // 3/4 = 7.
  const std::array<std::int32_t, 2> two{4, 6};
  const std::array<double, 2> lin{7.0 + 3.0 / 4, 7.0 + 3.0 / 6};
  EXPECT_NEAR(extrapolation::at_zero("euler", two, lin), 7.0, 1e-12);
  // Equal step counts count once.
  const std::array<std::int32_t, 3> same{4, 4, 6};
  // Of two solutions with 4 steps the later one is used. The 99.0 must drop out; kept, it would
  // give a zero spacing between abscissas or spoil the result.
  const std::array<double, 3> v{99.0, 7.0 + 3.0 / 4, 7.0 + 3.0 / 6};
  EXPECT_NEAR(extrapolation::at_zero("euler", same, v), 7.0, 1e-12);
  std::array<double, 3> w{};
  extrapolation::weights("gragg", n, w);
  // For 2, 4 and 6 steps in 1/n^2 the weights work out as 1/24, -16/15 and 81/40. They may be
  // negative or exceed one, but must sum to one so that equal solutions extrapolate to themselves.
  EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
  // Percentage changes compound over subintervals; changes add.
  EXPECT_NEAR(extrapolation::carry(10.0, 10.0, 'p'), 21.0, 1e-12);
  EXPECT_NEAR(extrapolation::carry(10.0, 10.0, 'c'), 20.0, 1e-12);
}

// One judged component: its three solutions, the figures required and the expected outcome. An
// `nfig` of -2 means the figures are not checked for that case, whereas -1 is a real result, that
// of a zero component.
struct verdict_case {
  const char* what;
  std::array<float, 3> s;
  std::int32_t reqf;
  std::int32_t verdict, nfig;
};

// The signs and sizes of the two successive differences separate the last three cases: 1.1, 0.95,
// 1.02 moves by -0.15 then +0.07 (alternating, shrinking), 1, 2, 4 by +1 then +2 (same sign,
// growing), and 1, 2, 0 by +1 then -2 (alternating, growing). The case exact in 1/n is 10 + 1/n,
// whose pairwise extrapolations all give 10, so it earns 6 figures although the solutions
// themselves differ.
TEST(Ngtds, Verdicts) {
  kx_testing::fresh_run run;
  const verdict_case cases[] = {
      {"equal", {1.0f, 1.0f, 1.0f}, 0, 1, 6},
      {"last two to required figures", {1.0f, 1.00001f, 1.00002f}, 4, 2, -2},
      {"exact in 1/n", {10.5f, 10.25f, 10.0f + 1.0f / 6.0f}, 0, 3, 6},
      {"zero", {1e-8f, 2e-8f, 3e-8f}, 0, 5, -1},
      {"oscillating, converging", {1.1f, 0.95f, 1.02f}, 0, 16, -2},
      {"monotonic, diverging", {1.0f, 2.0f, 4.0f}, 0, 13, -2},
      {"oscillating, diverging", {1.0f, 2.0f, 0.0f}, 0, 18, 0},
  };
  rt::farray<std::int32_t, 1> steps(3);
  steps(1) = 2, steps(2) = 4, steps(3) = 6;
  for (const auto& c : cases) {
    rt::errmes_t e;
    std::int32_t v = 0, nfig = -9, lnfig = -9;
    ngtds(3, 3, steps, c.s[0], c.s[1], c.s[2], "euler", 6, c.reqf, v, nfig, 'c', lnfig, e);
    EXPECT_EQ(v, c.verdict) << c.what;
    if (c.nfig != -2) { EXPECT_EQ(nfig, c.nfig) << c.what; }
    // For a change variable ('c') there is no separate levels figure, so both outputs must match,
    // the -1 of a zero result included.
    EXPECT_EQ(lnfig, nfig) << c.what;
  }
  // Levels figures of a percentage change: 1 + x/100 agree to more figures.
  rt::errmes_t e;
  std::int32_t v = 0, nfig = 0, lnfig = 0;
  // As levels the solutions are 1.011, 1.0095 and 1.0102. The same differences are then measured
  // against about 1.01 after division by 100, which is why more figures agree.
  ngtds(3, 3, steps, 1.1f, 0.95f, 1.02f, "euler", 6, 0, v, nfig, 'p', lnfig, e);
  EXPECT_GT(lnfig, nfig);
}

TEST(Ngtds, Stops) {
  kx_testing::fresh_run run;
  rt::farray<std::int32_t, 1> steps(3);
  steps(1) = 2, steps(2) = 4, steps(3) = 6;
  std::int32_t v = 0, nfig = 0, lnfig = 0;
  rt::errmes_t e;
  // Three solutions are dimensioned but two are given, which ngtds refuses. The -1 excluded here
  // is what would stand for a call that did not stop.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngtds(3, 2, steps, 1, 1, 1, "euler", 6, 0, v, nfig, 'c', lnfig, e); }),
            -1);
  EXPECT_EQ(e.trimmed(), "E-Not implemented");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(kx_testing::exit_code_of([&] { ngtds(3, 3, steps, 1, nan, 1, "euler", 6, 0, v, nfig, 'c', lnfig, e); }),
            -1);
  // The buffer still held the first stop's text, so this also shows that a later stop replaces it.
  EXPECT_EQ(e.trimmed(), "E-Arithmetic problems in NGNFA");
}

// The combination is not the larger number and need not be either input: 1 with 14 gives 8, in
// both orders, and 3 with 5 gives 7. A repeated verdict stays as it is (12 with 12), and 18
// prevails over 1.
TEST(NgexslCombine, VerdictsOfTwoSubintervals) {
  const struct {
    std::int32_t x, y, r;
  } cases[] = {{1, 14, 8}, {14, 1, 8}, {9, 15, 14}, {14, 15, 14}, {9, 10, 9}, {3, 5, 7}, {6, 4, 8},
               {2, 3, 3},  {11, 17, 17}, {6, 9, 8}, {12, 12, 12}, {7, 8, 8},  {1, 18, 18}};
  for (const auto& c : cases) EXPECT_EQ(ngexsl_combine(c.x, c.y), c.r) << c.x << "," << c.y;
}

// model_formula's sets (REG = north, south, east; COM = food, mfg) and the
// variables z (condensed, scalar, percentage change), y (condensed, over
// REG, change), q (neither: no positions) and w (backsolved, over COM).
// Positions: z 1, y 2..4, w 5..6. XAC-retained: z, and y's components 1
// and 3.
struct report_run : kx_testing::file_run {
  rt::errmes_t e;
  std::int32_t un = new_unit("XACUN ");
  rt::farray<std::int32_t, 1> mstsl{3}, slxcmp{3}, slxlst{2}, shlst{1};
  rt::farray<float, 3> mstsol{6, 2, 3};
  rt::farray<float, 1> extsol{6};
  // Indexed by verdict - 1, so verdict 18 is counted in vsum[17]; `vnpfig` is indexed by the
  // number of figures itself, from 0 to 20.
  std::array<std::int32_t, 18> vsum{};
  std::array<std::int32_t, 21> vnpfig{};
  rt::farray<char, 1> mvxtpc{6};
  rt::farray<rt::ftext<6>, 1> vnfga{6};
  std::int32_t tsxlst = 2, ksint = 1, nsint = 2, nmstsl = 3, ksubto = 1, mmres = 18;
  bool slxop = true;

  // The sets are installed before the variables that range over them. The component counts 1, 3
  // and 2 must add up to the 6 positions of `mstsol`, `extsol`, `mvxtpc` and `vnfga`.
  report_run() {
    namespace t = nbngcom1;
    model_formula::install_tables();
    t::numvc = t::mmnvc = 4;
    t::vcnam.allocate(4);
    t::vclb.allocate(4);
    t::vcstat.allocate(4);
    const char* names[] = {"z", "y", "q", "w"};
    const char stat[] = {'c', 'c', 'o', 'b'};
    for (std::int32_t v = 1; v <= 4; ++v) {
      t::vcnam(v) = names[v - 1];
      t::vcstat(v) = stat[v - 1];
      t::vclb(v) = std::string("label of ") + names[v - 1];
    }
    fvinc1::numcvc = 2;
    fvinc1::shcomp.allocate(2);
    fvinc1::numbvc = fvinc1::mmnbvc = 3;
    fvinc1::bvcnam.allocate(3);
    fvinc1::bvcnin.allocate(3);
    fvinc1::bvcncp.allocate(3);
    fvinc1::bvctp.allocate(3);
    fvinc1::bvcstn.allocate(2);
    const char* bn[] = {"z", "y", "w"};
    const std::int32_t nin[] = {0, 1, 1}, ncp[] = {1, 3, 2};
    const char tp[] = {'p', 'c', 'p'};
    for (std::int32_t i = 1; i <= 3; ++i) {
      fvinc1::bvcnam(i) = bn[i - 1], fvinc1::bvcnin(i) = nin[i - 1], fvinc1::bvcncp(i) = ncp[i - 1];
      fvinc1::bvctp(i) = tp[i - 1];
    }
    // Set numbers are held per index and not per variable: z has none, so entry 1 is y's set and
    // entry 2 is w's.
    fvinc1::bvcstn(1) = 1, fvinc1::bvcstn(2) = 2;
    fvinc1::method = "euler";
    fvinc1::reqf = 0;
    fvinc1::scshm = false;
    mstsl(1) = 2, mstsl(2) = 4, mstsl(3) = 6;
    // z is retained whole and takes no place in `slxlst`; the two entries there are y's
    // components. `tsxlst` must equal that number of entries, and 3 instead of 2 makes the report
    // stop.
    slxcmp(1) = 1, slxcmp(2) = 2, slxcmp(3) = 0;
    slxlst(1) = 1, slxlst(2) = 3;
    mvxtpc.fill(' ');
    set(1, {1.0f, 1.0f, 1.0f});       // EMA
    set(2, {1.0f, 2.0f, 0.0f});       // OD!, no figures
    set(3, {5.0f, 5.0f, 5.0f});       // not retained
    set(4, {1e-8f, 2e-8f, 3e-8f});    // C0
    set(5, {9.0f, 9.0f, 9.0f});
    set(6, {9.0f, 9.0f, 9.0f});
    bool ok = false;
    opflpn(un, path("run.xac"), "new", "formatted", ok, e);
    EXPECT_TRUE(ok);
    clear();
  }
  // The tables, settings and debug options are global and outlive the object, so they are reset
  // here to keep one test's changes, such as debug option 164, from reaching the next.
  ~report_run() {
    fvinc1::reset_condensed_tables();
    fvinc1::reset_settings();
    ngdebg::debg.fill(0);
  }
  // Stores one position's three solutions. The extrapolated value is simply set to the third
  // solution, not computed, so report lines end with that value twice. `extsol` has no column
  // index: setting column 2 overwrites what column 1 left.
  void set(std::int32_t y, std::array<float, 3> v, std::int32_t col = 1) {
    for (std::int32_t k = 1; k <= 3; ++k) mstsol(y, col, k) = v[static_cast<std::size_t>(k - 1)];
    extsol(y) = v[2];
  }
  void report() {
    ngexsl(un, slxop, 3, nmstsl, mstsl, 6, mstsol, extsol, slxcmp, 2, tsxlst, slxlst, 1, shlst, 0, 0, ksint, nsint,
           mmres, vsum, 20, vnpfig, false, 6, rt::text_array_view(mvxtpc.data(), 1, 6), 1, 1, ksubto, 6, vnfga, e);
  }
  // Closes the unit before reading the file back. A further report to the file needs the unit
  // opened again first.
  std::vector<std::string> file() {
    clseq(un, "keep", e);
    return kx_testing::lines_of(file_text(path("run.xac")));
  }
};

struct Report : ::testing::Test, report_run {};

// A value as it appears in a report line, built with the library's own formatter so that the
// expected lines follow its layout.
std::string g(float v) { return " " + rt::fmt_g(v, 15, 6, 2, 1); }

TEST_F(Report, CumulativeColumnWithThreeSolutions) {
  report();
  const std::vector<std::string> expected = {
      "  Euler's Method.",
      "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.",
      "        Cumulative results.",
      "   ",
      "  -->  Variable z label of z",
      " z                        " + g(1) + g(1) + g(1) + g(1) + " EMA 6 L6",
      "  -->  Variable y(REG) label of y",
      " y(north)                 " + g(1) + g(2) + g(0) + g(0) + " OD! 0",
      " y(east)                  " + g(1e-8f) + g(2e-8f) + g(3e-8f) + g(3e-8f) + " C0   ",
      "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
      " (The summary above covers the XAC-retained variables.)",
  };
  const auto lines = file();
  // Checks that the expected lines are present, not their order or what else is in the file.
  EXPECT_THAT(expected, IsSubsetOf(lines));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("y(south)"))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("Variable w"))));
  EXPECT_EQ(vsum[0], 1);
  EXPECT_EQ(vsum[4], 1);
  EXPECT_EQ(vsum[17], 1);
  // The zero component is left out of the figure counts, though its accuracy code below carries
  // sixes: z alone has 6 figures and y(north) alone has 0.
  EXPECT_EQ(vnpfig[6], 1);
  EXPECT_EQ(vnpfig[0], 1);
  // Accuracy codes (figures and verdicts as '0' + n) and the mark of the
  // component with no agreeing figures that appears to diverge.
  EXPECT_EQ(vnfga(1).view(), "666611");
  // 'B' is '0' + 18, the verdict OD!. y is a change variable, so its levels figures in the fourth
  // character are 0 like its figures in the second.
  EXPECT_EQ(vnfga(2).view(), "6060BB");
  EXPECT_EQ(vnfga(4).view(), "666655");
  EXPECT_EQ(mvxtpc(2), 'b');
  EXPECT_EQ(mvxtpc(1), ' ');
  // The summary reaches the log too.
  EXPECT_THAT(out_lines(), Contains("   1 results are judged accurate to 6 figures."));
}

TEST_F(Report, LaterSubintervalKeepsTheLeastFiguresAndCombinesVerdicts) {
  // Stands for what the first subinterval left behind; the report merges the new result into this
  // code instead of starting afresh.
  vnfga(1) = "666611";
  ksint = 2;
  set(1, {1.0f, 2.0f, 0.0f});  // now oscillating and diverging
  report();
  // Before: 6 figures; now 0 (levels 1); verdicts EMA then OD!.
  EXPECT_EQ(vnfga(1).view(), "60611B");
  const auto lines = file();
  EXPECT_THAT(lines, Not(Contains("  Euler's Method.")));
  EXPECT_THAT(lines, Contains("  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2."));
}

TEST_F(Report, LabelOnEveryColumnButSubtotalDetailsOnlyWhenAsked) {
  set(1, {2.0f, 2.0f, 2.0f}, 2);
  ksubto = 2;
  // A marker value: the counts belong to the cumulative column, so a subtotal must leave 99 in
  // place, with or without its details written.
  vsum.fill(99);
  report();
  // Only the filling of the verdict codes touches the file: one blank line.
  EXPECT_THAT(file(), ::testing::Each(::testing::Eq("")));
  EXPECT_EQ(vsum[0], 99);
  // Debug option 164 writes the subtotal's block, labelled.
  ngdebg::debg(164) = 1;
  bool ok = false;
  // file() closed the unit, so it is opened again before the second report.
  opflpn(un, path("run.xac"), "new", "formatted", ok, e);
  report();
  const auto lines = file();
  EXPECT_THAT(lines, Contains("        SUBTOTAL number 1."));
  EXPECT_THAT(lines, Contains(" z                        " + g(2) + g(2) + g(2) + g(2) + " EMA 6 L6"));
  EXPECT_EQ(vsum[0], 99);
}

TEST_F(Report, FewerSolutions) {
  // Two solutions and no XAC file: nothing at all.
  nmstsl = 2;
  slxop = false;
  vsum.fill(99);
  report();
  EXPECT_EQ(vsum[0], 99);
  EXPECT_TRUE(out().empty());
  // One solution with the file: the values and the extrapolated one.
  nmstsl = 1;
  slxop = true;
  // With a single subinterval the heading carries no number.
  nsint = 1;
  report();
  const auto lines = file();
  EXPECT_THAT(lines, Contains("  ---> EXTRAPOLATION RESULTS."));
  // Matches a whole line: the one solution of y(north), 1, followed by its extrapolated value 0.
  EXPECT_THAT(lines, Contains(g(1) + g(0)));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("SUMMARY"))));
}

TEST_F(Report, CumulativeColumnWithoutTheFileStillJudges) {
  slxop = false;
  report();
  EXPECT_EQ(vsum[0], 1);
  // The accuracy codes come out as they do with the file open, since judging does not depend on
  // writing.
  EXPECT_EQ(vnfga(2).view(), "6060BB");
  EXPECT_THAT(out_lines(), Contains("  (The summary above covers all endogenous variables.)"));
  EXPECT_TRUE(file().empty());
}

TEST_F(Report, Stops) {
  const struct {
    const char* message;
    std::function<void(report_run&)> spoil;
  } cases[] = {
      {"E-LMMRES,LMMFIG problem", [](report_run& r) { r.mmres = 17; }},
      {"tsxlst /= listus", [](report_run& r) { r.tsxlst = 3; }},
      {"E-Problem finding label", [](report_run&) { nbngcom1::vcnam(2) = "other"; }},
      {"E-SCSHM should not be true", [](report_run&) { fvinc1::scshm = true; }},
      {"E-Unexpected method", [](report_run&) { fvinc1::method = "path"; }},
  };
  for (const auto& c : cases) {
    // A new run per case, because a case may spoil global tables as well as members; the
    // constructor sets the spoiled names, method and switches back to valid values.
    report_run r;
    c.spoil(r);
    EXPECT_NE(kx_testing::exit_code_of([&] { r.report(); }), -1) << c.message;
    EXPECT_EQ(r.e.trimmed(), c.message);
  }
}

}  // namespace
