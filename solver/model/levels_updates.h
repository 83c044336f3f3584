// Levels updates of data: after a step's linear system is solved, a
// generated update routine computes the change of one data coefficient and
// hands its current values cx and the changes ux to nguda2, which turns ux
// into the updated values by the solution method:
//
//   one step (Euler, or the first step of a two-step method)  ux = cx + ux
//   midpoint / Gragg step 2 .. nstep                          ux = px + 2 ux
//   Gragg's closing pass (kstep = nstep + 1)                  ux = (cx + px + ux) / 2
//
// px, the values of two steps back, is read from the Data Work file at the
// coefficient's position. With debug option 11 an update by percentage
// change ("p") that would turn negative (or not a number) gives cx / 100.
//
//   nguda2(dwkun, dwkpos, kstep, nstep, fvinc1::method.view(), n, cx, ux, true, 'c', errmes);
//
// The one-step rule reads no file and allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// Single-precision values (the generated update routines).
void nguda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
            std::string_view method, std::int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux,
            bool pcshm, char udtype, rt::text_ref errmes);
// The same for coefficients held in double precision.
void nguda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, std::span<const double> cx,
               std::span<double> ux, bool pcshm, char udtype, rt::text_ref errmes);
