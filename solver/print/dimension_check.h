// Dimension checks against a file: before an array is read, the sizes the
// program expects are compared with the sizes the file announces.
//
//   std::int32_t rqsz[15] = {3, 4, 1, ...}, flsz[15] = {3, 1, 4};
//   bool szok, perfm;
//   kxchmd(rt::farray_view<std::int32_t, 1>(rqsz, 15), 3,
//          rt::farray_view<std::int32_t, 1>(flsz, 15), szok, perfm, errmes);
//   // perfm false, szok true: equal once sizes of 1 are ignored.
//
// `perfm` (perfect match): the first `fldim` sizes agree slot by slot and
// every expected size past them is 1. `szok`: the sizes agree once sizes of
// 1 (and of 0 or less) are left out on both sides. When they do not agree
// the two shapes are reported at the terminal ("Expecting <what> of size 3x4
// but found" / "<what> of size 4x3 on the file."); the caller decides what
// follows, these routines never stop the run over a mismatch.
//
// `rqsz` and `flsz` hold 15 sizes, first dimension first. Only the first
// `fldim` found sizes count. A view shorter than 15 entries or `fldim`
// outside 0 to 15 is a fault of the caller and stops the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `dataslicestring` names what is read in the report ("data", "shock
// values", ...); its trailing blanks are dropped.
void kxchmd2(rt::farray_view<std::int32_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int32_t, 1> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, rt::text_ref errmes);
// kxchmd2 with "data".
void kxchmd(rt::farray_view<std::int32_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int32_t, 1> flsz,
            bool& szok, bool& perfm, rt::text_ref errmes);

// The same for 8-byte sizes. kxchmd2i8 first writes 1 into the caller's
// `flsz` slots past `fldim`.
void kxchmd2i8(rt::farray_view<std::int64_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int64_t, 1> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, rt::text_ref errmes);
void kxchmdi8(rt::farray_view<std::int64_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int64_t, 1> flsz,
              bool& szok, bool& perfm, rt::text_ref errmes);
