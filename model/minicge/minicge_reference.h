// Reference solutions of the bundled example model, in double precision,
// for the tests of its runs.
//
// The linearised model (percentage changes, d_slack an ordinary change):
//   c(j) = y - p(j)                      q(j) = c(j) + [j = agr] d_slack
//   p(j) = sum_k S(k,j) w(k) - a(j)      y = sum_k SH(k) (w(k) + x(k))
//   sum_j SF(k,j) f(k,j) = x(k)          f(k,j) = q(j) + p(j) - w(k)
// with x, a and p(agr) exogenous. VFAC(k,j) changes by w(k) + f(k,j).
//
// Every VFAC changes by y in every step, so the shares never move and each
// step solves the same linear map: an Euler solution is that map applied n
// times, each time to the shock split as the solver splits a percentage
// change (100 ((1 + s/100)^(1/n) - 1)), the step results compounded. The
// levels model has a closed form (`exact`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace minicge_reference {

// Base data: VFAC(k,j), k (lab, cap) fastest; sectors agr, man, ser.
struct data {
  std::array<double, 6> vfac{48, 16, 64, 64, 40, 24};
  double at(int k, int j) const { return vfac[static_cast<std::size_t>(j * 2 + k)]; }
};

// The exogenous variables' changes (percentages): x(lab), x(cap), a(agr),
// a(man), a(ser), p(agr).
struct shocks {
  std::array<double, 2> x{};
  std::array<double, 3> a{};
  double p_agr = 0.0;
};

// A solution: percentage changes (d_slack: an ordinary change).
struct solution {
  std::array<double, 3> p{}, q{}, a{}, c{};
  std::array<double, 2> w{}, x{};
  std::array<double, 6> f{};  // f(k,j), k fastest
  double y = 0.0, d_slack = 0.0;

  // The value of a variable component by name and element numbers from 1
  // ("p", 2 is p("man"); "f", 2, 3 is f("cap","ser")).
  double value(const std::string& name, int e1 = 1, int e2 = 1) const;
};

// The shocks of the example's Command file: x("cap") 10, a("man") 5.
shocks example_shocks();
// The same shocks split into subtotals: only x, only a.
shocks only_x(const shocks& s);
shocks only_a(const shocks& s);

// One linear step at the data.
solution linear(const data& d, const shocks& s);
// The data updated by a step's solution.
data updated(const data& d, const solution& s);
// Euler's method in n steps from d; the updated data in `end` when given.
solution euler(const data& d, const shocks& total, std::int32_t n, data* end = nullptr);
// A multi-step solution as the solver combines its passes ("euler",
// "midpt" or "gragg", n steps), on the one linear map of the data d: pass 1
// shocks by g - 1, later passes of the midpoint and Gragg methods by
// (g - 1/g)/2 and Gragg's closing pass by 1 - 1/g (g = (1 + total/100)^(1/n),
// in percent); results move by L x with L = 1 + X/100 of the cumulative
// result X (1 for d_slack): X + L x (Euler), Xprev + 2 L x (midpoint), and
// (X + Xprev + L x)/2 at Gragg's closing pass.
solution multistep(const data& d, const shocks& total, const std::string& method, std::int32_t n);
// The solution of the levels model.
solution exact(const data& d, const shocks& total);

// The part of the shocks that each of `nsint` equal subintervals carries:
// a percentage change p splits into 100 ((1 + p/100)^(1/nsint) - 1).
shocks subinterval_part(const shocks& total, std::int32_t nsint);
// Result `b` carried on from result `a` of the subintervals before it:
// percentage changes compound, the change d_slack adds.
solution carried(const solution& a, const solution& b);
// The multi-step solutions of `steps` ("euler", "midpt", "gragg") of each
// of `nsint` equal subintervals, extrapolated to zero step length as the
// polynomial in x = 1/n^power through them, and carried on over the
// subintervals. The shares of the example never move, so every
// subinterval starts from the same linear map.
solution extrapolated(const data& d, const shocks& total, const std::string& method,
                      const std::vector<std::int32_t>& steps, int power, std::int32_t nsint = 1);

}  // namespace minicge_reference
