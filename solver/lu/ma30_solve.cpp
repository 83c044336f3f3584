// Refactorisation with the pivots and fill-in structure of an earlier
// analysis (row Gauss elimination into a dense vector) and the solve with
// the factors and the off-diagonal blocks of the block triangular form.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma28_path.h"

using i32 = std::int32_t;

// Works row by row: each row is scattered into W, reduced by the earlier rows named in its L part,
// and gathered back into its own places in A. Row i holds LENRL(i) multipliers, then the pivot,
// then the rest of U. IFLAG is 0 on success, -i when row i stops the run with the earlier rows
// already overwritten, or +i when the run finishes but row i has the weakest pivot.
void ma30bx(i32 N, const i32* ICN, float* A, i32 /*LICN*/, const i32* LENR, const i32* LENRL,
            const i32* IDISP, const i32* IP, const i32* IQ, float* W, i32* IW, i32& IFLAG) {
  rt::one_based<const i32> icn(ICN);
  rt::one_based<float> a(A);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<const i32> lenrl(LENRL);
  rt::one_based<const i32> ip(IP);
  rt::one_based<const i32> iq(IQ);
  rt::one_based<float> w(W);
  rt::one_based<i32> iw(IW);
  // An EPS above 1 switches the pivot size test off, since the ratio tested below cannot exceed 1.
  const bool stab = ma30g.EPS <= 1.0f;
  ma30g.RMIN = ma30g.EPS;
  IFLAG = 0;
  i32 ising = 0;
  if (N <= 0) {
    if (IW) iw[1] = IDISP[0];
    return;
  }
  for (i32 i = 1; i <= N; ++i) w[i] = 0.0f;
  iw[1] = IDISP[0];
  // iw[i] becomes the start of row i in A and ICN. With IDISP[0] = 5 and row lengths 3 and 2, the
  // starts are 5 and 8.
  for (i32 i = 2; i <= N; ++i) iw[i] = iw[i - 1] + lenr[i - 1];
  auto fail = [&](i32 row) {
    lu_terminal("\\\\n (Cannot reuse pivots - singularity detected by MA30B in row " + std::to_string(row) + ".)");
    IFLAG = -row;
  };
  for (i32 i = 1; i <= N; ++i) {
    const i32 istart = iw[i];
    const i32 ifin = istart + lenr[i] - 1;
    const i32 ilend = istart + lenrl[i] - 1;
    if (lenrl[i] > 0) {
      for (i32 k = istart; k <= ifin; ++k) w[icn[k]] = a[k];
      // Each w[j] must be final before it becomes a multiplier, so the L part has to list its
      // columns in elimination order.
      for (i32 k = istart; k <= ilend; ++k) {
        const i32 j = icn[k];
        const i32 jpiv = iw[j] + lenrl[j];
        // The multiplier is stored negated, which is why ma30c adds the L terms and subtracts the
        // U terms.
        const float au = -w[j] / a[jpiv];
        if (ma30i.LBIG) ma30i.BIG = std::max(ma30i.BIG, std::fabs(au));
        w[j] = au;
        const i32 jend = iw[j] + lenr[j] - 1;
        for (i32 q = jpiv + 1; q <= jend; ++q) {
          const i32 jay = icn[q];
          // Fill-in needs a place in row i's pattern already: the gather below reads and clears
          // only those columns, so a value elsewhere would be lost from A and leak into later rows
          // through w.
          w[jay] += au * a[q];
          if (ma30i.LBIG) ma30i.BIG = std::max(ma30i.BIG, std::fabs(w[jay]));
        }
      }
      for (i32 k = istart; k <= ifin; ++k) {
        a[k] = w[icn[k]];
        w[icn[k]] = 0.0f;
      }
    }
    const i32 pivpos = ilend + 1;
    if (iq[i] > 0) {
      if (pivpos > ifin || a[pivpos] == 0.0f) {
        fail(i);
        return;
      }
      if (stab) {
        float rowmax = 0.0f;
        for (i32 k = pivpos; k <= ifin; ++k) rowmax = std::max(rowmax, std::fabs(a[k]));
        // The pivot was found nonzero above and takes part in the maximum, so rowmax is positive.
        const float ratio = std::fabs(a[pivpos]) / rowmax;
        // RMIN falls with each weaker pivot. With EPS 0.1 and ratios 0.05 in row 3 and 0.02 in row
        // 7, the result is IFLAG = 7 and RMIN = 0.02.
        if (ratio < ma30g.RMIN) {
          IFLAG = i;
          ma30g.RMIN = ratio;
        }
      }
    } else {
      if (ising == 0) ising = i;
      if (pivpos <= ifin && a[pivpos] != 0.0f) {
        fail(i);
        return;
      }
      // A row without a pivot must have vanished in every column from ising on; a nonzero there
      // means the rank has changed and the old pivots no longer fit.
      for (i32 k = istart; k <= ifin; ++k) {
        if (icn[k] >= ising && a[k] != 0.0f) {
          fail(i);
          return;
        }
      }
      // A temporary 1 lets later rows of the block divide by this pivot; it goes back to 0 when
      // the block ends.
      if (pivpos <= ifin) a[pivpos] = 1.0f;
    }
    if (ising != 0 && (ip[i] < 0 || i == N)) {
      for (i32 r = ising; r <= i; ++r) {
        const i32 pp = iw[r] + lenrl[r];
        if (pp <= iw[r] + lenr[r] - 1 && iq[r] <= 0) a[pp] = 0.0f;
      }
      ising = 0;
    }
  }
}

