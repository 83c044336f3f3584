/*
 * Writes a model's set types and subset tables to an open unit, either as named headers or as
 * sequential records. wrssmp checks the counts against the arrays, tallies the post-simulation
 * flags, writes the set types, and then takes one of two routes: the subset columns unchanged, or
 * the ordinary subsets alone with new set numbers and packed maps. wrssmpi8 narrows 8-byte tables
 * into 4-byte copies and hands them to wrssmp, so both share one layout. The columns go out in the
 * same order on both routes, which sequential reading relies on.
 */
#include "solver/model/subset_headers.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/print/sequential_items.h"
#include "solver/model/variable_tables.h"

namespace {

using sequential_items::kFill;
using sequential_items::stop;

constexpr char kSubsetHeadersName[] = "WRSSMP";

// One integer column of the subset headers: a header of `n` rows, or a group
// of data records of the sequential form.
void subset_headers_put_column(std::int32_t lunit, bool seq, std::int32_t mrecl, std::string_view header,
                               std::span<std::int32_t> v, std::int32_t n, std::string_view lname, rt::text_ref errmes) {
  // The array's length and the rows in use are passed separately, so an empty list can come as an
  // array of one with n = 0. The header name and long name serve only the header form, and mrecl
  // only the sequential form.
  const auto dim = static_cast<std::int32_t>(v.size());
  if (seq) {
    wr1i1b(lunit, dim, v, 1, n, mrecl, kFill, errmes);
  } else {
    putiv(lunit, header, v, dim, 1, n, 1, lname, errmes);
  }
}

constexpr std::string_view kSsls = "SSLTSN(NUMSS) - Subsets. Small set numbers";
constexpr std::string_view kSsbs = "SSBGSN(NUMSS) - Subsets. Big set numbers";
constexpr std::string_view kSsio = "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal";
constexpr std::string_view kSsms = "SSMPST(NUMSS) - Start position in SSMP of subset mappings";
constexpr std::string_view kSsmp = "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS";

// Views the first n entries without copying. The count is clamped to 0..a.size(), so n = 2 on a
// view of ten gives two entries and a negative n gives none.
std::span<std::int32_t> subset_headers_first(rt::farray_view<std::int32_t, 1> a, std::int64_t n) {
  return {a.data(), static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(n, a.size())))};
}

}  // namespace

