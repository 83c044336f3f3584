// Copies between a coefficient's current and updated values and plain
// vectors. An updated data coefficient has two arrays in the generated
// storage: its current values, which formulas read, and its updated values,
// which the update routines fill during a step. Before a pass that uses
// updated data the main program copies all updated values into the current
// ones (ngutcall); the read, write, display and set actions and the
// multi-step driver copy single objects into or out of caller vectors.
//
// Only coefficients with an update statement, real and not post-simulation,
// have updated values; only variables of the condensed model ("c", "b",
// "B") have values. Every refusal stops the run (15300), after a line that
// names the object where the caller needs one. The caller's vectors are
// checked to hold the values from their start positions on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/ngbas1.h"

// Copies the updated values of every updated coefficient into its current
// values.
void ngutcall(rt::text_ref errmes);
// The same for coefficient csno, optionally restricted by argument
// information (15 set numbers and element numbers; 0: whole set).
void ngutca(std::int32_t csno, bool usearginfo, std::span<const std::int32_t> argsetno,
            std::span<const std::int32_t> argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            rt::text_ref errmes);
// The current or updated values of coefficient ("cs") or the values of
// variable ("vc") csvcno into the real, double or (integer coefficients)
// integer vector from its start position. `caller`: "ng" or "fv".
void ngcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int32_t dimoutrealarray, std::span<float> outrealarray, std::int32_t outrealarraystartpos,
               bool copytodouble, std::int32_t dimoutdoublearray, std::span<double> outdoublearray,
               std::int32_t outdoublearraystartpos, std::int32_t dimoutintarray, std::span<std::int32_t> outintarray,
               std::int32_t outintarraystartpos, rt::text_ref errmes);
// ngcuvtvsd without the double-precision vector.
void ngcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int32_t dimoutrealarray, std::span<float> outrealarray, std::int32_t outrealarraystartpos,
             std::int32_t dimoutintarray, std::span<std::int32_t> outintarray, std::int32_t outintarraystartpos,
             rt::text_ref errmes);
// A caller vector (single, or double with `copyfromdouble`) into the current
// values ("cs"), the updated values ("uc") or a variable's values ("vc"),
// converted to the storage's precision.
void ngvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             std::span<const float> singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             std::span<const double> doublevector, std::int64_t doublevectorstartpos, rt::text_ref errmes);
// The values the holders point at for coefficient ("cs", "uc") or variable
// ("vc") csvcno, as flat views at the object's pointer rank (ngptrdim); the
// view of the object's type and precision holds its values.
struct flat_values {
  rt::farray_view<float, 1> single;
  rt::farray_view<double, 1> dbl;
  rt::farray_view<std::int32_t, 1> ints;
  std::int32_t pointerdim = 0;
};
flat_values flatten_values(std::string_view csvctp, std::int32_t csvcno, const ngbas1::tpcsvcrpointers& cvrp,
                           const ngbas1::tpcsvcdpointers& cvdp, const ngbas1::tpcsvcipointers& cvip,
                           rt::text_ref errmes);
// The current values of coefficient csno through ngctp, flattened.
flat_values current_values(std::int32_t csno, rt::text_ref errmes);

// Points cvrp or cvdp at the update array of coefficient csno and parks the
// integer and character holders.
void ngutp4(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
            ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);
