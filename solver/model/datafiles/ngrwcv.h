// Coefficient work files: the values of selected coefficients kept between
// passes, subintervals and multi-step solutions in Header Array files, one
// header per coefficient named by its number in four digits (coefficient 12
// is "0012"), and the dump of all values at every step.
//
//   ngrwcv('w', 'u', uwun, uwfil, ksint, kmstsl, uwkop, true, errmes);  // Update Work file
//   ngrwcv('r', 'u', uwun, uwfil, ksint, kmstsl, uwkop, true, errmes);  // ... read back, deleted
//   ngrwcv('w', 'U', 0, "", ksint, kmstsl, uwkop, false, errmes);       // UC file of a solution
//   ngdcuvalls("cs", errmes);   // dump file open on ngrun1::dumpcuvallstepsunit
//
// Kinds: "u" the Update Work file, "b" the Interval Work file (in the first
// subinterval the SLC file of pre-simulation values, read only), "U" the UC
// file of the current multi-step solution and subinterval (written only).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The most coefficients a work file can name with four digits.
inline constexpr std::int32_t kMaxWorkFileCoefficients = 9999;

void ngrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint,
            std::int32_t kmstsl, bool& uwkop, bool usecsnud, rt::text_ref errmes);

// One header per object of `csvctp` ("cs" current values of coefficients,
// "uc" updated values, "vc" variables) on the dump file, named from the run
// state: "I<subinterval>M<solution>" (or "PSJ" in a post-simulation job),
// "S<step>" (or "AP<step>" in the approximate run of a complementarity
// simulation), then "C", "U" or "V" and the object's number.
void ngdcuvalls(std::string_view csvctp, rt::text_ref errmes);