void wrssmp(std::int32_t lunit, std::string_view writetype, const subset_tables<std::int32_t>& tables,
            const postsim_choice& postsim, rt::text_ref errmes) {
  // These names bind by position, not by name. Reordering or inserting a field in subset_tables or
  // postsim_choice shifts what each name means here, and fields of equal type would still compile.
  const auto& [mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, mmnst, numst, sttp, ssz, dssmp, nssmp, ssmp] = tables;
  const auto& [knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim, stpostsim, dimsspostsim, sspostsim] =
      postsim;
  kx_callinfo::scope ci(kSubsetHeadersName);
  sequential_items::record_lengths rl;
  const bool seq = sequential_items::sequential_form(kSubsetHeadersName, writetype, rl, errmes);
  // What the caller's tables must hold for the counts given.
  if (numst < 0 || numst > mmnst || sttp.size() < numst || ssz.size() < numst || numss < 0 || numss > mmnss ||
      ssltsn.size() < numss || ssbgsn.size() < numss || ssios.size() < numss || ssmpst.size() < numss ||
      nssmp < 0 || nssmp > dssmp || ssmp.size() < nssmp)
    stop(kSubsetHeadersName, "E-Set or subset arrays shorter than their counts", termination::prog_err_id, errmes);

  // Which sets and subsets are left out.
  const bool leave_out = knowpostsimsetssubsets && ignorepostsimsetssubsets;
  // Without leave_out these stay zero and false and the flag arrays are not read, so a caller that
  // keeps everything needs no valid flags.
  std::int32_t nordst = 0, nordss = 0;
  bool anyst = false, anyss = false;
  if (leave_out) {
    if (dimstpostsim < numst || stpostsim.size() < numst)
      stop(kSubsetHeadersName, "E-DimSTPostsim error", termination::prog_err_id, errmes);
    // A flag must be exactly 'n' or 'y'; anything else stops the run, which lets the later loops
    // test for 'n' alone.
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stpostsim(i) == 'n') ++nordst;
      else if (stpostsim(i) == 'y') anyst = true;
      else
        stop(kSubsetHeadersName, std::string("E-Unexpected STPostsim value:") + stpostsim(i), termination::prog_err_id,
             errmes);
    }
    if (sspostsim.size() < numss) stop(kSubsetHeadersName, "E-DimSSPostsim error", termination::prog_err_id, errmes);
    for (std::int32_t s = 1; s <= numss; ++s) {
      if (sspostsim(s) == 'n') ++nordss;
      else if (sspostsim(s) == 'y') anyss = true;
      else
        stop(kSubsetHeadersName, std::string("E-Unexpected SSPostsim value:") + sspostsim(s), termination::prog_err_id,
             errmes);
    }
  }
  (void)dimsspostsim;

  // Set types.
  std::vector<char> types;
  if (anyst) {
    // The room matches the number of 'n' flags just counted, so k stays within it. Types "nninn"
    // with flags "nnnyn" give nordst = 4 and "nnin". If every set is left out, one blank remains
    // as room and ntypes is 0.
    types.assign(static_cast<std::size_t>(std::max(nordst, 1)), ' ');
    std::size_t k = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stpostsim(i) == 'n') types[k++] = sttp(i);
    }
  } else {
    // Reached when no set is dropped, so all the letters are copied. With no sets a blank is added
    // so that the view below has an element to point at.
    types.assign(sttp.data(), sttp.data() + std::max(numst, 0));
    if (types.empty()) types.push_back(' ');
  }
  const std::int32_t ntypes = anyst ? nordst : numst;
  rt::text_array_view typev(types.data(), 1, static_cast<std::int64_t>(types.size()));
  if (seq) {
    sequential_items::write_name_record(kSubsetHeadersName, lunit, "STTP", errmes);
    wr1c1b(lunit, static_cast<std::int32_t>(types.size()), typev, 1, ntypes, rl.chars, kFill, errmes);
  } else {
    putcv(lunit, "STTP", typev, static_cast<std::int32_t>(types.size()), 1, ntypes, 1,
          "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)", errmes);
  }

  // Asking to leave entries out changes nothing when none is flagged. One flagged set is enough to
  // need the other route, even with no flagged subset, because the sets after it move down in
  // number.
  if (!leave_out || (!anyst && !anyss)) {
    // The subsets as they are. Empty lists still take their room of one.
    std::vector<std::int32_t> one(1, 0);
    // The counts by value: clang 14 takes no structured binding into a
    // lambda.
    const auto col = [&, numss = numss](rt::farray_view<std::int32_t, 1> a) {
      // The span may refer to the local vector, which outlives the calls below. The row count
      // passed beside it is still numss, so its single zero is room and not data.
      return numss > 0 ? subset_headers_first(a, numss) : std::span(one);
    };
    if (seq) sequential_items::write_name_record(kSubsetHeadersName, lunit, "SSI1", errmes);
    subset_headers_put_column(lunit, seq, rl.ints, "SSLS", col(ssltsn), numss, kSsls, errmes);
    subset_headers_put_column(lunit, seq, rl.ints, "SSBS", col(ssbgsn), numss, kSsbs, errmes);
    subset_headers_put_column(lunit, seq, rl.ints, "SSIO", col(ssios), numss, kSsio, errmes);
    subset_headers_put_column(lunit, seq, rl.ints, "SSMS", col(ssmpst), numss, kSsms, errmes);
    if (seq) sequential_items::write_name_record(kSubsetHeadersName, lunit, "SSMP", errmes);
    // The used part of the map is written whole and in place, so the start positions just written
    // need no adjustment.
    subset_headers_put_column(lunit, seq, rl.ints, "SSMP",
                              nssmp > 0 ? subset_headers_first(ssmp, nssmp) : std::span(one), nssmp, kSsmp, errmes);
    return;
  }

  // Renumbered: the ordinary subsets over the sets' order numbers.
  const auto room = static_cast<std::size_t>(std::max(nordss, 1));
  std::vector<std::int32_t> small(room, 0), big(room, 0), offset(room, 0), start(room, 0);
  {
    rt::farray<std::int32_t, 1> ordsetno(std::max(mmnst, 1));
    ngords(mmnst, numst, stpostsim, ordsetno, errmes);
    // Translates an original set number into its order number. The range test comes before the
    // lookup, and because every ordinary subset's small set passes through here, it also covers
    // the reads of ssz(ssltsn(s)) further down.
    const auto order_of = [&, numst = numst](std::int32_t set) {
      if (set < 1 || set > numst)
        stop(kSubsetHeadersName, "E-Unexpected set number " + std::to_string(set), termination::prog_err_id, errmes);
      return ordsetno(set);
    };
    std::size_t k = 0;
    for (std::int32_t s = 1; s <= numss && k < room; ++s) {
      if (sspostsim(s) != 'n') continue;
      // Only the two set numbers are translated; the offset is copied. With set 2 of three left
      // out, small set 3, big set 1 and offset 7 become 2, 1 and 7.
      small[k] = order_of(ssltsn(s)), big[k] = order_of(ssbgsn(s)), offset[k] = ssios(s);
      ++k;
    }
    if (static_cast<std::int32_t>(k) != nordss)
      stop(kSubsetHeadersName, "E-NumOrdSubsets2 problem", termination::prog_err_id, errmes);
  }
  // The start column has to wait until the maps are packed, but it still follows these three
  // directly, keeping the four integer groups together after their name record.
  if (seq) sequential_items::write_name_record(kSubsetHeadersName, lunit, "SSI1", errmes);
  subset_headers_put_column(lunit, seq, rl.ints, "SSLS", small, nordss, kSsls, errmes);
  subset_headers_put_column(lunit, seq, rl.ints, "SSBS", big, nordss, kSsbs, errmes);
  subset_headers_put_column(lunit, seq, rl.ints, "SSIO", offset, nordss, kSsio, errmes);

  // The maps of the ordinary subsets, packed. A small set of unknown size
  // has no map to copy: the run stops rather than write a map that is not
  // the subset's.
  std::int64_t nmap = 0;
  for (std::int32_t s = 1; s <= numss; ++s) {
    if (sspostsim(s) != 'n') continue;
    // Sizes are looked up by the original set number, since ssz is not renumbered. This first pass
    // only adds up the room for the packed map and refuses negative sizes before anything is
    // copied.
    const std::int32_t size = ssz(ssltsn(s));
    if (size < 0)
      stop(kSubsetHeadersName, "E-Negative size of small set of subset " + std::to_string(s), termination::prog_err_id,
           errmes);
    nmap += size;
  }
  std::vector<std::int32_t> map(static_cast<std::size_t>(std::max<std::int64_t>(nmap, 1)), 0);
  std::int32_t pos = 0;
  std::size_t k = 0;
  for (std::int32_t s = 1; s <= numss && k < room; ++s) {
    if (sspostsim(s) != 'n') continue;
    // Starts count from 1 while pos counts entries already packed. Sizes 2 and 3 give starts 1 and
    // 3 and leave pos at 5. The start is stored before the size test, so an empty small set still
    // gets one.
    start[k++] = pos + 1;
    const std::int32_t size = ssz(ssltsn(s));
    if (size <= 0) continue;
    // The last position is computed in 8 bytes so that the sum cannot overflow. Start 5 and size 2
    // end at 6, which fits nssmp = 6; size 3 would end at 7 and stop the run.
    if (ssmpst(s) < 1 || static_cast<std::int64_t>(ssmpst(s)) + size - 1 > nssmp)
      stop(kSubsetHeadersName, "E-Map of subset " + std::to_string(s) + " outside SSMP", termination::prog_err_id,
           errmes);
    // The source counts from 1 and the packed copy from 0. Map values are copied as they are,
    // without renumbering.
    for (std::int32_t e = 0; e < size; ++e) map[static_cast<std::size_t>(pos + e)] = ssmp(ssmpst(s) + e);
    pos += size;
  }
  subset_headers_put_column(lunit, seq, rl.ints, "SSMS", start, nordss, kSsms, errmes);
  if (seq) sequential_items::write_name_record(kSubsetHeadersName, lunit, "SSMP", errmes);
  subset_headers_put_column(lunit, seq, rl.ints, "SSMP", map, static_cast<std::int32_t>(nmap), kSsmp, errmes);
}

