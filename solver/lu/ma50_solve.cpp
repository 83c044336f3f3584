// Solve with the factors of one block: the packed sparse part column by
// column and the dense full part through BLAS.
#include <cblas.h>

#include <cmath>
#include <string>
#include <utility>

#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

namespace {

// v(IRNF(II)) = v(IRNF(II)) + SIGN * (FACT(II) * S) for II = FROM..TO, the
// scatter of a column of L (SIGN -1) or of U (SIGN +1). The indices of one
// column are distinct, so four entries of v are loaded before any of them is
// stored: every entry gets the same single multiply and add or subtract as
// one at a time.
template <bool Subtract>
inline void scatter_column(float* __restrict v1, const i32* __restrict irnf1, const float* __restrict fact1, i32 from,
                           i32 to, float s) {
  // The restrict pointers promise that v shares no storage with the index and factor arrays, so a
  // caller must not pass overlapping buffers.
  const rt::one_based<float> v(v1);
  const rt::one_based<const i32> irnf(irnf1);
  const rt::one_based<const float> fact(fact1);
  const auto op = [](float a, float p) { return Subtract ? a - p : a + p; };
  i32 q = from;
  // With from = 7 and to = 12 this loop takes entries 7 to 10 and the loop below it takes 11 and
  // 12. An empty range, from > to, touches nothing.
  for (; q + 3 <= to; q += 4) {
    const i32 r0 = irnf[q], r1 = irnf[q + 1], r2 = irnf[q + 2], r3 = irnf[q + 3];
    const float p0 = fact[q] * s, p1 = fact[q + 1] * s, p2 = fact[q + 2] * s, p3 = fact[q + 3] * s;
    const float v0 = op(v[r0], p0), v1 = op(v[r1], p1), v2 = op(v[r2], p2), v3 = op(v[r3], p3);
    v[r0] = v0;
    v[r1] = v1;
    v[r2] = v2;
    v[r3] = v3;
  }
  for (; q <= to; ++q) v[irnf[q]] = op(v[irnf[q]], fact[q] * s);
}

}  // namespace

// ma50h: solve with the dense factors of the full part (M by N, leading
// dimension LDA, pivots IPIV as the dense kernels leave them). B has
// max(M, N) elements; ICNTL5 > 0 uses level-2 BLAS, else level 1.
void ma50h(bool TRANS, i32 M, i32 N, const float* A, i32 LDA, const i32* IPIV, float* B,
           i32 ICNTL5) {
  rt::one_based<const i32> ipiv(IPIV);
  rt::one_based<float> b(B);
  auto a = [&](i32 i, i32 j) -> const float& {
    // The product is formed in ptrdiff_t because it can pass the 32-bit range: LDA = 50000 and j =
    // 50001 already give 2.5e9.
    return A[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * LDA];
  };
  const i32 mn = M < N ? M : N;
  i32 rank = 0;
  // The rank is the last position with a positive pivot. Later entries hold negated column
  // interchanges, so IPIV needs N entries even when M < N. For IPIV = (2, 2, -1) with M = N = 3
  // the rank is 2, and position 3 is swapped with position 1.
  for (i32 k = mn; k >= 1; --k) {
    if (ipiv[k] > 0) {
      rank = k;
      break;
    }
  }
  if (!TRANS) {
    // Row interchanges are applied upwards before the L solve; the transposed branch undoes them
    // downwards after its L' solve.
    for (i32 i = 1; i <= rank; ++i) std::swap(b[i], b[ipiv[i]]);
    if (ICNTL5 > 0) {
      if (rank > 0) {
        cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, rank, A, LDA, B, 1);
        cblas_strsv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, rank, A, LDA, B, 1);
      }
    } else {
      // Forward substitution by columns. L has a unit diagonal that is not stored, so there is no
      // division here.
      for (i32 k = 1; k <= rank - 1; ++k) {
        if (b[k] != 0.0f) cblas_saxpy(rank - k, -b[k], &a(k + 1, k), 1, &b[k + 1], 1);
      }
      // Back substitution by columns. A zero b[k] needs neither division nor update, and k = 1 has
      // nothing above it, so only its division remains.
      for (i32 k = rank; k >= 2; --k) {
        if (b[k] != 0.0f) {
          b[k] = b[k] / a(k, k);
          cblas_saxpy(k - 1, -b[k], &a(1, k), 1, &b[1], 1);
        }
      }
      if (rank > 0) b[1] = b[1] / a(1, 1);
    }
    // Unknowns beyond the rank are set to zero before the column interchanges move them to their
    // places. Right-hand side entries beyond the rank are dropped without a consistency check.
    for (i32 k = rank + 1; k <= N; ++k) b[k] = 0.0f;
    for (i32 k = rank + 1; k <= N; ++k) std::swap(b[k], b[-ipiv[k]]);
  } else {
    for (i32 k = N; k >= rank + 1; --k) std::swap(b[k], b[-ipiv[k]]);
    if (ICNTL5 > 0) {
      if (rank > 0) {
        cblas_strsv(CblasColMajor, CblasUpper, CblasTrans, CblasNonUnit, rank, A, LDA, B, 1);
        cblas_strsv(CblasColMajor, CblasLower, CblasTrans, CblasUnit, rank, A, LDA, B, 1);
      }
    } else {
      // U' is lower triangular with a stored diagonal, so the dot products run forwards over
      // finished entries; the L' loop then runs backwards with no division.
      if (rank > 0) b[1] = b[1] / a(1, 1);
      for (i32 i = 2; i <= rank; ++i) b[i] = (b[i] - cblas_sdot(i - 1, &a(1, i), 1, &b[1], 1)) / a(i, i);
      for (i32 i = rank - 1; i >= 1; --i) b[i] = b[i] - cblas_sdot(rank - i, &a(i + 1, i), 1, &b[i + 1], 1);
    }
    for (i32 i = rank + 1; i <= M; ++i) b[i] = 0.0f;
    for (i32 i = rank; i >= 1; --i) std::swap(b[i], b[ipiv[i]]);
  }
}

