// The file identification headers: headers named "XX..." that describe a
// Header Array file itself. They are ordinary classic headers written and
// read through the classic calls.
//
//   XXWT  "1C", 1 string of 2   how the file is written, "ha" (kxflwt)
//   XXNB  "2I", 1 x 1           blanks before each non-header record: 4 (kxflnb)
//   XXPR  "2I", 2 x 1           program version and library release (kxwpri)
//   XXHS  "1C", n strings of 60 the file's history (wrhist)
//   XXTD, XXTT, ... "1C", 1 of 40  time-and-date stamps (wrtmdt, rdtmdt)
//   (XXCR, XXCD, XXCP: creation information, creation_information.h)
//
// The creators of new files write them right after opening, before any data
// header. A file whose first six headers hold no XXWT counts as written in
// the older "4b" style. Every failure stops the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// "wr": writes XXWT with `thisfilewritetype` ("ha"; for "4b" nothing is
// written: a file without XXWT reads as "4b"). "rd": finds the write type of
// the file from the start (stream or sequential unit) into the first two
// characters of `thisfilewritetype` and leaves the file rewound.
void kxflwt(std::string_view action, std::int32_t thisunit, rt::text_ref thisfilewritetype, rt::text_ref errmes);

// "wr": writes XXNB holding `numberofblanks`; "rd": reads it (4 when the
// file has no XXNB).
void kxflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks, rt::text_ref errmes);

// Writes XXPR: the program version integer and the library release integer.
void kxwpri(std::int32_t thisunit, rt::text_ref errmes);

// Writes lines 1..`nhist` of `hist` (strings of exactly 60 characters) as XXHS.
void wrhist(std::int32_t unit, std::int32_t mmhist, rt::text_array_view hist, std::int32_t nhist, rt::text_ref errmes);

// A time-and-date stamp `tmdate` (40 characters) named `header`: a "1C"
// header with the long name `lname` on a Header Array file (`filtyp`
// "unformatted"), or two lines (`header`, then `tmdate`) on a text file
// ("formatted").
void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, rt::text_ref errmes);

// Reads the stamp named `header`: `found` tells whether it is there;
// `tmdate` (40 characters) is "??" and `lname` "?" when it is not.
void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found, rt::text_ref tmdate,
            rt::text_ref lname, rt::text_ref errmes);

// Marks the unit as holding a Header Array file when the file says it is
// written "ha"; the file is left rewound.
void setishaifmaybe(std::int32_t thisunit, std::string_view thisfilename, rt::text_ref errmes);
