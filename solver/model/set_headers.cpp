/*
 * Reads and writes the description of a model's sets in two file forms: "ha", with named headers,
 * and "4b", sequential records found by their name records. rdsts and wrsts carry names, sizes and
 * labels; rdste2 and wrstel carry statuses, element names and the addresses that tie a set to its
 * stretch of the shared name list. rdsts comes first when reading, since rdste2 takes the set
 * sizes, and in the sequential form the set count, as input. Contradictions between items stop the
 * run, while a required sequential item that is missing makes the reader return with avail false.
 * The writers can leave out post-simulation sets, and then work on compacted copies of the
 * caller's arrays.
 */
#include "solver/model/set_headers.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/how_much_data.h"
#include "solver/har/records_4b.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/print/sequential_items.h"
#include "solver/base/kxbas1_variables.h"

namespace {

constexpr std::string_view routine = "RDSTE2";

// What the file holds contradicts itself: the run stops naming the file
// and the header, with the reader's own message.
[[noreturn]] void damaged_in(std::string_view caller, std::int32_t unit, std::string_view header,
                             std::string_view message, rt::text_ref errmes) {
  errmes = message;
  // This call takes the unit and header before the caller's name, unlike the function around it.
  // Ending the process afterwards keeps the [[noreturn]] promise even if the report comes back.
  har_records::damaged_in(unit, header, caller, message);
  rt::end_process(rt::kExitError);
}
[[noreturn]] void set_headers_damaged(std::int32_t unit, std::string_view header, std::string_view message,
                                      rt::text_ref errmes) {
  damaged_in(routine, unit, header, message, errmes);
}

auto int_text(std::int64_t n) { return m_str::str_from_int(static_cast<std::int32_t>(n)); }

// Finds the name record `name` of a sequential file.
bool find_item(std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  bool found = false;
  // The search works with the shared tfilpb, which the sequential reads of the item's data are
  // given as well.
  psfils(unit, name, kxbas1_variables::state.tfilpb.ref(), found, errmes);
  return found;
}

// The number of values of the item whose name record was just found; the
// file stays at the start of the data.
std::int32_t item_count(std::int32_t unit, rt::text_ref errmes) {
  std::int32_t n = 0;
  rhmd1v2(unit, true, true, n, errmes);
  return n;
}

// A view of the one-character statuses as strings of length 1.
rt::text_array_view as_texts(rt::farray_view<char, 1> a) { return {a.data(), 1, a.size()}; }

}  // namespace

