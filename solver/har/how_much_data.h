// How much data a header holds, and the list of a file's headers.
//
// The "how much data" calls answer from the file's header index alone: they
// read nothing and leave the file where it was. `hahmdv3` is the full form;
// `hahmd7`, `hahmd1` and `hahmd0` are the narrower forms of older callers,
// which refuse a header whose sizes do not fit 4-byte integers.
//
//   std::int32_t n = 0;
//   hahmd1(unit, "ABCD", n, errmes);        // number of values of ABCD
//
// `lsthd2` lists (or only counts) the header names of a file, from its
// index or, for a file without one, by scanning its records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/har/kxbas1_procedures.h"

// `dimsz` has room for 15 sizes. `findheaderfirst` and `backspaceatend` are
// accepted and not used. With `knowtp`, a found type other than
// `exdatatp1` (8-byte and 4-byte reals count as one) stops the run
// ("E-Unexpected data type", 15500) after the explanation.
void hahmdv3(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::span<std::int64_t> dimsz,
             std::int64_t& totalhere, kxbas1_variables::tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings,
             rt::text_ref errmes);

// As hahmdv3 with 4-byte sizes; a found "d" is returned as "r".
void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::span<std::int32_t> dimsz,
            std::int32_t& totalhere, rt::text_ref errmes);

// The number of values of the header.
void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, rt::text_ref errmes);
void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata, rt::text_ref errmes);

// Counts the headers of the file on `unit` in `nhead` and, unless `counto`,
// stores their names in `head` (at most `mmhead`, named `dname` in the
// capacity message). The file is left rewound.
void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            rt::text_array_view head, std::int32_t& nhead, rt::text_ref errmes);
