// Row and column scaling by the least-squares method of Curtis and Reid
// (conjugate gradients on the logarithms of the entries), and a stable
// counting sort of entries by columns.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/base/scratch_pages.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/runstate/thread_use.h"

using i32 = std::int32_t;

namespace {

constexpr float kSmin = 0.1f;
// Entries a thread of the sort takes at least.
constexpr i32 kSortStretch = 1 << 18;
constexpr int kMaxit = 100;

// The iteration shared by both scaling routines (steps 4 to 12 of the
// method), run once the counts and logarithm sums are in place. `valid`
// decides which entries count.
template <class Valid>
void curtis_reid_iterate(i32 M, i32 N, i32 NE, rt::one_based<const i32> irn, rt::one_based<const i32> icn,
                         rt::one_based<float> r, rt::one_based<float> c, rt::one_based<float> w1,
                         rt::one_based<float> w2, rt::one_based<float> w3, rt::one_based<float> w4,
                         rt::one_based<float> w5, Valid valid) {
  for (i32 i = 1; i <= M; ++i) {
    if (w1[i] == 0.0f) w1[i] = 1.0f;
    r[i] = r[i] / w1[i];
    w5[i] = r[i];
  }
  for (i32 j = 1; j <= N; ++j) {
    if (w2[j] == 0.0f) w2[j] = 1.0f;
    w3[j] = w3[j] / w2[j];
  }
  const float sm = kSmin * static_cast<float>(NE);
  for (i32 k = 1; k <= NE; ++k) {
    if (!valid(k)) continue;
    r[irn[k]] -= w3[icn[k]] / w1[irn[k]];
  }
  float e = 0.0f, q = 1.0f, s = 0.0f;
  for (i32 i = 1; i <= M; ++i) s += w1[i] * r[i] * r[i];
  bool skip_step10 = false;
  if (s > sm) {
    for (int iter = 1; iter <= kMaxit; ++iter) {
      for (i32 k = 1; k <= NE; ++k) {
        if (!valid(k)) continue;
        c[icn[k]] += r[irn[k]];
      }
      float s1 = s;
      s = 0.0f;
      for (i32 j = 1; j <= N; ++j) {
        const float v = -c[j] / q;
        c[j] = v / w2[j];
        s += v * c[j];
      }
      float e1 = e;
      e = q * s / s1;
      q = 1.0f - e;
      if (s <= sm) e = 0.0f;
      for (i32 i = 1; i <= M; ++i) r[i] = r[i] * e * w1[i];
      if (s <= sm) {
        skip_step10 = true;
        break;
      }
      const float em = e * e1;
      for (i32 k = 1; k <= NE; ++k) {
        if (!valid(k)) continue;
        r[irn[k]] += c[icn[k]];
      }
      s1 = s;
      s = 0.0f;
      for (i32 i = 1; i <= M; ++i) {
        const float v = -r[i] / q;
        r[i] = v / w1[i];
        s += v * r[i];
      }
      e1 = e;
      e = q * s / s1;
      const float q1 = q;
      q = 1.0f - e;
      if (s <= sm) q = 1.0f;
      const float qm = q * q1;
      for (i32 j = 1; j <= N; ++j) {
        w4[j] = (em * w4[j] + c[j]) / qm;
        w3[j] += w4[j];
      }
      if (s <= sm) break;
      for (i32 j = 1; j <= N; ++j) c[j] = c[j] * e * w2[j];
    }
  }
  if (!skip_step10) {
    for (i32 i = 1; i <= M; ++i) r[i] = r[i] * w1[i];
  }
  for (i32 k = 1; k <= NE; ++k) {
    if (!valid(k)) continue;
    r[irn[k]] += w3[icn[k]];
  }
  for (i32 i = 1; i <= M; ++i) r[i] = r[i] / w1[i] - w5[i];
  for (i32 j = 1; j <= N; ++j) c[j] = -w3[j];
}

}  // namespace

