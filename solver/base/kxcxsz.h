// The four short texts that describe an array or a part of one in
// messages, comment lines of text data and labelled printouts:
//
//   size text         3x57x10           kxcxsz, kxcxsz2, kxcxsz2i8, kxcxsz3
//   position text     (1-3, 5, %1)      kxcpsz, kxcpsz2, kxcpsz3
//   set-element text  (REG,"food",%1)   kxses2, kxses3, kxses3i8
//   argument sets     (REG,COM)         kxagst
//
//   std::int32_t acdim = -1, lchar = 0;         // -1: drop trailing extents of 1
//   std::int64_t sizes[15] = {3, 4, 1, 1, ...};
//   rt::ftext<40> text;
//   kxcxsz2i8(acdim, sizes, text, lchar, errmes);   // "3x4", acdim 2, lchar 3
//
// Numbers are written in digits without sign or separators; a number that
// does not fit the room left stops the run in the digit writer. Names are
// trimmed, a blank name counting as one blank. The size, position and
// set-element texts leave the rest of the caller's text blank; kxagst
// leaves it as it was. Every failure is a fault of the calling program and
// stops the run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// ---- Size texts ----------------------------------------------------------

// `acdim` extents joined by "x" into `chr`, `lchar` the length written. A
// negative `acdim` is replaced (and returned) by the number of the last
// extent that is 0 or greater than 1; no such extent, or `acdim` 0, gives
// "1" and `acdim` 1. kxcxsz2 takes up to 7 extents, kxcxsz2i8 those of
// `dimarray`, kxcxsz3 the first `dimsizearray` of `sizearray`; a count past
// the extents given stops the run.
void kxcxsz2(std::int32_t& acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
             std::int32_t d6, std::int32_t d7, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
void kxcxsz2i8(std::int32_t& acdim, std::span<const std::int64_t> dimarray, rt::text_ref chr, std::int32_t& lchar,
               rt::text_ref errmes);
void kxcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, rt::farray_view<std::int32_t, 1> sizearray,
             rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
// The first `acdim` (0 to 7) extents of d1..d7; the rest are taken as 1.
void kxcxsz(std::int32_t acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// ---- Position texts ------------------------------------------------------

// "(" and per dimension its start s (size 1), "s-e" (size 2 or more), "0"
// (size 0) or, for a negative start, a varying index "%1", "%2", ...,
// separated by ", " and closed by ")". kxcpsz takes 1 to 7 dimensions,
// kxcpsz2 and kxcpsz3 the first `acdim` of their arrays.
void kxcpsz(std::int32_t acdim, std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5,
            std::int32_t s6, std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4,
            std::int32_t n5, std::int32_t n6, std::int32_t n7, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes);
void kxcpsz2(std::int32_t acdim, std::int32_t dimarrays, rt::farray_view<std::int32_t, 1> startposarray,
             rt::farray_view<std::int32_t, 1> sizearray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
void kxcpsz3(std::int32_t acdim, std::int32_t dimarrays, rt::farray_view<std::int64_t, 1> startposarray,
             rt::farray_view<std::int64_t, 1> sizearray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// ---- Set-element texts ---------------------------------------------------

// "(" and per index: the set's name (element number 0, the whole set), the
// element's name between double quotes (a positive number in a set whose
// names are known, else the number), or "%1", "%2", ... (a negative number,
// a varying index); the first character of `sep` (a blank when empty)
// between indices and ")" at the end. Element names come from
// stel(elad(set) + eln - 1). `actdim` 0 gives a blank text of length 1.
// A set number outside the set tables stops the run ("E-Set number out of
// range"), as does an element whose name would lie outside stel ("E-Element
// name out of range").
void kxses3(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays,
            rt::farray_view<std::int32_t, 1> stnarray, rt::farray_view<std::int32_t, 1> elnarray, std::int32_t mmnst,
            rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, rt::text_ref sech, std::int32_t& lsech, rt::text_ref errmes);
void kxses3i8(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays,
              rt::farray_view<std::int32_t, 1> stnarray, rt::farray_view<std::int64_t, 1> elnarray, std::int32_t mmnst,
              rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int64_t, 1> elad,
              std::int64_t mmel, rt::text_array_view stel, rt::text_ref sech, std::int32_t& lsech,
              rt::text_ref errmes);
// Up to 7 indices given one by one.
void kxses2(std::int32_t actdim, std::string_view sep, std::int32_t stn1, std::int32_t stn2, std::int32_t stn3,
            std::int32_t stn4, std::int32_t stn5, std::int32_t stn6, std::int32_t stn7, std::int32_t eln1,
            std::int32_t eln2, std::int32_t eln3, std::int32_t eln4, std::int32_t eln5, std::int32_t eln6,
            std::int32_t eln7, std::int32_t mmnst, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, rt::text_ref sech,
            std::int32_t& lsech, rt::text_ref errmes);

// ---- Argument-set texts --------------------------------------------------

// "(" and the names of the sets agsetn(start .. start+narg-1), separated by
// the first character of `sep` (a blank when empty), then ")"; nothing and
// `lchar` 0 when `narg` is 0. A name that does not fit stops the run.
void kxagst(std::int32_t narg, std::int32_t dim, rt::farray_view<std::int32_t, 1> agsetn, std::int32_t start,
            std::int32_t mmnst, rt::text_array_view stnam, std::string_view sep, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes);
