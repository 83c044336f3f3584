#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/sparse_lu.h"
#include "solver/runstate/thread_use.h"

namespace {

using i32 = std::int32_t;

struct Scaled {
  std::vector<float> r, c;
  i32 ifail;
};

Scaled scale29(i32 m, i32 n, const std::vector<float>& a, const std::vector<i32>& irn, const std::vector<i32>& icn) {
  Scaled s{std::vector<float>(static_cast<std::size_t>(m), -9), std::vector<float>(static_cast<std::size_t>(n), -9), -9};
  std::vector<float> w(static_cast<std::size_t>(2 * m + 3 * n));
  mc29a(m, n, static_cast<i32>(a.size()), a.data(), irn.data(), icn.data(), s.r.data(), s.c.data(), w.data(), 0,
        s.ifail);
  return s;
}

TEST(LuScalingTest, SingleEntry) {
  const Scaled s = scale29(1, 1, {8.0f}, {1}, {1});
  EXPECT_EQ(s.ifail, 0);
  EXPECT_NEAR(s.r[0] + s.c[0], -std::log(8.0f), 1e-5f);
}

TEST(LuScalingTest, EqualMagnitudesScaleToOne) {
  const std::vector<float> a = {3, -3, 3, 3};
  const std::vector<i32> irn = {1, 2, 1, 2}, icn = {1, 1, 2, 2};
  const Scaled s = scale29(2, 2, a, irn, icn);
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(std::fabs(a[k]) * std::exp(s.r[irn[k] - 1] + s.c[icn[k] - 1]), 1.0f, 1e-5f);
  }
}

// Scaling brings a badly scaled matrix close to entries of modulus one, and
// ignores zero and out-of-range entries; an empty row keeps factor 1.
TEST(LuScalingTest, BadlyScaledMatrix) {
  // A = diag(1e3, 1e-3) * [[1,2],[3,4]] * diag(1e2, 1), plus junk.
  const std::vector<float> a = {1e5f, 3e-1f, 2e3f, 4e-3f, 0.0f, 5.0f};
  const std::vector<i32> irn = {1, 2, 1, 2, 1, 9}, icn = {1, 1, 2, 2, 1, 1};
  const Scaled s = scale29(3, 2, a, irn, icn);
  EXPECT_EQ(s.ifail, 0);
  for (std::size_t k = 0; k < 4; ++k) {
    const float scaled = std::fabs(a[k]) * std::exp(s.r[irn[k] - 1] + s.c[icn[k] - 1]);
    EXPECT_GT(scaled, 0.2f);
    EXPECT_LT(scaled, 5.0f);
  }
  EXPECT_EQ(s.r[2], 0.0f);
  // The square routine gives the same logarithms.
  std::vector<float> r(2), c(2), w(10);
  const std::vector<float> a4(a.begin(), a.begin() + 4);
  mc19ax(2, 4, a4.data(), irn.data(), icn.data(), r.data(), c.data(), w.data());
  EXPECT_EQ(mc19b.ifail, 0);
  EXPECT_NEAR(r[0], s.r[0], 1e-4f);
  EXPECT_NEAR(c[1], s.c[1], 1e-4f);
}

TEST(LuScalingTest, Errors) {
  EXPECT_EQ(scale29(0, 2, {1}, {1}, {1}).ifail, -1);
  std::vector<float> r(2), c(2), w(10);
  float one = 1;
  i32 ifail = 0, i1 = 1;
  mc29a(2, 2, 0, &one, &i1, &i1, r.data(), c.data(), w.data(), 0, ifail);
  EXPECT_EQ(ifail, -2);
  kx_testing::fresh_run run;
  const std::vector<float> a = {1, 2, 0};
  const std::vector<i32> irn = {1, 3, 5}, icn = {1, 1, 5};
  mc19ax(2, 3, a.data(), irn.data(), icn.data(), r.data(), c.data(), w.data());
  EXPECT_EQ(mc19b.ifail, 3);
  // The nonzero entry outside is reported, the zero one is not.
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"  MC19 ERROR. ELEMENT    2 IS IN ROW    3 AND COL    1", " ",
                                                       "  Error return 3 from MC19."}));
  mc19ax(2, 0, a.data(), irn.data(), icn.data(), r.data(), c.data(), w.data());
  EXPECT_EQ(mc19b.ifail, 0);
  EXPECT_EQ(r, (std::vector<float>{0, 0}));
}

