// The check of the extra statements of the Command file ("xfile", "xset",
// "xsubset", "xwrite", "xdisplay", "xtransfer", "xpostsim"), run once by the
// main program after the model's tables and set elements are read.
//
// Every extra statement is parsed and, when it has no error, added to the
// model's tables; the statements the run must carry out are recorded on the
// EXS file (see statement_runners.h). Parser messages also go to the INF
// file, which is deleted at the end. All errors are reported; then the run
// stops once with "E-Errors found in "extra" statements on Command file".
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void ngpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, std::int32_t el2un, rt::text_ref errmes);

// Opens the EXS file (unformatted) on a new unit `exsun` and the INF file
// (formatted) on `infun`: named from the Command file's root when known
// (an old file of that name is replaced), else a new temporary name.
void ngpebg(std::int32_t& exsun, bool& exsop, std::int32_t infun, bool& infop, rt::text_ref errmes);

// Deletes the INF file (its unit is free again: infun 0), stops when any
// extra statement had an error, else ends a used EXS file with its "dn"
// record and rewinds it.
void ngpend(std::int32_t exsun, bool exsuse, std::int32_t infun, bool& infop, rt::text_ref errmes);

// xpostsim ( BEGIN ) ;  and  xpostsim ( END ) ;
void nbsps(bool& eof, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
           std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
           rt::text_ref errmes);
