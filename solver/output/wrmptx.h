// A set mapping written as one array of text data: a how-much-data line with
// the number of domain elements and a long name, then one line per domain
// element holding the codomain element's position ("i") or name ("c"), with
// a comment that says in words which element maps to which.
//
//    3 integer longname
//    "Mapping MAPA from REG(3) to COM(2)" ;
//   1         ! R1 maps to C1
//   2         ! R2 maps to C2
//
// The file is opened and positioned by the caller; `outun` 0 writes to the
// terminal.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The value of domain element k is mapint(mapisk + k); `elad`(s) is the
// position in `stel` of the first element name of set s (0 or less: the set
// has no element names).
void wrmptx(std::string_view wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t dmapi,
            rt::farray_view<std::int32_t, 1> mapint, std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn,
            std::int32_t mmnst, rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel,
            rt::text_ref errmes);