// On entry stsz must hold the set sizes. In the sequential form numst must hold the number of sets
// too, and is checked against the file; in the "ha" form it is overwritten from the file. On
// return eladfound tells whether elad was read or laid out here, and sizestel is the number of
// names found. The contents of the arrays count only when avail is true.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, rt::farray_view<std::int32_t, 1> stsz,
            rt::farray_view<std::int32_t, 1> elad, bool& eladfound, bool& avail, rt::farray_view<char, 1> stelst,
            std::int32_t mmel, std::string_view dname2, rt::text_array_view stel, std::int32_t& sizestel,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("RDSTE2");
  rt::ftext<2> rtype;
  if (knowreadtype) {
    rtype = readtype.substr(0, std::min<std::size_t>(readtype.size(), 2));
  } else {
    kxflwt("rd", lunit, rtype.ref(), errmes);
  }
  const bool ha = rtype == "ha", seq = rtype == "4b";
  // The outputs are cleared before the first early return, so a caller that gets control back
  // halfway sees avail false.
  avail = false;
  eladfound = false;
  sizestel = 0;
  // A read type of neither form reads nothing.
  if (!ha && !seq) {
    model_stops::stop(routine, errmes, "E-Unexpected ReadType:" + std::string(rtype.view()), termination::prog_err_id);
  }
  // The caller's arrays must hold what the capacities promise.
  if (stsz.size() < mmnst || elad.size() < mmnst || stelst.size() < mmnst || stel.size() < mmel) {
    model_stops::stop(routine, errmes, "E-Arrays shorter than MMNST/MMEL", termination::prog_err_id);
  }
  rt::ftext<70> lname;

  // Statuses.
  std::int32_t n1 = 0;
  if (seq) {
    if (!find_item(lunit, "ELST", errmes)) return;
    r1c1bd(lunit, mmnst, dname, as_texts(stelst), 1, n1, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
    if (n1 != numst) set_headers_damaged(lunit, "ELST", "N1 /= NUMST", errmes);
  } else {
    std::int32_t ndata = 0;
    // The count on file goes to incpar together with the capacity before getcvn stores a status.
    hahmd1(lunit, "ELST", ndata, errmes);
    incpar(ndata, mmnst, dname, errmes);
    std::int32_t chl = 0;
    getcvn(lunit, "ELST", as_texts(stelst), mmnst, 1, n1, chl, lname.ref(), errmes);
    // A status is one character and is stored in an array of single characters, so another text
    // length cannot be accepted.
    if (chl != 1) set_headers_damaged(lunit, "ELST", "E-NCRead problem", errmes);
    numst = n1;
  }
  // The loops below run to numst over arrays that were checked for mmnst entries. In the
  // sequential form numst came from the caller, so it has not been compared with the capacity
  // before.
  if (numst > mmnst) incpar(numst, mmnst, dname, errmes);

  // Addresses: from ELAD, or laid out over the sets with known elements.
  std::int32_t nelad = 0;
  if (seq) {
    eladfound = find_item(lunit, "ELAD", errmes);
    if (eladfound) {
      r1i1bd(lunit, mmnst, dname, {elad.data(), static_cast<std::size_t>(mmnst)}, 1, nelad, "    ",
             kxbas1_variables::state.tfilpb.ref(), errmes);
    }
  } else {
    rhmdv2(lunit, "ha", "ELAD", false, eladfound, nelad, errmes);
    if (eladfound) {
      if (nelad != numst) set_headers_damaged(lunit, "ELAD", "E-ELAD and ELST differ in length", errmes);
      std::int32_t nr = 0, nc = 0;
      getivn(lunit, "ELAD", {elad.data(), static_cast<std::size_t>(mmnst)}, mmnst, 1, nr, nc, lname.ref(), errmes);
    }
  }
  // For the "ha" form this was settled before the addresses were read; here the test serves the
  // sequential form, where the count is known only after reading.
  if (eladfound && nelad != numst) set_headers_damaged(lunit, "ELAD", "E-ELAD and ELST differ in length", errmes);
  if (!eladfound) {
    // Example: sizes 3, 0, 2 with statuses k, u, k give the addresses 1, 0, 4. A set of status 'u'
    // takes no room and gets address 0, which the range test further down skips.
    std::int32_t next = 1;
    for (std::int32_t i = 1; i <= numst; ++i) {
      // A negative size would move the next address backwards. It is refused only where addresses
      // are laid out; with ELAD on file such a set is passed over below.
      if (stsz(i) < 0) model_stops::stop(routine, errmes, "E-Expect STSZ at least zero", termination::prog_err_id);
      if (stelst(i) == 'k') {
        elad(i) = next;
        next += stsz(i);
      } else if (stelst(i) == 'u') {
        elad(i) = 0;
      } else {
        set_headers_damaged(lunit, "ELST", std::string("E-Unexpected STELST:") + stelst(i), errmes);
      }
    }
  }

  // Names.
  const bool stelhere = ha || find_item(lunit, "STEL", errmes);
  if (stelhere) {
    std::int32_t nfound = 0;
    if (ha) {
      hahmd1(lunit, "STEL", nfound, errmes);
    } else {
      nfound = item_count(lunit, errmes);
    }
    sizestel = nfound;
    // Summed in 64 bits, because sizes that each fit in 32 bits can add up to more. The file may
    // hold more names than this, but not fewer.
    std::int64_t expect = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz(i) >= 0 && stelst(i) == 'k') expect += stsz(i);
    }
    if (nfound < expect) {
      kx_output::kx_to_out_4('t', 0, "NEltExpect=", int_text(expect), ", NEltFound=", int_text(nfound));
      set_headers_damaged(lunit, "STEL", "E-NEltExpect too large", errmes);
    }
    if (mmel < nfound) {
      kx_output::kx_to_out_4('t', 0, "MMEL=", int_text(mmel), ", NEltFound=", int_text(nfound));
      set_headers_damaged(lunit, "STEL", "E-MMEL not large enough", errmes);
    }
    std::int32_t nread = 0;
    if (ha) {
      std::int32_t chl = 0;
      getcvn(lunit, "STEL", stel, mmel, 1, nread, chl, lname.ref(), errmes);
    } else {
      r1c1bd(lunit, mmel, dname2, stel, 1, nread, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
    }
    // Addresses laid out above are consecutive and end at the expected number of names, which was
    // just checked. Those from the file can point elsewhere: address 4 with size 3 reaches name 6,
    // so STEL must have at least 6 names.
    if (eladfound) {
      for (std::int32_t i = 1; i <= numst; ++i) {
        if (stelst(i) != 'k' || stsz(i) < 0 || elad(i) <= 0) continue;
        if (static_cast<std::int64_t>(elad(i)) + stsz(i) - 1 > nfound) {
          kx_output::kx_to_out_2('t', 0, "Set number ", int_text(i));
          set_headers_damaged(lunit, "STEL", "E-Not room for elements of set in STEL", errmes);
        }
      }
    }
  } else {
    // Sequential file without STEL: one group of names per set, "E001" ...
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz(i) < 0 || stelst(i) != 'k') continue;
      // The group name has room for three digits. Beyond 999 the padding length 3 - size would
      // also wrap around, being unsigned.
      if (i > 999) {
        kx_output::kx_to_out_2('t', 0, "Unable to write header Eddd for set ", int_text(i));
        model_stops::stop(routine, errmes, "E - too many sets ", termination::prog_err_id);
      }
      std::string group = std::to_string(i);
      // Pads the set number with zeros: set 7 becomes "E007" and set 42 "E042".
      group = "E" + std::string(3 - group.size(), '0') + group;
      if (!find_item(lunit, group, errmes)) return;
      if (elad(i) < 1) set_headers_damaged(lunit, group, "E-Unexpected ELAD", errmes);
      // The last position the group fills is compared with the capacity before reading: address 4
      // and size 3 need mmel to be at least 6.
      incpar(elad(i) + stsz(i) - 1, mmel, dname2, errmes);
      std::int32_t nread = 0;
      r1c1bd(lunit, mmel, dname2, stel, elad(i), nread, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
      if (nread != stsz(i)) set_headers_damaged(lunit, group, "N1 /= STSZ(I)", errmes);
      // Counts the names read, not the highest position filled, so gaps between the sets are not
      // included.
      sizestel += nread;
    }
  }
  avail = true;
}

