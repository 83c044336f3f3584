// Room in the model tables for what the extra statements add.
#include "solver/cmf/extra_room.h"

#include <algorithm>

#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace {

// With capacity 10, a need of 12 gives 21 and a need of 30 gives 30; the added one lets a capacity
// of 0 grow.
std::int32_t grown(std::int32_t capacity, std::int32_t need) { return std::max(2 * capacity + 1, need); }

}  // namespace

void nbs_room_for_sets(std::int32_t need, rt::text_ref errmes) {
  if (need > nbngcom1::mmnst) nbngcom1::nbalst("d", grown(nbngcom1::mmnst, need), need, errmes);
  // Every set has its expression counts.
  if (ngbas1::ntermssetexp.allocated() && ngbas1::dimntermssetexp < nbngcom1::mmnst) {
    // Sized from mmnst rather than need, and checked even when the set table was already large
    // enough; an unallocated array is left alone.
    ngbas1::ngrantermssetexp(nbngcom1::mmnst, errmes);
  }
  if (ngbas1::numsetsingleton.allocated() && ngbas1::dimnumsetsingleton < nbngcom1::mmnst) {
    ngbas1::ngranumsetsingleton(nbngcom1::mmnst, errmes);
  }
}

void nbs_room_for_subsets(std::int32_t need, rt::text_ref errmes) {
  if (need > nbngcom1::mmnss) nbngcom1::nbalss("d", grown(nbngcom1::mmnss, need), need, errmes);
}

void nbs_room_for_statements(std::int32_t need, rt::text_ref errmes) {
  // A need equal to mmnig still fits, so only a larger one resizes: with mmnig 4, need 5 asks for
  // 9.
  if (need > nbngcom1::mmnig) nbngcom1::nbalig("d", grown(nbngcom1::mmnig, need), need, errmes);
}