// mc29a: scaling logarithms R (rows) and C (columns) of an M by N matrix.
// Entries that are zero or out of range are ignored. W has 2M+3N reals.
void mc29a(i32 M, i32 N, i32 NE, const float* A, const i32* IRN, const i32* ICN, float* R, float* C,
           float* W, i32 LP, i32& IFAIL) {
  IFAIL = 0;
  if (M < 1 || N < 1) {
    IFAIL = -1;
  } else if (NE < 1) {
    IFAIL = -2;
  }
  if (IFAIL != 0) {
    lu_unit_line(LP, "");
    lu_unit_line(LP, " **** Error return from MC29A ****");
    lu_unit_line(LP, (" IFAIL =" + lu_fmt_int(IFAIL, 3)).c_str());
    return;
  }
  rt::one_based<const float> a(A);
  rt::one_based<const i32> irn(IRN);
  rt::one_based<const i32> icn(ICN);
  rt::one_based<float> r(R);
  rt::one_based<float> c(C);
  rt::one_based<float> w1(W);          // row counts
  rt::one_based<float> w2(W + M);      // column counts
  rt::one_based<float> w3(W + M + N);  // column logarithms
  rt::one_based<float> w4(W + M + 2 * N);
  rt::one_based<float> w5(W + M + 3 * N);  // initial row right-hand side
  for (i32 i = 1; i <= M; ++i) {
    r[i] = 0.0f;
    w1[i] = 0.0f;
  }
  for (i32 j = 1; j <= N; ++j) {
    c[j] = 0.0f;
    w2[j] = 0.0f;
    w3[j] = 0.0f;
    w4[j] = 0.0f;
  }
  auto valid = [&](i32 k) {
    return a[k] != 0.0f && irn[k] >= 1 && irn[k] <= M && icn[k] >= 1 && icn[k] <= N;
  };
  for (i32 k = 1; k <= NE; ++k) {
    if (!valid(k)) continue;
    const float u = std::log(std::fabs(a[k]));
    w1[irn[k]] += 1.0f;
    w2[icn[k]] += 1.0f;
    r[irn[k]] += u;
    w3[icn[k]] += u;
  }
  curtis_reid_iterate(M, N, NE, irn, icn, r, c, w1, w2, w3, w4, w5, valid);
}

// mc19ax: the same scaling for a square matrix; entries outside the matrix
// are reported and make IFAIL 3 in /mc19b/.
void mc19ax(i32 N, i32 NA, const float* A, const i32* IRN, const i32* ICN, float* R, float* C,
            float* W) {
  auto error_line = [](i32 ifail) {
    lu_terminal("\\\\n Error return " + std::to_string(ifail) + " from MC19.");
  };
  if (N < 1) {
    mc19b.ifail = 1;
    error_line(1);
    return;
  }
  mc19b.ifail = 0;
  rt::one_based<const float> a(A);
  rt::one_based<const i32> irn(IRN);
  rt::one_based<const i32> icn(ICN);
  rt::one_based<float> r(R);
  rt::one_based<float> c(C);
  rt::one_based<float> w1(W);
  rt::one_based<float> w2(W + N);
  rt::one_based<float> w3(W + 2 * N);
  rt::one_based<float> w4(W + 3 * N);
  rt::one_based<float> w5(W + 4 * N);
  for (i32 i = 1; i <= N; ++i) {
    r[i] = c[i] = 0.0f;
    w1[i] = w2[i] = w3[i] = w4[i] = 0.0f;
  }
  if (NA < 1) return;
  for (i32 k = 1; k <= NA; ++k) {
    if (a[k] == 0.0f) continue;
    const i32 i = irn[k], j = icn[k];
    if (i < 1 || i > N || j < 1 || j > N) {
      lu_terminal(" MC19 ERROR. ELEMENT" + lu_fmt_int(k, 5) + " IS IN ROW" + lu_fmt_int(i, 5) +
                  " AND COL" + lu_fmt_int(j, 5));
      mc19b.ifail = 3;
      continue;
    }
    const float u = std::log(std::fabs(a[k]));
    w1[i] += 1.0f;
    w2[j] += 1.0f;
    r[i] += u;
    w3[j] += u;
  }
  if (mc19b.ifail == 3) {
    error_line(3);
    return;
  }
  auto valid = [&](i32 k) { return a[k] != 0.0f; };
  curtis_reid_iterate(N, N, NA, irn, icn, r, c, w1, w2, w3, w4, w5, valid);
}

void bdmc19() { mc19b.lp = 6; }

