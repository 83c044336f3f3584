// The threshold test of kept pivots on the factors of a by-blocks
// factorisation and the probe solve (see lu_refactor_check.h).
#include "solver/lu/lu_refactor_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/lu/lu_refinement.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

lu_pivot_check lu_check_kept_pivots(i32 M, i32 N, const i32* KEEP, const float* A, i64 LA, float u,
                                    bool stop_at_first) {
  lu_pivot_check out;
  if (M < 1 || N < 1) return out;
  rt::one_based<const i32> keep(KEEP);
  rt::one_based<const float> a(A);
  const ma48_keep_offsets o(M, N);
  const double uu = std::clamp(static_cast<double>(u), 0.0, 1.0);
  const i32 nb = keep[o.kblock + 3];
  const i64 area = keep[o.iptro + N + 1];
  i32 j2 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 nc = keep[o.nblock + 3 * jb];
    const i32 j1 = j2 + 1;
    j2 += nc;
    const i32 np = keep[o.mblock + 3 * jb];
    if (np <= 0) continue;  // triangular, or no packed column
    // Block 1's factors start at the first factor position; its slot in
    // KEEP holds the number of blocks.
    const i64 start = jb == 1 ? 1 : keep[o.kblock + 3 * jb];
    if (start < 1) continue;  // not factorised
    const rt::one_based<const float> fact = a.from(area + start - 1);  // fact[1] is the block's FACT(1)
    for (i32 k = 1; k <= np; ++k) {
      const i64 pu = keep[o.iptru + j1 + k - 1], pl = keep[o.iptrl + j1 + k - 1];
      if (pl <= pu + 1) continue;  // no pivot, or a pivot alone in its column
      if (area + start - 1 + pl - 1 > LA) {  // not factors of this layout: let the probe decide
        ++out.failing;
        return out;
      }
      const double recip = std::fabs(static_cast<double>(fact[pu + 1]));
      double big = 0.0;
      for (i64 q = pu + 2; q <= pl; ++q) big = std::max(big, std::fabs(static_cast<double>(fact[q])));
      if (big == 0.0) continue;
      ++out.tested;
      // |pivot| = 1 / |stored reciprocal|.
      const double ratio = recip > 0.0 ? 1.0 / (recip * big) : 0.0;
      if (ratio < out.least_ratio) {
        out.least_ratio = ratio;
        out.least_column = j1 + k - 1;
      }
      // The first factorisation took the pivot at |pivot| >= u * largest in
      // single precision; the reciprocal's rounding is not a failure.
      if (!(ratio >= uu * (1.0 - 1e-6))) {
        ++out.failing;
        if (stop_at_first) return out;
      }
    }
  }
  return out;
}

lu_solve_probe lu_probe_solve(i32 N, const i32* KEEP, const float* A, const i32* IRN, i32 LA, const float* CNTL,
                              const i32* ICNTL, double tolerance) {
  lu_solve_probe out;
  if (N < 1) {
    out.accurate = true;
    return out;
  }
  rt::one_based<const i32> keep(KEEP);
  const ma48_keep_offsets o(N, N);
  const auto n = static_cast<std::size_t>(N);
  // The permuted matrix in front of the factors, read in place: permuted
  // column j (given column KEEP(N+j)) has its entries inside and outside the
  // diagonal blocks; a row index is a permuted row.
  std::vector<i32> row_of(n + 1);
  for (i32 i = 1; i <= N; ++i) row_of[static_cast<std::size_t>(keep[i])] = i;
  const auto each_entry = [&](auto&& f) {  // f(row, column, value), given numbering
    for (i32 j = 1; j <= N; ++j) {
      const i32 col = keep[N + j];
      for (i32 p = keep[o.iptrd + j]; p < keep[o.iptrd + j + 1]; ++p)
        f(row_of[static_cast<std::size_t>(IRN[p - 1])], col, static_cast<double>(A[p - 1]));
      for (i32 p = keep[o.iptro + j]; p < keep[o.iptro + j + 1]; ++p)
        f(row_of[static_cast<std::size_t>(IRN[p - 1])], col, static_cast<double>(A[p - 1]));
    }
  };
  std::vector<double> c(n, 0.0), rowsum(n, 0.0);
  each_entry([&](i32 r, i32, double v) {
    c[static_cast<std::size_t>(r - 1)] += v;
    rowsum[static_cast<std::size_t>(r - 1)] += std::fabs(v);
  });
  double anorm = 0.0, bnorm = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    anorm = std::max(anorm, rowsum[i]);
    bnorm = std::max(bnorm, std::fabs(c[i]));
  }
  std::vector<float> rhs(n), w(4 * n);
  std::vector<i32> iw(n);
  // The probe's solves print nothing, whatever print level the run asked of
  // the kernels.
  i32 icntl[9];
  std::copy(ICNTL, ICNTL + 9, icntl);
  icntl[2] = 0;
  const auto solve = [&](const std::vector<float>& b, std::vector<float>& x) {
    std::copy(b.begin(), b.end(), rhs.begin());
    i32 info[12] = {};
    float error[3] = {};
    ma48c(N, N, false, 1, LA, A, IRN, KEEP, CNTL, icntl, rhs.data(), x.data(), error, w.data(), iw.data(), info);
  };
  const auto residual = [&](const std::vector<double>& y, std::vector<double>& r) {
    r = c;
    each_entry([&](i32 row, i32 col, double v) {
      r[static_cast<std::size_t>(row - 1)] -= v * y[static_cast<std::size_t>(col - 1)];
    });
  };
  const auto backward = [&](const std::vector<double>& y, const std::vector<double>& r) {
    double rn = 0.0, yn = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      rn = std::max(rn, std::fabs(r[i]));
      yn = std::max(yn, std::fabs(y[i]));
    }
    const double d = anorm * yn + bnorm;
    return d > 0.0 ? rn / d : (rn > 0.0 ? 1e30 : 0.0);
  };
  std::vector<float> bf(n), xf(n);
  for (std::size_t i = 0; i < n; ++i) bf[i] = static_cast<float>(c[i]);
  solve(bf, xf);
  std::vector<double> y(xf.begin(), xf.end()), r;
  bool first = true;
  out.rounds = lu_refine_in_double(y, r, solve, residual, [&](const std::vector<double>& yy, const std::vector<double>& rr) {
    out.backward = backward(yy, rr);
    if (first) out.first = out.backward;
    first = false;
    return out.backward <= tolerance;
  });
  out.accurate = out.backward <= tolerance;
  return out;
}
