// Memory estimates of the run's arrays by phase and the total memory report.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Estimates the bytes of the arrays that follow from the run's dimensions
// (condensed system `xmnrow` x `xmncol`, largest variable `xmcomp`, and the
// same as doubles; subtotals `mmsbt`, shocks, multi-step solutions, levels
// values `tlval`) plus the coefficients, into ngmemwf::tmem1, and the
// estimate of each phase of a step (ngmemwf::coeffmem ... vnfgamem). Reads
// fvinc4::tprcmdouble, tpicmdouble, fvinc1::pgdsim and fvinc1::method.
// Prints the estimates when debug option 96 is set. `caller` must be "ng".
void ngmem1(std::string_view caller, bool doshck, bool doeq, bool doeqmd, bool scaleq, std::int32_t tlval,
            std::int32_t xmncol, std::int32_t xmnrow, std::int32_t xmcomp, std::int32_t newterr_dim,
            double xmnrowdouble, double xmncoldouble, double xmcompdouble, std::int64_t tpucm, std::int64_t xsmres,
            std::int32_t xbncol, std::int32_t xrcow, std::int32_t xmcndr, std::int32_t mmsbt, std::int32_t nsint,
            bool autacc, std::int32_t nmstsl, rt::text_ref errmes);

// Prints the memory the run uses with the nonzero arrays at their capacities
// (`mmnz`, `mmnz1`, `mmnz2`, or the largest so far when the nonzero arrays are
// shared): the estimates of ngmem1 and ngmem2, the nonzero and LU-solve
// arrays, and, when memory is shared between the phases of a step, the
// largest phase instead of their sum. Details with debug option 96, or when
// `errmes` holds an error on entry (which it holds again on return). Also
// totals the coefficient memory allocated now (psimmod2::csucmemalloc).
void ngtmem(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int64_t mmnz, std::int64_t mmnz1,
            std::int64_t mmnz2, std::int64_t mmnzbig, std::int64_t mmnz1big, std::int64_t mmnz2big, bool use48,
            std::int64_t lhsnzbig, std::int32_t mmdebg, const rt::farray_view<std::int32_t, 1>& debg,
            rt::text_ref errmes);
