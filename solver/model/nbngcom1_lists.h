// List arrays of the model tables whose sizes are known only once the
// statement file has been read: occurrence information of equations and
// variables, the coefficient-to-variable list, the range-restriction text
// of coefficients, and the capacity of the variables' argument-set pool
// (the pools vcstn and csstn themselves sit with the coefficient and
// variable columns). Allocated by the fvinc1 allocators.
//
// Also the 4-byte copies of the subset-map starts and intertemporal offsets
// that fvinc6::setupssi4 builds for routines taking 4-byte integers.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace nbngcom1 {

inline std::int32_t dimeqoccinfo = 0, dimvcoccinfo = 0;
inline rt::farray<std::int32_t, 1> eqoccinfo, vcoccinfo, vcoccsinfo;
inline std::int32_t dcsmvc = 0;
inline rt::farray<std::int32_t, 1> csmvc;
inline std::int32_t dvcstn = 0;
inline std::int32_t dcsvrs = 0;
inline rt::farray<char, 1> csvrst;

// 4-byte copies: ssmpsti4 has mmnss + 1 entries, ssiosi4 mmnss.
inline rt::farray<std::int32_t, 1> ssmpsti4, ssiosi4;

inline void reset_lists() {
  dimeqoccinfo = dimvcoccinfo = dcsmvc = dvcstn = dcsvrs = 0;
  for (auto* a : {&eqoccinfo, &vcoccinfo, &vcoccsinfo, &csmvc, &ssmpsti4, &ssiosi4}) a->deallocate();
  csvrst.deallocate();
}

}  // namespace nbngcom1
