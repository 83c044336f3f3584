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

#include "solver/base/one_based.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_graph_search.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;


namespace {

// The hot loops over the entries live in small functions of their own: in
// the one long routine the compiler keeps their counters and places on the
// stack (each entry then waits for the store of the one before).

// The columns' lists of entries: where every column's entries lie together
// (the step's matrix comes sorted by columns), column j's list is the
// positions from head[j] down to first[j]; otherwise it follows the links
// in jcn from head[j] (0 ends it). All 1-based.
struct EntryLists {
  rt::one_based<const i32> head;
  const i32* first;  // first[j] for j = 1..N (first[0] unused)
  rt::one_based<const i32> jcn;
  bool together;
};

// Column j's entries, k by k in its list's order (f may overwrite jcn[k]).
template <class F>
[[gnu::always_inline]] inline void for_each_entry(const EntryLists& l, i32 j, F&& f) {
  if (l.together) {
    const i32 h = l.head[j];
    if (h == 0) return;
    for (i32 k = h, e = l.first[j]; k >= e; --k) f(k);
  } else {
    for (i32 k = l.head[j]; k > 0;) {
      const i32 next = l.jcn[k];
      f(k);
      k = next;
    }
  }
}

// Links the entries by columns (the links in jcn, heads in head, which
// must be 0; first[j] where column j's run starts). An entry with an index
// out of range is passed to `bad(k, lastj, lasth)` and left out (the caller
// flushes the head it is given and sets jcn[k] = 0). The head of the
// current column's list is kept in a local and stored when the column
// changes. Returns whether every column's entries lie together.
template <class Bad>
[[gnu::noinline]] bool link_entries(i32 M, i32 N, i32 NE, rt::one_based<const i32> irn, rt::one_based<i32> jcn,
                                    rt::one_based<i32> head, i32* first, Bad&& bad) {
  bool together = true;
  i32 lastj = 0, lasth = 0;
  for (i32 k = 1; k <= NE; ++k) {
    const i32 i = irn[k], j = jcn[k];
    if (i < 1 || i > M || j < 1 || j > N) {
      if (lastj != 0) head[lastj] = lasth;
      bad(k, i, j);
      jcn[k] = 0;
      together = false;
      continue;
    }
    if (j != lastj) {
      if (lastj != 0) head[lastj] = lasth;
      lasth = head[j];
      if (lasth != 0) together = false;  // column j met again after another
      first[j] = k;
      lastj = j;
    }
    jcn[k] = lasth;
    lasth = k;
  }
  if (lastj != 0) head[lastj] = lasth;
  return together;
}

// The transversal's pattern, each column's distinct rows in its list's
// order, laid out for the search from w[1] (`transversal_rows`): start[j]
// and count[j] give column j's rows. A row met again in a column is a
// duplicate, passed to `dup(k, i, j)`. mark(1:M) must hold no column number.
template <class Dup>
[[gnu::noinline]] void transversal_pattern(i32 N, const EntryLists& l, rt::one_based<const i32> irn,
                                           rt::one_based<i32> mark, i32* w, rt::one_based<i32> start,
                                           rt::one_based<i32> count, Dup&& dup) {
  constexpr i32 kHead = kTransversalHead;
  i32 o = 1;
  for (i32 j = 1; j <= N; ++j) {
    const i32 b = o + kHead;
    i32 q = b;
    for_each_entry(l, j, [&](i32 k) __attribute__((always_inline)) {
      const i32 i = irn[k];
      if (mark[i] == j) {
        dup(k, i, j);
        return;
      }
      mark[i] = j;
      w[q++] = i;
    });
    w[o] = b;
    w[o + 1] = q;
    w[o + 2] = j;
    start[j] = b;
    count[j] = q - b;
    o = q;
  }
}

// Sorts the entries into the permuted block structure: column j (input
// column colperm[j]) gets its diagonal-block entries upwards from NE+1 and
// the others downwards from 2NE (all of them upwards for a rectangular
// matrix); a triangular block's column starts with its diagonal, a zero
// where the matrix has none. Row r of the input goes to rperm[r]. Writes
// IRN and A from NE+1, jcn[k] the place of entry k, iptrd[j] and iptro[j];
// returns the last place upwards and the last downwards. A duplicate in a
// column is summed into the first and passed to `dup(k, col)`.
// mpos[r] is where row r was last placed, all 0 at the start: since a
// column's places follow those of every earlier column (above them
// upwards, below them downwards), row r is already in column j exactly
// when mpos[r] lies strictly between the two places the column started
// from, so one array tells both whether and where. Which way an entry goes
// is taken without a branch: it is data (about a fifth of the step's
// entries lie in the diagonal blocks).
struct SortEnds {
  i32 up, down;
};
template <class Dup>
[[gnu::noinline]] SortEnds sort_entries(i32 M, i32 N, i32 NE, const EntryLists& l, rt::one_based<const i32> rperm,
                                        rt::one_based<const i32> colperm, rt::one_based<const i32> nblock,
                                        rt::one_based<const i32> mblock, rt::one_based<const float> a,
                                        rt::one_based<const i32> irn, rt::one_based<i32> jcn, rt::one_based<float> a2,
                                        rt::one_based<i32> irn2, rt::one_based<i32> mpos, rt::one_based<i32> iptrd,
                                        rt::one_based<i32> iptro, Dup&& dup) {
  const i32 rect = M != N ? 1 : 0;
  i32 up = 0, down = NE + 1;
  i32 jb = 1, k0 = 0, nr = nblock[3];
  for (i32 j = 1; j <= N; ++j) {
    if (j > k0 + nr) {
      k0 += nr;
      ++jb;
      nr = nblock[3 * jb];
    }
    const i32 ustart = up, dstart = down;
    iptrd[j] = up + 1;
    iptro[j] = down;
    const bool tri = mblock[3 * jb] < 0;
    bool diag_met = false;
    if (tri) {
      ++up;
      irn2[up] = j;
      a2[up] = 0.0f;
      mpos[j] = up;
    }
    const i32 col = colperm[j];
    const auto nru = static_cast<std::uint32_t>(nr);
    if (l.together && j + 2 <= N) {
      // The columns are taken in the permuted order, so each starts
      // somewhere else in the entries: fetch the one after next ahead.
      const i32 c2 = colperm[j + 2];
      const i32 h2 = l.head[c2];
      const i32 f2 = std::max<i32>(l.first[c2], h2 - 63);
      for (i32 k = h2; k >= f2; k -= 16) {
        __builtin_prefetch(irn.ptr(k));
        __builtin_prefetch(a.ptr(k));
        __builtin_prefetch(jcn.ptr(k), 1);
      }
    }
    for_each_entry(l, col, [&](i32 k) __attribute__((always_inline)) {
      const i32 r = rperm[irn[k]];
      const i32 q = mpos[r];
      if (q > ustart && q < dstart) {
        if (tri && r == j && !diag_met) {
          diag_met = true;  // the block's own diagonal entry
        } else {
          dup(k, col);
        }
        jcn[k] = q;
        a2[q] += a[k];
        return;
      }
      const i32 in = static_cast<i32>(static_cast<std::uint32_t>(r - k0 - 1) < nru) | rect;
      up += in;
      down -= 1 - in;
      const i32 p = in != 0 ? up : down;
      mpos[r] = p;
      irn2[p] = r;
      a2[p] = a[k];
      jcn[k] = p;
    });
  }
  return {up, down};
}

// The final pattern: new column j is sorted column colseq[j], its entries
// at optrd(c):optrd(c+1)-1 (diagonal block) and optro(c)-1 down to
// optro(c+1) (the rest) of map, which holds the sorted rows on entry and
// each place's final place on return; rows renumbered through rowpos.
// Also each sorted column's two numbers of the map (final = p + dshift or
// oshift - p), by its input column (colperm) where dshift is given.
[[gnu::noinline]] void final_pattern(i32 N, i32 NZD, rt::one_based<const i32> colseq, rt::one_based<const i32> colperm,
                                     const i32* optrd, const i32* optro, rt::one_based<const i32> rowpos,
                                     rt::one_based<i32> irn, rt::one_based<i32> map, rt::one_based<i32> iptrd,
                                     rt::one_based<i32> iptro, i32* dshift, i32* oshift) {
  i32 nd = 0, no = NZD;
  for (i32 j = 1; j <= N; ++j) {
    const i32 c = colseq[j];
    if (j + 2 <= N) {
      // The columns come in the block analyses' order: fetch ahead.
      const i32 c2 = colseq[j + 2];
      __builtin_prefetch(map.ptr(optrd[c2]), 1);
      __builtin_prefetch(map.ptr(optro[c2] - 1), 1);
    }
    iptrd[j] = nd + 1;
    iptro[j] = no + 1;
    if (dshift != nullptr) {
      const i32 col = colperm[c];
      dshift[col] = nd + 1 - optrd[c];
      oshift[col] = no + optro[c];
    }
    for (i32 p = optrd[c], e = optrd[c + 1]; p < e; ++p) {
      irn[++nd] = rowpos[map[p]];
      map[p] = nd;
    }
    for (i32 p = optro[c] - 1, e = optro[c + 1]; p >= e; --p) {
      irn[++no] = rowpos[map[p]];
      map[p] = no;
    }
  }
  iptro[N + 1] = no + 1;
}

// Each entry's final place from its input column's two numbers, where
// every column's entries lie together (columns last[col] = 0 are empty).
[[gnu::noinline]] void final_map(i32 N, i32 NZD, const i32* first, const i32* last, const i32* dshift,
                                 const i32* oshift, rt::one_based<i32> jcn) {
  for (i32 col = 1; col <= N; ++col) {
    if (last[col] == 0) continue;
    const i32 ds = dshift[col], os = oshift[col];
    for (i32 k = first[col], e = last[col]; k <= e; ++k) {
      const i32 p = jcn[k];
      jcn[k] = p <= NZD ? p + ds : os - p;
    }
  }
}

}  // namespace

