// Subset statements, the reservation of subset maps and the count of
// earlier subset statements.
#include "solver/model/sets/ngniss.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/base/ngdebg.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/sets/mapping_methods.h"
#include "solver/model/sets/ngssel.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using namespace nbngcom1;
using std::string;

// Chain capacities of the subset test and the names its messages give them.
constexpr std::int32_t kKindSLinks = 200;
constexpr std::int32_t kComplementLinks = 32;
constexpr std::string_view kComplementStack = "DSSDEC declared locally in NGSSC";

// Stops for tables that contradict each other, with the internal-error code. The helper below it
// stops with the ordinary error code, which ngiss and ngssc use when the sets themselves do not
// fit.
[[noreturn]] void internal(std::string_view routine, std::string_view message, rt::text_ref errmes) {
  model_stops::stop(routine, errmes, message, termination::kInternalError);
}
[[noreturn]] void fail(std::string_view routine, std::string_view message, rt::text_ref errmes) {
  model_stops::stop(routine, errmes, message, termination::kError);
}

void out(const string& line) { kx_output::kx_to_out_1('t', 0, line); }
string name_of(std::int32_t setno) { return string(rt::trim(stnam(setno).view())); }

// Whether statement `igno` is due in this pass.
bool due(std::int32_t igno) {
  // An "n" statement acts in the preliminary pass if the run has one (dopre), otherwise in the
  // first pass, so with dopre set the first pass does not count. A statement marked neither "n"
  // nor "y" is due at every call; the record kept by checked_before is what stops it from acting
  // twice.
  switch (igpostsim(igno)) {
    case 'n':
      return (fvinc1::prelim && fvinc1::dopre) || (ngrun1::fstpas && !fvinc1::dopre);
    case 'y':
      return psimmod1::postsimpass2;
    default:
      return true;
  }
}

struct subset_statement {
  std::int32_t ssno, little, big;
};

// The statement's subset, with the line every acting subset statement writes.
subset_statement open_statement(std::string_view routine, std::int32_t igno, std::string_view wrong_kind,
                                rt::text_ref errmes) {
  // Must come before igtbn is read, because that entry is used as a subset number from here on.
  if (igtp(igno) != "ss") internal(routine, wrong_kind, errmes);
  const std::int32_t ssno = igtbn(igno);
  const subset_statement s{ssno, ssltsn(ssno), ssbgsn(ssno)};
  out("'" + name_of(s.little) + "' as a subset of '" + name_of(s.big) + "'");
  return s;
}

// Position p of the first set of the chain carried through every link.
std::int64_t through_chain(std::string_view routine, std::int64_t p, const rt::farray<std::int32_t, 1>& links,
                           std::int32_t nlinks, rt::text_ref errmes) {
  // Each link turns a position in its little set into one in its big set, which is the next link's
  // little set. With maps (2, 4) and (2, 4, 5, 6), p = 1 becomes 2 and then 4. Without links p
  // comes back unchanged.
  for (std::int32_t k = 1; k <= nlinks; ++k) {
    const std::int64_t start = ssmpst(links(k));
    if (start <= 0) internal(routine, "E-Unexpected SSMPST when SSTP=\"s\"", errmes);
    const std::int64_t at = start + p - 1;
    // Entries past the store mean the tables are not those of one model.
    if (p < 1 || at > fvinc6::nssmp) internal(routine, "E-DSSMP problem", errmes);
    p = fvinc6::ssmp(at);
  }
  return p;
}

// The map of subset ssno must have its place inside the store.
void require_placed(std::string_view routine, std::int32_t ssno, std::int32_t little, rt::text_ref errmes) {
  // A start of zero or less means that no place was given. The callers write the map straight
  // after this check, so the last entry, start - 1 + size, has to lie within dssmp.
  const std::int64_t start = ssmpst(ssno);
  if (start <= 0 || start - 1 + std::max(ssz(little), 0) > fvinc6::dssmp) internal(routine, "E-DSSMP problem", errmes);
}

// Places the map of subset ssno at the end of the store's entries in use,
// growing the store (entries kept) so that the count never passes it.
void reserve(std::int32_t ssno, rt::text_ref errmes) {
  const std::int64_t size = std::max(ssz(ssltsn(ssno)), 0);
  // Room is asked for before the start and the count change. With 4 entries in use and a little
  // set of 2, this asks for 6, the map starts at 5 and the count becomes 6. An empty set asks for
  // one entry but uses none; its start is still positive, so it counts as placed.
  ngincpi8(fvinc6::nssmp + std::max<std::int64_t>(size, 1), fvinc6::dssmp, "DSSMP", errmes);
  ssmpst(ssno) = fvinc6::nssmp + 1;
  fvinc6::nssmp += size;
}

}  // namespace

