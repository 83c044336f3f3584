// The solve of a factorised step and the diagnosis of a failed analysis or
// factorisation.
//
// The step's system is LHS * x = -b: the right-hand sides come in holding the
// shocked columns times their shocks, and the sign is put on here, once, for
// every caller. The factors are those the by-blocks factorisation left in the
// step's nonzero arrays; the permuted matrix in front of them (the
// unfactorised entries, in the positions of the keep array) gives the
// residuals of the refinement and of the accuracy warnings, summed in double
// precision.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/one_based.h"
#include "solver/base/termination.h"
#include "solver/steps/lu_solve.h"
#include "solver/lu/lu_refinement.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/ngbas1.h"
#include "solver/runstate/run_commons.h"

using i32 = std::int32_t;

namespace {

constexpr char kNgs3cName[] = "NGS3C";
// An equation counts as not satisfied accurately when its residual exceeds
// this share of the sum of the magnitudes of its terms and right-hand side.
constexpr double kResidualShare = 1.0e-3;

[[noreturn]] void internal_stop(rt::text_ref errmes, const std::string& message) {
  hand_back(errmes, message);
  termination::error_stop(kNgs3cName, errmes.view(), termination::prog_err_id);
  throw std::logic_error("error stop returned");  // never reached: 15300 always ends the run
}

template <class T>
std::vector<T> work_vector(std::size_t n, rt::text_ref errmes) {
  try {
    return std::vector<T>(std::max<std::size_t>(n, 1));
  } catch (const std::bad_alloc&) {
    errmes = "E-Allocation of NGS3C work arrays failed";
    termination::error_stop(kNgs3cName, errmes.view(), termination::alloc_err_id, 5014);
    throw;
  }
}

// The factorised matrix and its factors, and what one solve needs.
struct step_system {
  i32 n = 0;
  bool trans = false;  // the transpose of the stored matrix is the system
  i32 la = 0;
  const float* a = nullptr;
  const i32* irn = nullptr;
  const i32* keep = nullptr;
  const float* cntl = nullptr;
  const i32* icntl = nullptr;
  std::vector<float> rhs, x, w;
  std::vector<i32> iw;
  // The unfactorised matrix. With the factors by blocks it is read where it
  // lies, the permuted matrix in front of the factors (values ua, rows uirn
  // in the positions of the keep array), its rows brought back to the
  // stored numbering through row_at; with the older kernels it is the tail
  // copy as triplets of the stored numbering.
  bool in_place = false;
  const float* ua = nullptr;
  const i32* uirn = nullptr;
  std::vector<i32> row_at;
  std::vector<i32> row, col;
  std::vector<double> val;
  // Entries of the system the factors were formed without (stored
  // numbering), taken into every residual after the factors' own.
  const ma48mod::entry_list* extra = nullptr;

  // The older kernels' factors: values and column indices in front of the
  // tail copy (length licn), keep array of 5 n entries.
  bool older = false;
  i32 licn = 0;
  float* a28 = nullptr;
  const i32* icn28 = nullptr;
  i32* keep28 = nullptr;

  // x = (system)^-1 b in single precision.
  void solve(const float* b, float* out, rt::text_ref errmes) {
    if (older) {
      std::copy(b, b + n, out);
      ma28c(n, a28, licn, icn28, keep28, out, w.data(), trans ? 2 : 1);
      return;
    }
    std::copy(b, b + n, rhs.begin());
    i32 info[12] = {};
    float error[3] = {};
    ma48c(n, n, trans, 1, la, a, irn, keep, cntl, icntl, rhs.data(), out, error, w.data(), iw.data(), info);
    if (info[0] < 0) internal_stop(errmes, "E-MA48C failed, INFO(1) = " + std::to_string(info[0]));
  }

