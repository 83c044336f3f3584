// The one-based view reads and writes the caller's elements from number 1,
// and its shifted views and addresses land on the same elements.
#include "solver/base/one_based.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(OneBased, NumbersTheCallersElementsFromOne) {
  std::vector<int> v{10, 20, 30, 40};
  const rt::one_based<int> x(v.data());
  EXPECT_EQ(x[1], 10);
  EXPECT_EQ(x[4u], 40);
  x[2] = 21;
  EXPECT_EQ(v[1], 21);
  // The view from element 3 and the address of element k.
  const rt::one_based<int> tail = x.from(3);
  EXPECT_EQ(tail[1], 30);
  EXPECT_EQ(tail[2], 40);
  EXPECT_EQ(x.ptr(3), v.data() + 2);
  EXPECT_EQ(x.ptr(5), v.data() + 4);  // one past the end, for a range's end
  const rt::one_based<const int> c = x;
  EXPECT_EQ(&c[4], &v[3]);
  EXPECT_FALSE(rt::one_based<int>());
  EXPECT_TRUE(x);
}

#ifdef KX_BOUNDS_CHECK
TEST(OneBased, BoundsCheckedBuildsRefuseAnElementBeforeTheArray) {
  std::vector<float> v(3, 1.0f);
  const rt::one_based<float> x(v.data());
  EXPECT_THROW((void)x[0], std::out_of_range);
  EXPECT_THROW((void)x.ptr(0), std::out_of_range);
  EXPECT_THROW((void)x.from(-1), std::out_of_range);
}
#endif
