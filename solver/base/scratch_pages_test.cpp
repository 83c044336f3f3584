#include "solver/base/scratch_pages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Room below a huge page (heap), of several huge pages (mapped) and none:
// every element starts as zero bits and every one can be written and read
// back; mapped room starts on a huge page's boundary; reset gives the old
// room back and takes new.
TEST(ScratchPages, RoomOfEverySizeStartsZeroAndHoldsItsElements) {
  const std::size_t large = 3 * scratch::kHugePage / sizeof(std::int32_t) + 17;
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, large}) {
    scratch::pages<std::int32_t> p(n);
    ASSERT_EQ(p.size(), n);
    if (n == 0) {
      EXPECT_EQ(p.begin(), p.end());
      continue;
    }
    std::size_t nonzero = 0;
    for (const std::int32_t v : p) nonzero += v != 0;
    EXPECT_EQ(nonzero, 0u) << n;
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::int32_t>(i * 7 + 1);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < n; ++i) wrong += p[i] != static_cast<std::int32_t>(i * 7 + 1);
    EXPECT_EQ(wrong, 0u) << n;
    if (n == large) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.data()) % scratch::kHugePage, 0u);
    }
    p.reset(5);
    ASSERT_EQ(p.size(), 5u);
    for (const std::int32_t v : p) EXPECT_EQ(v, 0);
  }
}

}  // namespace