  // r = c - S y and, when wanted, s = sum |s_ij y_j| per row, in double.
  // Each row's terms are taken in the one order of the entries (permuted
  // column by column, the diagonal block's entries before the others), so
  // the sums are the same bit for bit however the matrix is held.
  void residual(const std::vector<double>& c, const std::vector<double>& y, std::vector<double>& r,
                std::vector<double>* s) {
    r = c;
    if (s) s->assign(static_cast<std::size_t>(n), 0.0);
    if (!in_place) {
      for (std::size_t k = 0; k < val.size(); ++k) {
        const i32 i = trans ? col[k] : row[k];
        const i32 j = trans ? row[k] : col[k];
        const double t = val[k] * y[static_cast<std::size_t>(j - 1)];
        r[static_cast<std::size_t>(i - 1)] -= t;
        if (s) (*s)[static_cast<std::size_t>(i - 1)] += std::fabs(t);
      }
      return;
    }
    if (trans) {
      if (s)
        residual_in_place<true, true>(y, r, s);
      else
        residual_in_place<true, false>(y, r, s);
    } else {
      if (s)
        residual_in_place<false, true>(y, r, s);
      else
        residual_in_place<false, false>(y, r, s);
    }
    if (extra == nullptr) return;
    for (std::size_t k = 0; k < extra->size(); ++k) {
      const i32 i = trans ? extra->col[k] : extra->row[k];
      const i32 j = trans ? extra->row[k] : extra->col[k];
      const double t = static_cast<double>(extra->value[k]) * y[static_cast<std::size_t>(j - 1)];
      r[static_cast<std::size_t>(i - 1)] -= t;
      if (s) (*s)[static_cast<std::size_t>(i - 1)] += std::fabs(t);
    }
  }

 private:
  // The permuted matrix's rows are its rows in the order of the factors,
  // whose columns reach mostly rows near their own: so the sums of the
  // system's rows (or, for the transpose, the solution's elements they
  // take) are held in that order while the entries are taken, and put back
  // in the stored order at the end.
  template <bool Trans, bool Sums>
  void residual_in_place(const std::vector<double>& y, std::vector<double>& r, std::vector<double>* s) {
    const rt::one_based<const i32> k1(keep);
    const i32 iptrd = 4 * n, iptro = 5 * n + 1;
    const i32* at = row_at.data();  // at[permuted row] = stored row
    const rt::one_based<const float> va(ua);
    const rt::one_based<const i32> ir(uirn);
    const rt::one_based<double> rr(r.data());
    const rt::one_based<double> ss(Sums ? s->data() : nullptr);
    const rt::one_based<const double> yy(y.data());
    if constexpr (!Trans) {
      by_rows.resize(static_cast<std::size_t>(n) + 1);
      double* rp = by_rows.data();
      for (i32 i = 1; i <= n; ++i) rp[i] = rr[at[i]];
      double* sp = nullptr;
      if constexpr (Sums) {
        sums_by_rows.assign(static_cast<std::size_t>(n) + 1, 0.0);
        sp = sums_by_rows.data();
      }
      for (i32 j = 1; j <= n; ++j) {
        const double yj = yy[k1[n + j]];  // the stored column of permuted column j
        for (const i32 base : {iptrd, iptro}) {
          const i32 to = k1[base + j + 1];
          for (i32 p = k1[base + j]; p < to; ++p) {
            const double t = static_cast<double>(va[p]) * yj;
            rp[ir[p]] -= t;
            if constexpr (Sums) sp[ir[p]] += std::fabs(t);
          }
        }
      }
      for (i32 i = 1; i <= n; ++i) rr[at[i]] = rp[i];
      if constexpr (Sums)
        for (i32 i = 1; i <= n; ++i) ss[at[i]] = sp[i];
    } else {
      by_rows.resize(static_cast<std::size_t>(n) + 1);
      double* yp = by_rows.data();
      for (i32 i = 1; i <= n; ++i) yp[i] = yy[at[i]];
      for (i32 j = 1; j <= n; ++j) {
        const i32 sc = k1[n + j];
        double rj = rr[sc];
        double sj = Sums ? ss[sc] : 0.0;
        for (const i32 base : {iptrd, iptro}) {
          const i32 to = k1[base + j + 1];
          for (i32 p = k1[base + j]; p < to; ++p) {
            const double t = static_cast<double>(va[p]) * yp[ir[p]];
            rj -= t;
            if constexpr (Sums) sj += std::fabs(t);
          }
        }
        rr[sc] = rj;
        if constexpr (Sums) ss[sc] = sj;
      }
    }
  }

