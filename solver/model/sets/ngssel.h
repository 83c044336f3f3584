// Subset element checks: every element of a little set L must be an element
// of its big set B, and the subset map records where (entry SKIP + i of
// fvinc6::ssmp is the number in B of L's element i).
//
//   ngssel(little, big, nbngcom1::ssmpst(ssno) - 1, errmes);      // by names
//   ngssen(file, ngrun1::lfnord, ngrun1::rdfsno, nbngcom1::mmnfl, nbngcom1::afn,
//          nbngcom1::afs, ngrun1::rdun, header, litsz, bigsz, skip, errmes);  // by numbers
//
// A failed check explains itself and stops the run (15500); an inconsistent
// table stops it as an internal error (15300).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// By element names (subset kind "e"), compared over 12 characters ignoring
// case, through one hash table of B.
void ngssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, rt::text_ref errmes);

// By element numbers read from `header` of logical file `file` (subset kind
// "n"): one row or one column of `litsz` distinct numbers from 1 to `bigsz`.
// Opens the file on `unit` unless it is the one open there (`lfnord`).
void ngssen(std::int32_t file, std::int32_t& lfnord, std::int32_t version, std::int32_t mmnfl,
            rt::farray_view<rt::ftext<512>, 2> afn, rt::farray_view<char, 2> afs, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            rt::text_ref errmes);
