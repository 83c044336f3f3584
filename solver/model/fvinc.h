// Model tables of the condensed system and the element-name store, read by
// the homogeneity checks and the shock readers.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc1 {
// Rows and columns of the condensed left-hand-side matrix.
inline std::int32_t totrow = 0;
inline std::int32_t totcol = 0;
// Condensed variables: their number, type ("p" percentage change, "c"
// change) and number of components.
inline std::int32_t numcvc = 0;
inline rt::farray<char, 1> cvctp;
inline rt::farray<std::int32_t, 1> cvcncp;
// The run solves a simulation (and so names a Solution file).
inline bool pgdsim = false;
// Number of element names in use in fvinc3::stel.
inline std::int32_t tpstel = 0;
}  // namespace fvinc1

namespace fvinc3 {
// The element-name store: 12 characters a name, each set's names one run
// from its nbngcom1::stadd entry.
inline rt::farray<rt::ftext<12>, 1> stel;
inline std::int32_t mmel = 0;
}  // namespace fvinc3

// The simulation arrays (fvinc5) have a header of their own.
#include "solver/model/fvinc5.h"
