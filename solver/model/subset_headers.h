// The set types and the model's subsets on the Solution and Equations files:
// STTP (one type letter per set), then per subset its small and big set
// (SSLS, SSBS), its offset for intertemporal sets (SSIO), the start of its
// map (SSMS) and the maps themselves (SSMP), in the header form ("ha") or
// the sequential form ("4b": "STTP", then "SSI1" with four groups of
// integers, then "SSMP"). With the post-simulation sets and subsets left
// out, the sets are renumbered among the ordinary sets and the maps of the
// ordinary subsets are packed one after another.
//
//   wrssmp(slnun, "ha", {mmnss, numss, ssltsn, ssbgsn, ssiosi4, ssmpsti4, mmnst, numst, sttp, ssz, dssmpi4,
//          nssmpi4, ssmpi4}, {true, false, mmnst, stpostsim, mmnss, sspostsim}, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The model's sets and subsets as the writers take them: `mmnss` subsets
// of room, `numss` in use, each with its small and big set (ssltsn,
// ssbgsn), its offset and the start of its map (ssios, ssmpst, of width
// Off); `numst` sets of `mmnst`, their types (sttp) and sizes (ssz); and
// the maps, `nssmp` of `dssmp` entries (ssmp).
template <class Off>
struct subset_tables {
  std::int32_t mmnss = 0;
  std::int32_t numss = 0;
  rt::farray_view<std::int32_t, 1> ssltsn, ssbgsn;
  rt::farray_view<Off, 1> ssios, ssmpst;
  std::int32_t mmnst = 0;
  std::int32_t numst = 0;
  rt::farray_view<char, 1> sttp;
  rt::farray_view<std::int32_t, 1> ssz;
  Off dssmp = 0;
  Off nssmp = 0;
  rt::farray_view<Off, 1> ssmp;
};

// Which sets and subsets are the post-simulation ones ('y' in stpostsim,
// sspostsim; 'n' the ordinary ones), and whether they are known and left out.
struct postsim_choice {
  bool known = false;
  bool ignore = false;
  std::int32_t dimstpostsim = 0;
  rt::farray_view<char, 1> stpostsim;
  std::int32_t dimsspostsim = 0;
  rt::farray_view<char, 1> sspostsim;
};

void wrssmp(std::int32_t lunit, std::string_view writetype, const subset_tables<std::int32_t>& tables,
            const postsim_choice& postsim, rt::text_ref errmes);

// As wrssmp for tables of 8-byte offsets, map starts and maps; a value
// beyond the 4-byte range stops the run before anything is written.
void wrssmpi8(std::int32_t lunit, std::string_view writetype, const subset_tables<std::int64_t>& tables,
              const postsim_choice& postsim, rt::text_ref errmes);