  std::vector<double> by_rows, sums_by_rows;  // work of the residual in the permuted order
};

// The permuted matrix in front of the factors, read where it lies: the
// stored row of each of its rows.
void load_unfactorised(step_system& s, const float* a, const i32* irn, rt::text_ref errmes) {
  const i32 n = s.n;
  const rt::one_based<const i32> keep(s.keep);
  s.in_place = true;
  s.ua = a;
  s.uirn = irn;
  s.row_at = work_vector<i32>(static_cast<std::size_t>(n) + 1, errmes);
  for (i32 i = 1; i <= n; ++i) s.row_at[static_cast<std::size_t>(keep[i])] = i;
}

// The tail copy of the assembled matrix (the older kernels' path), already in
// the stored numbering: lhnzor entries, values and columns from lhscst, rows
// from lhsrst.
void load_tail_copy(step_system& s, const float* a, const i32* irn, const i32* jcn, i32 lhnzor, rt::text_ref errmes) {
  for (i32 k = 0; k < lhnzor; ++k) {
    if (irn[k] < 1 || irn[k] > s.n || jcn[k] < 1 || jcn[k] > s.n)
      internal_stop(errmes, "E-NGS3C tail copy index out of range");
    s.row.push_back(irn[k]);
    s.col.push_back(jcn[k]);
    s.val.push_back(static_cast<double>(a[k]));
  }
}

struct column_options {
  bool itref = false, wrnens = false, scaleq = false;
  const float* rhs_factor = nullptr;  // right-hand side times these
  const float* sol_factor = nullptr;  // solution times these
};

// Solves for one right-hand side held in col(1..n) and leaves the solution
// there. Returns the number of equations not satisfied accurately (counted
// only when `check`). With `ratio`, sets it to the residual ratio the
// solution as kept (rounded to single precision) achieves:
// max_i |b_i - (A x)_i| / max_i |b_i| of the system as solved (scaled when
// the equations are), in double; 0 when b is 0. Only with `check` or the
// refinement is the unfactorised matrix there to form it.
// The work vectors of one column's solve, kept from column to column.
struct column_work {
  std::vector<double> c, y, r, sums, before;
  std::vector<float> bf, xf;
  // How the refinement went: the corrections kept, the last one's largest
  // element over the solution's, and whether the corrections converged.
  int corrections = 0;
  double last_correction = 0.0;
  bool converged = false;
};

// The refinement has converged when its corrections fell by at least half
// from each to the next until one was at most this share of the solution's
// largest element, and every one after it stayed there: the error left is
// then at most the last correction (a contraction of at most a half), far
// below the single precision the solution is handed on in. Where the
// refinement stops (the residual no longer falls) is the matrix's: from
// 1E-18 to 2E-13 of the solution with fresh factors or kept.
inline constexpr double kConvergedCorrection = 0x1p-40;

// The solution of one right-hand side col(1..n) in y (in double), refined
// when asked, with r its residual when refined; c the system's right-hand
// side.
void refine_column(step_system& s, const column_options& o, const float* col, column_work& wk,
                   rt::text_ref errmes) {
  const auto n = static_cast<std::size_t>(s.n);
  wk.c.resize(n);
  wk.y.resize(n);
  wk.r.resize(n);
  wk.bf.resize(n);
  wk.xf.resize(n);
  std::vector<double>&c = wk.c, &y = wk.y, &r = wk.r;
  std::vector<float>&bf = wk.bf, &xf = wk.xf;
  for (std::size_t i = 0; i < n; ++i) {
    double b = -static_cast<double>(col[i]);
    if (o.scaleq) b *= static_cast<double>(o.rhs_factor[i]);
    c[i] = b;
    bf[i] = static_cast<float>(b);
  }
  s.solve(bf.data(), xf.data(), errmes);
  for (std::size_t i = 0; i < n; ++i) y[i] = xf[i];
  wk.corrections = 0;
  wk.last_correction = 0.0;
  wk.converged = false;
  if (o.itref) {
    // Each iterate kept is compared with the one before it (the refinement
    // itself is not changed by what is watched).
    double previous = 0.0;
    bool halving = true;
    wk.corrections = lu_refine_in_double(
        y, r, [&](const std::vector<float>& b, std::vector<float>& x) { s.solve(b.data(), x.data(), errmes); },
        [&](const std::vector<double>& yy, std::vector<double>& rr) { s.residual(c, yy, rr, nullptr); },
        [&](const std::vector<double>& yy, const std::vector<double>&) {
          if (!wk.before.empty()) {
            double d = 0.0, size = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
              d = std::max(d, std::fabs(yy[i] - wk.before[i]));
              size = std::max(size, std::fabs(yy[i]));
            }
            const double share = size > 0.0 ? d / size : (d > 0.0 ? HUGE_VAL : 0.0);
            if (share <= kConvergedCorrection) {
              wk.converged = halving;
            } else {
              halving = halving && (previous == 0.0 || share <= 0.5 * previous);
              wk.converged = false;
            }
            previous = share;
            wk.last_correction = share;
          }
          wk.before = yy;
          return false;
        });
    wk.before.clear();
  }
}

