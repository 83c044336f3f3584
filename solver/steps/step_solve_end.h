// The last phase of the by-blocks / older-kernels step solver: the solve of
// the factorised step, the checks of the pass and the end of the step.
//
//   ngsim_solve(caller, use48, scaleq, transpose, kstepa, lhscst, lhsrst, lhnzor, cntl, icntl, info, errmes);
//   ngsim_end_step(kstepa, npassa, newtan, newtcn, shrdhd, autacc, sidone, silen, scaleq, prevas, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Solves the step for the right-hand-side columns in fvinc5::cumcol (and
// the other multi-step solutions' at the first pass) with the factors in the
// nonzero arrays (`use48`: by-blocks factors; otherwise the older kernels'
// factors in front of the tail copy at lhscst/lhsrst). Debug option 206
// prints the first column before the solve.
void ngsim_solve(std::string_view caller, bool use48, bool scaleq, bool ludecomposetranspose, std::int32_t kstepa,
                 std::int32_t lhscst, std::int32_t lhsrst, std::int32_t lhnzor, const float* cntl,
                 const std::int32_t* icntl, std::int32_t* info, rt::text_ref errmes);

// True after the last pass of the last multi-step solution of the last
// subinterval.
bool ngsim_last_pass(std::int32_t kstepa, std::int32_t npassa);

// The end of a solved step: the pass's sums and their checks (`prevas`
// replaced; at the first pass of a Newton run the shocks read anew), then,
// after the very last pass with pivots reused, the pivot work file is
// rewound (approximate complementarity run) or closed ("keep" under debug
// option 124, else "delete"; not with `autacc`); in memory-sharing mode the
// per-step solve arrays are shrunk to one row.
void ngsim_end_step(std::int32_t kstepa, std::int32_t npassa, std::string_view newtan, std::int32_t newtcn,
                    std::string_view shrdhd, bool autacc, double sidone, double silen, bool scaleq, float& prevas,
                    rt::text_ref errmes);