namespace {

using sequential_items::kFill;
using sequential_items::record_lengths;

// Which sets the writers describe. `copies`: the post-simulation sets are
// left out and at least one set is one, so the headers hold the `ordinary`
// sets only.
struct set_selection {
  bool copies = false;
  // To be used only with copies set. It stays 0 when scan_postsim returns without looking at the
  // statuses, even though there may be sets to write.
  std::int32_t ordinary = 0;
};

// Statuses n, y, n give copies true and ordinary 2. With n throughout copies stays false, and the
// writers use the caller's arrays as they are. The early return comes before the array check, so
// stpostsim may be short when it is not needed.
set_selection scan_postsim(std::string_view caller, bool knowpostsimsets, bool ignorepostsimsets,
                           std::int32_t numst, std::int32_t dimstpostsim, rt::farray_view<char, 1> stpostsim,
                           rt::text_ref errmes) {
  set_selection s;
  if (!knowpostsimsets || !ignorepostsimsets) return s;
  if (dimstpostsim < numst || stpostsim.size() < numst)
    sequential_items::stop(caller, "E-DimSTPostsim error", termination::prog_err_id, errmes);
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (stpostsim(i) == 'n') {
      ++s.ordinary;
    } else if (stpostsim(i) == 'y') {
      s.copies = true;
    } else {
      sequential_items::stop(caller, std::string("E-Unexpected STPostsim value:") + stpostsim(i),
                             termination::prog_err_id, errmes);
    }
  }
  return s;
}

