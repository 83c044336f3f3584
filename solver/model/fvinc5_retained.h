// Lengths of the retained-component lists of a simulation (module fvinc5):
// the cumulatively-retained endogenous list (tcnlst) and the XAC-retained
// list (tsxlst), as chosen before the top of the Solution file is written
// and as held on the CND work file.
#pragma once

#include <cstdint>

namespace fvinc5 {
inline std::int32_t tcnlst = 0;
inline std::int32_t tsxlst = 0;
}  // namespace fvinc5
