// The "4b" record style: one-dimensional arrays of characters, 4-byte
// integers and 4-byte reals as runs of sequential binary records, as the
// older binary files and the solver's work files hold them.
//
// Each record of an array holds the fill `filpb` (4 blanks on every file of
// the system; the work-file writers wr1i1/wr1r1 write none), the records
// still to come for the array (down to 1), the array's number of elements,
// the number of elements in this record and those elements:
//
//   wr1i1b(un, n, values, 1, n, 8000, "    ", errmes);      // 7996 per record
//   std::int32_t total = 0;
//   r1i1bd(un, n, "MMVAL", values, 1, total, "    ", kxbas1_variables::state.tfilpb, errmes);
//
// Writers and readers check their arguments and every record read with the
// coded checks ("E 1 110", ...; see the table in records_4b.cpp) and stop
// the run on a failure; a reader never stores past the caller's array,
// whatever the counts on the file say. Units are sequential unformatted,
// except for `xmrcbd` (a stream unit) and `skarb` (either).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writers: `total` elements arr(arrst) .. arr(arrst + total - 1) of an array
// of `dimarr` elements, cut at `mrecl` ("mmrlch" for characters, "mmrli" or
// "mmrlr" for numbers). An empty array is one record with 0 elements.
void wr1c1b(std::int32_t unit, std::int32_t dimarr, rt::text_array_view arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes);
void wr1i1b(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes);
void wr1r1b(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes);
// Work-file records, without the fill.
void wr1i1(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, rt::text_ref errmes);
void wr1r1(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, rt::text_ref errmes);

// Readers: the next array into arr(arrst) onwards; `total` receives its
// number of elements, `tfilpb` (as long as `filpb`) the fill read. An array
// too large for `dimarr` stops with the size message naming `dimnam`.
void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, rt::text_array_view arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes);
void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes);
void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes);
// As r1i1bd, the size checked by the coded check "E 3 240".
void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes);

// Reads a run of character records from the current position of a stream
// unit, handling the record lengths itself; each string on file has
// `lentor` characters. Corruption stops with "Header Corrupted: ..." (15500).
void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, rt::text_array_view arr,
            std::int32_t arrst, std::int32_t lentor, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb,
            rt::text_ref errmes);

// Passes over the next `nskip` arrays on a sequential or stream unit.
void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes);