// The caller's per-set arrays must hold the sets described.
void check_set_arrays(std::string_view caller, std::int32_t numst, std::int32_t mmnst,
                      std::initializer_list<std::int64_t> sizes, rt::text_ref errmes) {
  // The arrays are measured against mmnst, not numst, because the writers pass mmnst on as the
  // dimension of the data.
  bool fits = numst >= 0 && numst <= mmnst;
  for (const std::int64_t n : sizes) fits = fits && n >= mmnst;
  if (!fits) sequential_items::stop(caller, "E-Set arrays shorter than NUMST", termination::prog_err_id, errmes);
}

// The vector must not be empty, since front() is used; the callers make room for at least one
// entry. The view points into the vector, which must stay alive and unresized while it is in use.
template <std::size_t N>
rt::text_array_view texts_of(std::vector<rt::ftext<N>>& v) {
  return {v.front().data(), N, static_cast<std::int64_t>(v.size())};
}

}  // namespace

void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> stsz, rt::text_array_view stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
           rt::farray_view<char, 1> stpostsim, rt::text_ref errmes) {
  static constexpr char kRname[] = "WRSTS";
  kx_callinfo::scope ci(kRname);
  record_lengths rl;
  const bool seq = sequential_items::sequential_form(kRname, writetype, rl, errmes);
  const set_selection sel =
      scan_postsim(kRname, knowpostsimsets, ignorepostsimsets, numst, dimstpostsim, stpostsim, errmes);
  check_set_arrays(kRname, numst, mmnst, {stnam.size(), stsz.size(), stlb.size()}, errmes);

  rt::text_array_view names = stnam, labels = stlb;
  std::span<std::int32_t> sizes = sequential_items::span_of(stsz);
  std::int32_t n = numst, dim = mmnst;
  std::vector<rt::ftext<12>> cnames;
  std::vector<rt::ftext<80>> clabels;
  std::vector<std::int32_t> csizes;
  if (sel.copies) {
    // At least one entry is kept even when no ordinary set remains, so that texts_of has an
    // element to point at; n still becomes 0.
    const auto room = static_cast<std::size_t>(std::max(sel.ordinary, 1));
    cnames.resize(room), clabels.resize(room), csizes.assign(room, 0);
    std::size_t k = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stpostsim(i) != 'n') continue;
      if (k == room) break;
      cnames[k] = stnam(i).view(), clabels[k] = stlb(i).view(), csizes[k] = stsz(i);
      ++k;
    }
    // The scan and this copy count the same statuses, and n is taken from the scan, so the two
    // must agree before anything is written.
    if (static_cast<std::int32_t>(k) != sel.ordinary)
      sequential_items::stop(kRname, "E-NumOrdSets problem", termination::prog_err_id, errmes);
    names = texts_of(cnames), labels = texts_of(clabels), sizes = csizes;
    n = sel.ordinary, dim = static_cast<std::int32_t>(room);
  }

  if (seq) {
    // rdsts looks the items up in this same order: names, sizes, labels.
    sequential_items::write_name_record(kRname, lunit, "STNM", errmes);
    wr1c1b(lunit, dim, names, 1, n, rl.chars, kFill, errmes);
    sequential_items::write_name_record(kRname, lunit, "STSZ", errmes);
    wr1i1b(lunit, dim, sizes, 1, n, rl.ints, kFill, errmes);
    sequential_items::write_name_record(kRname, lunit, "STLB", errmes);
    wr1c1b(lunit, dim, labels, 1, n, rl.chars, kFill, errmes);
    return;
  }
  // The sizes are called "SSZ " here, with a trailing blank to make four characters, but "STSZ" in
  // the sequential form. The widths 12 and 80 are the ones rdsts insists on when reading.
  putcv(lunit, "STNM", names, dim, 1, n, 12, "STNAM(NUMST) - names of the sets", errmes);
  putiv(lunit, "SSZ ", sizes, dim, 1, n, 1, "SSZ(NUMST) - sizes of the sets", errmes);
  putcv(lunit, "STLB", labels, dim, 1, n, 80, "STLB(NUMST) - labelling information for the sets", errmes);
}

