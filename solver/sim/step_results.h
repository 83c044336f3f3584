// The results of one pass, solution column by solution column (column 1 the
// cumulative solution, column k + 1 subtotal k):
//
//   ngpbu   the column's full solution: the solved endogenous values and the
//           pass's shocks laid out over the components of the condensed and
//           backsolved variables (in variable order; the backsolved
//           components start at 0), and each condensed variable's values
//           into its storage for the backsolve and update statements.
//   ngcmpv  after the backsolves, gathers the backsolved values from their
//           storage into the full solution, and copies it into the results
//           array.
//   ngsmv   per component, the largest step change and the running mean.
//   ngcbsl  combines the column's step solution into the multi-step
//           solution by the method's recurrence, worked on each result's
//           levels form (1 + x/100 for a percentage change, x for a change).
//           Subtotals are scaled by the cumulative column's levels, so that
//           they add up to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/sim/multistep_results.h"

// The full solution of column `ksubto` into fulsol(1 .. tbcol) (tbcol is
// set). The endogenous values come from cumcol(:, ksubto); the shocks of
// the pass are shock(1 .. tshock), the statuses of the columns shenv. The
// subtotal columns come from the work file `cstsun` when it is open
// (`cstsop`).
void ngpbu(std::int32_t mmncol, std::int32_t mbncol, std::int32_t mmnrow, std::int32_t mmsbt, std::int32_t nsubto,
           std::int32_t ksubto, std::int32_t totrow, std::int32_t totcol, rt::farray_view<float, 2> cumcol,
           rt::farray_view<float, 1> fulsol, std::int32_t& tbcol, std::int32_t numvc,
           rt::farray_view<char, 1> vcstat, rt::farray_view<std::int32_t, 1> ncp, std::int32_t mmshk,
           std::int32_t tshock, rt::farray_view<float, 1> shock, rt::farray_view<char, 2> shenv,
           std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg, std::int32_t kstepa, std::int32_t npassa,
           bool cpdoac, bool cprdos, std::int32_t cstsun, bool cstsop, rt::text_ref errmes);

// The pass's results orig(1 .. ) of the condensed and backsolved variables
// (status "c" or "b", in variable order) into the results array `final` at
// each variable's start there; the backsolved ones are first gathered into
// orig from their storage (the generated program's own arrays; for the
// interpreting solver `final` itself).
void ngcmpv(std::int32_t numvc, rt::farray_view<char, 1> vcstat, std::int32_t dorig, rt::farray_view<float, 1> orig,
            std::int32_t dfinal, rt::farray_view<float, 1> final, bool echo1, rt::text_ref errmes);

// Largest step change (mvmaxc) and running mean of the step changes
// (mvmeac) of each of the tbcol components; mvxtpc and mvsint as the
// convergence check of the subintervals keeps them.
void ngsmv(std::int32_t mbncol, std::int32_t tbcol, rt::farray_view<float, 1> fulsol, std::int32_t dimmv,
           rt::farray_view<float, 1> mvmaxc, rt::farray_view<float, 1> mvmeac, rt::farray_view<char, 1> mvxtpc,
           rt::farray_view<std::int32_t, 1> mvsint, double silen, std::int32_t nstep, std::int32_t kstep,
           std::int32_t kmstsl, std::int32_t ksinta, std::int32_t ksint, rt::text_ref errmes);

// Combines fulsol(1 .. tbcol), the step solution of column `ksubto`, into
// r.mstsol(:, ksubto, kmstsl); lstsol(:, ksubto) keeps the values of two
// passes back for the midpoint and Gragg recurrences. The variables of r
// give each component's type. A step redone (`cprdos`) is not built.
void ngcbsl(const multistep_results& r, std::int32_t kmstsl, rt::farray_view<float, 1> fulsol,
            rt::farray_view<float, 2> lstsol, bool cprdos, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto,
            rt::text_ref errmes);
