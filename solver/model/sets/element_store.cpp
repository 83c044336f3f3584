// The element-name store: growth, the start-up load through the element
// work file, status marking and the layout check.
#include "solver/model/sets/element_store.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <system_error>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_records.h"
#include "solver/har/how_much_data.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/token_records.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

namespace ap = alloc_protocol;

// One record of the element work file: the short name, then the long name.
constexpr std::int32_t kRecordLength = 52;
using record_t = rt::ftext<kRecordLength>;

// Half as much again, at least what is needed; kept within the range of
// the capacity's type.
template <class T>
T grown_capacity(T minsiz, T curval) {
  // curval * 3 / 2 without passing the 8-byte range.
  const std::int64_t c = curval;
  // Halves before multiplying and adds the odd remainder separately: 101 gives 50 * 3 + 1 * 3 / 2
  // = 151, the same as 101 * 3 / 2.
  const std::int64_t half_again = c / 2 * 3 + (c % 2) * 3 / 2;
  // For a 4-byte capacity of 2000000000 the result 3000000000 does not fit the type, so 2147483647
  // is taken before the cast.
  const std::int64_t capped = std::min<std::int64_t>(half_again, std::numeric_limits<T>::max());
  // minsiz wins when half again is not enough: from 100 with 400 needed the result is 400, not
  // 150. From 1 with 2 needed it is 2, because 1 * 3 / 2 rounds down to 1.
  return std::max<T>(minsiz, static_cast<T>(capped));
}

bool is_status(const rt::farray<char, 1>& stelst, std::int32_t s, char c) { return stelst(s) == c; }

}  // namespace

// The names are saved in two temporary arrays, the store is allocated anew and the saved names are
// copied back to the same positions, so positions held in the set table stay valid. The value
// stack is left to its own allocation routine.
void ngincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGINCP";
  kx_callinfo::scope ci(kRname);
  // This comes before the checks of name and capacity, so a wrong dname or curval shows up once
  // growth is really needed.
  if (curval >= minsiz) return;
  const std::string_view name = rt::trim(dname);
  if (name == "MMEL") {
    // curval is also the number of names copied below. With a value other than the real capacity,
    // names would be lost or the copies would run past the arrays.
    if (curval != fvinc3::mmel) model_stops::stop(kRname, errmes, "E-curval/MMEL problem", termination::prog_err_id);
    rt::farray<rt::ftext<12>, 1> keep12;
    rt::farray<rt::ftext<40>, 1> keep40;
    ap::allocate_or_stop(kRname, keep12, curval, errmes);
    ap::allocate_or_stop(kRname, keep40, curval, errmes);
    std::copy_n(fvinc3::stel.data(), curval, keep12.data());
    std::copy_n(fvinc3::longstel.data(), curval, keep40.data());
    fvinc3::allel("d", grown_capacity<std::int32_t>(minsiz, curval), errmes);
    std::copy_n(keep12.data(), curval, fvinc3::stel.data());
    std::copy_n(keep40.data(), curval, fvinc3::longstel.data());
    return;
  }
  if (name == "Dim_IINS_Values_Stack") {
    if (curval != fvinc3::dim_iins_values_stack) {
      model_stops::stop(kRname, errmes, "E-curval/Dim_IINS_Values_Stack problem", termination::prog_err_id);
    }
    // Twice what is needed; what is needed when that much cannot be had.
    const auto twice = static_cast<std::int32_t>(
        std::min<std::int64_t>(2 * static_cast<std::int64_t>(minsiz), std::numeric_limits<std::int32_t>::max()));
    // Gets the wanted and the least acceptable size, for example 10 and 5 when 5 are needed. The
    // doubling above is done in 8 bytes, since twice a large minsiz would pass the 4-byte range.
    fvinc3::ngaiinsvsk("d", twice, minsiz, errmes);
    return;
  }
  model_stops::stop(kRname, errmes, "E-Unexpected DNAME '" + std::string(name) + "'", termination::prog_err_id);
}

// Works as the name store does in ngincp, but with 8-byte sizes and a single array to save and put
// back.
void ngincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGINCPI8";
  kx_callinfo::scope ci(kRname);
  if (curval >= minsiz) return;
  const std::string_view name = rt::trim(dname);
  if (name != "DSSMP") {
    model_stops::stop(kRname, errmes, "E-Unexpected DNAME '" + std::string(name) + "'", termination::prog_err_id);
  }
  // The same guard as for the names: curval entries are copied out and back, so it must be the
  // real capacity.
  if (curval != fvinc6::dssmp) model_stops::stop(kRname, errmes, "E-curval/DSSMP problem", termination::prog_err_id);
  rt::farray<std::int64_t, 1> keep;
  ap::allocate_or_stop(kRname, keep, curval, errmes);
  std::copy_n(fvinc6::ssmp.data(), curval, keep.data());
  fvinc6::allssm("d", grown_capacity<std::int64_t>(minsiz, curval), errmes);
  std::copy_n(keep.data(), curval, fvinc6::ssmp.data());
}

