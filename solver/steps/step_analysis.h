// The analysis call of the by-blocks step solver and its pivot information.
//
// At a step that needs a new pivot sequence `ngsim5` analyses the LHS held in
// ngmnz's triplets (ma48ag, or ma48a when ng48or.use48orig), turns a
// shortage of nonzero memory into a request for larger arrays (`realnz`),
// reports times and, with pivot reuse and debug switch 53, saves the pivot
// information to the pivot work file. At a step that reuses the pivots it
// reads them back through `ngsim5a`.
//
//   ngsim5(true, rcpu, rupiv, totrow, mmnrow, lhsnz, job, "ng", false, nsint, autacc, pwkun, kstepa, mmi,
//          realnz, us48a, nwmnz1, nwmnz, iflag, minicn, minirn, xxx1, xxx2, y, d, s, luno, nb, nkeep1,
//          fvinc5::dkeep1, fvinc5::ikeep1, pivath, cntl, rinfo, icntl, info, iww, minnz, minnz1, minnz2,
//          info3, false, false, ikeep1read, errmes);
//   if (realnz) { /* enlarge to nwmnz, nwmnz1 and redo the step */ }
//
// Pivot work file (sequential binary): a section starts with the record
// "PIV1" (first step) or "PIV2" (later step) and holds "MA48", the row
// numbers of the analysed pattern, the column data, "IKP1"/"IKP2" and the
// KEEP values; "LH2 " follows a first-step section. The own-LU path keeps
// a different file of its own under the same names.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Stops: 15300 for inconsistent pivot data ("E-NWMNZ,NWMNZ1 problem",
// "E-ROWKP problem", "E-NunDiagBlocks problem"), 23500/23600/23700 for the
// file.
void ngsim5(bool nd48a, bool rcpu, bool rupiv, std::int32_t totrow, std::int32_t mmnrow, std::int32_t lhsnz,
            std::int32_t& job, std::string_view caller, bool nzshm, std::int32_t nsint, bool autacc,
            std::int32_t pwkun, std::int32_t kstepa, std::int32_t mmi, bool& realnz, bool& us48a,
            std::int32_t& nwmnz1, std::int32_t& nwmnz, std::int32_t iflag, std::int32_t minicn, std::int32_t minirn,
            float& xxx1, float& xxx2, std::int32_t startyearno1, std::int32_t startdayno1,
            std::int32_t startsecondsno1, std::int32_t& luno, std::int32_t& numdiagblocks, std::int32_t& nkeep1,
            std::int32_t dkeep1, rt::farray_view<std::int32_t, 1> ikeep1, rt::text_ref pivath, float* cntl,
            float& rinfo, std::int32_t* icntl, std::int32_t* info, std::int32_t* iww, std::int32_t& minnz,
            std::int32_t& minnz1, std::int32_t& minnz2, std::int32_t& info3, bool modifypivotinfo, bool use48ajob2,
            bool& ikeep1read, rt::text_ref errmes);

// Reads section `pivath` of the pivot work file: with `justikeep1` only the
// KEEP values (into fvinc5::ikeep1; `sizeeqrowread` -1), else also the row
// numbers into ngmnz::eqrow and the column data (exactly `lhsnz` values)
// into ngmnz::eqcol. Every count is checked against the arrays first.
void ngsim5a(std::int32_t pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu, std::string_view pivath,
             bool justikeep1, std::int32_t& nkeep1, std::int32_t& numdiagblocks, std::int32_t& sizeeqrowread,
             rt::text_ref errmes);
