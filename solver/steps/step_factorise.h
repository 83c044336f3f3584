// The by-blocks factorisation phase of the step solver and its pieces.
//
// After the analysis (or the decision to reuse kept pivots) the step's LHS
// is factorised with the by-blocks kernel; the phase then writes the pivot
// information for later steps, restores the assembled LHS when a reuse of
// kept pivots fails, diagnoses other failures and hands a shortage of
// nonzero memory to the memory growth.
//
//   factorise_inputs in{.caller = "ng", .lhnzor = lhnzor, .modifypivotinfoallabove = allabove,
//                       .rustp1 = rustp1, .scaleq = scaleq};
//   switch (ngsim_factorise(a, in, lhsnzpivot, pivath, pvfail, errmes)) { ... }
//
//   const i32 job = ngsim_factorise_job(nd48a, debug53, modify, allabove, use48orig);
//   ngsim_values_for_save(totrow, lhnzor, mmnz, eqcoef, eqcol, errmes);   // analysis out of space
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/steps/step_lu_analysis.h"

// Where the step goes after the factorisation phase.
enum class factorise_next {
  statistics,     // factorised, or a failure diagnosed without an error: LU statistics, LU file, solve
  memory_growth,  // the arrays are too small (nwnz.nwmnz, nwnz.nwmnz1 set): save the LHS and redo the step;
                  // a.realnz true: the analysis ran out of room (its layout), else the factorisation did
  reuse_failed,   // reusing the kept pivots failed: the assembled LHS is back in the triplets, sorted by
                  // columns with fvinc5::colptr, a.lhsnz = lhsnzpivot and pvfail true; back to the
                  // pivot-reuse decision and a fresh analysis
  error_return,   // the diagnosis set a message beginning with "E" in errmes
};

// What the phase needs from the step solver besides the analysis's state.
struct factorise_inputs {
  std::string_view caller;             // "ng" or "fv" choose the diagnosis's texts; others: no diagnosis
  std::int32_t lhnzor = 0;             // entries of the assembled LHS carried over a reallocation
  bool modifypivotinfoallabove = false;  // the kept pivots were modified only for entries above
  bool rustp1 = false;                 // the step reuses the first step's LHS (no factor values saved)
  bool scaleq = false;                 // the equations are scaled (scaling factors saved with the values)
};

// The phase on the analysis's state `a` (nd48a, realnz, job, controls and
// reports, modifypivotinfo, lhsnz in/out, kstepa, autacc, pwkun, mmi,
// nkeep1/numdiagblocks out). `lhsnzpivot` is the entry count of the kept
// pattern; `pivath` the section of the pivot work file holding the kept
// pivots (in/out: "PIV1" or "PIV2" once written). Reads ngpf1 (rupiv, rcpu),
// ngrun1::kmstsl, ng48or.use48orig and ngmemwf::nzshm.
factorise_next ngsim_factorise(ma48_analysis& a, const factorise_inputs& in, std::int32_t lhsnzpivot,
                               rt::text_ref pivath, bool& pvfail, rt::text_ref errmes);

// Whether the factors a refactorisation with kept pivots (JOB = 2) left in
// the step's arrays (ngmnz, fvinc5::ikeep1) still solve the step accurately:
// every packed pivot passes a tenth of the threshold CNTL(2) beside its
// column (kLuKeptPivotShare), or else
// the LU driver's refinement of a probe solve reaches single-precision
// accuracy (lu_refactor_check.h). The kernel fails a kept pivot only when it
// is at most CNTL(4); one the new values have merely made small gives
// factors whose refined solve can miss by orders of magnitude. A false
// answer makes the phase treat the reuse as unsuccessful (INFO(1) = -7).
bool ngsim_kept_pivots_hold(std::int32_t n, const float* cntl, const std::int32_t* icntl);

// The factorisation job of the step, with its message: 1 after an analysis
// of this step (or under debug option 53); 2 to reuse the pivots of an
// earlier step; for a reused sequence modified for new entries, not all
// above, 1 with the unchanged kernel (`use48orig`) and 81 with the changed
// one.
std::int32_t ngsim_factorise_job(bool nd48a, bool debug53, bool modifypivotinfo, bool modifypivotinfoallabove,
                                 bool use48orig);

// The pivots of diagonal block `block` (permuted positions first ..
// first+size-1) for the block report of debug option 110 (a
// block_pivot_lister of ngsim_block_reports): the pivot row from the inverse
// row order the report left in fvinc5::iww, the pivot column from the
// analysis's column order, exchanged when the transpose is decomposed. A
// name missing from the model's tables stops the run (15300).
void ngsim_list_block_pivots(std::int32_t totrow, bool ludecomposetranspose, std::int32_t block, std::int32_t first,
                             std::int32_t size, rt::text_ref errmes);

// After an analysis that ran out of room: stops with "E-MMNZ,LHNZOR
// problem" (15300) when 2 lhnzor exceeds mmnz (or the moves would leave the
// arrays); otherwise moves eqcoef(1..lhnzor) up to eqcoef(totrow+1..) and
// then sets eqcoef(eqcol(k)) = eqcoef(lhnzor+k), k = 1..totrow, the layout
// the save before the memory growth reads.
void ngsim_values_for_save(std::int32_t totrow, std::int32_t lhnzor, std::int32_t mmnz,
                           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqcol,
                           rt::text_ref errmes);

// The factorisation asked for more room (INFO(4) = `info4`): the capacities
// to grow to (/nwnz/) and the run's minima (/zbnz2/, only raised); a request
// within all three present capacities stops with "E-NWMNZ,NWMNZ1,MMNZ2
// problem MA48" (15300). Debug option 107 announces the growth.
void ngsim_factorise_needs_room(std::int32_t info4, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
                                bool debug107, rt::text_ref errmes);
