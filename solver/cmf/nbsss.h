// The SUBSET statement of the Command file ("xsubset ..."), and the subset
// declarations that follow from a new declaration.
//
//   nbsss(eof, nbn, stp, enfn, enhd, 1, setelt, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, true, errmes);
//   // kxok: declaration nbn = numss added (small set in big set)
//   for (j = nbn; j <= numss; ++j) nbaddss(j, dfpostsim == 'n', added, errmes);
//
// Grammar: ["(" BY_ELEMENTS | BY_NUMBERS ")"] small IS SUBSET OF big
// [READ ELEMENT NUMBERS FROM FILE f HEADER "h" (BY_NUMBERS only)] ";".
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Parses one SUBSET statement; the declaration (entry numss+1, with its
// small and big set) is counted only when the statement had no error.
// `mmstel`, `setelt`: element names for a run without an element work file
// (unused: the work file is always open here).
void nbsss(bool& eof, std::int32_t& nbn, char& stp, std::int32_t& enfn, rt::text_ref enhd, std::int32_t mmstel,
           rt::text_array_view setelt, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// For declaration |thisssno| (A in B): declares A in every C that B is
// declared in, and every D declared in A in B, unless declared already.
// With thisssno > 0 each new declaration gets its statement after numig.
// Full tables grow.
void nbaddss(std::int32_t thisssno, bool ignorepostsimss, std::int32_t& numnewss, rt::text_ref errmes);
