// Real arrays of up to seven dimensions as text data: one how-much-data line
// and the values, read or written in the layouts "row", "col", "sse"
// (spreadsheet lines with element labels) or "sso" (spreadsheet lines
// without labels).
//
// The data live in a block of the seven-dimensional array `arr` (declared
// extents d1..d7, first index fastest; `avch` "a") or only in `vect` (`avch`
// "v"); both ways they pass through `vect` from position `vectst`. Reading
// takes a file or, with `actun` 0, the terminal or the Stored-input file;
// with `knosz` false the sizes come from the file and are handed back in
// n1..n7 (a file with more than seven dimensions of size above 1 is refused
// with `doneok` false).
//
// Whether the block fits `arr` and the values fit `vect` is checked before
// anything is read or written (for a write, before the how-much-data line);
// a misfit is reported and gives `doneok` false. Wrong calls stop the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The set tables that label a written array: set names, one status letter a
// set ('k': element names known), the position of each set's first element
// name in `stel`, and the element names.
struct rwr7tx_sets {
  std::int32_t mmnst = 0;
  rt::text_array_view stnm{nullptr, 12, 0};
  rt::farray_view<char, 1> stelst;
  rt::farray_view<std::int32_t, 1> elad;
  std::int32_t mmel = 0;
  rt::text_array_view stel{nullptr, 12, 0};
};

// `arr` is the flat storage of d1 x ... x d7 reals; `d`, `s`, `n`, `stn`
// and `eln` hold the seven extents, block starts, block sizes (in/out), set
// numbers and fixed element numbers of the dimensions.
void rwr7tx(std::string_view acttp, std::int32_t actun, std::string_view avch, bool knosz, bool fixdim,
            std::int32_t csdim, const std::int32_t (&d)[7], rt::farray_view<float, 1> arr, const std::int32_t (&s)[7],
            std::int32_t dvect, std::string_view dvname, rt::farray_view<float, 1> vect, std::int32_t vectst,
            std::int32_t (&n)[7], rt::text_ref dftopt, std::string_view datsep, bool solnfl, std::int32_t mcprow,
            bool neltx, bool usesei, std::string_view csname, const std::int32_t (&stn)[7],
            const std::int32_t (&eln)[7], const rwr7tx_sets& sets, bool report, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes);
