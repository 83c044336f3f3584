// Factorisation of one sparse block as P L U Q with the column order and the
// packed column count of its analysis. The packed columns are eliminated one
// at a time, left-looking: a depth-first search over the earlier columns
// (Gilbert-Peierls, with symmetric pruning of the searched lists) finds the
// pattern of the new column's U part in topological order, and threshold
// pivoting prefers the recommended row order. The remaining full part is
// gathered into a dense array and factorised by a dense kernel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "solver/base/one_based.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma50_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

// W(IRNF(q)) += AMULT * FACT(q) for q = FROM..TO, the update of the expanded
// column by a column of L. The rows of a column of L are distinct, so four
// entries of W are loaded before any of them is stored: each entry gets the
// same single multiply and add as one at a time, and the loads of the next
// entries no longer wait behind the stores.
template <typename Idx>
inline void add_l_column(float* __restrict w1, const Idx* __restrict irnf1, const float* __restrict fact1, i32 from,
                         i32 to, float amult) {
  const rt::one_based<float> w(w1);
  const rt::one_based<const Idx> irnf(irnf1);
  const rt::one_based<const float> fact(fact1);
  i32 q = from;
  for (; q + 3 <= to; q += 4) {
    const i32 r0 = static_cast<i32>(irnf[q]), r1 = static_cast<i32>(irnf[q + 1]), r2 = static_cast<i32>(irnf[q + 2]),
              r3 = static_cast<i32>(irnf[q + 3]);
    const float p0 = amult * fact[q], p1 = amult * fact[q + 1], p2 = amult * fact[q + 2], p3 = amult * fact[q + 3];
    const float w0 = w[r0] + p0, w1 = w[r1] + p1, w2 = w[r2] + p2, w3 = w[r3] + p3;
    w[r0] = w0;
    w[r1] = w1;
    w[r2] = w2;
    w[r3] = w3;
  }
  for (; q <= to; ++q) w[irnf[q]] += amult * fact[q];
}

// The same update in the refactorisation's column loop, four entries at a
// time with SSE2: the four products in one multiply, the four rows of W
// gathered into one register, one add, and the lanes stored back one by one.
// Each lane is the scalar loop's single-precision multiply and add, so every
// entry of W gets the same bits; the rows of a column of L are distinct, so
// the gathered lanes never hold one entry twice.
template <typename Idx>
inline void add_l_column_job2(float* __restrict w1, const Idx* __restrict irnf1, const float* __restrict fact1,
                              i32 from, i32 to, float amult) {
#if defined(__SSE2__)
  const rt::one_based<float> w(w1);
  const rt::one_based<const Idx> irnf(irnf1);
  const rt::one_based<const float> fact(fact1);
  i32 q = from;
  const __m128 a = _mm_set1_ps(amult);
  for (; q + 3 <= to; q += 4) {
    const i32 r0 = static_cast<i32>(irnf[q]), r1 = static_cast<i32>(irnf[q + 1]), r2 = static_cast<i32>(irnf[q + 2]),
              r3 = static_cast<i32>(irnf[q + 3]);
    const __m128 p = _mm_mul_ps(a, _mm_loadu_ps(&fact[q]));
    const __m128 v = _mm_add_ps(_mm_setr_ps(w[r0], w[r1], w[r2], w[r3]), p);
    _mm_store_ss(&w[r0], v);
    _mm_store_ss(&w[r1], _mm_shuffle_ps(v, v, 1));
    _mm_store_ss(&w[r2], _mm_movehl_ps(v, v));
    _mm_store_ss(&w[r3], _mm_shuffle_ps(v, v, 3));
  }
  for (; q <= to; ++q) w[irnf[q]] += amult * fact[q];
#else
  add_l_column(w1, irnf1, fact1, from, to, amult);
#endif
}

i32 clamp32(i64 v) {
  if (v > std::numeric_limits<i32>::max()) return std::numeric_limits<i32>::max();
  if (v < std::numeric_limits<i32>::min()) return std::numeric_limits<i32>::min();
  return static_cast<i32>(v);
}

}  // namespace

void Ma50bWork::error_lines(const std::string& head, const std::string& line2) {
  if (LP <= 0) return;
  lu_unit_line(LP, "");
  lu_unit_line(LP, head.c_str());
  lu_unit_line(LP, line2.c_str());
}

void Ma50bWork::storage_error() {
  INFO[1] = -3;
  error_lines(" **** Error return from MA50B **** ",
              " LFACT must be increased from" + lu_fmt_int(LFACT, 7) + " to at least" + lu_fmt_int(INFO[4], 7));
}

void Ma50bWork::setup_full_part(int check_position) {
  MF = M - MORD;
  i32 ii = 0;
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] <= 0) continue;
    IRNF[LFACT + 1 - MF + ii] = i;
    IP[i] = NP + ii + 1;
    IW[N + i] = N;
    ++ii;
  }
  if (hooks) hooks->check_full_size(*this, check_position);
  const i64 dense = std::max<i64>(static_cast<i64>(MF) * NF, static_cast<i64>(MF) + NF);
  IF1 = clamp32(static_cast<i64>(LFACT) + 1 - dense);
  IF2 = IF1 - 1;
}

