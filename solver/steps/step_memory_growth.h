// Growing the LHS nonzero memory in the middle of a step of the by-blocks
// step solver, and carrying the step's LHS over the reallocation.
//
// When a kernel finds the triplet arrays of ngmnz too small it states the
// capacities it needs (/nwnz/ nwmnz for the row indices, nwmnz1 for the
// values and column indices). The step solver then saves the LHS as the
// kernel holds it to the E2K work file, allocates the arrays anew, reads the
// LHS back into positions 1.. of the new arrays and starts the step again
// from its head (which takes from /nwnz/ nwalnz that no pivots of earlier
// steps may be reused in the restarted attempt).
//
// The restored LHS is the matrix the kernel received: in LHS numbering,
// already cut from the condensed system, transposed and scaled as the step
// asks. The redo therefore keeps the first attempt's right-hand sides and
// scale factors and skips the right-hand sides, the cut, the transpose and
// the scaling (ngsim_form_restored_lhs in step_lhs_forming.h); the rest of
// the forming runs as usual.
//
//   nwnz.nwmnz = ...; nwnz.nwmnz1 = ...;          // what the kernel asked for
//   std::int32_t restored = 0;
//   switch (ngsim_memory_growth(lhs_save::ma48_factorisation, uselu, testlualternatives, autacc, use48,
//                               totrow, lhsnz, lhnzor, lhscst, lhsrst, itref, wrnens, restored, errmes)) {
//     case growth_next::redo_restored: /* restart; forming: ngsim_form_restored_lhs with lhnzor = restored */
//     case growth_next::redo_fresh:    /* restart; the step is built again from scratch */
//   }
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// What the arrays hold that the redo carries over.
enum class lhs_save {
  none,                // the reading of a stored LU decomposition: nothing is saved
  ma48_analysis,       // the by-blocks analysis ran out of room: its sorted layout
  ma48_factorisation,  // the by-blocks factorisation ran out of room: the analysed layout
  ma28,                // the older kernels: the tail copy of the unfactorised LHS
};

// Where the step goes after the reallocation: always back to the head of
// the step solver; `redo_restored` when the arrays hold the carried-over
// LHS, `redo_fresh` when nothing was carried over.
enum class growth_next { redo_fresh, redo_restored };

// The whole phase: the test mode of the LU alternatives stops (15500), the
// LHS is saved, the arrays are reallocated to at least /nwnz/ nwmnz and
// nwmnz1, the LHS is read back, the redo is announced and /nwnz/ nwalnz is
// set. `lhsnz` is the number of entries the by-blocks kernel holds, `lhnzor`
// the number of entries of the older kernels' tail copy (from `lhscst`,
// `lhsrst`); `restored_nz` is the number of entries read back (0 when none).
growth_next ngsim_memory_growth(lhs_save save, bool uselu, bool testlualternatives, bool autacc, bool use48,
                                std::int32_t totrow, std::int32_t lhsnz, std::int32_t lhnzor, std::int32_t lhscst,
                                std::int32_t lhsrst, bool itref, bool wrnens, std::int32_t& restored_nz,
                                rt::text_ref errmes);

// Its pieces. The save writes the LHS to the E2K work file (one record
// per entry: value, unpermuted row, unpermuted column) and returns the
// number written; without iterative refinement and equation warnings the
// older kernels keep no copy, and the run stops (15500) with the sizes the
// user has to set.
std::int32_t ngsim_save_lhs(lhs_save save, bool uselu, std::int32_t totrow, std::int32_t lhsnz, std::int32_t lhnzor,
                            std::int32_t lhscst, std::int32_t lhsrst, bool itref, bool wrnens, rt::text_ref errmes);

// Frees the triplet arrays and allocates them for /nwnz/ nwmnz (rows) and
// nwmnz1 (values, columns); counts /nwnz/ nmnzal and ngmnz::numnwalnz.
void ngsim_reallocate_lhs(bool autacc, bool use48, rt::text_ref errmes);

// Reads `nz` saved entries back into positions 1..nz of the triplets.
void ngsim_restore_lhs(std::int32_t nz, rt::text_ref errmes);
