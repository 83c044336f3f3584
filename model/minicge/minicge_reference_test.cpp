// The reference solutions of the example against the table worked out by
// hand (docs/example.md): Johansen and its subtotals, Euler in two steps and
// the levels model; and the properties the example's runs rest on.
#include "model/minicge/minicge_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using namespace minicge_reference;

struct row {
  const char* what;
  double y, w_cap, p_man, p_ser, q_man, q_ser;
};

// y, w(lab) and q(agr) move alike in every row.
const row kTable[] = {
    {"johansen", 2.5, -7.5, -7.5, -1.25, 10, 3.75},
    {"subtotal x", 2.5, -7.5, -2.5, -1.25, 5, 3.75},
    {"euler 2", 2.455332, -7.187323, -7.243317, -1.216499, 10.060976, 3.694165},
    {"exact", 2.411369, -6.898756, -7.004372, -1.184308, 10.124929, 3.638772},
};

void expect_row(const row& r, const solution& s, double tol) {
  SCOPED_TRACE(r.what);
  EXPECT_NEAR(s.y, r.y, tol);
  EXPECT_NEAR(s.w[0], r.y, tol);
  EXPECT_NEAR(s.q[0], r.y, tol);
  EXPECT_NEAR(s.w[1], r.w_cap, tol);
  EXPECT_NEAR(s.p[1], r.p_man, tol);
  EXPECT_NEAR(s.p[2], r.p_ser, tol);
  EXPECT_NEAR(s.q[1], r.q_man, tol);
  EXPECT_NEAR(s.q[2], r.q_ser, tol);
  // In every solution c = q, f(lab,.) = 0, f(cap,.) = 10, d_slack = 0.
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(s.c[j], s.q[j], tol);
    EXPECT_NEAR(s.f[j * 2], 0.0, tol);
    EXPECT_NEAR(s.f[j * 2 + 1], 10.0, tol);
  }
  EXPECT_NEAR(s.d_slack, 0.0, tol);
}

TEST(MinicgeReference, HandTable) {
  const data d;
  const shocks s = example_shocks();
  expect_row(kTable[0], linear(d, s), 1e-9);
  expect_row(kTable[1], linear(d, only_x(s)), 1e-9);
  expect_row(kTable[2], euler(d, s, 2), 1e-6);
  expect_row(kTable[3], exact(d, s), 1e-6);
  // The subtotals add up to the Johansen solution.
  const solution a = linear(d, only_a(s)), x = linear(d, only_x(s)), all = linear(d, s);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.p[j] + x.p[j], all.p[j], 1e-12);
  EXPECT_NEAR(a.p[1], -5.0, 1e-12);
  EXPECT_NEAR(a.q[1], 5.0, 1e-12);
}

// The solver's combination of passes: Euler's is the compounding of its
// steps; the midpoint and Gragg methods approach the levels model faster.
TEST(MinicgeReference, MethodsCombineTheirPasses) {
  const data d;
  const shocks s = example_shocks();
  expect_row(kTable[2], multistep(d, s, "euler", 2), 1e-6);
  const solution e4 = euler(d, s, 4), m4 = multistep(d, s, "euler", 4);
  EXPECT_NEAR(m4.p[1], e4.p[1], 1e-9);
  EXPECT_NEAR(m4.q[2], e4.q[2], 1e-9);
  const solution x = exact(d, s);
  for (const char* method : {"midpt", "gragg"}) {
    SCOPED_TRACE(method);
    const double e2 = std::fabs(multistep(d, s, method, 2).p[1] - x.p[1]);
    const double e8 = std::fabs(multistep(d, s, method, 8).p[1] - x.p[1]);
    EXPECT_LT(e8, e2 / 10.0);
    EXPECT_LT(e2, std::fabs(euler(d, s, 2).p[1] - x.p[1]));
    expect_row(kTable[3], multistep(d, s, method, 200), 2e-5);
  }
  EXPECT_THROW(multistep(d, s, "newton", 2), std::invalid_argument);
}

// Extrapolation to zero step length: the two-step methods' solutions in
// 1/n^2 land near the levels model, in 1/n they miss it by far more;
// subintervals carry each other's results on (Euler's n steps in each of k
// subintervals are its n k steps).
TEST(MinicgeReference, ExtrapolationOverSubintervals) {
  const data d;
  shocks s;
  s.x[1] = 300.0;
  s.a[1] = 150.0;
  const solution x = exact(d, s);
  for (const char* method : {"midpt", "gragg"}) {
    SCOPED_TRACE(method);
    const std::vector<std::int32_t> steps{2, 4, 6};
    const double right = std::fabs(extrapolated(d, s, method, steps, 2).q[1] - x.q[1]);
    const double wrong = std::fabs(extrapolated(d, s, method, steps, 1).q[1] - x.q[1]);
    EXPECT_LT(right * 10.0, wrong);
    EXPECT_LT(std::fabs(extrapolated(d, s, method, steps, 2, 4).q[1] - x.q[1]), right);
  }
  const solution e = euler(d, s, 12), split = extrapolated(d, s, "euler", {4}, 1, 3);
  EXPECT_NEAR(split.q[1], e.q[1], 1e-9);
  EXPECT_NEAR(split.w[1], e.w[1], 1e-9);
  EXPECT_NEAR(split.d_slack, e.d_slack, 1e-9);
  // One solution is its own extrapolation.
  EXPECT_NEAR(extrapolated(d, s, "gragg", {4}, 2).p[1], multistep(d, s, "gragg", 4).p[1], 1e-12);
}

// Every VFAC grows by y at every step: the shares never move, so Euler's n
// steps approach the levels model and the updated data are the base data
// times the growth of Y.
TEST(MinicgeReference, UpdatedDataGrowWithIncome) {
  const data d;
  data end;
  const solution e = euler(d, example_shocks(), 6, &end);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(end.vfac[i] / d.vfac[i], 1.0 + e.y / 100.0, 1e-12) << i;
  const double growth = std::pow(1.1, 0.25);
  EXPECT_NEAR(256.0 * growth, 262.1731, 5e-5);
  const solution many = euler(d, example_shocks(), 4000, &end);
  EXPECT_NEAR(many.y, (growth - 1.0) * 100.0, 1e-4);
  EXPECT_NEAR(end.vfac[0] / d.vfac[0], growth, 1e-6);
  // The shares of the updated data are the base shares.
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(end.at(0, j) / (end.at(0, j) + end.at(1, j)), d.at(0, j) / (d.at(0, j) + d.at(1, j)), 1e-12);
  }
}

// The numeraire shocked by 1 %: prices, factor prices and income move by
// 1 %, quantities not at all, in one step as in the levels model.
TEST(MinicgeReference, NominalHomogeneity) {
  shocks s;
  s.p_agr = 1.0;
  for (const solution& r : {linear(data{}, s), euler(data{}, s, 3), exact(data{}, s)}) {
    EXPECT_NEAR(r.y, 1.0, 1e-9);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(r.p[j], 1.0, 1e-9);
      EXPECT_NEAR(r.q[j], 0.0, 1e-9);
      EXPECT_NEAR(r.c[j], 0.0, 1e-9);
    }
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(r.w[k], 1.0, 1e-9);
    for (double f : r.f) EXPECT_NEAR(f, 0.0, 1e-9);
    EXPECT_NEAR(r.d_slack, 0.0, 1e-9);
  }
}

}  // namespace
