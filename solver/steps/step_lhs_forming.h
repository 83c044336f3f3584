// Forming the left-hand side of a step for the by-blocks step solver: the
// LHS from the condensed system's triplets (or as the submatrix routines
// formed it), transposed and scaled when asked, the older kernels' copy of
// the unfactorised LHS at the top of the arrays, and the checks and debug
// features that run before the pivots are reused or chosen.
//
//   ngsim_form_lhs(lhrhdn, first_step, use48, rupiv || autacc, transpose, scaleq, itref, wrnens,
//                  kstepa, kmstsl, ksinta, lhsnz, lhnzor, lhscst, lhsrst, restorelhs28, errmes);
//   switch (ngsim_lhs_checks(totrow, use48, uselu, reuslu, restorelhs28, lhscst, lhsrst, lhsnz,
//                            pvfail, us48a, errmes)) { ... }
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"

// The LHS in ngmnz's arrays (column order, fvinc5::colptr set), `lhsnz`
// entries; `lhnzor` the same count. `sort_direct` sorts a directly formed
// LHS by columns (by-blocks kernels with pivot reuse or automatic accuracy).
// With the older kernels (`use48` false) and `itref` or `wrnens`, the LHS is
// copied to the top ends of the arrays (values and columns from `lhscst`,
// rows from `lhsrst`); otherwise those are one past the arrays' ends.
// `restorelhs28` tells the checks to hold the arrays to twice `lhsnz`.
void ngsim_form_lhs(bool lhrhdn, bool first_step, bool use48, bool sort_direct, bool ludecomposetranspose,
                    bool scaleq, bool itref, bool wrnens, std::int32_t kstepa, std::int32_t kmstsl,
                    std::int32_t ksinta, std::int32_t& lhsnz, std::int32_t& lhnzor, std::int32_t& lhscst,
                    std::int32_t& lhsrst, bool& restorelhs28, rt::text_ref errmes);

// The forming of a step redone after the nonzero memory grew: the arrays
// hold the LHS the kernel received (`lhnzor` entries, read back by the
// memory growth), already cut from the system, transposed and scaled, and
// the first attempt's right-hand sides and scale factors stay as they are.
// So only the column order (where the first attempt had it), the older
// kernels' tail copy and `restorelhs28` are redone; `lhsnz` = `lhnzor`.
void ngsim_form_restored_lhs(bool lhrhdn, bool use48, bool sort_direct, bool ludecomposetranspose, bool itref,
                             bool wrnens, std::int32_t& lhsnz, std::int32_t lhnzor, std::int32_t& lhscst,
                             std::int32_t& lhsrst, bool& restorelhs28, rt::text_ref errmes);

// Sorts the first `n` LHS entries by their column (1..ncol), writes each
// entry's column beside it again and closes fvinc5::colptr.
void sort_lhs_by_column(std::int32_t ncol, std::int32_t n);

// Exchanges rows and columns of the first `lhsnz` entries, puts them back in
// column order (fvinc5::colptr rebuilt) and says so.
void transpose_lhs(std::int32_t totrow, std::int32_t lhsnz);

// Where the step goes after the checks: reading a stored LU decomposition,
// the by-blocks pivot reuse, or the older kernels' pivot reuse.
enum class lhs_next { read_stored_lu, reuse_pivots_48, reuse_pivots_28 };

// Debug dumps (101, 170), the capacity check, and the omission of the
// entries listed in the Omit data file (debug 39 at its fixed entry count).
// Clears `pvfail`; clears `us48a` when a stored LU decomposition is read.
lhs_next ngsim_lhs_checks(std::int32_t totrow, bool use48, bool uselu, bool reuslu, bool restorelhs28,
                          std::int32_t lhscst, std::int32_t lhsrst, std::int32_t& lhsnz, bool& pvfail, bool& us48a,
                          rt::text_ref errmes);

// The Omit data file on `unit`: a count (0 to 50) and that many entry
// positions. A count outside 0..50 stops the run (15500).
std::vector<std::int32_t> read_omit_data(std::int32_t unit, rt::text_ref errmes);

// Drops the entries at `positions` (in the LHS's column order, expected
// ascending) from the column-ordered LHS of `totrow` columns, closing the
// gaps and rebuilding fvinc5::colptr; `lhsnz` becomes the count kept.
void omit_lhs_entries(std::int32_t totrow, const std::vector<std::int32_t>& positions, std::int32_t& lhsnz);
