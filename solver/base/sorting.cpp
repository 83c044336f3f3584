#include "solver/base/sorting.h"

#include <algorithm>
#include <utility>

#include "solver/base/kx_callinfo.h"
#include "solver/base/one_based.h"

namespace {

// The sort proper, on 1-based positions of raw arrays, shared by every key
// type. Each swap of keys swaps the same positions of the permutation.
template <class T>
class quick_sorter {
 public:
  quick_sorter(T* key, std::int32_t* order) : key_(key), order_(order) {}

  void sort(std::int64_t left_end, std::int64_t right_end) {
    if (left_end >= right_end) return;
    for (;;) {
      if (right_end - left_end <= 7) {
        interchange_sort(left_end, right_end);
        return;
      }
      std::int64_t piv = partition(left_end, right_end);
      if (piv - left_end >= right_end - piv) {
        sort(piv + 1, right_end);
        right_end = piv - 1;
      } else {
        sort(left_end, piv - 1);
        left_end = piv + 1;
      }
      if (left_end >= right_end) return;
    }
  }

  void swap(std::int64_t i, std::int64_t j) {
    std::swap(key_[i], key_[j]);
    std::swap(order_[i], order_[j]);
  }

 private:
  // Median of three, the pivot kept at the right end. The scans need no
  // bounds tests: the left key is at most the pivot and the right key is it.
  std::int64_t partition(std::int64_t left, std::int64_t right) {
    std::int64_t mid = (left + right) / 2;
    if (key_[left] > key_[mid]) swap(left, mid);
    if (key_[right] < key_[left]) swap(right, left);
    if (key_[mid] < key_[right]) swap(mid, right);
    const T pivot = key_[right];
    std::int64_t i = left, j = right - 1;
    for (;;) {
      while (key_[i] < pivot) ++i;
      while (key_[j] > pivot) --j;
      if (j <= i) break;
      swap(i, j);
      ++i;
      --j;
    }
    std::int64_t piv = j + 1;
    swap(piv, right);
    return piv;
  }

  void interchange_sort(std::int64_t left, std::int64_t right) {
    if (right - left == 1) {
      if (key_[left] > key_[right]) swap(left, right);
      return;
    }
    for (std::int64_t i = left; i <= right - 2; ++i) {
      std::int64_t small = i;
      for (std::int64_t k = i + 1; k <= right; ++k)
        if (key_[k] < key_[small]) small = k;
      if (small != i) swap(small, i);
    }
    if (key_[right - 1] > key_[right]) swap(right - 1, right);
  }

  rt::one_based<T> key_;
  rt::one_based<std::int32_t> order_;
};

template <class T>
void sort_driver(std::int32_t n, bool rankdown, T* list, std::int32_t* order) {
  if (n < 1) return;
  for (std::int32_t k = 0; k < n; ++k) order[k] = k + 1;
  quick_sorter<T> qs(list, order);
  qs.sort(1, n);
  if (rankdown)
    for (std::int32_t k = 1; k <= n / 2; ++k) qs.swap(k, n + 1 - k);
}

}  // namespace

void kxqsort(std::int32_t numbertosort, bool rankdown, rt::farray_view<float, 1> list,
             rt::farray_view<std::int32_t, 1> order) {
  sort_driver(numbertosort, rankdown, list.data(), order.data());
}

void kxqsorti4(std::int32_t numbertosort, bool rankdown, rt::farray_view<std::int32_t, 1> list,
               rt::farray_view<std::int32_t, 1> order) {
  sort_driver(numbertosort, rankdown, list.data(), order.data());
}

void kxqsorti8(std::int32_t numbertosort, bool rankdown, rt::farray_view<std::int64_t, 1> list,
               rt::farray_view<std::int32_t, 1> order) {
  sort_driver(numbertosort, rankdown, list.data(), order.data());
}

void kxrank(std::int32_t numbertorank, bool rankdown, rt::farray_view<float, 1> rankingvalues,
            rt::farray_view<float, 1> rankedvalues, rt::farray_view<std::int32_t, 1> rankedorder2origorder,
            rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXRANK");
  for (std::int32_t k = 0; k < numbertorank; ++k) rankedvalues.data()[k] = rankingvalues.data()[k];
  kxqsort(numbertorank, rankdown, rankedvalues, rankedorder2origorder);
}