// The componentwise backward error max_i |r_i| / (sum_j |s_ij y_j| + |c_i|)
// of a refined column (r its residual, formed again with the row sums). A
// normwise measure would not do: leaving out an entry is small beside the
// matrix's norm by construction, and the rows it misses are those where it
// is not small beside the row's terms.
double backward_error(step_system& s, column_work& wk) {
  s.residual(wk.c, wk.y, wk.r, &wk.sums);
  double worst = 0.0;
  for (std::size_t i = 0; i < wk.y.size(); ++i) {
    const double size = wk.sums[i] + std::fabs(wk.c[i]);
    const double e = std::fabs(wk.r[i]);
    if (e == 0.0) continue;
    worst = std::max(worst, size > 0.0 ? e / size : HUGE_VAL);
  }
  return worst;
}

// A refined column reaches the pass's own matrix when its backward error is
// at most `ngs3c_own::kTolerance`, or when its corrections converged and it
// is at most `ngs3c_own::kConvergedTolerance`.
bool reaches_own_matrix(double backward, const column_work& wk) {
  return backward <= ngs3c_own::kTolerance || (wk.converged && backward <= ngs3c_own::kConvergedTolerance);
}

// `refined`: the column's solution as `refine_column` left it (the solve is
// not repeated). With `backward`, sets it to the backward error of the
// refined solution (before it is rounded to single precision).
i32 solve_column(step_system& s, const column_options& o, float* col, bool check, double* ratio, column_work& wk,
                 rt::text_ref errmes, const std::vector<double>* refined = nullptr, double* backward = nullptr) {
  const auto n = static_cast<std::size_t>(s.n);
  if (refined != nullptr) {
    wk.y = *refined;
    wk.c.resize(n);
    wk.r.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      double b = -static_cast<double>(col[i]);
      if (o.scaleq) b *= static_cast<double>(o.rhs_factor[i]);
      wk.c[i] = b;
    }
  } else {
    refine_column(s, o, col, wk, errmes);
    if (backward != nullptr) *backward = backward_error(s, wk);
  }
  std::vector<double>&c = wk.c, &y = wk.y, &r = wk.r, &sums = wk.sums;
  i32 bad = 0;
  if (check || ratio != nullptr) {
    for (double& v : y) v = static_cast<float>(v);
    s.residual(c, y, r, check ? &sums : nullptr);
  }
  if (ratio != nullptr) {
    double rmax = 0.0, bmax = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      rmax = std::max(rmax, std::fabs(r[i]));
      bmax = std::max(bmax, std::fabs(c[i]));
    }
    *ratio = bmax > 0.0 ? rmax / bmax : 0.0;
  }
  if (check) {
    for (std::size_t i = 0; i < n; ++i) {
      const double size = sums[i] + std::fabs(c[i]);
      if (std::fabs(r[i]) > kResidualShare * size) {
        ++bad;
        kx_output::kx_to_out_3('t', 0, R"(\\n %%WARNING. Equation number )", m_str::str_from_int(static_cast<i32>(i + 1)),
                               " of the LHS is not satisfied accurately.");
        kx_output::kx_to_out_4('t', 0, " Its residual is ", m_str::str_from_re8(r[i]),
                               " while the sum of the absolute values of its terms is ",
                               m_str::str_from_re8(size));
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    double x = y[i];
    if (o.scaleq) x *= static_cast<double>(o.sol_factor[i]);
    col[i] = static_cast<float>(x);
  }
  return bad;
}

}  // namespace

