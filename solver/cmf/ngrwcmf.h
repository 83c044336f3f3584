// Reads the Command file into kxcm::cmflines, putting the command-line
// parameter values (-p0 .. -p9) in place of the markers <p0> .. <p9>, and
// writes the result to the new Command file named by -newcmf when given.
#pragma once

#include "solver/base/fixed_text.h"

// `thiscmfname`: the Command file; `newcmfname` (out): the new Command file
// written, blank when none.
void ngrwcmf(std::string_view thiscmfname, rt::text_ref newcmfname, rt::text_ref errmes);

namespace ngrwcmf_state {
// Some marker was found anywhere / before the comment of its line. Set once
// per run; read only by the closing messages.
inline bool foundparamorigfile = false;
inline bool foundparamnoncommentpart = false;
}  // namespace ngrwcmf_state