namespace {

// Stretches of at most this many entries are put in order by following
// their cycles (their three arrays fit in the first-level cache).
constexpr std::int64_t kCycled = 2048;

// Entries lo to lo + len - 1, whose places are first + lo on, in order by
// following cycles.
void follow_cycles(std::int64_t lo, std::int64_t len, std::int32_t* place, std::int32_t first, float* a,
                   std::int32_t* b) {
  for (std::int64_t i = lo; i < lo + len; ++i) {
    for (std::int64_t j = static_cast<std::int64_t>(place[i]) - first; j != i;
         j = static_cast<std::int64_t>(place[i]) - first) {
      std::swap(place[i], place[j]);
      std::swap(a[i], a[j]);
      std::swap(b[i], b[j]);
    }
  }
}

// Deals entries lo to lo + len - 1 (places first + lo on) in place into at
// most 256 stretches of 2^shift consecutive places, each taking its own
// entries at its next free slot; returns the shift. Each entry is dealt
// once, moving through the hand until it meets an entry of the stretch
// whose slot it took.
int deal(std::int64_t lo, std::int64_t len, std::int32_t* place, std::int32_t first, float* a, std::int32_t* b) {
  int shift = 0;
  while (((len - 1) >> shift) >= 256) ++shift;
  const std::int64_t stretches = ((len - 1) >> shift) + 1;
  const std::int64_t from = first + lo;
  const auto stretch_of = [&](std::int32_t p) { return (static_cast<std::int64_t>(p) - from) >> shift; };
  std::int64_t head[256], end[256];
  for (std::int64_t s = 0; s < stretches; ++s) {
    head[s] = lo + (s << shift);
    end[s] = lo + std::min(len, (s + 1) << shift);
  }
  const std::int64_t last = lo + len - 1;
  for (std::int64_t s = 0; s < stretches; ++s) {
    for (std::int64_t& h = head[s]; h < end[s]; ++h) {
      std::int32_t p = place[h];
      std::int64_t to = stretch_of(p);
      if (to == s) continue;
      float x = a[h];
      std::int32_t y = b[h];
      do {
        // Entries already in their stretch are passed over; a slot that is
        // not is there while the hand holds one of the stretch's entries.
        std::int64_t j = head[to];
        while (stretch_of(place[j]) == to) ++j;
        head[to] = j + 1;
        // The stretches' heads are too many streams for the hardware to
        // see coming: the next slots of this one are fetched ahead.
        const std::int64_t ahead = std::min(j + 16, last);
        __builtin_prefetch(place + ahead, 1);
        __builtin_prefetch(a + ahead, 1);
        __builtin_prefetch(b + ahead, 1);
        std::swap(p, place[j]);
        std::swap(x, a[j]);
        std::swap(y, b[j]);
        to = stretch_of(p);
      } while (to != s);
      place[h] = p;
      a[h] = x;
      b[h] = y;
    }
  }
  return shift;
}

// Entries lo to lo + len - 1 in order: dealt, and each stretch in turn.
void put_in_order(std::int64_t lo, std::int64_t len, std::int32_t* place, std::int32_t first, float* a,
                  std::int32_t* b) {
  if (len <= kCycled) return follow_cycles(lo, len, place, first, a, b);
  const std::int64_t width = std::int64_t{1} << deal(lo, len, place, first, a, b);
  for (std::int64_t at = 0; at < len; at += width) put_in_order(lo + at, std::min(width, len - at), place, first, a, b);
}

}  // namespace

void permute_to_places(std::int64_t n, std::int32_t* place, std::int32_t first, float* a, std::int32_t* b,
                       std::int32_t threads) {
  if (n <= kCycled) return follow_cycles(0, std::max<std::int64_t>(n, 0), place, first, a, b);
  // The first deal on one thread, then the stretches side by side.
  const std::int64_t width = std::int64_t{1} << deal(0, n, place, first, a, b);
  const std::int64_t stretches = (n - 1) / width + 1;
#pragma omp parallel for num_threads(std::max(threads, 1)) schedule(dynamic) if (threads > 1)
  for (std::int64_t s = 0; s < stretches; ++s) {
    put_in_order(s * width, std::min(width, n - s * width), place, first, a, b);
  }
}
