// What the step solver records about the condensed equation system: the
// condensed equation blocks on the Equations file (ngwcei) and, when the run
// asks for it, a Header Array file with the number of nonzeros of every
// submatrix of the condensed system (ngwceqinfo, "<smz file>-CEQNZ.har").
//
//   ngwcei(equn, t::numeq, t::eqstat, t::eqnam, t::neq, t::eqnind, t::deqstn, t::eqstn, t::eqlb, true,
//          t::mmnst, t::numst, t::stpostsim, errmes);
//   ngwceqinfo("ng", errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The condensed blocks (status "c") of the `numeq` equation blocks, with
// their argument sets (one flat list `eqstn`, block after block; with
// `ignorepostsimsets` renumbered among the sets that are not post-simulation
// sets), written through wreqi on `lunit` in the Equations file's write type.
void ngwcei(std::int32_t lunit, std::int32_t numeq, rt::farray_view<char, 1> eqstat, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqsz, rt::farray_view<std::int32_t, 1> eqnind, std::int32_t deqstn,
            rt::farray_view<std::int32_t, 1> eqstn, rt::text_array_view eqlb, bool ignorepostsimsets,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim, rt::text_ref errmes);

// The nonzero counts of the condensed system's submatrices (CNZ , with the
// names CENM, CVNM and the sizes NCQB, NCVB) when ngrun1::wrsmz is set.
void ngwceqinfo(std::string_view caller, rt::text_ref errmes);