void ngniss2(std::int32_t ssno, rt::text_ref errmes) {
  if (!((fvinc1::prelim && sspostsim(ssno) == 'n') || psimmod1::postsimpass2)) return;
  // A second reservation would move the start away from entries already written and advance the
  // count again.
  if (ssmpst(ssno) > 0) return;
  reserve(ssno, errmes);
}

void ngniss(std::int32_t igno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGNISS";
  // The order of these two tests matters: checked_before also records the statement, so asking it
  // first would mark a statement that is not yet due as done.
  if (!due(igno)) return;
  if (mapping_methods::checked_before(mapping_methods::subset_key(igno))) return;
  const subset_statement s = open_statement(routine, igno, "E-Expect subset", errmes);
  ngniss2(s.ssno, errmes);
  // A local copy, since kind "s" may be handled as "e" below while sstp keeps its value.
  char kind = sstp(s.ssno);
  if (kind == 's') {
    // With the element names of both sets known, the map is found by comparing names in ngssel
    // instead of following earlier maps. A nonzero debug option 243 forces the composition.
    if (stelst(s.little) == 'k' && stelst(s.big) == 'k' && ngdebg::debg(243) == 0) {
      kind = 'e';
    } else {
      // The map is composed from those of the subsets declared before.
      bool found = false;
      std::int32_t level = 0;
      rt::farray<std::int32_t, 1> links(kKindSLinks);
      // The limit s.ssno - 1 keeps the search to earlier subsets, so this subset cannot turn up as
      // a link of its own chain. On success links(1) to links(level) lead from the little set to
      // the big one.
      nbsmis(s.little, s.big, sspostsim(s.ssno) == 'n', mmnss, s.ssno - 1, ssltsn, ssbgsn, found, level, kKindSLinks,
             kChainWalkStack, 0, links, errmes);
      if (!found) internal(routine, "E-Expect subset in ThisSSTP=\"s\" case", errmes);
      if (level == 1) internal(routine, "E-Expect LEVEL>1 ThisSSTP=\"s\" case", errmes);
      // Unlike kinds "e" and "n" below, this branch makes no reservation of its own, so the place
      // must come from ngniss2 or from an earlier call.
      require_placed(routine, s.ssno, s.little, errmes);
      const std::int64_t start = ssmpst(s.ssno);
      for (std::int32_t i = 1; i <= ssz(s.little); ++i) {
        fvinc6::ssmp(start + i - 1) = through_chain(routine, i, links, level, errmes);
      }
      return;
    }
  }
  if (kind == 'e' || kind == 'n') {
    // In these passes the map gets its place whatever the subset's part of the run.
    if ((fvinc1::prelim || psimmod1::postsimpass2) && ssmpst(s.ssno) <= 0) reserve(s.ssno, errmes);
    // The number of store entries before the map, so that element i goes to skip + i. A map
    // without a place gives a negative value, which ngssel and ngssen both refuse.
    const std::int64_t skip = ssmpst(s.ssno) - 1;
    if (kind == 'e') {
      ngssel(s.little, s.big, skip, errmes);
    } else {
      ngssen(ssenfn(s.ssno), ngrun1::lfnord, ngrun1::rdfsno, mmnfl, afn, afs, ngrun1::rdun, ssenhd(s.ssno).view(),
             ssz(s.little), ssz(s.big), skip, errmes);
    }
    return;
  }
  // Kind "f" gets its line in the output and its place, but no entries are written here.
  if (kind == 'f') return;
  internal(routine, string("E-Unexpected ThisSSTP: ") + kind, errmes);
}