void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> stsz, rt::farray_view<char, 1> stelst, std::int32_t mmel,
            rt::text_array_view stel, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
            rt::farray_view<char, 1> stpostsim, bool writeelad, rt::farray_view<std::int32_t, 1> elad,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "WRSTEL";
  kx_callinfo::scope ci(kRname);
  record_lengths rl;
  const bool seq = sequential_items::sequential_form(kRname, writetype, rl, errmes);
  const set_selection sel =
      scan_postsim(kRname, knowpostsimsets, ignorepostsimsets, numst, dimstpostsim, stpostsim, errmes);
  // elad must be long enough even when writeelad is false, because the names are located through
  // it in both the group records and the compacted list.
  check_set_arrays(kRname, numst, mmnst, {stsz.size(), stelst.size(), elad.size()}, errmes);
  if (mmel < 0 || stel.size() < mmel)
    sequential_items::stop(kRname, "E-STEL shorter than MMEL", termination::prog_err_id, errmes);
  // Without copies every set counts as ordinary, and stpostsim is not touched; it need not hold
  // anything then.
  const auto ordinary = [&](std::int32_t i) { return !sel.copies || stpostsim(i) == 'n'; };

  // Statuses.
  std::vector<char> cstatus;
  rt::text_array_view statuses = as_texts(stelst);
  std::int32_t n = numst, dim = mmnst;
  if (sel.copies) {
    cstatus.assign(static_cast<std::size_t>(std::max(sel.ordinary, 1)), ' ');
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= numst && k < static_cast<std::int32_t>(cstatus.size()); ++i) {
      if (ordinary(i)) cstatus[static_cast<std::size_t>(k++)] = stelst(i);
    }
    if (k != sel.ordinary) sequential_items::stop(kRname, "E-NumOrdSets problem", termination::prog_err_id, errmes);
    statuses = rt::text_array_view(cstatus.data(), 1, static_cast<std::int64_t>(cstatus.size()));
    n = sel.ordinary, dim = static_cast<std::int32_t>(cstatus.size());
  }
  if (seq) {
    sequential_items::write_name_record(kRname, lunit, "ELST", errmes);
    wr1c1b(lunit, dim, statuses, 1, n, rl.chars, kFill, errmes);
  } else {
    putcv(lunit, "ELST", statuses, dim, 1, n, 1,
          "STELST(NUMST) - whether sets have known elements (k means known)", errmes);
  }

  // The number of names in STEL and, in the sequential form, one group of
  // names per set with known elements.
  std::int64_t count = 0;
  // Stands in for a missing address. If elad is 0 for sets of sizes 3 and 2, their names are taken
  // from positions 1 and 4.
  std::int32_t position = 1;
  const bool keeps_postsim = knowpostsimsets && !ignorepostsimsets;
  for (std::int32_t i = 1; i <= numst; ++i) {
    const std::int32_t size = stsz(i);
    if (size >= 0 && stelst(i) == 'k') {
      if (ordinary(i)) count += size;
      if (seq) {
        if (i > 999) {
          kx_output::kx_to_out_2('t', 0, "Unable to write header Eddd for set ", int_text(i));
          sequential_items::stop(kRname, "E - too many sets ", termination::prog_err_id, errmes);
        }
        std::string group = std::to_string(i);
        group = "E" + std::string(3 - group.size(), '0') + group;
        // The names are the set's own, where its address says they stand;
        // counting positions over the sets written here would hand a set
        // the room a post-simulation set keeps before it.
        const std::int32_t first = elad(i) > 0 ? elad(i) : position;
        // Computed in 64 bits, so a large address cannot wrap around and slip under mmel. An empty
        // set reads no names and is exempt; it is written from position 1 with a count of 0.
        if (size > 0 && static_cast<std::int64_t>(first) + size - 1 > mmel)
          sequential_items::stop(kRname, "E-Elements of set " + std::to_string(i) + " outside STEL",
                                 termination::prog_err_id, errmes);
        sequential_items::write_name_record(kRname, lunit, group, errmes);
        wr1c1b(lunit, mmel, stel, size > 0 ? first : 1, size, rl.chars, kFill, errmes);
        position += size;
      }
    }
    // A post-simulation set that is kept may have no size yet, shown as a negative one, but
    // already own a place in STEL. The room reserved for it, from stszub, goes into the count so
    // that STEL covers it.
    if (writeelad && keeps_postsim && stelst(i) == 'k' && size < 0 && elad(i) > 0) {
      if (nbngcom1::stszub.size() < i)
        sequential_items::stop(kRname, "E-STSZUB shorter than NUMST", termination::prog_err_id, errmes);
      count += nbngcom1::stszub(i);
    }
  }
  // Written from its first name, STEL must reach every name an address in
  // ELAD points at: a post-simulation set that filled less than the room it
  // kept leaves a gap, and the sets after it would otherwise lose their
  // last names.
  if (!sel.copies && writeelad) {
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stelst(i) != 'k' || elad(i) < 1 || stsz(i) < 0) continue;
      // Example: a set of 2 names at address 1 with room for 5, then a set of 3 names at address
      // 6. The sizes add up to 5, but the last name stands at 6 + 3 - 1 = 8, so 8 names are
      // written.
      count = std::max<std::int64_t>(count, static_cast<std::int64_t>(elad(i)) + stsz(i) - 1);
    }
  }
  if (mmel > 0 && stel.elem_len() != 12)
    sequential_items::stop(kRname, "E-Unexpected size of STEL(1)", termination::prog_err_id, errmes);
  // Once the count is within mmel it also fits in 32 bits, which the conversions below rely on.
  if (count > mmel) sequential_items::stop(kRname, "E-NumEltToWrite problem", termination::prog_err_id, errmes);

  // The names.
  if (!sel.copies) {
    sequential_items::put_texts(kRname, lunit, seq, rl, "STEL", stel, mmel, static_cast<std::int32_t>(count), 12,
                                "STEL array", errmes);
  } else {
    std::vector<rt::ftext<12>> cnames(static_cast<std::size_t>(std::max<std::int64_t>(count, 1)));
    std::int64_t k = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stelst(i) != 'k' || !ordinary(i)) continue;
      const std::int32_t size = stsz(i);
      // The counting loop passed over negative sizes, so such a set would have no room in cnames.
      if (size < 0) sequential_items::stop(kRname, "E-STSZ should not be negative here", termination::prog_err_id, errmes);
      if (size == 0) continue;
      if (k + size > count || elad(i) < 1 || static_cast<std::int64_t>(elad(i)) + size - 1 > mmel)
        sequential_items::stop(kRname, "E-NumEltToWrite2 problem", termination::prog_err_id, errmes);
      // Closes the gaps: names are taken from the set's own address and appended without a break,
      // which is why the old addresses cannot be written with this list.
      for (std::int32_t e = 0; e < size; ++e) cnames[static_cast<std::size_t>(k++)] = stel(elad(i) + e).view();
    }
    if (k != count) sequential_items::stop(kRname, "E-NumEltToWrite2 problem", termination::prog_err_id, errmes);
    sequential_items::put_texts(kRname, lunit, seq, rl, "STEL", texts_of(cnames),
                                static_cast<std::int32_t>(cnames.size()), static_cast<std::int32_t>(count), 12,
                                "STEL array", errmes);
  }

  if (!writeelad) return;
  if (!sel.copies) {
    sequential_items::put_ints(kRname, lunit, seq, rl, "ELAD", sequential_items::span_of(elad), mmnst, numst,
                               "ELAD array", errmes);
    return;
  }
  // Addresses in the STEL just written: consecutive over the ordinary sets
  // with known elements, 0 for a set whose elements are not known, as the
  // readers lay them out when a file has no ELAD.
  std::vector<std::int32_t> celad(static_cast<std::size_t>(std::max(sel.ordinary, 1)), 0);
  // k moves on for every ordinary set, next only for sets with known elements: statuses k, u, k
  // with sizes 3, 0, 2 give 1, 0, 4.
  std::int32_t k = 0, next = 1;
  for (std::int32_t i = 1; i <= numst && k < static_cast<std::int32_t>(celad.size()); ++i) {
    if (!ordinary(i)) continue;
    if (stelst(i) == 'k') {
      celad[static_cast<std::size_t>(k)] = next;
      next += std::max(stsz(i), 0);
    }
    ++k;
  }
  if (k != sel.ordinary) sequential_items::stop(kRname, "E-NumOrdSets3 problem", termination::prog_err_id, errmes);
  sequential_items::put_ints(kRname, lunit, seq, rl, "ELAD", celad, static_cast<std::int32_t>(celad.size()),
                             sel.ordinary, "ELAD array", errmes);
}

