// The older kernels' factorisation phase of the by-blocks step solver.
//
// With the older kernels the step's LHS is factorised either by reusing the
// pivot sequence an earlier step left on the pivot work file (`ma28bx`) or by
// a full analysis (`ma28ax`). The reuse needs the row and column indices of
// the assembled LHS, which only the tail copy at the top ends of the triplet
// arrays keeps (values and columns from `lhscst`, rows from `lhsrst`); a step
// without that copy always analyses afresh.
//
//   bool nd28a = first_step || !reuse_allowed;
//   switch (ngsim_ma28(nd28a, rcpu, totrow, lhsnz, lhscst, lhsrst, pwkun, pivath, "ng", ngpf1.uma28,
//                      xxx1, y, d, s, strank, nwmnz, nwmnz1, zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2,
//                      alt, errmes)) { ... }
//
// Pivot work file section (sequential binary): the section's header record
// ("PIV1"/"PIV2"), "MA28", one record of a 4-character tag and idisp(1), the
// factors' column indices 1..idisp(2) (integer data records) and the keep
// array, 5*totrow values (integer data records).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// What the step solver does after the factorisation phase.
enum class ma28_next {
  statistics,     // factorised (or a failure diagnosed without stopping): statistics and solve
  memory_growth,  // arrays too small: grow to nwmnz / nwmnz1 and redo the step
  singular,       // structurally singular: singularity treatment with strank
  error_return,   // the diagnosis set a message beginning with "E"
};

// The least capacities of one full analysis, kept for the comparison of LU
// alternatives (debug switch 177).
struct ma28_least_sizes {
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
};

// `nd28a` true asks for a full analysis; it is set when the reuse is not
// possible (no tail copy) or fails. `xxx1` is the CPU time at the start of
// the decomposition, the start numbers those of its elapsed time. Stops
// 15300 for inconsistent pivot data or tail lengths, 23500/23700 for the
// pivot work file.
ma28_next ngsim_ma28(bool& nd28a, bool rcpu, std::int32_t totrow, std::int32_t lhsnz, std::int32_t lhscst,
                     std::int32_t lhsrst, std::int32_t pwkun, std::string_view pivath, std::string_view caller,
                     float uma28, float xxx1, std::int32_t startyearno1, std::int32_t startdayno1,
                     std::int32_t startsecondsno1, std::int32_t& strank, std::int32_t& nwmnz, std::int32_t& nwmnz1,
                     std::int32_t& minnz, std::int32_t& minnz1, std::int32_t& minnz2, ma28_least_sizes& least,
                     rt::text_ref errmes);

// Writes the pivot information of the last older-kernel factorisation at the
// current position of the pivot work file, as a section named `pivath`
// (the layout above), for a later step's `ngsim_ma28`.
void ngsim_ma28_write_pivots(std::int32_t pwkun, std::string_view pivath, std::int32_t totrow, std::int32_t mmi,
                             rt::text_ref errmes);
