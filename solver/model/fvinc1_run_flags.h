// Run flags of module fvinc1 that say what the run settles while its
// statements run: whether a preliminary pass is to be done, and whether
// element names, set sizes and subsets are worked out at run time. The
// main program sets them before the first pass; the set statements and the
// element-name store read them. (`prelim` and `didpre` sit with the
// coefficient totals.)
#pragma once

#include <cstdint>

namespace fvinc1 {
// A preliminary pass is to be done.
inline bool dopre = false;
// Element names, set sizes and subsets are settled at run time.
inline bool runtel = false;
inline bool runtsz = false;
inline bool runtss = false;
// This pass calculates the coefficients by the formulas (1), or reads them
// back or does not need them (0); the equation-system driver organises the
// left-hand side only in a pass that calculates.
inline std::int32_t docbc = 1;

inline void reset_run_flags() {
  dopre = runtel = runtsz = runtss = false;
  docbc = 1;
}
}  // namespace fvinc1

// --- The terminal-data file: the unit of the Header Array work file that
// keeps the values typed at the terminal in the preliminary pass, so the
// first pass reads them back instead of prompting again (0: not open). ---
namespace fvinc1 {
inline std::int32_t rdtun = 0;
}  // namespace fvinc1
