// The shocks of a simulation, taken in once in the first pass after the
// closure is chosen: which exogenous components are shocked (fvinc1::shcomp,
// fvinc5::shlst, tshlst) and by how much (fvinc5::shock, tshock).
//
//   ngshk("ng", ngun1.swkun, true, numucs, ngrun1::npassa, ngrun1::nsint, ngun1.shun, pgdocp, cplog4.autac0,
//         kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true, lfnowr, lffowr, wrun,
//         ngrun1::wrfsno, fvinc1::pgdsim, false, false, errmes);
//
// The shock work file `ngshk` writes (sequential, unformatted):
//   "SHOC"  then the values as data records (fill, records to come, total,
//           count, values; at most "mmrlr" - 4 a record)
//   "OREX", "ORND", "SHCK"  the exogenous, endogenous and shocked
//           components as pointer lists in the sequential form
//   "SHCI"  then the values again
// A servant reads the closure, the shocks and the pivot threshold back with
// `ngresl` from the file its master prepared in the same form (with "UVAL"
// and one value after it).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/cmtext/cmquery.h"

// `szendn`: the sizes of the condensed system are known (must be true).
// `npassa`, `nsint`: passes of a multi-step solution, subintervals. `shun`:
// unit of a shock file. `pgdocp`, `autac0`: the model has
// complementarities; automatic accuracy was asked for. `lfnowr` (0: none),
// `lffowr` ("h" a Header Array file), `wrun`, `wrfsno`: a file the model's
// write statements left open, closed and kept first. `wrshk`: write the
// shock work file on `swkun`. `autshk`: automatic shocks. `usenwt`: Newton
// steps, whose variable "$del_Newton" gets a zero shock.
void ngshk(std::string_view caller, std::int32_t swkun, bool szendn, std::int32_t numucs, std::int32_t npassa,
           std::int32_t nsint, std::int32_t shun, bool pgdocp, bool autac0, std::int32_t mmcmch, cm_chars cmch,
           std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, bool ssinav, std::int32_t& lfnowr,
           char& lffowr, std::int32_t wrun, std::int32_t wrfsno, bool wrshk, bool autshk, bool usenwt,
           rt::text_ref errmes);

// Reads the exogenous, endogenous and shocked components, the shock values
// and the pivot threshold `uma28` from the file on `swkun`.
void ngresl(std::int32_t swkun, float& uma28, rt::text_ref errmes);
