// Entry and exit dumps of the one-block kernels (print levels 3 and 4).
// Arrays are passed as pointers to element 1.
#include "solver/lu/lu_dumps.h"

#include <algorithm>
#include <vector>

#include "solver/base/numfmt.h"
#include "solver/base/one_based.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

// Writes at the cursor and moves it past the text. The padding must come first: after a tab beyond
// the end of the line, replace would start outside the string. The replaced count stops at the end
// of the line, so text put after a tab backwards overwrites what is there and the rest is
// appended.
lu_record& lu_record::put(std::string_view s) {
  if (cursor_ > line_.size()) line_.resize(cursor_, ' ');
  line_.replace(cursor_, std::min(s.size(), line_.size() - cursor_), s);
  cursor_ += s.size();
  return *this;
}
// Columns count from 1, as in a format's T descriptor, while the cursor counts from 0: tab(13)
// sets the cursor to 12. Anything below 1 goes to the start of the line. No blanks are added until
// something is put, so a tab at the end leaves no trailing blanks.
lu_record& lu_record::tab(int column) {
  cursor_ = static_cast<std::size_t>(std::max(column, 1) - 1);
  return *this;
}
lu_record& lu_record::i(long long v, int w) { return put(rt::fmt_i(v, w)); }
lu_record& lu_record::e(double v, int w, int d) { return put(rt::fmt_e(v, w, d, 0, 1)); }
lu_record& lu_record::f(double v, int w, int d) { return put(rt::fmt_f(v, w, d)); }

namespace {
// Both forms end in lu_unit_line, so the dumps follow the sink set there, and a unit of 0 or less
// prints nothing.
void out(i32 unit, const lu_record& r) { lu_unit_line(unit, r.str().c_str()); }
void out(i32 unit, const std::string& s) { lu_unit_line(unit, s.c_str()); }
}  // namespace

// Prints count integers, per_line to a line, with the values of each line starting at column col.
// The head stands on the first line alone, and any part of it from col on is overwritten: " IP = "
// has 6 characters, so with col 6 the first field covers its last blank. A count of 0 still prints
// the head.
void lu_dump_ints(i32 unit, std::string_view head, int col, const i32* v, i32 count, int per_line, int w) {
  lu_record r;
  r.put(head).tab(col);
  for (i32 k = 0; k < count; ++k) {
    // The full line goes out before the next value rather than after the last one, so a count that
    // is a multiple of per_line leaves no empty line: 20 values at 10 a line flush at k = 10 and
    // after the loop.
    if (k > 0 && k % per_line == 0) {
      out(unit, r);
      r = lu_record();
      r.tab(col);
    }
    r.i(v[k], w);
  }
  out(unit, r);
}

// Prints value and index side by side, three pairs of 12 + 5 columns to a line. The callers choose
// col to follow the head: " Column" and a 5-wide number fill 12 columns, hence 13, and " of U" or
// " of L" adds 5 more, hence 18.
void lu_dump_pairs(i32 unit, const std::string& head, int col, const float* a, const i32* ind, i32 count) {
  lu_record r;
  r.put(head).tab(col);
  for (i32 k = 0; k < count; ++k) {
    if (k > 0 && k % 3 == 0) {
      out(unit, r);
      r = lu_record();
      r.tab(col);
    }
    r.e(a[k], 12, 4).i(ind[k], 5);
  }
  out(unit, r);
}