void Ma48aWork::run() {
  LP = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  MP = ICNTL[2];
  const std::string head = " Error return from MA48A/AD because ";
  Ma48aPhaseClock clock;
  lu_analysis_work.work = NE;
  lu_analysis_work.index_bytes = 0;
  lu_analysis_work.dense_steps = 0;
  lu_analysis_work.compressions = 0;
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
    ma48a_entry_dump(MP, ICNTL[3], hooks != nullptr, M, N, NE, JOB, LA, CNTL.data(), ICNTL.data(), A.data(), IRN.data(),
                     JCN.data(), KEEP.data(), IW.data());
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
  const rt::one_based<i32> head_ = IW.from(N + 1);         // head_[j]: first entry of column j's list
  const rt::one_based<i32> mark = IW.from(2 * N + 1);      // mark[i]: last column that met row i
  const rt::one_based<i32> mpos = IW.from(2 * N + M + 1);  // mpos[i]: where the sort last placed row i

  // Link the entries by columns; out-of-range entries are left out. Where
  // every column's entries lie together (the step's matrix comes sorted by
  // columns), column j's list is simply the positions from head_[j] down to
  // cfirst[j], and the passes over the columns below run down them instead
  // of following the links, one dependent load after another.
  std::vector<i32> cfirst(static_cast<std::size_t>(N) + 1, 0);
  for (i32 j = 1; j <= N; ++j) head_[j] = 0;
  const bool together = link_entries(M, N, NE, IRN, JCN, head_, cfirst.data(), [&](i32 k, i32 i, i32 j) {
    ++INFO[12];
    if (hooks) hooks->out_of_range(*this, k, i, j);
    if (INFO[12] <= 10) {
      warn(" Message from MA48A/AD .. indices for entry " + lu_fmt_int(k, 7) + " are" + lu_fmt_int(i, 6) +
           lu_fmt_int(j, 6));
    }
  });
  const EntryLists lists{head_, cfirst.data(), JCN, together};
  // Where the entries lie together, the last of column j's (0: none), for
  // the final map (head_ lies in storage the block analyses reuse).
  std::vector<i32> chead;
  if (together) chead.assign(IW.ptr(N), IW.ptr(2 * N + 1));  // head_[0..N]
  // Column j's entries, k by k in its list's order (f may overwrite JCN(k)).
  auto each_entry = [&](i32 j, auto&& f) { for_each_entry(lists, j, f); };

  clock.mark(lu_analysis_phases_t::link);
  bool dups_counted = false;
  i32 NB = 1;
  bool btf = MINBLK < N && M == N && JOB == 1;
  if (btf) {
    const rt::one_based<i32> start = IW.from(2 * N + M + 1);  // column starts of the pattern
    const rt::one_based<i32> count = IW.from(3 * N + M + 1);  // distinct rows per column
    const rt::one_based<i32> iperm = IW.from(4 * N + M + 1);
    const rt::one_based<i32> ib = IW.from(5 * N + M + 1);
    for (i32 i = 1; i <= M; ++i) mark[i] = 0;
    // The pattern of the transversal (each column's distinct rows) is
    // written straight into the search's own layout (`transversal_rows`),
    // which the strong components then read too. IRN(NE+1:) is given the
    // pattern as well only where something can still see it there: a
    // structurally singular matrix (searched in place on it, and the sort
    // leaves part of it behind) and a matrix with duplicates or indices
    // out of range (the sort then leaves part of it behind).
    constexpr i32 kHead = kTransversalHead;
    i32* const w = transversal_rows(1 + static_cast<std::int64_t>(kHead) * N + NE - INFO[12]);
    auto pattern_into_irn = [&] {
      i32 pos = 0;
      for (i32 j = 1; j <= N; ++j) {
        const i32 b = start[j];
        start[j] = pos + 1;
        for (i32 q = b; q < b + count[j]; ++q) IRN[NE + (++pos)] = w[q];
      }
    };
    if (w != nullptr) {
      transversal_pattern(N, lists, IRN, mark, w, start, count, [&](i32 k, i32 i, i32 j) {
        ++INFO[11];
        if (hooks) hooks->duplicate(*this, k, i, j);
        duplicate_message(k, i, j);
      });
    } else {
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
    }
    i32 numnz = 0;
    clock.mark(lu_analysis_phases_t::pattern);
    const i32* pattern = IRN.ptr(NE + 1);  // where the strong components read it
    if (w == nullptr) {
      mc21a(N, pattern, LA - NE, start.data(), count.data(), iperm.data(), numnz, KEEP.ptr(2 * M + 1));
    } else {
      std::int64_t entries = 0;
      for (i32 j = 1; j <= N; ++j) entries += count[j];
      const bool full_rank = transversal_search(N, w, entries, iperm.data(), numnz);
      // The search drops from its rows the columns it has found dead: the
      // pattern laid out again for the strong components (its duplicates
      // were counted the first time).
      for (i32 i = 1; i <= M; ++i) mark[i] = 0;
      transversal_pattern(N, lists, IRN, mark, w, start, count, [](i32, i32, i32) {});
      if (full_rank) {
        pattern = w + 1;
        if (INFO[11] > 0 || INFO[12] > 0) {
          pattern_into_irn();
          pattern = IRN.ptr(NE + 1);
        }
      } else {
        // As mc21a does when its faster search fails: the search in its
        // four vectors, from the start, on the pattern in IRN.
        pattern_into_irn();
        i32* const v = KEEP.ptr(2 * M + 1);
        transversal_in_place(N, pattern, start.data(), count.data(), iperm.data(), numnz, v, v + N, v + 2 * N,
                             v + 3 * N);
      }
    }
    clock.mark(lu_analysis_phases_t::transversal);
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
      const rt::one_based<i32> tmp = KEEP.from(2 * M + 1);  // 2N scratch, free until the components call
      for (i32 j = 1; j <= N; ++j) {
        tmp[j] = start[iperm[j]];
        tmp[N + j] = count[iperm[j]];
      }
      for (i32 j = 1; j <= N; ++j) {
        start[j] = tmp[j];
        count[j] = tmp[N + j];
      }
      i32 num = 0;
      const rt::one_based<i32> ior = KEEP.from(M + 1);
      mc13d(N, pattern, LA - NE, start.data(), count.data(), ior.data(), ib.data(), num, KEEP.ptr(2 * M + 1));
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
    // The search's rows (a system's entries and more) are not read again:
    // given back before the block analyses, whose work space and dense
    // store make the analysis's peak.
    release_transversal_rows();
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

  clock.mark(lu_analysis_phases_t::components);
  // Sort the entries into the permuted block structure (`sort_entries`).
  for (i32 i = 1; i <= M; ++i) mpos[i] = 0;
  const SortEnds ends = sort_entries(M, N, NE, lists, KEEP, KEEP.from(M + 1), KEEP.from(o.nblock + 1),
                                     KEEP.from(o.mblock + 1), A, IRN, JCN, A.from(NE + 1), IRN.from(NE + 1), mpos,
                                     KEEP.from(o.iptrd + 1), KEEP.from(o.iptro + 1), [&](i32 k, i32 col) {
                                       if (dups_counted) return;
                                       ++INFO[11];
                                       duplicate_message(k, IRN[k], col);
                                     });
  const i32 NZD = ends.up;
  KEEP[o.iptrd + N + 1] = NZD + 1;
  const i32 dlow = ends.down;
  KEEP[o.iptro + N + 1] = dlow;
  // Note: IPTRD+N+1 and IPTRO+1 share an element; IPTRO(1) = NE+1 is restored
  // from the copy of the old pointers in the final pattern step.
  // (Through std::copy and std::fill: a loop on the members would read
  // them again after every store.)
  std::copy(IRN.ptr(NE + 1), IRN.ptr(NE + NZD + 1), IRN.data());
  std::fill(IRN.ptr(NZD + 1), IRN.ptr(dlow), 0);
  std::copy(IRN.ptr(NE + dlow), IRN.ptr(2 * NE + 1), IRN.ptr(dlow));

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

  clock.mark(lu_analysis_phases_t::sort);
  // Analyse the blocks from the last to the first.
  const rt::one_based<i32> rowpos = IW;              // IW(1:M): row positions
  const rt::one_based<i32> colseq = IW.from(M + 1);  // IW(M+1:M+N): column starts, then the column sequence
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
    {
      const i32* const from = IRN.ptr(first);
      i32* const to = IRN.ptr(NE + first);
      for (i32 p = 0; p < nzb; ++p) to[p] = from[p] - k0;
    }
    for (i32 j = 1; j <= nr; ++j) colseq[k0 + j] = optrd[k0 + j] - first + 1;
    if (JOB == 2) {
      for (i32 i = 1; i <= rows; ++i) rowpos[k0 + i] = i;
    }
    const rt::one_based<i32> ifirst_ = IW.from(6 * M + N + 1);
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
      const bool replayed =
          filter != nullptr && filter->replay(*this, jb, rows, nr, nzb, first, cntl5, icntl5 + 1, colseq.ptr(k0 + 1),
                                              rowpos.ptr(k0 + 1), np, info5 + 1, rinfo5);
      if (!replayed) {
        if (hooks) {
          hooks->analyse_block(*this, jb, rows, nr, nzb, first, colseq.ptr(k0 + 1), cntl5, icntl5 + 1,
                               rowpos.ptr(k0 + 1), np, KEEP.ptr(o.iptrl + nanalysed + 1),
                               KEEP.ptr(o.iptru + nanalysed + 1), info5 + 1, rinfo5);
        } else {
          ma50a(rows, nr, nzb, LA - NE - (first - 1), A.ptr(NE + first), IRN.ptr(NE + first), JCN.ptr(NE + 1),
                colseq.ptr(k0 + 1), cntl5, icntl5 + 1, rowpos.ptr(k0 + 1), np, IW.ptr(M + N + 1), IW.ptr(2 * M + N + 1),
                IW.ptr(3 * M + N + 1), IW.ptr(4 * M + N + 1), IW.ptr(5 * M + N + 1), IW.ptr(6 * M + N + 1),
                IW.ptr(6 * M + 2 * N + 1), KEEP.ptr(o.iptrl + nanalysed + 1), KEEP.ptr(o.iptru + nanalysed + 1),
                info5 + 1, rinfo5);
        }
        if (filter != nullptr)
          filter->record(*this, jb, rows, nr, nzb, colseq.ptr(k0 + 1), rowpos.ptr(k0 + 1), np, info5 + 1, rinfo5);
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
  clock.mark(lu_analysis_phases_t::blocks);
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

  // Final pattern in the order the block analyses chose; IRN(NE+p) then
  // maps each sorted place p to its final one. A column's places in a
  // diagonal block all move by one shift and those off the diagonal blocks
  // are reflected (they were stored downwards), so two numbers per column
  // give the map too (final = p + dshift or oshift - p), kept by the
  // column's number in the input where its entries lie together.
  std::vector<i32> dshift, oshift;
  if (together) {
    dshift.resize(static_cast<std::size_t>(N) + 1);
    oshift.resize(static_cast<std::size_t>(N) + 1);
  }
  std::copy(IRN.data(), IRN.ptr(NE + 1), IRN.ptr(NE + 1));
  final_pattern(N, NZD, colseq, KEEP.from(M + 1), optrd.data(), optro.data(), rowpos, IRN, IRN.from(NE + 1),
                KEEP.from(o.iptrd + 1), KEEP.from(o.iptro + 1), together ? dshift.data() : nullptr, oshift.data());
  for (i32 i = 1; i <= M; ++i) KEEP[i] = rowpos[KEEP[i]];
  {
    std::vector<i32> oldcol(static_cast<std::size_t>(N) + 1);
    for (i32 j = 1; j <= N; ++j) oldcol[j] = KEEP[M + j];
    for (i32 j = 1; j <= N; ++j) KEEP[M + j] = oldcol[colseq[j]];
  }
  if (together) {
    final_map(N, NZD, cfirst.data(), chead.data(), dshift.data(), oshift.data(), JCN);
  } else {
    const i32 saved = IRN[NE];
    IRN[NE] = NE;
    for (i32 k = 1; k <= NE; ++k) JCN[k] = IRN[NE + JCN[k]];
    IRN[NE] = saved;
  }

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
  clock.mark(lu_analysis_phases_t::final_pattern);
  if (MP > 0 && ICNTL[3] >= 3)
    ma48a_exit_dump(MP, ICNTL[3], M, N, NE, ICNTL.data(), INFO.data(), RINFO, IRN.data(), JCN.data(), KEEP.data());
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
  Ma48aWork w{M,
              N,
              NE,
              JOB,
              LA,
              rt::one_based<float>(A),
              rt::one_based<i32>(IRN),
              rt::one_based<i32>(JCN),
              rt::one_based<i32>(KEEP),
              rt::one_based<i32>(IW),
              rt::one_based<i32>(INFO),
              rt::one_based<const float>(CNTL),
              rt::one_based<const i32>(ICNTL),
              RINFO,
              ngma48a1,
              ngma48a2};
  w.filter = filter;
  w.run();
}
