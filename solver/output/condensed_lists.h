// The simulation-wide lists of variables derived from the status that
// condensation gives every variable: the condensed variables ("c") and the
// condensed-plus-backsolved variables ("c" or "b"), in variable-number
// order. Their order fixes the order of the components in every solution
// vector of the run.
//
//   ngcvc("c", nbngcom1::numvc, nbngcom1::vcnam, nbngcom1::ncp, nbngcom1::vcstat,
//         fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Fills `cvcnam` and `cvcncp` with the names and component counts of the
// variables of `action` "c" (status "c") or "b" (status "c" or "b"). The
// number found must be `numcvc`, the number the lists were made for; any
// other number stops the run before the lists are touched.
void ngcvc(std::string_view action, std::int32_t numvc, rt::text_array_view vcnam,
           rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t numcvc,
           rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> cvcncp, rt::text_ref errmes);
