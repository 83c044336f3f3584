// Set tables of a BCV file.
#include "solver/model/sets/bcv_sets.h"

#include <algorithm>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/how_much_data.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/set_headers.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

// The header echo after the reads: on when the caller echoes, else off.
void echo_after(bool echo1, rt::text_ref errmes) { kxseha(echo1 ? "on" : "off", errmes); }

// Spans the full capacity of the array, not just the entries in use, so the readers below can pass
// its size on as the room available. The elements stay writable although the array is taken by
// const reference.
template <class T>
std::span<T> whole(const rt::farray<T, 1>& a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// The number of values of `header`, which must be `expected`: a header
// that disagrees with the counts of the rest of the file is damage.
void expect_count(std::int32_t bcvun, std::string_view header, std::int64_t expected, rt::text_ref errmes) {
  std::int32_t n = 0;
  hahmd1(bcvun, header, n, errmes);
  // The comparison is made in 64 bits, so an expected count beyond the 32-bit range cannot match
  // by wrapping round.
  if (n != expected)
    har_records::damaged_in(bcvun, header, "NGRTB1",
                            "holds " + std::to_string(n) + " values where " + std::to_string(expected) +
                                " are expected");
}

// Reads the `count` integers of `header` into the first entries of `dest`.
void read_ints(std::int32_t bcvun, std::string_view header, std::span<std::int32_t> dest, std::int64_t count,
               rt::text_ref errmes) {
  // The count is compared before the early return, so a header that holds values where none are
  // expected is refused as well. The caller must already have made sure that dest has room for
  // count entries.
  expect_count(bcvun, header, count, errmes);
  if (count <= 0) return;
  rt::ftext<70> lname;
  getimc(bcvun, header, dest, static_cast<std::int32_t>(dest.size()), 1, static_cast<std::int32_t>(count), 1, lname,
         errmes);
}

// Reads the `count` strings of `header` into the first entries of `dest`.
void read_strings(std::int32_t bcvun, std::string_view header, rt::text_array_view dest, std::int64_t count,
                  rt::text_ref errmes) {
  expect_count(bcvun, header, count, errmes);
  if (count <= 0) return;
  rt::ftext<70> lname;
  // The string length comes from dest, so the same routine serves the set names and the
  // one-character set types.
  getcvc(bcvun, header, dest, static_cast<std::int32_t>(dest.size()), 1, static_cast<std::int32_t>(count),
         static_cast<std::int32_t>(dest.elem_len()), lname, errmes);
}

// The set numbers of a subset column must name sets of the file.
void check_set_numbers(std::int32_t bcvun, std::string_view header, const rt::farray<std::int32_t, 1>& col,
                       std::int32_t numss, std::int32_t numstf) {
  // check_maps uses these numbers as indexes into the set tables, so a 0 or a number above numstf
  // has to be caught before it runs.
  for (std::int32_t i = 1; i <= numss; ++i)
    if (col(i) < 1 || col(i) > numstf)
      har_records::damaged_in(bcvun, header, "NGRTB1",
                              "subset " + std::to_string(i) + " names set " + std::to_string(col(i)) + " of " +
                                  std::to_string(numstf));
}

// Every position of a subset's map must lie inside the subset's big set:
// the maps index arrays over the big set (the generated routines read them
// unchecked), so a damaged map is refused here, once, as it is stored. An
// intertemporal subset has an offset and no map entries.
void check_maps(std::int32_t bcvun, std::int32_t numss, std::int64_t nssmp) {
  namespace nb = nbngcom1;
  for (std::int32_t i = 1; i <= numss; ++i) {
    const std::int32_t little = nb::ssltsn(i), big = nb::ssbgsn(i);
    if (nb::sttp(little) != 'n') continue;
    // A negative size counts as an empty set, which then needs no map entries.
    const std::int64_t n = std::max(nb::ssz(little), 0);
    const std::int64_t start = nb::ssmpst(i);
    // The last entry needed is start + n - 1: a start of 4 with 3 elements needs entries 4 to 6.
    // An empty set may start one past the end, since with 6 entries a start of 7 gives 6, which
    // still passes. Starts below 1 were refused when SSMS was read.
    if (start + n - 1 > nssmp)
      har_records::damaged_in(bcvun, "SSMP", "NGRTB1",
                              "the map of subset " + std::to_string(i) + " needs entries up to " +
                                  std::to_string(start + n - 1) + " of " + std::to_string(nssmp));
    // An empty big set gives top 0, so then no position can be valid.
    const std::int64_t top = std::max(nb::ssz(big), 0);
    for (std::int64_t k = 0; k < n; ++k) {
      const std::int64_t p = fvinc6::ssmp(start + k);
      if (p < 1 || p > top)
        har_records::damaged_in(bcvun, "SSMP", "NGRTB1",
                                "position " + std::to_string(p) + " in the map of subset " + std::to_string(i) +
                                    " lies outside set " + std::to_string(big) + " of " + std::to_string(top) +
                                    " elements");
    }
  }
}

}  // namespace

void ngntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGNTB1";
  kx_callinfo::scope ci(kRname);
  // Only the counts are fetched here, so the caller can size its tables before ngrtb1 fills them.
  hahmd1(bcvun, "SSZ ", numstf, errmes);
  hahmd1(bcvun, "SSMP", nssmpf, errmes);
  hahmd1(bcvun, "SSIO", numssf, errmes);
  // nssmpf takes no part in the comparison; it goes back to the caller for sizing the subset-map
  // table.
  if (numstf >= numst && numssf >= numss) return;
  say(R"(\\n The BCV file you are reading is not compatible the model Auxiliary files.)");
  // Both shortfalls are reported before the stop, so a file that lacks sets and subsets shows both
  // messages.
  if (numstf < numst)
    kx_output::kx_to_out_5('t', 0, " The BCV file has ", m_str::str_from_int(numstf), " sets but the model has ",
                           m_str::str_from_int(numst), ".");
  if (numssf < numss)
    kx_output::kx_to_out_5('t', 0, " The BCV file has ", m_str::str_from_int(numssf), " subsets but the model has ",
                           m_str::str_from_int(numss), ".");
  say(R"(\\n Rerun this, creating the Equations and BCV files from scratch.)");
  model_stops::stop(kRname, errmes, "E-Incompatible BCV file", termination::user_err_id);
}