void wrssmpi8(std::int32_t lunit, std::string_view writetype, const subset_tables<std::int64_t>& tables,
              const postsim_choice& postsim, rt::text_ref errmes) {
  const std::int32_t numss = tables.numss;
  const std::int64_t dssmp = tables.dssmp, nssmp = tables.nssmp;
  const rt::farray_view<std::int64_t, 1> ssios = tables.ssios, ssmpst = tables.ssmpst, ssmp = tables.ssmp;
  static constexpr char kName[] = "WRSSMPI8";
  kx_callinfo::scope ci(kName);
  // Only the arrays narrowed here are checked; wrssmp checks the rest, set tables included,
  // against their counts.
  if (numss < 0 || ssios.size() < numss || ssmpst.size() < numss || nssmp < 0 || ssmp.size() < nssmp)
    stop(kName, "E-Subset arrays shorter than their counts", termination::prog_err_id, errmes);
  std::int32_t dssmp4 = 0, nssmp4 = 0;
  // The declared length is converted too, so one beyond 4 bytes stops the run even when few
  // entries are used.
  kxi8toi4(dssmp, dssmp4, errmes);
  kxi8toi4(nssmp, nssmp4, errmes);
  std::vector<std::int32_t> map(static_cast<std::size_t>(std::max<std::int64_t>(nssmp, 1)), 0);
  for (std::int64_t k = 1; k <= nssmp; ++k) kxi8toi4(ssmp(k), map[static_cast<std::size_t>(k - 1)], errmes);
  std::vector<std::int32_t> off(static_cast<std::size_t>(std::max(numss, 1)), 0), st(off.size(), 0);
  for (std::int32_t s = 1; s <= numss; ++s) {
    kxi8toi4(ssios(s), off[static_cast<std::size_t>(s - 1)], errmes);
    kxi8toi4(ssmpst(s), st[static_cast<std::size_t>(s - 1)], errmes);
  }
  // The views do not own their data: the vectors must live until wrssmp returns.
  const auto view = [](std::vector<std::int32_t>& v) {
    return rt::farray_view<std::int32_t, 1>(v.data(), static_cast<std::int64_t>(v.size()));
  };
  // The copies hold only what was converted: the map's declared length
  // becomes what is used of it.
  const subset_tables<std::int32_t> fours{tables.mmnss,
                                          numss,
                                          tables.ssltsn,
                                          tables.ssbgsn,
                                          view(off),
                                          view(st),
                                          tables.mmnst,
                                          tables.numst,
                                          tables.sttp,
                                          tables.ssz,
                                          std::min(dssmp4, static_cast<std::int32_t>(map.size())),
                                          nssmp4,
                                          view(map)};
  // The smaller of the two map lengths is passed on, so wrssmp still refuses a used count above
  // the declared one: dssmp 4 with nssmp 6 arrives as 4 against 6.
  wrssmp(lunit, writetype, fours, postsim, errmes);
}