void ngs3c(std::int32_t mmnrow, std::int32_t totrow, rt::farray_view<float, 2> cumcol, rt::farray_view<float, 1> /*rhs*/,
           std::int32_t mmnz, std::int32_t mmnz1, std::int32_t /*mmnz2*/, std::int32_t mmnz48,
           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
           rt::farray_view<std::int32_t, 1> eqcol, rt::farray_view<std::int32_t, 1> ikeep1, std::int32_t dkeep1,
           rt::farray_view<float, 1> /*simrw*/, std::int32_t /*dsimrw*/, bool itref, bool wrnens,
           std::int32_t /*ksint*/, std::int32_t kstepa, std::int32_t lhscst, std::int32_t lhsrst,
           std::int32_t lhnzor, rt::farray_view<float, 1> /*itrefr*/, rt::farray_view<float, 1> /*itrefy*/,
           rt::farray_view<double, 1> /*itrfdr*/, rt::farray_view<float, 1> /*itrfar*/, bool /*rcpu*/,
           std::int32_t /*mmdebg*/, const std::int32_t* /*debg*/, bool use48, const float* cntl,
           const std::int32_t* icntl, std::int32_t* info, std::int32_t /*liww*/,
           rt::farray_view<std::int32_t, 1> /*iww*/, bool ludecomposetranspose, bool scaleq,
           rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, std::int32_t dscal, std::int32_t kmstsl,
           std::int32_t nmstsl, std::int32_t /*mbncol*/, std::int32_t /*dmstsl*/, rt::farray_view<float, 3> mstsol,
           std::int32_t /*numbvc*/, rt::farray_view<std::int32_t, 1> /*bvcncp*/,
           rt::farray_view<std::int32_t, 1> /*bvcnin*/, std::int32_t /*dbvcsn*/,
           rt::farray_view<std::int32_t, 1> /*bvcstn*/, std::int32_t /*mmnst*/,
           rt::farray_view<std::int32_t, 1> /*ssz*/, std::string_view /*caller*/, std::int32_t /*totcol*/,
           std::int32_t /*mmsbt*/, std::int32_t nsubto, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgs3cName);
  const i32 n = totrow;
  const bool others = kstepa == 1 && kmstsl == 1 && nmstsl > 1;
  const i32 ncols = nsubto + 1;
  // What the arrays must hold before anything is read from them.
  if (n < 0 || n > mmnrow || nsubto < 0 || nmstsl < 1 || nmstsl > 3) internal_stop(errmes, "E-NGS3C sizes problem");
  if (n > 0) {
    if (cumcol.extent(1) < n || cumcol.extent(2) < ncols) internal_stop(errmes, "E-NGS3C CUMCOL too small");
    if (others && (mstsol.extent(1) < n || mstsol.extent(2) < ncols || mstsol.extent(3) < nmstsl))
      internal_stop(errmes, "E-NGS3C MSTSOL too small");
    if (scaleq && (dscal < n || rscal.extent(1) < n || cscal.extent(1) < n))
      internal_stop(errmes, "E-NGS3C DSCAL too small");
    if (use48 && (dkeep1 < 6 * n + 5 || ikeep1.extent(1) < dkeep1)) internal_stop(errmes, "E-NGS3C DKEEP1 too small");
    if (!use48 && (dkeep1 < 5 * n || ikeep1.extent(1) < 5 * n)) internal_stop(errmes, "E-NGS3C DKEEP1 too small");
  }
  static const char* const kObtained[] = {" (Cumulative solution obtained.)", " (Second cumulative solution obtained.)",
                                          " (Third cumulative solution obtained.)"};
  if (n == 0) {
    kx_output::kx_to_out_1('t', 0, kObtained[0]);
    if (others)
      for (i32 k = 2; k <= nmstsl; ++k) kx_output::kx_to_out_1('t', 0, kObtained[k - 1]);
    return;
  }
  (void)info;

  step_system s;
  s.n = n;
  s.trans = ludecomposetranspose;
  s.la = std::min<i32>({mmnz48 > 0 ? mmnz48 : std::min(mmnz, mmnz1), static_cast<i32>(eqcoef.extent(1)),
                        static_cast<i32>(eqrow.extent(1))});
  s.a = &eqcoef(1);
  s.irn = &eqrow(1);
  s.keep = &ikeep1(1);
  s.cntl = cntl;
  s.icntl = icntl;
  s.rhs = work_vector<float>(static_cast<std::size_t>(n), errmes);
  s.w = work_vector<float>(4 * static_cast<std::size_t>(n), errmes);
  s.iw = work_vector<i32>(static_cast<std::size_t>(n), errmes);
  if (!use48) {
    // The older kernels: the factors lie in front of the tail copy; the
    // refinement and the residual checks use the tail copy itself.
    s.older = true;
    s.licn = lhscst - 1;
    if (s.licn < 1 || s.licn > eqcoef.extent(1) || s.licn > eqcol.extent(1))
      internal_stop(errmes, "E-NGS3C LHSCST/LHSRST problem");
    s.a28 = &eqcoef(1);
    s.icn28 = &eqcol(1);
    s.keep28 = &ikeep1(1);
    if (itref || wrnens) {
      if (lhnzor < 1 || lhsrst < 1 || lhscst - 1 + lhnzor > eqcoef.extent(1) ||
          lhscst - 1 + lhnzor > eqcol.extent(1) || lhsrst - 1 + lhnzor > eqrow.extent(1))
        internal_stop(errmes, "E-NGS3C LHSCST/LHSRST problem");
      try {
        s.row.reserve(static_cast<std::size_t>(lhnzor));
        s.col.reserve(static_cast<std::size_t>(lhnzor));
        s.val.reserve(static_cast<std::size_t>(lhnzor));
      } catch (const std::bad_alloc&) {
        errmes = "E-Allocation of NGS3C work arrays failed";
        termination::error_stop(kNgs3cName, errmes.view(), termination::alloc_err_id, 5014);
        return;
      }
      load_tail_copy(s, &eqcoef(lhscst), &eqrow(lhsrst), &eqcol(lhscst), lhnzor, errmes);
    }
  }
  const i32 nzperm = use48 ? ikeep1(5 * n + 1 + n + 1) - 1 : 0;
  if (use48 && (nzperm < 1 || nzperm >= s.la)) internal_stop(errmes, "E-NGS3C factors not as expected");
  if (use48 && (itref || wrnens)) {
    if (lhscst < 1 || lhsrst < 1 || lhscst - 1 + nzperm > eqcoef.extent(1) || lhsrst - 1 + nzperm > eqrow.extent(1))
      internal_stop(errmes, "E-NGS3C LHSCST/LHSRST problem");
    load_unfactorised(s, &eqcoef(lhscst), &eqrow(lhsrst), errmes);
  }
  column_options o;
  o.itref = itref;
  o.wrnens = wrnens;
  o.scaleq = scaleq;
  if (scaleq) {
    o.rhs_factor = ludecomposetranspose ? &cscal(1) : &rscal(1);
    o.sol_factor = ludecomposetranspose ? &rscal(1) : &cscal(1);
  }
  std::vector<float> column = work_vector<float>(static_cast<std::size_t>(n), errmes);
  column_work wk;
  i32 bad = 0;
  // Column 1 (all shocks) of each solution is the one whose equations are
  // checked and whose residual ratio raises the whole simulation's largest
  // for that multi-step solution; the subtotal columns only add up to it.
  float* const largest[] = {&ngbas1::maxresidrat1wholesim, &ngbas1::maxresidrat2wholesim,
                            &ngbas1::maxresidrat3wholesim};
  const bool residual_known = itref || wrnens;
  // With entries the factors lack, every column is refined on the whole
  // matrix and held to the backward error first; nothing is written unless
  // all reach it.
  const bool own = use48 && itref && s.in_place && ngs3c_own::left_out != nullptr && !ngs3c_own::left_out->empty();
  std::vector<std::vector<double>> refined;
  std::size_t next_refined = 0;
  // How a column's refinement ended, for the log: "column J of solution K:
  // backward error B after N corrections, the last C of the solution's
  // largest element (converged)".
  const auto number = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2E", v);
    return std::string(buf);
  };
  const auto refinement_text = [&](i32 solution, i32 j, double backward) {
    std::string t = "column " + std::to_string(j) + " of solution " + std::to_string(solution) +
                    ": backward error " + number(backward) + " after " +
                    std::to_string(wk.corrections) + (wk.corrections == 1 ? " correction" : " corrections");
    if (wk.corrections > 0)
      t += ", the last " + number(wk.last_correction) +
           " of the solution's largest element" + (wk.converged ? " (converged)" : "");
    return t;
  };
  if (own) {
    s.extra = ngs3c_own::left_out;
    auto refine_set = [&](i32 solution, auto&& element) {
      for (i32 j = 1; j <= ncols; ++j) {
        for (i32 i = 1; i <= n; ++i) column[static_cast<std::size_t>(i - 1)] = element(i, j);
        refine_column(s, o, column.data(), wk, errmes);
        const double backward = backward_error(s, wk);
        if (!reaches_own_matrix(backward, wk)) {
          kx_output::kx_to_out_3('t', 0, "  [With the kept pivots, ", refinement_text(solution, j, backward), ".]");
          return false;
        }
        refined.push_back(wk.y);
      }
      return true;
    };
    // The solves on the kept pivots are a trial: when they miss, their
    // results go and so does what their arithmetic raised (an overflow on
    // pivots that do not fit this pass is no problem of the model's), so
    // that the pass analysed afresh is judged on its own arithmetic.
    constexpr int kTrialFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
    std::fexcept_t before_trial{};
    const bool saved = std::fegetexceptflag(&before_trial, kTrialFlags) == 0;
    bool accurate = refine_set(kmstsl, [&](i32 i, i32 j) { return cumcol(i, j); });
    for (i32 k = 2; accurate && others && k <= nmstsl; ++k)
      accurate = refine_set(k, [&](i32 i, i32 j) { return mstsol(i, j, k); });
    if (!accurate) {
      if (saved) std::fesetexceptflag(&before_trial, kTrialFlags);
      ngs3c_own::inaccurate = true;
      return;
    }
  }
  // After kept pivots that did not solve the pass, the same measure of the
  // pass analysed afresh: the column whose backward error is the largest.
  const bool measure_fresh = !own && ngs3c_own::measure_afresh && itref && s.in_place;
  double worst_fresh = -1.0;
  std::string worst_fresh_text;
  auto solve_set = [&](i32 solution, auto&& element) {
    for (i32 j = 1; j <= ncols; ++j) {
      for (i32 i = 1; i <= n; ++i) column[static_cast<std::size_t>(i - 1)] = element(i, j);
      double ratio = 0.0;
      const bool keep_ratio = residual_known && j == 1 && solution >= 1 && solution <= 3;
      double backward = 0.0;
      bad += solve_column(s, o, column.data(), wrnens && j == 1, keep_ratio ? &ratio : nullptr, wk, errmes,
                          own ? &refined[next_refined++] : nullptr, measure_fresh ? &backward : nullptr);
      if (measure_fresh && backward > worst_fresh) {
        worst_fresh = backward;
        worst_fresh_text = refinement_text(solution, j, backward);
      }
      if (keep_ratio && static_cast<float>(ratio) > *largest[solution - 1]) {
        *largest[solution - 1] = static_cast<float>(ratio);
      }
      for (i32 i = 1; i <= n; ++i) element(i, j) = column[static_cast<std::size_t>(i - 1)];
    }
  };
  solve_set(kmstsl, [&](i32 i, i32 j) -> float& { return cumcol(i, j); });
  kx_output::kx_to_out_1('t', 0, kObtained[0]);
  if (others) {
    for (i32 k = 2; k <= nmstsl; ++k) {
      solve_set(k, [&](i32 i, i32 j) -> float& { return mstsol(i, j, k); });
      kx_output::kx_to_out_1('t', 0, kObtained[k - 1]);
    }
  }
  if (measure_fresh) kx_output::kx_to_out_3('t', 0, "  [Analysed afresh, ", worst_fresh_text, ".]");
  if (bad > 0) zbwens.nwens += bad;
}

