// The table of the model's variables as the Solution and Equations files
// carry it (argument counts, argument sets, labels; for the backsolved
// system also status and value-price-quantity type), and the order numbers
// of the sets that count only the sets kept when the post-simulation sets
// are left out.
//
//   ngwcva("b", slnun, "ha", numvc, vcstat, vcnind, dvcstn, vcstn, vclb, false, mmnst, numst, stpostsim, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// ngords: `ordsetno`(i) is 0 for a set flagged "y" in `stpostsim`, else its
// position 1, 2, ... among the sets flagged "n"; any other flag stops.
void ngords(std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim,
            rt::farray_view<std::int32_t, 1> ordsetno, rt::text_ref errmes);

// ngwcva: `action` "c" writes VCNA, VCAR and VCLB of the condensed variables
// (status "c"); "b" those of the backsolved system (status "b" or "c"),
// then VCST and VPQT (one type letter per variable, from
// nbngcom1::vcvpqtype). `vcstn` holds every variable's argument sets one
// variable after another (`dvcstn` entries). With `ignorepostsimsets` the
// set numbers written are the order numbers of ngords.
void ngwcva(std::string_view action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            rt::farray_view<char, 1> vcstat, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, rt::text_array_view vclb, bool ignorepostsimsets,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim, rt::text_ref errmes);