// The matrix comes by columns: IQ(j) is the position in A and IRN where column j starts. Below
// level 4 just column 1 is printed, or none when N is 0.
void ma50a_entry_dump(i32 mp, i32 level, i32 M, i32 N, i32 NE, i32 LA, const float* CNTL, const i32* ICNTL,
                      const float* A, const i32* IRN, const i32* IQ, const i32* IP, const i32* IFIRST) {
  out(mp, std::string());
  out(mp, lu_record().put(" Entering MA50A with M =").i(M, 6).put(" N =").i(N, 6).put(" NE =").i(NE, 8).put(" LA =").i(LA, 8));
  lu_record c;
  c.put(" CNTL =");
  for (int k = 0; k < 4; ++k) c.e(CNTL[k], 10, 2);
  out(mp, c);
  lu_record ic;
  ic.put(" ICNTL =");
  for (int k = 0; k < 7; ++k) ic.i(ICNTL[k], 4);
  out(mp, ic);
  const i32 last = level >= 4 ? N : std::min<i32>(1, N);
  for (i32 j = 1; j <= last; ++j) {
    const i32 beg = IQ[j - 1];
    // IQ has no entry behind column N to mark its end, so the last column ends at NE. With IQ = 1,
    // 4 and NE = 5, column 1 takes positions 1 to 3 and column 2 takes 4 and 5.
    const i32 end = j < N ? IQ[j] - 1 : NE;
    if (end < beg) continue;
    lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5), 13, A + beg - 1, IRN + beg - 1, end - beg + 1);
  }
  // This is ICNTL(7); IP and IFIRST are read here for the value 2 alone.
  if (ICNTL[6] == 2) {
    lu_dump_ints(mp, " IP = ", 10, IP, M, 10, 7);
    lu_dump_ints(mp, " IFIRST = ", 10, IFIRST, N, 10, 7);
  }
}

void ma50a_exit_dump(i32 mp, i32 level, i32 M, i32 N, i32 NP, float RINFO, const i32* INFO, const i32* IP,
                     const i32* IQ) {
  out(mp, lu_record().put(" Leaving MA50A with NP =").i(NP, 6).put(" RINFO =").f(RINFO, 12, 1));
  lu_record r;
  r.put(" INFO =");
  for (int k = 0; k < 7; ++k) r.i(INFO[k], 8);
  out(mp, r);
  if (level >= 4) {
    lu_dump_ints(mp, " IP = ", 6, IP, M, 10, 7);
    lu_dump_ints(mp, " IQ = ", 6, IQ, N, 10, 7);
  }
}

// Like the entry dump of MA50A, but the column starts are in IPTRA and the arrays are left out
// entirely below level 4.
void ma50b_entry_dump(i32 mp, i32 level, i32 M, i32 N, i32 NE, i32 JOB, i32 LFACT, i32 NP, const float* CNTL,
                      const i32* ICNTL, const i32* IP, const i32* IQ, const float* AA, const i32* IRNA,
                      const i32* IPTRA) {
  out(mp, std::string());
  out(mp, lu_record().put(" Entering MA50B with M =").i(M, 6).put(" N =").i(N, 6).put(" NE =").i(NE, 8).put(" JOB =").i(JOB, 3));
  out(mp, lu_record().put(" LFACT =").i(LFACT, 8).put(" NP =").i(NP, 7));
  lu_record c;
  c.put(" CNTL =");
  for (int k = 0; k < 4; ++k) c.e(CNTL[k], 10, 2);
  out(mp, c);
  lu_record ic;
  ic.put(" ICNTL =");
  for (int k = 0; k < 7; ++k) ic.i(ICNTL[k], 8);
  out(mp, ic);
  if (level < 4) return;
  lu_dump_ints(mp, " IP = ", 6, IP, M, 10, 7);
  // An IQ whose first element is not positive is not taken as a list of N columns: that one
  // element is printed and nothing behind it is read.
  if (IQ[0] > 0) {
    lu_dump_ints(mp, " IQ = ", 6, IQ, N, 10, 7);
  } else {
    lu_dump_ints(mp, " IQ = ", 6, IQ, 1, 1, 7);
  }
  for (i32 j = 1; j <= N; ++j) {
    const i32 beg = IPTRA[j - 1];
    const i32 end = j < N ? IPTRA[j] - 1 : NE;
    if (end < beg) continue;
    lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5), 13, AA + beg - 1, IRNA + beg - 1, end - beg + 1);
  }
}

