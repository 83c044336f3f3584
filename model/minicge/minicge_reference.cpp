/*
 * Solves a model of two factors and three sectors in double precision by several routes whose
 * results can be set against each other. linear turns data and shocks into 24 equations and solves
 * them for percentage changes; euler repeats it on updated data, while multistep repeats it on the
 * starting data and accumulates changes of levels. extrapolated combines multistep runs of
 * different lengths and chains subintervals, and exact uses closed formulas instead. Where results
 * are chained, percentage changes compound but d_slack adds up.
 */
#include "model/minicge/minicge_reference.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace minicge_reference {

namespace {

// Unknowns of the full system, in order.
enum : int { P = 0, Q = 3, W = 6, X = 8, Yv = 10, A = 11, C = 14, F = 17, D = 23, N = 24 };

// Gauss-Jordan elimination with row pivoting, done on copies of the arguments. Clearing each
// column above as well as below the pivot leaves a diagonal, so no back substitution is needed.
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> r) {
  const int n = static_cast<int>(r.size());
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int i = col + 1; i < n; ++i)
      if (std::fabs(m[i][col]) > std::fabs(m[piv][col])) piv = i;
    // The fixed threshold suits entries that are ones and shares; without the test a vanishing
    // pivot would become a divisor.
    if (std::fabs(m[piv][col]) < 1e-12) throw std::runtime_error("the reference system is singular");
    std::swap(m[piv], m[col]);
    std::swap(r[piv], r[col]);
    for (int i = 0; i < n; ++i) {
      if (i == col || m[i][col] == 0.0) continue;
      const double g = m[i][col] / m[col][col];
      for (int k = col; k < n; ++k) m[i][k] -= g * m[col][k];
      r[i] -= g * r[col];
    }
  }
  for (int i = 0; i < n; ++i) r[i] /= m[i][i];
  return r;
}

double compound(double a, double b) { return ((1.0 + a / 100.0) * (1.0 + b / 100.0) - 1.0) * 100.0; }
// The inverse of compounding: 21 percent over n = 2 gives 10, since 1.1 times 1.1 is 1.21. For n
// above 1, a total below -100 gives NaN.
double split(double total, std::int32_t n) { return 100.0 * (std::pow(1.0 + total / 100.0, 1.0 / n) - 1.0); }

}  // namespace

double solution::value(const std::string& name, int e1, int e2) const {
  // Elements count from 1; an e1 of 0 wraps to a huge index, which at() refuses by throwing.
  const auto i = static_cast<std::size_t>(e1 - 1);
  if (name == "p") return p.at(i);
  if (name == "q") return q.at(i);
  if (name == "a") return a.at(i);
  if (name == "c") return c.at(i);
  if (name == "w") return w.at(i);
  if (name == "x") return x.at(i);
  // The factor runs fastest: f(2,3) is entry (3 - 1) * 2 + 1 = 5.
  if (name == "f") return f.at(static_cast<std::size_t>((e2 - 1) * 2 + (e1 - 1)));
  if (name == "y") return y;
  if (name == "d_slack") return d_slack;
  throw std::invalid_argument("no variable " + name);
}

shocks example_shocks() {
  shocks s;
  s.x[1] = 10.0;
  s.a[1] = 5.0;
  return s;
}
// p_agr is dropped here and in only_a, so the two parts make up the whole only when it is zero.
shocks only_x(const shocks& s) {
  shocks r;
  r.x = s.x;
  return r;
}
shocks only_a(const shocks& s) {
  shocks r;
  r.a = s.a;
  return r;
}

