// Questions asked of the stored Command-file statements right after the
// Command file is read, before any of them is parsed: whether they state a
// closure, whether they state shocks and whether a shock can only be worked
// out from levels values (so that the shocks are taken in later in the
// first pass), and how many subtotals they ask for. The store is left as it
// was found: every statement taken while looking is given back.
//
//   bool doclos = false, doshck = false, isfnlv = false;
//   ngclos(doclos, doshck, isfnlv, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
//          errmes);
//   ngcsbt(true, fvinc1::pgdsim, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
//          fvinc5::nsubto, 400, ngdebg::debg, errmes);
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/cmtext/cmquery.h"

// `doclos`: there is a closure statement; `doshck`: there is a shock
// statement (looked for only when there is a closure statement);
// `isfnlv`: some shock needs levels values. An automatic homogeneity
// simulation still to be done sets all three.
void ngclos(bool& doclos, bool& doshck, bool& isfnlv, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm,
            cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// `nsubto`: the number of untaken statements whose first word is
// "subtotal", when a Command file is in use and the program simulates; 0
// otherwise. Debug option 81 prints the count.
void ngcsbt(bool iscmdf, bool pgdsim, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
            cm_ints cmen, std::int32_t ncm, std::int32_t& nsubto, std::int32_t mmdebg,
            rt::farray_view<std::int32_t, 1> debg, rt::text_ref errmes);
