// A set mapping written by a write statement or the updated-data writer: the
// image element of each written domain element, as its number or its name,
// to a Header Array header, a text file or the terminal.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/har/classic_writes.h"
#include "solver/model/datafiles/nghwct.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/updated_copies.h"
#include "solver/print/aux_writers.h"
#include "solver/print/subset_maps.h"
#include "solver/model/value_writers.h"
#include "solver/output/wrmptx.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kSetMappingWriterRoutine = "NGWMAP";
// The per-argument arrays handed to the shared subset routines have this many slots. A set mapping
// has one argument, so only the first slot carries data here.
constexpr std::int32_t kSetMappingWriterMaxArgs = 15;
// Longest chain of subset maps that the check in ngwmap and the gathering can hold; both size
// their work arrays by it.
constexpr std::int32_t kMaxChain = 60;
// The text size line spells this length out as "strings length 12", so the two must change
// together.
constexpr std::int32_t kSetMappingWriterNameLength = 12;
constexpr std::size_t kSetMappingWriterLongName = 70;

// Does not return, so the checks in ngwmap need no return after it and the code below them can
// rely on what they tested.
[[noreturn]] void set_mapping_writer_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kSetMappingWriterRoutine, errmes, message, termination::prog_err_id);
}

// An empty list counts as 0, which for the element list means that no element is fixed.
std::int32_t set_mapping_writer_first(std::span<const std::int32_t> s) { return s.empty() ? 0 : s[0]; }

std::string set_mapping_writer_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// "Mapping MAP from REG(3) to AGG(2)", cut to 70 characters.
std::string built_long_name(std::int32_t csno) {
  const std::int32_t dom = t::csmpdm(csno), cod = t::csmpcd(csno);
  std::string ln = "Mapping " + set_mapping_writer_trimmed(t::csnam(csno).view()) + " from " +
                   set_mapping_writer_trimmed(t::stnam(dom).view()) + "(" + std::to_string(t::ssz(dom)) + ") to " +
                   set_mapping_writer_trimmed(t::stnam(cod).view()) + "(" + std::to_string(t::ssz(cod)) + ")";
  // Only cuts; the caller pads a shorter name with blanks.
  if (ln.size() > kSetMappingWriterLongName) ln.resize(kSetMappingWriterLongName);
  return ln;
}

// The values of the `count` elements of the written subset `setno`, gathered
// from the whole mapping `all` through the subset maps that lead to `fullset`.
std::vector<std::int32_t> gathered(rt::farray_view<std::int32_t, 1> all, std::int32_t fullset, std::int32_t setno,
                                   std::int32_t count, bool ignorepostsimss, std::int32_t numsstouse,
                                   rt::text_ref errmes) {
  std::array<std::int32_t, kSetMappingWriterMaxArgs> nssmap{}, argset{}, argelt{}, fullset_args{};
  std::array<std::int64_t, kMaxChain> ssmpsk{};
  std::array<std::int32_t, kMaxChain> ssdecn{};
  // argelt stays all zero: a fixed element never comes this way, because ngwmap then indexes the
  // whole mapping directly.
  argset[0] = setno;
  fullset_args[0] = fullset;
  parse_subsets(1, nssmap, ssmpsk, ssdecn, ignorepostsimss, numsstouse, argelt, argset, fullset_args, errmes);

  // At least one slot, so that the view below has storage even for an empty subset; the resize at
  // the end brings the length back to count.
  std::vector<std::int32_t> work(static_cast<std::size_t>(std::max(count, 1)), 0);
  packed_vectors small;
  small.dsivect = static_cast<std::int64_t>(work.size());
  small.diname = "MapWork";
  small.sivect = rt::farray_view<std::int32_t, 1>(work.data(), small.dsivect);
  layout_source big;
  big.useintarray = true;
  big.sizeintarray = all.size();
  big.intarray = all;
  std::array<std::int64_t, kSetMappingWriterMaxArgs> dimsmall{}, dimbig{}, stpos{};
  // Slots past the first argument keep size 1 and start 1, so they add nothing to the
  // one-dimensional layout.
  dimsmall.fill(1), dimbig.fill(1), stpos.fill(1);
  dimsmall[0] = count;
  dimbig[0] = t::ssz(fullset);
  std::array<std::int32_t, kSetMappingWriterMaxArgs> nssmap_view = nssmap;
  subset_chains chains;
  chains.nssmap = rt::farray_view<std::int32_t, 1>(nssmap_view.data(), kSetMappingWriterMaxArgs);
  chains.mxmpsk = kMaxChain;
  chains.ssmpsk = rt::farray_view<std::int64_t, 1>(ssmpsk.data(), kMaxChain);
  chains.dssmp = fvinc6::ssmp.size();
  chains.ssmp = fvinc6::ssmp;
  chains.mmnss = static_cast<std::int32_t>(t::ssios.size());
  chains.ssios = t::ssios;
  // Picks the subset's values out of the whole mapping. With images 2, 2, 1 over r1, r2, r3 and a
  // subset (r1, r3) whose map is 1, 3, work becomes 2, 1.
  ngtricss("f", 1, small, rt::farray_view<std::int64_t, 1>(dimsmall.data(), kSetMappingWriterMaxArgs), big,
           rt::farray_view<std::int64_t, 1>(dimbig.data(), kSetMappingWriterMaxArgs),
           rt::farray_view<std::int64_t, 1>(stpos.data(), kSetMappingWriterMaxArgs), chains, errmes);
  work.resize(static_cast<std::size_t>(count));
  return work;
}

}  // namespace