// Solves with the factors left by ma30bx, directly for MTYPE 1 and transposed otherwise. X is
// permuted into W, solved block by block and permuted back. IP is changed during a direct solve,
// so calls that overlap cannot share it.
void ma30c(i32 N, const i32* ICN, const float* A, i32 /*LICN*/, const i32* LENR, const i32* LENRL,
           const i32* LENOFF, const i32* IDISP, i32* IP, const i32* IQ, float* X, float* W, i32 MTYPE) {
  rt::one_based<const i32> icn(ICN);
  rt::one_based<const float> a(A);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<const i32> lenrl(LENRL);
  rt::one_based<const i32> lenoff(LENOFF);
  rt::one_based<i32> ip(IP);
  rt::one_based<const i32> iq(IQ);
  rt::one_based<float> x(X);
  rt::one_based<float> w(W);
  ma30h.RESID = 0.0f;
  if (N < 1) return;
  // A negative first LENOFF means that there is no off-diagonal part.
  const bool noblock = lenoff[1] < 0;
  if (MTYPE == 1) {
    // A negative IP marks the last row of a block. Flipping the final one closes the last block
    // too, and it is flipped back before returning.
    ip[N] = -ip[N];
    for (i32 i = 1; i <= N; ++i) w[i] = x[std::abs(ip[i])];
    i32 ltend = 0;          // off-diagonal part position before row i
    i32 iend = IDISP[0] - 1;  // factor position before row i
    i32 ifirst = 1;
    for (i32 i = 1; i <= N; ++i) {
      float wi = w[i];
      if (!noblock && lenoff[i] > 0) {
        // These columns belong to blocks already solved, so w holds their final solution values
        // here.
        for (i32 k = ltend + 1; k <= ltend + lenoff[i]; ++k) wi -= a[k] * w[icn[k]];
        ltend += lenoff[i];
      }
      const i32 istart = iend + 1;
      iend += lenr[i];
      for (i32 k = istart; k <= istart + lenrl[i] - 1; ++k) wi += a[k] * w[icn[k]];
      w[i] = wi;
      if (ip[i] >= 0) continue;
      // Back substitution through the block rows ifirst..i.
      i32 ii = i;
      i32 rowend = iend;
      // Trailing rows without a pivot cannot be solved: what is left of their right-hand side goes
      // into RESID and their unknowns are set to zero.
      while (ii >= ifirst && iq[ii] <= 0) {
        ma30h.RESID = std::max(ma30h.RESID, std::fabs(w[ii]));
        w[ii] = 0.0f;
        rowend -= lenr[ii];
        --ii;
      }
      // Rows are walked backwards by length. If a block's rows fill places 1 to 3 and 4 to 5,
      // rowend is 5, then 3.
      for (; ii >= ifirst; --ii) {
        const i32 rstart = rowend - lenr[ii] + 1;
        const i32 piv = rstart + lenrl[ii];
        float s = w[ii];
        for (i32 k = piv + 1; k <= rowend; ++k) s -= a[k] * w[icn[k]];
        w[ii] = s / a[piv];
        rowend = rstart - 1;
      }
      ifirst = i + 1;
    }
    for (i32 i = 1; i <= N; ++i) x[std::abs(iq[i])] = w[i];
    ip[N] = -ip[N];
    return;
  }
  // Transposed system.
  for (i32 i = 1; i <= N; ++i) w[i] = x[std::abs(iq[i])];
  // Row starts of the factors and of the off-diagonal part.
  i32 fpos_end = IDISP[0] - 1;
  for (i32 i = 1; i <= N; ++i) fpos_end += lenr[i];
  i32 opos_end = 0;
  if (!noblock) {
    for (i32 i = 1; i <= N; ++i) opos_end += lenoff[i];
  }
  // The transposed system runs from the last block to the first, because each solved block changes
  // the right-hand sides of earlier ones.
  i32 ilast = N;
  while (ilast >= 1) {
    i32 ifirst = ilast;
    while (ifirst > 1 && ip[ifirst - 1] >= 0) --ifirst;
    // Factor start of row ifirst.
    i32 start = fpos_end + 1;
    for (i32 i = ilast; i >= ifirst; --i) start -= lenr[i];
    // Forward with U transposed.
    {
      i32 rs = start;
      for (i32 i = ifirst; i <= ilast; ++i) {
        const i32 re = rs + lenr[i] - 1;
        // A zero value would change nothing further on, so its row is passed over.
        if (w[i] != 0.0f) {
          if (iq[i] < 0) {
            // The rows without pivots close the block, so everything from i to ilast is recorded
            // in RESID and zeroed.
            for (i32 r = i; r <= ilast; ++r) {
              ma30h.RESID = std::max(ma30h.RESID, std::fabs(w[r]));
              w[r] = 0.0f;
            }
            break;
          }
          const i32 piv = rs + lenrl[i];
          const float wi = w[i] / a[piv];
          for (i32 k = piv + 1; k <= re; ++k) w[icn[k]] -= a[k] * wi;
          w[i] = wi;
        }
        rs = re + 1;
      }
    }
    // Backward with L transposed and the off-diagonal blocks.
    {
      i32 re = start - 1;
      for (i32 i = ifirst; i <= ilast; ++i) re += lenr[i];
      for (i32 i = ilast; i >= ifirst; --i) {
        const i32 rs = re - lenr[i] + 1;
        const float wi = w[i];
        for (i32 k = rs; k <= rs + lenrl[i] - 1; ++k) w[icn[k]] += a[k] * wi;
        re = rs - 1;
        if (!noblock && lenoff[i] > 0) {
          // The off-diagonal entries are consumed from the end, in step with the rows, so opos_end
          // must drop by LENOFF(i) even when wi is zero.
          for (i32 k = opos_end; k > opos_end - lenoff[i]; --k) w[icn[k]] -= a[k] * wi;
          opos_end -= lenoff[i];
        }
      }
    }
    fpos_end = start - 1;
    ilast = ifirst - 1;
  }
  for (i32 i = 1; i <= N; ++i) x[std::abs(ip[i])] = w[i];
}
