// Which step solver the equation-system driver calls: the system's own LU
// path (`ngsim_kx::ngsim_opt`) while `usekxlu` holds, else the by-blocks
// path (`ngsim`). It starts true and the option statements ("KestranLU =
// YES|no ;") may switch it off before the first step.
#pragma once

namespace ngsim_kx {

inline bool usekxlu = true;

}  // namespace ngsim_kx
