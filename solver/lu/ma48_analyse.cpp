// Analysis of a sparse M by N matrix given as entries (value, row, column) in
// any order: checks the entries, sums duplicates, brings a square matrix to
// block upper triangular form (maximum transversal, then Tarjan's strong
// components), merges small blocks, sorts the entries into the permuted block
// structure and has every non-triangular diagonal block analysed by the
// one-block analysis. KEEP, IRN and JCN then serve any number of
// factorisations with new values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;


void Ma48aWork::run() {
  LP = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  MP = ICNTL[2];
  const std::string head = " Error return from MA48A/AD because ";
  lu_analysis_work.work = NE;
  lu_analysis_work.index_bytes = 0;
  if (hooks) hooks->check_arguments(*this);
  if (M < 1 || N < 1) {
    INFO[1] = -1;
    error(head + "M =" + lu_fmt_int(M, 10) + " and N =" + lu_fmt_int(N, 10));
    return;
  }
  if (NE < 1) {
    INFO[1] = -2;
    error(head + "NE =" + lu_fmt_int(NE, 10));
    return;
  }
  if (LA < 2 * NE) {
    INFO[1] = -3;
    INFO[3] = 2 * NE;
    error(head + "LA is" + lu_fmt_int(LA, 10), " and must be at least" + lu_fmt_int(INFO[3], 10));
    return;
  }
  if (JOB < 1 || JOB > 3) {
    INFO[1] = -6;
    error(head + "JOB = " + lu_fmt_int(JOB, 10));
    return;
  }
  if (JOB == 2) {
    bool bad = false;
    for (i32 i = 1; i <= M; ++i) IW[i] = 0;
    for (i32 i = 1; i <= M && !bad; ++i) {
      const i32 v = KEEP[i];
      if (v < 1 || v > M || IW[v] != 0) {
        bad = true;
      } else {
        IW[v] = 1;
      }
    }
    for (i32 j = 1; j <= N; ++j) IW[j] = 0;
    for (i32 j = 1; j <= N && !bad; ++j) {
      const i32 v = KEEP[M + j];
      if (v < 1 || v > N || IW[v] != 0) {
        bad = true;
      } else {
        IW[v] = 1;
      }
    }
    if (bad) {
      INFO[1] = -5;
      error(head + "faulty permutations input when JOB = 2");
      return;
    }
  }
  if (MP > 0 && ICNTL[3] >= 3) {
    ma48a_entry_dump(MP, ICNTL[3], hooks != nullptr, M, N, NE, JOB, LA, CNTL + 1, ICNTL + 1, A + 1, IRN + 1, JCN + 1,
                     KEEP + 1, IW + 1);
  }
  INFO[1] = INFO[2] = 0;
  INFO[3] = 2 * NE;
  INFO[4] = NE;
  for (i32 k = 5; k <= 9; ++k) INFO[k] = 0;
  INFO[10] = std::min(M, N);
  INFO[11] = INFO[12] = 0;
  RINFO = 0.0f;
  st1.maxnzbeforediag = 0;
  st1.maxnzbeforediagblocknumber = -1;
  st1.maxnzbeforediagblocksize = -1;
  st2.totnztriangblocks = 0;
  st2.totnzoffdiagonal = 0;

  float cntl5[5];
  i32 icntl5[8];
  for (int k = 0; k < 4; ++k) cntl5[k] = CNTL[k + 1];
  icntl5[1] = ICNTL[1];
  icntl5[2] = ICNTL[2];
  icntl5[3] = 0;
  icntl5[4] = JOB == 2 ? 1 : ICNTL[4];
  icntl5[5] = ICNTL[5];
  icntl5[6] = 0;
  icntl5[7] = JOB == 1 ? 0 : (JOB == 2 ? 2 : 1);
  const i32 MINBLK = std::max<i32>(1, ICNTL[6]);
  const float TOL = CNTL[4];
  const float tol0 = std::max(TOL, 0.0f);
  const ma48_keep_offsets o(M, N);

  // Work areas in IW while the entries are sorted (the column flags stay in
  // IW(1:N) for the flagged-column step).
  i32* head_ = IW + N;           // head_[j]: first entry of column j's list
  i32* mark = IW + 2 * N;        // mark[i]: last column that met row i
  i32* mpos = IW + 2 * N + M;    // mpos[i]: where that column placed row i

  // Link the entries by columns; out-of-range entries are left out. Where
  // every column's entries lie together (the step's matrix comes sorted by
  // columns), column j's list is simply the positions from head_[j] down to
  // cfirst[j], and the passes over the columns below run down them instead
  // of following the links, one dependent load after another.
  std::vector<i32> cfirst(static_cast<std::size_t>(N) + 1, 0);
  bool together = true;
  for (i32 j = 1; j <= N; ++j) head_[j] = 0;
  for (i32 k = 1, lastj = 0; k <= NE; ++k) {
    const i32 i = IRN[k], j = JCN[k];
    if (i < 1 || i > M || j < 1 || j > N) {
      ++INFO[12];
      if (hooks) hooks->out_of_range(*this, k, i, j);
      if (INFO[12] <= 10) {
        warn(" Message from MA48A/AD .. indices for entry " + lu_fmt_int(k, 7) + " are" + lu_fmt_int(i, 6) +
             lu_fmt_int(j, 6));
      }
      JCN[k] = 0;
      together = false;
      continue;
    }
    if (j != lastj) {
      if (head_[j] != 0) together = false;  // column j met again after another
      cfirst[j] = k;
      lastj = j;
    }
    JCN[k] = head_[j];
    head_[j] = k;
  }
  // Column j's entries, k by k in its list's order (f may overwrite JCN(k)).
  auto each_entry = [&](i32 j, auto&& f) {
    if (together) {
      if (head_[j] == 0) return;
      for (i32 k = head_[j]; k >= cfirst[j]; --k) f(k);
    } else {
      for (i32 k = head_[j]; k > 0;) {
        const i32 next = JCN[k];
        f(k);
        k = next;
      }
    }
  };

  bool dups_counted = false;
  i32 NB = 1;
  bool btf = MINBLK < N && M == N && JOB == 1;
  if (btf) {
    i32* start = IW + 2 * N + M;      // column starts of the pattern
    i32* count = IW + 3 * N + M;      // distinct rows per column
    i32* iperm = IW + 4 * N + M;
    i32* ib = IW + 5 * N + M;
    for (i32 i = 1; i <= M; ++i) mark[i] = 0;
    i32 pos = 0;
    for (i32 j = 1; j <= N; ++j) {
      start[j] = pos + 1;
      each_entry(j, [&](i32 k) {
        const i32 i = IRN[k];
        if (mark[i] == j) {
          ++INFO[11];
          if (hooks) hooks->duplicate(*this, k, i, j);
          duplicate_message(k, i, j);
          return;
        }
        mark[i] = j;
        IRN[NE + (++pos)] = i;
      });
      count[j] = pos + 1 - start[j];
    }
    i32 numnz = 0;
    mc21a(N, IRN + NE + 1, LA - NE, start + 1, count + 1, iperm + 1, numnz, KEEP + 2 * M + 1);
    INFO[10] = numnz;
    dups_counted = true;
    if (numnz < N) {
      if (ICNTL[7] != 0) {
        INFO[1] = -4;
        error(head + "matrix structurally  singular",
              " order is " + lu_fmt_int(N, 7) + " and structural rank" + lu_fmt_int(numnz, 7));
        return;
      }
      btf = false;
    } else {
      i32* tmp = KEEP + 2 * M;  // 2N scratch, free until the components call
      for (i32 j = 1; j <= N; ++j) {
        tmp[j] = start[iperm[j]];
        tmp[N + j] = count[iperm[j]];
      }
      for (i32 j = 1; j <= N; ++j) {
        start[j] = tmp[j];
        count[j] = tmp[N + j];
      }
      i32 num = 0;
      i32* ior = KEEP + M;
      mc13d(N, IRN + NE + 1, LA - NE, start + 1, count + 1, ior + 1, ib + 1, num, KEEP + 2 * M + 1);
      // Triangular runs of blocks of order one, then merging of small blocks.
      std::vector<i32> vals;
      vals.reserve(static_cast<std::size_t>(num));
      for (i32 b = 1; b <= num; ++b) {
        const i32 order = (b < num ? ib[b + 1] : N + 1) - ib[b];
        if (order == 1) {
          if (!vals.empty() && vals.back() < 0) {
            --vals.back();
          } else {
            vals.push_back(-1);
          }
        } else {
          vals.push_back(order);
        }
      }
      if (vals.size() > 1) {
        std::vector<i32> merged;
        i32 cur = vals[0];
        for (std::size_t b = 1; b < vals.size(); ++b) {
          if (std::abs(cur) < MINBLK) {
            cur = std::abs(cur) + std::abs(vals[b]);
          } else {
            merged.push_back(cur);
            cur = vals[b];
          }
        }
        merged.push_back(cur);
        vals.swap(merged);
      }
      NB = static_cast<i32>(vals.size());
      for (i32 jb = 1; jb <= NB; ++jb) {
        KEEP[o.nblock + 3 * jb] = std::abs(vals[static_cast<std::size_t>(jb - 1)]);
        KEEP[o.mblock + 3 * jb] = vals[static_cast<std::size_t>(jb - 1)];
      }
      for (i32 j = 1; j <= N; ++j) {
        const i32 r = ior[j];
        KEEP[r] = j;
        KEEP[M + j] = iperm[r];
      }
    }
  }
  if (!btf) {
    NB = 1;
    KEEP[o.nblock + 3] = N;
    KEEP[o.mblock + 3] = 0;
    if (JOB != 2) {
      for (i32 i = 1; i <= M; ++i) KEEP[i] = i;
      for (i32 j = 1; j <= N; ++j) KEEP[M + j] = j;
    }
  }
  const i32 LBLOCK = o.kblock + 3 * NB;
  if (ICNTL[8] != 0) {
    // Columns flagged 0 in IW(1:N) go last in their blocks.
    if (JOB == 2) {
      i32 j0 = N + 1;
      for (i32 j = 1; j <= N; ++j) {
        if (IW[j] == 0) {
          j0 = j;
          break;
        }
      }
      KEEP[LBLOCK + 1] = N - j0 + 1;
    } else {
      i32 k0 = 0;
      for (i32 jb = 1; jb <= NB; ++jb) {
        const i32 nc = KEEP[o.nblock + 3 * jb];
        i32 moved = 0;
        if (KEEP[o.mblock + 3 * jb] >= 0 && nc > 1) {
          i32 front = k0 + 1, back = k0 + nc;
          while (front < back) {
            if (IW[KEEP[M + front]] == 0) {
              std::swap(KEEP[M + front], KEEP[M + back]);
              ++moved;
              --back;
            } else {
              ++front;
            }
          }
          if (front == back && IW[KEEP[M + front]] == 0) ++moved;
        }
        KEEP[LBLOCK + jb] = moved;
        k0 += nc;
      }
    }
  }
  KEEP[o.kblock + 3] = NB;

  // Sort the entries into the permuted block structure: diagonal-block
  // entries upwards from NE+1, the others downwards from 2NE.
  for (i32 i = 1; i <= M; ++i) mark[i] = 0;
  i32 up = 0;
  i32 down = NE + 1;
  {
    i32 jb = 1, k0 = 0, nr = KEEP[o.nblock + 3];
    for (i32 j = 1; j <= N; ++j) {
      if (j > k0 + nr) {
        k0 += nr;
        ++jb;
        nr = KEEP[o.nblock + 3 * jb];
      }
      KEEP[o.iptrd + j] = up + 1;
      KEEP[o.iptro + j] = down;
      const bool tri = KEEP[o.mblock + 3 * jb] < 0;
      i32 diag_pos = 0;
      bool diag_met = false;
      if (tri) {
        ++up;
        IRN[NE + up] = j;
        A[NE + up] = 0.0f;
        mark[j] = j;
        mpos[j] = up;
        diag_pos = up;
      }
      const i32 col = KEEP[M + j];
      each_entry(col, [&](i32 k) {
        const i32 r = KEEP[IRN[k]];
        if (mark[r] == j) {
          if (tri && r == j && !diag_met) {
            diag_met = true;  // the block's own diagonal entry
          } else if (!dups_counted) {
            ++INFO[11];
            duplicate_message(k, IRN[k], col);
          }
          JCN[k] = mpos[r];
          A[NE + mpos[r]] += A[k];
          return;
        }
        mark[r] = j;
        i32 p;
        if ((r > k0 && r <= k0 + nr) || M != N) {
          p = ++up;
        } else {
          p = --down;
        }
        mpos[r] = p;
        IRN[NE + p] = r;
        A[NE + p] = A[k];
        JCN[k] = p;
      });
      (void)diag_pos;
    }
  }
  const i32 NZD = up;
  KEEP[o.iptrd + N + 1] = NZD + 1;
  const i32 dlow = down;
  KEEP[o.iptro + N + 1] = dlow;
  // Note: IPTRD+N+1 and IPTRO+1 share an element; IPTRO(1) = NE+1 is restored
  // from the copy of the old pointers in the final pattern step.
  for (i32 p = 1; p <= NZD; ++p) IRN[p] = IRN[NE + p];
  for (i32 p = NZD + 1; p < dlow; ++p) IRN[p] = 0;
  for (i32 p = dlow; p <= NE; ++p) IRN[p] = IRN[NE + p];

  // The old pointers are needed again for the final pattern: keep a copy.
  std::vector<i32> optrd(static_cast<std::size_t>(N) + 2), optro(static_cast<std::size_t>(N) + 2);
  for (i32 j = 1; j <= N; ++j) {
    optrd[j] = KEEP[o.iptrd + j];
  }
  optrd[N + 1] = NZD + 1;
  optro[1] = NE + 1;
  for (i32 j = 2; j <= N; ++j) optro[j] = KEEP[o.iptro + j];
  optro[N + 1] = dlow;
  // optro[1] was overwritten by IPTRD+N+1; the first column started at NE+1.

  // Analyse the blocks from the last to the first.
  i32* rowpos = IW;      // IW(1:M): row positions
  i32* colseq = IW + M;  // IW(M+1:M+N): column starts, then the column sequence
  std::vector<i32> k0_of(static_cast<std::size_t>(NB) + 2, 0);
  for (i32 jb = 1; jb <= NB; ++jb) k0_of[jb + 1] = k0_of[jb] + KEEP[o.nblock + 3 * jb];
  i32 nanalysed = 0;
  std::vector<i32> rows_of(static_cast<std::size_t>(NB) + 1, 0);
  std::vector<i32> order_analysed;
  for (i32 jb = NB; jb >= 1; --jb) {
    const i32 k0 = k0_of[jb];
    const i32 nr = KEEP[o.nblock + 3 * jb];
    if (KEEP[o.mblock + 3 * jb] < 0) {
      for (i32 j = k0 + 1; j <= k0 + nr; ++j) {
        if (std::fabs(A[NE + optrd[j]]) > tol0) ++INFO[5];
        rowpos[j] = j;
        colseq[j] = j;
      }
      continue;
    }
    const i32 first = optrd[k0 + 1];
    const i32 nzb = optrd[k0 + nr + 1] - first;
    const i32 rows = NB == 1 ? M : nr;
    for (i32 p = first; p < first + nzb; ++p) IRN[NE + p] = IRN[p] - k0;
    for (i32 j = 1; j <= nr; ++j) colseq[k0 + j] = optrd[k0 + j] - first + 1;
    if (JOB == 2) {
      for (i32 i = 1; i <= rows; ++i) rowpos[k0 + i] = i;
    }
    i32* ifirst_ = IW + 6 * M + N;
    if (JOB == 2) {
      for (i32 j = 1; j <= nr; ++j) ifirst_[j] = j;
    }
    if (nzb > st1.maxnzbeforediag) {
      st1.maxnzbeforediag = nzb;
      st1.maxnzbeforediagblocknumber = jb;
      st1.maxnzbeforediagblocksize = rows;
    }
    INFO[7] = std::max(INFO[7], rows);
    INFO[8] += nr;
    INFO[9] += nzb;
    if (ICNTL[8] != 0) icntl5[6] = KEEP[LBLOCK + jb];
    i32 info5[8] = {};
    float rinfo5 = 0.0f;
    i32 np = 0;
    if (nzb < 1) {
      // An empty block (possible only for a structurally singular matrix
      // treated as one block): nothing to analyse.
      info5[4] = 2 + 2 * rows + std::max(rows * nr, rows + nr);
      info5[5] = 0;
      for (i32 i = 1; i <= rows; ++i) rowpos[k0 + i] = i;
      for (i32 j = 1; j <= nr; ++j) colseq[k0 + j] = j;
      info5[1] = 1;
    } else {
      const bool replayed = filter != nullptr && filter->replay(*this, jb, rows, nr, nzb, first, cntl5, icntl5 + 1,
                                                                colseq + k0 + 1, rowpos + k0 + 1, np, info5 + 1,
                                                                rinfo5);
      if (!replayed) {
        if (hooks) {
          hooks->analyse_block(*this, jb, rows, nr, nzb, first, colseq + k0 + 1, cntl5, icntl5 + 1, rowpos + k0 + 1, np,
                               KEEP + o.iptrl + nanalysed + 1, KEEP + o.iptru + nanalysed + 1, info5 + 1, rinfo5);
        } else {
          ma50a(rows, nr, nzb, LA - NE - (first - 1), A + NE + first, IRN + NE + first, JCN + NE + 1,
                colseq + k0 + 1, cntl5, icntl5 + 1, rowpos + k0 + 1, np, IW + M + N + 1, IW + 2 * M + N + 1,
                IW + 3 * M + N + 1, IW + 4 * M + N + 1, IW + 5 * M + N + 1, IW + 6 * M + N + 1,
                IW + 6 * M + 2 * N + 1, KEEP + o.iptrl + nanalysed + 1, KEEP + o.iptru + nanalysed + 1, info5 + 1,
                rinfo5);
        }
        if (filter != nullptr)
          filter->record(*this, jb, rows, nr, nzb, colseq + k0 + 1, rowpos + k0 + 1, np, info5 + 1, rinfo5);
      }
    }
    KEEP[o.mblock + 3 * jb] = np;
    for (i32 i = 1; i <= rows; ++i) rowpos[k0 + i] += k0;
    for (i32 j = 1; j <= nr; ++j) colseq[k0 + j] += k0;
    switch (info5[1]) {
      case 1:
        if (INFO[1] == 0 || INFO[1] == 4) INFO[1] += 2;
        break;
      case 2:
        if (INFO[1] == 0 || INFO[1] == 2) INFO[1] += 4;
        break;
      case 3:
        if (INFO[1] >= 0) INFO[1] = 6;
        break;
      case -3:
        INFO[1] = -3;
        break;
      default:
        if (info5[1] < 0) INFO[1] = info5[1];
        break;
    }
    INFO[2] += info5[2];
    INFO[3] = std::max(INFO[3], NE + first - 1 + info5[3]);
    INFO[5] += info5[5];
    INFO[6] += info5[6];
    RINFO += rinfo5;
    ++nanalysed;
    KEEP[o.iptrl + nanalysed] = info5[4];
    KEEP[o.iptru + nanalysed] = info5[4] - 2 * rows;
    rows_of[static_cast<std::size_t>(nanalysed)] = rows;
    if (INFO[1] < 0 && INFO[1] != -3) return;
  }
  if (INFO[1] == -3) {
    error(head + "LA is" + lu_fmt_int(LA, 10), " and must be at least" + lu_fmt_int(INFO[3], 10));
    return;
  }
  {
    long long s = NE, best = NE;
    for (i32 k = nanalysed; k >= 1; --k) {
      const long long f = KEEP[o.iptrl + k];
      best = std::max(best, s + f);
      s = s + f - 2LL * rows_of[static_cast<std::size_t>(k)];
    }
    INFO[4] = static_cast<i32>(std::min<long long>(best, 2147483647LL));
  }

  // Final pattern in the order the block analyses chose.
  for (i32 p = 1; p <= NE; ++p) IRN[NE + p] = IRN[p];
  {
    i32 nd = 0, no = NZD;
    for (i32 j = 1; j <= N; ++j) {
      const i32 c = colseq[j];
      KEEP[o.iptrd + j] = nd + 1;
      for (i32 p = optrd[c]; p < optrd[c + 1]; ++p) {
        IRN[++nd] = rowpos[IRN[NE + p]];
        IRN[NE + p] = nd;
      }
      KEEP[o.iptro + j] = no + 1;
      for (i32 p = optro[c] - 1; p >= optro[c + 1]; --p) {
        IRN[++no] = rowpos[IRN[NE + p]];
        IRN[NE + p] = no;
      }
    }
    KEEP[o.iptro + N + 1] = no + 1;
  }
  for (i32 i = 1; i <= M; ++i) KEEP[i] = rowpos[KEEP[i]];
  {
    std::vector<i32> oldcol(static_cast<std::size_t>(N) + 1);
    for (i32 j = 1; j <= N; ++j) oldcol[j] = KEEP[M + j];
    for (i32 j = 1; j <= N; ++j) KEEP[M + j] = oldcol[colseq[j]];
  }
  const i32 saved = IRN[NE];
  IRN[NE] = NE;
  for (i32 k = 1; k <= NE; ++k) JCN[k] = IRN[NE + JCN[k]];
  IRN[NE] = saved;

  if (INFO[11] > 0 || INFO[12] > 0) {
    INFO[1] += 1;
    if (INFO[11] > 0) warn(" Message from MA48A/AD .." + lu_fmt_int(INFO[11], 8) + " duplicates found");
    if (INFO[12] > 0) warn(" Message from MA48A/AD .." + lu_fmt_int(INFO[12], 8) + " out-of-range indices found");
    if (INFO[11] > 0) JCN[1] = -JCN[1];
  }
  if (INFO[10] < INFO[5]) {
    INFO[5] = INFO[10];
    if (INFO[1] == 0 || INFO[1] == 1 || INFO[1] == 4 || INFO[1] == 5) INFO[1] += 2;
  }
  i32 k0 = 0;
  for (i32 jb = 1; jb <= NB; ++jb) {
    const i32 nr = KEEP[o.nblock + 3 * jb];
    if (KEEP[o.mblock + 3 * jb] < 0) {
      for (i32 j = k0 + 1; j <= k0 + nr; ++j) st2.totnztriangblocks += KEEP[o.iptrd + j + 1] - KEEP[o.iptrd + j];
    }
    k0 += nr;
  }
  if (KEEP[o.iptrd + N + 1] < KEEP[o.iptro + N + 1]) {
    for (i32 j = 1; j <= N; ++j) {
      const i32 d = KEEP[o.iptro + j + 1] - KEEP[o.iptro + j];
      if (d > 0) st2.totnzoffdiagonal += d;
    }
  }
  if (MP > 0 && ICNTL[3] >= 3) ma48a_exit_dump(MP, ICNTL[3], M, N, NE, ICNTL + 1, INFO + 1, RINFO, IRN + 1, JCN + 1, KEEP + 1);
}



