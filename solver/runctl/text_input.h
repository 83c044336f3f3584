// Reading runs of numbers and strings into evenly spaced elements of a
// caller's array, from the dialogue (`readun` 0: the terminal, or the
// Stored-input file standing in for it) or from a text file open on a unit.
//
//   std::int32_t v[3];
//   kxini2(0, "kx", 3, rt::farray_view<std::int32_t, 1>(v, 3), 1, 3, 1, doneok, errmes);
//
// The elements filled are st, st + jump, ..., st + (number - 1) * jump. Input
// is free-form: numbers separated by blanks or commas over as many lines as
// needed; "3*2.5" stands for three copies of 2.5; "!" starts a comment.
// Bad input is shown with a "?" under the faulty column; in recovery mode the
// terminal is asked again (all values from the first) and a file read returns
// `doneok` false; outside recovery mode the run stops (code 17000).
//
// Only the style "kx" is offered; any other style is a wrong call.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The worker: exactly one of the three arrays is used.
void kxinrdia(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
              rt::farray_view<float, 1> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              rt::farray_view<double, 1> doublearray, bool useintarray, std::int64_t dimintarray,
              rt::farray_view<std::int32_t, 1> intarray, std::int64_t st, std::int64_t number, std::int64_t jump,
              bool& doneok, rt::text_ref errmes);

// Reals, single or double; an "E" message left by the reader stops the run.
void kxinrda(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
             rt::farray_view<float, 1> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
             rt::farray_view<double, 1> doublearray, std::int64_t st, std::int64_t number, std::int64_t jump,
             bool& doneok, rt::text_ref errmes);

// Single-precision reals with 4-byte counts.
void kxinra(std::int32_t readun, std::string_view style, std::int32_t dim, rt::farray_view<float, 1> arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok, rt::text_ref errmes);

// One real typed at the terminal.
void kxinrl(float& real0, rt::text_ref errmes);

// Integers with 8-byte counts (kxini3: returns what the reader returned) and
// with 4-byte counts (kxini2: an "E" message left by the reader stops the run).
void kxini3(std::int32_t readun, std::string_view style, std::int64_t dim, rt::farray_view<std::int32_t, 1> arr,
            std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok, rt::text_ref errmes);
void kxini2(std::int32_t readun, std::string_view style, std::int32_t dim, rt::farray_view<std::int32_t, 1> arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok, rt::text_ref errmes);

// Strings, one input line each, into characters charstpos ..
// charstpos + lenstringstoread - 1 of the chosen elements of `stringarray`
// (elements `lenstringsinmemory` characters long); the other characters of an
// element are left alone.
void kxinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, rt::text_ref errmes, rt::text_array_view stringarray);
