// Graph routines on a sparse pattern given row by row: a maximum transversal
// (depth-first search with look-ahead) and the strongly connected components
// of the directed graph (Tarjan's algorithm). Together they bring a square
// matrix to block triangular form.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/lu_graph_search.h"

using i32 = std::int32_t;

// mc21a: splits the N by 4 work array into the four search vectors.
void mc21a(i32 N, const i32* ICN, i32 LICN, const i32* IP, const i32* LENR, i32* IPERM,
           i32& NUMNZ, i32* IW) {
  const i32 n = std::max<i32>(N, 0);
  mc21b(N, ICN, LICN, IP, LENR, IPERM, NUMNZ, IW, IW + n, IW + 2 * n, IW + 3 * n);
}

// The search on the caller's four vectors, as the routine has always kept
// them. Each pass tries to match row JORD by a cheap assignment scan (each
// entry looked at once over the whole run) and, failing that, a depth-first
// search for an augmenting path; columns are marked with the pass number so
// nothing is cleared between passes. What it leaves in PR, ARP, CV and OUT
// is part of its result where the matrix is structurally singular (the
// caller keeps the vectors).
void transversal_in_place(i32 N, const i32* ICN, const i32* IP, const i32* LENR, i32* IPERM, i32& NUMNZ, i32* PR,
                          i32* ARP, i32* CV, i32* OUT) {
  rt::one_based<const i32> icn(ICN);
  rt::one_based<const i32> ip(IP);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<i32> iperm(IPERM);
  rt::one_based<i32> pr(PR);
  rt::one_based<i32> arp(ARP);
  rt::one_based<i32> cv(CV);
  rt::one_based<i32> out(OUT);
  for (i32 j = 1; j <= N; ++j) {
    arp[j] = lenr[j] - 1;
    cv[j] = 0;
    iperm[j] = 0;
  }
  NUMNZ = 0;
  for (i32 jord = 1; jord <= N; ++jord) {
    i32 j = jord;
    pr[j] = -1;
    i32 i = 0;   // column of the new assignment
    i32 ii = 0;  // its position in row j
    bool assigned = false;
    while (!assigned) {
      // Cheap assignment: the first unmatched column of row j not yet looked at.
      if (arp[j] >= 0) {
        const i32 in2 = ip[j] + lenr[j] - 1;
        for (ii = in2 - arp[j]; ii <= in2; ++ii) {
          i = icn[ii];
          if (iperm[i] == 0) {
            assigned = true;
            break;
          }
        }
        if (assigned) break;
        arp[j] = -1;
      }
      // Depth-first search, backtracking through PR.
      out[j] = lenr[j] - 1;
      bool descended = false;
      while (true) {
        const i32 od = out[j];
        if (od >= 0) {
          const i32 in2 = ip[j] + lenr[j] - 1;
          for (ii = in2 - od; ii <= in2; ++ii) {
            i = icn[ii];
            if (cv[i] != jord) {
              const i32 j1 = j;
              j = iperm[i];
              cv[i] = jord;
              pr[j] = j1;
              out[j1] = in2 - ii - 1;
              descended = true;
              break;
            }
          }
        }
        if (descended) break;
        j = pr[j];
        if (j == -1) break;
      }
      if (!descended) break;  // row jord stays unmatched
    }
    if (!assigned) continue;
    // Augmenting path: every row on it moves to the column it was left through.
    iperm[i] = j;
    arp[j] = ip[j] + lenr[j] - 1 - ii - 1;
    ++NUMNZ;
    while (true) {
      j = pr[j];
      if (j == -1) break;
      const i32 pos = ip[j] + lenr[j] - out[j] - 2;
      iperm[icn[pos]] = j;
    }
  }
  if (NUMNZ == N) return;
  // Structurally singular: give the unmatched rows the unmatched positions.
  for (i32 k = 1; k <= N; ++k) arp[k] = 0;
  i32 k = 0;
  for (i32 i = 1; i <= N; ++i) {
    if (iperm[i] == 0) {
      out[++k] = i;
    } else {
      arp[iperm[i]] = i;
    }
  }
  k = 0;
  for (i32 i = 1; i <= N; ++i) {
    if (arp[i] != 0) continue;
    iperm[out[++k]] = i;
  }
}