// ---------------------------------------------------------------------------

namespace {

enum class failure { none, structural, numerical, memory, other };

failure classify(std::string_view whichr, i32 iflag) {
  const std::string w(rt::trim(whichr));
  if (w == "ma48a") {
    if (iflag == -4) return failure::structural;
    if (iflag == -3) return failure::memory;
    if (iflag < 0) return failure::other;
    return (iflag & 2) != 0 ? failure::numerical : failure::none;
  }
  if (w == "ma48b") {
    if (iflag == 2) return failure::numerical;
    if (iflag == -3) return failure::memory;
    if (iflag < 0) return failure::other;
    return failure::none;
  }
  if (w == "ma28a") {
    if (iflag == 1 || iflag == -1) return failure::structural;
    if (iflag == 2 || iflag == -2) return failure::numerical;
    if (iflag >= -6 && iflag <= -3) return failure::memory;
    if (iflag < 0 && iflag != -14) return failure::other;
    return failure::none;
  }
  if (w == "ma28b") {
    if (iflag == -2) return failure::numerical;
    if (iflag < 0 && iflag != -14) return failure::other;
    return failure::none;
  }
  return iflag < 0 ? failure::other : failure::none;
}

}  // namespace

void zbiflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, const std::int32_t* info,
            std::string_view calctp, std::int32_t licn, std::string_view namec, std::int32_t lirn,
            std::string_view namer, std::int32_t minicn, std::int32_t minirn, rt::text_ref errmes) {
  static constexpr char kName[] = "ZBIFLG";
  kx_callinfo::scope ci(kName);
  (void)caller;
  std::string routine(rt::trim(whichr));
  for (char& ch : routine) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const failure kind = classify(whichr, iflag);
  const std::string where = rt::trim(calctp) == "m" ? " in this multi-step calculation" : "";
  switch (kind) {
    case failure::none:
      return;
    case failure::structural:
      kx_output::kx_to_out_1('t', 0, std::string(R"(\\n %% The LHS matrix is structurally singular)") + where + ".");
      if (routine == "MA48A" && info != nullptr)
        kx_output::kx_to_out_3('t', 0, " (Its structural rank is ", m_str::str_from_int(info[9]), ".)");
      ngsin1.lhsing = true;
      errmes = "E-LHS structurally singular";
      break;
    case failure::numerical:
      kx_output::kx_to_out_1('t', 0, std::string(R"(\\n %% The LHS matrix is numerically singular)") + where + ".");
      if (routine == "MA48A" && info != nullptr)
        kx_output::kx_to_out_3('t', 0, " (Its estimated rank is ", m_str::str_from_int(info[4]), ".)");
      ngsin1.lhsing = true;
      errmes = "E-LHS numerically singular";
      break;
    case failure::memory: {
      kx_output::kx_to_out_3('t', 0, R"(\\n %% Not enough nonzero memory for the LU decomposition ()", routine, ").");
      const bool needc = minicn > licn, needr = minirn > lirn;
      std::string raise;
      if (needc || !needr) {
        kx_output::kx_to_out_4('t', 0, " Please increase ", rt::trim(namec), " to at least ",
                               m_str::str_from_int(std::max(minicn, licn + 1)));
        raise = std::string(rt::trim(namec));
      }
      if (needr || !needc) {
        kx_output::kx_to_out_4('t', 0, " Please increase ", rt::trim(namer), " to at least ",
                               m_str::str_from_int(std::max(minirn, lirn + 1)));
        if (raise.empty()) raise = std::string(rt::trim(namer));
      }
      errmes = "E-Increase " + raise.substr(0, raise.find(' '));
      break;
    }
    case failure::other:
      kx_output::kx_to_out_3('t', 0, R"(\\n %% Unexpected failure of the LU decomposition ()", routine,
                             ").");
      errmes = "E-" + routine + " failed with flag " + std::to_string(iflag);
      termination::error_stop(kName, errmes.view(), termination::prog_err_id);
      return;
  }
  termination::error_stop(kName, errmes.view(), termination::user_err_id);
}
