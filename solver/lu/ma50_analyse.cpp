// Analysis of one sparse block: Markowitz pivoting with a threshold test on
// the actual values of the reduced matrix, an optional limit on the columns
// searched, dropping of small entries, columns without an acceptable pivot,
// and a switch to full (dense) processing once the reduced matrix is dense
// enough. The elimination runs only to test the real values; no factor is
// left behind. The result is the row order IP, the column order IQ and the
// number NP of columns to treat in packed form.
#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "solver/lu/lu_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

namespace {

// Compresses a file of N lists (ma50d). With `lens` given, lists of length 0
// are kept out of the compression and restart at the new end of the file: an
// emptied list may still point into space that another list has since taken,
// and marking it would lose that list's first index.
void compress_lists(float* a, i32* ind, i32* iptr, const i32* lens, i32 n, i32& disp, bool reals) {
  for (i32 j = 1; j <= n; ++j) {
    if (lens != nullptr && lens[j] == 0) continue;
    const i32 k = iptr[j];
    if (k <= 0) continue;
    iptr[j] = ind[k];
    ind[k] = -j;
  }
  i32 kn = 0;
  for (i32 k = 1; k <= disp - 1; ++k) {
    if (ind[k] == 0) continue;
    ++kn;
    if (reals) a[kn] = a[k];
    if (ind[k] < 0) {
      const i32 j = -ind[k];
      ind[k] = iptr[j];
      iptr[j] = kn;
    }
    ind[kn] = ind[k];
  }
  disp = kn + 1;
  if (lens != nullptr) {
    for (i32 j = 1; j <= n; ++j) {
      if (lens[j] == 0 && iptr[j] > 0) iptr[j] = disp;
    }
  }
}

struct Ma50a {
  // Arguments, shifted for 1-based use.
  i32 M, N, NE, LA;
  float* A;
  i32 *IRN, *JCN, *IQ, *IP, *JFIRST, *LENR, *LASTR, *NEXTR, *IW, *IFIRST, *LENC, *LASTC, *NEXTC,
      *INFO;
  const float* CNTL;
  const i32* ICNTL;
  float& RINFO;
  i32& NP;

  // Working scalars.
  float U = 0;
  i32 LP = 0, MP = 0;
  i32 MSRCH = 0, JLAST = 0, NERED = 0, NORD = 0, MORD = 0, NULLI = 0, NULLJ = 0, MINC = 1;
  i32 NEFACT = 0, NDROP = 0, DISPC = 0, DISPR = 0;
  // Pivot of the step.
  i32 JPIV = 0, IPIV = 0, IJPOS = 0;
  float CPIV = 0;
  i32 PIVBEG = 0, PIVEND = 0, LENPIV = 0;

  void error(const std::string& line2) {
    if (LP <= 0) return;
    lu_unit_line(LP, "");
    lu_unit_line(LP, " **** Error return from MA50A ****");
    if (!line2.empty()) lu_unit_line(LP, line2.c_str());
  }
  void storage_error() {
    INFO[1] = -3;
    error(" LA  must be increased from" + lu_fmt_int(LA, 9) + " to at least" + lu_fmt_int(INFO[3], 9));
  }

  // Column-ordering rule: the position a column takes when it is ordered.
  i32 order_column(i32 j, bool empty) {
    if (empty && j > JLAST) {
      ++NULLJ;
      return JLAST + NULLJ;
    }
    ++NORD;
    const i32 pos = NORD;
    if (NORD == JLAST) {
      NORD += NULLJ;
      NULLJ = 0;
      JLAST = N;
    }
    return pos;
  }

