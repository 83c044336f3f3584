/*
 * Checks the sorting routines and permute_to_places against results written out by hand or worked
 * out a second way. run_sort puts views over a copy of the keys and a fresh order array, lets the
 * given routine sort them in place and returns both, so that keys and permutation are compared
 * together. Positions in an order array count from one. The in-place permutation is held against a
 * plain move through a copy.
 */
#include "solver/base/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

// The keys after a sort, and for each its one-based position in the input.
template <class T>
struct Sorted {
  std::vector<T> keys;
  std::vector<std::int32_t> order;
};

template <class T, class F>
Sorted<T> run_sort(F sort, std::vector<T> keys, bool down) {
  // -7 is no valid position, so an entry the sort leaves unwritten shows in the comparison.
  std::vector<std::int32_t> order(keys.size(), -7);
  const auto n = static_cast<std::int32_t>(keys.size());
  sort(n, down, rt::farray_view<T, 1>(keys.data(), n), rt::farray_view<std::int32_t, 1>(order.data(), n));
  return {keys, order};
}

TEST(Sorting, EqualKeysAndDescendingOrder) {
  auto up = run_sort<float>(kxqsort, {5, 3, 5, 3}, false);
  EXPECT_EQ(up.keys, (std::vector<float>{3, 3, 5, 5}));
  // Equal keys need not keep their input order: the 3s come from places 2 and 4, the 5s from 3 and
  // then 1. The descending order below is this one read backwards.
  EXPECT_EQ(up.order, (std::vector<std::int32_t>{2, 4, 3, 1}));
  auto down = run_sort<float>(kxqsort, {5, 3, 5, 3}, true);
  EXPECT_EQ(down.keys, (std::vector<float>{5, 5, 3, 3}));
  EXPECT_EQ(down.order, (std::vector<std::int32_t>{1, 3, 4, 2}));

  auto neg = run_sort<float>(kxqsort, {-2.5f, 1.0f, -0.5f}, false);
  EXPECT_EQ(neg.keys, (std::vector<float>{-2.5f, -0.5f, 1.0f}));
  EXPECT_EQ(neg.order, (std::vector<std::int32_t>{1, 3, 2}));

  // Keys beyond 32 bits: cut to its low 32 bits, 4294967296 would be 0 and sort before 7.
  auto big = run_sort<std::int64_t>(kxqsorti8, {5000000000LL, -3, 4294967296LL, 7}, false);
  EXPECT_EQ(big.keys, (std::vector<std::int64_t>{-3, 7, 4294967296LL, 5000000000LL}));
  EXPECT_EQ(big.order, (std::vector<std::int32_t>{2, 4, 3, 1}));
}

TEST(Sorting, SmallCountsTouchNothingOrOne) {
  std::vector<std::int32_t> keys = {9, 8}, order = {-1, -1};
  kxqsorti4(0, false, rt::farray_view<std::int32_t, 1>(keys.data(), 2),
            rt::farray_view<std::int32_t, 1>(order.data(), 2));
  kxqsorti4(-3, true, rt::farray_view<std::int32_t, 1>(keys.data(), 2),
            rt::farray_view<std::int32_t, 1>(order.data(), 2));
  EXPECT_EQ(keys, (std::vector<std::int32_t>{9, 8}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{-1, -1}));
  // A single key still gets its position written, while the second entry, past the count, stays
  // -1.
  kxqsorti4(1, false, rt::farray_view<std::int32_t, 1>(keys.data(), 2),
            rt::farray_view<std::int32_t, 1>(order.data(), 2));
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], -1);
}

TEST(Sorting, LargeInputsSortAndPermutationIsConsistent) {
  const std::int32_t n = 100000;
  for (int pattern = 0; pattern < 3; ++pattern) {
    std::vector<std::int32_t> keys(n);
    // Rising keys, keys falling from 100000 to 1, and keys from 0 to 1008 that each recur about 99
    // times.
    for (std::int32_t i = 0; i < n; ++i)
      keys[i] = pattern == 0 ? i : pattern == 1 ? n - i : static_cast<std::int32_t>((i * 7919LL) % 1009);
    const std::vector<std::int32_t> orig = keys;
    auto s = run_sort<std::int32_t>(kxqsorti4, keys, pattern == 2);
    if (pattern == 2) EXPECT_TRUE(std::is_sorted(s.keys.rbegin(), s.keys.rend()));
    else EXPECT_TRUE(std::is_sorted(s.keys.begin(), s.keys.end()));
    for (std::int32_t k = 0; k < n; ++k) ASSERT_EQ(s.keys[k], orig[s.order[k] - 1]);
  }
}