// Counting-only path after a storage shortage: give up the U parts and the
// gathered full-part columns, pack the L parts to the front, and go on only
// to learn how much storage would suffice.
bool Ma50bWork::enter_counting() {
  if (INFO[1] == -3) return false;
  INFO[1] = -3;
  NEU = IL2 + 1 + LFACT - MF - IF1;
  IF1 = LFACT + 1 - MF;
  IF2 = IF1 - 1;
  i32 pos = 0;
  const i32 last = std::min(NP, K - 1);
  for (i32 j = 1; j <= last; ++j) {
    const i32 beg = IPTRU[j] + 1, end = IPTRL[j];
    const i32 len = end >= beg ? end - beg + 1 : 0;
    const i32 newbeg = pos + 1;
    for (i32 t = 0; t < len; ++t) {
      FACT[newbeg + t] = FACT[beg + t];
      IRNF[newbeg + t] = IRNF[beg + t];
    }
    IPTRU[j] = newbeg - 1;
    IPTRL[j] = newbeg - 1 + len;
    IW[M + N + j] = IPTRL[j];
    pos = IPTRL[j];
    NEU -= len;
  }
  IU1 = pos + 1;
  IL1 = IF1 - 1 + IA1 - IA2;
  IL2 = IL1 - 1;
  return IL1 - IU1 >= M;
}

void Ma50bWork::give_up() {
  // Leave IP a valid recommended order: pivoted rows keep their step, the
  // others follow in the order of their current values.
  std::vector<i32> rest;
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] < 0) {
      IP[i] = -IP[i];
    } else {
      rest.push_back(i);
    }
  }
  std::stable_sort(rest.begin(), rest.end(), [&](i32 a, i32 b) { return IP[a] < IP[b]; });
  i32 next = K;
  for (i32 i : rest) IP[i] = next++;
  storage_error();
}

// Loads column K's entries (step "load"); false on a duplicate.
bool Ma50bWork::load_column() {
  for (i32 ii = IA1; ii <= IA2; ++ii) {
    const i32 i = IRNA[ii];
    if (IW[N + i] == -1) {
      INFO[1] = -4;
      error_lines(" **** Error return from MA50B ****",
                  " Entry in row" + lu_fmt_int(i, 9) + " and column" + lu_fmt_int(J, 9) + " duplicated");
      return false;
    }
    IRNF[IL1 + ii - IA1] = i;
    IW[N + i] = -1;
    W[i] = AA[ii];
  }
  IW[M + N + K] = IF1 - 1;
  IW[K] = IL1;
  return true;
}