  void col_chain_remove(i32 j) {
    if (LENC[j] <= 0) return;
    const i32 nxt = NEXTC[j], lst = LASTC[j];
    if (lst == 0) {
      JFIRST[LENC[j]] = nxt;
    } else {
      NEXTC[lst] = nxt;
    }
    if (nxt != 0) LASTC[nxt] = lst;
  }
  void col_chain_add(i32 j) {
    const i32 head = JFIRST[LENC[j]];
    NEXTC[j] = head;
    LASTC[j] = 0;
    if (head != 0) LASTC[head] = j;
    JFIRST[LENC[j]] = j;
  }
  void row_chain_remove(i32 i) {
    if (LENR[i] <= 0) return;
    const i32 nxt = NEXTR[i], lst = LASTR[i];
    if (lst == 0) {
      IFIRST[LENR[i]] = nxt;
    } else {
      NEXTR[lst] = nxt;
    }
    if (nxt != 0) LASTR[nxt] = lst;
  }
  void row_chain_add(i32 i) {
    const i32 head = IFIRST[LENR[i]];
    NEXTR[i] = head;
    LASTR[i] = 0;
    if (head != 0) LASTR[head] = i;
    IFIRST[LENR[i]] = i;
  }

  float column_max(i32 j) const {
    const i32 len = LENC[j];
    if (len <= 0) return 0.0f;
    const i32 k = IQ[j] + static_cast<i32>(cblas_isamax(len, &A[IQ[j]], 1));
    return std::fabs(A[k]);
  }

  float acceptance(float maxent) const {
    const float p = U * maxent;
    if (std::isnan(p)) return CNTL[4];
    return std::max(p, CNTL[4]);
  }

  // Outcome of the pivot choice.
  enum class Choice { pivot, no_pivot, error };

