// Dense LU of the full part of one block: partial (row) pivoting in the
// manner of the unblocked and blocked LAPACK getrf kernels, extended so that a
// column without an acceptable pivot (modulus <= PIVTOL) is zeroed below the
// current row and moved to the end instead of stopping the factorisation.
// Three kernels with the same pivots: level-1 BLAS (ma50e), level-2 (ma50f)
// and blocked level-3 (ma50g).
#include <cblas.h>

#include <cmath>

#include "solver/base/clock.h"
#include "solver/base/one_based.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

namespace {

struct Dense {
  float* a;
  i32 lda;
  float& operator()(i32 i, i32 j) const {
    return a[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * lda];
  }
  float* at(i32 i, i32 j) const { return &(*this)(i, j); }
};

// Steps 2 to 4 of the common frame. Returns true when column J got a pivot;
// the caller then does its row swap, scaling and row update.
bool find_pivot(i32 M, const Dense& A, i32 J, float PIVTOL, rt::one_based<i32> ipiv, i32& JP) {
  if (J > M) return false;
  JP = J - 1 + static_cast<i32>(cblas_isamax(M - J + 1, A.at(J, J), 1)) + 1;
  ipiv[J] = JP;
  return std::fabs(A(JP, J)) > PIVTOL;
}

void reject_column(i32 M, i32 N, const Dense& A, i32 J, i32 K, rt::one_based<i32> ipiv) {
  for (i32 i = J; i <= M; ++i) A(i, J) = 0.0f;
  if (K < N) cblas_sswap(M, A.at(1, J), 1, A.at(1, N + J - K), 1);
  ipiv[N + J - K] = -J;
}

void scale_below(i32 M, const Dense& A, i32 J) {
  if (J < M) cblas_sscal(M - J, 1.0f / A(J, J), A.at(J + 1, J), 1);
}

}  // namespace

void ma50e(i32 M, i32 N, float* A, i32 LDA, float PIVTOL, i32* IPIV, i32& RANK) {
  RANK = 0;
  if (N <= 0) return;
  const Dense a{A, LDA};
  const rt::one_based<i32> ipiv(IPIV);
  i32 J = 1;
  for (i32 K = 1; K <= N; ++K) {
    for (i32 I = 1; I <= J - 1; ++I) {
      if (M > I) cblas_saxpy(M - I, -a(I, J), a.at(I + 1, I), 1, a.at(I + 1, J), 1);
    }
    i32 JP = 0;
    if (find_pivot(M, a, J, PIVTOL, ipiv, JP)) {
      if (JP != J) cblas_sswap(N + J - K, a.at(J, 1), LDA, a.at(JP, 1), LDA);
      scale_below(M, a, J);
      ++J;
    } else {
      reject_column(M, N, a, J, K, ipiv);
    }
  }
  RANK = J - 1;
}

void ma50f(i32 M, i32 N, float* A, i32 LDA, float PIVTOL, i32* IPIV, i32& RANK) {
  RANK = 0;
  if (N <= 0) return;
  const Dense a{A, LDA};
  const rt::one_based<i32> ipiv(IPIV);
  i32 J = 1;
  for (i32 K = 1; K <= N; ++K) {
    if (J <= M && J > 1) {
      cblas_sgemv(CblasColMajor, CblasNoTrans, M - J + 1, J - 1, -1.0f, a.at(J, 1), LDA,
                  a.at(1, J), 1, 1.0f, a.at(J, J), 1);
    }
    i32 JP = 0;
    if (find_pivot(M, a, J, PIVTOL, ipiv, JP)) {
      if (JP != J) cblas_sswap(N + J - K, a.at(J, 1), LDA, a.at(JP, 1), LDA);
      scale_below(M, a, J);
      if (J < N && J > 1) {
        cblas_sgemv(CblasColMajor, CblasTrans, J - 1, N - J, -1.0f, a.at(1, J + 1), LDA,
                    a.at(J, 1), LDA, 1.0f, a.at(J, J + 1), LDA);
      }
      ++J;
    } else {
      reject_column(M, N, a, J, K, ipiv);
    }
  }
  RANK = J - 1;
}

void ma50g(i32 M, i32 N, float* A, i32 LDA, i32 NB, float PIVTOL, i32* IPIV, i32& RANK) {
  RANK = 0;
  if (N <= 0) return;
  const Dense a{A, LDA};
  const rt::one_based<i32> ipiv(IPIV);
  i32 J1 = 1;
  i32 J2 = N < NB ? N : NB;
  i32 J = 1;
  for (i32 K = 1; K <= N; ++K) {
    if (J <= M && J > J1) {
      cblas_sgemv(CblasColMajor, CblasNoTrans, M - J + 1, J - J1, -1.0f, a.at(J, J1), LDA,
                  a.at(J1, J), 1, 1.0f, a.at(J, J), 1);
    }
    i32 JP = 0;
    if (find_pivot(M, a, J, PIVTOL, ipiv, JP)) {
      if (JP != J) cblas_sswap(J2 - J1 + 1, a.at(J, J1), LDA, a.at(JP, J1), LDA);
      scale_below(M, a, J);
      if (J < J2 && J > J1) {
        cblas_sgemv(CblasColMajor, CblasTrans, J - J1, J2 - J, -1.0f, a.at(J1, J + 1), LDA,
                    a.at(J, J1), LDA, 1.0f, a.at(J, J + 1), LDA);
      }
      ++J;
    } else {
      reject_column(M, N, a, J, K, ipiv);
      if (N + J - K > J2) {
        // The column brought in from outside the panel has not seen the
        // panel's interchanges and eliminations yet.
        for (i32 I = J1; I <= J - 1; ++I) {
          const i32 P = ipiv[I];
          const float t = a(I, J);
          a(I, J) = a(P, J);
          a(P, J) = t;
        }
        if (J > J1) {
          cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, J - J1, a.at(J1, J1),
                      LDA, a.at(J1, J), 1);
        }
      } else {
        --J2;
      }
    }
    if (J > J2) {
      // Panel end: interchanges outside the panel, then the trailing update.
      const i32 last = N + J - K - 1;
      auto swap_rows_of = [&](i32 JJ) {
        for (i32 I = J1; I <= J2; ++I) {
          const i32 P = ipiv[I];
          if (P == I) continue;
          const float t = a(I, JJ);
          a(I, JJ) = a(P, JJ);
          a(P, JJ) = t;
        }
      };
      for (i32 JJ = 1; JJ <= J1 - 1; ++JJ) swap_rows_of(JJ);
      for (i32 JJ = J2 + 1; JJ <= last; ++JJ) swap_rows_of(JJ);
      if (K != N && J2 >= J1) {
        cblas_strsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, J2 - J1 + 1,
                    N - K, 1.0f, a.at(J1, J1), LDA, a.at(J1, J2 + 1), LDA);
        if (J2 < M) {
          const double xx1 = rt::clocks().cpu_seconds ? rt::clocks().cpu_seconds() : 0.0;
          cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, M - J2, N - K, J2 - J1 + 1,
                      -1.0f, a.at(J2 + 1, J1), LDA, a.at(J1, J2 + 1), LDA, 1.0f,
                      a.at(J2 + 1, J2 + 1), LDA);
          const double xx2 = rt::clocks().cpu_seconds ? rt::clocks().cpu_seconds() : 0.0;
          tsgemmcpu.totalsgemmcpu += static_cast<float>(xx2 - xx1);
        }
      }
      J1 = J2 + 1;
      J2 = J2 + NB < last ? J2 + NB : last;
    }
  }
  RANK = J - 1;
}