// The six kinds of equation fill 3 + 3 + 3 + 1 + 2 + 6 = 18 rows, and six more fix the shocks,
// which makes N = 24. Terms in the unknowns stand on the left, so signs are reversed against the
// model's formulas. Sector and factor totals are divisors and must not be zero.
solution linear(const data& d, const shocks& s) {
  double vout[3], fac[2] = {0, 0}, y = 0;
  for (int j = 0; j < 3; ++j) {
    vout[j] = d.at(0, j) + d.at(1, j);
    y += vout[j];
    for (int k = 0; k < 2; ++k) fac[k] += d.at(k, j);
  }
  std::vector<std::vector<double>> m(N, std::vector<double>(N, 0.0));
  std::vector<double> r(N, 0.0);
  int row = 0;
  for (int j = 0; j < 3; ++j, ++row) {  // E_c
    m[row][C + j] = 1, m[row][Yv] = -1, m[row][P + j] = 1;
  }
  for (int j = 0; j < 3; ++j, ++row) {  // E_p
    m[row][P + j] = 1, m[row][A + j] = 1;
    for (int k = 0; k < 2; ++k) m[row][W + k] = -d.at(k, j) / vout[j];
  }
  for (int j = 0; j < 3; ++j, ++row) {  // E_q
    m[row][Q + j] = 1, m[row][C + j] = -1;
    // The slack gives the system an unknown for the extra equation that fixes this sector's price.
    // E_x, E_f and E_y together force it to zero, so a value beyond rounding points to
    // inconsistent coefficients.
    if (j == 0) m[row][D] = -1;
  }
  m[row][Yv] = 1;  // E_y
  for (int k = 0; k < 2; ++k) m[row][W + k] = m[row][X + k] = -fac[k] / y;
  ++row;
  for (int k = 0; k < 2; ++k, ++row) {  // E_x
    m[row][X + k] = -1;
    for (int j = 0; j < 3; ++j) m[row][F + j * 2 + k] = d.at(k, j) / fac[k];
  }
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 2; ++k, ++row) {  // E_f
      m[row][F + j * 2 + k] = 1, m[row][Q + j] = -1, m[row][P + j] = -1, m[row][W + k] = 1;
    }
  for (int k = 0; k < 2; ++k, ++row) m[row][X + k] = 1, r[row] = s.x[k];
  for (int j = 0; j < 3; ++j, ++row) m[row][A + j] = 1, r[row] = s.a[j];
  // The price of the first sector is the numeraire: the other equations settle relative prices,
  // not their level.
  m[row][P] = 1, r[row] = s.p_agr;
  const std::vector<double> v = solve(std::move(m), std::move(r));
  solution o;
  for (int j = 0; j < 3; ++j) o.p[j] = v[P + j], o.q[j] = v[Q + j], o.a[j] = v[A + j], o.c[j] = v[C + j];
  for (int k = 0; k < 2; ++k) o.w[k] = v[W + k], o.x[k] = v[X + k];
  for (int i = 0; i < 6; ++i) o.f[i] = v[F + i];
  o.y = v[Yv];
  o.d_slack = v[D];
  return o;
}

// A payment changes by the sum of the two percentages, not their product: w = 10 and f = 10 give a
// factor of 1.20, not 1.21. More and smaller passes shrink that difference.
data updated(const data& d, const solution& s) {
  data n = d;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 2; ++k)
      n.vfac[static_cast<std::size_t>(j * 2 + k)] *= 1.0 + (s.w[k] + s.f[static_cast<std::size_t>(j * 2 + k)]) / 100.0;
  return n;
}

solution euler(const data& d, const shocks& total, std::int32_t n, data* end) {
  shocks step;
  for (int k = 0; k < 2; ++k) step.x[k] = split(total.x[k], n);
  for (int j = 0; j < 3; ++j) step.a[j] = split(total.a[j], n);
  step.p_agr = split(total.p_agr, n);
  data cur = d;
  // The sums must start at zero, because compounding from zero returns the first pass unchanged.
  solution sum;
  for (std::int32_t s = 0; s < n; ++s) {
    const solution r = linear(cur, step);
    // The solve comes first, since r belongs to the data before the update.
    cur = updated(cur, r);
    const auto add = [](auto& to, const auto& from) {
      for (std::size_t i = 0; i < to.size(); ++i) to[i] = compound(to[i], from[i]);
    };
    add(sum.p, r.p), add(sum.q, r.q), add(sum.a, r.a), add(sum.c, r.c), add(sum.w, r.w), add(sum.x, r.x);
    add(sum.f, r.f);
    sum.y = compound(sum.y, r.y);
    sum.d_slack += r.d_slack;
  }
  // end may be null; otherwise it receives the data after the last pass.
  if (end) *end = cur;
  return sum;
}