  Choice search();
  Choice given_sequence(i32 pivot);
  bool process_step();
  bool update_column(i32 j);
  bool column_room(i32 j, i32 ifill);
  bool row_room(i32 i, i32 j);
  void finish();
  void run();
};

Ma50a::Choice Ma50a::search() {
  const i32 mleft = M - MORD;
  while (MINC <= mleft) {
    if (JFIRST[MINC] != 0) break;
    if (ICNTL[4] <= 0 && MINC <= N && IFIRST[MINC] != 0) break;
    ++MINC;
  }
  if (MINC > mleft) return Choice::no_pivot;
  CPIV = static_cast<float>(M) * static_cast<float>(N);
  float PIVRAT = 0.0f;
  i32 ISRCH = 0;
  const bool full_search = ICNTL[4] <= 0;
  for (i32 len = MINC; len <= mleft; ++len) {
    const float alen = static_cast<float>(len - 1);
    if (CPIV <= alen * alen && full_search) break;
    // Columns of count len.
    i32 j = JFIRST[len];
    for (i32 guard = 1; j > 0 && guard <= N; ++guard, j = NEXTC[j]) {
      if (j > JLAST) continue;
      const float maxent = column_max(j);
      if (maxent <= CNTL[4]) {
        JPIV = j;
        IPIV = 0;
        return Choice::pivot;
      }
      const float au = acceptance(maxent);
      const i32 k1 = IQ[j], k2 = IQ[j] + len - 1;
      if (ICNTL[7] == 1) {
        bool has_diag = false;
        for (i32 k = k1; k <= k2; ++k) {
          if (IRN[k] == j) has_diag = true;
        }
        if (!has_diag) continue;
      }
      for (i32 k = k1; k <= k2; ++k) {
        const i32 i = IRN[k];
        if (ICNTL[7] == 1 && i != j) continue;
        const float mag = std::fabs(A[k]);
        if (!(mag >= au)) continue;
        const float cost = alen * static_cast<float>(LENR[i] - 1);
        if (cost > CPIV) continue;
        const float pivr = mag / maxent;
        if (cost == CPIV && !(pivr > PIVRAT)) continue;
        CPIV = cost;
        PIVRAT = pivr;
        JPIV = j;
        IPIV = i;
        IJPOS = k;
        if (cost <= alen * alen && full_search) return Choice::pivot;
      }
      ++ISRCH;
      if (ISRCH >= MSRCH && PIVRAT > 0.0f) return Choice::pivot;
    }
    if (!full_search) continue;
    // Rows of count len.
    if (CPIV <= alen * (alen + 1.0f)) break;
    if (N - NORD < len) continue;
    i32 i = (len <= N) ? IFIRST[len] : 0;
    for (i32 guard = 1; i > 0 && guard <= M; ++guard, i = NEXTR[i]) {
      const i32 p1 = IP[i], p2 = IP[i] + LENR[i] - 1;
      for (i32 p = p1; p <= p2; ++p) {
        const i32 jj = JCN[p];
        if (ICNTL[7] == 1 && jj != i) continue;
        if (jj > JLAST) continue;
        const float cost = alen * static_cast<float>(LENC[jj] - 1);
        if (cost >= CPIV) continue;
        const float maxent = column_max(jj);
        i32 kpos = IQ[jj];
        const i32 kend = IQ[jj] + LENC[jj] - 1;
        for (; kpos < kend; ++kpos) {
          if (IRN[kpos] == i) break;
        }
        if (maxent <= CNTL[4]) {
          JPIV = jj;
          IPIV = 0;
          return Choice::pivot;
        }
        const float mag = std::fabs(A[kpos]);
        if (mag < U * maxent) continue;
        CPIV = cost;
        PIVRAT = mag / maxent;
        JPIV = jj;
        IPIV = i;
        IJPOS = kpos;
        if (cost <= alen * (alen + 1.0f)) return Choice::pivot;
      }
    }
  }
  return PIVRAT > 0.0f ? Choice::pivot : Choice::no_pivot;
}

Ma50a::Choice Ma50a::given_sequence(i32 pivot) {
  const i32 j = IFIRST[pivot];
  if (j < 1 || j > N || IQ[j] < 0) {
    INFO[1] = -5;
    error(" Fault in component " + lu_fmt_int(pivot, 9) + " of column permutation given in IFIRST");
    return Choice::error;
  }
  JPIV = j;
  IPIV = 0;
  if (LENC[j] == 0) return Choice::pivot;
  const float maxent = column_max(j);
  if (maxent <= CNTL[4]) return Choice::pivot;
  const float au = acceptance(maxent);
  i32 best = std::numeric_limits<i32>::max();
  for (i32 k = IQ[j]; k <= IQ[j] + LENC[j] - 1; ++k) {
    if (!(std::fabs(A[k]) >= au)) continue;
    const i32 i = IRN[k];
    if (NEXTR[i] < best) {
      best = NEXTR[i];
      IPIV = i;
      IJPOS = k;
    }
  }
  if (IPIV != 0) {
    CPIV = static_cast<float>(LENC[j] - 1) * static_cast<float>(LENR[IPIV] - 1);
  }
  return Choice::pivot;
}

// Makes room for one more index j at the end of row i of the row file.
bool Ma50a::row_room(i32 i, i32 j) {
  i32 end = IP[i] + LENR[i];
  if (end < DISPR && JCN[end] == 0) {
    JCN[end] = j;
    return true;
  }
  if (end >= DISPR && DISPR <= LA) {
    JCN[DISPR] = j;
    ++DISPR;
    return true;
  }
  if (IP[i] >= 2 && JCN[IP[i] - 1] == 0) {
    --IP[i];
    JCN[IP[i]] = j;
    return true;
  }
  if (LENR[i] + DISPR > LA) {
    ++INFO[2];
    compress_lists(nullptr, JCN, IP, LENR, M, DISPR, false);
    if (LENR[i] + DISPR > LA) {
      INFO[3] = std::max(INFO[3], LENR[i] + DISPR);
      storage_error();
      return false;
    }
  }
  const i32 beg = IP[i];
  for (i32 k = 0; k < LENR[i]; ++k) {
    JCN[DISPR + k] = JCN[beg + k];
    JCN[beg + k] = 0;
  }
  IP[i] = DISPR;
  DISPR += LENR[i];
  JCN[DISPR] = j;
  ++DISPR;
  return true;
}

// Makes room for ifill more entries after the end of column j.
bool Ma50a::column_room(i32 j, i32 ifill) {
  i32 jbeg = IQ[j];
  i32 jend = jbeg + LENC[j] - 1;
  bool all_free = true;
  i32 P = 0;
  const i32 last = std::min(jend + ifill, DISPC - 1);
  for (i32 k = jend + 1; k <= last; ++k) {
    if (IRN[k] != 0) {
      all_free = false;
      P = k;
      break;
    }
  }
  if (all_free) {
    if (jend + ifill <= DISPC - 1) return true;
    if (jend + ifill <= LA) {
      DISPC = jend + ifill + 1;
      return true;
    }
    DISPC = LA + 1;
    P = LA;
  }
  // Move down into free space before the column?
  i32 jnew = jbeg - (jend + ifill - P + 1);
  bool down = jnew >= 1;
  if (down) {
    for (i32 k = jnew; k <= jbeg - 1; ++k) {
      if (IRN[k] != 0) {
        down = false;
        break;
      }
    }
  }
  if (!down) {
    if (DISPC + LENC[j] + ifill > LA + 1) {
      ++INFO[2];
      compress_lists(A, IRN, IQ, LENC, N, DISPC, true);
      jbeg = IQ[j];
      jend = jbeg + LENC[j] - 1;
      PIVBEG = IQ[JPIV];
      PIVEND = PIVBEG + LENC[JPIV] - 1;
      if (DISPC + LENC[j] + ifill > LA + 1) {
        INFO[3] = std::max(INFO[3], DISPC + LENC[j] + ifill);
        storage_error();
        return false;
      }
    }
    jnew = DISPC;
    DISPC += LENC[j] + ifill;
  }
  for (i32 k = 0; k < LENC[j]; ++k) {
    A[jnew + k] = A[jbeg + k];
    IRN[jnew + k] = IRN[jbeg + k];
    IRN[jbeg + k] = 0;
    // A position the column reoccupies is written again below.
  }
  IQ[j] = jnew;
  return true;
}

// Column j updated by the pivot column (eliminates row IPIV from it).
bool Ma50a::update_column(i32 j) {
  i32 jbeg = IQ[j];
  i32 jend = jbeg + LENC[j] - 1;
  i32 kpos = jend;
  for (i32 k = jbeg; k < jend; ++k) {
    if (IRN[k] == IPIV) {
      kpos = k;
      break;
    }
  }
  const float amult = -A[kpos] / A[PIVBEG];
  A[kpos] = A[jend];
  IRN[kpos] = IRN[jend];
  IRN[jend] = 0;
  --LENC[j];
  if (LENPIV == 0) return true;
  i32 iop = 0;
  if (LENC[j] > 0) {
    jbeg = IQ[j];
    jend = jbeg + LENC[j] - 1;
    for (i32 k = jbeg; k <= jend; ++k) {
      const i32 i = IRN[k];
      if (IW[i] <= 0) continue;
      A[k] += amult * A[PIVBEG + IW[i]];
      IW[i] = -IW[i];
      ++iop;
    }
    if (CNTL[3] > 0.0f) {
      i32 kk = jbeg;
      i32 removed = 0;
      for (i32 k = jbeg; k <= jend; ++k) {
        if (std::fabs(A[k]) >= CNTL[3]) {
          A[kk] = A[k];
          IRN[kk] = IRN[k];
          ++kk;
          continue;
        }
        const i32 i = IRN[k];
        // Remove j from row i's list.
        const i32 rend = IP[i] + LENR[i] - 1;
        for (i32 p = IP[i]; p <= rend; ++p) {
          if (JCN[p] == j) {
            JCN[p] = JCN[rend];
            JCN[rend] = 0;
            break;
          }
        }
        --LENR[i];
        ++removed;
      }
      for (i32 k = kk; k <= jend; ++k) IRN[k] = 0;
      INFO[6] += removed;
      NERED -= removed;
      LENC[j] -= removed;
    }
  }
  const i32 ifill = LENPIV - iop;
  NERED += ifill;
  INFO[3] = std::max(INFO[3], NERED + LENC[j]);
  if (ifill == 0) {
    for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) {
      const i32 i = IRN[k];
      IW[i] = std::abs(IW[i]);
    }
    return true;
  }
  if (!column_room(j, ifill)) return false;
  i32 next = IQ[j] + LENC[j];
  i32 idrop = 0;
  for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) {
    const i32 i = IRN[k];
    INFO[3] = std::max(INFO[3], NERED + LENR[i] + 1);
    if (IW[i] < 0) {
      IW[i] = -IW[i];
      continue;
    }
    const float value = amult * A[k];
    if (std::fabs(value) < CNTL[3]) {
      ++idrop;
      continue;
    }
    A[next] = value;
    IRN[next] = i;
    ++next;
    if (!row_room(i, j)) return false;
    ++LENR[i];
  }
  INFO[6] += idrop;
  NERED -= idrop;
  for (i32 k = next; k < next + idrop; ++k) IRN[k] = 0;
  LENC[j] += ifill - idrop;
  return true;
}