TEST(Sorting, RankLeavesInputAlone) {
  kx_testing::fresh_run run;
  std::vector<float> in = {2, 9, 4}, out(3);
  std::vector<std::int32_t> order(3);
  rt::errmes_t errmes;
  // The sorted values go to out, and 9, 4, 2 come from places 2, 3, 1 of the input.
  kxrank(3, true, rt::farray_view<float, 1>(in.data(), 3), rt::farray_view<float, 1>(out.data(), 3),
         rt::farray_view<std::int32_t, 1>(order.data(), 3), errmes);
  EXPECT_EQ(in, (std::vector<float>{2, 9, 4}));
  EXPECT_EQ(out, (std::vector<float>{9, 4, 2}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

// The in-place move against a move through a copy: every entry at its
// place, on one thread and on several, for counts around the stretches'
// bounds (one stretch, 256, a last stretch shorter than the rest) and
// orders that are random, reversed, already in place, and runs of a few
// hundred entries each bound for one far stretch (as a system's
// submatrices come).
TEST(PermuteToPlaces, EveryEntryLandsAtItsPlace) {
  std::mt19937 rng(5);
  for (const std::int64_t n : {0, 1, 2, 255, 256, 257, 70001, 1 << 20}) {
    for (const std::string order : {"random", "reversed", "in place", "runs"}) {
      std::vector<std::int32_t> to(static_cast<std::size_t>(n));
      std::iota(to.begin(), to.end(), 0);
      if (order == "random") std::shuffle(to.begin(), to.end(), rng);
      if (order == "reversed") std::reverse(to.begin(), to.end());
      if (order == "runs") {
        // Runs of 300 places dealt round-robin over 7 piles.
        std::vector<std::int32_t> dealt;
        // Pile 0 takes entries 0 to 299, 2100 to 2399 and so on, pile 1 those from 300 and 2400.
        // The piles cover each entry once, and std::min cuts the last run at n.
        for (std::int64_t pile = 0; pile < 7; ++pile) {
          for (std::int64_t k = pile * 300; k < n; k += 7 * 300) {
            for (std::int64_t j = k; j < std::min(n, k + 300); ++j) dealt.push_back(to[static_cast<std::size_t>(j)]);
          }
        }
        to = dealt;
      }
      for (const std::int32_t first : {0, 1}) {
        for (const std::int32_t threads : {1, 4}) {
          // Fresh copies for each combination, because the call rearranges place, a and b
          // themselves.
          std::vector<std::int32_t> place(to), b(to.size());
          std::vector<float> a(to.size());
          for (std::size_t k = 0; k < to.size(); ++k) {
            place[k] += first;
            // k + 0.5 is exact in a float up to the largest count here, so no two entries of a are
            // equal.
            a[k] = static_cast<float>(k) + 0.5f;
            b[k] = static_cast<std::int32_t>(rng());
          }
          std::vector<float> a_copy(a.size());
          std::vector<std::int32_t> b_copy(b.size()), places(b.size());
          // The expected result uses the zero-based places, whatever first is: for places {2, 0,
          // 1}, {0.5, 1.5, 2.5} becomes {1.5, 2.5, 0.5}.
          for (std::size_t k = 0; k < to.size(); ++k) {
            a_copy[static_cast<std::size_t>(to[k])] = a[k];
            b_copy[static_cast<std::size_t>(to[k])] = b[k];
          }
          // place moves along with the entries, so afterwards it must read first, first + 1, and
          // so on.
          std::iota(places.begin(), places.end(), first);
          permute_to_places(n, place.data(), first, a.data(), b.data(), threads);
          const std::string what = std::to_string(n) + " " + order + " from " + std::to_string(first) + " on " +
                                   std::to_string(threads);
          EXPECT_EQ(a, a_copy) << what;
          EXPECT_EQ(b, b_copy) << what;
          EXPECT_EQ(place, places) << what;
        }
      }
    }
  }
}

}  // namespace
