/*
 * Checks the walk against positions worked out by hand, and the subset chains against the maps and
 * starts they should yield. elements steps entry 1 and sees single positions, while runs goes
 * through for_each_run and sees position and length. The two leave the indexer in different
 * states: elements stops at the end, runs restarts it. Handles are released by hand at the end of
 * each use.
 */
#include "solver/har/indexing_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using indexing_types::indexer;
using indexing_types::mappings;
using Positions = std::vector<std::int64_t>;
using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Every position visited stepping entry 1 (element by element).
Positions elements(indexer& it) {
  // Stepping entry 1 ignores nmemcontdim, so full dimensions are visited element by element too.
  // It needs at least one dimension, since otherwise entry 1 is the end entry.
  Positions out;
  auto& e = it->entry(1);
  while (!it->at_end()) {
    out.push_back(it->position());
    e.do_increment();
  }
  return out;
}

Runs runs(indexer& it) {
  Runs out;
  indexing_types::for_each_run(it, [&](std::int64_t p, std::int64_t n) { out.emplace_back(p, n); });
  return out;
}

TEST(Indexer, SectionsVisitTheirPositionsInColumnMajorOrder) {
  // The same section is described twice, by its single positions and by its runs. In the middle
  // plane case the strides are 1, 2, 6, so the walk starts at 1 + 2 + 6 = 9 and its one run covers
  // 9 and 10.
  struct Case {
    const char* what;
    std::vector<std::int32_t> dims, start, count;
    Positions elements;
    std::int32_t nmemcontdim;
    std::int64_t nmemcontel;
    Runs runs;
  } cases[] = {
      {"2x2 whole", {2, 2}, {1, 1}, {2, 2}, {1, 2, 3, 4}, 2, 4, {{1, 4}}},
      {"3x4 rows 2..3", {3, 4}, {2, 1}, {2, 4}, {2, 3, 5, 6, 8, 9, 11, 12}, 0, 1,
       {{2, 1}, {3, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 1}, {11, 1}, {12, 1}}},
      {"3x4 columns 2..3", {3, 4}, {1, 2}, {3, 2}, {4, 5, 6, 7, 8, 9}, 1, 3, {{4, 3}, {7, 3}}},
      {"2x3x2 middle plane", {2, 3, 2}, {1, 2, 2}, {2, 1, 1}, {9, 10}, 1, 2, {{9, 2}}},
      {"empty dimension", {3, 0}, {1, 1}, {3, 0}, {}, 2, 0, {}},
      {"zero count", {3, 4}, {1, 1}, {0, 4}, {}, 0, 1, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    indexer it;
    indexing_types::indexer_init(it, c.dims, c.start, c.count);
    // For the empty dimension both counts equal the extents, so two dimensions count as complete
    // although a run has 0 elements and none is visited.
    EXPECT_EQ(it->nmemcontdim, c.nmemcontdim);
    EXPECT_EQ(it->nmemcontel, c.nmemcontel);
    EXPECT_EQ(elements(it), c.elements);
    EXPECT_TRUE(it->at_end());
    // elements has left the end flag set; without the restart runs would return nothing.
    indexing_types::indexer_restart(it);
    EXPECT_EQ(runs(it), c.runs);
    // A walk leaves it restarted and walkable again.
    EXPECT_EQ(runs(it), c.runs);
    indexing_types::indexer_release(it);
    EXPECT_FALSE(it);
  }
}

TEST(Indexer, FifthStepOfA2x2WalkEndsOnTheFirstElement) {
  indexer it;
  std::int32_t dims[] = {2, 2}, one[] = {1, 1};
  indexing_types::indexer_init(it, dims, one, dims);
  // The fourth step carries through both entries. From position 4 the second dimension resets by 4
  // and steps by 2, then the first resets by 2 and steps by 1: 4 - 4 + 2 - 2 + 1 = 1.
  for (int i = 0; i < 4; ++i) it->entry(1).do_increment();
  EXPECT_TRUE(it->at_end());
  EXPECT_EQ(it->position(), 1);
  indexing_types::indexer_release(it);
}

TEST(Indexer, MappedDimensionsAndVectorOffset) {
  {
    SCOPED_TRACE("map (3, 1) over 3x2");
    indexer it;
    std::int32_t dims[] = {3, 2}, start[] = {1, 1}, count[] = {2, 2};
    std::vector<mappings> maps(2);
    // The map steps back by 2 within a column, 3 to 1. The carry then adds 3 for the next column
    // and the reset adds 2, which gives 6.
    maps[0].map = {3, 1};
    indexing_types::indexer_init(it, dims, start, count, maps);
    EXPECT_EQ(it->nmemcontdim, 0);
    EXPECT_EQ(elements(it), (Positions{3, 1, 6, 4}));
    // The walk has ended, yet the position is back on the first mapped element, row 3.
    EXPECT_EQ(it->position(), 3);
    indexing_types::indexer_release(it);
  }
  {
    SCOPED_TRACE("mapped second dimension keeps the first contiguous");
    indexer it;
    std::int32_t dims[] = {2, 4}, start[] = {1, 1}, count[] = {2, 3};
    std::vector<mappings> maps(2);
    // One step in this dimension is 2 elements, so the columns 4, 2, 3 begin at 7, 3 and 5, each a
    // full run of 2.
    maps[1].map = {4, 2, 3};
    indexing_types::indexer_init(it, dims, start, count, maps);
    EXPECT_EQ(it->nmemcontdim, 1);
    EXPECT_EQ(runs(it), (Runs{{7, 2}, {3, 2}, {5, 2}}));
    indexing_types::indexer_release(it);
  }
  {
    SCOPED_TRACE("vec_offset 11");
    indexer it;
    std::int32_t dims[] = {5}, start[] = {1}, count[] = {5};
    indexing_types::indexer_init(it, dims, start, count, std::nullopt, std::nullopt, 11);
    // The array's element 1 is element 11 of the longer vector, which adds 10 to the position.
    EXPECT_EQ(it->position(), 11);
    EXPECT_EQ(runs(it), (Runs{{11, 5}}));
    indexing_types::indexer_release(it);
  }
  {
    SCOPED_TRACE("no dimensions: one visit");
    indexer it;
    // Entry 1 is the end entry here, so the walk makes one visit of length 1 at the vector offset
    // and stops.
    indexing_types::indexer_init(it, {}, {}, {}, std::nullopt, std::nullopt, 4);
    EXPECT_EQ(runs(it), (Runs{{4, 1}}));
    indexing_types::indexer_release(it);
  }
  {
    SCOPED_TRACE("loop order 2, 1 walks rows first");
    indexer it;
    std::int32_t dims[] = {2, 3}, one[] = {1, 1}, order[] = {2, 1};
    // Entry 1 steps dimension 2 with stride 2, giving 1, 3, 5, and then the carry moves on to row
    // 2. As entry 1 is not dimension 1, no leading dimension counts as complete.
    indexing_types::indexer_init(it, dims, one, dims, std::nullopt, std::span<const std::int32_t>(order));
    EXPECT_EQ(it->nmemcontdim, 0);
    EXPECT_EQ(elements(it), (Positions{1, 3, 5, 2, 4, 6}));
    indexing_types::indexer_release(it);
  }
}

TEST(Indexer, RetainAndReleaseCountHolders) {
  kx_testing::fresh_run run;
  std::int32_t dims[] = {3}, one[] = {1};
  indexer a, b, c;
  indexing_types::indexer_release(a);  // empty: nothing happens
  indexing_types::indexer_init(a, dims, one, dims);
  indexing_types::indexer_retain(b, a);
  EXPECT_EQ(a->ref_count, 2);
  EXPECT_EQ(a, b);
  indexing_types::indexer_release(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(a->ref_count, 1);
  // Retaining into a handle that already holds the same indexer keeps it.
  indexing_types::indexer_retain(a, a);
  // A count of 1 shows that retaining a handle into itself neither adds a holder nor frees the
  // record.
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(a->nitertot, 3);
  // Retaining into a handle that holds another indexer releases that one.
  indexing_types::indexer_init(c, dims, one, dims);
  indexing_types::indexer_retain(c, a);
  EXPECT_EQ(a->ref_count, 2);
  // Retaining from an empty handle is a plain release: c ends up empty and a is the only holder
  // again.
  indexing_types::indexer_retain(c, indexer{});
  EXPECT_FALSE(c);
  EXPECT_EQ(a->ref_count, 1);
  // Initialising a live indexer again is a program error.
  EXPECT_NE(kx_testing::exit_code_of([&] { indexing_types::indexer_init(a, dims, one, dims); }), -1);
  // The refused second initialisation changed nothing, so a still holds its one reference and
  // gives it up here.
  indexing_types::indexer_release(a);
}

TEST(Indexer, OverflowingSectionIsRefused) {
  kx_testing::fresh_run run;
  // Two extents multiply to about 4.6e18, which still fits 8-byte integers; the third makes the
  // product overflow.
  std::int32_t dims[] = {2147483647, 2147483647, 2147483647}, one[] = {1, 1, 1};
  indexer it;
  EXPECT_NE(kx_testing::exit_code_of([&] { indexing_types::indexer_init(it, dims, one, dims); }), -1);
  EXPECT_THAT(run.out() + run.err(), testing::HasSubstr("Array section too large"));
  // The record is created before the sizes are checked, so the handle is filled even after the
  // refusal and has to be released.
  indexing_types::indexer_release(it);
}

TEST(ProcessMapping, ChainsBecomeMapsOrOffsets) {
  // Subset 1: positions 2, 4, 5 of its parent; subset 2: 3, 1 of subset 1.
  std::vector<std::int64_t> ssmp{2, 4, 5, 3, 1}, ssmpst{1, 4}, ssios{0, 6};
  // Reused by the blocks below without clearing, since each call replaces both.
  std::vector<mappings> mapping;
  std::vector<std::int64_t> offset;
  {
    SCOPED_TRACE("no chains");
    std::int32_t nssmap[] = {0, 0};
    std::int64_t st[] = {2, 3}, num[] = {4, 5};
    indexing_types::process_mapping(2, nssmap, {}, ssmp, ssmpst, ssios, st, num, mapping, offset);
    ASSERT_EQ(mapping.size(), 2u);
    EXPECT_TRUE(mapping[0].map.empty());
    EXPECT_TRUE(mapping[1].map.empty());
    EXPECT_EQ(offset, (std::vector<std::int64_t>{2, 3}));
  }
  {
    SCOPED_TRACE("mapped chain of two, contiguous subset offset");
    std::int32_t nssmap[] = {2, -1, 1};
    // Split by the lengths 2, -1, 1: the first dimension takes 2, 1, the second takes 2 and the
    // third takes 1.
    std::int32_t ssdecn[] = {2, 1, 2, 1};
    std::int64_t st[] = {1, 1, 2}, num[] = {2, 3, 2};
    indexing_types::process_mapping(3, nssmap, ssdecn, ssmp, ssmpst, ssios, st, num, mapping, offset);
    EXPECT_EQ(mapping[0].map, (std::vector<std::int64_t>{5, 2}));  // 1->3->5, 2->1->2
    EXPECT_TRUE(mapping[1].map.empty());
    // Positions 2 and 3 of subset 1 are 4 and 5 in its parent.
    EXPECT_EQ(mapping[2].map, (std::vector<std::int64_t>{4, 5}));
    // Only the second start moves, from 1 to 1 + 6 = 7; the mapped dimensions keep theirs.
    EXPECT_EQ(offset, (std::vector<std::int64_t>{1, 7, 2}));
  }
  {
    SCOPED_TRACE("a chain past its subset list is a program error");
    kx_testing::fresh_run run;
    std::int32_t nssmap[] = {1};
    std::int32_t ssdecn[] = {1};
    // Six positions are asked for from the start of ssmp, which has five entries, so the sixth
    // lookup is the one that stops.
    std::int64_t st[] = {1}, num[] = {6};
    EXPECT_NE(kx_testing::exit_code_of([&] {
                indexing_types::process_mapping(1, nssmap, ssdecn, ssmp, ssmpst, ssios, st, num, mapping, offset);
              }),
              -1);
  }
}

}  // namespace
