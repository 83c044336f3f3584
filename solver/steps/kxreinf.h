// The set information of a report header whose dimensions are the argument
// sets of one model object (an equation block or a variable): per dimension
// the set's size, name, element status and the position of its element
// names; dimensions after the object's own get neutral entries.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The object's argument sets are setnoarray(setstartpos) ..
// setnoarray(setstartpos + acdim - 1). Entries 1 .. dimoutputarrays of the
// six outputs are filled; a capacity below `acdim` stops the run.
void kxreinf(std::int32_t acdim, std::int32_t setstartpos, std::int32_t dimsetnoarray,
             rt::farray_view<std::int32_t, 1> setnoarray, std::int32_t dimsetarrays,
             rt::farray_view<std::int32_t, 1> setsizearray, rt::text_array_view setnamearray,
             rt::text_array_view setelementstatusarray, rt::farray_view<std::int32_t, 1> setelementaddressarray,
             std::int32_t dimoutputarrays, rt::farray_view<std::int32_t, 1> hadimsizes, rt::text_array_view hasetnames,
             rt::farray_view<std::int32_t, 1> hasetnumbers, rt::text_array_view haelementstatus,
             rt::farray_view<std::int32_t, 1> haelementaddress, rt::farray_view<std::int32_t, 1> haelementnumbers,
             rt::text_ref errmes);
