// Set, subset and set-size columns of the model tables.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Sets: name and post-simulation flag ('y' or 'n').
inline std::int32_t numst = 0, mmnst = 0;
inline rt::farray<rt::ftext<12>, 1> stnam;
inline rt::farray<char, 1> stpostsim;

// Subset declarations: little and big set, post-simulation flag. The flag
// column may be missing; the subset test makes it when it needs it.
inline std::int32_t numss = 0, mmnss = 0;
inline rt::farray<std::int32_t, 1> ssltsn, ssbgsn;
inline rt::farray<char, 1> sspostsim;

// Set sizes by set number (-1 while not known).
inline rt::farray<std::int32_t, 1> ssz;

inline void reset_sets() {
  numst = mmnst = numss = mmnss = 0;
  stnam.deallocate();
  stpostsim.deallocate();
  ssltsn.deallocate();
  ssbgsn.deallocate();
  sspostsim.deallocate();
  ssz.deallocate();
}

}  // namespace nbngcom1
