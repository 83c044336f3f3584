// Flat views of the values of a coefficient or variable of any rank, over the
// same storage as its array (nothing is copied).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/model/ngbas1.h"

namespace array_utils {

// Sets each view over component `pointerdim` (1 to 14) of the matching
// holder: from the element at the lower bound of every dimension, indexed from
// 1, with the component's element count as its length (0 when any extent is
// 0). All three views are set; callers use the one of their value type. The
// views are right only for arrays whose elements lie contiguously in the
// standard order, which whole allocated arrays do. Another `pointerdim` stops
// the run as an internal error.
void flatten_ptr_array(const ngbas1::tpcsvcrpointers& cvrp, const ngbas1::tpcsvcdpointers& cvdp,
                       const ngbas1::tpcsvcipointers& cvip, rt::farray_view<float, 1>& r_ptr,
                       rt::farray_view<double, 1>& d_ptr, rt::farray_view<std::int32_t, 1>& i_ptr,
                       std::int32_t pointerdim);

}  // namespace array_utils
