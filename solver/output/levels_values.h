// Levels values of the variables that have them: which condensed-plus-
// backsolved variables have levels values (`nglevc`), their original values
// before the simulation (`ngorlv`) and their final values worked out from
// the cumulative solution (`ngfnlv`), and the copy of the cumulative
// solution into the variables' own storage for the post-simulation
// statements (`ngetsp`).
//
// The levels arrays hold one value per component of the variables with
// levels values only, in the order of the condensed-plus-backsolved
// variables; the cumulative solution holds one value per component of all
// of those variables.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `vclvc1(k)` "y" when condensed-plus-backsolved variable k has levels
// values, else "n"; `tlval` their total number of components.
void nglevc(std::int32_t mmnvc, std::int32_t numvc, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<std::int32_t, 1> vclev, std::int32_t mmnbvc,
            std::int32_t numbvc, rt::farray_view<char, 1> vclvc1, std::int32_t& tlval, rt::text_ref errmes);

// The original levels values from the model tables: a literal levels value
// or the current values of the levels coefficient.
void ngorlv(std::int32_t mmlval, rt::farray_view<float, 1> prelev, rt::text_ref errmes);

// The final levels values `pstlev` from the original ones and the
// cumulative solution `endsol` (`which` "post" with `jstpst`).
void ngfnlv(bool jstpst, std::string_view which, std::int32_t mmnvc, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> vclev, std::int32_t mmnbvc, rt::farray_view<char, 1> bvctp,
            rt::farray_view<float, 1> endsol, std::int32_t mmlval, rt::farray_view<float, 1> prelev,
            rt::farray_view<float, 1> pstlev, rt::text_ref errmes);

// The cumulative solution into the variables' storage (generated program)
// or into the results array `simres` (interpreting solver).
void ngetsp(std::int32_t mmnvc, std::int32_t numvc, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> vcwkst, std::int32_t mbncol, rt::farray_view<float, 1> endsol,
            std::int32_t dsmres, rt::farray_view<float, 1> simres, rt::text_ref errmes);