bool Ma50a::process_step() {
  PIVBEG = IQ[JPIV];
  PIVEND = PIVBEG + LENC[JPIV] - 1;
  NEFACT += LENC[JPIV];
  const i32 pos = order_column(JPIV, false);
  const bool full_search = ICNTL[4] <= 0;
  if (full_search) {
    for (i32 k = PIVBEG; k <= PIVEND; ++k) row_chain_remove(IRN[k]);
  }
  i32 NEPR = 0;
  if (IPIV == 0) {
    if (CNTL[3] > 0.0f) NDROP += LENC[JPIV];
    col_chain_remove(JPIV);
  } else {
    NEPR = LENR[IPIV] - 1;
    NEFACT += NEPR;
    RINFO = RINFO + static_cast<float>(LENR[IPIV]) + 2.0f * CPIV;
    for (i32 p = IP[IPIV]; p <= IP[IPIV] + LENR[IPIV] - 1; ++p) col_chain_remove(JCN[p]);
    std::swap(A[IJPOS], A[PIVBEG]);
    std::swap(IRN[IJPOS], IRN[PIVBEG]);
  }
  for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) IW[IRN[k]] = k - PIVBEG;
  LENPIV = PIVEND - PIVBEG;
  for (i32 k = PIVBEG; k <= PIVEND; ++k) {
    const i32 i = IRN[k];
    --LENR[i];
    const i32 rend = IP[i] + LENR[i];
    for (i32 p = IP[i]; p <= rend; ++p) {
      if (JCN[p] == JPIV) {
        JCN[p] = JCN[rend];
        JCN[rend] = 0;
        break;
      }
    }
  }
  if (IPIV != 0) {
    for (i32 jj = 0; jj < NEPR; ++jj) {
      const i32 j = JCN[IP[IPIV] + jj];
      if (!update_column(j)) return false;
    }
    for (i32 jj = 0; jj < NEPR; ++jj) {
      const i32 p = IP[IPIV] + jj;
      const i32 j = JCN[p];
      JCN[p] = 0;
      LASTC[j] = 0;
      if (LENC[j] > 0) {
        col_chain_add(j);
        MINC = std::min(MINC, LENC[j]);
      } else if (ICNTL[7] != 2) {
        IQ[j] = -order_column(j, true);
      }
    }
    LENR[IPIV] = 0;
    IRN[PIVBEG] = 0;
    IW[IPIV] = 0;
    ++MORD;
    IP[IPIV] = -MORD;
  }
  NERED = NERED - NEPR - LENPIV - 1;
  for (i32 k = (IPIV != 0 ? PIVBEG + 1 : PIVBEG); k <= PIVEND; ++k) {
    const i32 i = IRN[k];
    IRN[k] = 0;
    IW[i] = 0;
    if (LENR[i] == 0) {
      IP[i] = NULLI - M;
      ++NULLI;
    } else if (full_search) {
      row_chain_add(i);
      MINC = std::min(MINC, LENR[i]);
    }
  }
  IQ[JPIV] = -pos;
  return true;
}

