// Drivers of the older sparse LU path and their helpers: block lower
// triangular form with the storage split in place (mc23ax), permutation of a
// row-wise matrix in place by cycles (mc22a), a growth estimate (mc24a),
// analyse and factorise (ma28ax), new values into the kept structure by
// chains of swaps (ma28dx), refactorise (ma28bx) and solve (ma28c).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

namespace {

// " Error return from MA28A because" in columns 1 to 36, the text from 37.
void ma28a_line(const std::string& text) {
  std::string line = " Error return from MA28A because";
  line.resize(36, ' ');
  line += text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  lu_terminal(line);
}

// As ma28a_line, but the text starts in column 32.
void mc23_line(const std::string& text) {
  std::string line = "Error return from MC23A since ";
  line.resize(31, ' ');
  line += text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  lu_terminal(line);
}

}  // namespace

// Puts the settings back to the values their declarations give them; the result fields of the same
// structs are left as they are.
void bdma28() {
  ma28e.LP = 6;
  ma28e.MP = 6;
  ma28e.LBLOCK = true;
  ma28e.GROW = true;
  ma28f.EPS = 1.0e-4f;
  ma28f.ABORT1 = ma28f.ABORT2 = true;
  ma28h.TOL = 0.0f;
  ma28h.CGCE = 0.5f;
  ma28h.MAXIT = 16;
  ma28h.NSRCH = 32768;
  ma28h.ISTART = 0;
  ma28h.LBIG = true;
}

// Matters for direct calls of mc23ax only, since ma28ax sets both fields from its own settings
// before it calls.
void bdmc23() {
  mc23b.LP = 6;
  mc23b.ABORT = false;
}

