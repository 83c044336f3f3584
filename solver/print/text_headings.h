// What is written (or read) before the values of an array in a text data
// file: the required sizes, the layout comments and the how-much-data line;
// the heading of each submatrix; the top lines of a data file in the comment
// style; and a whole character array as text data.
//
// A write of a 3x4 real array in row order with a header and long name:
//
//   <empty line>
//    ! (Entries are written one "row" at a time - maximum of 5 per line.)
//    3 4 real row_order  header "ABCD" longname
//    "Exports" ;
//   <a line holding one blank>
//   ... values ...
//
// Required sizes: a dimension counts when its size is 0 or greater than 1.
// Without `fixdim` the counting dimensions are packed to the front (`rqmap`
// says where each came from); with it every dimension keeps its place and
// only trailing sizes of 1 are dropped. At least one dimension is kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// One array, one action: `acttp` "r" (read) or "w" (write) on `actun` (0: the
// terminal), `rqdtp` "r", "i" or "c". `orsz`, `rqsz` and `rqmap` hold 15
// entries. A read from a file takes sizes, order and string length from the
// file's how-much-data line and, with `knowsz`, compares the sizes with
// `orsz`: `doneok` false when the file holds no such line, the line is in
// error (recovery mode) or the sizes do not agree. A terminal read only says
// what size to type. Wrong calls stop the run (15300).
void txphmd2(std::string_view acttp, std::int32_t actun, std::string_view rqdtp, bool knowsz, bool fixdim,
             rt::text_ref dftopt, std::string_view datsep, bool solnfl, bool wras,
             rt::farray_view<std::int32_t, 1> orsz, bool& isrd, bool& iswr, bool& isterm,
             rt::farray_view<std::int32_t, 1> rqsz, std::int32_t& rqdim, rt::farray_view<std::int32_t, 1> rqmap,
             std::int32_t& lengthstringsonfile, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes);
// txphmd2 for real and integer arrays.
void txphmd(std::string_view acttp, std::int32_t actun, std::string_view rqdtp, bool knowsz, bool fixdim,
            rt::text_ref dftopt, std::string_view datsep, bool solnfl, bool wras, rt::farray_view<std::int32_t, 1> orsz,
            bool& isrd, bool& iswr, bool& isterm, rt::farray_view<std::int32_t, 1> rqsz, std::int32_t& rqdim,
            rt::farray_view<std::int32_t, 1> rqmap, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes);

// The heading of one submatrix (dimensions rqmap(1) and rqmap(2) run along
// its rows and columns), written when `dowrite`, and with `usesei` the
// coefficient-and-sets text of the matrix in `csexp` (`lcsexp` its length).
// `stn` and `meln` are indexed 0 to 15 (slot 0 stands for a dimension that
// rqmap leaves at 0); `meln` is changed: the two running dimensions end at 0
// with `usesei`, at -1 without. `stelst` holds one status letter a set.
void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname,
            std::string_view sep, rt::farray_view<std::int32_t, 1> stn, rt::farray_view<std::int32_t, 1> meln,
            rt::farray_view<std::int32_t, 1> rqmap, rt::farray_view<std::int32_t, 1> rqsz, std::int32_t mmnst,
            rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, rt::text_ref csexp, std::int32_t& lcsexp, rt::text_ref errmes);

// `action` "top": the nine top lines of a data file in the comment style.
// A failed write stops the run (23600).
void txtbgf(std::string_view action, std::int32_t outun, rt::text_ref errmes);

// Elements arrst .. arrst+nput-1 of `arr` (declared size `dimarr`) as text
// data: the how-much-data line, then one string a line, cut to `chl`
// characters and written without trailing blanks.
void txwcar(std::int32_t unit, rt::text_array_view arr, std::int32_t dimarr, std::int32_t arrst, std::int32_t nput,
            std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, rt::text_ref errmes);