namespace {

// A solution as one vector, and back: percentage changes first, d_slack
// last.
std::vector<double> flat(const solution& s) {
  // Gives 24 entries in an order that unflat must mirror. multistep and carried rely on d_slack
  // being last.
  std::vector<double> v;
  for (const auto* a : {&s.p, &s.q, &s.a, &s.c}) v.insert(v.end(), a->begin(), a->end());
  v.insert(v.end(), s.w.begin(), s.w.end());
  v.insert(v.end(), s.x.begin(), s.x.end());
  v.insert(v.end(), s.f.begin(), s.f.end());
  v.push_back(s.y);
  v.push_back(s.d_slack);
  return v;
}
solution unflat(const std::vector<double>& v) {
  solution s;
  std::size_t i = 0;
  for (auto* a : {&s.p, &s.q, &s.a, &s.c})
    for (double& e : *a) e = v[i++];
  for (double& e : s.w) e = v[i++];
  for (double& e : s.x) e = v[i++];
  for (double& e : s.f) e = v[i++];
  s.y = v[i++];
  s.d_slack = v[i++];
  return s;
}

}  // namespace

solution multistep(const data& d, const shocks& total, const std::string& method, std::int32_t n) {
  // The shock of a pass as a function of g for each exogenous variable.
  const auto shock_by = [&](auto f) {
    shocks s;
    // g is the nth root of the total's levels factor. For 21 percent and n = 2 it is 1.1, so the
    // euler form g - 1 gives 10 percent a pass.
    const auto one = [&](double t) { return 100.0 * f(std::pow(1.0 + t / 100.0, 1.0 / n)); };
    for (int k = 0; k < 2; ++k) s.x[k] = one(total.x[k]);
    for (int j = 0; j < 3; ++j) s.a[j] = one(total.a[j]);
    s.p_agr = one(total.p_agr);
    return s;
  };
  // Solving at the starting data is enough: with a zero d_slack, w + f equals y for each payment,
  // so an update scales them all alike and leaves the shares unchanged.
  const auto step = [&](auto f) { return flat(linear(d, shock_by(f))); };
  const std::size_t nv = flat(solution{}).size();
  // L of each entry: the levels factor of a percentage change, 1 for d_slack.
  const auto factor = [&](const std::vector<double>& x, std::size_t i) { return i + 1 == nv ? 1.0 : 1.0 + x[i] / 100.0; };
  std::vector<double> prev(nv, 0.0), cur(nv, 0.0);
  const std::vector<double> first = step([](double g) { return g - 1.0; });
  for (std::size_t i = 0; i < nv; ++i) cur[i] = first[i];
  const bool euler_method = method == "euler";
  if (!euler_method && method != "midpt" && method != "gragg") throw std::invalid_argument("no method " + method);
  for (std::int32_t k = 2; k <= n; ++k) {
    if (euler_method) {
      const std::vector<double> x = step([](double g) { return g - 1.0; });
      for (std::size_t i = 0; i < nv; ++i) cur[i] += factor(cur, i) * x[i];
      continue;
    }
    // This form makes an exogenous variable land on its total: with g = 1.1 the shock is 9.545,
    // and 0 + 2 * 1.1 * 9.545 gives 21.
    const std::vector<double> x = step([](double g) { return (g - 1.0 / g) / 2.0; });
    std::vector<double> next(nv);
    for (std::size_t i = 0; i < nv; ++i) next[i] = prev[i] + 2.0 * factor(cur, i) * x[i];
    // prev must take the old cur before it is overwritten, as the next pass starts two points
    // back.
    prev = cur;
    cur = next;
  }
  if (method == "gragg") {
    const std::vector<double> x = step([](double g) { return 1.0 - 1.0 / g; });
    // Gragg's closing step averages the last point with one reached from prev by a further pass.
    // In the same example, (21 + 10 + 1.21 * 9.091) / 2 is again 21.
    for (std::size_t i = 0; i < nv; ++i) cur[i] = (cur[i] + prev[i] + factor(cur, i) * x[i]) / 2.0;
  }
  return unflat(cur);
}

