// In-place sorting of a key array with the permutation that records where
// each sorted key came from, and a ranking that leaves its input alone.
//
//   rt::farray<float, 1> keys(4), ...;  rt::farray<std::int32_t, 1> order(4);
//   kxqsort(4, /*rankdown=*/false, keys, order);
//   // keys ascending; order(k) = position before sorting of the key now at k
//
// The algorithm is quicksort with a median-of-three pivot, a selection sort
// for ranges of at most eight keys, and recursion only into the shorter part
// (depth below log2(n) + 1). The sort is not stable: equal keys may come out
// in any order, and the descending result is the ascending one reversed.
// Every routine here is defined for the first `numbertosort` elements; the
// arrays must hold at least that many. Nothing happens for numbertosort < 1.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void kxqsort(std::int32_t numbertosort, bool rankdown, rt::farray_view<float, 1> list,
             rt::farray_view<std::int32_t, 1> order);
void kxqsorti4(std::int32_t numbertosort, bool rankdown, rt::farray_view<std::int32_t, 1> list,
               rt::farray_view<std::int32_t, 1> order);
void kxqsorti8(std::int32_t numbertosort, bool rankdown, rt::farray_view<std::int64_t, 1> list,
               rt::farray_view<std::int32_t, 1> order);

// Copies the first `numbertorank` values into `rankedvalues` and sorts the
// copy, `rankedorder2origorder` receiving the permutation. `errmes` is not
// written.
void kxrank(std::int32_t numbertorank, bool rankdown, rt::farray_view<float, 1> rankingvalues,
            rt::farray_view<float, 1> rankedvalues, rt::farray_view<std::int32_t, 1> rankedorder2origorder,
            rt::text_ref errmes);

// Moves the entries 0 to n - 1 of `place`, `a` and `b` together so that the
// entry whose place was p ends at p - first: `place` must hold each of
// first to first + n - 1 once, and ends holding them in order. No copy of
// the arrays is made (the room a move through a copy takes was the peak of
// the runs that hold the largest systems): the entries are dealt in place
// into at most 256 stretches of consecutive places, each stretch taking
// its own entries at its next free slot, each stretch dealt again in the
// same way until it holds at most 2,048 entries, which are put in order by
// following their cycles; the stretches of the first deal go side by side
// on up to `threads` threads. Each entry lands at its own place, so the
// result is the same on any number of threads.
void permute_to_places(std::int64_t n, std::int32_t* place, std::int32_t first, float* a, std::int32_t* b,
                       std::int32_t threads);
