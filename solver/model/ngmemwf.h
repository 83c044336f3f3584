// Memory sharing of the simulation: whether the nonzero arrays (nzshm) and
// the coefficients (csshm) are shared between servants. Set from the
// Command file's "share_memory" statements; 0 until then.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace ngmemwf {
inline std::int32_t nzshm = 0;
inline std::int32_t csshm = 0;
inline std::int32_t vcshm = 0;
inline std::int32_t udcshm = 0;

// The work files of the shared-memory simulation: whether each is used, its
// unit, whether it is open and its name (the Solution file's stem with
// ".fak", ".mvk", ".s1k", ".msk", ".smk").
inline bool usefgawk = false, usemvwk = false, usesol1wk = false, usemstsolwk = false, usesimwk = false;
inline std::int32_t fgawkun = 0, mvwkun = 0, sol1wkun = 0, mstsolwkun = 0, simwkun = 0;
inline bool fgawkop = false, mvwkop = false, sol1wkop = false, mstsolwkop = false, simwkop = false;
inline rt::ftext<512> fgawkfil, mvwkfil, sol1wkfil, mstsolwkfil, simwkfil;
// The condensation work file's name (".cdk"; opened later).
inline rt::ftext<512> cndwkfil;

// Back to the start of a run: no work file used, open or named.
inline void reset_work_files() {
  usefgawk = usemvwk = usesol1wk = usemstsolwk = usesimwk = false;
  fgawkun = mvwkun = sol1wkun = mstsolwkun = simwkun = 0;
  fgawkop = mvwkop = sol1wkop = mstsolwkop = simwkop = false;
  fgawkfil = mvwkfil = sol1wkfil = mstsolwkfil = simwkfil = "";
}
// ---- memory held by coefficients (set by psimmod2::csucmemalloc) ----
// Bytes of the coefficients' values and of their updated-value arrays,
// the character stores counted with the values.
inline float coeffmemalloc = 0;
inline float updatedcoeffmemalloc = 0;
// ---- end of the coefficient-memory block ----
}  // namespace ngmemwf