void Ma50a::finish() {
  const i32 MR = M - MORD, NC = N - NORD;
  INFO[5] = MORD + std::min(NC - NULLJ, MR - NULLI);
  for (i32 k = 1; k <= std::min(MR, NC); ++k) {
    RINFO = RINFO + static_cast<float>(MR - k + 1) +
            2.0f * static_cast<float>(MR - k) * static_cast<float>(NC - k);
  }
  NP = NORD;
  INFO[7] = MR;
  const std::int64_t dense = std::max<std::int64_t>(static_cast<std::int64_t>(MR) * NC, MR + NC);
  const std::int64_t need = dense + NEFACT + 2 + 2 * static_cast<std::int64_t>(M);
  INFO[4] = static_cast<i32>(std::min<std::int64_t>(need, std::numeric_limits<i32>::max()));
  INFO[6] += NDROP;
  i32 next = MORD;
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] < 0) {
      IP[i] = -IP[i];
    } else {
      IP[i] = ++next;
    }
  }
  for (i32 j = 1; j <= N; ++j) {
    if (IQ[j] < 0) {
      LASTC[j] = -IQ[j];
    } else {
      LASTC[j] = order_column(j, false);
    }
  }
  for (i32 j = 1; j <= N; ++j) IQ[LASTC[j]] = j;
  if (INFO[5] < std::min(M, N)) INFO[1] += 1;
}