// The rest of column K after its load: search, elimination, U, pivot, prune.
void Ma50bWork::finish_column() {
  const float cntl3 = CNTL[3], cntl4 = CNTL[4];
  // Depth-first search from column K. The L list grows down from IL1-1, the
  // U list (pivot rows in post-order) up from IU1.
  i32 lend = IL1;
  i32 uend = IU1 - 1;
  i32 jj = K;
  while (true) {
    const i32 pend = std::abs(IW[M + N + jj]);
    bool descended = false;
    for (i32 p = IW[jj]; p <= pend; ++p) {
      const i32 i = IRNF[p];
      if (IW[N + i] >= K) continue;
      if (IP[i] < 1) {
        const i32 jp = -IP[i];
        IW[N + i] = -jj;
        IW[jj] = p + 1;
        IW[jp] = IPTRU[jp] + 2;
        jj = jp;
        descended = true;
        break;
      }
      --lend;
      IRNF[lend] = i;
      IW[N + i] = K;
    }
    if (descended) continue;
    if (jj == K) break;
    const i32 r = IRNF[IPTRU[jj] + 1];
    IRNF[++uend] = r;
    const i32 from = -IW[N + r];
    IW[N + r] = K;
    jj = from;
  }
  // Elimination in topological order (reverse post-order).
  for (i32 p = uend; p >= IU1; --p) {
    const i32 i = IRNF[p];
    const i32 jp = -IP[i];
    if (!(std::fabs(W[i]) >= cntl3)) continue;
    const float amult = -W[i] * FACT[IPTRU[jp] + 1];
    W[i] = amult;
    const i32 e = IPTRL[jp];
    add_l_column(W.data(), IRNF.data(), FACT.data(), IPTRU[jp] + 2, e, amult);
    if (!changed) RINFO += static_cast<float>(1 + 2 * (IPTRL[jp] - IPTRU[jp] - 1));
  }
  // Store U, packed in place from IU1.
  i32 IU2 = IU1 - 1;
  for (i32 p = IU1; p <= uend; ++p) {
    const i32 i = IRNF[p];
    if (cntl3 > 0.0f && std::fabs(W[i]) < cntl3) {
      ++INFO[6];
    } else {
      ++IU2;
      FACT[IU2] = W[i];
      IRNF[IU2] = -IP[i];
    }
    W[i] = 0.0f;
  }
  if (INFO[1] == -3) {
    NEU += IU2 - IU1 + 1;
    IU2 = IU1 - 1;
  }
  IPTRU[K] = IU2;
  if (K > NP) {
    if (hooks) hooks->check_full_column(*this);
    for (i32 p = LFACT - MF + 1; p <= LFACT; ++p) {
      const i32 i = IRNF[p];
      ++IF2;
      FACT[IF2] = W[i];
      W[i] = 0.0f;
    }
    if (INFO[1] == -3) IF2 -= MF;
    IL2 = IU2;
  } else {
    // Candidates of the L part, read upward through the L list.
    float maxent = 0.0f;
    i32 ncand = 0;
    if (cntl3 > 0.0f) {
      i32 keep = IL1;
      for (i32 p = IL1 - 1; p >= lend; --p) {
        const i32 i = IRNF[p];
        if (std::fabs(W[i]) < cntl3) {
          ++INFO[6];
          W[i] = 0.0f;
          DROP = true;
        } else {
          IRNF[--keep] = i;
        }
      }
      lend = keep;
    }
    for (i32 p = lend; p <= IL1 - 1; ++p) maxent = std::max(maxent, std::fabs(W[IRNF[p]]));
    ncand = IL1 - lend;
    const float pivlim = U * maxent;
    if (ncand == 0) {
      IL2 = IU2;
    } else {
      i32 q = IU2;
      i32 ipos = 0;
      i32 best = M + N;
      for (i32 p = lend; p <= IL1 - 1; ++p) {
        const i32 i = IRNF[p];
        ++q;
        IRNF[q] = i;
        FACT[q] = W[i];
        W[i] = 0.0f;
        const float mag = std::fabs(FACT[q]);
        if (mag >= pivlim && mag > cntl4 && IP[i] < best) {
          best = IP[i];
          ipos = q;
        }
      }
      if (ipos == 0) {
        IL2 = IU2;
        if (cntl3 > 0.0f) INFO[6] += ncand;
      } else {
        std::swap(FACT[ipos], FACT[IU2 + 1]);
        std::swap(IRNF[ipos], IRNF[IU2 + 1]);
        ++MORD;
        ++INFO[5];
        FACT[IU2 + 1] = 1.0f / FACT[IU2 + 1];
        RINFO += 1.0f;
        const i32 prow = IRNF[IU2 + 1];
        IP[prow] = -K;
        if (hooks) hooks->pivot_chosen(*this, prow);
        IL2 = q;
      }
    }
  }
  IPTRL[K] = IL2;
  IW[M + N + K] = IL2;
  // Symmetric pruning of the columns that column K's U part used.
  if (!DROP) {
    for (i32 p = IU1; p <= IU2; ++p) {
      const i32 jp = IRNF[p];
      if (IW[M + N + jp] < 0) continue;
      const i32 begcol = IPTRU[jp] + 2, endcol = IPTRL[jp];
      if (K <= NP) {
        bool hit = false;
        for (i32 q = begcol; q <= endcol; ++q) {
          if (IP[IRNF[q]] == -K) {
            hit = true;
            break;
          }
        }
        if (!hit) continue;
      }
      i32 front = begcol, back = endcol;
      while (true) {
        while (front <= back && IP[IRNF[front]] < 1) ++front;
        while (back >= front && IP[IRNF[back]] >= 1) --back;
        if (front >= back) break;
        std::swap(FACT[front], FACT[back]);
        std::swap(IRNF[front], IRNF[back]);
        ++front;
        --back;
      }
      const i32 t = front - 1;
      IW[M + N + jp] = begcol > endcol ? -endcol : -t;
    }
  }
}

// Bounds of column K; returns false when the gap for the lists is short.
bool Ma50bWork::column_bounds() {
  J = IQ[1] > 0 ? IQ[K] : K;
  IA1 = IPTRA[J];
  IA2 = J == N ? NE : IPTRA[J + 1] - 1;
  DROP = false;
  IU1 = IL2 + 1;
  IL1 = IF1 - 1 + IA1 - IA2;
  IL2 = IL1 - 1;
  INFO[4] = std::max<i32>(INFO[4], clamp32(static_cast<i64>(NEU) + LFACT - IL1 + IU1 + M));
  return IL1 - IU1 >= M;
}

