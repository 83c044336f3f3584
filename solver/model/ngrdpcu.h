// Reading the values of one coefficient from a file open on a unit (least
// form: the whole coefficient, "cs", from a Header Array file; the parts of
// a read statement and text files are built with the data actions).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Reads header `header` of the Header Array file on `readunit` ("h") into
// the current values of coefficient `csno` (`actp` "cs"), which must be
// allocated; `rdargsetno` must be the coefficient's own argument sets and
// `rdargeltno` all 0 (whole sets). The header must hold exactly the
// coefficient's array. Anything else stops naming the routine (15300).
void ngrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const rt::farray_view<std::int32_t, 1>& rdargsetno,
             const rt::farray_view<std::int32_t, 1>& rdargeltno, bool doingpostsim, std::string_view chstel,
             bool report, rt::text_ref txoo, rt::text_ref errmes);
