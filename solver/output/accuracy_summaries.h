// The whole-run accuracy summaries of a simulation solved as three
// multi-step solutions over several subintervals: the agreement of every
// XAC-retained variable component and of every updated-data value in every
// subinterval, added up and printed as "ACCURACY SUMMARY FOR OVERALL
// RESULTS" and "ACCURACY SUMMARY FOR OVERALL DATA", and kept in the
// accuracy-summary store for the Solution file.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `vnfga` holds one 6-character figures record per component of the full
// solution (`numbvc` variables with `bvcncp` components); the data records
// are fvinc5::datnfga (fvinc5::dimdatnfga of them). The retained list
// (`tsxlst` entries) is read from the CND work file. Nothing is summarised
// unless `nmstsl` is 3.
void ngwoas(std::int32_t slxun, bool slxop, std::int32_t nmstsl, bool autacc, std::int32_t nsint,
            std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp, std::int32_t tsxlst,
            rt::text_array_view vnfga, std::int32_t mmres, std::int32_t mmfig, rt::text_ref errmes);