// Belongs after ngtem, which picks the sets to read by status "f"; marking them earlier would
// leave it none to find set by set.
void ngmels(std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGMELS";
  kx_callinfo::scope ci(kRname);
  (void)mmnst;
  (void)errmes;
  for (std::int32_t s = 1; s <= numst; ++s) {
    if (stelst(s) != 'u') stelst(s) = 'k';
  }
}

// Collects the names in memory, one record for each position, and then writes each set's run to
// the work file. The record number is the position in the store, which is how ngtem finds a name
// again without a further index.
void ngrfe(std::int32_t axtun, std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst,
           rt::farray<std::int32_t, 1>& elad, rt::farray<std::int32_t, 1>& szub, std::int32_t& el2un,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRFE";
  kx_callinfo::scope ci(kRname);
  (void)mmnst;

  // The work file: named after the Command file's root when there is one;
  // otherwise a temporary name, which kxtmpn has made ours by creating the
  // file exclusively - it is removed and opened new (again exclusively),
  // so nobody else's file is ever written through that name.
  kxuni2("new", el2un, "EL2UN ", errmes);
  rt::ftext<512> root;
  bool rootok = false;
  std::int32_t lroot = 0;
  ngcmrt(root, rootok, lroot, errmes);
  rt::ftext<512> fname;
  if (rootok) {
    // The root is cut to its length first, because the fixed-length text is padded: the Command
    // file "sim.cmf" gives "sim.el2".
    fname = std::string(root.view().substr(0, static_cast<std::size_t>(lroot))) + ".el2";
  } else {
    kxtmpn(".el2", fname, errmes);
    std::error_code ec;
    std::filesystem::remove(std::string(fname.trimmed()), ec);
  }
  bool efo = false;
  kxefo(efo, errmes);
  kxsefo(false, errmes);
  bool opened = false;
  opdpfn(el2un, fname.trimmed(), "new", "unformatted", kRecordLength, 0, 0, opened, errmes);
  kxsefo(true, errmes);
  // The run goes on; the first record written stops it with this text.
  if (!opened) errmes = "E-EL2UN not open";

  rt::ftext<70> lname;
  getimc(axtun, "ELAD", std::span<std::int32_t>(elad.data(), static_cast<std::size_t>(numst)), numst, 1, numst, 1,
         lname, errmes);

  // The names on the table file belong to the sets of status "f".
  std::int64_t total = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    // Summed in 8 bytes, so that two sets of 2000000000 reach the range check below as 4000000000
    // instead of overflowing. A negative bound counts as no names.
    if (is_status(stelst, s, 'f')) total += std::max(szub(s), 0);
  }
  if (total > std::numeric_limits<std::int32_t>::max()) {
    har_records::damaged_in(axtun, "SZUB", kRname, "the sets of status f hold more names than a store can");
  }
  const auto n = static_cast<std::int32_t>(total);

  // Both headers must hold a name for every position they fill, before the
  // sizes make room for the names.
  if (n > 0) {
    // More names than needed are accepted, fewer are not. With bounds 3 and 2 the sets need 5
    // names, so a header with 4 stops the run here.
    for (const char* h : {"STEL", "LSTL"}) {
      std::int32_t onfile = 0;
      hahmd1(axtun, h, onfile, errmes);
      if (onfile < n) {
        har_records::damaged_in(axtun, h, kRname,
                                "holds " + std::to_string(onfile) + " names, the sets of status f need " +
                                    std::to_string(n) + " by their sizes in \"SZUB\"");
      }
    }
  }
  rt::farray<record_t, 1> records;
  // At least one record is allocated even when there are no names; in that case the name headers
  // are not read at all.
  ap::allocate_or_stop(kRname, records, std::max(n, 1), errmes);
  records.fill(record_t());
  if (n > 0) {
    {
      // Sized by the count on file and not by n, since the whole header is read into it. The array
      // lives in this block alone, so it is gone before the long names get theirs.
      rt::farray<rt::ftext<12>, 1> shortnames;
      std::int32_t onfile = 0;
      hahmd1(axtun, "STEL", onfile, errmes);
      ap::allocate_or_stop(kRname, shortnames, onfile, errmes);
      getcvc(axtun, "STEL", shortnames, onfile, 1, onfile, 12, lname, errmes);
      for (std::int32_t k = 1; k <= n; ++k) records(k).set_sub(1, 12, shortnames(k).view());
    }
    {
      rt::farray<rt::ftext<40>, 1> longnames;
      std::int32_t onfile = 0;
      hahmd1(axtun, "LSTL", onfile, errmes);
      ap::allocate_or_stop(kRname, longnames, onfile, errmes);
      getcvc(axtun, "LSTL", longnames, onfile, 1, onfile, 40, lname, errmes);
      // The long name fills places 13 to 52, right behind the 12 of the short name; ngtem splits
      // the record at the same place.
      for (std::int32_t k = 1; k <= n; ++k) records(k).set_sub(13, 52, longnames(k).view());
    }
  }
  fvinc1::tpstel = n;

  for (std::int32_t s = 1; s <= numst; ++s) {
    // Positions start at 1, so 0 means that the set has no run in the store; a set without a bound
    // has no names to write.
    if (elad(s) <= 0 || szub(s) <= 0) continue;
    // The last position is inclusive: a set at 4 with bound 2 ends at 5. The sum is made in 8
    // bytes because both parts can be large.
    const std::int64_t last = static_cast<std::int64_t>(elad(s)) + szub(s) - 1;
    if (last > n) {
      // A set of status "f" must find its names on the table file; other
      // sets have no names there, and records past those are not written.
      if (is_status(stelst, s, 'f')) {
        har_records::damaged_in(axtun, "ELAD", kRname,
                                "set " + std::to_string(s) + " ends at name " + std::to_string(last) +
                                    " of the " + std::to_string(n) + " on the file");
      }
    }
    // Clips the run of a set that is not of status "f". If it starts past n, the loop below writes
    // nothing.
    const std::int64_t upto = std::min<std::int64_t>(last, n);
    for (std::int64_t p = elad(s); p <= upto; ++p) nbptrc(el2un, p, records(p).view(), errmes);
  }
}