namespace {

// Groups of consecutive columns of L with nested rows, found once per call
// from the structure the first factorisation left: column j+1 follows j
// when j+1's pivot row is among j's rows below its pivot and j+1's rows
// below its pivot are all among j's. Within a group c..d the rows are put in
// one list such that each member's rows below its pivot are a tail of it:
// first the rows of c that c+1 lacks (c+1's pivot row among them), then
// those of c+1 that c+2 lacks, and so on, then the rows of d. Each member's
// values are kept in that list's order beside FACT (written as the member
// is stored). A run of members a..b that a column's U part uses one after
// the other takes its multipliers in turn, each member updating at once its
// rows before b's tail (the later members' pivot rows among them, before
// their multipliers are taken), and then updates each row of b's tail once
// with all the run's multipliers in member order: every entry gets the same
// updates in the same order as one column at a time.
template <typename Row>
struct Job2Groups {
  std::vector<i32> last;      // last column of j's group, 0 if j is alone
  std::vector<i32> rowbase;   // where j's rows start in rows
  std::vector<i64> valbase;   // where j's values start in vals
  std::vector<Row> rows;
  std::vector<float> vals;
  std::vector<i32> stamp;
  std::vector<const float*> base;  // a run's members' values, by row of its tail
  std::vector<float> mult;         // a run's multipliers
};

// Builds the groups; false when there are none.
template <typename Row>
bool build_job2_groups(const Ma50bWork& s, Job2Groups<Row>& g) {
  const i32 N = s.N, M = s.M, NP = s.NP;
  const rt::one_based<const i32> irnf = s.IRNF;
  const rt::one_based<const i32> iptru = s.IPTRU;
  const rt::one_based<const i32> iptrl = s.IPTRL;
  g.last.assign(static_cast<std::size_t>(N) + 2, 0);
  g.rowbase.resize(static_cast<std::size_t>(N) + 2);
  g.valbase.resize(static_cast<std::size_t>(N) + 2);
  g.stamp.assign(static_cast<std::size_t>(M) + 1, 0);
  g.rows.clear();
  // len(j): entries of column j of L below its pivot, -1 without a pivot.
  auto len = [&](i32 j) { return j <= NP ? iptrl[j] - iptru[j] - 1 : -1; };
  // Stamps j's rows below its pivot with j (each column is stamped once).
  auto follows = [&](i32 j) {
    const i32 a = len(j), b = len(j + 1);
    if (a < 1 || b < 0 || b > a - 1) return false;
    for (i32 q = iptru[j + 1] + 1; q <= iptrl[j + 1]; ++q) {
      if (g.stamp[irnf[q]] != j) return false;
    }
    return true;
  };
  i64 grouped = 0, nval = 0;
  i32 j = 1;
  while (j < NP) {
    if (len(j) >= 1) {
      for (i32 q = iptru[j] + 2; q <= iptrl[j]; ++q) g.stamp[irnf[q]] = j;
    }
    i32 d = j;
    while (d < NP && follows(d)) {
      ++d;
      for (i32 q = iptru[d] + 2; q <= iptrl[d]; ++q) g.stamp[irnf[q]] = d;
    }
    if (d > j) {
      // Each row's stamp is now the last member holding it; a member's rows
      // that the next one lacks are those stamped with the member.
      i32 at = static_cast<i32>(g.rows.size());
      for (i32 k = j; k <= d; ++k) {
        g.last[k] = d;
        g.rowbase[k] = at;
        g.valbase[k] = nval;
        nval += len(k);
        grouped += len(k);
        for (i32 q = iptru[k] + 2; q <= iptrl[k]; ++q) {
          if (g.stamp[irnf[q]] == k) g.rows.push_back(static_cast<Row>(irnf[q]));
        }
        at = static_cast<i32>(g.rows.size());
      }
    }
    j = d + 1;
  }
  if (grouped == 0) return false;
  if (g.vals.size() < static_cast<std::size_t>(nval)) g.vals.resize(static_cast<std::size_t>(nval));
  return true;
}

// The rows shared by a run of members (each row once, every member's
// update in member order: the same sum, term by term, as one column at a
// time). `base[k]` points at member k's values so that base[k][t] is its
// value in shared row t.
template <typename Row>
inline void add_group_run(float* __restrict w1, const Row* __restrict rows, i32 n,
                          const float* const* __restrict base, const float* __restrict mult, i32 s) {
  const rt::one_based<float> w(w1);
  i32 t = 0;
#if defined(__SSE2__)
  // Sixteen rows at a time in four independent sums of four lanes: each lane
  // is one row's sum, with the same single-precision multiply and add as the
  // scalar loop.
  for (; t + 15 < n; t += 16) {
    const Row* r = rows + t;
    __m128 v0 = _mm_setr_ps(w[r[0]], w[r[1]], w[r[2]], w[r[3]]);
    __m128 v1 = _mm_setr_ps(w[r[4]], w[r[5]], w[r[6]], w[r[7]]);
    __m128 v2 = _mm_setr_ps(w[r[8]], w[r[9]], w[r[10]], w[r[11]]);
    __m128 v3 = _mm_setr_ps(w[r[12]], w[r[13]], w[r[14]], w[r[15]]);
    for (i32 k = 0; k < s; ++k) {
      const __m128 a = _mm_set1_ps(mult[k]);
      const float* b = base[k] + t;
      v0 = _mm_add_ps(v0, _mm_mul_ps(a, _mm_loadu_ps(b)));
      v1 = _mm_add_ps(v1, _mm_mul_ps(a, _mm_loadu_ps(b + 4)));
      v2 = _mm_add_ps(v2, _mm_mul_ps(a, _mm_loadu_ps(b + 8)));
      v3 = _mm_add_ps(v3, _mm_mul_ps(a, _mm_loadu_ps(b + 12)));
    }
    alignas(16) float out[16];
    _mm_store_ps(out, v0);
    _mm_store_ps(out + 4, v1);
    _mm_store_ps(out + 8, v2);
    _mm_store_ps(out + 12, v3);
    for (int q = 0; q < 16; ++q) w[r[q]] = out[q];
  }
  for (; t + 3 < n; t += 4) {
    const Row* r = rows + t;
    __m128 v0 = _mm_setr_ps(w[r[0]], w[r[1]], w[r[2]], w[r[3]]);
    for (i32 k = 0; k < s; ++k) {
      v0 = _mm_add_ps(v0, _mm_mul_ps(_mm_set1_ps(mult[k]), _mm_loadu_ps(base[k] + t)));
    }
    alignas(16) float out[4];
    _mm_store_ps(out, v0);
    for (int q = 0; q < 4; ++q) w[r[q]] = out[q];
  }
#endif
  for (; t < n; ++t) {
    const i32 r = static_cast<i32>(rows[t]);
    float v = w[r];
    for (i32 k = 0; k < s; ++k) v = v + mult[k] * base[k][t];
    w[r] = v;
  }
}

// The column loop of job 2 (see Ma50bWork::job2). `idx` holds the row
// indices of the columns of L the updates read: IRNF itself, or a two-byte
// copy of them (kCopy) written as each column of L is stored, so that the
// updates, bound by the reading of the columns of L, read six bytes an
// entry instead of eight. With `groups` (their rows of the type of `idx`)
// runs of a group's members are taken together. Each entry gets the same
// operations in the same order either way. Returns false after an error
// return.
template <typename Idx, bool kCopy>
bool job2_columns(Ma50bWork& s, Idx* __restrict const idx1, float& rinfo_out,
                  Job2Groups<std::remove_const_t<Idx>>* groups) {
  using Row = std::remove_const_t<Idx>;
  // The arrays do not overlap: restrict pointers to their first elements,
  // numbered from 1 through the views.
  float* __restrict const w1 = s.W.data();
  float* __restrict const fact1 = s.FACT.data();
  const i32* __restrict const irnf1 = s.IRNF.data();
  const i32* __restrict const iptru1 = s.IPTRU.data();
  const i32* __restrict const iptrl1 = s.IPTRL.data();
  const float* __restrict const aa1 = s.AA.data();
  const i32* __restrict const irna1 = s.IRNA.data();
  const rt::one_based<Idx> idx(idx1);
  const rt::one_based<float> w(w1);
  const rt::one_based<float> fact(fact1);
  const rt::one_based<const i32> irnf(irnf1);
  const rt::one_based<const i32> iptru(iptru1);
  const rt::one_based<const i32> iptrl(iptrl1);
  const rt::one_based<const float> aa(aa1);
  const rt::one_based<const i32> irna(irna1);
  const i32 N = s.N, NP = s.NP, NE = s.NE;
  const bool kept = s.kept_pivots;
  const auto missed = [&](i32 K) {
    s.kept_missed = K;
    s.INFO[1] = -7;
    return false;
  };
  const i32* const glast = groups ? groups->last.data() : nullptr;
  const i32* const growbase = groups ? groups->rowbase.data() : nullptr;
  const i64* const gvalbase = groups ? groups->valbase.data() : nullptr;
  const Row* const grows = groups ? groups->rows.data() : nullptr;
  float* const gvals = groups ? groups->vals.data() : nullptr;
  // Columns of L the call does not refactorise (ICNTL(6)) are read as kept.
  for (i32 k = 1; k <= s.JLAST && (kCopy || glast); ++k) {
    if constexpr (kCopy) {
      for (i32 q = iptru[k] + 1; q <= iptrl[k]; ++q) idx[q] = static_cast<Idx>(irnf[q]);
    }
    if (glast && glast[k] != 0) {
      // Their values in the shared row order, through W (zero here).
      for (i32 q = iptru[k] + 2; q <= iptrl[k]; ++q) w[irnf[q]] = fact[q];
      float* gv = gvals + gvalbase[k];
      const Row* gr = grows + growbase[k];
      const i32 n = iptrl[k] - iptru[k] - 1;
      for (i32 t = 0; t < n; ++t) gv[t] = w[gr[t]];
      for (i32 q = iptru[k] + 2; q <= iptrl[k]; ++q) w[irnf[q]] = 0.0f;
    }
  }
  // RINFO is a reference that a store into W or FACT could alias, so the
  // count is kept in a local; added in the same order, it has the same bits.
  float rinfo = rinfo_out;
  for (i32 K = s.JLAST + 1; K <= N; ++K) {
    s.K = K;
    const i32 J = s.IQ[1] > 0 ? s.IQ[K] : K;
    s.J = J;
    const i32 ia1 = s.IPTRA[J];
    const i32 ia2 = J == N ? NE : s.IPTRA[J + 1] - 1;
    const i32 il2 = K == 1 ? 2 : iptrl[K - 1];
    for (i32 ii = ia1; ii <= ia2; ++ii) w[irna[ii]] = aa[ii];
    // The U entries in the order the first factorisation eliminated them.
    // Where the next column of L lies is looked up (and the whole of it
    // fetched, up to 16 lines) while this one is added; only its multiplier
    // waits for the update.
    i32 ii = iptru[K];
    if (ii >= il2 + 1) {
      i32 jp = irnf[ii];
      i32 pu = iptru[jp];
      i32 e = iptrl[jp];
      for (;; --ii) {
        if (glast && glast[jp] > jp && ii - 1 >= il2 + 1 && irnf[ii - 1] == jp + 1) {
          // A run jp..b of one group's members, eliminated one after the
          // other: multipliers in turn, each updating the later members'
          // pivot rows before their multipliers are taken, then the rows
          // below the run's last pivot with every multiplier per row.
          i32 b = jp + 1;
          while (b < glast[jp] && ii - (b + 1 - jp) >= il2 + 1 && irnf[ii - (b + 1 - jp)] == b + 1) ++b;
          const i32 nrun = b - jp + 1;
          Job2Groups<Row>& g = *groups;
          if (static_cast<i32>(g.mult.size()) < nrun) {
            g.mult.resize(static_cast<std::size_t>(nrun));
            g.base.resize(static_cast<std::size_t>(nrun));
          }
          float* const mult = g.mult.data();
          const float** const base = g.base.data();
          for (i32 c = jp; c <= b; ++c, --ii) {
            const i32 pc = iptru[c];
            const i32 ec = iptrl[c];
            const i32 i = idx[pc + 1];
            const float amult = -w[i] * fact[pc + 1];
            if (kept && amult != amult) return missed(K);
            w[i] = 0.0f;
            fact[ii] = amult;
            const Row* gr = grows + growbase[c];
            const float* gv = gvals + gvalbase[c];
            const i32 ahead = growbase[b] - growbase[c];
            for (i32 t = 0; t < ahead; ++t) w[gr[t]] += amult * gv[t];
            mult[c - jp] = amult;
            base[c - jp] = gv + ahead;
            rinfo += static_cast<float>(1 + 2 * (ec - pc - 1));
          }
          ++ii;  // the loop's own step moves past the run
          add_group_run(w1, grows + growbase[b], iptrl[b] - iptru[b] - 1, base, mult, nrun);
          if (ii - 1 < il2 + 1) break;
          jp = irnf[ii - 1];
          pu = iptru[jp];
          e = iptrl[jp];
          continue;
        }
        const bool more = ii - 1 >= il2 + 1;
        const i32 jpn = more ? irnf[ii - 1] : jp;
        const i32 pun = iptru[jpn];
        const i32 en = iptrl[jpn];
        for (i32 t = pun + 1; t <= en && t <= pun + 256; t += 16) {
          __builtin_prefetch(&fact[t]);
          __builtin_prefetch(&idx[t]);
        }
        const i32 i = idx[pu + 1];
        const float amult = -w[i] * fact[pu + 1];
        if (kept && amult != amult) return missed(K);
        w[i] = 0.0f;
        fact[ii] = amult;
        add_l_column_job2(w1, idx1, fact1, pu + 2, e, amult);
        rinfo += static_cast<float>(1 + 2 * (e - pu - 1));
        if (!more) break;
        jp = jpn;
        pu = pun;
        e = en;
      }
    }
    if (K > NP) {
      rinfo_out = rinfo;
      if (s.hooks) s.hooks->check_full_column_job2(s);
      if (s.IF2 + s.MF > s.LFACT) {
        // Never written past the factor storage, whatever LFACT now is.
        s.INFO[4] = s.IF2 + s.MF;
        s.storage_error();
        return false;
      }
      for (i32 p = s.IF1; p <= s.IF1 + s.MF - 1; ++p) {
        const i32 i = irnf[p];
        ++s.IF2;
        fact[s.IF2] = w[i];
        w[i] = 0.0f;
      }
      continue;
    }
    const i32 pl = iptrl[K];
    if (glast && glast[K] != 0) {
      float* gv = gvals + gvalbase[K];
      const Row* gr = grows + growbase[K];
      const i32 n = pl - iptru[K] - 1;
      for (i32 t = 0; t < n; ++t) gv[t] = w[gr[t]];
    }
    if (kept) {
      // The pivot is the first entry of the column of L; the test is JOB
      // 1's, over the same entries (max is exact, so their order is free),
      // taken as the column is stored.
      float maxent = 0.0f;
      bool nan = false;
      for (i32 q = iptru[K] + 1; q <= pl; ++q) {
        const i32 r = irnf[q];
        if constexpr (kCopy) idx[q] = static_cast<Idx>(r);
        const float v = w[r];
        fact[q] = v;
        w[r] = 0.0f;
        const float m = std::fabs(v);
        nan |= m != m;
        maxent = std::max(maxent, m);
      }
      const i32 pv = iptru[K] + 1;
      if (pl < pv || irnf[pv] != K) return missed(K);
      const float mag = std::fabs(fact[pv]);
      if (nan || !(mag >= s.U * maxent && mag > s.CNTL[4])) return missed(K);
    } else {
      for (i32 q = iptru[K] + 1; q <= pl; ++q) {
        const i32 r = irnf[q];
        if constexpr (kCopy) idx[q] = static_cast<Idx>(r);
        fact[q] = w[r];
        w[r] = 0.0f;
      }
    }
    if (pl > iptru[K]) {
      const i32 pv = iptru[K] + 1;
      if (std::fabs(fact[pv]) <= s.CNTL[4]) {
        rinfo_out = rinfo;
        s.INFO[1] = -(7 + K);
        s.error_lines(" **** Error return from MA50B **** ",
                      " Small pivot found in column" + lu_fmt_int(K, 6) + " of the permuted matrix.");
        return false;
      }
      ++s.INFO[5];
      rinfo += 1.0f;
      fact[pv] = 1.0f / fact[pv];
    } else {
      // A column without a pivot stores nothing of its own: clear what its
      // values and updates left in W so the next column starts clean.
      for (i32 q = ia1; q <= ia2; ++q) w[irna[q]] = 0.0f;
      for (i32 q = il2 + 1; q <= iptru[K]; ++q) {
        const i32 jq = irnf[q];
        for (i32 t = iptru[jq] + 2; t <= iptrl[jq]; ++t) w[irnf[t]] = 0.0f;
      }
    }
  }
  s.K = N + 1;
  rinfo_out = rinfo;
  return true;
}

}  // namespace

