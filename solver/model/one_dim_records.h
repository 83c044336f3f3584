// Runs of one-dimensional records: how work files hold arrays (or
// contiguous parts of them) between phases of a run.
//
// A run is a sequence of unformatted sequential records, each holding
//   KREC   records of the run from this one to the last (last record 1),
//   TOTAL  elements of the whole run (the same in every record),
//   NHERE  elements in this record,
// followed by NHERE elements. Every record but the last holds MAXWRT
// elements: MRECL - 3 for integers and reals, (MRECL - 3) / element length
// for texts. A run of no elements is one record with KREC 1, TOTAL 0, NHERE 0.
// Several runs follow one another on a file and are read back in the same
// order after a rewind.
//
//   wr1r1(un, n, values, 1, n, 8000, errmes);   // write values(1..n)
//   kxrew(un, errmes);
//   rd1r1(un, n, values, 1, total, errmes);     // total == n
//
// A failed check stops the run with code 15500 and the decoded position
// ("E--TYPE: 1  POSITION: 110"); a write error with 23600, end of file with
// 23500, a read error with 23700. Nothing is returned on failure.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes arr(arrst .. arrst + total - 1) as one run on `unit`.
void wr1c1(std::int32_t unit, std::int32_t dimarr, rt::text_array_view arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, rt::text_ref errmes);
void wr1i1(std::int32_t unit, std::int32_t dimarr, const std::int32_t* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, rt::text_ref errmes);
void wr1r1(std::int32_t unit, std::int32_t dimarr, const float* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, rt::text_ref errmes);

// Reads the next run into arr(arrst), arr(arrst + 1), ...; `total` receives
// the run's TOTAL. `arr` points at element 1 of an array of `dimarr`.
void rd1c1(std::int32_t unit, std::int32_t dimarr, rt::text_array_view arr, std::int32_t arrst, std::int32_t& total,
           rt::text_ref errmes);
void rd1i1(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst, std::int32_t& total,
           rt::text_ref errmes);
void rd1r1(std::int32_t unit, std::int32_t dimarr, float* arr, std::int32_t arrst, std::int32_t& total,
           rt::text_ref errmes);
