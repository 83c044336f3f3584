// Solve with the factors by blocks: block back substitution over the block
// triangular form, iterative refinement with the componentwise backward
// errors of Arioli, Demmel and Duff for two classes of rows, and an error
// estimate from Hager's norm estimator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/runstate/thread_use.h"

using i32 = std::int32_t;

namespace {

// The column-index vector handed to the block solves: only its first element
// (0: no column permutation inside a block) is read. An allocation failure
// is a stop of the run, never a silent end.
std::vector<i32> make_iqb(i32 n, const char* caller) {
  try {
    // At least one element is made, since ma48c calls this before it checks N, and N can be zero
    // or negative there.
    return std::vector<i32>(static_cast<std::size_t>(std::max<i32>(n, 1)), 0);
  } catch (const std::bad_alloc&) {
    lu_terminal(std::string(" %% Problem allocating IQB in ") + caller + ". Must stop");
    lu_error_stop(caller, "E-Allocation of IQB failed", 24200);
  }
}

}  // namespace

// ma48d: block substitution (see the file comment). A/IRN the factor area,
// AA/IRNA the permuted matrix, IBLOCK the block table (order, packed count or
// negative for triangular, start of the factors). RHS is changed.
void ma48d(i32 N, i32 /*NE*/, i32 LA, const float* A, const float* AA, const i32* IRN,
           const i32* IRNA, const i32* IPTRD, const i32* IPTRO, i32 NB, const i32* IBLOCK,
           const i32* IPTRL, const i32* IPTRU, float* RHS, float* X, bool TRANS, const i32* ICNTL5,
           float* W) {
  std::vector<i32> iqb = make_iqb(N, "MA48D");
  rt::one_based<const float> aa(AA);
  rt::one_based<const i32> irna(IRNA);
  rt::one_based<const i32> iptrd(IPTRD);
  rt::one_based<const i32> iptro(IPTRO);
  rt::one_based<float> rhs(RHS);
  rt::one_based<float> x(X);
  // The table holds three numbers per block, one block after another, so blk(3, 2) reads
  // IBLOCK[5].
  auto blk = [&](i32 which, i32 k) { return IBLOCK[3 * (k - 1) + which - 1]; };
  // First row of each block as running sums, with an end mark after the last block: orders 3 and 2
  // give 1, 4, 6, so block 2 covers 4..5.
  std::vector<i32> k1_of(static_cast<std::size_t>(NB) + 2);
  k1_of[1] = 1;
  for (i32 k = 1; k <= NB; ++k) k1_of[k + 1] = k1_of[k] + blk(1, k);
  i32 info[8] = {};
  auto solve_block = [&](i32 k, i32 k1, i32 nc, bool trans) {
    // Block 1 has its factors at the start of the area, so its third table entry is not read. For
    // a later block with j1 = 41 and LA = 100, ma50c gets A + 40 and the 60 places left.
    const i32 j1 = k == 1 ? 1 : blk(3, k);
    ma50c(nc, nc, ICNTL5, iqb.data(), blk(2, k), trans, LA - j1 + 1, A + j1 - 1, IRN + j1 - 1,
          IPTRL + k1 - 1, IPTRU + k1 - 1, RHS + k1 - 1, X + k1 - 1, W, info + 1);
  };
  if (!TRANS) {
    // The last block goes first: its solution is moved out of the right-hand sides of the earlier
    // blocks, so each block finds its own part of rhs complete when its turn comes.
    for (i32 k = NB; k >= 1; --k) {
      const i32 nc = blk(1, k);
      const i32 k1 = k1_of[k], k2 = k1 + nc - 1;
      if (blk(2, k) < 0) {
        for (i32 j = k2; j >= k1; --j) {
          // The diagonal entry must be the first of column j in the iptrd range. The entries after
          // it are in rows still to be solved, which is why j runs downwards.
          const float xj = rhs[j] / aa[iptrd[j]];
          x[j] = xj;
          for (i32 jj = iptrd[j] + 1; jj <= iptrd[j + 1] - 1; ++jj) rhs[irna[jj]] -= aa[jj] * xj;
        }
      } else {
        if (lu_debug_on(24)) {
          x0impdr.X0ImpDRelColNo = x0impd.X0ImpDwellPermColNo - k1 + 1;
          lu_terminal("MA48D. X0ImpDRelColNo=" + std::to_string(x0impdr.X0ImpDRelColNo));
        }
        solve_block(k, k1, nc, false);
      }
      // Nothing lies above block 1, so there are no earlier rows to update.
      if (k == 1) continue;
      for (i32 j = k1; j <= k2; ++j) {
        const float xj = x[j];
        for (i32 jj = iptro[j]; jj <= iptro[j + 1] - 1; ++jj) rhs[irna[jj]] -= aa[jj] * xj;
      }
    }
    return;
  }
  // The transpose is block lower triangular, so the blocks run forwards. Here each unknown gathers
  // a dot product with x values already found, where the other direction scatters updates into
  // rhs.
  for (i32 k = 1; k <= NB; ++k) {
    const i32 nc = blk(1, k);
    const i32 k1 = k1_of[k], k2 = k1 + nc - 1;
    if (k != 1) {
      for (i32 j = k1; j <= k2; ++j) {
        float s = 0.0f;
        for (i32 jj = iptro[j]; jj <= iptro[j + 1] - 1; ++jj) s += aa[jj] * x[irna[jj]];
        rhs[j] -= s;
      }
    }
    if (blk(2, k) < 0) {
      for (i32 j = k1; j <= k2; ++j) {
        float s = rhs[j];
        if (iptrd[j] + 1 <= iptrd[j + 1] - 1) {
          for (i32 jj = iptrd[j] + 1; jj <= iptrd[j + 1] - 1; ++jj) s -= aa[jj] * x[irna[jj]];
          rhs[j] = s;
        }
        x[j] = s / aa[iptrd[j]];
      }
    } else {
      solve_block(k, k1, nc, true);
    }
  }
}

