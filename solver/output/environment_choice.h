// The economic environment of a simulation: its closure and the pivot
// threshold of the sparse LU, chosen once in the first pass before the
// shocks are taken in.
//
//   ngen("ng", ngrun1::usoebc, prognv, ngpf1.mmi, ngpf1.mmr, ngpf1.mmc, ngun1.envun, false, ngpf1.uma28,
//        nglg1.luop, nglg1.savelu, ngun1.saveun, fvinc5::bgset1, fvinc5::sbset1, ngpf1.abtsim, kxcm::mmcmch,
//        kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true, errmes);
//
// It builds the argument and levels-name tables of the condensed and
// backsolved variables (module fvinc1) from the model's variables, lets the
// closure set-up choose the closure into the exogenous and endogenous lists
// (fvinc1::excmp, endcmp; fvinc5::exlst, endlst, texlst, tndlst), saves it
// when the Command file or the user asks, and settles the pivot threshold.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/cmtext/cmquery.h"

// `caller` "ng" or "fv". `usoebc`: the run starts from existing Equations
// and BCV files. `mmi`, `mmc`: record lengths of the Environment-file
// writer. `envun`: the unit of an old file read for the closure; `luop`
// says on return whether an old LU file stays open on it. `saveun` gets the
// unit of a file to be saved. `bigset`, `subset`: letter work arrays of
// fvinc5::mmncol entries. `abtsim` true: the simulation is given up (the
// user gave up, or there is nothing to simulate once the closure is saved).
void ngen(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t mmi, std::int32_t mmr,
          std::int32_t mmc, std::int32_t envun, bool ludecomposetranspose, float& uma28, bool& luop, bool& savelu,
          std::int32_t& saveun, rt::farray_view<char, 1> bigset, rt::farray_view<char, 1> subset, bool& abtsim,
          std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
          bool ssinav, rt::text_ref errmes);
