// Reading the values that follow a how-much-data line into a flat vector,
// first index fastest, from a text file (`actun` > 0) or from the terminal or
// the Stored-input file (`actun` 0).
//
// Layouts: "row" (each matrix row by row), "col" (column by column), "sso"
// (as "row", but each row read free-form from a new line: values separated
// by blanks or commas over as many lines as the row needs, the rest of the
// line where the row ends ignored; files only). A matrix is one combination
// of the indices of dimensions 3 and up; matrices follow each other with
// dimension 3 fastest. A vector from a file is read in one run.
//
// The number of values is worked out in 8 bytes and compared with the room
// in the target before anything is read: data that do not fit are reported
// and give `doneok` false, as do bad data in a file (reported by the reader).
// Wrong calls and a layout word not understood stop the run (15300).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Up to ten dimensions (`rdsz` 15 entries) into one of four targets: 4-byte
// reals, 8-byte reals, integers, or strings (`chararray` holds strings
// `lenstringsinmemory` characters apart; the `lenstringstoread` characters
// read go from character `charstpos`). Exactly one read flag is true.
void rdricvtx(std::int32_t actun, std::string_view dftopt, rt::farray_view<std::int32_t, 1> rdsz, std::int32_t rddim,
              bool readintosinglearray, std::int64_t sizesinglearray, rt::farray_view<float, 1> singlearray,
              bool readintodoublearray, std::int64_t sizedoublearray, rt::farray_view<double, 1> doublearray,
              bool readintointarray, std::int64_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
              bool readintochararray, std::int64_t sizechararray, std::int32_t lenstringsinmemory,
              std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok, rt::text_ref errmes,
              rt::farray_view<char, 1> chararray);

// Up to seven dimensions (`rdsz` 7 entries) of 4-byte reals into `work`
// (capacity `dwork`) from position `workst`.
void r7rvtx(std::int32_t actun, std::string_view dftopt, rt::farray_view<std::int32_t, 1> rdsz, std::int32_t rddim,
            rt::farray_view<float, 1> work, std::int32_t dwork, std::int32_t workst, bool& doneok, rt::text_ref errmes);
