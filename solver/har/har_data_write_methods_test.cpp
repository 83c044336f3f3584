/*
 * Runs the slicing, the range checks and the contiguity count of har_data_write_methods on small
 * literal inputs and compares the results with expected tables. The slices are compared as plain
 * vectors, which slice() fills from the 1-based tables it gets back. Calls that may be refused run
 * inside exit_code_of, which gives -1 when the call returns normally, so another value means the
 * program was stopped. The fresh_run beside such a call holds the output in which the message is
 * looked for.
 */
#include "solver/har/har_data_write_methods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using testing::HasSubstr;
using V = std::vector<std::int64_t>;
using Box = std::array<std::int32_t, 14>;

struct Slices {
  std::int32_t nrec = 0;
  std::vector<std::int32_t> nwrites;
  std::vector<Box> boxes;
};

// Passes sep and nw unallocated, because compute_appropriate_slice allocates them itself and stops
// on a table that already exists. Column k of sep describes record k: rows 2d-1 and 2d hold the
// first and last index of dimension d, so seven dimensions fill the 14 rows.
Slices slice(const V& counts, std::int64_t maxwrt) {
  rt::farray<std::int32_t, 2> sep;
  rt::farray<std::int32_t, 1> nw;
  Slices s;
  har_data_write_methods::compute_appropriate_slice(static_cast<std::int32_t>(counts.size()), counts, maxwrt, sep, nw,
                                                    s.nrec);
  for (std::int32_t k = 1; k <= s.nrec; ++k) {
    s.nwrites.push_back(nw(k));
    Box b;
    for (int r = 1; r <= 14; ++r) b[static_cast<std::size_t>(r - 1)] = sep(r, k);
    s.boxes.push_back(b);
  }
  return s;
}

// Starts from all ones, so a dimension not listed reads as 1 to 1. At most 14 numbers may be
// given, since the index into the array is not checked.
Box box(std::initializer_list<std::int32_t> pairs) {
  Box b;
  b.fill(1);
  std::size_t i = 0;
  for (auto v : pairs) b[i++] = v;
  return b;
}

