// Subset statements at run time: each verifies once per run that its little
// set L lies in its big set B and leaves the means to go from L's elements
// to B's: a subset map (entries ssmpst(ssno) .. ssmpst(ssno) + ssz(L) - 1 of
// fvinc6::ssmp, the number in B of each element of L) or, for an
// intertemporal little set, the offset ssios(ssno).
//
//   ngniss(igno, errmes);   // every pass, in statement order: acts when due
//
// A statement that has acted is recorded in the run's "Map Checks"
// dictionary under its own key (mapping_methods::subset_key) and never acts
// again; a statement that was not due is considered again at its next call.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Subset statement `igno` whose little set is ordinary (kinds "e", "n", "s",
// "f").
void ngniss(std::int32_t igno, rt::text_ref errmes);
// Subset statement `igno` whose little set is intertemporal: the offset.
void ngiss(std::int32_t igno, rt::text_ref errmes);
// Complement subset statement `igno` (kind "C"): L is B less a set X, and
// L's map lists the elements of B that are not images of X's elements.
void ngssc(std::int32_t igno, rt::text_ref errmes);
// Reserves the map of subset `ssno` in the map store, in the preliminary
// pass (subsets outside the post-simulation part) and in post-simulation
// pass 2, unless it has its place already.
void ngniss2(std::int32_t ssno, rt::text_ref errmes);
// The number of subset statements before statement `igno`.
void ngnssbf(std::int32_t igno, std::int32_t& numssbefore, rt::text_ref errmes);
