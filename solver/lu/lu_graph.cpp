// Graph routines on a sparse pattern given row by row: a maximum transversal
// (depth-first search with look-ahead) and the strongly connected components
// of the directed graph (Tarjan's algorithm). Together they bring a square
// matrix to block triangular form.
#include <algorithm>

#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

// mc21a: splits the N by 4 work array into the four search vectors.
void mc21a(i32 N, const i32* ICN, i32 LICN, const i32* IP, const i32* LENR, i32* IPERM,
           i32& NUMNZ, i32* IW) {
  const i32 n = std::max<i32>(N, 0);
  mc21b(N, ICN, LICN, IP, LENR, IPERM, NUMNZ, IW, IW + n, IW + 2 * n, IW + 3 * n);
}

// mc21b: maximum transversal. Each pass tries to match row JORD by a cheap
// assignment scan (each entry looked at once over the whole run) and, failing
// that, a depth-first search for an augmenting path; columns are marked with
// the pass number so nothing is cleared between passes.
void mc21b(i32 N, const i32* ICN, i32 /*LICN*/, const i32* IP, const i32* LENR, i32* IPERM,
           i32& NUMNZ, i32* PR, i32* ARP, i32* CV, i32* OUT) {
  if (N < 1) {
    NUMNZ = 0;
    return;
  }
  const i32* icn = ICN - 1;
  const i32* ip = IP - 1;
  const i32* lenr = LENR - 1;
  i32* iperm = IPERM - 1;
  i32* pr = PR - 1;
  i32* arp = ARP - 1;
  i32* cv = CV - 1;
  i32* out = OUT - 1;
  if (N < 1) {
    NUMNZ = 0;
    return;
  }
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
  const i32* icn = ICN - 1;
  const i32* ip = IP - 1;
  const i32* lenr = LENR - 1;
  i32* arp = ARP - 1;
  i32* ib = IB - 1;
  i32* lowl = LOWL - 1;
  i32* numb = NUMB - 1;
  i32* prev = PREV - 1;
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
