// Row and column scaling of a step's square left-hand side before it is
// factorised: afterwards every entry is rscal(row) * old value * cscal(col),
// and the solve multiplies right-hand sides by `rscal` and solutions by
// `cscal`. Debug switch 74 picks the MC19 method (else MC29), 73 reports the
// ranges of the factors, 72 prints them at the run's first step.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `lhsnz` triplets (`eqcoef`, `eqrow`, `eqcol`) of order `totrow`; `simrw`
// (`dsimrw` reals) is work space of at least 5*totrow.
void ngsim2(std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg, std::int32_t mmnrow, std::int32_t totrow,
            std::int32_t lhsnz, std::int32_t dsimrw, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
            std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, std::int32_t dscal,
            rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, rt::farray_view<float, 1> eqcoef,
            rt::farray_view<std::int32_t, 1> eqrow, rt::farray_view<std::int32_t, 1> eqcol,
            rt::farray_view<float, 1> simrw, rt::text_ref errmes);
