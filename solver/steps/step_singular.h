// The treatment of a structurally singular LHS in the by-blocks step solver.
//
// When the analysis finds no permutation that puts entries on the whole
// diagonal, the step solver reports the structural rank, the variables that
// cannot be solved for and the equations that would not be used. At a later
// step that is an error return; at the very first step of the simulation the
// Command file may ask ("structurally singular solve modified equations =
// yes ;") for each unused equation to be replaced by one that holds an
// unsolvable variable at zero change. The run is then switched to a single
// Euler step and the step goes back to the announcement of the LU
// decomposition with the modified LHS.
//
//   switch (ngsim_singular(use48, totrow, strank, kstepa, ksinta, lhscst, lhsrst, lhsnz, npassa, autacc,
//                          errmes)) {
//     case singular_next::error_return: ...   // errmes holds the reason
//     case singular_next::modified: ...       // back to the announcement, uselu and reuslu false
//   }
//
// State read and written besides the arguments: the LHS in ngmnz's triplets
// (column order, fvinc5::colptr), fvinc5::rhs, the Solution file unit
// ngun1.slnun, /orsng/ (orsing, stsgse), fvinc1::method, fvinc5::nmstsl,
// ngrun1::nsint and kmstsl, /ngrcw2/ udrtst and, in the approximate
// complementarity run, /cplog7/ cpskac and /cplog2/ cprdos, cpvrsl.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Where the step goes after the treatment.
enum class singular_next {
  error_return,  // the step solver returns; errmes begins with "E"
  modified,      // the LHS was modified: announce and analyse it again
};

// `use48` tells which analysis found the singularity (by-blocks kernels, or
// the older kernels, whose analysis overwrote the front of the triplet
// arrays: their LHS comes back from the tail copy at `lhscst` / `lhsrst`).
// `strank` is the structural rank the analysis found. `npassa` and `autacc`
// are the step solver's own copies, set to one pass without automatic
// accuracy by a modification. `transposed`: the LHS analysed is the
// transpose ("LU decompose transpose = yes"); the report and the repair are
// made on the LHS itself and the transpose is handed back. Stops:
// "E-Structurally singular again" (15300) when the LHS was modified before
// in this call, allocation errors (24200/24300), and those of ngsing.
singular_next ngsim_singular(bool use48, std::int32_t totrow, std::int32_t strank, std::int32_t kstepa,
                             std::int32_t ksinta, std::int32_t lhscst, std::int32_t lhsrst, std::int32_t& lhsnz,
                             std::int32_t& npassa, bool& autacc, rt::text_ref errmes, bool transposed = false);
