// The coefficients of the model as a whole: resetting their extents and
// totals before the preliminary pass (ngbpre), allocating (or refilling)
// every coefficient used before the simulation (ngalanpc, ngalanpcv2),
// freeing every allocated one (ngdaac), and the memory the allocated
// coefficients take now and at most (ngcsmem). The arrays belong to the
// generated program and are reached through the storage callbacks only.
//
//   ngbpre(errmes);  ...preliminary pass...  ngalanpc(errmes);
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace nbngcom1 {
// Bytes of the allocated coefficients used before the simulation and of
// the post-simulation ones, their largest values in the run, and the bytes
// of the update arrays.
inline std::int64_t totprecsmemnow = 0, totpostcsmemnow = 0, maxprecsmem = 0, maxpostcsmem = 0, totucmem = 0;
inline void reset_coefficient_memory() { totprecsmemnow = totpostcsmemnow = maxprecsmem = maxpostcsmem = totucmem = 0; }
}  // namespace nbngcom1

// Element totals to 0, every extent of csdim to 1 and the argument extents
// of each coefficient to -1 (not known yet), the subset-map store emptied.
void ngbpre(rt::text_ref errmes);
// ngalanpcv2 with both flags set.
void ngalanpc(rt::text_ref errmes);
// For every coefficient not of the post-simulation passes: with `doalloc`
// allocates (and fills) the ones not allocated; without it refills each by
// the initialisation rule when `doinit` (the coefficient must be allocated).
void ngalanpcv2(bool doalloc, bool doinit, rt::text_ref errmes);
// Frees every allocated coefficient.
void ngdaac(rt::text_ref errmes);
// The bytes of the allocated coefficients now (before and after the
// simulation apart) and their largest values so far.
void ngcsmem(rt::text_ref errmes);
