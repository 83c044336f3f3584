// Labelled printing of an array of up to twelve dimensions, or of a
// rectangular block of it, as a series of two-dimensional matrices printed in
// pages by wr2dmt. The first varying dimension gives the rows, the second the
// columns, the third to twelfth are walked (third fastest), one submatrix per
// combination; each submatrix gets matrix heading lines saying which part of
// the array it is. Arrays are column-major, positions counted from 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/print/array_layouts.h"
#include "solver/print/matrix_print.h"

// wrrimt: prints, from the 4-byte real, 8-byte real or integer array in use
// in `array` (exactly one of the three; size... is what it holds),
// positions stposarray(i) .. stposarray(i)+hmtowritearray(i)-1
// of each dimension of an array with extents dimarray (15 entries each;
// `adim` 0 or less: the highest dimension whose count or start exceeds 1).
// `texts` holds the page headings, footers and matrix heading lines; the
// matrix heading array must have room for one added line (two with
// `usesei`). nphead, npfoot and nmxhead are as on entry afterwards.
// setnoarray/eltnoarray (15 entries): set of each dimension and an element
// number shown in place of its first position (0: none); `sets` the set
// tables of the headings and labels.
void wrrimt(std::int32_t adim, rt::farray_view<std::int64_t, 1> dimarray, rt::farray_view<std::int64_t, 1> stposarray,
            const layout_source& array, rt::farray_view<std::int64_t, 1> hmtowritearray,
            rt::farray_view<std::int32_t, 1> outfmt, rt::farray_view<std::int32_t, 1> pgefmt,
            rt::farray_view<std::int32_t, 1> cntfmt, rt::farray_view<std::int32_t, 1> valfmt, page_texts& texts,
            std::int32_t lout, rt::text_ref result, bool& intflg, char& intres, bool fpfm, bool usesei,
            std::string_view cname, rt::farray_view<std::int32_t, 1> setnoarray,
            rt::farray_view<std::int64_t, 1> eltnoarray, const layout_sets& sets, bool d1drow, rt::text_ref errmes);
