// Counts and pool lengths of the model tables that the Auxiliary Statement
// file gives and the Auxiliary Table file reader uses, where no table's
// allocator keeps them.
#pragma once

#include <cstdint>

namespace nbngcom1 {

// Entries in use of the argument-set pools of the coefficients, variables
// (`csstn`, `vcstn`) and of the coefficients-of-variables list (`csmvc`).
inline std::int32_t ncsstn = 0, nvcstn = 0, tcsmvc = 0;
// Entries in use of the occurrence lists (`eqoccinfo`; `vcoccinfo` and
// `vcoccsinfo`).
inline std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
// Length of the coefficients' restriction text (`csvrst`, header "TPCR").
inline std::int32_t tpcsvr = 0;

inline void reset_counts() { ncsstn = nvcstn = tcsmvc = topeqoccinfo = topvcoccinfo = tpcsvr = 0; }

}  // namespace nbngcom1