// Finds a row order with a full diagonal (mc21a), then the diagonal blocks (mc13d), and splits the
// storage: entries inside blocks go to the end of A and ICN with new column numbers, the others
// stay at the front with old ones. On return IDISP[0] is the first position after the front part
// and IDISP[1] the first of the blocks. IDISP[0] is -1 for a singular pattern with ABORT set and
// -2 when room runs out.
void mc23ax(i32 N, i32* ICN, float* A, i32 LICN, i32* LENR, i32* IDISP, i32* IP, i32* IQ, i32* LENOFF, i32* IW,
            i32* IW1) {
  rt::one_based<i32> icn(ICN);
  rt::one_based<float> a(A);
  rt::one_based<i32> lenr(LENR);
  rt::one_based<i32> ip(IP);
  rt::one_based<i32> iq(IQ);
  rt::one_based<i32> lenoff(LENOFF);
  rt::one_based<i32> iw1a(IW1);      // row starts
  rt::one_based<i32> iw1b(IW1 + N);  // row starts in row-permuted order
  rt::one_based<i32> iwcol2(IW + N);
  rt::one_based<i32> iwcol4(IW + 3 * N);
  iw1a[1] = 1;
  for (i32 i = 1; i < N; ++i) iw1a[i + 1] = iw1a[i] + lenr[i];
  // LENOFF keeps the lengths by old row, because LENR is about to be put in the new row order.
  for (i32 i = 1; i <= N; ++i) lenoff[i] = lenr[i];
  IDISP[0] = iw1a[N] + lenr[N];
  i32 numnz = 0;
  mc21a(N, ICN, LICN, IW1, LENR, IP, numnz, IW);
  mc23b.NUMNZ = numnz;
  if (numnz != N && mc23b.ABORT) {
    mc23_line(" MATRIX IS STRUCTURALLY SINGULAR, RANK = " + lu_fmt_int(numnz, 6));
    IDISP[0] = -1;
    return;
  }
  // The entries do not move here: row ip[i] becomes row i merely by taking over its start and
  // length.
  for (i32 i = 1; i <= N; ++i) {
    iw1b[i] = iw1a[ip[i]];
    lenr[i] = lenoff[ip[i]];
  }
  i32 num = 0;
  mc13d(N, ICN, LICN, IW1 + N, LENR, IQ, IW + 3 * N, num, IW);
  mc23b.NUM = num;
  // With a single block nothing is gained by the transversal, so both orders become the identity
  // and the lengths return to the old order. lenoff[1] = -1 marks this case, and ma28dx tests for
  // it.
  if (num == 1) {
    for (i32 i = 1; i <= N; ++i) {
      lenr[i] = lenoff[i];
      ip[i] = i;
      iq[i] = i;
    }
    lenoff[1] = -1;
    mc23b.LARGE = N;
    const i32 nz = IDISP[0] - 1;
    IDISP[0] = 1;
    IDISP[1] = LICN - nz + 1;
    if (nz != LICN && nz > 0) {
      // Runs from the last entry down since the ranges may overlap. With LICN 10 and 7 entries,
      // positions 1 to 7 move to 4 to 10 and IDISP becomes 1 and 4; going upwards would overwrite
      // entry 4 before it was read.
      for (i32 k = nz; k >= 1; --k) {
        a[LICN - nz + k] = a[k];
        icn[LICN - nz + k] = icn[k];
      }
    }
    return;
  }
  // The composite row permutation (IW column 3, free after the components,
  // holds the old one; column 2 holds the inverse of IQ).
  rt::one_based<i32> tmp(IW + 2 * N);
  for (i32 i = 1; i <= N; ++i) tmp[i] = ip[i];
  // mc13d numbered rows already permuted by the transversal, so new row i is old row tmp[iq[i]].
  // IQ itself serves as the column order.
  for (i32 i = 1; i <= N; ++i) ip[i] = tmp[iq[i]];
  i32 ibeg = LICN + 1, iend = LICN + 1;
  mc23b.LARGE = 0;
  // Closes the holes (column 0) left by moved entries, keeping the order of the rest. ibeg is the
  // lowest hole, so nothing in front of it has to be touched.
  auto compress_front = [&]() {
    i32 pos = ibeg;
    for (i32 k = ibeg; k <= IDISP[0] - 1; ++k) {
      if (icn[k] == 0) continue;
      a[pos] = a[k];
      icn[pos] = icn[k];
      ++pos;
    }
    IDISP[0] = pos;
  };
  // Blocks and rows are taken from last to first because the back part grows downwards; it then
  // ends up in rising row order.
  for (i32 k = num; k >= 1; --k) {
    const i32 i1 = iwcol4[k];
    const i32 i2 = k == num ? N : iwcol4[k + 1] - 1;
    mc23b.LARGE = std::max(mc23b.LARGE, i2 - i1 + 1);
    for (i32 inew = i2; inew >= i1; --inew) {
      const i32 iold = ip[inew];
      // Asks for room for the whole row, before it is known how many entries move. With LICN 10
      // and 8 entries, IDISP[0] is 9 and iend 11, so 2 places are free and a row of 3 forces a
      // compression first.
      if (iend - IDISP[0] < lenoff[iold]) {
        if (IDISP[0] - 1 >= ibeg) compress_front();
        if (iend - IDISP[0] < lenoff[iold]) {
          mc23_line(" LICN NOT BIG ENOUGH INCREASE BY " + lu_fmt_int(N, 6));
          IDISP[0] = -2;
          return;
        }
        ibeg = LICN + 1;
        iw1a[1] = 1;
        // The compression shifted the rows, so their starts are rebuilt from what each still has
        // at the front. This works because lenoff is reduced as soon as a row has been moved.
        for (i32 i = 1; i < N; ++i) iw1a[i + 1] = iw1a[i] + lenoff[i];
      }
      i32 moved = 0;
      const i32 s = iw1a[iold];
      // Read backwards and stored downwards, the entries keep their order within the row.
      for (i32 p = s + lenoff[iold] - 1; p >= s; --p) {
        const i32 jnew = iwcol2[icn[p]];
        // A column before the block's first one belongs to an earlier block, so the entry stays in
        // the front part.
        if (jnew < i1) continue;
        --iend;
        a[iend] = a[p];
        icn[iend] = jnew;
        ibeg = std::min(ibeg, p);
        icn[p] = 0;
        ++moved;
      }
      lenoff[iold] -= moved;
      lenr[inew] = moved;
    }
    // A minus sign on the last row of a block marks the block's end, which is why readers of IP
    // take its absolute value.
    ip[i2] = -ip[i2];
  }
  // The final block carries no mark: three blocks leave two negative entries, and a count raised
  // at each mark ends at 3.
  ip[N] = -ip[N];
  IDISP[1] = iend;
  if (ibeg <= LICN) compress_front();
}