void Ma50bWork::job2() {
  MF = IRNF[2];
  const i32 F = IPTRL[N];
  IF1 = F + 1;
  IF2 = F;
  bool done = false;
  float rinfo = RINFO;
  if (M <= 65535 && N <= 65535 && F >= 1) {
    // The two-byte copy of the row indices and the groups live beside the
    // call's arrays (work space kept by the thread, grown as needed).
    static thread_local std::vector<std::uint16_t> rows16;
    static thread_local Job2Groups<std::uint16_t> groups;
    if (rows16.size() < static_cast<std::size_t>(F) + 1) rows16.resize(static_cast<std::size_t>(F) + 1);
    const bool grouped = build_job2_groups(*this, groups);
    done = job2_columns<std::uint16_t, true>(*this, rows16.data(), rinfo, grouped ? &groups : nullptr);
  } else if (F >= 1) {
    // A block of more rows takes the groups with four-byte rows: their runs
    // load and store each shared row of W once for the whole run.
    static thread_local Job2Groups<i32> groups;
    const bool grouped = build_job2_groups(*this, groups);
    done = job2_columns<const i32, false>(*this, IRNF.data(), rinfo, grouped ? &groups : nullptr);
  } else {
    done = job2_columns<const i32, false>(*this, IRNF.data(), rinfo, nullptr);
  }
  RINFO = rinfo;
  if (!done) return;
  INFO[4] = std::max(IF1 + MF + NF - 1, IF2);
  full_part();
}