// The same search, pass for pass (entry for entry where it drops no dead
// rows, below), on storage of its own laid out for it, so it finds the
// same augmenting paths and so the same transversal. Where the search spends its time (long augmenting paths and
// subtrees that fail on matrices of full structural rank) every step is a
// chain of dependent loads, so the layout puts what one step needs together:
//   - each row is one block, [next cheap position, end, row number, its
//     columns...] (`transversal_rows`), so the row's state and its first
//     columns share a line;
//   - MATCH(I) holds the block of the row matched to column I (0: free), so
//     a step goes from column to row block without a lookup;
//   - the path is an explicit stack of (row block, position after the
//     column it was left through): backtracking pops it and the augmenting
//     path is flipped by walking it in order, not through parent links;
//   - a row from which no alternating path reaches a free column is dead
//     and stays dead (see the search), so once the search has proved it
//     (its strong component closed, as in Tarjan's algorithm) its column
//     is dropped from every row that scans it. On a model's matrices the
//     later passes otherwise scan the same long rows again and again, most
//     of their columns leading to such rows.
// The storage is the thread's and is kept from call to call without being
// cleared (every word of it is written before it is read), so an analysis
// repeated on a matrix of the same size asks for no fresh pages; the
// analysis by blocks gives it back once its strong components are found
// (`release_transversal_rows`).
namespace {
thread_local std::unique_ptr<i32[]> transversal_storage;
thread_local std::int64_t transversal_capacity = 0;
}  // namespace

std::int32_t* transversal_rows(std::int64_t size) {
  std::unique_ptr<i32[]>& rows = transversal_storage;
  std::int64_t& capacity = transversal_capacity;
  if (size < 1 || size >= std::numeric_limits<i32>::max()) return nullptr;
  if (size > capacity) {
    rows.reset();
    capacity = 0;
    const std::int64_t want = std::max<std::int64_t>(size, std::min<std::int64_t>(size + size / 8, INT32_MAX));
    rows.reset(new (std::nothrow) i32[static_cast<std::size_t>(want)]);
    if (!rows) return nullptr;
    capacity = want;
  }
  return rows.get();
}

void release_transversal_rows() {
  transversal_storage.reset();
  transversal_capacity = 0;
}