// Puts rows in the order of IP and renumbers columns by the inverse of IQ, ignoring their signs,
// without a second copy of the matrix. IW needs 2N places and IW1 one for each entry.
void mc22a(i32 N, i32* ICN, float* A, i32 NZ, i32* LENROW, const i32* IP, const i32* IQ, i32* IW, i32* IW1) {
  if (NZ <= 0 || N <= 0) return;
  rt::one_based<i32> icn(ICN);
  rt::one_based<float> a(A);
  rt::one_based<i32> lenrow(LENROW);
  rt::one_based<const i32> ip(IP);
  rt::one_based<const i32> iq(IQ);
  rt::one_based<i32> iwa(IW);
  rt::one_based<i32> iwb(IW + N);
  rt::one_based<i32> iw1(IW1);
  iwa[1] = 1;
  // The old lengths are saved because lenrow is overwritten in the new order below.
  iwb[1] = lenrow[1];
  for (i32 i = 2; i <= N; ++i) {
    iwa[i] = iwa[i - 1] + lenrow[i - 1];
    iwb[i] = lenrow[i];
  }
  i32 jj = 1;
  for (i32 i = 1; i <= N; ++i) {
    const i32 iold = std::abs(ip[i]);
    const i32 length = iwb[iold];
    lenrow[i] = length;
    if (length == 0) continue;
    // Old rows of 2 and 3 entries in the order 2, 1 get the offsets 3 - 1 = 2 for row 2 and 1 - 4
    // = -3 for row 1. A place plus the offset of the row that belongs there gives the place to
    // fetch from.
    iwa[iold] = iwa[iold] - jj;  // offset from the new start to the old start
    const i32 j2 = jj + length - 1;
    for (i32 j = jj; j <= j2; ++j) iw1[j] = iold;
    jj = j2 + 1;
  }
  // The saved lengths are used up, so the same room now holds the inverse column order.
  for (i32 i = 1; i <= N; ++i) iwb[std::abs(iq[i])] = i;
  for (i32 i = 1; i <= NZ; ++i) {
    const i32 iold = iw1[i];
    if (iold == 0) continue;
    const i32 ipos0 = iwa[iold];
    // The row stays in place, and only its column number changes.
    if (ipos0 == 0) {
      icn[i] = iwb[icn[i]];
      iw1[i] = 0;
      continue;
    }
    const float aval = a[i];
    const i32 ival = icn[i];
    i32 ipos = i;
    i32 jnum = iold;
    // Follows one cycle, filling each place from its source until the source is the start, whose
    // entry was saved first. In the example above the places run 1, 3, 5, 2, 4, and place 4 gets
    // the saved entry. Zeroing iw1 keeps the outer loop from moving a filled place again.
    for (i32 guard = 0; guard < NZ; ++guard) {
      const i32 inew = ipos + iwa[jnum];
      if (inew == i) break;
      a[ipos] = a[inew];
      icn[ipos] = iwb[icn[inew]];
      iw1[ipos] = 0;
      ipos = inew;
      jnum = iw1[ipos];
    }
    a[ipos] = aval;
    icn[ipos] = iwb[ival];
    iw1[ipos] = 0;
  }
}

// Leaves in W[0] the largest row sum of absolute values in L times the largest absolute value
// right of a pivot in U. Row sums of 0.5 and 2 with a largest U entry of 3 give 6. The pivots are
// left out, and rows must lie one after another from element 1, so callers pass ICN and A shifted
// to the start of the factors.
void mc24a(i32 N, const i32* ICN, const float* A, i32 /*LICN*/, const i32* LENR, const i32* LENRL, float* W) {
  rt::one_based<const i32> icn(ICN);
  rt::one_based<const float> a(A);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<const i32> lenrl(LENRL);
  rt::one_based<float> w(W);
  if (N < 1) {
    w[1] = 0.0f;
    return;
  }
  for (i32 i = 1; i <= N; ++i) w[i] = 0.0f;
  float amaxl = 0.0f;
  i32 j0 = 1;
  for (i32 i = 1; i <= N; ++i) {
    if (lenr[i] == 0) continue;
    const i32 j2 = j0 + lenr[i] - 1;
    if (lenrl[i] > 0) {
      float rowl = 0.0f;
      for (i32 j = j0; j <= j0 + lenrl[i] - 1; ++j) rowl += std::fabs(a[j]);
      amaxl = std::max(amaxl, rowl);
    }
    const i32 pivpos = j0 + lenrl[i];
    for (i32 j = pivpos + 1; j <= j2; ++j) w[icn[j]] = std::max(w[icn[j]], std::fabs(a[j]));
    j0 = j2 + 1;
  }
  float amaxu = 0.0f;
  for (i32 i = 1; i <= N; ++i) amaxu = std::max(amaxu, w[i]);
  w[1] = amaxl * amaxu;
}

