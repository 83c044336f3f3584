// The nine routine families through which the library (by way of the
// storage callbacks) and the main program reach the model's arrays by
// number. Numbers are served in blocks of 300: number n belongs to part
// (n - 1) / 300 + 1, and a refusal names the part's routine ("SSCTP2",
// "SSAL1C3", "SSUTP3") or, for a number outside every part, the family's
// ("SSCTP"). The update families have as many parts as the coefficient
// families, whether a part has update arrays or not.
//
// Only the main program calls ssaluc, ssdauc, ssalvc and ssdavc:
//   dv_u5::ssaluc(nbngcom1::mmnst, nbngcom1::ssz, kxmain1::errmes);
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/ngbas1.h"

// Points the component of the coefficient's element type and rank at its
// array (prvalues1..7 for reals, pivalues1..7 for integers); "E-Unexpected
// CSNO" (15500) for a number without an array.
namespace dv_c3 {
void ssctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);
}

// Allocates (`doalloc`) coefficient csno with extents from `ssz` and fills
// it (`doinit` and /ngincf/'s incflg) with incfrl (integers: truncated
// toward zero); without `doalloc` refills the array within the bounds of its
// allocation. A second allocation, a size that cannot be represented and a
// refused request stop with status 5014 (24200); a set that a fixed extent
// stands for must have its built-in size (15500). `mmnst` is not read.
namespace dv_c5 {
void ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, rt::farray_view<std::int32_t, 1> ssz,
            rt::text_ref errmes);
}

// Releases coefficient csno when nbngcom1::csisallocated says it is
// allocated, and clears the flag. A number outside the flag table is
// refused before the flag is read.
namespace dv_c6 {
void ssda1c(std::int32_t csno, rt::text_ref errmes);
}

// Points prvalues<rank> at coefficient csno's (single) update array.
namespace dv_u3 {
void ssutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes);
}

// Allocates every update array not allocated (the 8-byte twins when
// ngbas1::usedoubleu), then sets nbngcom1::csucisallocated of the updated
// coefficients whose array is allocated.
namespace dv_u5 {
void ssaluc(std::int32_t mmnst, rt::farray_view<std::int32_t, 1> ssz, rt::text_ref errmes);
}

// Frees every update array and twin; csucisallocated false for 1..numcs.
namespace dv_u6 {
void ssdauc(rt::text_ref errmes);
}

// Points prvalues<rank> at variable vcno's array; "E-Unexpected VCNO".
namespace dv_v3 {
void ssvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes);
}

// Allocates every variable array not allocated, each after ngtarsz2.
namespace dv_v5 {
void ssalvc(std::int32_t mmnst, rt::farray_view<std::int32_t, 1> ssz, rt::text_ref errmes);
}

// Frees every variable array.
namespace dv_v6 {
void ssdavc(rt::text_ref errmes);
}
