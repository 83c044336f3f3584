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

// ---- memory estimates (set by ngmem1 and ngmem2) ----
// Bytes (single precision) of the run's arrays, set once and read by every
// total memory report: the two totals and the estimate of each phase.
inline float tmem1 = 0, tmem2 = 0, coeffmem = 0, updatedcoeffmem = 0, variablesmem = 0, formulasmem = 0,
             updatemem = 0, lusolvememexcmmnz = 0, backsolvemem = 0, extrapmem = 0, unshareablengmem1 = 0,
             submatricesmem = 0, mstsolmem = 0, sol1mem = 0, dimmvmem = 0, vnfgamem = 0;

inline void reset_memory_estimates() {
  tmem1 = tmem2 = coeffmem = updatedcoeffmem = variablesmem = formulasmem = updatemem = lusolvememexcmmnz = 0;
  backsolvemem = extrapmem = unshareablengmem1 = submatricesmem = mstsolmem = sol1mem = dimmvmem = vnfgamem = 0;
}
// ---- end of the memory estimates ----

// The work files of the shared-memory simulation: whether each is used, its
// unit, whether it is open and its name (the Solution file's stem with
// ".fak", ".mvk", ".s1k", ".msk", ".smk").
inline bool usefgawk = false, usemvwk = false, usesol1wk = false, usemstsolwk = false, usesimwk = false;
inline std::int32_t fgawkun = 0, mvwkun = 0, sol1wkun = 0, mstsolwkun = 0, simwkun = 0;
inline bool fgawkop = false, mvwkop = false, sol1wkop = false, mstsolwkop = false, simwkop = false;
inline rt::ftext<512> fgawkfil, mvwkfil, sol1wkfil, mstsolwkfil, simwkfil;
// The condensation work file's name (".cdk"; opened later), whether it has
// been written and whether the list of components retained for the
// extrapolation-accuracy file is on it.
inline rt::ftext<512> cndwkfil;
inline bool iscndwkfil = false;
inline bool slxoncndwk = false;

// Back to the start of a run: no work file used, open or named.
inline void reset_work_files() {
  usefgawk = usemvwk = usesol1wk = usemstsolwk = usesimwk = false;
  fgawkun = mvwkun = sol1wkun = mstsolwkun = simwkun = 0;
  fgawkop = mvwkop = sol1wkop = mstsolwkop = simwkop = false;
  fgawkfil = mvwkfil = sol1wkfil = mstsolwkfil = simwkfil = "";
  iscndwkfil = slxoncndwk = false;
}

// ---- memory held by coefficients (set by psimmod2::csucmemalloc) ----
// Bytes of the coefficients' values and of their updated-value arrays,
// the character stores counted with the values.
inline float coeffmemalloc = 0;
inline float updatedcoeffmemalloc = 0;
// ---- end of the coefficient-memory block ----
}  // namespace ngmemwf