// Walks the factors in the order they are stored: for each column its part of U, then its part of
// L, and behind the last column the full part. IPTRU(j) and IPTRL(j) are the last positions of the
// two parts, so a column's start follows from the end of the one before.
void ma50b_exit_dump(i32 mp, i32 level, i32 M, i32 N, i32 JOB, i32 NP, float RINFO, const i32* INFO, const i32* IP,
                     const float* FACT, const i32* IRNF, const i32* IPTRL, const i32* IPTRU) {
  out(mp, lu_record().put(" Leaving MA50B with IRNF(2) =").i(IRNF[1], 6).put(" RINFO =").f(RINFO, 12, 1));
  lu_record r;
  r.put(" INFO(1) =").i(INFO[0], 3).put(" INFO(4:7) =");
  for (int k = 3; k < 7; ++k) r.i(INFO[k], 8);
  out(mp, r);
  if (level < 4) return;
  if (JOB != 2) lu_dump_ints(mp, " IP = ", 6, IP, M, 10, 7);
  // Positions 1 and 2 come before the first column, and IRNF(2) holds the row count of the full
  // part. With IPTRU(1) = 4 and IPTRL(1) = 7, U of column 1 is at 3 to 4, L at 5 to 7, and column
  // 2 starts at 8.
  i32 prev = 2;
  for (i32 j = 1; j <= N; ++j) {
    const i32 ubeg = prev + 1, uend = IPTRU[j - 1], lend = IPTRL[j - 1];
    if (uend >= ubeg) {
      lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5) + " of U", 18, FACT + ubeg - 1, IRNF + ubeg - 1, uend - ubeg + 1);
    }
    // FACT + uend already points to position uend + 1, the first of L, because the pointers stand
    // at element 1.
    if (lend > uend) {
      lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5) + " of L", 18, FACT + uend, IRNF + uend, lend - uend);
    }
    // This has to happen for empty columns too, since the next column's U is found from it.
    prev = lend;
  }
  // The full part has mf rows and one column for each of the N - NP columns beyond NP. Leaving
  // when either is below 1 also keeps IPTRL[N - 1] from being read for N = 0.
  const i32 mf = IRNF[1], nf = N - NP;
  if (mf < 1 || nf < 1) return;
  // f is the last position of the sparse columns. Behind it IRNF holds mf row indices and then nf
  // pivot entries, while FACT holds the mf by nf reals at the same starting point.
  const i32 f = IPTRL[N - 1];
  out(mp, std::string(" Full part"));
  lu_record piv;
  for (i32 k = 0; k < nf; ++k) {
    if (k > 0 && k % 6 == 0) {
      out(mp, piv);
      piv = lu_record();
    }
    piv.i(IRNF[f + mf + k], 12);
  }
  out(mp, piv);
  // The reals are stored by columns but printed by rows, each row led by its index. Continuation
  // lines start with 4 blanks, the width of that index, to keep the columns aligned.
  for (i32 i = 1; i <= mf; ++i) {
    lu_record line;
    line.i(IRNF[f + i - 1], 4);
    for (i32 j = 1; j <= nf; ++j) {
      if (j > 1 && (j - 1) % 6 == 0) {
        out(mp, line);
        line = lu_record();
        line.put("    ");
      }
      // With f = 20 and mf = 3, row 2 of column 2 is FACT[20 + 1 + 3] = FACT[24]. The cast makes
      // the product in ptrdiff_t, so a large full part does not overflow 32 bits.
      line.e(FACT[f + i - 1 + static_cast<std::ptrdiff_t>(j - 1) * mf], 12, 4);
    }
    out(mp, line);
  }
}