void Ma50a::run() {
  for (i32 k : {1, 2, 5, 6, 7}) INFO[k] = 0;
  INFO[3] = NE;
  INFO[4] = NE;
  RINFO = 0.0f;
  LP = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  MP = ICNTL[3] >= 2 ? ICNTL[2] : 0;
  if (M < 1 || N < 1) {
    INFO[1] = -1;
    error(" M =" + lu_fmt_int(M, 8) + " N =" + lu_fmt_int(N, 8));
    return;
  }
  if (NE < 1) {
    INFO[1] = -2;
    error(" NE =" + lu_fmt_int(NE, 10));
    return;
  }
  if (LA < NE) {
    INFO[3] = NE;
    storage_error();
    return;
  }
  // Set-up.
  U = CNTL[2];
  if (std::isnan(U) || U > 1.0f) U = 1.0f;
  if (U < 0.0f) U = 0.0f;
  MSRCH = ICNTL[4] == 0 ? N : ICNTL[4];
  JLAST = N;
  if (N - ICNTL[6] >= 1 && N - ICNTL[6] <= N) JLAST = N - ICNTL[6];
  for (i32 j = 1; j < N; ++j) LENC[j] = IQ[j + 1] - IQ[j];
  LENC[N] = NE - IQ[N] + 1;
  NERED = NE;
  if (CNTL[3] > 0.0f) {
    i32 kk = 1;
    for (i32 j = 1; j <= N; ++j) {
      const i32 beg = IQ[j], len = LENC[j];
      IQ[j] = kk;
      for (i32 k = beg; k < beg + len; ++k) {
        if (std::fabs(A[k]) >= CNTL[3]) {
          A[kk] = A[k];
          IRN[kk] = IRN[k];
          ++kk;
        } else {
          ++INFO[6];
        }
      }
      LENC[j] = kk - IQ[j];
    }
    NERED = kk - 1;
  }
  if (ICNTL[7] == 2) {
    for (i32 i = 1; i <= M; ++i) NEXTR[i] = IP[i];
    if (ICNTL[4] != 1) {
      INFO[1] = -6;
      error("");
      return;
    }
  }
  DISPC = DISPR = NERED + 1;
  for (i32 i = 1; i <= M; ++i) {
    IW[i] = 0;
    LENR[i] = 0;
    JFIRST[i] = 0;
  }
  for (i32 j = 1; j <= N; ++j) {
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) ++LENR[IRN[k]];
  }
  i32 run_end = 1;
  for (i32 i = 1; i <= M; ++i) {
    run_end += LENR[i];
    IP[i] = run_end;
  }
  for (i32 j = 1; j <= N; ++j) {
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) {
      const i32 i = IRN[k];
      if (IW[i] == j) {
        INFO[1] = -4;
        error(" Entry in row" + lu_fmt_int(i, 9) + " and column" + lu_fmt_int(j, 9) + " duplicated");
        return;
      }
      IW[i] = j;
      --IP[i];
      JCN[IP[i]] = j;
    }
  }
  for (i32 i = 1; i <= M; ++i) IW[i] = 0;
  const bool full_search = ICNTL[4] <= 0;
  if (full_search) {
    for (i32 j = 1; j <= N; ++j) IFIRST[j] = 0;
  }
  for (i32 i = M; i >= 1; --i) {
    if (LENR[i] == 0) {
      IP[i] = NULLI - M;
      ++NULLI;
    } else if (full_search) {
      row_chain_add(i);
    }
  }
  for (i32 j = N; j >= 1; --j) {
    if (LENC[j] > 0) {
      col_chain_add(j);
    } else if (ICNTL[7] != 2) {
      IQ[j] = -order_column(j, true);
      LASTC[j] = 0;
      NEXTC[j] = 0;
    }
  }
  MORD = NEFACT = NDROP = 0;
  MINC = 1;
  float c1 = CNTL[1];
  if (!(c1 <= 1.0f)) c1 = 1.0f;
  for (i32 pivot = 1; pivot <= N; ++pivot) {
    if (static_cast<float>(NERED) >= c1 * static_cast<float>(N - NORD) * static_cast<float>(M - MORD)) {
      break;
    }
    const Choice c = ICNTL[7] == 2 ? given_sequence(pivot) : search();
    if (c == Choice::error) return;
    if (c == Choice::no_pivot) {
      INFO[1] += 2;
      if (MP > 0) {
        lu_unit_line(MP, " Warning message from MA50A: no suitable diagonal pivot");
        lu_unit_line(MP, " found, so switched to full matrix processing.");
      }
      break;
    }
    if (!process_step()) return;
  }
  finish();
}

}  // namespace

