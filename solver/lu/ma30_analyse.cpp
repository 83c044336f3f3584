// Pivot choice and LU factors of the diagonal blocks of a matrix already in
// block lower triangular form: Markowitz pivoting with a threshold test, a
// row file of the active matrix with a column file of its pattern, count
// lists of rows and columns, in-place compression of both files and, as a
// last resort, overwriting the factors of earlier blocks so the analysis can
// finish and say how much room is needed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma28_path.h"

using i32 = std::int32_t;

// Sets the shared defaults that ma30ax reads. With these, singularity or lack of room stops the
// analysis, a TOL of 0 drops no entry, and NSRCH exceeds the order of matrices below 32768, which
// turns the column search on. Analysis does not reset BIG, so the largest magnitude carries over
// from call to call until this runs again.
void bdma30() {
  ma30e.LP = 6;
  ma30e.ABORT1 = ma30e.ABORT2 = ma30e.ABORT3 = true;
  ma30g.EPS = 1.0e-4f;
  ma30i.TOL = 0.0f;
  ma30i.BIG = 0.0f;
  ma30i.NSRCH = 32768;
  ma30i.LBIG = true;
}

namespace {

// Compression of one file (row file with values, or column file). With
// `lens`, lists of length 0 are passed over and restart at the new bottom.
void compress_file(rt::one_based<float> a, rt::one_based<i32> icn, rt::one_based<i32> iptr,
                   rt::one_based<const i32> lens, i32 n, i32& iactiv, i32 itop, bool reals) {
  if (reals) {
    ++ma30f.ICNCP;
  } else {
    ++ma30f.IRNCP;
  }
  // The first entry of each list is parked in its pointer and replaced by -j, so the sweep below
  // can tell where a list starts and whose it is. This needs live entries to be positive, since 0
  // means a free place. Pointers of 0 or below iactiv are finished or empty lists and stay as they
  // are.
  for (i32 j = 1; j <= n; ++j) {
    if (lens && lens[j] == 0) continue;
    const i32 k = iptr[j];
    if (k < iactiv || k <= 0) continue;
    iptr[j] = icn[k];
    icn[k] = -j;
  }
  // The sweep runs from the top down and packs live entries against itop. With icn = 5, 7, 0, 0,
  // 4, 0, list 1 at 1 and list 2 at 5, the result is 0, 0, 0, 5, 7, 4, with pointers 4 and 6 and
  // iactiv = 4.
  i32 kl = itop + 1;
  for (i32 k = itop; k >= iactiv; --k) {
    if (icn[k] == 0) continue;
    --kl;
    if (reals) a[kl] = a[k];
    if (icn[k] < 0) {
      const i32 j = -icn[k];
      icn[kl] = iptr[j];
      iptr[j] = kl;
    } else {
      icn[kl] = icn[k];
    }
    // Positions are only moved upwards, so a later read is never clobbered.
  }
  for (i32 k = iactiv; k < kl; ++k) icn[k] = 0;
  iactiv = kl;
  if (lens) {
    for (i32 j = 1; j <= n; ++j) {
      // Place kl is either occupied or one past itop. The slot test in eliminate takes both as no
      // room behind the column and gives it a new place before writing.
      if (lens[j] == 0 && iptr[j] > 0) iptr[j] = kl;
    }
  }
}

// State of one analysis. In the row file the factors grow upwards from IDISP[1] to IBEG - 1, the
// active rows lie from IACTIV upwards, and the gap between them is free. An active row starts at
// IPTR[i] with LENRL[i] multipliers, followed by its active entries up to LENR[i] in total. The
// column file holds only row numbers and grows downwards from LIRN to DISPC. U and IFLAG are
// references, so changes reach the caller.
struct Ma30a {
  using ints = rt::one_based<i32>;
  i32 NN;
  ints ICN;
  rt::one_based<float> A;
  i32 LICN;
  ints LENR, LENRL, IDISP, IP, IQ, IRN;
  i32 LIRN;
  ints LENC, IFIRST, LASTR, NEXTR, LASTC, NEXTC, IPTR, IPC;
  float& U;
  i32& IFLAG;

  // Own list links (previous members) and column-list heads.
  std::vector<i32> rowprev, colhead, colprev;
  // NZROW and NZCOL count live entries in the two files. MOREI counts factor places given up by
  // overwriting, so that MINICN still reports the room a complete run would need.
  i32 IBEG = 0, IACTIV = 0, NZROW = 0, NZCOL = 0, DISPC = 0, MOREI = 0, MSRCH = 0, NZMIN = 1;
  i32 ISTART = 0, ILAST = 0, BLOCK = 0, PIVOT = 0;
  bool use_cols = false;

  float tol() const { return ma30i.TOL; }
  i32 active(i32 i) const { return LENR[i] - LENRL[i]; }

