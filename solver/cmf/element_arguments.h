// Element names written as arguments of the extra statements ("c("food")").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Where element `eltnam` lies when it stands in the place of an index over
// set `exsetn`: `eltno` its number in set `elstno`. For a set with a fixed
// list the element must be in it (elstno = exsetn). For a set whose
// elements are settled at run time it is represented by a one-element set
// "S@<name>" that is a subset of `exsetn`: found again, or made with its set
// and subset statements. Both results are 0 after an error.
//
// Works on the model tables of nbngcom1 and the element work file on
// nbunits::eltun (fvinc1::tpstel records in use); the tables grow when full.
void nbscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno,
            char currentpostsim, std::int32_t infun, std::int32_t rdlno, std::int32_t sttok, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);
