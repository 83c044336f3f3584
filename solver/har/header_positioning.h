// Finding a header by name and how much data it holds, in files of either
// write style: "ha" through the file's header index, "4b" by scanning
// records. Also the copy of one header to the end of another file.
//
//   bool found = false;
//   psfils(unit, "ABCD", kxbas1_variables::state.tfilpb, found, errmes);
//   std::int32_t ndata = 0;
//   if (found) rhmd1(unit, true, ndata, errmes);   // unit now after the data
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Scans from the current position for the record that starts with `chr`
// (compared exactly); a miss goes on once from the start of the file and
// leaves it rewound. `tempch` receives the characters read and must be as
// long as `chr`.
void psfils(std::int32_t unit, std::string_view chr, rt::text_ref tempch, bool& succes, rt::text_ref errmes);
// As `psfils`; a missing header stops the run.
void posfil(std::int32_t unit, std::string_view chr, rt::text_ref tempch, rt::text_ref errmes);
// At the first data record of a "4b" header: its number of values. `noskip`
// leaves the file at the start of the data, else after the header's data.
void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, rt::text_ref errmes);
void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, rt::text_ref errmes);
// Finds `header` in a file of write style `readstyle` ("ha" or "4b") and
// gives its number of values (-1 when it is missing); a missing header stops
// the run when `headermustexist`. A "4b" file is left after the header's data.
void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, rt::text_ref errmes);
// The number of values of `header`, which must exist, in a file of either
// write style (asked of the file first).
void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, rt::text_ref errmes);
// Copies header `header` from the file on `inun` to the end of the file on `outun`.
void kxtrhd(std::string_view header, std::int32_t inun, std::int32_t outun, rt::text_ref errmes);
