// Argument lists of coefficients and variables in the extra WRITE and
// DISPLAY statements: "c(i,"food")" with indices of the statement's
// quantifiers and element names in double quotes.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Reads the argument list (possibly empty) of coefficient ('c') or
// variable ('v') `cvno` in a statement of kind `igtype` ("wr", "ds"):
// `narg` arguments, each an index ('i' in isinel, its index number in
// ieint) or an element ('e', its element number in the set that holds it;
// that set goes to /nbsrwd1/ seteltisin). Each argument is checked against
// the declared set; with `ckastp`, `astp` says whether the list covers the
// whole object ('a') or not ('s'); with `ckallp` every active index must be
// used. `syer`: a syntax error ended the list. Index names are those of
// fvinc5::innam; the model tables are those of nbngcom1.
void nbsga(std::string_view igtype, std::int32_t cvno, char which, bool ckastp, bool ckallp, bool& eof, bool& syer,
           std::int32_t& narg, rt::farray_view<std::int32_t, 1> ieint, rt::farray_view<char, 1> isinel, char& astp,
           bool echinf, std::int32_t mmrec, std::int32_t& tprec, rt::text_array_view rec, std::int32_t mminsk,
           std::int32_t tpinsk, rt::farray_view<std::int32_t, 1> innisk, rt::farray_view<std::int32_t, 1> stnisk,
           rt::text_array_view inisk, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Whether an index over `setno` may stand where `exsetn` is expected, as far
// as intertemporal kind, element stem and fixed elements go; a mismatch is
// reported at `sttok`.
void nbsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             char currentpostsim, std::int32_t sttok, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
             rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
             rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);
