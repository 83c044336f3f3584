// Reading the values of one coefficient, or of the part a read statement
// names, from a file open on a unit: a Header Array file ("h") or a text
// data file ("t").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Reads header `header` into the current values (`actp` "cs", allocated
// first when needed) or the update array ("uc") of coefficient `csno`.
// Per argument j (up to 7): `rdargeltno(j)` a fixed element, else the set
// `rdargsetno(j)` read over, the declared set or a subset of it (through a
// chain of subset declarations; an intertemporal subset by its offset); the
// values land at the positions of those elements. The header must hold
// exactly the values of the part read. `txoo` returns the text order option
// (blank for Header Array files). Failures stop naming the routine (15300).
void ngrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const rt::farray_view<std::int32_t, 1>& rdargsetno,
             const rt::farray_view<std::int32_t, 1>& rdargeltno, bool doingpostsim, std::string_view chstel,
             bool report, rt::text_ref txoo, rt::text_ref errmes);
