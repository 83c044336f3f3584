// The levels results of a simulation on the Solution file: which
// condensed-plus-backsolved variables have levels values ("LVOK"), where
// each one's values start ("PLEV"), and the original ("LEVB") and final
// ("LEVA") levels values. In the sequential form "4b" the file also gets
// the cumulative solution of all components ("LINS") and, under "STLV",
// three solutions (original, final, change) of the cumulatively-retained
// endogenous components named by the CND work file.
//
//   wrlsl4(slnun, "ha", "A", fvinc1::numbvc, fvinc1::vclvc1, fvinc5::mbncol, fvinc5::tbcol, fvinc5::endsol,
//          fvinc5::mmlval, fvinc5::tlval, fvinc5::prelev, fvinc5::pstlev, fvinc1::bvcncp, fvinc5::tcnlst,
//          fvinc5::mmcomp, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `whichtowrite`: "A" everything, "v" the flags (and in form "ha" the
// pointers), "L" the cumulative solution (form "4b" only), "b" the original
// and "a" the final levels values.
void wrlsl4(std::int32_t slnun, std::string_view writetype, std::string_view whichtowrite, std::int32_t numbvc,
            rt::farray_view<char, 1> vclvc1, std::int32_t mbncol, std::int32_t tbcol,
            rt::farray_view<float, 1> endsol, std::int32_t mmlval, std::int32_t tlval,
            rt::farray_view<float, 1> prelev, rt::farray_view<float, 1> pstlev,
            rt::farray_view<std::int32_t, 1> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp, rt::text_ref errmes);