// Copies its settings down to the ma30 and mc23 structs, checks the input, sorts it by rows, adds
// up duplicates, splits off the blocks, factorises, and then permutes the part outside the blocks.
// IKEEP's columns end as row lengths, row order, column order, lengths of L and lengths outside
// the blocks, which ma28bx and ma28c read back.
void ma28ax(i32 N, i32 NZ, float* A, i32 LICN, i32* IRN, i32 LIRN, i32* ICN, float U, i32* IKEEP, i32* IW, float* W,
            i32& IFLAG) {
  ma30i.TOL = ma28h.TOL;
  ma30i.LBIG = ma28h.LBIG;
  ma30i.NSRCH = ma28h.NSRCH;
  ma30e.ABORT1 = ma28f.ABORT1;
  mc23b.ABORT = ma28f.ABORT1;
  ma30e.ABORT2 = ma28f.ABORT2;
  ma30e.LP = ma28e.LP;
  mc23b.LP = ma28e.LP;
  IFLAG = 0;
  // ma30ax takes the pivot threshold by reference, so it gets a copy.
  float upriv = U;
  if (N < 1) {
    IFLAG = -8;
    ma28a_line("N OUT OF RANGE = " + lu_fmt_int(N, 10));
    return;
  }
  if (NZ < 1) {
    IFLAG = -9;
    ma28a_line("NZ NON POSITIVE = " + lu_fmt_int(NZ, 10));
    return;
  }
  if (LICN < NZ) {
    IFLAG = -10;
    ma28a_line("LICN TOO SMALL = " + lu_fmt_int(LICN, 10));
    return;
  }
  if (LIRN < NZ) {
    IFLAG = -11;
    ma28a_line("LIRN TOO SMALL = " + lu_fmt_int(LIRN, 10));
    return;
  }
  rt::one_based<float> a(A);
  rt::one_based<i32> irn(IRN);
  rt::one_based<i32> icn(ICN);
  // Goes through all entries before returning, so every bad one is listed; the test on IFLAG
  // prints the heading once.
  for (i32 k = 1; k <= NZ; ++k) {
    if (irn[k] >= 1 && irn[k] <= N && icn[k] >= 1 && icn[k] <= N) continue;
    if (IFLAG != -12) lu_terminal("\\\\n Error return from MA28A because indices found out of range.\\\\n");
    IFLAG = -12;
    lu_terminal(" Element number " + std::to_string(k) + " with value " + lu_real_text(a[k]) + " is out of range with");
    lu_terminal("  indices " + std::to_string(irn[k]) + " and " + std::to_string(icn[k]) + ".");
  }
  if (IFLAG < 0) return;
  // Columns of IKEEP (N by 5) and IW (N by 8).
  auto ik = [&](int c) { return IKEEP + (c - 1) * N; };
  auto iwc = [&](int c) { return IW + (c - 1) * N; };
  // Sort by rows: the row index is the key.
  mc20a(N, NZ, A, ICN, iwc(1), IRN, 0);
  rt::one_based<i32> rowstart(iwc(1));
  // Columns 2 and 3 of IKEEP are scratch here and receive the permutations later; column 1 already
  // collects the final row lengths.
  rt::one_based<i32> cnt(ik(1));
  rt::one_based<i32> seen(ik(2));
  rt::one_based<i32> place(ik(3));
  for (i32 i = 1; i <= N; ++i) {
    cnt[i] = 0;
    seen[i] = 0;
  }
  ma28h.THEMAX = 0.0f;
  i32 ndup = 0;
  i32 out = 0;
  for (i32 i = 1; i <= N; ++i) {
    const i32 s = rowstart[i];
    const i32 e = i < N ? rowstart[i + 1] - 1 : NZ;
    for (i32 k = s; k <= e; ++k) {
      const float v = a[k];
      // Taken over the values before and after adding: 3 and -2 in one position leave 1 but a
      // THEMAX of 3.
      ma28h.THEMAX = std::max(ma28h.THEMAX, std::fabs(v));
      const i32 j = icn[k];
      // seen holds the last row that met column j, so it needs no clearing between rows. A repeat
      // is added to the first entry, and since out never passes k, closing the gaps overwrites
      // nothing unread.
      if (seen[j] == i) {
        const i32 first = place[j];
        lu_terminal("\\\\n Duplicate element in position " + std::to_string(i) + ", " + std::to_string(j) +
                    " with value " + lu_real_text(v) + ".");
        a[first] += v;
        ma28h.THEMAX = std::max(ma28h.THEMAX, std::fabs(a[first]));
        ++ndup;
        continue;
      }
      seen[j] = i;
      ++out;
      place[j] = out;
      a[out] = v;
      icn[out] = j;
      ++cnt[i];
    }
  }
  const i32 nzc = NZ - ndup;
  i32* idisp = ma28g.IDISP;
  if (ma28e.LBLOCK) {
    mc23ax(N, ICN, A, LICN, ik(1), idisp, ik(2), ik(3), ik(5), IW + 2 * N, IW);
    if (idisp[0] <= 0) {
      IFLAG = idisp[0] == -1 ? -1 : -7;
      ma28a_line(IFLAG == -1 ? "ERROR RETURN FROM MC23A/AD" : "ERROR RETURN FROM MC23A/AD");
      return;
    }
  } else {
    // Without the block form the layout is made the same as mc23ax gives for a single block, so
    // the later steps need not tell them apart.
    for (i32 k = nzc; k >= 1; --k) {
      a[LICN - nzc + k] = a[k];
      icn[LICN - nzc + k] = icn[k];
    }
    idisp[0] = 1;
    idisp[1] = LICN - nzc + 1;
    for (i32 i = 1; i <= N; ++i) {
      ik(2)[i - 1] = i;
      ik(3)[i - 1] = i;
    }
    ik(5)[0] = -1;
  }
  if (ma28h.LBIG) ma30i.BIG = ma28h.THEMAX;
  // Only below NSRCH do the list arrays get columns of their own. Otherwise both point to column 1
  // of IW, which is also handed over as the last work array.
  const bool lists = N < ma28h.NSRCH;
  i32* lastc = lists ? iwc(6) : iwc(1);
  i32* nextc = lists ? iwc(7) : iwc(1);
  i32* iptr = lists ? iwc(8) : iwc(6);
  ma30ax(N, ICN, A, LICN, ik(1), ik(4), idisp, ik(2), ik(3), IRN, LIRN, iwc(2), iwc(3), iwc(4), iwc(5), lastc,
         nextc, iptr, iwc(1), upriv, IFLAG);
  // The input itself has to fit, so the least sizes reported are never below NZ.
  ma28f.MINIRN = std::max(NZ, ma30f.MINIRN);
  ma28f.MINICN = std::max(NZ, ma30f.MINICN);
  ma28f.IRNCP = ma30f.IRNCP;
  ma28f.ICNCP = ma30f.ICNCP;
  ma28f.IRANK = ma30f.IRANK;
  ma28h.NDROP = ma30i.NDROP;
  if (ma28h.LBIG) ma28h.BIG = ma30i.BIG;
  if (IFLAG < 0) {
    ma28a_line("ERROR RETURN FROM MA30A/AD");
    return;
  }
  // mc23ax left the front part in old row order with old column numbers. IRN serves as scratch
  // here.
  if (idisp[0] > 1) mc22a(N, ICN, A, idisp[0] - 1, ik(5), ik(2), ik(3), IW, IRN);
  if (ma28e.GROW) {
    mc24a(N, ICN + idisp[0] - 1, A + idisp[0] - 1, LICN - idisp[0] + 1, ik(1), ik(4), W);
    W[0] += ma28h.THEMAX;
    if (N > 1) W[1] = ma28h.THEMAX;
  }
  // Set last: despite the negative flag, the factors are complete, with duplicates summed.
  if (ndup > 0) IFLAG = -14;
}

