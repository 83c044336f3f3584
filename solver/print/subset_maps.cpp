/*
 * Copies a window of elements between a big array and a packed vector, in either direction. The
 * arguments are checked first: array kind, vector size, window bounds, action and chain storage.
 * Then a counter with one digit per dimension walks the window, and each digit's position is led
 * through its subset chain to an index in the big array. The indices, weighted by the products of
 * the extents, add up to a flat position, while the packed side simply advances by one element per
 * step. Every refusal leaves its message in errmes and goes through the same error stop.
 */
#include "solver/print/subset_maps.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

constexpr std::string_view kSubsetMapsName = "NGTRICSS";
constexpr std::int32_t subset_maps_maxdim = 15;   // entries of the dimension arrays
constexpr std::int32_t maxloop = 9;   // dimensions walked

void subset_maps_stop(rt::text_ref errmes, std::string_view message) {
  hand_back(errmes, message);
  termination::error_stop(kSubsetMapsName, errmes, termination::kInternalError);
}

// Brings 64-bit sizes into the 32-bit range for the parameter report: 5000000000 becomes
// 2147483647, a negative size 0.
std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

}  // namespace

void ngtricss(std::string_view act, std::int32_t bignumdims, const packed_vectors& small,
              rt::farray_view<std::int64_t, 1> dimsmallarray, const layout_source& big,
              rt::farray_view<std::int64_t, 1> dimbigarray, rt::farray_view<std::int64_t, 1> bigstposarray,
              const subset_chains& chains, rt::text_ref errmes) {
  kx_callinfo::scope ci(kSubsetMapsName);
  // 1. The kind of the big array.
  const int nkinds = static_cast<int>(big.usesinglearray) + static_cast<int>(big.usedoublearray) +
                     static_cast<int>(big.useintarray) + static_cast<int>(big.usechararray);
  if (nkinds != 1) return subset_maps_stop(errmes, "E-Logicals problem");
  const bool chars = big.usechararray;
  const std::int32_t lentr = std::max(big.lenstringstoreadorwrite, 0);

  // 2. The small vector must hold the window.
  std::int64_t needed = 1;
  // All 15 counts enter the product, so dimensions not in use must hold 1, not 0. An overflow
  // saturates at INT64_MAX, which no real vector satisfies; a later zero count still brings the
  // product back to 0.
  for (std::int32_t i = 1; i <= subset_maps_maxdim; ++i) {
    const std::int64_t c = dimsmallarray(i);
    if (c < 0) return subset_maps_stop(errmes, "E-BS,DS,DB problem");
    if (__builtin_mul_overflow(needed, c, &needed)) needed = INT64_MAX;
  }
  if (chars && __builtin_mul_overflow(needed, std::int64_t{lentr}, &needed)) needed = INT64_MAX;
  std::int64_t available = 0;
  std::string_view name;
  if (big.useintarray) {
    available = std::min(small.dsivect, small.sivect.size());
    name = small.diname;
  } else if (chars) {
    available = std::min(small.dscvect, small.scvect.size());
    name = small.dcname;
  } else if (small.usesdvect) {
    available = std::min(small.dsdvect, small.sdvect.size());
    name = small.ddname;
  } else {
    available = std::min(small.dsvect, small.svect.size());
    name = small.dname;
  }
  // act is validated only in step 4, so an unknown action counts as "not from big" here and a
  // short vector is reported before it.
  const bool from_big = !act.empty() && act[0] == 'f';
  if (available < needed) {
    kx_output::kx_to_out_1('t', 0, "SIZE=" + std::to_string(needed) + ", RelevantSize=" + std::to_string(available));
    if (from_big && rt::trim(name) != "?") incpar(clamp32(needed), clamp32(available), name, errmes);
    return subset_maps_stop(errmes, "E-DSVECT/DSIVECT/DSCVECT problem");
  }

  // 3. Every window inside the big extents; a start above 1 only for one
  // chosen element.
  for (std::int32_t i = 1; i <= subset_maps_maxdim; ++i) {
    const std::int64_t c = dimsmallarray(i), s = bigstposarray(i), e = dimbigarray(i);
    // The test on s subtracts instead of adding s and c, which could overflow; c <= e is already
    // known by then. With extent 4 and count 1, start 4 passes (3 > 3 is false) and start 5 is
    // refused.
    if (s < 1 || c > e || s - 1 > e - c) return subset_maps_stop(errmes, "E-BS,DS,DB problem");
    if (s > 1 && c > 1) return subset_maps_stop(errmes, "E-BS,DS problem");
  }
  // 4. Action and dimensions.
  if (act.empty() || (act[0] != 'f' && act[0] != 't')) return subset_maps_stop(errmes, "E-ACT problem");
  if (bignumdims > maxloop) return subset_maps_stop(errmes, "E-Not implemented for BigNumDims>9");
  const std::int32_t nd = std::max(bignumdims, 0);
  // An empty window must leave here, because the loop in step 7 moves an element before it looks
  // at the counts.
  if (needed == 0) return;

  // 5. Where each dimension's chain begins; the chains must lie inside
  // their stores.
  std::array<std::int64_t, maxloop + 2> chainst{}, mult{}, cnt{}, stp{};
  std::int64_t steps = 0;
  for (std::int32_t d = 1; d <= maxloop; ++d) {
    // With nssmap 2, -1, 0 the chains begin after 0, 2 and 3 entries of ssmpsk, and steps ends at
    // 3. Widening before abs keeps the most negative 32-bit value from overflowing.
    chainst[d] = steps;
    steps += std::abs(std::int64_t{chains.nssmap(d)});
    cnt[d] = dimsmallarray(d);
    stp[d] = bigstposarray(d);
  }
  if (steps > std::min<std::int64_t>(chains.mxmpsk, chains.ssmpsk.size())) {
    kx_output::kx_to_out_1('t', 0, "MapSteps=" + std::to_string(steps) + ", MXMPSK=" + std::to_string(chains.mxmpsk));
    return subset_maps_stop(errmes, "E-SSMPSK problem");
  }
  // The flat position follows from the extents of the first `nd`
  // dimensions; those past them do not move it.
  mult[1] = 1;
  for (std::int32_t d = 1; d <= maxloop; ++d) {
    // A zero weight only removes the dimension from the flat position; its chain and index are
    // still checked by offset.
    if (d > nd) {
      mult[d] = 0;
      continue;
    }
    std::int64_t next = 0;
    // Extents 4, 3, 2 give weights 1, 4, 12, so element (2, 1, 2) lies at 1 + 0 + 12 + 1 = 14.
    if (__builtin_mul_overflow(mult[d], dimbigarray(d), &next)) return subset_maps_stop(errmes, "E-BS,DS,DB problem");
    if (d < maxloop) mult[d + 1] = next;
  }
  // The last position the big array's storage holds.
  std::int64_t maxflat = 0;
  if (chars) {
    // room is the space left for the start of the last string. With 48 characters, strings 12
    // apart, charstpos 3 and 4 characters to move, it is 48 - 2 - 4 = 42, and 42 / 12 + 1 = 4
    // strings fit. A negative room leaves maxflat at 0, which refuses every position.
    const std::int64_t room = std::min(big.sizechararray, big.chararray.size()) - (big.charstpos - 1) - lentr;
    if (big.charstpos >= 1 && room >= 0) maxflat = big.lenstringsinmemory <= 0 ? INT64_MAX : room / big.lenstringsinmemory + 1;
  } else if (big.useintarray) {
    maxflat = std::min(big.sizeintarray, big.intarray.size());
  } else if (big.usesinglearray) {
    maxflat = std::min(big.sizesinglearray, big.singlearray.size());
  } else {
    maxflat = std::min(big.sizedoublearray, big.doublearray.size());
  }
  const std::int64_t ssmpsz = std::min(chains.dssmp, chains.ssmp.size());
  const std::int64_t ssiosz = std::min<std::int64_t>(chains.mmnss, chains.ssios.size());

  // Position p of dimension d in the written set, taken through the chain,
  // as a big index; its contribution to the flat position.
  const auto offset = [&](std::int32_t d, std::int64_t p, std::int64_t& off) {
    const std::int32_t n = chains.nssmap(d);
    for (std::int32_t k = 1; k <= std::abs(n); ++k) {
      const std::int64_t entry = chains.ssmpsk(chainst[d] + k);
      if (n > 0) {
        std::int64_t at = 0;
        if (__builtin_add_overflow(entry, p, &at) || at < 1 || at > ssmpsz)
          return subset_maps_stop(errmes, "E-SSMP problem");
        p = chains.ssmp(at);
      } else {
        if (entry < 1 || entry > ssiosz || __builtin_add_overflow(p, chains.ssios(entry), &p))
          return subset_maps_stop(errmes, "E-SSIOS problem");
      }
    }
    std::int64_t idx = 0;
    // Step 3 checked the window before mapping; a chain can lead elsewhere, so the final index is
    // tested again.
    if (__builtin_add_overflow(p, stp[d] - 1, &idx) || idx < 1 || idx > dimbigarray(d)) {
      kx_output::kx_to_out_1('t', 0,
                             "Dim=" + std::to_string(d) + ", Index=" + std::to_string(idx) +
                                 ", DimBigArray=" + std::to_string(dimbigarray(d)));
      return subset_maps_stop(errmes, "E-Mapped position outside the big array");
    }
    off = (idx - 1) * mult[d];
  };

  // 6-7. The window, dimension 9 outermost; each dimension's chain is taken
  // once per step of its own loop. base[d] is the offset of dimensions d..9.
  float* bs = big.usesinglearray ? big.singlearray.data() : nullptr;
  double* bd = big.usedoublearray ? big.doublearray.data() : nullptr;
  std::int32_t* bi = big.useintarray ? big.intarray.data() : nullptr;
  char* bc = chars ? big.chararray.data() : nullptr;
  std::array<std::int64_t, maxloop + 2> pos{}, base{}, own{};
  // Runs downwards because base[d] builds on base[d + 1]; base[10] stays 0 and starts the sum.
  for (std::int32_t d = maxloop; d >= 1; --d) {
    pos[d] = 1;
    offset(d, 1, own[d]);
    base[d] = base[d + 1] + own[d];
  }
  std::int64_t s = 0;
  for (;;) {
    const std::int64_t flat = base[1] + 1;
    if (flat > maxflat) {
      kx_output::kx_to_out_1('t', 0, "Position=" + std::to_string(flat) + ", Size=" + std::to_string(maxflat));
      return subset_maps_stop(errmes, "E-Big array smaller than its extents");
    }
    const std::size_t b = static_cast<std::size_t>(flat - 1);
    if (from_big) {
      // s counts moved elements from 0, hence s + 1 for the 1-based views and s * lentr for
      // characters.
      if (bi) small.sivect(s + 1) = bi[b];
      else if (chars) std::memcpy(small.scvect.data() + s * lentr, bc + b * big.lenstringsinmemory + big.charstpos - 1,
                                  static_cast<std::size_t>(lentr));
      else if (small.usesdvect) small.sdvect(s + 1) = bs ? double{bs[b]} : bd[b];
      else small.svect(s + 1) = bs ? bs[b] : static_cast<float>(bd[b]);
    } else {
      if (bi) bi[b] = small.sivect(s + 1);
      else if (chars) std::memcpy(bc + b * big.lenstringsinmemory + big.charstpos - 1, small.scvect.data() + s * lentr,
                                  static_cast<std::size_t>(lentr));
      else if (bs) bs[b] = small.usesdvect ? static_cast<float>(small.sdvect(s + 1)) : small.svect(s + 1);
      else bd[b] = small.usesdvect ? small.sdvect(s + 1) : double{small.svect(s + 1)};
    }
    ++s;
    // Finds the lowest dimension that can still advance. For counts 2, 2 the positions run (1,1),
    // (2,1), (1,2), (2,2); when no dimension is left, the window is done.
    std::int32_t d = 1;
    while (d <= maxloop && pos[d] >= cnt[d]) ++d;
    if (d > maxloop) break;
    ++pos[d];
    offset(d, pos[d], own[d]);
    base[d] = base[d + 1] + own[d];
    // The dimensions below the advanced one restart at 1. They are redone from the top down, since
    // each base needs the updated one above it; higher dimensions keep their offsets.
    for (std::int32_t e = d - 1; e >= 1; --e) {
      pos[e] = 1;
      offset(e, 1, own[e]);
      base[e] = base[e + 1] + own[e];
    }
  }
}
