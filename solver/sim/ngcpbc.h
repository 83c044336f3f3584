// The closure of the complementarity variables of the condensed system,
// checked and fixed before the closure is chosen.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The model's variables (`numvc`, `vcnam`, `vcstat`), the condensed ones
// (`numcvc`, `cvcnam`, `cvcncp`) with their exogenous and endogenous counts,
// the letters `subset` (`dsubset` of them) and whether a Command file is in
// use. Without complementarities nothing is fixed: every component's letter
// becomes "u" and the counts 0. The handling of complementarity variables is
// not built yet: a model that has them stops the run as an internal error.
void ngcpbc(std::int32_t numvc, rt::text_array_view vcnam, rt::farray_view<char, 1> vcstat, std::int32_t numcvc,
            rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> cvcncp,
            rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t dsubset,
            rt::farray_view<char, 1> subset, bool iscmdf, rt::text_ref errmes);
