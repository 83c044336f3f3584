#include "solver/base/sorting.h"

#include <utility>

#include "solver/base/kx_callinfo.h"

namespace {

// The sort proper, on 1-based positions of raw arrays, shared by every key
// type. Each swap of keys swaps the same positions of the permutation.
template <class T>
class quick_sorter {
 public:
  quick_sorter(T* key, std::int32_t* order) : key_(key - 1), order_(order - 1) {}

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

  T* key_;
  std::int32_t* order_;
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