float ma50_full_part_work(float rinfo, i32 mf, i32 nf) {
  for (i32 i = 1; i <= std::min(mf, nf); ++i) {
    rinfo = rinfo + static_cast<float>(mf - i + 1) + 2.0f * static_cast<float>(mf - i) * static_cast<float>(nf - i);
  }
  return rinfo;
}

void Ma50bWork::full_part() {
  if (MF >= 1 && NF >= 1) {
    i32 rank = 0;
    float* a = &FACT[IF1];
    i32* ipiv = &IRNF[IF1 + MF];
    if (ICNTL[5] > 1) {
      ma50g(MF, NF, a, MF, ICNTL[5], CNTL[4], ipiv, rank);
    } else if (ICNTL[5] == 1) {
      ma50f(MF, NF, a, MF, CNTL[4], ipiv, rank);
    } else {
      ma50e(MF, NF, a, MF, CNTL[4], ipiv, rank);
    }
    INFO[5] += rank;
    RINFO = ma50_full_part_work(RINFO, MF, NF);
  }
  if (INFO[5] < std::min(M, N)) INFO[1] = 1;
  if (MP > 0 && ICNTL[3] >= 3) {
    ma50b_exit_dump(MP, ICNTL[3], M, N, JOB, NP, RINFO, INFO.data(), IP.data(), FACT.data(), IRNF.data(), IPTRL.data(),
                    IPTRU.data());
  }
}

