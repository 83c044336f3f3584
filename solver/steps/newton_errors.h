// Newton error terms of the equations: in a pass that calculates them the
// Newton variable's column holds each row's current error. ngrele reports
// them (step, Newton counter and subinterval; `newtan` the kind of pass).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/text_array.h"

void ngrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, char newtan, std::int32_t mmnz1,
            rt::farray_view<float, 1> eqcoef, std::int32_t mmncol, rt::farray_view<std::int32_t, 1> colptr,
            std::int32_t totcol, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> cvcncp, rt::farray_view<std::int32_t, 1> eqrow, std::int32_t mmnz,
            std::int32_t newterr_dim, rt::farray_view<float, 1> newterr, std::int32_t totrow);