// avail turns true once names, sizes and labels have all been read and agree in number. After an
// early return numst may already hold the count from the file, so avail has to be tested first.
void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, rt::text_array_view stnam,
           rt::farray_view<std::int32_t, 1> stsz, rt::text_array_view stlb, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDSTS";
  kx_callinfo::scope ci(kRname);
  std::string rtype;
  if (knowreadtype) {
    rtype = sequential_items::type2(readtype);
  } else {
    rt::ftext<2> found;
    kxflwt("rd", lunit, found.ref(), errmes);
    rtype = sequential_items::type2(found.view());
  }
  avail = false;
  // A read type of neither form would report sets that were never read.
  if (rtype != "ha" && rtype != "4b")
    sequential_items::stop(kRname, "E-Unexpected ReadType:" + rtype, termination::prog_err_id, errmes);
  if (stnam.size() < mmnst || stsz.size() < mmnst || stlb.size() < mmnst)
    sequential_items::stop(kRname, "E-Arrays shorter than MMNST", termination::prog_err_id, errmes);
  std::span<std::int32_t> sizes = sequential_items::span_of(stsz);
  // Limits the reads to mmnst entries even if the caller's array is longer. first() needs a count
  // that is not negative, hence the lower bound of 0.
  sizes = sizes.first(static_cast<std::size_t>(std::max(mmnst, 0)));

  if (rtype == "4b") {
    auto& tfilpb = kxbas1_variables::state.tfilpb;
    if (!find_item(lunit, "STNM", errmes)) return;
    r1c1bd(lunit, mmnst, dname, stnam, 1, numst, kFill, tfilpb.ref(), errmes);
    if (!find_item(lunit, "STSZ", errmes)) return;
    std::int32_t n1 = 0;
    r1i1bd(lunit, mmnst, dname, sizes, 1, n1, kFill, tfilpb.ref(), errmes);
    if (n1 != numst) damaged_in(kRname, lunit, "STSZ", "N1 /= NUMST", errmes);
    if (!find_item(lunit, "STLB", errmes)) return;
    r1c1bd(lunit, mmnst, dname, stlb, 1, n1, kFill, tfilpb.ref(), errmes);
    if (n1 != numst) damaged_in(kRname, lunit, "STLB", "N1 /= NUMST", errmes);
    avail = true;
    return;
  }
  rt::ftext<70> lname;
  std::int32_t ndata = 0, chl = 0;
  hahmd1(lunit, "STNM", ndata, errmes);
  incpar(ndata, mmnst, dname, errmes);
  getcvn(lunit, "STNM", stnam, mmnst, 1, numst, chl, lname.ref(), errmes);
  // The length of the names on file is tested after reading, because getcvn is what reports it.
  if (chl != 12) sequential_items::stop(kRname, "E-NCRead/LLST problem", termination::prog_err_id, errmes);
  hahmd1(lunit, "SSZ ", ndata, errmes);
  // Tested before the read, which asks for exactly numst values; with no sets the read is skipped.
  if (ndata != numst) damaged_in(kRname, lunit, "SSZ ", "E-SSZ and STNM differ in length", errmes);
  if (numst > 0) getimc(lunit, "SSZ ", sizes, numst, 1, numst, 1, lname.ref(), errmes);
  hahmd1(lunit, "STLB", ndata, errmes);
  if (ndata != numst) damaged_in(kRname, lunit, "STLB", "E-STLB and STNM differ in length", errmes);
  std::int32_t n1 = 0;
  // n1 is not compared again, as the header's count was matched with numst just above.
  getcvn(lunit, "STLB", stlb, mmnst, 1, n1, chl, lname.ref(), errmes);
  if (chl != 80) sequential_items::stop(kRname, "E-NCRead/LLABEL problem", termination::prog_err_id, errmes);
  avail = true;
}
