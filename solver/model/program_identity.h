// The program's identity line: the generated program's name-and-version text
// shortened, followed by the short names of the NRO and stored-input files
// the translator used (header TSFN of the Auxiliary Table file), in at most
// 70 characters:
//
//   <voskuv7-dv.for 19-FEB-2025> [voskuv7-dv.nro]
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Reads TSFN into ngbas1::nrofilename and ngbas1::nimrostifilename, prints
// them and returns the identity line in `informativeprognv`.
void ngipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, rt::text_ref informativeprognv,
            rt::text_ref errmes);
// The shortened program text: "ng" drops " (a Nimro-generated program)";
// "fv" builds "<name vN.N Mon-YYYY>" from the words of the text. A failed
// number conversion hands its error back.
void abtpnv(std::string_view caller, std::string_view prognv, rt::text_ref abbreviatedprognv, rt::text_ref errmes);
// The three-letter form of a month name ("Jan" .. "Dec").
void ssmnth(std::string_view longmonth, bool& foundmonth, rt::text_ref shortmonth, rt::text_ref errmes);