// Works in three stages: settle which part is wanted, fetch its values and names, then write.
// Every check made here comes before the first output, so a refused call leaves no partial header
// or text behind. A fixed element in argeltno takes precedence over the set in argsetno.
void ngwmap(std::int32_t fileno, std::string_view header, char maptp, std::int32_t csno, std::int32_t arg1,
            std::span<const std::int32_t> fullargsetno, std::span<const std::int32_t> argsetno,
            std::span<const std::int32_t> argeltno, bool nolname, std::string_view lname, std::int32_t unit,
            bool /*neltx*/, std::string_view /*wtmo*/, std::int32_t numsstouse, bool ignorepostsimss,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kSetMappingWriterRoutine);
  if (t::csnind(csno) != 1) set_mapping_writer_stop(errmes, "E-Expect NIND=1 when writing set mapping");
  // The file number is tested first because it indexes flfm; zero or a negative number goes the
  // text way.
  const bool header_array = fileno > 0 && t::flfm(fileno) == 'h';
  const std::string head = set_mapping_writer_trimmed(header);
  // Only a Header Array header has this limit. The text branches do not use head, so a longer one
  // passes there.
  if (header_array && head.size() > 4) set_mapping_writer_stop(errmes, "E-Cannot write header longer than 4 here");
  const bool names = maptp == 'c';

  const std::int32_t fullset = set_mapping_writer_first(fullargsetno), setno = set_mapping_writer_first(argsetno),
                     eltno = set_mapping_writer_first(argeltno);
  // With element 3 fixed, count is 1 and start is 3; with none fixed, count is the size of the set
  // and start is 1.
  const std::int32_t count = eltno > 0 ? 1 : t::ssz(setno);
  const std::int32_t start = eltno > 0 ? eltno : 1;
  // A fixed element is numbered within the full set, so it needs neither the subset check nor the
  // gathering.
  const bool subset = eltno <= 0 && setno != fullset;
  if (subset) {
    bool answer = false;
    std::int32_t level = 0;
    std::array<std::int32_t, kMaxChain> chain{};
    // Asks whether setno is contained in fullset before any subset map is followed; without a yes,
    // gathered would have no chain to walk.
    nbsmis(setno, fullset, ignorepostsimss, t::mmnss, std::min(numsstouse, t::numss), t::ssltsn, t::ssbgsn, answer,
           level, kMaxChain, "SSDECN", 0, rt::farray_view<std::int32_t, 1>(chain.data(), kMaxChain), errmes);
    if (!answer) {
      kx_output::kx_to_out_4('t', 0, "ArgSetNo(1)=", m_str::str_from_int(setno), ", FullArgSetNo(1)=",
                             m_str::str_from_int(fullset));
      set_mapping_writer_stop(errmes, "E-Not a subset");
    }
  }

  const flat_values current = current_values(csno, errmes);
  const rt::farray_view<std::int32_t, 1> all = current.ints;
  // Element 3 of a mapping with 3 values gives 3 - 1 + 1 = 3 and passes; element 4 gives 4 and
  // stops. A subset is left out because its count says nothing about positions in the whole
  // mapping.
  if (!subset && start - 1 + count > all.size())
    set_mapping_writer_stop(errmes, "E-Elements to write lie outside the mapping");
  // From here on values holds just the written part, in written order, whichever way it was found.
  const std::vector<std::int32_t> values =
      subset ? gathered(all, fullset, setno, count, ignorepostsimss, numsstouse, errmes)
             : std::vector<std::int32_t>(all.data() + (start - 1), all.data() + (start - 1 + count));

  // The image names; a value outside the codomain has no name to give.
  const std::int32_t cod = t::csmpcd(csno);
  rt::farray<rt::ftext<kSetMappingWriterNameLength>, 1> imagenames(std::max(count, 1));
  if (names) {
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::int32_t v = values[static_cast<std::size_t>(k - 1)];
      // Must come before the name lookup: the names of all sets share one array, so a value past
      // the codomain would pick up another set's name. Numbers are written without this check.
      if (v < 1 || v > t::ssz(cod)) {
        kx_output::kx_to_out_2('t', 0, "Value of the mapping: ", m_str::str_from_int(v));
        set_mapping_writer_stop(errmes, "E-Mapping value outside its codomain");
      }
      // If the codomain's names start at 4, value 2 reads entry 4 + 2 - 1 = 5, its second name.
      imagenames(k) = fvinc3::stel(t::stadd(cod) + v - 1).view();
    }
  }

  if (header_array) {
    std::string ln = nolname ? built_long_name(csno) : std::string(lname);
    // Brings either long name to exactly 70 characters, cutting a longer one and filling a shorter
    // one with blanks.
    ln.resize(kSetMappingWriterLongName, ' ');
    if (names) {
      putcv(unit, head, imagenames, std::max(count, 1), 1, count, kSetMappingWriterNameLength, ln, errmes);
    } else if (!subset) {
      // Receives the whole array with start and count, so a fixed element needs no copy.
      putis(unit, head, std::span<std::int32_t>(all.data(), static_cast<std::size_t>(all.size())),
            static_cast<std::int32_t>(all.size()), 1, start, 1, count, 1, ln, errmes);
    } else {
      // A gathered subset is already packed, so it goes out from position 1; values is const, and
      // putim gets a vector of its own.
      std::vector<std::int32_t> copy = values;
      putim(unit, head, copy, count, 1, count, 1, ln, errmes);
    }
    return;
  }

  // Text: the heading comment, then the whole mapping through the text
  // mapping writer, or the written part value by value.
  rt::farray<std::int32_t, 1> st(kSetMappingWriterMaxArgs), num(kSetMappingWriterMaxArgs);
  st.fill(0), num.fill(1);
  st(1) = setno;
  num(1) = count;
  std::vector<std::int32_t> elad(static_cast<std::size_t>(std::max(t::mmnst, 1)), 0);
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    // A set whose status is not 'k' gets start 0 instead of its stadd entry. The table has mmnst
    // slots and numst are filled, so numst must not exceed mmnst.
    elad[static_cast<std::size_t>(s - 1)] = t::stelst(s) == 'k' ? t::stadd(s) : 0;
  }
  const rt::farray_view<std::int32_t, 1> eladv(elad.data(), static_cast<std::int64_t>(elad.size()));
  nghwct(unit, set_mapping_writer_trimmed(t::csnam(csno).view()), 1, st, num, ",", " ", setno, 0, 0, 0, 0, 0, 0,
         std::max(eltno, 0), 0, 0, 0, 0, 0, 0, t::mmnst, t::stnam, t::stelst, eladv, fvinc3::mmel, fvinc3::stel,
         errmes);
  // The mapping writer takes the full mapping only, and only when arg1 names the full set too. A
  // subset or a call with another arg1, such as 0 beside a fixed element, falls through to the
  // plain list.
  if (!subset && fullset == arg1) {
    wrmptx(names ? "c" : "i", unit, t::csnam(csno).view(), static_cast<std::int32_t>(all.size()), all, 0,
           t::csmpdm(csno), cod, t::mmnst, t::ssz, t::stnam, eladv, fvinc3::mmel, fvinc3::stel, errmes);
    return;
  }
  // The size line comes first and announces how many lines follow: the subset above gives "2
  // integer ;" and then 2 and 1, or "2 strings length 12 ;" and then g2 and g1.
  kx_output::kx_to_out_1('u', unit,
                         std::to_string(count) + (names ? " strings length 12 ;" : " integer ;"));
  for (std::int32_t k = 1; k <= count; ++k) {
    kx_output::kx_to_out_1('u', unit,
                           names ? set_mapping_writer_trimmed(imagenames(k).view())
                                 : std::to_string(values[static_cast<std::size_t>(k - 1)]));
  }
}