  // Rows are kept in doubly linked lists by active count, with IFIRST[c] as the head for count c.
  // A new member goes to the front, and NZMIN drops if the row is shorter than the current lower
  // bound.
  void row_add(i32 i) {
    const i32 c = active(i);
    NEXTR[i] = IFIRST[c];
    rowprev[i] = 0;
    if (IFIRST[c] != 0) rowprev[IFIRST[c]] = i;
    IFIRST[c] = i;
    NZMIN = std::min(NZMIN, c);
  }
  // The list is found from the present active count, so a row must be taken out before LENR or
  // LENRL changes and put back once the new count is final. Rows with no active entries are in no
  // list.
  void row_remove(i32 i) {
    const i32 c = active(i);
    if (c <= 0) return;
    const i32 nx = NEXTR[i], pv = rowprev[i];
    if (pv == 0) {
      if (IFIRST[c] != i) return;  // not in a list
      IFIRST[c] = nx;
    } else {
      NEXTR[pv] = nx;
    }
    if (nx != 0) rowprev[nx] = pv;
    NEXTR[i] = 0;
    rowprev[i] = 0;
  }
  void col_add(i32 j) {
    if (!use_cols) return;
    const i32 c = LENC[j];
    NEXTC[j] = colhead[c];
    colprev[j] = 0;
    if (colhead[c] != 0) colprev[colhead[c]] = j;
    colhead[c] = j;
    NZMIN = std::min(NZMIN, c);
  }
  void col_remove(i32 j) {
    // Column lists exist only when NSRCH exceeds the order; otherwise pivots are searched by rows
    // alone.
    if (!use_cols) return;
    const i32 c = LENC[j];
    if (c <= 0) return;
    const i32 nx = NEXTC[j], pv = colprev[j];
    if (pv == 0) {
      if (colhead[c] != j) return;
      colhead[c] = nx;
    } else {
      NEXTC[pv] = nx;
    }
    if (nx != 0) colprev[nx] = pv;
    NEXTC[j] = 0;
    colprev[j] = 0;
  }

