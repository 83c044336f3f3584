// The vector of one coefficient in the typed value store: made, freed or
// filled again, with the coefficient table's allocation flag, size, extents
// and position steps kept in step.
//
//   nbngcom1::all1fvvec("p", true, true, csno, errmes);   // make it, filled
//   nbngcom1::all1fvvec("d", true, false, csno, errmes);  // make it afresh
//   nbngcom1::all1fvvec("d", false, false, csno, errmes); // free it
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// The store is chosen by the coefficient's value type: "r" the double or the
// single store (ngbas1::usedoublec), "i" the integer store, "s" the
// character store (freed here, never made). "p": with doalloc make the
// vector unless it is there; without, it must be there. "d": free it, and
// with doalloc make it again. doinit fills a made vector with the
// initial value of /ngincf/ when that is switched on.
void all1fvvec(std::string_view action, bool doalloc, bool doinit, std::int32_t thiscsno, rt::text_ref errmes);

}  // namespace nbngcom1
