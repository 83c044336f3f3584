// The WRITE and DISPLAY statements of the Command file ("xwrite",
// "xdisplay"): what to write or show, with its arguments, the destination
// and the labels, checked against the model tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// What the parse hands the runner.
struct nbsrwd_results {
  char wrtype = 'c';          // 'c' coefficient or variable, 's' a set, 'S' all sets
  std::int32_t xwrcsn = 0;    // coefficient, variable, -set; 0 all sets or unknown
  bool xwrvar = false;        // the written object is a variable
  std::int32_t xwrfln = 0;    // logical file, -1 the terminal, 0 unknown
  rt::ftext<4> xwrhd;         // header; "xXaS" for all sets
  rt::ftext<70> xwrln;        // long name
  rt::ftext<80> xwrlb;        // labelling information of a WRITE
  char xwrvltp = 'c';         // kind of values: wrtype, 'v' variable, 'T' table
  char xwrmaptp = ' ';        // a set mapping's values: 'i' numbers, 'c' names
  std::int32_t xdscsn = 0;    // DISPLAY: coefficient, -variable, 0 unknown
  rt::ftext<80> xdslb;        // labelling information of a DISPLAY
  char xigpsim = ' ';         // 'y' a post-simulation statement
  std::array<std::int32_t, 7> xrdarg{};  // argument sets; -element number for an element
};

// Parses one statement of kind `igtype` ("wr" or "ds") after its x-word;
// `tbn` becomes the new write or display number when the ";" is reached
// (0 when the parse ended before it). Appends to the write table's table
// columns and counts (numwr, numds, wrtabletype, numcvwritetable,
// cvwritetable); the runner fills the rest of the entry.
void nbsrwd(std::string_view igtype, bool& eof, nbsrwd_results& r, std::int32_t& tbn, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Reads "(" entry { "," entry } ")": set names (their numbers) and, with
// `allowelements`, element names in double quotes (set number 0).
void nbsgsea(bool allowelements, std::int32_t sttok, std::int32_t& numargfound, std::int32_t dimarrays,
             rt::farray_view<std::int32_t, 1> argsetnumbers, rt::text_array_view argelementnames, bool& syer,
             bool& eof, bool extras, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
             rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
             rt::farray_view<char, 1> cmch, std::int32_t cmchen, rt::text_ref errmes);
