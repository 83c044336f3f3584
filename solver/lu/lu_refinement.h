// Iterative refinement of a single-precision solve with residuals summed in
// double precision: the LU driver's refinement of a step's solution (the
// step solver's solve) and the benchmark's measure of it share this loop.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline constexpr int kLuRefinementRounds = 10;

// `y` holds the first solution (in double); `solve(b, x)` gives x = S^-1 b
// from the single-precision factors (b, x as std::vector<float>) and
// `residual(y, r)` r = c - S y in double. Corrections are added while the
// largest residual falls, at most `rounds` times; `y` ends as the best
// iterate and `r` as its residual. Returns the corrections kept.
// `enough(y, r)`, asked of the first solution and of each iterate kept,
// ends the refinement early when it returns true.
template <class Solve, class Residual, class Enough>
int lu_refine_in_double(std::vector<double>& y, std::vector<double>& r, Solve&& solve, Residual&& residual,
                        Enough&& enough, int rounds = kLuRefinementRounds) {
  const auto norm = [](const std::vector<double>& v) {
    double m = 0.0;
    for (double e : v) m = std::max(m, std::fabs(e));
    return m;
  };
  const std::size_t n = y.size();
  std::vector<float> bf(n), xf(n);
  // The iterate tried and its residual, kept from round to round (a
  // residual sets every element of what it is given).
  std::vector<double> ynew, rnew;
  residual(y, r);
  double rnorm = norm(r);
  int kept = 0;
  if (enough(y, r)) return kept;
  for (int round = 0; round < rounds && rnorm > 0.0; ++round) {
    for (std::size_t i = 0; i < n; ++i) bf[i] = static_cast<float>(r[i]);
    solve(bf, xf);
    ynew = y;
    for (std::size_t i = 0; i < n; ++i) ynew[i] += xf[i];
    residual(ynew, rnew);
    const double newnorm = norm(rnew);
    if (!(newnorm < rnorm)) break;  // no progress: keep the better iterate
    y.swap(ynew);
    r.swap(rnew);
    rnorm = newnorm;
    ++kept;
    if (enough(y, r)) break;
  }
  return kept;
}

template <class Solve, class Residual>
int lu_refine_in_double(std::vector<double>& y, std::vector<double>& r, Solve&& solve, Residual&& residual,
                        int rounds = kLuRefinementRounds) {
  return lu_refine_in_double(
      y, r, solve, residual, [](const std::vector<double>&, const std::vector<double>&) { return false; }, rounds);
}
