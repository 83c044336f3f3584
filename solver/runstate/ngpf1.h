// Settings of the solve that the main program keeps for the whole run
// (COMMON /ngpf1/): pivot reuse between steps, CPU reports, iterative
// refinement, warnings about equations not satisfied well, the record
// lengths of the sequential writers, the pivot threshold of the sparse LU
// and whether the simulation is being given up.
#pragma once

#include <cstdint>

struct ngpf1_t {
  bool rupiv = false, rcpu = false, itref = false, wrnens = false, svslx = false;
  // Integers, reals and characters per data record of the "4b" form; the
  // main program sets them from the named settings "mmrli", "mmrlr" and
  // "mmrlch" before the first pass.
  std::int32_t mmi = 8000, mmr = 8000, mmc = 30000;
  // Pivot threshold U, chosen with the closure.
  float uma28 = 0.0F;
  // The simulation is given up once the closure is chosen.
  bool abtsim = false;
};
inline ngpf1_t ngpf1;
