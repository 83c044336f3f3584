// The how-much-data line of a text data file: every array on such a file
// opens with a short statement ended by ";" that gives its sizes, type,
// order and optional names, for example
//
//   3 4 real row_order header "ABCD" longname "Exports by region" ;
//   12 strings length 12 header "REG" ;
//   5 integer spreadsheet ;
//
// The statement may run over several lines; "!" starts a comment ("!!" is
// one "!"); blank and comment lines are skipped; keywords are matched without
// regard to case and must be written in full; ";" and "," are words of their
// own; whatever follows the ";" on its line is ignored. The values start on
// the next line. Lines may be as long as they like, but at most 500
// characters may stand before the comment; CRLF line ends read as LF.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The largest number of sizes on a how-much-data line.
inline constexpr std::int32_t maxdimtextfile = 12;

// Reads one how-much-data line from unit `actun`. `dimsz` and `arg` have 15
// entries, `arge` 15 texts. `imeof` comes back true (and nothing else set)
// when the file ends before any word of a line; `isok` false after an error
// in recovery mode (outside it the run stops). `cfchk` must be false.
void txhmdf(std::int32_t actun, rt::farray_view<std::int32_t, 1> dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, rt::text_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            rt::text_ref header, bool& lnfnd, rt::text_ref lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
            std::int32_t ndstnm, rt::text_array_view dsstnm, rt::text_ref csname,
            rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge, rt::text_ref errmes);

// The worker of txhmdf, with the set sizes and the argument list read after
// a coefficient name (`argstring`, brackets included).
void txhmdf2(std::int32_t actun, rt::farray_view<std::int32_t, 1> dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, rt::text_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
             rt::text_ref header, bool& lnfnd, rt::text_ref lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
             std::int32_t ndstnm, rt::text_array_view dsstnm, rt::farray_view<std::int64_t, 1> dssetsize,
             rt::text_ref csname, bool& argfound, bool& argok, std::int32_t& narg,
             rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge, rt::text_ref argstring,
             rt::text_ref errmes);

// Sizes and type only; any failure, an end of file included, stops the run
// with "E-Error reading how much data is on text file".
void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim,
            rt::farray_view<std::int32_t, 1> dimsz, rt::text_ref errmes);

// Asks at the terminal whether values of an array of `rqdim` > 1 dimensions
// will be typed in row or column order ("row" or "col"); one dimension: "col".
void txortr(std::int32_t rqdim, rt::text_ref dftopt, rt::text_ref errmes);