namespace {

// Names the sections of KEEP. Each offset is the position just before the section's first entry,
// so entry j is at(offset + j), and K + offset points to entry 1. For M = 3 and N = 4, IPTRL is at
// 8 to 11, IPTRU at 12 to 15, IPTRD at 16 to 20 and IPTRO at 21 to 25, the last two having N + 1
// entries. The block data follow from 26 in triples of NBLOCK, MBLOCK and KBLOCK, hence the step
// of 3 per block.
struct keep_view {
  i32 M, N;
  const i32* K;  // element 1 at K[0]
  i32 at(i32 p) const { return K[p - 1]; }
  i32 iptrl() const { return M + N; }
  i32 iptru() const { return M + 2 * N; }
  i32 iptrd() const { return M + 3 * N; }
  i32 iptro() const { return M + 4 * N + 1; }
  i32 nblock() const { return M + 5 * N; }
  i32 mblock() const { return M + 5 * N + 1; }
  i32 kblock() const { return M + 5 * N + 2; }
  // The KBLOCK place of block 1 holds the number of blocks instead of a start.
  i32 nb() const { return at(kblock() + 3); }
};

// The number of entries to print: the whole count from level 4 on, at most 10 below it.
i32 cut(i32 level, i32 count) { return level >= 4 ? count : std::min<i32>(count, 10); }

// Values 10 a line after 8 blanks.
void dump_after_blanks(i32 mp, const std::string& head, const i32* v, i32 count) {
  out(mp, head);
  lu_dump_ints(mp, "        ", 9, v, count, 10, 6);
}

// The caller sets factors when KEEP should be shown with the entries that describe a
// factorization; otherwise IPTRL, IPTRU and KBLOCK are left out. A nonzero icntl8 adds LBLOCK.
void dump_keep(i32 mp, i32 level, const keep_view& k, bool factors, i32 icntl8) {
  out(mp, std::string(" Contents of KEEP array"));
  out(mp, std::string(" Positions of original rows in the permuted matrix"));
  lu_dump_ints(mp, "", 1, k.K, cut(level, k.M), 10, 6);
  out(mp, std::string(" Positions of columns of permuted matrix in original matrix "));
  lu_dump_ints(mp, "", 1, k.K + k.M, cut(level, k.N), 10, 6);
  out(mp, std::string(" Pointer information from KEEP"));
  dump_after_blanks(mp, " IPTRD =", k.K + k.iptrd(), cut(level, k.N + 1));
  dump_after_blanks(mp, " IPTRO =", k.K + k.iptro(), cut(level, k.N + 1));
  if (factors) {
    dump_after_blanks(mp, " IPTRL =", k.K + k.iptrl(), cut(level, k.N));
    dump_after_blanks(mp, " IPTRU =", k.K + k.iptru(), cut(level, k.N));
  }
  const i32 nb = k.nb();
  // The three values of a block lie next to each other in KEEP, so they are gathered into separate
  // arrays for a printer that needs consecutive values. The first KBLOCK value printed is the
  // number of blocks.
  std::vector<i32> nblock, mblock, kblock;
  for (i32 jb = 1; jb <= nb; ++jb) {
    nblock.push_back(k.at(k.nblock() + 3 * jb));
    mblock.push_back(k.at(k.mblock() + 3 * jb));
    kblock.push_back(jb == 1 ? nb : k.at(k.kblock() + 3 * jb));
  }
  out(mp, std::string(" Block structure information from KEEP"));
  dump_after_blanks(mp, " NBLOCK (order blocks) =", nblock.data(), cut(level, nb));
  dump_after_blanks(mp, " MBLOCK (triangular flag and number packed rows) =", mblock.data(), cut(level, nb));
  if (factors) dump_after_blanks(mp, " KBLOCK (position of beginning of block) =", kblock.data(), cut(level, nb));
  // LBLOCK starts right behind the last triple, so its place depends on the number of blocks.
  if (icntl8 != 0) dump_after_blanks(mp, " LBLOCK (number of changed columns) =", k.K + k.kblock() + 3 * nb, cut(level, nb));
}

// The pattern by blocks: diagonal blocks, then the entries outside them.
void dump_pattern(i32 mp, i32 level, const keep_view& k, const i32* IRN) {
  const i32 nb = k.nb();
  if (level < 4) out(mp, std::string(" Only first column of up to 10 blocks printed"));
  out(mp, std::string(" Diagonal blocks"));
  i32 j2 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 j1 = j2 + 1;
    // j2 sums the block orders: blocks of order 3 and 2 cover columns 1 to 3 and 4 to 5. The sum
    // must be kept up before a block is skipped, or later blocks would get the wrong columns.
    j2 += k.at(k.nblock() + 3 * jb);
    if (level < 4 && jb > 10) continue;
    out(mp, lu_record().put(" Block").i(jb, 5));
    const i32 last = level >= 4 ? j2 : j1;
    for (i32 j = j1; j <= last; ++j) {
      // Entry N + 1 of IPTRD gives the end of the last column, so it needs no special case. An
      // empty column still prints its heading here, unlike among the off-diagonal entries below.
      const i32 beg = k.at(k.iptrd() + j), end = k.at(k.iptrd() + j + 1) - 1;
      lu_dump_ints(mp, " Column" + rt::fmt_i(j, 5), 13, IRN + beg - 1, std::max(0, end - beg + 1), 10, 6);
    }
  }
  // When the off-diagonal columns end no later than the diagonal blocks do, there is nothing
  // outside the blocks to print.
  if (k.at(k.iptro() + k.N + 1) <= k.at(k.iptrd() + k.N + 1)) return;
  out(mp, std::string(" Off-diagonal entries"));
  for (i32 j = 1; j <= (level >= 4 ? k.N : std::min<i32>(k.N, 10)); ++j) {
    const i32 beg = k.at(k.iptro() + j), end = k.at(k.iptro() + j + 1) - 1;
    if (end < beg) continue;
    lu_dump_ints(mp, " Column" + rt::fmt_i(j, 5), 13, IRN + beg - 1, end - beg + 1, 10, 6);
  }
}

