// Memory control around the statements of a data job. Before a statement
// the coefficient it computes is allocated when it is not in memory. After
// a statement, in the two low-memory modes (ngbas1::datamaniplowmem,
// datamanipminmem), every coefficient the statement used that no later
// statement of the pass needs is range-tested, written to the CVL file when
// one is wanted, and freed (never inside a loop; scalars and set mappings
// stay). In minimum-memory mode every statement ends with all its
// coefficients out of memory: a coefficient changed since it was last
// parked is saved to its own scratch Header Array file in
// ngbas1::progscratchdir first, and the next statement that needs it reads
// it back.
//
//   ngchmembefig(igno, errmes);  ...the statement...  ngchmemaftig(igno, errmes);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"

namespace memory_control {
// Per coefficient (index csno - 1): its scratch file has been written in
// this run; its values have changed since they were last written there.
struct State {
  std::vector<bool> scratch_written;
  std::vector<bool> unsaved;
};
inline State state;
inline void reset_state() { state = {}; }
}  // namespace memory_control

// Before statement `thisigno`.
void ngchmembefig(std::int32_t thisigno, rt::text_ref errmes);
// After statement `thisigno` (also after writes, displays, backsolves and
// updates). Does nothing in normal memory mode.
void ngchmemaftig(std::int32_t thisigno, rt::text_ref errmes);
// The scratch file of coefficient `thiscsno`: "w" writes its current values
// (the first write of the run creates the file exclusively, later ones
// replace it), "r" reads them back.
void ngrwcsscr(std::string_view action, std::int32_t thiscsno, rt::text_ref errmes);
// Shrinks the statement-execution work arrays (fvinc1b) to the largest set
// used before the simulation when no such set has more than 100 elements.
void ngchmmtog(rt::text_ref errmes);
