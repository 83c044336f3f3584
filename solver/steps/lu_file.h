// The LU file: the factors of a step kept for a later run with the same
// closure. The closure part of the file is written when the closure is saved
// (`zbesvkx` opens the file and leaves it open); `zbwlu` adds the factors
// after it. Headers after the closure:
//   "MA48" (MA48 factors), "SCAL" the row then the column scale factors (when
//   the equations are scaled), "UVAL" the pivot threshold, "LUSZ" the sizes
//   (order, the two values of idisp, keep length, LHS start, LHS entries),
//   "LUAV" the values (the permuted LHS, then the factors), "LURN" their row
//   indices, "LUCN" the positions of the LHS entries, "IKP1" the keep array.
// The older kernels' form has "MA28" in place of "MA48", no "LURN", and
// "LUAV"/"LUCN" hold their values and column indices 1..idisp(2) as the
// kernel left them (off-diagonal part, then the factors from idisp(1));
// "IKP1" is their keep array of 5 times the order (row lengths, row and
// column permutations, lower-part and off-diagonal lengths).
// A file is outside input: every count is checked against the capacities
// and every index against the order before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Writes the factors on the open LU file `unit`: n the order, idisp(1..2)
// (the second the number of entries of a and irn the factors use), a(1..) and
// icn(1..) (capacity licn, licn2) the values and column map, irn (capacity
// lirn) the row indices, keep (first dimension dkeep) the keep array, and
// with `scaleq` the dscal-long row and column factors.
void zbwlu(std::int32_t unit, bool use48, float uma28, std::int32_t n, const std::int32_t* idisp, std::int32_t licn,
           rt::farray_view<float, 1> a, std::int32_t licn2, rt::farray_view<std::int32_t, 1> icn,
           std::int32_t lirn, rt::farray_view<std::int32_t, 1> irn, std::int32_t dkeep,
           rt::farray_view<std::int32_t, 1> keep, bool scaleq, std::int32_t dscal,
           rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, rt::text_ref errmes);

// Reads the factors of the LU file on `oldnvu` (action "all"): nendog the
// current order (the file's must equal it), idisp(1..2), a and icn
// (capacity llicn, named name1), ikeep1 (capacity dkeep1, named dnamkp),
// use48, irn (capacity mmnz48, named dnam48), scaleq the file's scaling
// flag, rscal and cscal (capacity mmtend, named name2), lhscst and lhsnz.
// On entry lhsnz is the current LHS entry count (0: not known); a file made
// with another count is refused. A file of the older kernels (use48 false)
// fills idisp, a and icn(1..idisp(2)) and ikeep1(1..5 nendog) and leaves
// lhscst, lhsnz and irn alone: their solve does not need the LHS.
void zbrlu(std::int32_t oldnvu, std::string_view action, std::int32_t nendog, std::int32_t* idisp, std::int32_t llicn,
           std::string_view name1, rt::farray_view<float, 1> a, rt::farray_view<std::int32_t, 1> icn,
           std::int32_t dkeep1, std::string_view dnamkp, rt::farray_view<std::int32_t, 1> ikeep1, bool& use48,
           std::int32_t mmnz48, std::string_view dnam48, rt::farray_view<std::int32_t, 1> irn, bool& scaleq,
           std::int32_t mmtend, std::string_view name2, rt::farray_view<float, 1> rscal,
           rt::farray_view<float, 1> cscal, std::int32_t& lhscst, std::int32_t& lhsnz, rt::text_ref errmes);

// From the head of the LU file on `oldnvu`: whether it holds MA48 factors
// and how many entries the factors of either family have (0: none).
void zbrnlu(std::int32_t oldnvu, bool& use48, std::int32_t& lunz, rt::text_ref errmes);

// Whether the LU file on `unit` (either form) has the header, such as "MA48"
// or "SCAL". A Header Array file is asked through its index: a scan of its
// records may miss a header.
bool lu_file_has_header(std::int32_t unit, std::string_view header, rt::text_ref errmes);

// The pivot threshold kept on the LU file on `unit` (header "UVAL").
float lu_file_threshold(std::int32_t unit, rt::text_ref errmes);

// What a solve with factors read back from a file will index with, checked
// against the order `n` and the counts read: the two permutations, the block
// table, the column pointers of the permuted matrix and of the factors, the
// `nfac` row indices `irn` and the `lhsnz` positions `map` of the LHS
// entries (`keep` of `nkeep` entries). Returns what is wrong, or an empty
// text.
std::string check_lu_factors(std::int32_t n, std::int32_t nfac, std::int32_t nkeep, std::int32_t lhsnz,
                             const std::int32_t* keep, const std::int32_t* irn, const std::int32_t* map);
// The same for the older kernels' factors: values and column indices
// icn(1..nfac), the factors from idisp1, the keep array of 5 n (row lengths,
// row and column permutations, lower-part and off-diagonal lengths).
std::string check_older_lu_factors(std::int32_t n, std::int32_t idisp1, std::int32_t nfac, const std::int32_t* keep,
                                   const std::int32_t* icn);