TEST(LuScalingTest, SortByColumnsIsStable) {
  std::vector<float> a = {1, 2, 3, 4, 5};
  std::vector<i32> inum = {10, 20, 30, 40, 50};
  const std::vector<i32> jnum = {3, 1, 3, 1, 1};
  std::vector<i32> jptr(4);
  mc20a(4, 5, a.data(), inum.data(), jptr.data(), jnum.data(), 0);
  EXPECT_EQ(a, (std::vector<float>{2, 4, 5, 1, 3}));
  EXPECT_EQ(inum, (std::vector<i32>{20, 40, 50, 10, 30}));
  EXPECT_EQ(jptr, (std::vector<i32>{1, 4, 4, 6}));  // column 2 and 4 empty
}

TEST(LuScalingTest, ALargeSortOnSeveralThreadsIsTheStableSort) {
  // A system's worth of entries (several threads' stretches), columns with
  // many entries from every stretch, some empty; as a stable sort by
  // columns orders them, on several threads, on one, and inside a parallel
  // region (a team of one), with room of its own for its copies or the
  // caller's (left holding the entries as handed in).
  constexpr i32 kNc = 30011, kMaxa = 1 << 20;
  std::vector<i32> jnum(kMaxa);
  std::uint64_t x = 12345;
  for (i32& j : jnum) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    j = static_cast<i32>((x >> 33) % (kNc / 2)) * 2 + 1 - 5;  // even columns empty, JDISP 5
  }
  std::vector<i32> order(kMaxa);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](i32 p, i32 q) { return jnum[p] < jnum[q]; });
  ASSERT_GT(thread_use::for_system(kNc, kMaxa), 0);
  const int saved = omp_get_max_threads();
  for (const int threads : {4, 1})
  for (const bool nested : {false, true})
  for (const bool spare : {false, true}) {
    omp_set_num_threads(threads);
    std::vector<float> a(kMaxa), spare_a(spare ? kMaxa : 0);
    std::vector<i32> inum(kMaxa), jptr(kNc), spare_i(spare ? kMaxa : 0);
    for (i32 k = 0; k < kMaxa; ++k) a[k] = static_cast<float>(k), inum[k] = -k;
    float* const sa = spare ? spare_a.data() : nullptr;
    i32* const si = spare ? spare_i.data() : nullptr;
    if (nested) {
#pragma omp parallel num_threads(2)
      {
#pragma omp single
        mc20a(kNc, kMaxa, a.data(), inum.data(), jptr.data(), jnum.data(), 5, sa, si);
      }
    } else {
      mc20a(kNc, kMaxa, a.data(), inum.data(), jptr.data(), jnum.data(), 5, sa, si);
    }
    SCOPED_TRACE(::testing::Message() << threads << " threads, nested " << nested << ", spare " << spare);
    i32 wrong = 0;
    for (i32 k = 0; k < kMaxa; ++k) wrong += a[k] != static_cast<float>(order[k]) || inum[k] != -order[k];
    EXPECT_EQ(wrong, 0);
    for (i32 k = 0; spare && k < kMaxa; ++k) wrong += spare_a[k] != static_cast<float>(k) || spare_i[k] != -k;
    EXPECT_EQ(wrong, 0);
    for (i32 j = 1; j <= kNc; ++j) {
      const auto first = std::lower_bound(order.begin(), order.end(), j - 5,
                                          [&](i32 p, i32 col) { return jnum[p] < col; });
      EXPECT_EQ(jptr[j - 1], static_cast<i32>(first - order.begin()) + 1) << j;
      if (HasFailure()) break;
    }
  }
  omp_set_num_threads(saved);
}

}  // namespace
