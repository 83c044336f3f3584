// Statement tokens stored as runs of 4-character records, and the record-level
// reads and writes of the direct-access work files.
//
// A token's first record holds its kind code and 3 characters of payload;
// longer payloads continue in further records. The kinds (two letters) and
// their codes:
//
//   integer payload:   rv C, ar A, vv V, ln F, st S, in I, el E, jn J, os o,
//                      i* i, j* j, ex e, df d, mp m, np n
//   text payload:      op O or X (operator name), rc R, fn f, hd H, lg L, $p p
//
//   nbttk1(0, 10, "MMREC", rec, 1, "rv", 123456, " ", nrec, errmes);
//   // rec(1) == "C12*", rec(2) == "3456", nrec == 2
//
// Integers are written as their decimal text (a leading "-" when negative):
// up to 3 characters in one record ("C12 "), 4 to 6 in two ("C12*", "3456");
// longer is refused. Texts fill the first record after the code (NUL
// characters behind a text of 1 or 2 characters) and continue in records
// led by "*", the last padded with blanks. An operator is always one record:
// "O" and the name padded to 3 characters, or "X" and the first 3 characters
// of a longer name ("XRSU" for RSUM). Record arrays are indexed from 1; an
// element longer than 4 characters gets the record blank-padded, a shorter one
// only its first characters.
//
// The unit argument is 0 in every call: the records are held in memory.
// A fault of the caller (a bad position, kind or size) stops the run as an
// internal error (15300) naming the routine.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes one token of kind `tktp` at `stpos` of `array` (`dim` elements, named
// `dname` in a size report) and returns its record count in `nrec`. With
// `prelim` only the count is returned and nothing is written. Integer kinds
// take `tkint`, text kinds `tkchar` (its whole length, at most 253; "$p" takes
// neither).
void nbttk0(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            rt::text_ref errmes);

// nbttk0 into one of the known record stores, by `dname`:
//   "MMVESK", "MMOESK"  the rewriter's value and operator record stores
//                       (nbstack::vesk, nbstack::oesk), enlarged as needed to
//                       twice what the token needs; `array` and `dim` are not
//                       used, the store's current capacity is;
//   "MMREC"             the caller's own record array; too small stops the run.
// Any other name is refused with "E-Routine should not be called" in errmes.
void nbttk(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           rt::text_ref errmes);

// nbttk0 into `array` as it is (no growth).
void nbttk1(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            rt::text_ref errmes);

// An index token through nbttk: "in" (or "i*" with `ispt`) when `tkos` is 0,
// else "jn" (or "j*") followed by the offset token "os". `nrec` is the total.
void nbtio(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
           bool ispt, std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, rt::text_ref errmes);

// Reads record `recno` of the direct-access file on `unit` into `record` (its
// whole length). A failed read never returns: the run stops with the caller's
// error text (23700).
void nbgtrc(std::int32_t unit, std::int64_t recno, rt::text_ref record, rt::text_ref errmes);
// Writes `record` (its length) as record `recno`; a failed write stops (23600).
void nbptrc(std::int32_t unit, std::int64_t recno, std::string_view record, rt::text_ref errmes);
