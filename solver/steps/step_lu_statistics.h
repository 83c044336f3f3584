// The closing phase of a step's factorisation in the by-blocks step solver:
// the least capacities that would have done, the time of the decomposition
// and, with debug switch 2, the figures of the diagonal and off-diagonal
// blocks of the factors (by-blocks kernels or older kernels).
//
//   ngsim_lu_statistics(use48, us28a, nd48a, nd28a, modifypivotinfo, rcpu, totrow, info, xxx1, y, d, s,
//                       zbnz2.minnz, zbnz2.minnz1, errmes);
//
// The comparison of the six ways of decomposing (debug switch 177) prints
// its table through `print_lu_alternatives` after the sixth pass.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/fixed_text.h"

// Stops 15300 when the older kernels' block ends or factor row lengths do
// not agree with the analysis ("numd is not equal nd",
// "E-TOTNZDIAG,IDISP problem").
void ngsim_lu_statistics(bool use48, bool us28a, bool nd48a, bool nd28a, bool modifypivotinfo, bool rcpu,
                         std::int32_t totrow, const std::int32_t* info, float xxx1, std::int32_t startyearno1,
                         std::int32_t startdayno1, std::int32_t startsecondsno1, std::int32_t& minnz,
                         std::int32_t& minnz1, rt::text_ref errmes);

// One pass of the comparison of LU alternatives: its CPU seconds and least
// capacities.
struct lu_alternative {
  float cpu = 0.0F;
  std::int32_t minmmnz = 0, minmmnz1 = 0, minmmnz2 = 0;
};

// Prints the comparison of the six passes, in the order the passes run:
// by-blocks kernels on the LHS and its transpose, older kernels on both,
// by-blocks kernels with Markowitz pivots on both.
void print_lu_alternatives(const std::array<lu_alternative, 6>& passes);