// Leading dimensions stay whole while their product fits, the next one is cut into runs, and later
// ones advance one index at a time. For 10x7x2 at 35, 10 fits and 70 does not, so dimension 2 is
// cut into runs of 35 / 10 = 3 indices: 30, 30 and 10 values, then the same again for the second
// index of dimension 3. A short run is not filled up from the next index.
TEST(Slices, CutsAlongTheLowestDimensionThatReachesTheLimit) {
  struct Case {
    const char* what;
    V counts;
    std::int64_t maxwrt;
    std::vector<std::int32_t> nwrites;
    std::vector<Box> boxes;
  } cases[] = {
      {"10x7x2 at 35", {10, 7, 2}, 35, {30, 30, 10, 30, 30, 10},
       {box({1, 10, 1, 3, 1, 1}), box({1, 10, 4, 6, 1, 1}), box({1, 10, 7, 7, 1, 1}), box({1, 10, 1, 3, 2, 2}),
        box({1, 10, 4, 6, 2, 2}), box({1, 10, 7, 7, 2, 2})}},
      {"100x2 at 30", {100, 2}, 30, {30, 30, 30, 10, 30, 30, 30, 10},
       {box({1, 30, 1, 1}), box({31, 60, 1, 1}), box({61, 90, 1, 1}), box({91, 100, 1, 1}), box({1, 30, 2, 2}),
        box({31, 60, 2, 2}), box({61, 90, 2, 2}), box({91, 100, 2, 2})}},
      {"everything in one", {4, 3}, 12, {12}, {box({1, 4, 1, 3})}},
      {"one value each", {2, 2}, 1, {1, 1, 1, 1},
       {box({1, 1, 1, 1}), box({2, 2, 1, 1}), box({1, 1, 2, 2}), box({2, 2, 2, 2})}},
      {"5 at 3", {5}, 3, {3, 2}, {box({1, 3}), box({4, 5})}},
      {"first dimension larger than the limit", {5, 2}, 2, {2, 2, 1, 2, 2, 1},
       {box({1, 2, 1, 1}), box({3, 4, 1, 1}), box({5, 5, 1, 1}), box({1, 2, 2, 2}), box({3, 4, 2, 2}),
        box({5, 5, 2, 2})}},
      {"seven dimensions", {2, 1, 1, 1, 1, 1, 3}, 2, {2, 2, 2},
       {box({1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), box({1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}),
        box({1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3})}},
      {"10x1000 2R rule", {10, 1000}, 3996, {3990, 3990, 2020}, {box({1, 10, 1, 399}), box({1, 10, 400, 798}),
                                                                 box({1, 10, 799, 1000})}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Slices s = slice(c.counts, c.maxwrt);
    EXPECT_EQ(s.nrec, static_cast<std::int32_t>(c.nwrites.size()));
    EXPECT_EQ(s.nwrites, c.nwrites);
    EXPECT_EQ(s.boxes, c.boxes);
  }
}

TEST(Slices, AllocatedTablesAreAProgramError) {
  kx_testing::fresh_run run;
  rt::farray<std::int32_t, 2> sep;
  // One table allocated beforehand is enough for the stop; sep is still unallocated here.
  rt::farray<std::int32_t, 1> nw(1);
  std::int32_t nrec = 0;
  V counts{3};
  EXPECT_NE(kx_testing::exit_code_of(
                [&] { har_data_write_methods::compute_appropriate_slice(1, counts, 2, sep, nw, nrec); }),
            -1);
}

// The size check is exact: 2x3 values from position 5 end at 5 + 6 - 1 = 10, so a target of 10
// passes and 9 stops. With gaps the target's own extents count instead: 4x5 from position 2 ends
// at 21, past 20.
TEST(CopyChecks, EachViolationStopsWithItsMessage) {
  struct Case {
    const char* what;
    bool gaps;
    std::vector<std::int32_t> nssmap;
    V st, dim, num, dimout;
    std::int64_t stout, sizeout;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"nogaps fits exactly", false, {0, 0}, {1, 1}, {4, 5}, {2, 3}, {0, 0}, 5, 10, nullptr},
      {"nogaps one short", false, {0, 0}, {1, 1}, {4, 5}, {2, 3}, {0, 0}, 5, 9, "OutArray to small for Ccopy"},
      {"mapped dimension not from 1", false, {0, 1}, {1, 2}, {4, 5}, {2, 3}, {0, 0}, 1, 100,
       "no mapping allowed with CStPos/=1"},
      {"section past the array", false, {0, 0}, {3, 1}, {4, 5}, {3, 3}, {0, 0}, 1, 100, "Out of Range input Carray"},
      {"gaps target smaller than count", true, {0, 0}, {1, 1}, {4, 5}, {2, 3}, {2, 2}, 1, 100,
       "Out of range COutarray"},
      {"gaps target larger than source", true, {0, 0}, {1, 1}, {4, 5}, {2, 3}, {5, 5}, 1, 100,
       "OutArray larger than CInArray in 'gaps'"},
      {"gaps larger where one element is copied", true, {0, 0}, {1, 1}, {4, 5}, {2, 1}, {4, 9}, 1, 36, nullptr},
      {"gaps needs the whole target", true, {0, 0}, {1, 1}, {4, 5}, {2, 3}, {4, 5}, 2, 20,
       "OutArray to small for Ccopy"},
      {"empty copy skips the size check", false, {0, 0}, {1, 1}, {4, 5}, {0, 3}, {0, 0}, 1, 0, nullptr},
      {"empty copy still checks the range", false, {0, 0}, {1, 7}, {4, 5}, {0, 3}, {0, 0}, 1, 0,
       "Out of Range input Carray"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run run;
    int code = kx_testing::exit_code_of([&] {
      har_data_write_methods::test_copy_input(static_cast<std::int32_t>(c.nssmap.size()), c.gaps, c.nssmap, c.st,
                                              c.dim, c.num, c.dimout, c.stout, c.sizeout);
    });
    if (c.message == nullptr) {
      EXPECT_EQ(code, -1);
    } else {
      EXPECT_NE(code, -1);
      EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
      EXPECT_THAT(run.out() + run.err(), HasSubstr("copy_Header_r_r"));
    }
  }
  {
    SCOPED_TRACE("write check");
    kx_testing::fresh_run run;
    std::vector<std::int32_t> nssmap{0};
    // Starting at 2 in an extent of 4, two values end at 3 and pass, while four would end at 5 and
    // stop.
    V st{2}, num{4}, dim{4};
    EXPECT_EQ(kx_testing::exit_code_of([&] { har_data_write_methods::test_write_input(st, V{2}, dim, nssmap, 1); }),
              -1);
    EXPECT_NE(kx_testing::exit_code_of([&] { har_data_write_methods::test_write_input(st, num, dim, nssmap, 1); }),
              -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("Out of Range input Carray"));
  }
}

// Counts the leading dimensions that are taken whole and unmapped. Taking 2 of 5 in the second
// dimension gives 1, although the third is whole again, and a partial first dimension gives 0.
TEST(CopyChecks, ContiguousLeadingDimensions) {
  std::vector<std::int32_t> plain{0, 0, 0}, mapped{0, 1, 0};
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, V{4, 5, 6}, V{4, 5, 6}, plain, V{1, 1, 1}), 3);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, V{3, 5, 6}, V{4, 5, 6}, plain, V{2, 1, 1}), 0);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, V{4, 5, 6}, V{4, 5, 6}, mapped, V{1, 1, 1}), 1);
  EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, V{4, 2, 6}, V{4, 5, 6}, plain, V{1, 1, 1}), 1);
}

}  // namespace
