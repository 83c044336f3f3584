// Creation information: which program created a file, with which release
// of the library, when and (for Header Array files) with which compiler.
//
//   wrcref(unit, "voskuv7-dv simulation", "header", errmes);   // XXCR, XXCD, XXCP
//   rcrepw(unit, "header", true, 0, errmes);                    // the report, terminal
//
// Four forms by the kind of file (`ftype`, the whole word, any case):
// "header" the headers XXCR (program, release), XXCD (date) and XXCP
// (compiler code); "formatted" the lines "CREI", program, release;
// "unformatted" the records "CREI" and 4 blanks + program + release + date;
// "print" a comment paragraph. `rcrepw` reads the first three back.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Writes the creation information at the current position of the file on `unit`.
void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype, rt::text_ref errmes);

// The Header Array part of `rcrepw`: reads XXCR (and XXCD, XXCP when there)
// and, with `write`, reports them on `outun` (0 the terminal); a file
// without XXCR has no creation information. Leaves the file rewound.
void rcrepw_header(std::int32_t inun, bool write, std::int32_t outun, rt::text_ref errmes);

// Reads the creation information at the start of the file on `inun` (type
// "header", "formatted" or "unformatted") and, with `write`, reports it on
// `outun` (mode "u"). The opening of existing files calls it.
void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun, rt::text_ref errmes);