void ngiss(std::int32_t igno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGISS";
  if (!due(igno)) return;
  if (mapping_methods::checked_before(mapping_methods::subset_key(igno))) return;
  const subset_statement s = open_statement(routine, igno, "E-Expect subset", errmes);
  const char given = stelstorig(s.little);
  if (given == '=' || given == 'f') {
    // By names: L's elements must be adjacent in B and in B's order.
    const std::int32_t litsz = std::max(ssz(s.little), 0);
    // An empty little set never enters the loop and keeps this offset of 0.
    ssios(s.ssno) = 0;
    std::int32_t previous = 0;
    for (std::int32_t i = 1; i <= litsz; ++i) {
      bool found = false;
      std::int32_t pos = 0;
      gicfd(fvinc3::stel(stadd(s.little) + i - 1).view(), fvinc3::mmel, fvinc3::stel, stadd(s.big),
            std::max(ssz(s.big), 0), found, pos, errmes);
      if (!found) internal(routine, i == 1 ? "E-Element not found" : "E-Expected element not found", errmes);
      // gicfd gives a position in the store of all element names; this makes it a number within B.
      // If B starts at 5, position 6 is its element 2.
      const std::int32_t number = pos - stadd(s.big) + 1;
      if (i == 1) {
        // Element i of L is element i + ssios of B. For {t2, t3} in {t1, t2, t3, t4} the offset is
        // 1.
        ssios(s.ssno) = number - 1;
      } else if (number != previous + 1) {
        out("\\\\n Intertemporal set " + name_of(s.little) + " is not a subset of intertemporal set " +
            name_of(s.big) + ".");
        out(" The elements of " + name_of(s.little) + " have gaps or do not respect the order of " +
            name_of(s.big) + ".");
        kxmanref::manreftt("kxd2.7.2.1", "[See section 7.2.1 of KXD-2.]", errmes);
        fail(routine, "E-Not an intertemporal subset", errmes);
      }
      previous = number;
    }
    return;
  }
  if (given == 'i') {
    // Widened before subtracting, so that two distant starting values cannot overflow 32 bits.
    const std::int64_t offset = static_cast<std::int64_t>(stist(s.little)) - stist(s.big);
    ssios(s.ssno) = offset;
    if (offset < 0) {
      out("\\\\n The first element of '" + name_of(s.little) + "' is not in '" + name_of(s.big) + "'.");
      fail(routine, "E-Not a subset", errmes);
    }
    // With a big set of 5, offset 2 and size 3 end exactly on its last element and pass; offset 3
    // and size 3 reach 6 and stop.
    if (ssz(s.big) < offset + ssz(s.little)) {
      out("\\\\n The last element of '" + name_of(s.little) + "' is not in '" + name_of(s.big) + "'.");
      fail(routine, "E-Not a subset", errmes);
    }
    return;
  }
  internal(routine, string("E-Unexpected ELST:") + given, errmes);
}

void ngssc(std::int32_t igno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGSSC";
  if (mapping_methods::checked_before(mapping_methods::subset_key(igno))) return;
  if (igtp(igno) != "ss") internal(routine, "E-Unexpected IGTP: " + string(igtp(igno).view()), errmes);
  const std::int32_t ssno = igtbn(igno);
  const std::int32_t little = ssltsn(ssno), big = ssbgsn(ssno);
  const std::int32_t taken = stiein(little);
  // These fields must show L as cut from B before the set in stiein may be used as the one taken
  // away.
  if (stisin(little) != big || stiscn(little) != -100 || stiecn(little) != -100) {
    internal(routine, "E-STISIN/CN/EN problem", errmes);
  }
  out("'" + name_of(little) + "' as a subset of '" + name_of(big) + "'");

  std::int32_t before = 0;
  // The count serves as the highest subset number that the chain search may use, as ssno - 1 does
  // in ngniss.
  ngnssbf(igno, before, errmes);
  bool found = false;
  std::int32_t level = 0;
  rt::farray<std::int32_t, 1> links(kComplementLinks);
  nbsmis(taken, big, igpostsim(igno) == 'n', mmnss, before, ssltsn, ssbgsn, found, level, kComplementLinks,
         kComplementStack, 0, links, errmes);
  if (!found) internal(routine, "E-Not subset", errmes);

  // The reservation is the one advance of the store's count for this map.
  ngniss2(ssno, errmes);
  // ngniss2 does nothing outside its passes, so the place is verified before anything is written.
  require_placed(routine, ssno, little, errmes);

  // B's elements that some element of X is carried to.
  const std::int32_t bigsz = std::max(ssz(big), 0);
  std::vector<bool> image(static_cast<std::size_t>(bigsz) + 1, false);
  for (std::int32_t j = 1; j <= std::max(ssz(taken), 0); ++j) {
    const std::int64_t p = through_chain(routine, j, links, level, errmes);
    if (p >= 1 && p <= bigsz) image[static_cast<std::size_t>(p)] = true;
  }
  const std::int32_t litsz = std::max(ssz(little), 0);
  const std::int64_t start = ssmpst(ssno);
  std::int32_t nfound = 0;
  // Going upwards through B gives L's map in B's order: with images 2 and 4 in a B of four, the
  // map is (1, 3).
  for (std::int32_t i = 1; i <= bigsz; ++i) {
    if (image[static_cast<std::size_t>(i)]) continue;
    ++nfound;
    // Never past the map's own entries: a wrong count stops below.
    if (nfound <= litsz) fvinc6::ssmp(start + nfound - 1) = i;
  }
  if (nfound != litsz) fail(routine, "ssz(litstn) /= nfound", errmes);
}

void ngnssbf(std::int32_t igno, std::int32_t& numssbefore, rt::text_ref) {
  numssbefore = 0;
  // Numbers beyond the table count all its statements, and an igno of 0 or 1 leaves the loop
  // empty.
  const std::int64_t last = std::min<std::int64_t>(igno - 1, igtp.size());
  for (std::int64_t k = 1; k <= last; ++k) {
    if (igtp(k) == "ss") ++numssbefore;
  }
}
