// The generated program's callbacks into its own tables. The generated
// program fills the table at start-up; an entry left empty falls back to the
// library's own answer over the model tables (nbngcom1).
//
//   char flag[1];  nbsssp(ssno, rt::text_ref(flag, 1), errmes);   // 'y' or 'n'
#pragma once

#include <cstdint>
#include <functional>

#include "solver/base/fixed_text.h"
#include "solver/model/ngbas1.h"

namespace ngcallbacks {

using flag_callback = std::function<void(std::int32_t number, rt::text_ref psimch, rt::text_ref errmes)>;

// Storage callbacks.
using alloc_callback = std::function<void(bool doalloc, bool doinit, std::int32_t csno, rt::text_ref errmes)>;
using number_callback = std::function<void(std::int32_t csno, rt::text_ref errmes)>;
using values_callback =
    std::function<void(std::int32_t number, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
                       ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes)>;
using update_callback = std::function<void(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp,
                                           ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes)>;

struct table {
  flag_callback nbsstp;  // post-simulation flag of a set
  flag_callback nbsssp;  // of a subset declaration
  flag_callback nbscsp;  // of a coefficient

  // --- Storage of the coefficients and variables (the generated program's
  // own arrays; the library has no answer of its own and stops when an
  // entry is empty) ---
  alloc_callback ngal1cv2;  // allocate and/or fill coefficient csno
  number_callback ngda1c;   // free coefficient csno
  values_callback ngctp;    // point the holders at a coefficient's current values
  update_callback ngutp;    // point cvrp or cvdp at a coefficient's update array
  values_callback ngvtp;    // point the holders at a variable's values
  // --- end of the storage callbacks ---
};
inline table callbacks;

inline void reset_state() { callbacks = {}; }

// The answers over nbngcom1's columns.
void default_nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes);
void default_nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes);
void default_nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes);

}  // namespace ngcallbacks

// Post-simulation flag ('y' or 'n') of set `setno` (<= 0: 'n'), subset
// declaration `ssno` and coefficient `csno`; any other stored value stops.
void nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes);
void nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes);
void nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes);

// --- Storage of the generated program, through the callbacks above ---
// With `doalloc`: allocates coefficient csno unless it is allocated, fills
// it by the initialisation rule and records its size and extents;
// otherwise it must be allocated and is refilled when `doinit` is set.
void ngal1cv2(bool doalloc, bool doinit, std::int32_t csno, rt::text_ref errmes);
// ngal1cv2 with both flags set.
void ngal1c(std::int32_t csno, rt::text_ref errmes);
// Frees coefficient csno (nothing when it is not allocated).
void ngda1c(std::int32_t csno, rt::text_ref errmes);
// Parks the four holders and points the one of the coefficient's type and
// pointer dimension at its current values; stops when not allocated.
void ngctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);
// Points cvrp or cvdp (by the update arrays' precision) at the update array
// of updated coefficient csno.
void ngutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, rt::text_ref errmes);
// Points the holder of the variables' precision at variable vcno's values.
void ngvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes);