void ngtem(std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst, rt::farray<std::int32_t, 1>& elad,
           rt::farray<std::int32_t, 1>& szub, std::int32_t& el2un, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGTEM";
  kx_callinfo::scope ci(kRname);
  (void)mmnst;
  fvinc3::allel("p", fvinc1::tpstel, errmes);
  record_t rec;
  // Puts record p at position p of both arrays. The offsets count from 0 here, so 0 and 12 match
  // the places 1 and 13 used when writing.
  const auto take = [&](std::int64_t p) {
    nbgtrc(el2un, p, rec.ref(), errmes);
    fvinc3::stel(p) = rec.view().substr(0, 12);
    fvinc3::longstel(p) = rec.view().substr(12, 40);
  };
  // With both flags set, every position in use is read in order. Otherwise the sets of status "f"
  // are read one after another, each from its own position.
  if (fvinc1::dopre && fvinc1::runtel) {
    for (std::int64_t p = 1; p <= fvinc1::tpstel; ++p) take(p);
  } else {
    for (std::int32_t s = 1; s <= numst; ++s) {
      if (!is_status(stelst, s, 'f') || elad(s) <= 0 || szub(s) <= 0) continue;
      const std::int64_t last = static_cast<std::int64_t>(elad(s)) + szub(s) - 1;
      // Makes sure there is room up to the set's last name before it is stored. The end is clipped
      // to the 4-byte range of the argument.
      incpar(static_cast<std::int32_t>(std::min<std::int64_t>(last, std::numeric_limits<std::int32_t>::max())),
             fvinc3::mmel, "MMEL", errmes);
      for (std::int64_t p = elad(s); p <= last; ++p) take(p);
    }
  }
  clfile(el2un, "delete", errmes);
}

// Walks the sets in number order while skip counts the positions taken so far, so the next known
// set must start at skip + 1. After a set of 3 names at 1, a set at 5 stops the run, since 4 is
// expected.
void ngst_check_element_store(rt::text_ref errmes) {
  static constexpr char kRname[] = "NGST";
  using namespace nbngcom1;
  std::int64_t skip = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    // Such a set leaves skip unchanged, whatever its position says.
    if (stelst(s) != 'k') continue;
    std::int64_t grows = 0;
    // A size of 0 or more is the room taken. A negative size means not yet known: with a position,
    // the bound is the room reserved; without one, the set takes none. An empty set still has to
    // carry the expected position.
    if (ssz(s) >= 0) {
      grows = ssz(s);
    } else if (stadd(s) > 0) {
      grows = stszub(s);
    } else {
      continue;
    }
    if (stadd(s) != skip + 1) {
      kx_output::kx_to_out_1('t', 0,
                             "\\\\n %% For set number " + m_str::str_from_int(s) + ", ELAD is " +
                                 m_str::str_from_int(stadd(s)) + " but it should be " +
                                 m_str::str_from_int8(skip + 1) + ".");
      model_stops::stop(kRname, errmes, "E-ELAD,SSZ,STELST not consistent", termination::prog_err_id);
    }
    skip += grows;
  }
  // Catches what the loop cannot: positions counted as in use after the last set, or fewer than
  // the sets take up.
  if (fvinc1::tpstel != skip) {
    kx_output::kx_to_out_1('t', 0,
                           "NGST, end. TPSTEL=" + m_str::str_from_int(fvinc1::tpstel) + ", SKIP=" +
                               m_str::str_from_int8(skip));
    model_stops::stop(kRname, errmes, "E-Expect TPSTEL=SKIP", termination::prog_err_id);
  }
}