void dump_map(i32 mp, i32 level, const i32* JCN, i32 NE) {
  out(mp, std::string(" JCN (MAP) ="));
  lu_dump_ints(mp, "      ", 7, JCN, cut(level, NE), 10, 6);
}

}  // namespace

void ma48a_entry_dump(i32 mp, i32 level, bool changed, i32 M, i32 N, i32 NE, i32 JOB, i32 LA, const float* CNTL,
                      const i32* ICNTL, const float* A, const i32* IRN, const i32* JCN, const i32* KEEP,
                      const i32* IW) {
  out(mp, std::string());
  out(mp, std::string(" Entering MA48A with"));
  out(mp, lu_record().put(" M =").i(M, 7).put("     N =").i(N, 6).put("     NE =").i(NE, 7).put("     JOB =").i(JOB, 2).put("     LA =").i(LA, 7));
  lu_record c;
  c.put(" CNTL (1:4) =");
  for (int k = 0; k < 4; ++k) c.e(CNTL[k], 12, 4);
  out(mp, c);
  lu_record ic;
  ic.put(" ICNTL(1:4) = ");
  for (int k = 0; k < 4; ++k) ic.i(ICNTL[k], 8);
  out(mp, ic);
  lu_record ic2;
  ic2.put(changed ? " ICNTL(6:8) = " : " ICNTL(6:8)attempt_reuse = ");
  for (int k = 5; k < 8; ++k) ic2.i(ICNTL[k], 8);
  out(mp, ic2);
  out(mp, std::string(" Entries:"));
  // Triples go three to a line, so the short form takes 9, three full lines, instead of the 10
  // that cut would give.
  const i32 ne = level >= 4 ? NE : std::min<i32>(NE, 9);
  lu_record r;
  for (i32 k = 0; k < ne; ++k) {
    if (k > 0 && k % 3 == 0) {
      out(mp, r);
      r = lu_record();
    }
    r.e(A[k], 12, 4).i(IRN[k], 6).i(JCN[k], 6);
  }
  out(mp, r);
  // For JOB = 2 the permutations in KEEP are input: M row positions, then N column positions.
  if (JOB == 2) {
    out(mp, std::string(" Permutations input (JOB=2)"));
    out(mp, std::string(" Positions of original rows in the permuted matrix"));
    lu_dump_ints(mp, "", 1, KEEP, cut(level, M), 10, 6);
    out(mp, std::string(" Positions of columns of permuted matrix in original matrix "));
    lu_dump_ints(mp, "", 1, KEEP + M, cut(level, N), 10, 6);
  }
  if (ICNTL[7] != 0) {
    out(mp, lu_record().put(" Value of IW entries on call with ICNTL(8) =").i(ICNTL[7], 6));
    lu_dump_ints(mp, "", 1, IW, cut(level, N), 10, 6);
  }
}

