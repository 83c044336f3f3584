// The step solver's choice of LU path: the system's own LU routines (true)
// or the by-blocks MA48/MA28 routines. The option statements set it before
// the first step.
#pragma once

namespace ngsim_kx {
inline bool usekxlu = true;
}  // namespace ngsim_kx
