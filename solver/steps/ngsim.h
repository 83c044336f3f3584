// The step solver of the by-blocks MA48/MA28 path, the alternative to
// `ngsim_kx::ngsim_opt` with the same arguments: one linear step from the
// LHS in `ngmnz` to the cumulative solution columns, with pivots kept from
// step to step. Its phases are the methods of `step_solver`
// (ngsim_frame.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/lu/kept_analysis.h"

// The step on `kept`, whose older kernels' saved pivots it reads and keeps
// from one call to the next (the caller owns it for as long as the pivots
// are to be kept).
void ngsim(ma48mod::kept_analysis& kept, std::string_view caller, bool lhrhdn, bool& use48, bool& scaleq,
           bool rustp1, std::string_view ssl,
           rt::text_ref sbtdes, bool ludecomposetranspose, std::string_view newtan, std::int32_t kstepa,
           std::int32_t npassa, std::int32_t& newtcn, std::int32_t ksinta, bool autacc, double sidone, double silen,
           bool rhonew, std::int32_t strhnz, std::int32_t& lhsnz1, float& prevas,
           std::string_view keepaddingrupivcmffile, std::string_view modifypivotinfocmffile, bool likeserv1,
           bool likeserv2, rt::text_ref errmes);
