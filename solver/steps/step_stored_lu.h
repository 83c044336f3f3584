// Stored decompositions in the by-blocks step solver: a step can skip its
// factorisation when the factors of the very same LHS are kept, either on
// the pivot work file (the first step of a subinterval that automatic
// accuracy redoes) or on the LU file of an earlier run (the first step of
// the run). Also the older kernels' pivot information that a later step
// reuses, and whether that reuse may be tried at all.
//
//   // pivot reuse, older kernels
//   ngsim4(kstepa, ngrun1::kmstsl, ngpf1.rupiv, canupv, ngun1.pwkun, lhscst, nd28a, ma28g.IDISP, n2,
//          pivath.view(), errmes);
//   // instead of analysis and factorisation
//   if (reuslu) ngsim_read_step1_lu(use48, scaleq, ngpf1.itref, ngpf1.wrnens, lhsnz, lhnzor, lhscst, lhsrst, errmes);
//   if (uselu && ngsim_read_lu_file(use48, scaleq, autacc, ngpf1.rupiv, ngpf1.itref, ngpf1.wrnens, lhscst, lhsrst,
//                                   lhsnz, lhnzor, uselu, errmes) == stored_lu_next::memory_growth) { ... }
//   // start of the solve
//   ngsim_write_ma28_pivots(kstepa, rustp1, autacc, use28, us28a, uselu, scaleq, lhscst, lhsrst, pivath, errmes);
//
// The older kernels' section of the pivot work file (sequential binary, the
// record conventions of the Header Array writers):
//   "PIV1" (first step: the file starts anew) - later steps write after
//   the existing "PIV2" record instead
//   "MA28"; a record of four blanks and idisp(1); the factors' column indices
//   eqcol(1..idisp(2)); the keep array ikeep1(1..5 totrow)
//   first step of an automatic-accuracy run that is not a redo: the factor
//   values eqcoef(1..idisp(2)); the row then column scale factors; with the
//   tail copy, a record of four blanks and its length, then its values,
//   column indices and row indices
//   "PIV2" after a first-step section (where the later steps write theirs)
// The by-blocks kernels' first-step section is written by the factorisation
// phase: "MA48", row indices, column indices, "IKP1", keep array, values,
// scale factors, "LH2 ".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Where the step goes after a stored decomposition was read.
enum class stored_lu_next {
  solve,          // the factors are in place: the solve follows
  memory_growth,  // the arrays cannot hold the LU file's factors: grow to
                  // nwnz.nwmnz / nwnz.nwmnz1 (no LHS to save) and redo the step
};

// Whether the older kernels need a full analysis in this step (`nd28a`):
// always at the first step of the first multi-step solution, without pivot
// reuse (`rupiv`) or without the reuse decision's permission (`canupv`).
// Otherwise the section `pivath` of the pivot work file gives idisp(1), and
// the count of the factors' column indices gives idisp(2) = n2; the pivots
// are reused only when those factors end before the tail copy at `lhscst`.
// Stops: 15500 for another section than "MA28", 23500/23700 for the file.
void ngsim4(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, std::int32_t pwkun,
            std::int32_t lhscst, bool& nd28a, std::int32_t* idisp, std::int32_t& n2, std::string_view pivath,
            rt::text_ref errmes);

// Reads the decomposition the first step of this subinterval kept on the
// pivot work file (section "PIV1") into ngmnz's arrays, fvinc5::ikeep1 and,
// with `scaleq`, the scale factors. By-blocks kernels: `lhsnz` = `lhnzor` =
// the count of column indices. Older kernels: ma28g.IDISP; with `itref` or
// `wrnens` also the tail copy (`lhsnz`, `lhnzor`, `lhscst`, `lhsrst` set).
// Every count is checked against the arrays before they are filled; a
// mismatch stops the run (15300), the file's faults 23500/23700.
stored_lu_next ngsim_read_step1_lu(bool use48, bool scaleq, bool itref, bool wrnens, std::int32_t& lhsnz,
                                   std::int32_t& lhnzor, std::int32_t& lhscst, std::int32_t& lhsrst,
                                   rt::text_ref errmes);

// Reads the factors of the LU file of an earlier run (unit ngun1.envun) at
// the first step of the run. When the arrays are too small the capacities
// to grow to are left in /nwnz/ (and the run's minima raised) and
// memory_growth comes back. Otherwise the factors, keep array and scale
// factors are read, `uselu` is set, and the LU file is closed unless
// `autacc`; with the by-blocks kernels and pivot reuse the pivot work file
// starts anew with "LH1 ", "PIV1", "LH2 ". With the older kernels the
// factors go in front of the tail copy (`lhscst`, `lhsrst`; without
// `itref` and `wrnens` there is none and both are set one past the ends).
// Stops 15300 for a file of the other kernel family or scaling, or when
// not at the first step of a run that starts from existing files.
stored_lu_next ngsim_read_lu_file(bool use48, bool scaleq, bool autacc, bool rupiv, bool itref, bool wrnens,
                                  std::int32_t& lhscst, std::int32_t& lhsrst, std::int32_t& lhsnz,
                                  std::int32_t& lhnzor, bool& uselu, rt::text_ref errmes);

// At the start of the solve: writes the older kernels' pivot information
// (the section above) when (pivot reuse, or automatic accuracy at the
// first step of the first multi-step solution) and `use28` and the step
// analysed (`us28a`) or read an LU file (`uselu`). `pivath` becomes "PIV1"
// at the first step (piv2lh2valid false), "PIV2" later (true).
void ngsim_write_ma28_pivots(std::int32_t kstepa, bool rustp1, bool autacc, bool use28, bool us28a, bool uselu,
                             bool scaleq, std::int32_t lhscst, std::int32_t lhsrst, rt::text_ref pivath,
                             rt::text_ref errmes);

// Debug check of a restored LHS: the first `lhsnzpivot` entries of ngmnz's
// arrays (column starts fvinc5::colptr) against the copy read behind them
// (values and rows from place lhsnzpivot+1, column starts `copy_colptr`).
// Stops unless they agree; then `lhsnz` = `lhsnzpivot`.
void ngsim_check_restored_lhs(std::int32_t lhsnzpivot, rt::farray_view<std::int32_t, 1> copy_colptr,
                              std::int32_t& lhsnz, rt::text_ref errmes);

// Writes the new LU file (unit ngun1.saveun) at the first step of the run
// when asked (nglg1.savelu), in the form of the kernel family used, then
// closes it and clears savelu. `info4` is the by-blocks factors' extent.
void ngsim_save_lu_file(std::int32_t kstepa, bool use48, std::int32_t info4, bool scaleq, rt::text_ref errmes);