// The reads build on each other: the version comes first, then the counts, the set tables, the
// subset maps with their starts, and the set numbers. The maps are checked only when all of these
// are in memory, and the statuses are read last because the name total needs them together with
// the sizes.
void ngrtb1(std::int32_t bcvun, std::int32_t numstf, std::span<std::int32_t> tempszub, bool echo1,
            std::int32_t& neltf, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGRTB1";
  namespace nb = nbngcom1;
  kx_callinfo::scope ci(kRname);
  kxseha("off", errmes);

  // Another format version is refused before any table is touched.
  std::int32_t vrno = 0;
  // vrno stays 0 when the header is absent or does not hold exactly one value, so both cases end
  // in the same refusal as a wrong version.
  if (har_files::file_has_header(bcvun, "VRNO")) {
    std::int32_t n = 0;
    hahmd1(bcvun, "VRNO", n, errmes);
    if (n == 1) {
      rt::ftext<70> lname;
      getimc(bcvun, "VRNO", std::span<std::int32_t>(&vrno, 1), 1, 1, 1, 1, lname, errmes);
    }
  }
  if (vrno != 6) {
    say(R"(\\n %% This BCV file cannot be used. It must have been\\n  written by a different release of Kestran.)");
    say(R"( Rerun this program and create new Equations/BCV files.\\n)");
    model_stops::stop(kRname, errmes, "E-Not current BCV file", termination::user_err_id);
    return;
  }

  std::int32_t nssz = 0, nssio = 0;
  hahmd1(bcvun, "SSZ ", nssz, errmes);
  hahmd1(bcvun, "SSIO", nssio, errmes);
  // The subset count is compared with the shared numss, not with an argument, so the caller must
  // have set numss to the file's count beforehand.
  if (nssz != numstf || nssio != nb::numss) {
    model_stops::stop(kRname, errmes, "E-NMSTF/NUMSSF problem", termination::prog_err_id);
    return;
  }
  // The tables were grown to the file's counts before this call.
  tstlei(numstf, nb::mmnst, "E 1 110", errmes);
  tstlei(numstf, static_cast<std::int32_t>(tempszub.size()), "E 1 120", errmes);
  tstlei(nb::numss, nb::mmnss, "E 1 130", errmes);

  if (numstf > 0) {
    read_ints(bcvun, "SZUB", tempszub, numstf, errmes);
    read_ints(bcvun, "SSZ ", whole(nb::ssz), numstf, errmes);
    read_ints(bcvun, "SIST", whole(nb::stist), numstf, errmes);
    read_strings(bcvun, "STNM", nb::stnam, numstf, errmes);
    // The types are stored as single characters, so the array is viewed as strings of length 1.
    read_strings(bcvun, "STTP", rt::text_array_view(nb::sttp.data(), 1, nb::sttp.size()), numstf, errmes);
  }

  // Subset maps and offsets are 4-byte on the file, 8-byte in memory.
  const std::int64_t nssmp = fvinc6::nssmp;
  // The loop below writes ssmp(1..nssmp), so the count must lie within the allocated size dssmp.
  if (nssmp < 0 || nssmp > fvinc6::dssmp) {
    model_stops::stop(kRname, errmes, "E-NSSMP/DSSMP error", termination::prog_err_id);
    return;
  }
  // The 4-byte arrays are needed only until their values have been widened. deallssi4 is called
  // before they are allocated and again after the last copy, when their two counts return to zero.
  fvinc6::deallssi4();
  kxi8toi4(nssmp, fvinc6::nssmpi4, errmes);
  fvinc6::dssmpi4 = fvinc6::nssmpi4;
  alloc_protocol::allocate_or_stop(kRname, fvinc6::ssmpi4, nssmp, errmes);
  alloc_protocol::allocate_or_stop(kRname, nb::ssiosi4, nb::mmnss, errmes);
  // The starts have one entry more than there are subsets: 3 subsets come with 4 starts, and SSMS
  // must hold exactly numss + 1 values.
  alloc_protocol::allocate_or_stop(kRname, nb::ssmpsti4, std::int64_t{nb::mmnss} + 1, errmes);
  read_ints(bcvun, "SSMP", whole(fvinc6::ssmpi4), nssmp, errmes);
  for (std::int64_t i = 1; i <= nssmp; ++i) fvinc6::ssmp(i) = fvinc6::ssmpi4(i);
  read_ints(bcvun, "SSIO", whole(nb::ssiosi4), nb::numss, errmes);
  for (std::int32_t i = 1; i <= nb::numss; ++i) nb::ssios(i) = nb::ssiosi4(i);
  read_ints(bcvun, "SSMS", whole(nb::ssmpsti4), std::int64_t{nb::numss} + 1, errmes);
  // A map start indexes the map store: it must lie inside the maps read.
  for (std::int32_t i = 1; i <= nb::numss + 1; ++i) {
    // A start of nssmp + 1 is allowed, because the extra last entry and subsets without map
    // entries may point just past the end. With no map entries at all, 1 is the only valid start.
    if (nb::ssmpsti4(i) < 1 || nb::ssmpsti4(i) > nssmp + 1)
      har_records::damaged_in(bcvun, "SSMS", kRname,
                              "map start " + std::to_string(nb::ssmpsti4(i)) + " lies outside the " +
                                  std::to_string(nssmp) + " map entries");
    nb::ssmpst(i) = nb::ssmpsti4(i);
  }
  fvinc6::deallssi4();
  fvinc6::dssmpi4 = fvinc6::nssmpi4 = 0;

  read_ints(bcvun, "SSLS", whole(nb::ssltsn), nb::numss, errmes);
  read_ints(bcvun, "SSBS", whole(nb::ssbgsn), nb::numss, errmes);
  // Both columns are checked before check_maps, which looks up ssz and sttp through them. It also
  // relies on the map entries and starts already being copied to their 8-byte tables.
  check_set_numbers(bcvun, "SSLS", nb::ssltsn, nb::numss, numstf);
  check_set_numbers(bcvun, "SSBS", nb::ssbgsn, nb::numss, numstf);
  check_maps(bcvun, nb::numss, nssmp);

  std::int32_t n1 = 0;
  hahmd1(bcvun, "ELST", n1, errmes);
  if (n1 != numstf) {
    model_stops::stop(kRname, errmes, "E-N1/NUMSTF problem", termination::prog_err_id);
    return;
  }
  if (numstf > 0) {
    std::int32_t nsread = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(bcvun, "ELST", rt::text_array_view(nb::stelst.data(), 1, nb::stelst.size()), nb::mmnst, 1, nsread, chl,
           lname, errmes);
    // The number of statuses actually delivered is compared too, since the loop below uses stelst
    // for each set up to numstf.
    if (nsread != numstf) {
      model_stops::stop(kRname, errmes, "E-N1/NUMSTF problem", termination::prog_err_id);
      return;
    }
  }

  // The total is built in 64 bits and narrowed once at the end, so the sum itself does not
  // overflow 32 bits. Statuses "kkuk" with sizes 3, 0, 5, 2 give 3 + 0 + 2 = 5.
  std::int64_t nelt = 0;
  for (std::int32_t i = 1; i <= numstf; ++i)
    if (nb::stelst(i) == 'k') nelt += nb::ssz(i);
  kxi8toi4(nelt, neltf, errmes);
  echo_after(echo1, errmes);
}

void ngszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> szub,
            std::span<const std::int32_t> szubf, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGSZUB";
  kx_callinfo::scope ci(kRname);
  // Sets are only ever added here, so a file with fewer sets than the model is an error by the
  // caller; ngntb1 refuses such a file earlier.
  if (numstf < numst) {
    model_stops::stop(kRname, errmes, "E-NUMST,NUMSTF problem", termination::prog_err_id);
    return;
  }
  tstlei(numstf, mmnst, "E 1 110", errmes);
  tstlei(numstf, static_cast<std::int32_t>(szubf.size()), "E 1 120", errmes);
  // All sizes are checked before szub or numst changes, so a stop leaves both as they were. szubf
  // counts from 0 and the set tables from 1, hence the i - 1.
  for (std::int32_t i = 1; i <= numstf; ++i) {
    const std::int32_t bound = szubf[static_cast<std::size_t>(i - 1)];
    if (bound < ssz(i)) {
      kx_output::kx_to_out_4('t', 0, "SZUBF(", m_str::str_from_int(i), ")=", m_str::str_from_int(bound));
      kx_output::kx_to_out_4('t', 0, "SSZ(", m_str::str_from_int(i), ")=", m_str::str_from_int(ssz(i)));
      model_stops::stop(kRname, errmes, "E-SZUBF/SSZ problem", termination::prog_err_id);
      return;
    }
  }
  const std::string_view act = rt::trim(action);
  std::int32_t first = 0;
  if (act == "e") {
    first = 1;
  } else if (act == "o") {
    // With 3 sets in the model and 5 on the file, only the bounds of sets 4 and 5 are taken. When
    // both counts are equal, the loop below does nothing.
    first = numst + 1;
  } else {
    model_stops::stop(kRname, errmes, "E-Unexpected ACTION " + std::string(action), termination::prog_err_id);
    return;
  }
  for (std::int32_t i = first; i <= numstf; ++i) szub(i) = ssz(i);
  // Replaced last, because action "o" and the check at the top need the model's old count.
  numst = numstf;
}

void ngrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> /*szub*/, rt::farray_view<std::int32_t, 1> elad,
            rt::farray_view<char, 1> stelst, std::int32_t mmel, rt::text_array_view stel, bool echo1,
            rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGRTB2";
  kx_callinfo::scope ci(kRname);
  kxseha("off", errmes);
  // rdste2 overwrites its set count with the number of statuses on ELST, so it gets a local copy.
  // sizestel is needed only to receive the number of names read.
  std::int32_t nsets = numst, sizestel = 0;
  bool eladfound = false, avail = false;
  // The false with a blank read type makes rdste2 take the form from the file itself.
  rdste2(bcvun, false, "  ", mmnst, "MMNST", nsets, ssz, elad, eladfound, avail, stelst, mmel, "MMEL", stel,
         sizestel, errmes);
  // rdste2 reports a missing item through avail, so it is turned into an error message here. The
  // test for a leading E then handles this case and any error the read left in errmes in the same
  // way.
  if (!avail) errmes = "E-RDSTE2:Elements not on BCV file";
  if (errmes.starts_with('E')) {
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  echo_after(echo1, errmes);
}
