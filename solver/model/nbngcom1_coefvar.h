// Coefficient and variable columns of the model tables.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Coefficients: name, post-simulation flag, value type ("r", "i", "s"),
// number of arguments, where their set numbers start in the pool `csstn`,
// and the string length of a string coefficient.
inline std::int32_t numcs = 0, mmncs = 0;
inline rt::farray<rt::ftext<12>, 1> csnam;
inline rt::farray<char, 1> cspostsim;
inline rt::farray<char, 1> cstp;
inline rt::farray<std::int32_t, 1> csnind, csstnp, cschlen;
inline rt::farray<std::int32_t, 1> csstn;

// Variables: name, number of arguments and their set numbers (pool `vcstn`).
inline std::int32_t numvc = 0, mmnvc = 0;
inline rt::farray<rt::ftext<15>, 1> vcnam;
inline rt::farray<std::int32_t, 1> vcnind, vcstnp;
inline rt::farray<std::int32_t, 1> vcstn;

inline void reset_coefvar() {
  numcs = mmncs = numvc = mmnvc = 0;
  csnam.deallocate();
  cspostsim.deallocate();
  cstp.deallocate();
  for (auto* a : {&csnind, &csstnp, &cschlen, &csstn, &vcnind, &vcstnp, &vcstn}) a->deallocate();
  vcnam.deallocate();
}

}  // namespace nbngcom1