shocks subinterval_part(const shocks& total, std::int32_t nsint) {
  shocks s;
  for (int k = 0; k < 2; ++k) s.x[k] = split(total.x[k], nsint);
  for (int j = 0; j < 3; ++j) s.a[j] = split(total.a[j], nsint);
  s.p_agr = split(total.p_agr, nsint);
  return s;
}

solution carried(const solution& a, const solution& b) {
  std::vector<double> va = flat(a);
  const std::vector<double> vb = flat(b);
  // The bound stops short of the last entry, d_slack, which is added below.
  for (std::size_t i = 0; i + 1 < va.size(); ++i) va[i] = compound(va[i], vb[i]);
  va.back() += vb.back();
  return unflat(va);
}

solution extrapolated(const data& d, const shocks& total, const std::string& method,
                      const std::vector<std::int32_t>& steps, int power, std::int32_t nsint) {
  const shocks part = subinterval_part(total, nsint);
  // Lagrange weights of the polynomial through (x_i, .) at x = 0.
  std::vector<double> x;
  // power is the order of the method's leading error in 1/n, and the step counts must differ or
  // the weights divide by zero.
  for (const std::int32_t n : steps) x.push_back(std::pow(1.0 / n, power));
  std::vector<double> sub(flat(solution{}).size(), 0.0);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // For steps 2 and 4 with power 2, x is 1/4 and 1/16, so the weights are -1/3 and 4/3, which
    // sum to 1.
    double w = 1.0;
    for (std::size_t j = 0; j < steps.size(); ++j)
      if (j != i) w *= x[j] / (x[j] - x[i]);
    const std::vector<double> v = flat(multistep(d, part, method, steps[i]));
    for (std::size_t k = 0; k < sub.size(); ++k) sub[k] += w * v[k];
  }
  solution result;
  // One subinterval's result serves for all of them, because the shocks are equal parts and the
  // shares do not change.
  for (std::int32_t s = 0; s < nsint; ++s) result = carried(result, unflat(sub));
  return result;
}

solution exact(const data& d, const shocks& s) {
  // Growth factors of the levels model: W(k) = Y / X(k), P(j) = prod_k
  // W(k)^S(k,j) / A(j), Q(j) = C(j) = Y / P(j), F(k,j) = X(k); the numeraire
  // fixes Y = P(agr) A(agr) prod_k X(k)^S(k,agr).
  const auto g = [](double pct) { return 1.0 + pct / 100.0; };
  const auto share = [&](int k, int j) { return d.at(k, j) / (d.at(0, j) + d.at(1, j)); };
  // Putting W = Y / X into the first sector's price equation, with shares summing to 1, leaves Y
  // as the one unknown.
  double y = g(s.p_agr) * g(s.a[0]);
  for (int k = 0; k < 2; ++k) y *= std::pow(g(s.x[k]), share(k, 0));
  solution o;
  o.y = (y - 1.0) * 100.0;
  double w[2];
  for (int k = 0; k < 2; ++k) {
    w[k] = y / g(s.x[k]);
    o.w[k] = (w[k] - 1.0) * 100.0;
    o.x[k] = s.x[k];
  }
  for (int j = 0; j < 3; ++j) {
    double p = 1.0 / g(s.a[j]);
    for (int k = 0; k < 2; ++k) p *= std::pow(w[k], share(k, j));
    o.p[j] = (p - 1.0) * 100.0;
    o.q[j] = o.c[j] = (y / p - 1.0) * 100.0;
    o.a[j] = s.a[j];
    // F is Y / W, which is X(k) in each sector, so the factor's own shock is the answer.
    for (int k = 0; k < 2; ++k) o.f[static_cast<std::size_t>(j * 2 + k)] = s.x[k];
  }
  return o;
}

}  // namespace minicge_reference
