// Looking at the left-hand-side matrix once it is sorted by columns: the cut
// from all full columns down to the endogenous ones with its structural
// checks (zbflhm), the recovery of unpermuted rows and columns after a
// failed factorisation with reused pivots (ngolhs), and an entry-by-entry
// comparison of two column-sorted matrices (ngcsp).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Cuts the column-sorted full matrix (`a`, `irn`, `colptr`, variable after
// variable) in place down to the endogenous columns (`orendc` per variable,
// list `orendl`), sets `icn` to each kept entry's LHS column and `nz` to the
// entry count; reports rows and columns without entries (stop, `lhsing`
// set) and a count of endogenous components other than `nequat` (stop
// unless `isup26`). Caller "zb" or "ng". The variable, set, element and
// equation tables are handed on to the report of empty rows and columns.
void zbflhm(std::string_view caller, std::int32_t nvar, std::int32_t mmtvec, rt::farray_view<std::int32_t, 1> vectle,
            rt::text_array_view vnam, bool vcarav, std::int32_t mmnvr2, rt::farray_view<std::int32_t, 1> vcnind,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, bool stav, std::int32_t mmnst,
            std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel, bool eqav,
            std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam, rt::farray_view<std::int32_t, 1> eqnind,
            rt::farray_view<char, 1> eqstat, bool useqst, std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn,
            std::int32_t nequat, rt::farray_view<std::int32_t, 1> orendc, std::int32_t mmaxli, std::int32_t torndl,
            rt::farray_view<std::int32_t, 1> orendl, std::int32_t llicn, rt::farray_view<float, 1> a,
            rt::farray_view<std::int32_t, 1> icn, std::int32_t llirn, rt::farray_view<std::int32_t, 1> irn,
            std::int32_t dcolp, rt::farray_view<std::int32_t, 1> colptr, bool isup17, std::int32_t mmnzpr,
            bool isup26, std::int32_t& nz, std::int32_t mmaxle, rt::farray_view<std::int32_t, 1> nendco,
            std::int32_t drowp, rt::farray_view<std::int32_t, 1> rowptr, rt::text_ref errmes);

// Rebuilds eqrow(k), eqcol(k), k = 1..lhsnz, as unpermuted rows and columns
// from the MA48 keep array `ikeep1` (length `dkeep1`) of the analysis;
// `eqrow` needs room for 2*lhsnz entries. `mmnz48` is not used.
void ngolhs(std::int32_t mmnz48, std::int32_t lhsnz, std::int32_t totrow, rt::farray_view<std::int32_t, 1> eqrow,
            rt::farray_view<std::int32_t, 1> eqcol, std::int32_t dkeep1, rt::farray_view<std::int32_t, 1> ikeep1,
            rt::text_ref errmes);

// Stops the run ("E-Matrices not equal") unless every nonzero entry of
// matrix 1 is also in matrix 2 with the same value; at most 20 differences
// are reported. Column j starts at colpt(j), the last column ends at nz.
void ngcsp(std::int32_t nrow, std::int32_t d1, std::int32_t nz1, rt::farray_view<float, 1> coef1,
           rt::farray_view<std::int32_t, 1> row1, rt::farray_view<std::int32_t, 1> colpt1, std::int32_t d2,
           std::int32_t nz2, rt::farray_view<float, 1> coef2, rt::farray_view<std::int32_t, 1> row2,
           rt::farray_view<std::int32_t, 1> colpt2, rt::text_ref errmes);