// ma50c: solve A x = b (TRANS false) or A' x = b (TRANS true) with one
// block's factors. Only INFO(1) = -1 (M < 1 or N < 1) is ever reported.
void ma50c(i32 M, i32 N, const i32* ICNTL, const i32* IQ, i32 NP, bool TRANS, i32 /*LFACT*/,
           const float* FACT, const i32* IRNF, const i32* IPTRL, const i32* IPTRU, const float* B,
           float* X, float* W, i32* INFO) {
  rt::one_based<const i32> icntl(ICNTL);
  // Error output needs both a positive ICNTL(3) and a positive unit in ICNTL(1).
  const i32 lp = icntl[3] > 0 ? icntl[1] : 0;
  if (M < 1 || N < 1) {
    // INFO is written only here. A successful solve leaves it as it was, so the caller must set it
    // beforehand.
    INFO[0] = -1;
    if (lp > 0) {
      lu_unit_line(lp, "");
      lu_unit_line(lp, " **** Error return from MA50C ****");
      lu_unit_line(lp, (" M =" + lu_fmt_int(M, 8) + " N =" + lu_fmt_int(N, 8)).c_str());
    }
    return;
  }
  rt::one_based<const float> fact(FACT);
  rt::one_based<const i32> irnf(IRNF);
  rt::one_based<const i32> iptrl(IPTRL);
  rt::one_based<const i32> iptru(IPTRU);
  rt::one_based<const i32> iq(IQ);
  rt::one_based<const float> b(B);
  rt::one_based<float> x(X);
  rt::one_based<float> w(W);
  const i32 mf = irnf[2];
  const i32 nf = N - NP;
  // The full part follows the last packed column: in FACT its mf by nf array, in IRNF its mf row
  // numbers and then its pivots.
  const i32 if1 = iptrl[N] + 1;
  // Start of column J's U part (IPTRL(0) reads as 2).
  auto ubeg = [&](i32 j) { return (j == 1 ? 2 : iptrl[j - 1]) + 1; };
  const bool trace = lu_debug_on(24);
  const i32 tcol = x0impdr.X0ImpDRelColNo;

  if (!TRANS) {
    for (i32 i = 1; i <= M; ++i) w[i] = b[i];
    for (i32 i = 1; i <= NP; ++i) {
      // Each packed column holds U, then the pivot, then L. With iptru[i] = 5 and iptrl[i] = 8 the
      // pivot is at 6 and L at 7 to 8. The pivot is stored as its reciprocal, hence the
      // multiplication.
      const i32 ia1 = iptru[i] + 1;
      // A column without a pivot leaves x[i] unset here; the back substitution puts it to zero
      // before it could be used.
      if (ia1 > iptrl[i]) continue;
      x[i] = w[irnf[ia1]] * fact[ia1];
      if (trace && i == tcol) {
        const std::string head = "MA50C. Case 0. When I=X0ImpDRelColNo, IA1=" + std::to_string(ia1) +
                                 ", IRNF(IA1)=" + std::to_string(irnf[ia1]);
        lu_terminal(head + ", X(I)=" + lu_real_text(x[i]) + ", FACT(IA1)=" + lu_real_text(fact[ia1]));
        lu_terminal(head + ", W(IRNF(IA1))=" + lu_real_text(w[irnf[ia1]]));
      }
      if (x[i] != 0.0f) {
        const float xi = x[i];
        if (!trace) {
          scatter_column<true>(w.data(), irnf.data(), fact.data(), ia1 + 1, iptrl[i], xi);
        } else {
          // This must stay the same arithmetic as scatter_column, so that switching the trace on
          // does not change the solution.
          for (i32 ii = ia1 + 1; ii <= iptrl[i]; ++ii) {
            const float old = w[irnf[ii]];
            w[irnf[ii]] -= fact[ii] * xi;
            if (irnf[ii] == tcol) {
              const std::string head = "MA50C. Case 1. I=" + std::to_string(i) + ", II=" + std::to_string(ii);
              lu_terminal(head + ", FACT(II)=" + lu_real_text(fact[ii]) + ", X(I)=" + lu_real_text(xi));
              lu_terminal(head + ", W(X0ImpDRelColNo)=" + lu_real_text(w[irnf[ii]]) + ", was " + lu_real_text(old));
            }
          }
        }
      }
    }
    if (mf > 0 && nf > 0) {
      // Gathering in place is right only while the i-th listed row is at least i, as in an
      // ascending list. Rows (2, 5) work; rows (2, 1) would read w[1] after it was overwritten.
      for (i32 i = 1; i <= mf; ++i) w[i] = w[irnf[if1 + i - 1]];
      ma50h(false, mf, nf, &fact[if1], mf, &irnf[if1 + mf], W, icntl[5]);
      for (i32 i = 1; i <= nf; ++i) x[NP + i] = w[i];
    } else {
      for (i32 i = 1; i <= nf; ++i) x[NP + i] = 0.0f;
    }
    auto back = [&](i32 j, const char* label) {
      const float prod = x[j];
      const i32 end = iptru[j];
      if (!trace) {
        scatter_column<false>(x.data(), irnf.data(), fact.data(), ubeg(j), end, prod);
        return;
      }
      for (i32 ii = ubeg(j); ii <= end; ++ii) {
        const float old = x[irnf[ii]];
        x[irnf[ii]] += fact[ii] * prod;
        if (irnf[ii] == tcol) {
          const std::string head = std::string(label) + std::to_string(ii);
          lu_terminal(head + ", FACT(II)=" + lu_real_text(fact[ii]) + ", PROD=" + lu_real_text(prod));
          lu_terminal(head + ", J=" + std::to_string(j) + ", X(X0ImpDRelColNo)=" + lu_real_text(x[irnf[ii]]) +
                      ", was " + lu_real_text(old));
        }
      }
    };
    const i32 jstop = NP + 1 > 2 ? NP + 1 : 2;
    for (i32 j = N; j >= jstop; --j) back(j, "MA50C. Case 2. II=");
    // Downward order matters: x[j] must have received the terms of all later columns before it is
    // scattered itself.
    for (i32 j = NP; j >= 2; --j) {
      if (iptru[j] >= iptrl[j]) {
        x[j] = 0.0f;
      } else {
        back(j, "MA50C. Case 3. II=");
      }
    }
    if (NP >= 1 && iptru[1] >= iptrl[1]) x[1] = 0.0f;
    // A non-positive IQ(1) means that the columns were not permuted. W serves as the copy, since
    // permuting x in place would overwrite values still needed.
    if (iq[1] > 0) {
      for (i32 i = 1; i <= N; ++i) w[i] = x[i];
      for (i32 i = 1; i <= N; ++i) x[iq[i]] = w[i];
    }
    if (trace) {
      for (i32 i = 1; i <= N; ++i) {
        if (std::fabs(x[i]) > 1.0e6f) {
          lu_terminal("MA50C. Large value. I=" + std::to_string(i) + ", X(I)=" + lu_real_text(x[i]));
        }
      }
    }
    return;
  }

  // Transposed solve.
  if (iq[1] > 0) {
    for (i32 i = 1; i <= N; ++i) w[i] = b[iq[i]];
  } else {
    for (i32 i = 1; i <= N; ++i) w[i] = b[i];
  }
  for (i32 i = 1; i <= M; ++i) x[i] = 0.0f;
  // Solves with U' upwards, so each w[irnf[ii]] read is already final. Column 1 has no U entries.
  for (i32 i = 2; i <= N; ++i) {
    float prod = 0.0f;
    for (i32 ii = iptrl[i - 1] + 1; ii <= iptru[i]; ++ii) prod += fact[ii] * w[irnf[ii]];
    w[i] += prod;
  }
  // X doubles as the work vector of the full part, so it must hold max(mf, nf) elements at this
  // point.
  for (i32 i = 1; i <= nf; ++i) x[i] = w[NP + i];
  if (mf > 0 && nf > 0) {
    ma50h(true, mf, nf, &fact[if1], mf, &irnf[if1 + mf], X, icntl[5]);
  } else {
    for (i32 i = 1; i <= mf; ++i) x[i] = 0.0f;
  }
  // Spreads the results to their rows, downwards because the target is at or beyond i. For rows
  // (2, 5), x[5] takes x[2] before x[2] takes x[1].
  for (i32 i = mf; i >= 1; --i) {
    const i32 j = irnf[if1 + i - 1];
    if (j != i) x[j] = x[i];
  }
  // Solves with L' downwards: the rows below a pivot belong to later pivots or to the full part,
  // so their x values are finished.
  for (i32 i = NP; i >= 1; --i) {
    const i32 ia1 = iptru[i] + 1;
    if (ia1 > iptrl[i]) continue;
    float prod = 0.0f;
    for (i32 ii = ia1 + 1; ii <= iptrl[i]; ++ii) prod += fact[ii] * x[irnf[ii]];
    x[irnf[ia1]] = (w[i] - prod) * fact[ia1];
  }
}