namespace {

// The depth-first scan of a row from Q over the columns reached in this
// pass (marks above BASE, below kDead, in one test), with LOW lowered to
// their least mark; returns the place of the first other column, QE for
// none.
template <bool Low>
inline i32 scan_reached(const i32* w, const i32* cv, i32 q, i32 qe, i32 base, i32& low) {
  const auto above = static_cast<std::uint32_t>(base) + 1u;
  const auto span = static_cast<std::uint32_t>(std::numeric_limits<i32>::max() - base - 1);
  i32 l = low;
  const i32* p = w + q;
  const i32* const e = w + qe;
  for (; p != e; ++p) {
    const i32 s = cv[*p];
    if constexpr (Low) {
      if (static_cast<std::uint32_t>(s) - above >= span) break;
      l = std::min(l, s);
    } else {
      if (s <= base) break;  // no column is dead
    }
  }
  low = l;
  return static_cast<i32>(p - w);
}

// A row on the search's path: its block and the next position of its
// depth-first scan; where dead rows are dropped, also the stamp of the
// column that led to it (BASE for the root) and the least stamp of a row
// it reaches that is not yet dead.
struct PlainFrame {
  i32 row, pos;
};
struct LinkedFrame {
  i32 row, pos, num, low;
};

// The search, with DROP its dead rows dropped (below).
template <bool Drop>
bool search_rows(i32 N, i32* W, i32* IPERM, i32& NUMNZ) {
  constexpr i32 kHead = kTransversalHead;
  // A column's mark: the stamp of its reaching, or kDead once the row it
  // leads to is dead (below) for good. Stamps count the columns reached
  // over all passes, so a pass's stamps lie above BASE, the count at its
  // start, and order its reaching.
  constexpr i32 kDead = std::numeric_limits<i32>::max();
  using Frame = std::conditional_t<Drop, LinkedFrame, PlainFrame>;
  const auto frame = [](i32 row, i32 stamp) {
    if constexpr (Drop) {
      return Frame{row, row + kHead, stamp, stamp};
    } else {
      return Frame{row, row + kHead};
    }
  };
  std::vector<i32> stamp, match, pending, block;
  std::vector<Frame> path;
  try {
    if constexpr (Drop) block.resize(static_cast<std::size_t>(N) + 1);
    stamp.assign(static_cast<std::size_t>(N) + 1, 0);
    match.assign(static_cast<std::size_t>(N) + 1, 0);
    if constexpr (Drop) pending.assign(static_cast<std::size_t>(N) + 1, 0);
    path.resize(static_cast<std::size_t>(N) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  i32* w = W;
  i32* cv = stamp.data();
  i32* mt = match.data();
  i32* ts = pending.data();
  Frame* st = path.data();
  // The cheap assignment of row block r: the first free column from where
  // the row's last cheap scan stopped; the scan's place moves past it (to
  // the row's end when none is free). Returns its position, 0 for none.
  const auto cheap = [w, mt](i32 r) -> i32 {
    i32 p = w[r];
    const i32 e = w[r + 1];
    while (p < e && mt[w[p]] != 0) ++p;
    w[r] = p < e ? p + 1 : e;
    return p < e ? p : 0;
  };
  // The rows' blocks, in row order: where dead columns are dropped a
  // row's end moves back, so they are taken first. Column 0 fills the
  // places the dropped columns leave inside a row: dead from the start.
  if constexpr (Drop) {
    for (i32 j = 1, b = 1; j <= N; b = w[b + 1], ++j) block[static_cast<std::size_t>(j)] = b;
  }
  cv[0] = kDead;
  i32 stamps = 0;
  i32 matched = 0;
  for (i32 jord = 1, next_root = 1; jord <= N; ++jord) {
    const i32 root = Drop ? block[static_cast<std::size_t>(jord)] : next_root;
    if constexpr (!Drop) next_root = w[root + 1];
    if (const i32 p = cheap(root); p != 0) {
      mt[w[p]] = root;
      ++matched;
      continue;
    }
    if (stamps > kDead - 2 - N) {
      // A pass stamps at most N columns: the marks of earlier passes
      // cleared before the count could reach kDead.
      for (i32 i = 1; i <= N; ++i) {
        if (cv[i] != kDead) cv[i] = 0;
      }
      stamps = 0;
    }
    // Depth-first search from it; a column is reached once per pass. The
    // rows reached wait in TS (by their columns) until their strong
    // component closes, as in Tarjan's algorithm.
    const i32 base = stamps;
    i32 d = 0, waiting = 0;
    st[0] = frame(root, base);
    bool found = false;
    while (true) {
      Frame& f = st[d];
      i32 q = f.pos;
      const i32 qe = w[f.row + 1];
      i32 low = 0;
      if constexpr (Drop) low = f.low;
      q = scan_reached<Drop>(w, cv, q, qe, base, low);
      i32 next = q + 1;  // the scan's place after the column it takes
      if (Drop && q < qe && cv[w[q]] == kDead) {
        // The dead columns are dropped: the row's columns after them move
        // up (to O), keeping their order.
        i32 o = q;
        for (; q < qe; ++q) {
          const i32 c = w[q];
          const i32 s = cv[c];
          if (s == kDead) continue;
          w[o++] = c;
          if (s <= base) break;
          low = std::min(low, s);
        }
        if (q == qe) {
          w[f.row + 1] = o;
        } else {
          for (i32 z = o; z <= q; ++z) w[z] = 0;
          next = o;
        }
      }
      if constexpr (Drop) f.low = low;
      if (q == qe) {
        if (d == 0) break;  // row JORD stays unmatched
        // A component closed: none of its rows has a free column, and
        // every row they reach is in it or dead, so no alternating path
        // from them ends at a free column. An augmenting path changes no
        // dead row's column and leaves them so (a path from a dead row
        // that met it would have reached its free column through the
        // path's own rows before the change), so they stay dead in every
        // later pass: their columns are skipped from now on, which cuts
        // from each later search only subtrees that fail and marks
        // nothing any other row would reach, so every pass finds the
        // same augmenting path as without it.
        if constexpr (Drop) {
          if (low == f.num) {
            i32 c, sc;
            do {
              c = ts[--waiting];
              sc = cv[c];
              cv[c] = kDead;
            } while (sc != f.num);
          }
        }
        --d;
        if constexpr (Drop) st[d].low = std::min(st[d].low, low);
        continue;
      }
      const i32 i = w[next - 1];
      f.pos = next;
      cv[i] = ++stamps;
      const i32 r = mt[i];
      // The row blocks of the next two columns of this row are fetched
      // ahead: the search reaches a new row through a block read from
      // anywhere in W (its cheap scan's place first), which is most of its
      // time where the subtree below fails and the scan goes on along
      // this row. Only fetched: whether they are reached is found then.
      for (i32 k = next; k < next + 2 && k < qe; ++k) __builtin_prefetch(w + mt[w[k]]);
      if (const i32 c = cheap(r); c != 0) {
        // Augmenting path: every row on it moves to the column it was left through.
        mt[w[c]] = r;
        ++matched;
        for (i32 k = 0; k <= d; ++k) mt[w[st[k].pos - 1]] = st[k].row;
        found = true;
        break;
      }
      if constexpr (Drop) ts[waiting++] = i;
      st[++d] = frame(r, stamps);
    }
    if (!found) return false;
  }
  for (i32 i = 1; i <= N; ++i) IPERM[i - 1] = w[mt[i] + 2];
  NUMNZ = matched;
  return true;
}

}  // namespace

bool transversal_search(i32 N, i32* W, std::int64_t entries, i32* IPERM, i32& NUMNZ) {
  if (entries >= static_cast<std::int64_t>(transversal_drop_row_length) * N) {
    return search_rows<true>(N, W, IPERM, NUMNZ);
  }
  return search_rows<false>(N, W, IPERM, NUMNZ);
}

namespace {

// The rows of (ICN, IP, LENR) copied into the search's own layout, then the
// search. Returns false, having written nothing of the caller's, when a
// pass leaves its row unmatched or the storage cannot be had: the caller
// then runs `transversal_in_place`, whose vectors a singular matrix leaves
// to it.
bool transversal_by_blocks(i32 N, const i32* ICN, const i32* IP, const i32* LENR, i32* IPERM, i32& NUMNZ) {
  constexpr i32 kHead = kTransversalHead;
  std::int64_t entries = 0;
  for (i32 j = 0; j < N; ++j) entries += std::max<i32>(LENR[j], 0);
  i32* w = transversal_rows(1 + static_cast<std::int64_t>(kHead) * N + entries);
  if (w == nullptr) return false;
  rt::one_based<const i32> icn(ICN);
  i32 o = 1;
  for (i32 j = 1; j <= N; ++j) {
    const i32 len = std::max<i32>(LENR[j - 1], 0);
    w[o] = o + kHead;
    w[o + 1] = o + kHead + len;
    w[o + 2] = j;
    std::copy(icn.ptr(IP[j - 1]), icn.ptr(IP[j - 1] + len), w + o + kHead);
    o += kHead + len;
  }
  return transversal_search(N, w, entries, IPERM, NUMNZ);
}

}  // namespace

// mc21b: maximum transversal. A matrix of full structural rank is searched
// on storage of the search's own (`transversal_by_blocks`), which leaves the
// four vectors as they were; any other is searched in them, from the start.
void mc21b(i32 N, const i32* ICN, i32 /*LICN*/, const i32* IP, const i32* LENR, i32* IPERM, i32& NUMNZ, i32* PR,
           i32* ARP, i32* CV, i32* OUT) {
  if (N < 1) {
    NUMNZ = 0;
    return;
  }
  if (transversal_by_blocks(N, ICN, IP, LENR, IPERM, NUMNZ)) return;
  transversal_in_place(N, ICN, IP, LENR, IPERM, NUMNZ, PR, ARP, CV, OUT);
}

// mc13d: splits the N by 3 work array into LOWL, NUMB and PREV.
void mc13d(i32 N, const i32* ICN, i32 LICN, const i32* IP, const i32* LENR, i32* IOR, i32* IB,
           i32& NUM, i32* IW) {
  const i32 n = std::max<i32>(N, 0);
  mc13e(N, ICN, LICN, IP, LENR, IOR, IB, NUM, IW, IW + n, IW + 2 * n);
}

// mc13e: Tarjan's strong components without recursion. The stack grows down
// from IB(N); block starts are written up from IB(1).
void mc13e(i32 N, const i32* ICN, i32 /*LICN*/, const i32* IP, const i32* LENR, i32* ARP, i32* IB,
           i32& NUM, i32* LOWL, i32* NUMB, i32* PREV) {
  NUM = 0;
  if (N < 1) return;
  rt::one_based<const i32> icn(ICN);
  rt::one_based<const i32> ip(IP);
  rt::one_based<const i32> lenr(LENR);
  rt::one_based<i32> arp(ARP);
  rt::one_based<i32> ib(IB);
  rt::one_based<i32> lowl(LOWL);
  rt::one_based<i32> numb(NUMB);
  rt::one_based<i32> prev(PREV);
  NUM = 0;
  if (N < 1) return;
  for (i32 j = 1; j <= N; ++j) {
    numb[j] = 0;
    arp[j] = lenr[j] - 1;
  }
  i32 icnt = 0;
  for (i32 isn = 1; isn <= N && icnt < N; ++isn) {
    if (numb[isn] != 0) continue;
    i32 iv = isn;
    i32 ist = 1;
    lowl[iv] = 1;
    numb[iv] = 1;
    ib[N] = iv;
    while (true) {
      bool stacked = false;
      if (arp[iv] >= 0) {
        const i32 i2 = ip[iv] + lenr[iv] - 1;
        for (i32 ii = i2 - arp[iv]; ii <= i2; ++ii) {
          const i32 x = icn[ii];
          if (numb[x] == 0) {
            arp[iv] = i2 - ii - 1;
            prev[x] = iv;
            iv = x;
            ++ist;
            lowl[iv] = ist;
            numb[iv] = ist;
            ib[N + 1 - ist] = iv;
            stacked = true;
            break;
          }
          lowl[iv] = std::min(lowl[iv], lowl[x]);
        }
        if (stacked) continue;
        arp[iv] = -1;
      }
      if (lowl[iv] >= numb[iv]) {
        // iv is the root of a block: take the block off the stack.
        ++NUM;
        const i32 first = icnt + 1;
        i32 stp = N + 1 - ist;
        for (; stp <= N; ++stp) {
          const i32 w = ib[stp];
          lowl[w] = N + 1;
          ++icnt;
          numb[w] = icnt;
          if (w == iv) break;
        }
        ist = N - stp;
        ib[NUM] = first;
        if (ist == 0) break;
      }
      const i32 x = iv;
      iv = prev[iv];
      lowl[iv] = std::min(lowl[iv], lowl[x]);
    }
  }
  for (i32 i = 1; i <= N; ++i) arp[numb[i]] = i;
}