// Steps after the column loop of jobs 1 and 3.
void Ma50bWork::after_loop() {
  if (NP == N) setup_full_part(2);
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] < 0) IP[i] = -IP[i];
  }
  IRNF[2] = MF;
  IRNF[1] = INFO[6];
  INFO[7] = MF;
  FACT[1] = CNTL[3];
  FACT[2] = CNTL[4];
  if (INFO[1] == -3) {
    storage_error();
    return;
  }
  if (hooks) hooks->check_full_size(*this, 3);
  const i64 nfull = static_cast<i64>(MF) * NF;
  for (i64 t = 0; t < nfull; ++t) FACT[IL2 + 1 + t] = FACT[IF1 + t];
  for (i32 t = 0; t < MF; ++t) IRNF[IL2 + 1 + t] = IRNF[LFACT - MF + 1 + t];
  IF1 = IL2 + 1;
  full_part();
}

// The column loop from column K on. `resume_at_load` enters column K at its
// load (after a storage request was met).
Ma50bWork::Outcome Ma50bWork::column_loop(bool resume_at_load) {
  for (; K <= N; ++K) {
    if (!resume_at_load) {
      if (hooks) {
        hooks->column_trace(*this);
        if (hooks->stop_before_column(*this)) return Outcome::request;
      }
      if (K == NP + 1) setup_full_part(1);
      if (!column_bounds()) {
        const Outcome o = hooks ? hooks->shortage(*this) : Outcome::counting;
        if (o == Outcome::request) return o;
        if (o == Outcome::counting && !enter_counting()) {
          give_up();
          return Outcome::done;
        }
      }
    }
    resume_at_load = false;
    if (!load_column()) return Outcome::done;
    finish_column();
  }
  after_loop();
  return Outcome::done;
}