// Spreads new values, given in the order of IVECT and JVECT, over the kept structure inside the
// same array A. A value stored on top of one not yet placed pushes that one out, and it is placed
// next. A negative ICN marks a filled position until the end.
void ma28dx(i32 N, float* A, i32 /*LICN*/, const i32* IVECT, const i32* JVECT, i32 NZ, i32* ICN, const i32* LENR,
            const i32* LENRL, const i32* LENOFF, const i32* IP, const i32* IQ, i32* IW1, i32* IW, float& W1,
            i32& IFLAG) {
  rt::one_based<float> a(A);
  rt::one_based<i32> icn(ICN);
  rt::one_based<const i32> ivect(IVECT);
  rt::one_based<const i32> jvect(JVECT);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<const i32> lenrl(LENRL);
  rt::one_based<const i32> lenoff(LENOFF);
  rt::one_based<const i32> ip(IP);
  rt::one_based<const i32> iq(IQ);
  rt::one_based<i32> invrow(IW1);
  rt::one_based<i32> invcol(IW1 + N);
  rt::one_based<i32> blk(IW1 + 2 * N);
  rt::one_based<i32> offstart(IW);
  rt::one_based<i32> facstart(IW + N);
  const i32* idisp = ma28g.IDISP;
  const bool oneblock = lenoff[1] < 0;
  i32 b = 1;
  for (i32 i = 1; i <= N; ++i) {
    // IP of 3, -1, 2 gives the block numbers 1, 1, 2.
    blk[i] = b;
    if (ip[i] < 0) ++b;
    invrow[std::abs(ip[i])] = i;
    invcol[std::abs(iq[i])] = i;
  }
  if (!oneblock) {
    offstart[1] = 1;
    for (i32 i = 2; i <= N; ++i) offstart[i] = offstart[i - 1] + lenoff[i - 1];
  }
  facstart[1] = idisp[0];
  for (i32 i = 2; i <= N; ++i) facstart[i] = facstart[i - 1] + lenr[i - 1];
  IFLAG = 0;
  bool error = false;
  for (i32 i = 1; i <= NZ && !error; ++i) {
    // An earlier chain filled this position and carried its incoming value on, so there is nothing
    // left to place.
    if (i <= idisp[1] && icn[i] < 0) continue;
    i32 iold = ivect[i], jold = jvect[i];
    float aa = a[i];
    for (i32 link = 0; link < NZ; ++link) {
      if (iold < 1 || iold > N || jold < 1 || jold > N) {
        IFLAG = -12;
        lu_terminal("\\\\n Element " + std::to_string(i) + " with value " + lu_real_text(aa) + " has");
        lu_terminal("  indices " + std::to_string(iold) + ", " + std::to_string(jold) + " which are out of range.");
        error = true;
        break;
      }
      const i32 inew = invrow[iold], jnew = invcol[jold];
      i32 midpt = 0;
      // Above the diagonal blocks the structure has no place for an entry.
      if (blk[inew] < blk[jnew]) {
        IFLAG = -13;
        lu_terminal("\\\\n (Is nonzero " + std::to_string(iold) + ", " + std::to_string(jold) +
                    " in zero off-diagonal block.)");
        error = true;
        break;
      }
      if (blk[inew] > blk[jnew]) {
        for (i32 k = offstart[inew]; k < offstart[inew] + lenoff[inew]; ++k) {
          if (std::abs(icn[k]) == jnew) {
            midpt = k;
            break;
          }
        }
      } else if (inew <= jnew) {
        const i32 s = facstart[inew] + lenrl[inew];
        for (i32 k = s; k < facstart[inew] + lenr[inew]; ++k) {
          if (std::abs(icn[k]) == jnew) {
            midpt = k;
            break;
          }
        }
      } else {
        // The binary search relies on the column numbers in the L part of a row rising; the other
        // two parts are searched from end to end.
        i32 j1 = facstart[inew], j2 = facstart[inew] + lenrl[inew];
        for (i32 h = 0; h < N && j1 < j2; ++h) {
          const i32 m = (j1 + j2) / 2;
          const i32 c = std::abs(icn[m]);
          if (c == jnew) {
            midpt = m;
            break;
          }
          if (jnew < c) {
            j2 = m;
          } else {
            j1 = m + 1;
          }
        }
      }
      if (midpt == 0) {
        IFLAG = -13;
        lu_terminal("\\\\n (Element " + std::to_string(iold) + ", " + std::to_string(jold) + " was not in L/U pattern.)");
        error = true;
        break;
      }
      // A second value for the same position is added. IFLAG = N + 1 reports this to ma28bx
      // without counting as an error.
      if (icn[midpt] < 0) {
        a[midpt] += aa;
        IFLAG = N + 1;
        break;
      }
      // The chain ends where no unread input is lost: beyond NZ there was none, and up to i it has
      // been taken. With NZ = 6, value 1 may go to 4 and value 4 to 9, where the chain stops; when
      // i reaches 4, the mark makes the loop skip it.
      if (midpt > NZ || midpt <= i) {
        a[midpt] = aa;
        icn[midpt] = -icn[midpt];
        break;
      }
      const float next = a[midpt];
      const i32 ni = ivect[midpt], nj = jvect[midpt];
      a[midpt] = aa;
      icn[midpt] = -icn[midpt];
      aa = next;
      iold = ni;
      jold = nj;
    }
  }
  W1 = 0.0f;
  // Runs after an error too, so the signs of ICN are restored. Positions that got no value, such
  // as fill-in, must start at zero for the refactorisation.
  for (i32 k = 1; k <= idisp[1]; ++k) {
    if (icn[k] < 0) {
      icn[k] = -icn[k];
      W1 = std::max(W1, std::fabs(a[k]));
    } else {
      a[k] = 0.0f;
    }
  }
}

