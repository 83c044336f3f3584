// The report of rows and columns that make a matrix of the condensed system
// singular whatever its values: rows or columns without entries, and rows or
// columns whose entries are all zero. Each one found is shown on the
// terminal (and in the log) with what it means; the four flags go back to
// the caller, which decides what to do.
//
// `type` "eqs": the whole system as written to the Equations file (empty
// columns only mean that those components must be exogenous, so they are
// reported for information); "lhs": the left-hand side of the current
// closure. Rows are named by their equation texts when the equation, set and
// element tables are given (`eqav`, `stav`, `stelav`), else listed by
// number; columns of "lhs" by their variable texts, of "eqs" by number.
//
//   eqrcz2(nrow, ncol, "lhs", llicn, llirn, nz, eqcoef, eqrow, eqcol, ..., rowne, rowaez, colne, colaez, errmes);
//   if (rowne || colne) ...   // structurally singular
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `eqnz` triplets (`eqcoef`, `eqrow`, `eqcol`) of a `totrow` x `totcol`
// matrix. The variable, closure, set and equation tables are those the
// texts of rows and columns need (see lhs_texts.h). `mmnvr2` restates
// `mmnvar` and must agree with it when `vcarav`; `dmrwpt` and `dmclpt` are
// the declared lengths of the caller's row and column pointer arrays and
// must exceed the counts by two. `llicn`, `llirn`, `rowptr` and `colptr`
// are not used. A triplet outside the counts is a defect of the caller and
// stops the run.
void eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int32_t llicn, std::int32_t llirn,
            std::int32_t eqnz, rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
            rt::farray_view<std::int32_t, 1> eqcol, std::int32_t mmnvar, std::int32_t nvar, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> endlst, bool vcarav, std::int32_t mmnvr2,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            bool stav, std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel,
            rt::text_array_view stel, bool eqav, std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, bool useqst,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t dmrwpt,
            rt::farray_view<std::int32_t, 1> rowptr, std::int32_t dmclpt, rt::farray_view<std::int32_t, 1> colptr,
            bool& rowne, bool& rowaez, bool& colne, bool& colaez, rt::text_ref errmes);
