// Is set A a subset of set B, as far as the model's subset declarations say?
//
// `nbsmis` answers from a direct declaration; only the run-time subset
// checks of set building (stack name "MSSDEC declared in KXBAS1") also walk
// chains of declarations (A in C, C in B) with `nbsmns`, one step a call.
// The chain found stands in ssdecn(ssdcsk+1 ..); the caller's first ssdcsk
// entries are never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The stack name that asks `nbsmis` for the chain walk.
inline constexpr std::string_view kChainWalkStack = "MSSDEC declared in KXBAS1";

void nbsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            bool& answer, std::int32_t& level, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk,
            rt::farray_view<std::int32_t, 1> ssdecn, rt::text_ref errmes);

// One step of the depth-first walk over the chains of declarations that
// start at `setno`, lower declaration numbers first. Start with curlev 0.
void nbsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk, rt::farray_view<std::int32_t, 1> ssdecn,
            bool& found, rt::text_ref errmes);

// Whether `name` is a coefficient ('c', its number, its post-simulation
// flag) or a variable ('v'); a name that is both is the coefficient.
void nbsmcv(std::string_view name, bool& found, char& which, std::int32_t& pos, std::int32_t mmncs,
            std::int32_t numcs, rt::text_array_view csnam, std::int32_t mmnvc, std::int32_t numvc,
            rt::text_array_view vcnam, rt::text_ref postsimch, rt::text_ref errmes);
