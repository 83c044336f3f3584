// Repair of a structurally singular left-hand side: each offending equation
// (row) is replaced by one that sets a chosen variable component (column) to
// zero change, and both are recorded on the Solution file ("STSE" altered
// equations, "STSV" altered variables).
//
//   ngsing(ngmnz::mmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, slnun, totrow, fvinc5::rhs, 0.0f, lhsnz,
//          stsnge, stsngv, fvinc5::colptr, nprob, rowno, colno, errmes);
//
// On entry the triplets are sorted by columns (`colptr`); on return their
// first `lhsnz` positions hold the modified matrix, every entry with its
// column in `eqcol`, the new unit entries appended after the rest (so no
// longer column-sorted; `colptr` is left as it was). `colno` is indexed by
// row number.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

void ngsing(std::int32_t mmnz, rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
            rt::farray_view<std::int32_t, 1> eqcol, std::int32_t slnun, std::int32_t totrow,
            rt::farray_view<float, 1> rhs, float newval, std::int32_t& lhsnz, rt::text_array_view stsnge,
            rt::text_array_view stsngv, rt::farray_view<std::int32_t, 1> colptr, std::int32_t nprob,
            rt::farray_view<std::int32_t, 1> rowno, rt::farray_view<std::int32_t, 1> colno, rt::text_ref errmes);
