// Test fixture of the own LU path: a small matrix as triplets, its dense
// double-precision solve, and its factors in the step's nonzero arrays as
// the step solver leaves them (analysis of the own path, factorisation by
// blocks).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/lu/dense_solve_fixture.h"
#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

namespace lu_fixture {

using i32 = std::int32_t;

struct triplets {
  i32 n = 0;
  std::vector<float> val;
  std::vector<i32> row, col;
  i32 ne() const { return static_cast<i32>(val.size()); }
  void add(i32 i, i32 j, float v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  void set(i32 i, i32 j, float v) {
    for (std::size_t k = 0; k < val.size(); ++k) {
      if (row[k] == i && col[k] == j) {
        val[k] = v;
        return;
      }
    }
    throw std::logic_error("no such entry");
  }
  std::vector<double> dense() const {
    std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    for (std::size_t k = 0; k < val.size(); ++k)
      a[static_cast<std::size_t>(row[k] - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(col[k] - 1)] +=
          val[k];
    return a;
  }
};

// x with A x = b, in double.
inline std::vector<double> dense_solve(const triplets& t, std::vector<double> b) {
  const auto n = static_cast<std::size_t>(t.n);
  const std::vector<double> flat = t.dense();
  kx_testing::dense_matrix a(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) a[i][j] = flat[i * n + j];
  return kx_testing::dense_solve(std::move(a), std::move(b));
}

// max |got - want| / max |want|.
inline double relative_error(const std::vector<double>& got, const std::vector<double>& want) {
  double e = 0, size = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    e = std::max(e, std::fabs(got[i] - want[i]));
    size = std::max(size, std::fabs(want[i]));
  }
  return e / size;
}

// The matrix (transposed and/or scaled when asked: entry times
// rscal(row) * cscal(col) of the stored matrix) in the step's nonzero arrays,
// analysed and factorised there.
struct step_factors {
  i32 n, ne;
  float cntl[5];
  i32 icntl[9];
  i32 info[12] = {};
  float rinfo = 0.0f;
  rt::farray<i32, 1> keep;
  rt::farray<i32, 1> lindepj;
  rt::errmes_t errmes;

  explicit step_factors(const triplets& t, bool transpose = false, const std::vector<float>* rscal = nullptr,
                        const std::vector<float>* cscal = nullptr, i32 room = 0)
      : n(t.n), ne(t.ne()), keep(10 * t.n + 10) {
    ma48i(cntl, icntl);
    cntl[0] = 1.0f;  // keep every column packed: the pivot choices are then visible
    const i32 cap = room > 0 ? room : std::max(20 * ne, 100);
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes);
    for (i32 k = 1; k <= ne; ++k) {
      i32 r = t.row[static_cast<std::size_t>(k - 1)], c = t.col[static_cast<std::size_t>(k - 1)];
      if (transpose) std::swap(r, c);
      float v = t.val[static_cast<std::size_t>(k - 1)];
      if (rscal) v = (*rscal)[static_cast<std::size_t>(r - 1)] * v;
      if (cscal) v = v * (*cscal)[static_cast<std::size_t>(c - 1)];
      ngmnz::eqcoef(k) = v;
      ngmnz::eqrow(k) = r;
      ngmnz::eqcol(k) = c;
    }
    ngmnz::eqnz = ne;
  }

  // The analysis with what `kept` holds from the passes before (a fresh
  // object: afresh), leaving this one's there.
  // `call`: what the call is told of the pass; told that its factorisation
  // takes the trial over, it returns the trial's hand-over where it made one.
  std::optional<ma48mod::trial_takeover> analyse(ma48mod::kept_analysis& kept, ma48mod::analysis_call call = {}) {
    return ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, n, n, ne, 1, ngmnz::mmnz48, ngmnz::eqcoef,
                                ngmnz::eqrow, ngmnz::eqcol, keep, cntl, icntl, info, rinfo, lindepj, call);
  }
  // `kept`: the kept analysis that records the factors (none by default);
  // `take`: the hand-over of the trial's factors, taken over where they fit
  // (none: factorised afresh).
  void factorise(ma48mod::kept_analysis* kept = nullptr, std::optional<ma48mod::trial_takeover> take = std::nullopt) {
    std::vector<float> w(static_cast<std::size_t>(n));
    std::vector<i32> iw(static_cast<std::size_t>(4 * n));
    i32 job = 1;
    float c[5];
    std::copy(cntl, cntl + 5, c);
    c[1] = 0.0f;  // as the step solver factorises
    ma48bg(n, n, ne, job, ngmnz::step(), &keep(1), c, icntl, w.data(), iw.data(), info, rinfo, 400,
           &ngdebg::debg(1), errmes, kept, std::move(take));
  }
  void analyse_and_factorise(ma48mod::kept_analysis& kept) {
    analyse(kept);
    if (info[0] < 0) return;
    factorise();
  }
  // The solve with the factors alone (no refinement), in double.
  std::vector<double> solve(const std::vector<double>& b, bool trans = false) {
    std::vector<float> rhs(b.begin(), b.end()), x(static_cast<std::size_t>(n)), w(4 * static_cast<std::size_t>(n));
    std::vector<i32> iw(static_cast<std::size_t>(n));
    float err[3] = {};
    i32 inf[12] = {};
    ma48c(n, n, trans, 1, ngmnz::mmnz48, &ngmnz::eqcoef(1), &ngmnz::eqrow(1), &keep(1), cntl, icntl, rhs.data(),
          x.data(), err, w.data(), iw.data(), inf);
    return std::vector<double>(x.begin(), x.end());
  }
  std::vector<i32> keep_vector() const { return std::vector<i32>(&keep(1), &keep(1) + 6 * n + 5); }
  std::vector<i32> map_vector() const { return std::vector<i32>(&ngmnz::eqcol(1), &ngmnz::eqcol(1) + ne); }
};

}  // namespace lu_fixture
