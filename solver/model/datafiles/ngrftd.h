// Statements of each pass: before the formula blocks of a pass run, the do
// flag of every statement (`nbngcom1::doig`) and the needed flag of every
// coefficient (`nbngcom1::cscalc`) are worked out backwards from what the
// pass must produce (submatrices, updates, levels, writes, displays, files
// of coefficient values) to the reads and formulas behind them.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace pass_selection {

// The main program's settings for one call. The complementarity flags
// (/cplog1/ `cpdoac`, /cplog1a/ `cpfstpasdoneaccrun`) and the levels flag
// (/dolevl/ `dolev`) are read from their owners' state.
struct ngrftd_args {
  bool doalli = false;        // debug option 14: every read and coefficient formula
  std::int32_t axtun = 0;     // open Auxiliary Table file (header "CSRC")
  char inrtst = 'n';          // range test of initial values; 'n' none
  std::int32_t kstep = 1, kmstsl = 1, ksint = 1;
  bool dowr = true, dods = true, doas = true;
  bool wtalls = false, dsalls = false;
  bool pgdsim = true, doeq = true;
  std::int32_t numigo = 0;    // statements of the model itself; later ones are extra
  bool dodso = true, dowro = true, doaso = true;
  bool alluc1 = false, alluc2 = false;
  std::int32_t numucs = 0;
  bool slcasc = false;
};

// Rewrites doig (1..numig) and cscalc (1..numcs) from scratch.
void ngrftd(const ngrftd_args& a, rt::text_ref errmes);

}  // namespace pass_selection
