#include "solver/base/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solver/base/test_support.h"

namespace {

template <class T>
struct Sorted {
  std::vector<T> keys;
  std::vector<std::int32_t> order;
};

template <class T, class F>
Sorted<T> run_sort(F sort, std::vector<T> keys, bool down) {
  std::vector<std::int32_t> order(keys.size(), -7);
  const auto n = static_cast<std::int32_t>(keys.size());
  sort(n, down, rt::farray_view<T, 1>(keys.data(), n), rt::farray_view<std::int32_t, 1>(order.data(), n));
  return {keys, order};
}

TEST(Sorting, EqualKeysAndDescendingOrder) {
  auto up = run_sort<float>(kxqsort, {5, 3, 5, 3}, false);
  EXPECT_EQ(up.keys, (std::vector<float>{3, 3, 5, 5}));
  EXPECT_EQ(up.order, (std::vector<std::int32_t>{2, 4, 3, 1}));
  auto down = run_sort<float>(kxqsort, {5, 3, 5, 3}, true);
  EXPECT_EQ(down.keys, (std::vector<float>{5, 5, 3, 3}));
  EXPECT_EQ(down.order, (std::vector<std::int32_t>{1, 3, 4, 2}));

  auto neg = run_sort<float>(kxqsort, {-2.5f, 1.0f, -0.5f}, false);
  EXPECT_EQ(neg.keys, (std::vector<float>{-2.5f, -0.5f, 1.0f}));
  EXPECT_EQ(neg.order, (std::vector<std::int32_t>{1, 3, 2}));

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
  kxqsorti4(1, false, rt::farray_view<std::int32_t, 1>(keys.data(), 2),
            rt::farray_view<std::int32_t, 1>(order.data(), 2));
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], -1);
}

TEST(Sorting, LargeInputsSortAndPermutationIsConsistent) {
  const std::int32_t n = 100000;
  for (int pattern = 0; pattern < 3; ++pattern) {
    std::vector<std::int32_t> keys(n);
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
  kxrank(3, true, rt::farray_view<float, 1>(in.data(), 3), rt::farray_view<float, 1>(out.data(), 3),
         rt::farray_view<std::int32_t, 1>(order.data(), 3), errmes);
  EXPECT_EQ(in, (std::vector<float>{2, 9, 4}));
  EXPECT_EQ(out, (std::vector<float>{9, 4, 2}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

}  // namespace