void ma48a_exit_dump(i32 mp, i32 level, i32 M, i32 N, i32 NE, const i32* ICNTL, const i32* INFO, float RINFO,
                     const i32* IRN, const i32* JCN, const i32* KEEP) {
  out(mp, std::string());
  out(mp, std::string(" Leaving MA48A with"));
  lu_record r;
  r.put(" INFO  =").i(INFO[0], 5);
  for (int k = 1; k < 12; ++k) r.i(INFO[k], 6);
  out(mp, r);
  out(mp, lu_record().put(" RINFO =").f(RINFO, 12, 1));
  // After a negative INFO(1) the dump stops before it reads the block structure from KEEP.
  if (INFO[0] < 0) return;
  const keep_view k{M, N, KEEP};
  out(mp, std::string(" Permuted matrix by blocks (IRN)"));
  dump_pattern(mp, level, k, IRN);
  dump_map(mp, level, JCN, NE);
  dump_keep(mp, level, k, false, ICNTL[7]);
}

void ma48b_entry_dump(i32 mp, i32 level, i32 M, i32 N, i32 NE, i32 JOB, i32 LA, const float* CNTL, const i32* ICNTL,
                      const float* A, const i32* IRN, const i32* JCN, const i32* KEEP) {
  out(mp, std::string());
  out(mp, std::string(" Entering MA48B with"));
  out(mp, lu_record().put(" M =").i(M, 8).put("     N =").i(N, 8).put("     NE =").i(NE, 8).put("     JOB =").i(JOB, 2).put("     LA =").i(LA, 8));
  lu_record c;
  c.put(" CNTL (2:4) =");
  for (int k = 1; k < 4; ++k) c.e(CNTL[k], 12, 4);
  out(mp, c);
  lu_record ic;
  ic.put(" ICNTL(1:3) =");
  for (int k = 0; k < 3; ++k) ic.i(ICNTL[k], 8);
  out(mp, ic);
  out(mp, lu_record().put(" ICNTL(5)   =").i(ICNTL[4], 8));
  out(mp, lu_record().put(" ICNTL(8)   =").i(ICNTL[7], 8));
  out(mp, std::string(" A ="));
  const i32 ne = cut(level, NE);
  lu_record r;
  r.put("    ");
  for (i32 k = 0; k < ne; ++k) {
    if (k > 0 && k % 5 == 0) {
      out(mp, r);
      r = lu_record();
      r.put("    ");
    }
    r.e(A[k], 12, 4);
  }
  out(mp, r);
  const keep_view kv{M, N, KEEP};
  out(mp, std::string(" Indices for permuted matrix by blocks"));
  dump_pattern(mp, level, kv, IRN);
  dump_map(mp, level, JCN, NE);
  dump_keep(mp, level, kv, false, ICNTL[7]);
}

namespace {

// The permuted matrix by blocks with values: the first column of up to ten
// blocks at level 3, every column at level 4; with `off_diagonal` also the
// entries outside the diagonal blocks.
void dump_blocks_with_values(i32 mp, i32 level, const keep_view& k, const float* A, const i32* IRN,
                             bool off_diagonal) {
  const i32 nb = k.nb();
  i32 j2 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 j1 = j2 + 1;
    j2 += k.at(k.nblock() + 3 * jb);
    if (level < 4 && jb > 10) continue;
    out(mp, lu_record().put(" Block").i(jb, 5));
    for (i32 j = j1; j <= (level >= 4 ? j2 : j1); ++j) {
      const i32 beg = k.at(k.iptrd() + j), end = k.at(k.iptrd() + j + 1) - 1;
      lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5), 13, A + beg - 1, IRN + beg - 1, std::max(0, end - beg + 1));
    }
  }
  if (!off_diagonal || k.at(k.iptro() + k.N + 1) <= k.at(k.iptro() + 1)) return;
  out(mp, std::string(" Off-diagonal entries"));
  for (i32 j = 1; j <= (level >= 4 ? k.N : std::min<i32>(k.N, 10)); ++j) {
    const i32 beg = k.at(k.iptro() + j), end = k.at(k.iptro() + j + 1) - 1;
    if (end < beg) continue;
    lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5), 13, A + beg - 1, IRN + beg - 1, end - beg + 1);
  }
}

