// The set statements of the model at run time: `ngst` settles the size of
// one set, places its element names in the element-name store and checks
// the store; `ngstrnk` orders the names of a set by values.
//
//   ngst("ng", igno, sertab, errmes);   // from the generated statement blocks
//
// Whether a statement acts depends on the pass (fvinc1::prelim, didpre,
// ngrun1::fstpas, psimmod1::postsimpass2): simulation statements act in the
// preliminary pass, or in the first pass when there is none; post-simulation
// statements in post-simulation pass 2. `sertab` true: names read from
// files must follow the Nimro naming rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void ngst(std::string_view caller, std::int32_t igno, bool sertab, rt::text_ref errmes);

// Writes the names of the ranked set (both stores, from `rankedsetelad`) in
// the order of `rankingvalues` (descending with `rankdown`), taken from the
// set ranked at `origsetelad`. Equal values keep kxrank's order.
void ngstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, rt::farray_view<rt::ftext<12>, 1> stel, rt::farray_view<float, 1> rankingvalues,
             rt::text_ref errmes);
