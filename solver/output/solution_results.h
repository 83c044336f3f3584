// The solutions of a simulation on the Solution file, written once at the
// end of the run: every subtotal, the separate multi-step solutions the SSL
// setting asks for, and last the cumulative solution. Only the components
// the CND work file lists as cumulatively retained are written.
//
// In the header form "ha" the solutions go in groups of at most G per
// header (three headers per group, "001C", "001L", "001S", ...), so that
// the three-digit group numbers never run out; in the sequential form "4b"
// each solution is a block of records of its own.
//
// The main program calls it once a run, when the last subinterval's
// solutions are in, with the results it made at that subinterval's head and
// hands to the whole multi-step chain (`main_locals::results`):
//
//   ngcmst(ngun1.slnun, "n", results, xmcndr, fvinc1::numcvc, totcumendogretained,
//          nglg1.sbtop, ngun1.sbtun, nglg1.ensop, ngun1.ensun, fvinc1::shcomp, errmes);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/sim/multistep_results.h"

// `ssl` "n" (subtotals only), "a" (and every multi-step solution) or "l"
// (and the last one). Reads the run's counts and solutions from `r`, the
// CND work file named by ngmemwf::cndwkfil, the ENS work file on `ensun`
// and the subtotal work file on `sbtun`; sets `totcumendogretained` to the
// number of retained components.
void ngcmst(std::int32_t slnun, std::string_view ssl, const multistep_results& r, std::int32_t xmcndr,
            std::int32_t numcvc, std::int32_t& totcumendogretained, bool sbtop, std::int32_t sbtun, bool ensop,
            std::int32_t ensun, rt::farray_view<std::int32_t, 1> shcomp, rt::text_ref errmes);

namespace solution_groups {

// Solutions per header group: 1 + (nsubtolocal - 1) / 999, at least 2 when
// `force_two` (a debugging choice that shows groups with a small run).
std::int32_t group_size(std::int32_t nsubtolocal, bool force_two);

// The part of a group's long names that names its solutions: "for subtotal
// number a", or "for subtotal numbers a to b" for a group of several.
std::string part_name(std::int32_t first, std::int32_t last, rt::text_ref errmes);

}  // namespace solution_groups