Ma50bWork::Outcome Ma50bWork::run() {
  LP = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  MP = ICNTL[3] >= 2 ? ICNTL[2] : 0;
  INFO[1] = 0;
  for (i32 k = 4; k <= 7; ++k) INFO[k] = 0;
  RINFO = 0.0f;
  const std::string head = " **** Error return from MA50B ****";
  if (M < 1 || N < 1) {
    INFO[1] = -1;
    error_lines(head, " M =" + lu_fmt_int(M, 8) + " N =" + lu_fmt_int(N, 8));
    return Outcome::done;
  }
  if (NE < 1) {
    INFO[1] = -2;
    error_lines(head, " NE =" + lu_fmt_int(NE, 6));
    return Outcome::done;
  }
  if (NP < 0 || NP > N) {
    INFO[1] = -7;
    error_lines(head, " NP =" + lu_fmt_int(NP, 8) + " N =" + lu_fmt_int(N, 8));
    return Outcome::done;
  }
  if (LFACT < std::max(M, NE + 2)) {
    INFO[4] = std::max(M, NE + 2);
    storage_error();
    return Outcome::done;
  }
  if (JOB < 1 || JOB > 3) {
    INFO[1] = -5;
    error_lines(head, " JOB =" + lu_fmt_int(JOB, 2));
    return Outcome::done;
  }
  if (JOB != 1 && IRNF[1] != 0) {
    INFO[1] = -6;
    error_lines(" **** Error return from MA50B ***",
                " Call with JOB=" + lu_fmt_int(JOB, 1) + " follows JOB=1 call in which entries were dropped");
    return Outcome::done;
  }
  if (MP > 0 && ICNTL[3] >= 3) {
    ma50b_entry_dump(MP, ICNTL[3], M, N, NE, JOB, LFACT, NP, CNTL.data(), ICNTL.data(), IP.data(), IQ.data(), AA.data(),
                     IRNA.data(), IPTRA.data());
  }
  JLAST = 0;
  if (JOB > 1 && ICNTL[6] > 0 && ICNTL[6] < N) JLAST = std::min(NP, N - ICNTL[6]);
  U = ma50_threshold(CNTL[2]);
  for (i32 i = 1; i <= M; ++i) {
    W[i] = 0.0f;
    IW[N + i] = 0;
  }
  MORD = 0;
  IF1 = LFACT + 1;
  IF2 = 0;
  NF = N - NP;
  MF = 0;
  NEU = 0;
  IL2 = JLAST == 0 ? 2 : IPTRL[JLAST];
  if (JOB == 2) {
    job2();
    return Outcome::done;
  }
  if (JOB == 3) {
    for (i32 j = 1; j <= NP; ++j) {
      if (IPTRL[j] <= IPTRU[j]) continue;
      const i32 r = IRNF[IPTRU[j] + 1];
      if (j <= JLAST) {
        IP[r] = -j;
        ++MORD;
      } else {
        IP[r] = j;
      }
    }
    const i32 mf_old = IRNF[2];
    for (i32 j = 1; j <= mf_old; ++j) IP[IRNF[IPTRL[N] + j]] = NP + j;
  }
  for (i32 j = 1; j <= JLAST; ++j) IW[M + N + j] = IPTRL[j];
  K = JLAST + 1;
  return column_loop(false);
}

// ma50b: factorise one M by N block (see the file comment). JOB 1 after the
// analysis, 2 to refactorise with the same pattern and pivots, 3 to choose
// the pivots again within the old pattern.
void ma50b(i32 M, i32 N, i32 NE, i32 JOB, const float* AA, const i32* IRNA, const i32* IPTRA,
           const float* CNTL, const i32* ICNTL, i32* IP, const i32* IQ, i32 NP, i32 LFACT,
           float* FACT, i32* IRNF, i32* IPTRL, i32* IPTRU, float* W, i32* IW, i32* INFO,
           float& RINFO) {
  Ma50bWork w(M, N, NE, JOB, AA, IRNA, IPTRA, CNTL, ICNTL, IP, IQ, NP, LFACT, FACT, IRNF, IPTRL,
              IPTRU, W, IW, INFO, RINFO);
  w.run();
}