// ma48c: solve A x = b (TRANS false) or A' x = b with the factors by blocks.
// JOB 1 solve; 2 also the backward errors ERROR(1:2); 3 iterative
// refinement; 4 also the error estimate ERROR(3) (square matrices).
void ma48c(i32 M, i32 N, bool TRANS, i32 JOB, i32 LA, const float* A, const i32* IRN,
           const i32* KEEP, const float* CNTL, const i32* ICNTL, float* RHS, float* X, float* ERROR,
           float* W, i32* IW, i32* INFO) {
  std::vector<i32> iqb = make_iqb(N, "MA48C");
  rt::one_based<const i32> keep(KEEP);
  rt::one_based<const float> a(A);
  rt::one_based<const i32> irn(IRN);
  rt::one_based<const i32> icntl(ICNTL);
  rt::one_based<float> rhs(RHS);
  rt::one_based<float> x(X);
  rt::one_based<float> w(W);
  rt::one_based<i32> iw(IW);
  rt::one_based<float> error(ERROR);
  const i32 lp = icntl[3] >= 1 ? icntl[1] : 0;
  const i32 mp = icntl[3] >= 3 ? icntl[2] : 0;  // diagnostics at print levels 3 and 4
  const std::string head = " Error return from MA48C/CD because ";
  if (M < 1 || N < 1) {
    INFO[0] = -1;
    if (lp > 0) lu_unit_line(lp, (head + "M =" + lu_fmt_int(M, 10) + " and N =" + lu_fmt_int(N, 10)).c_str());
    return;
  }
  if (JOB < 1 || JOB > 4) {
    INFO[0] = -6;
    if (lp > 0) lu_unit_line(lp, (head + "JOB = " + lu_fmt_int(JOB, 10)).c_str());
    return;
  }
  INFO[0] = 0;
  // Cleared for every valid JOB, so ERROR needs three elements even for a plain solve, and
  // ERROR(3) stays zero unless the estimate is made.
  error[3] = 0.0f;
  float omega[3] = {0.0f, 0.0f, 0.0f};
  float oldomg[3] = {0.0f, 0.0f, 0.0f};
  const float eps = fd05a(1);
  const float ctau = 1000.0f * eps;
  i32 icntl5[7] = {0, 0, 0, 0, icntl[5], 0, 0};
  const ma48_keep_offsets o(M, N);
  // The end pointer of the off-diagonal columns gives the number of entries in the permuted
  // matrix. The factors follow directly: an end pointer of 7 means ne = 6 and factors from a[7].
  const i32 ne = keep[o.iptro + N + 1] - 1;
  const i32 nb = keep[o.kblock + 3];
  const i32 neq = TRANS ? N : M;
  const i32 nvar = TRANS ? M : N;
  if (mp > 0) ma48c_entry_dump(mp, icntl[3], M, N, TRANS, JOB, LA, CNTL, ICNTL, A, IRN, KEEP, RHS);
  // One solve with the current factors.
  auto block_solve = [&](float* b, float* xx, float* work, bool trans) {
    // A single general block goes straight to ma50c, which takes M and N separately and so serves
    // rectangular matrices. ma48d passes square blocks only, and also handles a single triangular
    // block, marked by a negative count.
    if (nb == 1 && keep[o.mblock + 3] >= 0) {
      ma50c(M, N, icntl5, iqb.data(), keep[o.mblock + 3], trans, LA - ne, A + ne, IRN + ne,
            KEEP + o.iptrl, KEEP + o.iptru, b, xx, work, INFO);
    } else {
      ma48d(N, ne, LA - ne, A + ne, A, IRN + ne, IRN, KEEP + o.iptrd, KEEP + o.iptro, nb,
            KEEP + o.nblock + 2, KEEP + o.iptrl, KEEP + o.iptru, b, xx, trans, icntl5, work);
    }
  };
  if (!TRANS) {
    // The two permutations are stored in opposite senses: keep[i] is the new position of row i,
    // while keep[M + j] is the original column at position j. Hence a scatter here and a gather
    // for the transpose; keep[1] = 3 sends rhs[1] to w[3].
    for (i32 i = 1; i <= M; ++i) w[keep[i]] = rhs[i];
  } else {
    for (i32 i = 1; i <= N; ++i) w[i] = rhs[keep[M + i]];
  }
  i32 kiter = 0;
  float dxmax = 0.0f;
  // Every exit after the argument checks passes through here, the error returns -8 and -9
  // included, because x is in permuted order until now. The copy in w is needed since the
  // reordering cannot be done in place.
  auto finish = [&]() {
    for (i32 j = 1; j <= nvar; ++j) w[j] = x[j];
    // The first solve is not counted as a refinement, so kiter = 1 prints 0; with ICNTL(9) = 0 no
    // solve is made and -1 is printed.
    if (JOB >= 3) lu_terminal(" [Number of iterations in MA48C was " + std::to_string(kiter - 1) + ".]");
    if (!TRANS) {
      for (i32 j = 1; j <= N; ++j) x[keep[M + j]] = w[j];
    } else {
      for (i32 i = 1; i <= M; ++i) x[i] = w[keep[i]];
    }
    if (JOB >= 2) {
      error[1] = omega[1];
      error[2] = omega[2];
    }
    if (mp > 0) ma48c_exit_dump(mp, icntl[3], JOB, INFO, ERROR, X, nvar);
  };
  if (JOB == 1) {
    block_solve(W, X, W + neq, TRANS);
    finish();
    return;
  }
  // Starting from zero lets the first pass add the whole solution as if it were a correction. The
  // permuted right-hand side is kept in rhs, because w is overwritten by the solves and residuals;
  // the caller's order of RHS is lost.
  for (i32 j = 1; j <= nvar; ++j) x[j] = 0.0f;
  for (i32 i = 1; i <= neq; ++i) rhs[i] = w[i];
  float om1 = 0.0f;
  kiter = 1;
  bool converged = false;
  if (icntl[9] >= 1) {
    while (true) {
      // W holds the permuted right-hand side on the first pass and the last residual afterwards;
      // the correction comes back from w[neq + 1] on.
      block_solve(W, W + neq, W + M + N, TRANS);
      for (i32 j = 1; j <= nvar; ++j) x[j] += w[neq + j];
      // Residual and the two row sums.
      for (i32 i = 1; i <= neq; ++i) {
        // From here w has sections of length neq: the residual, the sums of |a||x|, and the sums
        // of |a|. The second overwrites the correction, which must already be in x. The previous
        // iterate is kept from 3 * neq on.
        w[i] = rhs[i];
        w[neq + i] = 0.0f;
        w[2 * neq + i] = 0.0f;
      }
      if (!TRANS) {
        for (i32 j = 1; j <= N; ++j) {
          const float xj = x[j];
          // The matrix entries of a column lie in two separate ranges, inside the diagonal blocks
          // and outside them; the residual needs both.
          for (int range = 0; range < 2; ++range) {
            const i32 base = range == 0 ? o.iptrd : o.iptro;
            for (i32 k = keep[base + j]; k <= keep[base + j + 1] - 1; ++k) {
              const i32 i = irn[k];
              const float t = a[k] * xj;
              w[i] -= t;
              w[neq + i] += std::fabs(t);
              w[2 * neq + i] += std::fabs(a[k]);
            }
          }
        }
      } else {
#pragma omp parallel for schedule(static)
        // Each equation of the transposed system is one stored column, so an iteration writes only
        // its own elements of w and the loop can be shared among threads. The loop above scatters
        // into common rows and stays serial.
        for (i32 i = 1; i <= N; ++i) {
          float r = w[i], s1 = 0.0f, s2 = 0.0f;
          for (int range = 0; range < 2; ++range) {
            const i32 base = range == 0 ? o.iptrd : o.iptro;
            for (i32 k = keep[base + i]; k <= keep[base + i + 1] - 1; ++k) {
              const float t = a[k] * x[irn[k]];
              r -= t;
              s1 += std::fabs(t);
              s2 += std::fabs(a[k]);
            }
          }
          w[i] = r;
          w[neq + i] = s1;
          w[2 * neq + i] = s2;
        }
        thread_use::rest();
      }
      dxmax = 0.0f;
      for (i32 j = 1; j <= nvar; ++j) dxmax = std::max(dxmax, std::fabs(x[j]));
      omega[1] = omega[2] = 0.0f;
      for (i32 i = 1; i <= neq; ++i) {
        // With row (4, 1), b = 5 and x = (1, 1), d is 10 and tau is (5 + 5) * 2 * ctau = 20 *
        // ctau. A row whose d does not exceed tau has a denominator too small to trust, so its
        // class 2 ratio uses the row sum times the largest |x| in place of |b|.
        const float tau = (w[2 * neq + i] * dxmax + std::fabs(rhs[i])) * static_cast<float>(nvar) * ctau;
        const float d = std::fabs(rhs[i]) + w[neq + i];
        if (d > tau) {
          iw[i] = 1;
          const float ratio = std::fabs(w[i]) / d;
          if (ratio > omega[1]) omega[1] = ratio;
        } else {
          iw[i] = 2;
          // A zero tau would mean a zero denominator below, so such a row adds nothing.
          if (tau > 0.0f) {
            const float ratio = std::fabs(w[i]) / (w[2 * neq + i] * dxmax + w[neq + i]);
            if (ratio > omega[2]) omega[2] = ratio;
          }
        }
      }
      if (JOB == 2) {
        finish();
        return;
      }
      const float om2 = omega[1] + omega[2];
      // True once the backward error is too small to change 1 in single precision.
      if (om2 + 1.0f <= 1.0f) {
        converged = true;
        break;
      }
      // Refinement stops when a step fails to reduce the error by the factor CNTL(5), element 4
      // from zero. With 0.05 and om1 = 1e-4, an om2 of 1e-5 stops it but keeps the new x. Only a
      // larger error, such as 1 after 0.5, brings back the saved iterate with its omegas and
      // count.
      if (kiter > 1 && om2 > CNTL[4] * om1) {
        if (om2 > om1) {
          for (i32 j = 1; j <= nvar; ++j) x[j] = w[3 * neq + j];
          omega[1] = oldomg[1];
          omega[2] = oldomg[2];
          --kiter;
        }
        converged = true;
        break;
      }
      for (i32 j = 1; j <= nvar; ++j) w[3 * neq + j] = x[j];
      om1 = om2;
      oldomg[1] = omega[1];
      oldomg[2] = omega[2];
      ++kiter;
      if (kiter > icntl[9]) break;
    }
  }
  if (!converged) {
    // The loop leaves kiter one past the limit, so it is set back for the message. The last
    // iterate is still returned, together with INFO(1) = -8.
    kiter = icntl[9] >= 1 ? icntl[9] : 0;
    INFO[0] = -8;
    if (lp > 0) {
      lu_unit_line(lp, (head + "of nonconvergence of iterative refinement").c_str());
      lu_unit_line(lp, (" Error INFO(1) = " + lu_fmt_int(INFO[0], 2) + "  with ICNTL(9) = " +
                        lu_fmt_int(icntl[9], 10)).c_str());
    }
    finish();
    return;
  }
  if (JOB == 4 && M == N) {
    // Weights of the two row classes from the last residual.
    bool lcond[3] = {false, false, false};
    // The sums in w become one weight vector per class, each zero in the rows of the other. This
    // must come before the estimator, which is given RHS and IW, the inputs of this step.
    for (i32 i = 1; i <= N; ++i) {
      if (iw[i] == 1) {
        w[i] = std::fabs(rhs[i]) + w[N + i];
        w[N + i] = 0.0f;
        lcond[1] = true;
      } else {
        w[N + i] = w[2 * N + i] * dxmax + w[N + i];
        w[i] = 0.0f;
        lcond[2] = true;
      }
    }
    // The estimator keeps its own vector in RHS between requests, so the
    // solves inside the estimation get scratch of their own.
    std::vector<float> scratch(static_cast<std::size_t>(N));
    float cond[3] = {0.0f, 0.0f, 0.0f};
    for (int kc = 1; kc <= 2; ++kc) {
      if (!lcond[kc]) continue;
      const rt::one_based<const float> g = w.from(kc == 1 ? 1 : N + 1);  // g[i], i = 1..N
      i32 kase = 0;
      int requests = 0;
      bool failed = false;
      while (true) {
        // The estimator works by requests: it returns with kase set and a vector in w[3 * N + 1]
        // on, expects the product in the same place, and sets kase to 0 when cond[kc] is ready.
        mc41a(N, kase, W + 3 * N, cond[kc], RHS, IW);
        if (kase == 0) break;
        if (++requests > 40) {
          failed = true;
          break;
        }
        if (kase == 1) {
          // Request 1 applies the transposed inverse and then the weights; request 2 applies the
          // weights and then the inverse. The two must stay exact transposes of each other, and
          // the 1-norm estimated is then the infinity norm of the inverse times the weights.
          block_solve(W + 3 * N, W + 2 * N, scratch.data(), !TRANS);
          for (i32 i = 1; i <= N; ++i) w[3 * N + i] = w[2 * N + i] * g[i];
        } else {
          for (i32 i = 1; i <= N; ++i) w[2 * N + i] = g[i] * w[3 * N + i];
          block_solve(W + 2 * N, W + 3 * N, scratch.data(), TRANS);
        }
      }
      if (failed) {
        INFO[0] = -9;
        if (lp > 0) {
          lu_unit_line(lp, (head + "of error in MC41A/AD").c_str());
          lu_unit_line(lp, " ERROR(3) not calculated");
        }
        finish();
        return;
      }
      // Division by the largest |x| makes the estimate relative; for a zero solution it is left
      // absolute. An omega of 1e-7 with a cond of 50 adds 5e-6 to ERROR(3).
      if (dxmax > 0.0f) cond[kc] /= dxmax;
      error[3] += omega[kc] * cond[kc];
    }
  }
  finish();
}
