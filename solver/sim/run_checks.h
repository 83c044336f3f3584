// Checks of the results between the multi-step solutions and subintervals:
//
//   ngcshs  every shocked component received its shock: at the end of a
//           multi-step solution ("endmstsl", the subinterval's share of the
//           shock), of a subinterval ("endint", the shock so far, from the
//           extrapolated results) and of the run ("end", the whole shock).
//           A component that did not is reported as a warning.
//   ngcrmv  the convergence of results between subintervals: a component
//           whose rate of change per unit of the simulation jumps far from
//           its average over the earlier subintervals is reported, and the
//           subinterval is recorded for it in mvsint.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The results and tables are those of the run (fvinc5, fvinc1, nbngcom1);
// `swkun` the shock work file. Complementarity simulations
// (`pgdocpsim`) move shocks of their own and are not checked.
void ngcshs(std::string_view whencalled, std::int32_t swkun, std::int32_t kmstsl, std::int32_t ksint, bool pgdocpsim,
            double sidone, double silen, rt::text_ref errmes);

// mvmeac/mvmaxc: this subinterval's mean and largest step change per unit
// (as the step statistics keep them); mvmeap/mvmaxp: the average and the
// largest over the earlier subintervals, brought up to date here. `bvcncp`
// (numbvc variables) names the components.
void ngcrmv(std::int32_t ksint, std::int32_t tbcol, std::int32_t dimmv, rt::farray_view<float, 1> mvmaxp,
            rt::farray_view<float, 1> mvmaxc, rt::farray_view<float, 1> mvmeap, rt::farray_view<float, 1> mvmeac,
            rt::farray_view<std::int32_t, 1> mvsint, std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp,
            rt::text_ref errmes);
