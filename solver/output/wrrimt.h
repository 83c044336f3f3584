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
#include "solver/output/matrix_print.h"

// The array printed: exactly one of the three is in use; `size...` is the
// number of values the array holds (at most the view's size).
struct rimt_array {
  bool usesinglearray = false;
  std::int64_t sizesinglearray = 0;
  rt::farray_view<float, 1> singlearray{};
  bool usedoublearray = false;
  std::int64_t sizedoublearray = 0;
  rt::farray_view<double, 1> doublearray{};
  bool useintarray = false;
  std::int64_t sizeintarray = 0;
  rt::farray_view<std::int32_t, 1> intarray{};
};

// The set tables the headings and labels are written with (used with
// `usesei`): set names, status per set ("k": names known), position in
// `stel` of each set's first element name, and the element names.
struct rimt_sets {
  std::int32_t mmnst = 0;
  rt::text_array_view stnm{nullptr, 0, 0};
  rt::farray_view<char, 1> stelst{};
  rt::farray_view<std::int64_t, 1> elad{};
  std::int64_t mmel = 0;
  rt::text_array_view stel{nullptr, 0, 0};
};

// wrrimt: prints positions stposarray(i) .. stposarray(i)+hmtowritearray(i)-1
// of each dimension of an array with extents dimarray (15 entries each;
// `adim` 0 or less: the highest dimension whose count or start exceeds 1).
// `texts` holds the page headings, footers and matrix heading lines; the
// matrix heading array must have room for one added line (two with
// `usesei`). nphead, npfoot and nmxhead are as on entry afterwards.
// setnoarray/eltnoarray (15 entries): set of each dimension and an element
// number shown in place of its first position (0: none).
void wrrimt(std::int32_t adim, rt::farray_view<std::int64_t, 1> dimarray, rt::farray_view<std::int64_t, 1> stposarray,
            const rimt_array& array, rt::farray_view<std::int64_t, 1> hmtowritearray,
            rt::farray_view<std::int32_t, 1> outfmt, rt::farray_view<std::int32_t, 1> pgefmt,
            rt::farray_view<std::int32_t, 1> cntfmt, rt::farray_view<std::int32_t, 1> valfmt, page_texts& texts,
            std::int32_t lout, rt::text_ref result, bool& intflg, char& intres, bool fpfm, bool usesei,
            std::string_view cname, rt::farray_view<std::int32_t, 1> setnoarray,
            rt::farray_view<std::int64_t, 1> eltnoarray, const rimt_sets& sets, bool d1drow, rt::text_ref errmes);
