// Element names of a product set C = A x B: "a_b" names of at most 12
// characters, the first factor varying fastest. Where the factors' names are
// too long, a factor's names are coded as the upper-cased first letter of the
// factor's name, the element number and the name (com's element 12 becomes
// C12...), and the coded names must still differ in the characters kept.
//
// Names come from and go to the element work file on `eltun`, or, with
// `eltun` 0, the in-memory store `stel` (then long names "a.b" go to
// fvinc3::longstel as well). A clash gives `doneok` false with the clashing
// pair described; the caller reports it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void ngelpr(std::int32_t eltun, std::int64_t mmel, rt::farray_view<rt::ftext<12>, 1> stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view stnam3, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, std::int32_t& probsetno,
            std::int64_t& prben1, std::int64_t& prben2, rt::text_ref prbel1, rt::text_ref prbel2,
            rt::text_ref origprobelt1, rt::text_ref origprobelt2, rt::text_ref errmes);