// The factors of the blocks that are not triangular.
void dump_factors(i32 mp, i32 level, const keep_view& k, const float* A, const i32* IRN) {
  const i32 nb = k.nb();
  out(mp, std::string(" Factorized matrix by blocks"));
  // The last position of the permuted matrix's own entries; the factors are stored behind it.
  const i32 base = k.at(k.iptro() + k.N + 1) - 1;
  i32 j2 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 j1 = j2 + 1;
    const i32 nc = k.at(k.nblock() + 3 * jb);
    j2 += nc;
    const i32 np = k.at(k.mblock() + 3 * jb);
    // Block 1 has no stored start, because its KBLOCK place holds the number of blocks, so its
    // start is 1 by rule. A negative MBLOCK marks a triangular block, which has no factors to
    // print.
    const i32 kk = jb == 1 ? (np < 0 ? 0 : 1) : k.at(k.kblock() + 3 * jb);
    if (np < 0 || kk <= 0 || (level < 4 && jb > 10)) continue;
    out(mp, lu_record().put(" Block").i(jb, 5));
    // These views begin at the block's second element, one further than its start. With base = 100
    // and kk = 1 the block starts at 101 and irnf[1] is element 102, the row count of the full
    // part. Block position p is therefore index p - 1, which is why U starts at ptr(prev) and L at
    // ptr(uend) with no 1 added.
    rt::one_based<const float> fact(A + base + kk);
    rt::one_based<const i32> irnf(IRN + base + kk);
    i32 prev = 2;
    for (i32 j = j1; j <= j2; ++j) {
      const i32 uend = k.at(k.iptru() + j), lend = k.at(k.iptrl() + j);
      if (uend > prev) {
        lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5) + " of U", 18, fact.ptr(prev), irnf.ptr(prev), uend - prev);
      }
      if (lend > uend) {
        lu_dump_pairs(mp, " Column" + rt::fmt_i(j, 5) + " of L", 18, fact.ptr(uend), irnf.ptr(uend), lend - uend);
      }
      prev = lend;
      if (level < 4) break;
    }
    const i32 mf = irnf[1], nf = nc - np;
    if (mf < 1 || nf < 1 || level < 4) continue;
    // The last sparse position of the block, taken from its last column. In the shifted views
    // index f is the position after it, where the row indices and the reals of the full part
    // begin.
    const i32 f = k.at(k.iptrl() + j2);
    out(mp, std::string(" Full block"));
    out(mp, std::string(" Row indices"));
    lu_dump_ints(mp, "", 1, irnf.ptr(f), mf, 10, 6);
    out(mp, std::string(" Column pivoting information"));
    lu_dump_ints(mp, "", 1, irnf.ptr(f + mf), nf, 10, 6);
    out(mp, std::string(" Reals by columns"));
    lu_record vr;
    // The reals run on by columns without a break between columns: for mf = 2 and nf = 3 the six
    // values print as a line of 5 and a line of 1, and row 1 of column 2 is the third value.
    for (i32 t = 0; t < mf * nf; ++t) {
      if (t > 0 && t % 5 == 0) {
        out(mp, vr);
        vr = lu_record();
      }
      vr.e(fact[f + t], 12, 4);
    }
    out(mp, vr);
  }
}

