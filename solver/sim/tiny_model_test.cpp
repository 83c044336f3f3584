// A tiny model solved the way the main program's loops solve it: the
// subinterval, attempt, multi-step solution and pass loops; in each pass the
// equation's row handed to the LHS intake (nganz2) and the step solved by
// ngeqb (the shocks of the pass, the LU and the solve), then the full
// solution column and the variables' values through the storage callbacks
// (ngpbu, ngcmpv), the multi-step combination (ngcbsl) and the levels
// update of the data (nguda2); at the end of a subinterval the
// extrapolation, the data of the subinterval, the accuracy face and, under
// automatic accuracy, the verdict that accepts or redoes the subinterval.
//
// Model (a): Y^2 + Y = X in changes, (2 YLEV + 1) y - x = 0 with YLEV
// updated by y; YLEV = 1, X from 2 to 3: exact y = (sqrt(13) - 3) / 2.
// Model (b): Y = X^2 in percentage changes, y - 2 x = 0; x = 10 %:
// exact y = 21.
#include "solver/sim/tiny_model_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace t = nbngcom1;
using tiny_model_fixture::tiny_model;

struct TinyModel : ::testing::Test, tiny_model {
  ~TinyModel() override {
    if (HasFailure()) std::cerr << out() << err();
  }
};

// The method's recurrence for model (a) in double precision: y' = 1 / (2 y
// + 1) along X, from YLEV over a shock of 1 in n steps.
double recurrence_a(const std::string& method, std::int32_t n) {
  const auto f = [](double y) { return 1.0 / (2.0 * y + 1.0); };
  const double h = 1.0 / n;
  double y0 = 1.0, y1 = y0 + h * f(y0);
  if (method == "euler") {
    for (std::int32_t k = 2; k <= n; ++k) y1 += h * f(y1);
    return y1 - 1.0;
  }
  for (std::int32_t k = 2; k <= n; ++k) {
    const double y2 = y0 + 2.0 * h * f(y1);
    y0 = y1;
    y1 = y2;
  }
  if (method == "gragg") y1 = (y1 + y0 + h * f(y1)) / 2.0;
  return y1 - 1.0;
}

const double kExactA = (std::sqrt(13.0) - 3.0) / 2.0;

// Every pass goes through the LHS intake and the step solver; the runs with
// three solutions, which extrapolate, give the same solutions as the runs
// with one.
TEST_F(TinyModel, ChangesJohansenAndEachSolutionFollowsItsRecurrence) {
  run();
  EXPECT_NEAR(result[0], 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(result[1], 1.0, 1e-6);
  for (const std::string m : {"euler", "midpt", "gragg"}) {
    std::vector<float> by_chain;
    for (const std::int32_t n : {2, 4, 6}) {
      tiny_model r;
      r.method = m;
      r.steps = {n};
      r.run();
      ASSERT_EQ(r.solutions.size(), 1u) << m << " " << n;
      EXPECT_NEAR(r.solutions[0][0], recurrence_a(m, n), 1e-6) << m << " " << n;
      EXPECT_NEAR(r.solutions[0][1], 1.0, 1e-6) << m << " " << n;
      by_chain.push_back(r.solutions[0][0]);
    }
    tiny_model r;
    r.method = m;
    r.steps = {2, 4, 6};
    r.run();
    ASSERT_EQ(r.solutions.size(), 3u) << m;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(r.solutions[k][0], by_chain[k], 1e-6) << m << " " << k;
    const double tol = m == "euler" ? 1e-4 : 2e-6;
    EXPECT_NEAR(r.result[0], kExactA, tol) << m;
    EXPECT_NEAR(r.result[1], 1.0, 1e-6) << m;
    // The updated data extrapolated from the solutions' UC files.
    EXPECT_NEAR(r.data_result, 1.0 + kExactA, tol) << m;
  }
}

void percentages(tiny_model& r, const std::string& method, std::vector<std::int32_t> steps) {
  r.vtype = 'p';
  r.shock_total = 10.0f;
  r.updates_ylev = false;
  r.method = method;
  r.steps = std::move(steps);
}

TEST_F(TinyModel, PercentageChangesEulerAndGragg) {
  const double euler[] = {20.47646, 20.73189, 20.81980};
  std::vector<float> by_chain;
  for (std::size_t k = 0; k < 3; ++k) {
    tiny_model r;
    percentages(r, "euler", {static_cast<std::int32_t>(2 * (k + 1))});
    r.run();
    ASSERT_EQ(r.solutions.size(), 1u);
    EXPECT_NEAR(r.solutions[0][0], euler[k], 1e-4) << k;
    EXPECT_NEAR(r.solutions[0][1], 10.0, 1e-5) << k;
    by_chain.push_back(r.solutions[0][0]);
  }
  percentages(*this, "euler", {2, 4, 6});
  run();
  ASSERT_EQ(solutions.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(solutions[k][0], by_chain[k], 1e-5) << k;
    EXPECT_NEAR(solutions[k][1], 10.0, 1e-5) << k;
  }
  tiny_model g;
  percentages(g, "gragg", {2, 4, 6});
  g.run();
  // Within one step of a single-precision value at 21.
  EXPECT_NEAR(g.result[0], 21.0, 2e-6);
  EXPECT_NEAR(g.result[1], 10.0, 1e-5);
}

TEST_F(TinyModel, TwoSubintervalsReachTheExactResult) {
  percentages(*this, "gragg", {2, 4, 6});
  nsint = 2;
  run();
  EXPECT_NEAR(result[0], 21.0, 1e-4);
  EXPECT_NEAR(result[1], 10.0, 1e-4);
}

// Strict automatic accuracy with few Euler steps: subintervals are redone.
TEST_F(TinyModel, StrictAutomaticAccuracyRedoesSubintervals) {
  percentages(*this, "euler", {1, 2, 3});
  autacc = true;
  nsint = 1;
  accfig = 4;
  accpc = 100.0f;
  run();
  EXPECT_GT(attempts, nsint);
  EXPECT_NEAR(result[0], 21.0, 1e-3);
  EXPECT_NEAR(result[1], 10.0, 1e-3);
  EXPECT_THAT(out_lines(), ::testing::Contains(::testing::HasSubstr("is not sufficient - accuracy was")));
  // Every pass went through the step solver, which kept the factors of each
  // attempt's first pass in the pivot work file.
  EXPECT_THAT(out_lines(), ::testing::Contains(::testing::HasSubstr("(Calculating the LU decomposition.)")));
  // Each redone attempt's first pass took those factors back.
  EXPECT_THAT(out_lines(), ::testing::Contains(::testing::HasSubstr("(Read LU decomposition from PWK file.)")));
  clseq(ngun1.pwkun, "keep", e);
  EXPECT_THAT(file_text(path("tiny.pwk")), ::testing::HasSubstr("PIV1"));
  // The orchestrator's reader takes one summary per accepted subinterval.
  const std::string log = path("run.log");
  kx_testing::file_run::put_file(log, out());
  dvaccsum::TAccSummary sum{};
  std::string emes;
  ASSERT_TRUE(dvaccsum::GetAccSummary(log, 0, true, &sum, emes)) << emes;
  EXPECT_EQ(sum.NSubInt, nsint);
  for (std::int32_t s = 1; s <= nsint; ++s) EXPECT_TRUE(sum.IsSomeDataHere[static_cast<std::size_t>(s)]) << s;
}

}  // namespace

