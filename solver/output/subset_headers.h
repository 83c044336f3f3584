// The set types and the model's subsets on the Solution and Equations files:
// STTP (one type letter per set), then per subset its small and big set
// (SSLS, SSBS), its offset for intertemporal sets (SSIO), the start of its
// map (SSMS) and the maps themselves (SSMP), in the header form ("ha") or
// the sequential form ("4b": "STTP", then "SSI1" with four groups of
// integers, then "SSMP"). With the post-simulation sets and subsets left
// out, the sets are renumbered among the ordinary sets and the maps of the
// ordinary subsets are packed one after another.
//
//   wrssmp(slnun, "ha", mmnss, numss, ssltsn, ssbgsn, ssiosi4, ssmpsti4, mmnst, numst, sttp, ssz, dssmpi4,
//          nssmpi4, ssmpi4, true, false, mmnst, stpostsim, mmnss, sspostsim, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void wrssmp(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int32_t, 1> ssios, rt::farray_view<std::int32_t, 1> ssmpst, std::int32_t mmnst,
            std::int32_t numst, rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> ssz,
            std::int32_t dssmp, std::int32_t nssmp, rt::farray_view<std::int32_t, 1> ssmp,
            bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, std::int32_t dimstpostsim,
            rt::farray_view<char, 1> stpostsim, std::int32_t dimsspostsim, rt::farray_view<char, 1> sspostsim,
            rt::text_ref errmes);

// As wrssmp for tables of 8-byte offsets, map starts and maps; a value
// beyond the 4-byte range stops the run before anything is written.
void wrssmpi8(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
              rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int32_t mmnst,
              std::int32_t numst, rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> ssz,
              std::int64_t dssmp, std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp,
              bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, std::int32_t dimstpostsim,
              rt::farray_view<char, 1> stpostsim, std::int32_t dimsspostsim, rt::farray_view<char, 1> sspostsim,
              rt::text_ref errmes);