// Reals five to a line in 1PE12.4 after `head` (continuation lines after
// `indent` blanks).
void dump_reals(i32 mp, std::string_view head, const std::string& indent, const float* v, i32 count) {
  lu_record r;
  r.put(head);
  for (i32 t = 0; t < count; ++t) {
    if (t > 0 && t % 5 == 0) {
      out(mp, r);
      r = lu_record();
      r.put(indent);
    }
    r.e(v[t], 12, 4);
  }
  out(mp, r);
}

}  // namespace

void ma48b_exit_dump(i32 mp, i32 level, i32 M, i32 N, i32 JOB, const i32* ICNTL, const i32* INFO, float RINFO,
                     const float* A, const i32* IRN, const i32* KEEP) {
  out(mp, std::string());
  out(mp, std::string(" Leaving MA48B with"));
  out(mp, lu_record().put(" INFO(1)   = ").i(INFO[0], 6));
  out(mp, lu_record().put(" INFO(4:6) = ").i(INFO[3], 6).i(INFO[4], 6).i(INFO[5], 6));
  out(mp, lu_record().put(" RINFO     =").f(RINFO, 12, 1));
  const keep_view k{M, N, KEEP};
  out(mp, std::string(" Permuted matrix by blocks"));
  dump_blocks_with_values(mp, level, k, A, IRN, false);
  dump_factors(mp, level, k, A, IRN);
  // The pointers in KEEP are shown again for JOB 1 and 3 alone, this time with those of the
  // factors.
  if (JOB == 1 || JOB == 3) dump_keep(mp, level, k, true, ICNTL[7]);
}

void ma48c_entry_dump(i32 mp, i32 level, i32 M, i32 N, bool TRANS, i32 JOB, i32 LA, const float* CNTL,
                      const i32* ICNTL, const float* A, const i32* IRN, const i32* KEEP, const float* RHS) {
  const keep_view k{M, N, KEEP};
  out(mp, std::string());
  out(mp, std::string(" Entering MA48C with"));
  out(mp, lu_record().put(" M =").i(M, 8).put("     N =").i(N, 8).put("     LA =").i(LA, 8).put("      JOB =").i(JOB, 2));
  out(mp, lu_record().put("   TRANS =").put(TRANS ? " T" : " F").put("      No. of blocks =").i(k.nb(), 7));
  out(mp, lu_record().put("   CNTL(5)    =").e(CNTL[4], 12, 4));
  out(mp, lu_record().put("   ICNTL(1:3) =").i(ICNTL[0], 6).i(ICNTL[1], 6).i(ICNTL[2], 6));
  out(mp, lu_record().put("   ICNTL(5)   =").i(ICNTL[4], 6));
  out(mp, lu_record().put("   ICNTL(9)   =").i(ICNTL[8], 6));
  out(mp, std::string(" Permuted matrix by blocks"));
  if (level < 4) out(mp, std::string(" Only first column of up to 10 blocks printed"));
  out(mp, std::string(" Diagonal blocks"));
  dump_blocks_with_values(mp, level, k, A, IRN, true);
  dump_factors(mp, level, k, A, IRN);
  // The 0 stands in the place of ICNTL(8), so LBLOCK is not printed on entry to the solve.
  dump_keep(mp, level, k, true, 0);
  // The right-hand side has M entries, or N when the transposed system is solved.
  dump_reals(mp, " RHS =  ", "        ", RHS, cut(level, TRANS ? N : M));
}

void ma48c_exit_dump(i32 mp, i32 level, i32 JOB, const i32* INFO, const float* ERROR, const float* X, i32 NVAR) {
  out(mp, std::string());
  out(mp, lu_record().put(" Leaving MA48C with INFO(1) =").i(INFO[0], 6));
  // ERROR is printed for JOB above 1. Its third value is shown for JOB = 4 alone, and not when
  // INFO(1) is -9.
  if (JOB > 1) dump_reals(mp, " ERROR =", "        ", ERROR, JOB == 4 && INFO[0] != -9 ? 3 : 2);
  dump_reals(mp, " X =    ", "        ", X, cut(level, NVAR));
}
