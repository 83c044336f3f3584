// What the step solvers and the equation-system driver keep over a run
// about the nonzero memory and the saved pivots.
#pragma once

#include <cstdint>

// Smallest capacities found necessary so far (running maxima, reported at
// the end of the run).
struct zbnz2_t {
  std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;
};
inline zbnz2_t zbnz2;

// Largest capacities and LHS entry count seen so far (only grow).
struct ngnzbg_t {
  std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0, lhsnzbig = 0;
};
inline ngnzbg_t ngnzbg;

// Capacities chosen for a redo of a pass with larger nonzero arrays, the
// number of allocations of the nonzero memory (1 after the first), and
// whether the arrays were reallocated since the pivots were last saved.
struct nwnz_t {
  std::int32_t nwmnz = 0, nwmnz1 = 0, nmnzal = 1;
  bool nwalnz = false;
};
inline nwnz_t nwnz;

// The pivots saved from the first pass may be reused.
struct ngpiv2lh2_t {
  bool piv2lh2valid = false;
};
inline ngpiv2lh2_t ngpiv2lh2;