// Needs the IKEEP, ICN and IDISP of an earlier ma28ax and the same pattern. A holds the new values
// on entry and is overwritten by the factors.
void ma28bx(i32 N, i32 NZ, float* A, i32 LICN, const i32* IVECT, const i32* JVECT, i32* ICN, const i32* IKEEP,
            i32* IW, float* W, i32& IFLAG) {
  // Entries dropped during the analysis have no place in the structure, so new values cannot be
  // put into it.
  if (ma28h.NDROP != 0) {
    IFLAG = -15;
    lu_terminal("\\\\n Error return from MA28B with IFLAG " + std::to_string(-15) + ".\\\\n " +
                std::to_string(ma28h.NDROP) + " entries dropped from structure by MA28A.");
    return;
  }
  IFLAG = 0;
  ma30e.LP = ma28e.MP;
  ma30g.EPS = ma28f.EPS;
  if (N <= 0) {
    IFLAG = -11;
    return;
  }
  if (NZ <= 0) {
    IFLAG = -10;
    return;
  }
  if (LICN < NZ) {
    IFLAG = -9;
    return;
  }
  auto ik = [&](int c) { return IKEEP + (c - 1) * N; };
  float w1 = 0.0f;
  ma28dx(N, A, LICN, IVECT, JVECT, NZ, ICN, ik(1), ik(4), ik(5), ik(2), ik(3), IW + 2 * N, IW, w1, IFLAG);
  W[0] = w1;
  ma28h.THEMAX = w1;
  if (ma28h.LBIG) ma30i.BIG = ma28h.THEMAX;
  if (IFLAG < 0) return;
  // The note about duplicates is kept aside, because IFLAG is passed on to ma30bx.
  const i32 idup = IFLAG;
  ma30bx(N, ICN, A, LICN, ik(1), ik(4), ma28g.IDISP, ik(2), ik(3), W, IW, IFLAG);
  ma28f.RMIN = ma30g.RMIN;
  if (IFLAG < 0) {
    IFLAG = -2;
    return;
  }
  if (ma28e.GROW) {
    mc24a(N, ICN + ma28g.IDISP[0] - 1, A + ma28g.IDISP[0] - 1, LICN - ma28g.IDISP[0] + 1, ik(1), ik(4), W);
    W[0] += ma28h.THEMAX;
    if (N > 1) W[1] = ma28h.THEMAX;
  }
  if (idup == N + 1 && IFLAG >= 0) IFLAG = -14;
}

// Takes the block limits from ma28g, so the factors must belong to the latest analysis.
void ma28c(i32 N, float* A, i32 LICN, const i32* ICN, i32* IKEEP, float* RHS, float* W, i32 MTYPE) {
  auto ik = [&](int c) { return IKEEP + (c - 1) * N; };
  ma30c(N, ICN, A, LICN, ik(1), ik(4), ik(5), ma28g.IDISP, ik(2), ik(3), RHS, W, MTYPE);
  ma28f.RESID = ma30h.RESID;
}
