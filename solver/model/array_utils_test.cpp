/*
 * Checks that flattening keeps the storage, the column-major order and the element count, and that
 * a bad rank ends the run. Each test attaches arrays to the holders, calls flatten_ptr_array and
 * inspects the three views.
 */
#include "solver/model/array_utils.h"

#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

TEST(FlatViews, ViewsShareStorageInColumnMajorOrder) {
  rt::farray<float, 3> c(3, 4, 2);
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 3; ++i) c(i, j, k) = static_cast<float>(100 * i + 10 * j + k);
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers iv;
  // Only the float holder gets an array; the double view is expected to come back with size 0.
  r.prvalues3 = c;
  rt::farray_view<float, 1> rp;
  rt::farray_view<double, 1> dp;
  rt::farray_view<std::int32_t, 1> ip;
  array_utils::flatten_ptr_array(r, d, iv, rp, dp, ip, 3);
  ASSERT_EQ(rp.size(), 24);
  EXPECT_EQ(rp.data(), c.data());
  EXPECT_EQ(dp.size(), 0);
  // The first index runs fastest, so the strides are 1, 3 and 12: element (2, 3, 1) is at 1 + 1 +
  // 6 + 0 = 8.
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(rp(1 + (i - 1) + 3 * (j - 1) + 12 * (k - 1)), c(i, j, k));
  rp(24) = -1.0f;
  EXPECT_EQ(c(3, 4, 2), -1.0f);  // nothing was copied
}

TEST(FlatViews, LowerBoundsAndEmptyArrays) {
  // Bounds 0 to 5 give six elements, and element 0 must appear at position 1 of the flat view.
  rt::farray<double, 1> a(rt::bounds{0, 5});
  a(0) = 7.0;
  rt::farray<std::int32_t, 2> e(3, 0);
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers iv;
  d.pdvalues1 = a;
  iv.pivalues2 = e;
  rt::farray_view<float, 1> rp;
  rt::farray_view<double, 1> dp;
  rt::farray_view<std::int32_t, 1> ip;
  array_utils::flatten_ptr_array(r, d, iv, rp, dp, ip, 1);
  EXPECT_EQ(dp.size(), 6);
  EXPECT_EQ(dp(1), 7.0);
  array_utils::flatten_ptr_array(r, d, iv, rp, dp, ip, 2);
  EXPECT_EQ(ip.size(), 0);
}

TEST(FlatViews, PointerDimOutOfRangeStops) {
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers iv;
  rt::farray_view<float, 1> rp;
  rt::farray_view<double, 1> dp;
  rt::farray_view<std::int32_t, 1> ip;
  // The values just outside 1 to 14 on either side.
  for (int bad : {0, 15}) {
    kx_testing::fresh_run run;
    int code = kx_testing::exit_code_of([&] { array_utils::flatten_ptr_array(r, d, iv, rp, dp, ip, bad); });
    EXPECT_EQ(code, 4);
    EXPECT_NE(run.out().find("Pointer Dim to large for Cflatten"), std::string::npos);
  }
}

}  // namespace