// mc20a: sorts the entries by columns, keeping the order within a column,
// and returns the column starts. Column of entry K is JNUM(K)+JDISP.
//
// A large sort (the whole system's entries, sorted once by rows and once by
// columns before the first step) runs on the threads thread_use gives a
// system of its size: each thread counts the columns of one stretch of
// the entries, the stretches' places follow in order within each column,
// and each thread moves its own stretch in order. Every entry lands where
// the one-thread sort puts it.
void mc20a(i32 NC, i32 MAXA, float* A, i32* INUM, i32* JPTR, const i32* JNUM, i32 JDISP, float* SPARE_A,
           i32* SPARE_I) {
  rt::one_based<float> a(A);
  rt::one_based<i32> inum(INUM);
  rt::one_based<i32> jptr(JPTR);
  rt::one_based<const i32> jnum(JNUM);
  const i32 nc = NC > 0 ? NC : 0;
  const i32 maxa = MAXA > 0 ? MAXA : 0;
  const i32 threads = std::max<i32>(1, std::min<i32>(thread_use::for_system(nc, maxa), maxa / kSortStretch));
  // The copies of the entries the sort moves from: the caller's spare room,
  // or room of their own per call (see scratch_pages.h), which costs far
  // fewer page faults than a vector of their size.
  scratch::pages<float> own_a;
  scratch::pages<i32> own_i;
  float* mya = SPARE_A;
  i32* myi = SPARE_I;
  std::vector<i32> myptr;
  std::vector<i32> place;  // threads > 1: place(t * nc + j - 1), the next place of stretch t in column j
  try {
    if (mya == nullptr || myi == nullptr) {
      own_a.reset(static_cast<std::size_t>(maxa));
      own_i.reset(static_cast<std::size_t>(maxa));
      mya = own_a.begin();
      myi = own_i.begin();
    }
    if (threads <= 1) {
      std::copy(a.data(), a.ptr(1 + maxa), mya);
      std::copy(inum.data(), inum.ptr(1 + maxa), myi);
    }
    myptr.assign(static_cast<std::size_t>(nc) + 1, 0);
    if (threads > 1) place.assign(static_cast<std::size_t>(threads) * static_cast<std::size_t>(nc), 0);
  } catch (const std::bad_alloc&) {
    lu_error_stop("MC20A", "E-Allocation of the sort's copies failed", 24200);
  }
  for (i32 j = 1; j <= nc; ++j) jptr[j] = 0;
  if (threads <= 1) {
    for (i32 k = 1; k <= maxa; ++k) ++jptr[jnum[k] + JDISP];
    if (nc >= 1) myptr[1] = 1;
    for (i32 j = 1; j <= nc - 1; ++j) myptr[j + 1] = myptr[j] + jptr[j];
    for (i32 k = 1; k <= maxa; ++k) {
      const i32 j = jnum[k] + JDISP;
      const i32 l = myptr[j]++;
      inum[l] = myi[k - 1];
      a[l] = mya[k - 1];
    }
  } else {
#pragma omp parallel num_threads(threads)
    {
      // The team may be smaller than asked (a sort inside a parallel region).
      const i32 team = omp_get_num_threads(), t = omp_get_thread_num();
      const i32 lo = static_cast<i32>(static_cast<std::int64_t>(maxa) * t / team) + 1;
      const i32 hi = static_cast<i32>(static_cast<std::int64_t>(maxa) * (t + 1) / team);
      rt::one_based<i32> mine(place.data() + static_cast<std::size_t>(t) * static_cast<std::size_t>(nc));
      std::copy(a.ptr(lo), a.ptr(hi + 1), mya + (lo - 1));
      std::copy(inum.ptr(lo), inum.ptr(hi + 1), myi + (lo - 1));
      for (i32 k = lo; k <= hi; ++k) ++mine[jnum[k] + JDISP];
#pragma omp barrier
#pragma omp single
      {
        i32 next = 1;
        for (i32 j = 1; j <= nc; ++j) {
          for (i32 u = 0; u < team; ++u) {
            i32& p = place[static_cast<std::size_t>(u) * static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1)];
            const i32 cnt = p;
            jptr[j] += cnt;
            p = next;
            next += cnt;
          }
        }
      }
      for (i32 k = lo; k <= hi; ++k) {
        const i32 l = mine[jnum[k] + JDISP]++;
        inum[l] = myi[k - 1];
        a[l] = mya[k - 1];
      }
    }
    thread_use::release(threads);
  }
  i32 start = 1;
  for (i32 j = 1; j <= nc; ++j) {
    const i32 cnt = jptr[j];
    jptr[j] = start;
    start += cnt;
  }
}