// ma48a: analyse the M by N matrix of NE entries (A, IRN, JCN); JOB 1
// chooses pivots (block triangular form for a square matrix), 2 takes the
// permutations in KEEP, 3 pivots on the diagonal. See the file comment.
void ma48a(i32 M, i32 N, i32 NE, i32 JOB, i32 LA, float* A, i32* IRN, i32* JCN, i32* KEEP,
           const float* CNTL, const i32* ICNTL, i32* IW, i32* INFO, float& RINFO) {
  ma48a_filtered(nullptr, M, N, NE, JOB, LA, A, IRN, JCN, KEEP, CNTL, ICNTL, IW, INFO, RINFO);
}

void ma48a_filtered(Ma48aBlockFilter* filter, i32 M, i32 N, i32 NE, i32 JOB, i32 LA, float* A, i32* IRN, i32* JCN,
                    i32* KEEP, const float* CNTL, const i32* ICNTL, i32* IW, i32* INFO, float& RINFO) {
  Ma48aWork w{M,       N,        NE,       JOB,      LA,        A - 1,  IRN - 1,  JCN - 1,
              KEEP - 1, IW - 1,  INFO - 1, CNTL - 1, ICNTL - 1, RINFO, ngma48a1, ngma48a2};
  w.filter = filter;
  w.run();
}
