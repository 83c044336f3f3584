// The program's side of the library's storage callbacks: install_storage
// (storage_engine.h) puts these five bodies into ngcallbacks::callbacks.
// The library calls them through its own ngal1cv2, ngda1c, ngctp, ngutp and
// ngvtp; the post-simulation flag entries stay empty (the library answers
// them from its tables).
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"
#include "solver/model/ngbas1.h"

namespace model_program::callbacks {

// Allocates (doalloc) coefficient csno unless it is allocated, then records
// csisallocated, cssize, csdim and csmult; without doalloc refills the
// allocated coefficient ("E-Expect CSNO to be allocated" otherwise).
void ngal1cv2(bool doalloc, bool doinit, std::int32_t csno, rt::text_ref errmes);
// Releases coefficient csno through dv_c6::ssda1c.
void ngda1c(std::int32_t csno, rt::text_ref errmes);
// Parks the four holders, then points one at coefficient csno: a
// character-valued one at its run of the character memory, any other
// through dv_c3::ssctp. Coefficients are 4-byte only: with
// ngbas1::usedoublec it stops.
void ngctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);
// Parks the two real holders and points prvalues<rank> at the (single)
// update array of csno; an update array not allocated stops.
void ngutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes);
// Parks the four holders and points prvalues<rank> at variable vcno's
// array; an array not allocated stops, and so does ngbas1::usedoublev.
void ngvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);

}  // namespace model_program::callbacks

// The text naming row eqnum of the equation system (equation and elements)
// in chr, its length in lchar: kxeqn0 over the model tables, with set sizes,
// element names and the equation table available and only the equations of
// status "c" counted.
void kxeqn1(std::int32_t eqnum, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
