// The SET statement of the Command file ("xset ..."): one new set for the
// model's set table, parsed from the Command-file store and checked against
// the tables, with the subset declarations the new set implies.
//
//   set_statement_results r;
//   nbsst(r, tpstel, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, true, fast, errmes);
//   if (nbsdec::state.kxok) ... set r.nbn (= numst) was added
//
// The statement forms: an element list "( a, b, c1 - c9 )", an intertemporal
// specification "( p[0] - p[NT] )", a size ("SIZE 5", "SIZE coef",
// "MAXIMUM SIZE 10 ..."), "READ ELEMENTS FROM FILE f HEADER "ABCD"", and
// equations after "=": equality, product "x", ranked copy, set expression.
// The new set is built in slot numst+1 and counted only when the statement
// had no error; fixed elements go to the element work file (unit
// nbunits::eltun) from record tpstel+1, and tpstel grows at the commit.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// What the parse hands to the SET statement's runner.
struct set_statement_results {
  bool eof = false;        // the text ended before the statement was complete
  std::int32_t nbn = 0;    // the new set's number; 0 when not added
  char szst = 'u';         // how the size is known: u f c e i p
  std::int32_t elfn = 0;   // logical file of READ ELEMENTS
  rt::ftext<4> elhd;       // its header
  std::int32_t szcn = 0;   // size coefficient
  std::int32_t iscn = -1, iecn = -1;  // bound coefficients, or the code of a set equation
  std::int32_t isin = 0, iein = 0;    // bound offsets, or the sets of a set equation
  rt::ftext<6> istm;       // intertemporal stem, or "u"/"d" of a ranked set
  char stcui = ' ';        // set equation: ' ' none, '=', 'p', 'r', 'e'
  std::int32_t nbn2 = 0;   // numss after the implied subset declarations
  rt::ftext<4> enhd;       // blanked by the equality form
  std::int32_t enfn = 0;
  char stp = ' ';          // 'e' implied subsets made, 'C' known-minus-unknown complement
  bool setcnd = false;     // the set was defined by a condition (refused)
};

void nbsst(set_statement_results& r, std::int32_t& tpstel, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, bool increasesetexpstackfast,
           rt::text_ref errmes);
