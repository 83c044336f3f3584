// Texts kept with a run's results (the Command file, the NRO and Stored-input
// files) copied as a block of lines under a four-character header name
// between four forms: a text file ("t"), a direct-access file of lines of
// `lldaf` characters ("d"), the sequential binary form ("4b": the header
// name, then four blanks, the number of lines and the stored line length,
// then one record per line) and a Header Array file ("ha": one character
// header of the lines).
//
//   kxdt4b("ttoha", cmfun, slnun, 0, "CMDF", headfd, totlin, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// kxdt4b: `action` is one of "dto4b", "tto4b", "dtoha", "ttoha" (a block
// written from `drtun` to `unfun`), "4btod", "4btot", "hatod", "hatot" (a
// block read from `unfun` onto `drtun`) and "4bto4b" (a block copied from
// the "4b" file on `drtun` to the one on `unfun`). `totlin` is the number of
// lines: given for a direct-access input, found otherwise. `headfd` says
// whether a "4b" block was found; a block missing from its input is no
// error and writes nothing.
void kxdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, rt::text_ref errmes);

// A block of lines held as a character header on the Header Array file on
// `haun`, written in the "4b" form onto the sequential file on `unfun`
// (what "hatot" and then "tto4b" would give). A header missing from the
// Header Array file writes nothing; `headfd` says whether it was there.
void kxdt4b_hato4b(std::int32_t haun, std::int32_t unfun, std::string_view header, bool& headfd,
                   rt::text_ref errmes);