  void message(const std::string& s) { lu_terminal(s); }
  void stage_line() {
    message(" AT STAGE " + lu_fmt_int(PIVOT - ISTART + 1, 5) + " IN BLOCK " + lu_fmt_int(BLOCK, 5) +
            " WITH FIRST ROW " + lu_fmt_int(ISTART, 5) + " AND LAST ROW " + lu_fmt_int(ILAST, 5));
  }
  void row_file_stop() {
    IDISP[2] = IACTIV;
    // IFLAG -5 means factors were already overwritten, and that fact outranks -4. A stopped run
    // returns IACTIV in IDISP[2], whereas a finished one returns the last place of the factors.
    if (IFLAG != -5) IFLAG = -4;
    message(" ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH");
    stage_line();
  }
  void column_file_stop(bool stage0) {
    IDISP[2] = IACTIV;
    if (IFLAG == -5) {
      IFLAG = -6;
      message(" ERROR RETURN FROM MA30A/AD LIRN AND LICN TOO SMALL");
    } else {
      IFLAG = -3;
      message(" ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH");
    }
    if (stage0) {
      message(" AT STAGE " + lu_fmt_int(0, 5) + " IN BLOCK " + lu_fmt_int(BLOCK, 5) + " WITH FIRST ROW " +
              lu_fmt_int(ISTART, 5) + " AND LAST ROW " + lu_fmt_int(ILAST, 5));
      message(" TO CONTINUE SET LIRN TO AT LEAST " + lu_fmt_int(ma30f.MINIRN, 8));
    } else {
      stage_line();
    }
  }
  void structural_stop() {
    IDISP[2] = IACTIV;
    IFLAG = -1;
    message(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR");
  }
  void numerical_stop() {
    IDISP[2] = IACTIV;
    IFLAG = -2;
    message(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR");
  }
  void compress_rows(i32 itop) { compress_file(A, ICN, IPTR.from(ISTART), {}, ILAST - ISTART + 1, IACTIV, itop, true); }
  void compress_cols() {
    compress_file({}, IRN, IPC.from(ISTART), LENC.from(ISTART), ILAST - ISTART + 1, DISPC, LIRN, false);
  }
  // Overwrites the factors of earlier blocks; false when the run stops.
  bool overwrite_factors(i32 lost) {
    // Adding the lost places keeps the sum NZROW + IBEG - 1 + MOREI unchanged when the caller
    // moves IBEG back: giving up 40 places lowers IBEG by 40 and raises MOREI by 40.
    MOREI += lost;
    message(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    IFLAG = -5;
    if (ma30e.ABORT3) {
      row_file_stop();
      return false;
    }
    return true;
  }

  bool one_row_block();
  bool block();
  bool eliminate(i32 IPIV, i32 JPIV, i32 IJPOS, i32 ITOP);
  void singular_rest(i32 ITOP);
  void run();
};

bool Ma30a::one_row_block() {
  const i32 i = ISTART;
  LENRL[i] = 0;
  bool singular = false;
  if (LENR[i] == 0) {
    --ma30f.IRANK;
    // Code 2 for a zero pivot is not replaced by 1 for a missing one, and -5 is replaced by
    // neither.
    if (IFLAG != 2 && IFLAG != -5) IFLAG = 1;
    if (ma30e.ABORT1) {
      structural_stop();
      return false;
    }
    singular = true;
  } else {
    const float piv = A[IACTIV];
    if (piv == 0.0f) {
      --ma30f.IRANK;
      if (IFLAG != -5) IFLAG = 2;
      if (ma30e.ABORT2) {
        numerical_stop();
        return false;
      }
      singular = true;
    } else if (ma30i.LBIG) {
      ma30i.BIG = std::max(ma30i.BIG, std::fabs(piv));
    }
    A[IBEG] = A[IACTIV];
    ICN[IBEG] = ICN[IACTIV];
    ++IBEG;
    ++IACTIV;
    --NZROW;
  }
  LASTR[i] = i;
  // A negative IPC is minus the pivot position. A positive one marks a singular pivot, which run
  // later turns into a negative IQ at that position.
  IPC[i] = singular ? i : -i;
  return true;
}

// Rows not yet pivoted take the next positions after a structurally singular
// rest of a block; their L parts move to the factors.
void Ma30a::singular_rest(i32 ITOP) {
  i32 pos = PIVOT;
  for (i32 i = ISTART; i <= ILAST; ++i) {
    // LASTR was cleared at the start of the block and set for each pivot row, so 0 picks out the
    // rows without a pivot.
    if (LASTR[i] != 0) continue;
    LASTR[i] = pos++;
    if (LENRL[i] > 0) {
      const i32 len = LENRL[i];
      if (IACTIV - IBEG < len) {
        compress_rows(ITOP);
        if (IACTIV - IBEG < len) {
          MOREI += IBEG - IDISP[1];
          IBEG = IDISP[1];
          message(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
          IFLAG = -5;
        }
      }
      // Read only now, because the compression above may have moved the row.
      const i32 from = IPTR[i];
      for (i32 k = 0; k < len; ++k) {
        A[IBEG + k] = A[from + k];
        ICN[IBEG + k] = ICN[from + k];
        ICN[from + k] = 0;
      }
      IBEG += len;
      NZROW -= len;
    }
    LENR[i] = LENRL[i];
    IPTR[i] = 0;
  }
  i32 cpos = PIVOT;
  for (i32 j = ISTART; j <= ILAST; ++j) {
    if (IPC[j] < 0) continue;
    IPC[j] = cpos++;
  }
}

bool Ma30a::eliminate(i32 IPIV, i32 JPIV, i32 IJPOS, i32 ITOP) {
  i32 ISING = PIVOT;
  if (A[IJPOS] == 0.0f) {
    ISING = -PIVOT;
    if (IFLAG != -5) IFLAG = 2;
    if (ma30e.ABORT2) {
      numerical_stop();
      return false;
    }
  }
  // Out of the count lists.
  for (i32 k = IPTR[IPIV] + LENRL[IPIV]; k < IPTR[IPIV] + LENR[IPIV]; ++k) col_remove(ICN[k]);
  for (i32 p = IPC[JPIV]; p < IPC[JPIV] + LENC[JPIV]; ++p) row_remove(IRN[p]);
  // Pivot to the first active position of its row.
  {
    const i32 first = IPTR[IPIV] + LENRL[IPIV];
    std::swap(A[first], A[IJPOS]);
    std::swap(ICN[first], ICN[IJPOS]);
  }
  // The pivot row exists twice for a while, in the factors and in its old place, so its full
  // length is added to the room needed.
  ma30f.MINICN = std::max(ma30f.MINICN, NZROW + IBEG - 1 + MOREI + LENR[IPIV]);
  if (IACTIV - IBEG < LENR[IPIV]) {
    compress_rows(ITOP);
    if (IACTIV - IBEG < LENR[IPIV]) {
      const i32 lost = IBEG - IDISP[1];
      IBEG = IDISP[1];
      if (!overwrite_factors(lost)) return false;
      if (IACTIV - IBEG < LENR[IPIV]) {
        row_file_stop();
        return false;
      }
    }
  }
  // Copy the pivot row to the factors.
  const i32 old = IPTR[IPIV];
  const i32 len = LENR[IPIV];
  const i32 nl = LENRL[IPIV];
  i32 PIVPOS = IBEG + nl;
  for (i32 k = 0; k < len; ++k) {
    A[IBEG + k] = A[old + k];
    ICN[IBEG + k] = ICN[old + k];
  }
  // Multipliers and pivot free their old places. The remaining places hold the IQ values that the
  // next loop displaces.
  for (i32 k = 0; k <= nl; ++k) ICN[old + k] = 0;
  const i32 LENPIV = len - nl - 1;
  for (i32 t = 1; t <= LENPIV; ++t) {
    const i32 jj = ICN[PIVPOS + t];
    ICN[old + nl + t] = IQ[jj];
    // IQ now tells where a column sits in the pivot row. If the pivot is followed by columns 7 and
    // 9, IQ[7] = -1 and IQ[9] = -2, and an entry in column 9 is updated from PIVPOS + 2. True IQ
    // values are positive, which is how other columns are recognised.
    IQ[jj] = -t;
  }
  IBEG += len;
  NZROW -= nl + 1;
  // Pointing the row at its saved IQ values lets compress_rows carry them along; they are put back
  // after the last row update.
  IPTR[IPIV] = LENPIV > 0 ? old + nl + 1 : 0;
  // The pivot row leaves the column file.
  for (i32 t = 0; t <= LENPIV; ++t) {
    const i32 jj = ICN[PIVPOS + t];
    const i32 last = IPC[jj] + LENC[jj] - 1;
    for (i32 p = IPC[jj]; p <= last; ++p) {
      if (IRN[p] == IPIV) {
        // The last entry of the column fills the gap and the freed end becomes 0, so a column
        // stays contiguous and can take fill-in there.
        IRN[p] = IRN[last];
        break;
      }
    }
    IRN[last] = 0;
    --LENC[jj];
  }
  NZCOL -= LENPIV + 1;
  const float pivot = A[PIVPOS];
  const i32 NZPC = LENC[JPIV];
  for (i32 t = 0; t < NZPC; ++t) {
    // The row number is read through IPC each time because compress_cols may move the pivot column
    // during this loop.
    const i32 I = IRN[IPC[JPIV] + t];
    // Multiplier into the first active slot of row I.
    const i32 first = IPTR[I] + LENRL[I];
    const i32 end = IPTR[I] + LENR[I] - 1;
    i32 k = first;
    for (; k <= end; ++k) {
      if (ICN[k] == JPIV) break;
    }
    // The multiplier is stored with its sign changed, so updates are additions. With pivot 2 and
    // entry 1 it is -0.5, and a pivot row entry of 1 turns 3 into 2.5. A zero pivot gives a
    // multiplier of 0, which leaves the values of the row as they are.
    const float AU = pivot == 0.0f ? 0.0f : -A[k] / pivot;
    if (ma30i.LBIG) ma30i.BIG = std::max(ma30i.BIG, std::fabs(AU));
    A[k] = A[first];
    ICN[k] = ICN[first];
    A[first] = AU;
    ICN[first] = JPIV;
    ++LENRL[I];
    if (LENPIV == 0) continue;
    i32 updated = 0, small = 0;
    for (i32 q = first + 1; q <= end; ++q) {
      const i32 jj = ICN[q];
      if (IQ[jj] > 0) continue;
      const i32 pp = PIVPOS - IQ[jj];
      A[q] += AU * A[pp];
      if (ma30i.LBIG) ma30i.BIG = std::max(ma30i.BIG, std::fabs(A[q]));
      ++updated;
      // The sign marks a pivot row entry that has a partner in row I. Those still positive
      // afterwards are the fill-in, and the marks are removed before the next row.
      ICN[pp] = -ICN[pp];
      if (std::fabs(A[q]) < tol()) ++small;
    }
    if (small > 0) {
      // Drop the small active entries of the row (only with TOL > 0).
      i32 w = first + 1;
      for (i32 q = first + 1; q <= end; ++q) {
        if (std::fabs(A[q]) >= tol()) {
          A[w] = A[q];
          ICN[w] = ICN[q];
          ++w;
          continue;
        }
        const i32 jj = ICN[q];
        const i32 cl = IPC[jj] + LENC[jj] - 1;
        for (i32 p = IPC[jj]; p <= cl; ++p) {
          if (IRN[p] == I) {
            IRN[p] = IRN[cl];
            break;
          }
        }
        IRN[cl] = 0;
        --LENC[jj];
      }
      const i32 dropped = end + 1 - w;
      for (i32 q = w; q <= end; ++q) ICN[q] = 0;
      LENR[I] -= dropped;
      NZROW -= dropped;
      NZCOL -= dropped;
      ma30i.NDROP += dropped;
    }
    i32 IFILL = LENPIV - updated;
    if (IFILL > 0) {
      ma30f.MINICN = std::max(ma30f.MINICN, NZROW + IBEG - 1 + MOREI + IFILL + LENR[I]);
      const i32 rend = IPTR[I] + LENR[I] - 1;
      i32 free_after = 0;
      while (free_after < IFILL && rend + free_after + 1 <= LICN && ICN[rend + free_after + 1] == 0) ++free_after;
      // Too few free places behind the row: shift it down if the places in front are free,
      // otherwise move it below the active rows. A row at 20 to 22 with two fill-ins, place 23
      // free and 24 taken, needs one more place; if 19 is free it moves to 19 to 21 and the
      // fill-in goes to 22 and 23.
      if (free_after < IFILL) {
        const i32 JMORE = IFILL - free_after;
        bool before = IPTR[I] - JMORE >= 1;
        for (i32 q = IPTR[I] - JMORE; before && q <= IPTR[I] - 1; ++q) {
          if (!(ICN[q] == 0 || q < IACTIV)) before = false;
        }
        i32 newstart = before ? IPTR[I] - JMORE : IACTIV - LENR[I] - IFILL;
        if (newstart < IBEG) {
          compress_rows(ITOP);
          newstart = IACTIV - LENR[I] - IFILL;
          if (newstart < IBEG) {
            MOREI += IBEG - IDISP[1] - LENPIV - 1;
            message(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
            IFLAG = -5;
            if (ma30e.ABORT3) {
              row_file_stop();
              return false;
            }
            // Keep the current pivot row usable at the start of the factors.
            for (i32 q = 0; q <= LENPIV; ++q) {
              A[IDISP[1] + q] = A[PIVPOS + q];
              ICN[IDISP[1] + q] = ICN[PIVPOS + q];
            }
            PIVPOS = IDISP[1];
            IBEG = IDISP[1] + LENPIV + 1;
            if (newstart < IBEG) {
              row_file_stop();
              return false;
            }
          }
        }
        IACTIV = std::min(IACTIV, newstart);
        const i32 from = IPTR[I];
        const i32 n = LENR[I];
        // The new start is lower than the old one, so copying upwards reads each entry before it
        // is overwritten. Old places that the moved row still covers must not be cleared: from 20
        // to 22 down to 19 to 21, only 22 becomes free.
        for (i32 q = 0; q < n; ++q) {
          A[newstart + q] = A[from + q];
          ICN[newstart + q] = ICN[from + q];
        }
        for (i32 q = from; q < from + n; ++q) {
          if (q >= newstart + n || q < newstart) ICN[q] = 0;
        }
        IPTR[I] = newstart;
      }
      // Write the fill-in behind the row.
      i32 at = IPTR[I] + LENR[I];
      for (i32 q = PIVPOS + 1; q <= PIVPOS + LENPIV; ++q) {
        if (ICN[q] < 0) {
          ICN[q] = -ICN[q];
          continue;
        }
        const float v = AU * A[q];
        if (std::fabs(v) < tol()) {
          ++ma30i.NDROP;
          --ma30f.MINICN;
          --IFILL;
          continue;
        }
        if (ma30i.LBIG) ma30i.BIG = std::max(ma30i.BIG, std::fabs(v));
        const i32 jj = ICN[q];
        A[at] = v;
        ICN[at] = jj;
        ++at;
        ma30f.MINIRN = std::max(ma30f.MINIRN, NZCOL + LENC[jj] + 1);
        const i32 slot = IPC[jj] + LENC[jj];
        if (slot > LIRN || IRN[slot] != 0 || IPC[jj] <= 0) {
          // Room for the present entries and one for each pivot column row still to come,
          // including this one, as each can add at most one entry here. With NZPC = 4, t = 1 and
          // two entries that is 5. If even compression leaves less, the column takes what is free,
          // provided one more entry fits.
          i32 jroom = (NZPC - t) + LENC[jj];
          if (jroom >= DISPC) {
            compress_cols();
            if (jroom >= DISPC) {
              jroom = DISPC - 1;
              if (jroom <= LENC[jj]) {
                column_file_stop(false);
                return false;
              }
            }
          }
          const i32 newc = DISPC - jroom;
          const i32 oldc = IPC[jj];
          for (i32 p = 0; p < LENC[jj]; ++p) {
            IRN[newc + p] = IRN[oldc + p];
            IRN[oldc + p] = 0;
          }
          // The reserved tail has to read as free, or the next fill-in would move the column
          // again.
          for (i32 p = newc + LENC[jj]; p < DISPC; ++p) IRN[p] = 0;
          DISPC = newc;
          IPC[jj] = newc;
        }
        IRN[IPC[jj] + LENC[jj]] = I;
        ++LENC[jj];
        ++NZCOL;
      }
      LENR[I] += IFILL;
      NZROW += IFILL;
    } else {
      for (i32 q = PIVPOS + 1; q <= PIVPOS + LENPIV; ++q) {
        if (ICN[q] < 0) ICN[q] = -ICN[q];
      }
    }
  }
  NZCOL -= NZPC;
  for (i32 t = 0; t < NZPC; ++t) {
    const i32 p = IPC[JPIV] + t;
    const i32 I = IRN[p];
    IRN[p] = 0;
    // Rows return to the lists only now, when fill-in and dropping have settled their counts.
    if (active(I) > 0) row_add(I);
  }
  LENC[JPIV] = 0;
  IPC[JPIV] = -ISING;
  LASTR[IPIV] = PIVOT;
  if (LENPIV > 0) {
    NZROW -= LENPIV;
    const i32 o = IPTR[IPIV];
    for (i32 t = 1; t <= LENPIV; ++t) {
      const i32 jj = ICN[PIVPOS + t];
      // Puts back the saved IQ values; until this is done IQ holds positions in the pivot row.
      IQ[jj] = ICN[o + t - 1];
      ICN[o + t - 1] = 0;
    }
    IPTR[IPIV] = 0;
    for (i32 t = 1; t <= LENPIV; ++t) {
      const i32 jj = ICN[PIVPOS + t];
      if (LENC[jj] == 0) {
        IPC[jj] = 0;
      } else {
        col_add(jj);
      }
    }
  }
  return true;
}

bool Ma30a::block() {
  const i32 N = ILAST - ISTART + 1;
  // The block ends where the next one starts, so compression leaves the rows of later blocks
  // alone.
  const i32 ITOP = ILAST == NN ? LICN : IPTR[ILAST + 1] - 1;
  for (i32 i = ISTART; i <= ILAST; ++i) {
    LENRL[i] = 0;
    LENC[i] = 0;
    LASTR[i] = 0;
  }
  // The block holds ITOP - IACTIV + 1 entries and the column file needs a place for each. Six
  // entries with LIRN = 5 stop here and report MINIRN = 6.
  if (ITOP - IACTIV >= LIRN) {
    ma30f.MINIRN = ITOP - IACTIV + 1;
    PIVOT = ISTART - 1;
    column_file_stop(true);
    return false;
  }
  for (i32 i = ISTART; i <= ILAST; ++i) {
    for (i32 k = IPTR[i]; k < IPTR[i] + LENR[i]; ++k) ++LENC[ICN[k]];
  }
  {
    // Columns are laid against the top of the file. With LIRN = 10 and lengths 2 and 3 they start
    // at 6 and 8, which leaves 1 to 5 free for columns that move.
    i32 pos = LIRN + 1;
    for (i32 j = ILAST; j >= ISTART; --j) {
      pos -= LENC[j];
      IPC[j] = pos;
    }
    std::vector<i32> fill(static_cast<std::size_t>(N));
    for (i32 j = ISTART; j <= ILAST; ++j) fill[j - ISTART] = IPC[j] + LENC[j] - 1;
    for (i32 i = ISTART; i <= ILAST; ++i) {
      for (i32 k = IPTR[i]; k < IPTR[i] + LENR[i]; ++k) IRN[fill[ICN[k] - ISTART]--] = i;
    }
  }
  DISPC = IPC[ISTART];
  NZCOL = LIRN - DISPC + 1;
  ma30f.MINIRN = std::max(ma30f.MINIRN, NZCOL);
  NZMIN = 1;
  for (i32 k = 1; k <= N; ++k) {
    IFIRST[k] = 0;
    colhead[k] = 0;
  }
  // Members are added at the front, so going backwards leaves the lists in ascending order.
  for (i32 j = ILAST; j >= ISTART; --j) {
    if (LENC[j] == 0) {
      IPC[j] = 0;
    } else {
      col_add(j);
    }
  }
  for (i32 i = ILAST; i >= ISTART; --i) {
    if (LENR[i] == 0) {
      IPTR[i] = 0;
    } else {
      row_add(i);
    }
  }
  NZMIN = 1;
  for (PIVOT = ISTART; PIVOT <= ILAST; ++PIVOT) {
    float JCOST = static_cast<float>(N) * static_cast<float>(N);
    bool found = false;
    i32 IPIV = 0, JPIV = 0, IJPOS = 0;
    // The first pass takes only entries above U times the largest of their row. As U is at most
    // 0.9999, it normally finds nothing only if the active entries left are zeros or absent; the
    // second pass then accepts an entry of any size.
    for (int L = 1; L <= 2 && !found; ++L) {
      float PIVRAT = 0.0f;
      i32 ISRCH = 1;
      bool all_empty = true;
      bool stop = false;
      for (i32 nz = NZMIN; nz <= N && !stop; ++nz) {
        const float nzm1 = static_cast<float>(nz - 1);
        // With shorter rows and columns searched, a remaining entry costs at least (nz - 1)
        // squared, 4 for nz = 3. Once the rows of count nz are done as well, the bound used below
        // is nz (nz - 1), here 6.
        if (found && JCOST <= nzm1 * nzm1) break;
        if (IFIRST[nz] == 0 && (!use_cols || colhead[nz] == 0)) {
          if (L == 1 && all_empty) NZMIN = nz + 1;
          continue;
        }
        all_empty = false;
        for (i32 i = IFIRST[nz]; i != 0 && !stop; i = NEXTR[i]) {
          if (found && (JCOST <= nzm1 * nzm1 || ISRCH > MSRCH)) {
            stop = true;
            break;
          }
          const i32 k1 = IPTR[i] + LENRL[i], k2 = IPTR[i] + LENR[i] - 1;
          float amax = 0.0f;
          for (i32 k = k1; k <= k2; ++k) amax = std::max(amax, std::fabs(A[k]));
          const float au = amax * U;
          ++ISRCH;
          for (i32 k = k1; k <= k2; ++k) {
            const float mag = std::fabs(A[k]);
            if (L == 1 && mag <= au) continue;
            const i32 j = ICN[k];
            const float cost = nzm1 * static_cast<float>(LENC[j] - 1);
            if (cost > JCOST) continue;
            const float ratio = amax == 0.0f ? 0.0f : mag / amax;
            // On equal cost the larger relative magnitude wins, but with NSRCH above NN + 1 the
            // first candidate found is kept.
            if (cost == JCOST && (ratio <= PIVRAT || ma30i.NSRCH > NN + 1)) continue;
            JCOST = cost;
            IJPOS = k;
            IPIV = i;
            JPIV = j;
            PIVRAT = ratio;
            found = true;
            if (MSRCH > NN + 1 && JCOST <= nzm1 * nzm1) {
              stop = true;
              break;
            }
          }
        }
        if (stop) break;
        if (found && JCOST <= static_cast<float>(nz) * nzm1) break;
        if (MSRCH <= NN || !use_cols) continue;
        for (i32 j = colhead[nz]; j != 0 && !stop; j = NEXTC[j]) {
          for (i32 p = IPC[j]; p < IPC[j] + LENC[j]; ++p) {
            const i32 i = IRN[p];
            const float cost = nzm1 * static_cast<float>(active(i) - 1);
            if (!(cost < JCOST)) continue;
            const i32 k1 = IPTR[i] + LENRL[i], k2 = IPTR[i] + LENR[i] - 1;
            float amax = 0.0f;
            i32 kpos = 0;
            for (i32 k = k1; k <= k2; ++k) {
              amax = std::max(amax, std::fabs(A[k]));
              if (ICN[k] == j) kpos = k;
            }
            if (kpos == 0) continue;
            if (L == 1 && !(std::fabs(A[kpos]) > amax * U)) continue;
            JCOST = cost;
            IJPOS = kpos;
            IPIV = i;
            JPIV = j;
            if (amax != 0.0f) PIVRAT = std::fabs(A[kpos]) / amax;
            found = true;
            if (JCOST <= static_cast<float>(nz) * nzm1) {
              stop = true;
              break;
            }
          }
        }
      }
      if (!found && L == 1) {
        // A limit of N is not above NN, so the column search stays off for the rest of this block;
        // it is restored after the last pivot.
        MSRCH = N;
        --ma30f.IRANK;
      }
    }
    if (!found) {
      // The rest of the block is structurally singular.
      if (IFLAG != 2 && IFLAG != -5) IFLAG = 1;
      // The failed first pass already took one from the rank. With ILAST = 5 and PIVOT = 4 one
      // more goes here, two in all for the two rows left.
      ma30f.IRANK -= ILAST - PIVOT;
      if (ma30e.ABORT1) {
        structural_stop();
        return false;
      }
      singular_rest(ITOP);
      break;
    }
    if (!eliminate(IPIV, JPIV, IJPOS, ITOP)) return false;
  }
  MSRCH = ma30i.NSRCH;
  return true;
}

void Ma30a::run() {
  ma30i.NDROP = 0;
  ma30f.MINIRN = 0;
  ma30f.IRNCP = ma30f.ICNCP = 0;
  IFLAG = 0;
  ma30f.IRANK = NN;
  MSRCH = ma30i.NSRCH;
  MOREI = 0;
  // The negated test also catches a U that is not a number. Staying below 1 lets the largest entry
  // of a row pass the strict threshold test.
  if (!(U <= 0.9999f)) U = 0.9999f;
  if (U < 0.0f) U = 0.0f;
  ngma28a = ngma28a_t{0, -1, 0, -1};
  if (NN < 1) {
    // A matrix of no rows has no blocks to factorise: a program fault.
    message(" %% NumDiagBlocks problem");
    lu_error_stop("MA30AX", "E-NumDiagBlocks problem in MA30A", 15300);
  }
  IBEG = IDISP[1];
  IACTIV = IDISP[2];
  // The active matrix must fill the file from IDISP[2] to LICN, row after row without gaps. With
  // LICN = 100 and IDISP = 5, 81 there are 20 entries, and MINICN starts at 24.
  NZROW = LICN - IACTIV + 1;
  ma30f.MINICN = NZROW + IDISP[1] - 1;
  IPTR[1] = IACTIV;
  for (i32 i = 1; i < NN; ++i) IPTR[i + 1] = IPTR[i] + LENR[i];
  use_cols = ma30i.NSRCH > NN;
  rowprev.assign(static_cast<std::size_t>(NN) + 1, 0);
  colhead.assign(static_cast<std::size_t>(NN) + 1, 0);
  colprev.assign(static_cast<std::size_t>(NN) + 1, 0);
  {
    i32 rows = 0, nz = 0, block = 0;
    for (i32 i = 1; i <= NN; ++i) {
      ++rows;
      nz += LENR[i];
      ngma28a.totdiagnumnz += LENR[i];
      // A negative IP marks the last row of a block, and row NN ends the last one without a mark.
      // IP = 2, -1, 3 means rows 1 and 2, then row 3.
      if (IP[i] < 0 || i == NN) {
        ++block;
        if (rows > ngma28a.maxdiagnumrows) {
          ngma28a.maxdiagnumrows = rows;
          ngma28a.maxdiagnumnz = nz;
          ngma28a.maxdiagblocknumber = block;
        }
        rows = 0;
        nz = 0;
      }
    }
  }
  ISTART = 1;
  BLOCK = 0;
  while (ISTART <= NN) {
    ILAST = ISTART;
    while (ILAST < NN && IP[ILAST] >= 0) ++ILAST;
    ++BLOCK;
    PIVOT = ISTART;
    if (ILAST == ISTART) {
      if (!one_row_block()) return;
    } else {
      if (!block()) return;
    }
    // What is left of the finished block's area joins the free gap, giving the factors more room.
    if (ILAST < NN) IACTIV = IPTR[ILAST + 1];
    ISTART = ILAST + 1;
  }
  // Finish: singular marks, renumbering, permutations in pivot order.
  if (ma30f.IRANK != NN) {
    // Turns the remaining positive positions negative as well, because the renumbering and
    // permutation below take -IPC[j] as the position of column j.
    for (i32 j = 1; j <= NN; ++j) {
      if (IPC[j] < 0) continue;
      const i32 pos = IPC[j];
      IQ[pos] = -IQ[pos];
      IPC[j] = -pos;
    }
  }
  // Columns in the factors become pivot positions: if column 7 was the third pivot, IPC[7] is -3
  // and its entries get number 3.
  for (i32 k = IDISP[1]; k <= IBEG - 1; ++k) ICN[k] = -IPC[ICN[k]];
  std::vector<i32> t1(static_cast<std::size_t>(NN) + 1), t2(static_cast<std::size_t>(NN) + 1);
  for (i32 i = 1; i <= NN; ++i) {
    t1[LASTR[i]] = LENR[i];
    t2[LASTR[i]] = LENRL[i];
  }
  for (i32 i = 1; i <= NN; ++i) {
    LENR[i] = t1[i];
    LENRL[i] = t2[i];
  }
  for (i32 i = 1; i <= NN; ++i) t1[LASTR[i]] = std::abs(IP[i]);
  for (i32 i = 1; i <= NN; ++i) t2[-IPC[i]] = std::abs(IQ[i]);
  for (i32 i = 1; i <= NN; ++i) {
    // The sign belongs to the position, not to the row or column that moves there: it marks a
    // block end in IP and a singular pivot in IQ. Pivoting stays within a block, so block ends do
    // not shift.
    IP[i] = IP[i] < 0 ? -t1[i] : t1[i];
    IQ[i] = IQ[i] < 0 ? -t2[i] : t2[i];
  }
  IP[NN] = std::abs(IP[NN]);
  IDISP[2] = IBEG - 1;
}

}  // namespace

// ma30ax: pivots and factors of the diagonal blocks (see the file comment).
void ma30ax(i32 NN, i32* ICN, float* A, i32 LICN, i32* LENR, i32* LENRL, i32* IDISP, i32* IP, i32* IQ,
            i32* IRN, i32 LIRN, i32* LENC, i32* IFIRST, i32* LASTR, i32* NEXTR, i32* LASTC, i32* NEXTC,
            i32* IPTR, i32* IPC, float& U, i32& IFLAG) {
  using ints = Ma30a::ints;
  // The initialisers follow the order of the members, so a member added or moved must be matched
  // here. The three empty ones are the link vectors, which run sizes.
  Ma30a w{NN,           ints(ICN),   rt::one_based<float>(A),
          LICN,         ints(LENR),  ints(LENRL),
          ints(IDISP),  ints(IP),    ints(IQ),
          ints(IRN),    LIRN,        ints(LENC),
          ints(IFIRST), ints(LASTR), ints(NEXTR),
          ints(LASTC),  ints(NEXTC), ints(IPTR),
          ints(IPC),    U,           IFLAG,
          {},           {},          {}};
  w.run();
}

// ma30d: compresses one file (see compress_file).
void ma30d(float* A, i32* ICN, i32* IPTR, i32 N, i32& IACTIV, i32 ITOP, bool REALS) {
  // No lengths are passed, so a list without entries needs a pointer of 0 or one below IACTIV;
  // otherwise it would mark a place that is not its own.
  compress_file(rt::one_based<float>(A), rt::one_based<i32>(ICN), rt::one_based<i32>(IPTR), {}, N, IACTIV, ITOP, REALS);
}
