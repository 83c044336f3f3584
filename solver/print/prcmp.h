// Lists of component numbers shown compactly, runs of consecutive numbers as
// ranges. Two printers with two forms:
//
// - the width printer `prcmp` prints a stretch of an array on lines of a
//   given width: runs of three or more with blanks round the dash, shorter
//   runs number by number
//
//     prcmp(0, 8, comp, 8, 0, 80, errmes);     // " 1 - 5, 7, 9, 10"
//
// - the incremental printer `kxlstc` takes one number per call from its
//   caller, who keeps the state, and ends with one call without a number;
//   every run of two or more becomes a range without blanks
//
//     rt::ftext<80> line; bool islast = false; std::int32_t last, rngst, curend;
//     for (std::int32_t n : {1, 2, 3, 4, 5, 7, 9, 10})
//       kxlstc(0, 80, line, true, n, islast, last, rngst, curend, errmes);
//     kxlstc(0, 80, line, false, 0, islast, last, rngst, curend, errmes);  // " 1-5, 7, 9-10"
//
// Both write in mode "u" (the unit given, the terminal and log for unit 0).
// `avlc` tells which components of one variable are in a component pointer
// list, in mode "t".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Prints comp(nignor+1) .. comp(nignor+total) (`comp` has `ndim` entries) on
// lines of at most `maxwid` (cut to 200) characters, each after one blank. A
// width too small for the next number or range stops the run.
void prcmp(std::int32_t unit, std::int32_t ndim, rt::farray_view<std::int32_t, 1> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, rt::text_ref errmes);
// Fills `line` with as many numbers from comp(nignor+1) on as fit in
// `maxwid` characters: `ndone` numbers placed, `actwid` characters used.
void prcmpc(std::int32_t ndim, rt::farray_view<std::int32_t, 1> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, rt::text_ref line, std::int32_t& actwid, std::int32_t& ndone, rt::text_ref errmes);
// Puts the run comp(stseq..endseq) of consecutive numbers on the line of
// `width` characters of which `chleft` are free; `newdn` numbers placed.
void prseqc(rt::farray_view<std::int32_t, 1> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, rt::text_ref line, std::int32_t& newdn, bool& isroom, rt::text_ref errmes);
// Puts the range "num1 - num2" on the line, or a closing "," when it does not fit.
void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, rt::text_ref line,
            bool& isroom, rt::text_ref errmes);
// Puts one number on the line, after ", " when `which` is 1 and the line
// holds something already.
void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, rt::text_ref line,
            bool& isroom, rt::text_ref errmes);

// Takes the next number `newnum` (when `isnew`) or prints what is pending
// (when not). `line` (at most `llwid` characters used), `islast` (a range is
// open), `last`, `rngst` and `curend` are the caller's state.
void kxlstc(std::int32_t lunit, std::int32_t llwid, rt::text_ref line, bool isnew, std::int32_t newnum,
            bool& islast, std::int32_t& last, std::int32_t& rngst, std::int32_t& curend, rt::text_ref errmes);
// Appends the number or range rngst-rngend to the line, printing the line
// first when it is full (ending it with ",") and after it when `mustpr`.
void kxlspr(std::int32_t lunit, rt::text_ref line, std::int32_t actwid, std::int32_t& curend, std::int32_t rngst,
            std::int32_t rngend, bool mustpr, rt::text_ref errmes);

// Describes which components of variable `wanted` (names `var`, sizes
// `vectle`) are in the list `comp`/`list`; `nlistu` entries of the list
// belong to the variables before it. The variable must have at least one.
void avlc(std::string_view desc, std::int32_t nvar, std::int32_t wanted, rt::text_array_view var,
          rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> comp, std::int32_t mmlist,
          std::int32_t totlis, rt::farray_view<std::int32_t, 1> list, std::int32_t nlistu, std::int32_t llinew,
          rt::text_ref errmes);