// ma50a: analysis of one M by N block held by columns in A/IRN (column J
// from IQ(J)); see the file comment. Work arrays as the caller provides them.
void ma50a(i32 M, i32 N, i32 NE, i32 LA, float* A, i32* IRN, i32* JCN, i32* IQ, const float* CNTL,
           const i32* ICNTL, i32* IP, i32& NP, i32* JFIRST, i32* LENR, i32* LASTR, i32* NEXTR,
           i32* IW, i32* IFIRST, i32* LENC, i32* LASTC, i32* NEXTC, i32* INFO, float& RINFO) {
  Ma50a w{M,          N,          NE,         LA,        A - 1,     IRN - 1,   JCN - 1,
          IQ - 1,     IP - 1,     JFIRST - 1, LENR - 1,  LASTR - 1, NEXTR - 1, IW - 1,
          IFIRST - 1, LENC - 1,   LASTC - 1,  NEXTC - 1, INFO - 1,  CNTL - 1,  ICNTL - 1,
          RINFO,      NP};
  w.run();
}

// ma50d: compresses N lists held in IND(1:DISP-1) (and A with them when
// REALS), list J starting at IPTR(J); finished lists (IPTR <= 0) are left.
void ma50d(i32 /*LA*/, float* A, i32* IND, i32* IPTR, i32 N, i32& DISP, bool REALS) {
  compress_lists(A - 1, IND - 1, IPTR - 1, nullptr, N, DISP, REALS);
}
