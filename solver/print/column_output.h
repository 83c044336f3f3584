// Values of a one-dimensional array written as lines of text, at most five
// a line (four with labels), to the terminal, a file unit or both:
//
//   single precision  1PG15.8E2 fields separated by one blank
//   double precision  1PG20.11E3 fields separated by one blank
//   integers          the digits, from column 3, two blanks apart
//
// With labels, comment lines name the column elements above the values and a
// comment names the row element after the first line of values: how a
// matrix row goes into a text data file ("!" lines are skipped on reading).
//
// Output modes `act`: "t" terminal (and log), "f" the file `unit`, "b" both,
// "u" the file when `unit` is not 0, else the terminal; any other letter
// writes nothing (kxtoac stops the run on one).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/print/array_layouts.h"

// How the values of one call are labelled: `addlab` labels them at all (from
// the set tables, by element names where `usesei`); `begmat` starts a
// matrix; the row label takes argument `chrow` of set `setnor`'s element
// `elnor`, the column labels argument `chcol` of set `setnoc`.
struct column_label {
  bool addlab = false;
  bool usesei = false;
  bool begmat = false;
  char chrow = ' ';
  std::string_view chcol = " ";
  std::int32_t setnor = 0;
  std::int32_t elnor = 0;
  std::int32_t setnoc = 0;
};

// The worker: exactly one of the single, double and integer arrays of `src`
// is used (its size the dimension checked against); values start,
// start + jump, ..., start + (number - 1) * jump.
void kxoardie(char act, std::int32_t unit, const layout_source& src, std::int64_t start, std::int64_t number,
              std::int64_t jump, const column_label& label, std::int32_t mmnst, rt::text_array_view stelst,
              rt::farray_view<std::int64_t, 1> elad, std::int64_t mmel, rt::text_array_view stel, rt::text_ref errmes);

// One single-precision (kxoare) or integer (kxoaie) array, 4-byte counts.
void kxoare(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<float, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, const column_label& label, std::int32_t mmnst,
            rt::text_array_view stelst, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, rt::text_ref errmes);
void kxoaie(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<std::int32_t, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, const column_label& label, std::int32_t mmnst,
            rt::text_array_view stelst, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, rt::text_ref errmes);

// Plain lines of five values, no labels.
void kxtoar(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<float, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, rt::text_ref errmes);
void kxtoai(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<std::int32_t, 1> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, rt::text_ref errmes);
void kxtoardi(char act, std::int32_t unit, const layout_source& src, std::int64_t start, std::int64_t number,
              std::int64_t jump, rt::text_ref errmes);

// Entries start .. start + number - 1 of a character array, one a line.
void kxtoac(char act, std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t start,
            std::int32_t number, rt::text_ref errmes);
