// The comment block (lines beginning " !", which the text readers skip) that
// names the values written next to a text data file or the terminal: name,
// the part written as set and element names, type and size, and a label.
//
//   nghwct2(0, "NAME", 'r', 2, num, ",", "", setno, eltno, mmnst, stnam, stelst, stadd, mmel, stel, errmes);
//     ->  " !"
//         " ! Values of NAME(REG,COM) - a real array of size 3x57"
//         " !------------------------"
//         " !"
//
// The underline is as long as the heading's name and set part. When the
// heading with its size would pass 78 characters, the size goes on a line of
// its own. Output goes in mode "u" to `txun` (0: the terminal).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Arrays of up to 15 indices with their value type `csvcdatatype` ("r", "i",
// "s"; any other stops, 15300). Per index `setnoarray` holds the set and
// `eltnoarray` the element number of a fixed index (0: the whole set).
void nghwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             rt::farray_view<std::int32_t, 1> num, std::string_view setsep, std::string_view wrlabel,
             rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int32_t, 1> eltnoarray,
             std::int32_t mmnst, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
             rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel,
             rt::text_ref errmes);

// The older form without the value type, for at most 7 indices (more stop,
// 15300) given one by one; `st` is not used.
void nghwct(std::int32_t txun, std::string_view csname, std::int32_t nind, rt::farray_view<std::int32_t, 1> st,
            rt::farray_view<std::int32_t, 1> num, std::string_view setsep, std::string_view wrlabel,
            std::int32_t stn1, std::int32_t stn2, std::int32_t stn3, std::int32_t stn4, std::int32_t stn5,
            std::int32_t stn6, std::int32_t stn7, std::int32_t eln1, std::int32_t eln2, std::int32_t eln3,
            std::int32_t eln4, std::int32_t eln5, std::int32_t eln6, std::int32_t eln7, std::int32_t mmnst,
            rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, rt::text_ref errmes);
