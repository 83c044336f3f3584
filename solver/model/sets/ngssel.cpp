// Subset element checks by names and by element numbers.
#include "solver/model/sets/ngssel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/words.h"
#include "solver/har/classic_reads.h"
#include "solver/har/how_much_data.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/kxdup1.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/sets/kxcda.h"
#include "solver/print/updated_data_files.h"

namespace {

using std::string;

void ngssel_out(const string& line) { kx_output::kx_to_out_1('t', 0, line); }

string ngssel_name_of(std::int32_t setno) { return string(rt::trim(nbngcom1::stnam(setno).view())); }

// The element names of set `setno` as a list from 1; the set's run must lie
// wholly inside the element-name store.
rt::text_array_view elements_of(std::string_view routine, std::int32_t setno, rt::text_ref errmes) {
  const std::int64_t size = std::max(nbngcom1::ssz(setno), 0);
  const std::int64_t first = nbngcom1::stadd(setno);
  // The place is tested only for a set with elements; an empty set may have any start and gets a
  // view of no elements.
  if (size > 0 && (first < 1 || first + size - 1 > fvinc3::stel.size())) {
    model_stops::stop(routine, errmes, "E-STADD problem", termination::kInternalError);
  }
  char* data = size > 0 ? fvinc3::stel(first).data() : nullptr;
  return rt::text_array_view(data, 12, size);
}

// The explanation of an element of L that B does not have.
[[noreturn]] void not_a_subset(std::int32_t little, std::int32_t big, std::string_view element, rt::text_ref errmes) {
  // The element's text is copied here because it is used in several messages before the stop.
  const string l = ngssel_name_of(little), b = ngssel_name_of(big), elt(rt::trim(element));
  ngssel_out("\\\\n Must stop because set '" + l + "' is not");
  ngssel_out("  a subset of the set '" + b + "'. This is because");
  ngssel_out("   element '" + elt + "' of set '" + l + "' is not");
  ngssel_out("    an element of set '" + b + "'.");
  // The translator names the one-element set of a quoted element "S@...".
  bool quoted = false;
  if (nbngcom1::ssz(little) == 1 && l.size() > 2) iccheq(std::string_view(l).substr(0, 2), "S@", quoted, errmes);
  if (quoted) {
    ngssel_out(" Please note that the set '" + l +
               "' is probably a set\\\\n  introduced by Nimro to handle the quoted " + "element\\\\n  \"" + elt +
               "\" in a statement in your Nimro Input file.");
    kxmanref::manreftt("kxd2.4.2.4", "[See section 4.2.4 of KXD-2.]", errmes);
  }
  model_stops::stop("NGSSEL", errmes, "E-Subset declaration not satisfied", termination::kError);
}

}  // namespace

// Writes the number in setno2 of element i of setno1 to entry ssmpskippos + i. The first element
// that setno2 lacks ends the run through not_a_subset, so a return means that the whole map is
// filled.
void ngssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, rt::text_ref errmes) {
  static constexpr char kRn[] = "NGSSEL";
  kx_callinfo::scope ci(kRn);
  const auto internal = [&](std::string_view message) {
    model_stops::stop(kRn, errmes, message, termination::kInternalError);
  };
  const std::int32_t litsz = std::max(nbngcom1::ssz(setno1), 0);
  const std::int32_t bigsz = std::max(nbngcom1::ssz(setno2), 0);
  // A map that was never reserved starts before the store.
  if (ssmpskippos < 0 || ssmpskippos + litsz > fvinc6::dssmp || ssmpskippos + litsz > fvinc6::ssmp.size()) {
    internal("E-DSSMP problem");
  }
  const rt::text_array_view little = elements_of(kRn, setno1, errmes);
  const rt::text_array_view big = elements_of(kRn, setno2, errmes);

  // The self-check: a plain search first, up to the first element it misses.
  const bool selfcheck = ngdebg::debg(249) != 0;
  std::int32_t badelno1 = 0;
  if (selfcheck) {
    for (std::int32_t i = 1; i <= litsz; ++i) {
      bool found = false;
      std::int32_t pos = 0;
      gicfd(little(i).view(), bigsz, big, 1, bigsz, found, pos, errmes);
      if (!found) {
        badelno1 = i;
        break;
      }
      fvinc6::ssmp(ssmpskippos + i) = pos;
    }
  }

  std::int32_t isdup = 0, dup1 = 0, dup2 = 0;
  // The lookups below read kxdup1::hashtable, which nothing else in this routine fills, so this
  // call has to come first. A name occurring twice in the big set would have no single number,
  // hence the stop.
  kxcda("allfirst", bigsz, big, 12, true, isdup, dup1, dup2, errmes);
  if (isdup != 0) internal("E-Found duplicate elements in set " + ngssel_name_of(setno2));

  std::int32_t skips = 0;
  for (std::int32_t i = 1; i <= litsz; ++i) {
    std::int32_t pos = 0, stat = 0;
    kxdup1::kxhashpr(little(i).view(), big, bigsz, 12, 12, true, kxdup1::hashtable, kxdup1::lenhashtable, pos, stat,
                     skips, errmes);
    if (stat == 1) {
      // The comparison covers only elements the plain search reached and found. If it missed
      // element 3, entries 1 and 2 are compared and later ones are not.
      if (selfcheck && (badelno1 == 0 || i < badelno1) && fvinc6::ssmp(ssmpskippos + i) != pos) {
        internal("E-Simple/Hash SSMP problem");
      }
      fvinc6::ssmp(ssmpskippos + i) = pos;
    } else if (stat == 0) {
      // The two searches must miss the same element first. Only when they agree, or the self-check
      // is off, is the miss reported as an error in the model.
      if (selfcheck && badelno1 == 0) internal("E-Simple thinks is subset, hash does not");
      if (selfcheck && badelno1 != i) internal("E-BadElno1/ELNO1 problem");
      not_a_subset(setno1, setno2, little(i).view(), errmes);
    } else {
      internal("E-Unexpected STAT value");
    }
  }
  kxdup1::dallhst(errmes);

  // Reached when the hash search found every element, so an element missed by the plain search
  // means that the two disagree.
  if (selfcheck && badelno1 > 0) {
    ngssel_out("\\\\n %% Simple thinks that \"" + string(rt::trim(little(badelno1).view())) + "\" (element number " +
        std::to_string(badelno1) + " of set \"" + ngssel_name_of(setno1) + "\")");
    ngssel_out("   is not in the big set \"" + ngssel_name_of(setno2) + "\".");
    internal("E-Hash thinks is subset, simple does not");
  }
}

// Fills a subset map from numbers stored in a file instead of from names. Entry ssmpskippos + i
// gets the i-th number at the header, after the shape, the range and the distinctness have been
// verified.
void ngssen(std::int32_t file, std::int32_t& lfnord, std::int32_t version, std::int32_t mmnfl,
            rt::farray_view<rt::ftext<512>, 2> afn, rt::farray_view<char, 2> afs, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            rt::text_ref errmes) {
  static constexpr char kRn[] = "NGSSEN";
  kx_callinfo::scope ci(kRn);
  const auto fail = [&](std::string_view message) { model_stops::stop(kRn, errmes, message, termination::kError); };
  const string hd(rt::trim(header));
  if (litsz < 0 || ssmpskippos < 0 || ssmpskippos + litsz > fvinc6::ssmp.size()) {
    model_stops::stop(kRn, errmes, "E-DSSMP problem", termination::kInternalError);
  }
  // lfnord is the number of the file now open on the unit. It belongs to the caller, so
  // consecutive calls for one file do not open it again.
  if (lfnord != file) {
    ngcfn(mmnfl, afn, file, version, errmes);
    // The form is looked up only when lfnord is a number within the table; otherwise a blank is
    // passed on.
    const char openform = lfnord >= 1 && lfnord <= nbngcom1::flfm.size() ? nbngcom1::flfm(lfnord) : ' ';
    ngcofl(afn(file, version).view(), unit, lfnord, openform, "r", "hr", file, version, mmnfl, afs, 0, errmes);
    // Updated after the opening, because ngcofl still needs the number of the file that was open
    // before.
    lfnord = file;
  }

  // The array takes the whole header, so that a header of another length is
  // explained below rather than refused by the read.
  std::int32_t ndata = 0;
  hahmd1(unit, header, ndata, errmes);
  // At least one entry, so that the read has an array even when no numbers are expected or
  // present.
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(std::max({litsz, ndata, 1})), 0);
  std::int32_t nr = 0, nc = 0;
  rt::ftext<70> lname;
  getivn(unit, header, numbers, static_cast<std::int32_t>(numbers.size()), 1, nr, nc, lname, errmes);

  // A matrix with a single row or column passes as a vector: 1 by 5 and 5 by 1 both give five
  // numbers, which is why the larger dimension is compared with litsz below.
  if (nr > 1 && nc > 1) {
    ngssel_out("\\\\n  At header '" + hd + "' expected vector of " + std::to_string(litsz) + " integers but");
    ngssel_out("   found a matrix of size " + std::to_string(nr) + " by " + std::to_string(nc) + ".");
    fail("E-Matrix found when vector expected");
  }
  if (std::max(nr, nc) != litsz) {
    ngssel_out("\\\\n  At header '" + hd + "' expected " + std::to_string(litsz) + " integers but found " +
        std::to_string(std::max(nr, nc)) + ".");
    fail("E-Size mismatch");
  }
  const auto n = static_cast<std::size_t>(litsz);
  // All numbers are verified before the first is stored, so a stop here leaves the map's entries
  // as they were.
  for (std::size_t i = 0; i < n; ++i) {
    if (numbers[i] < 1 || numbers[i] > bigsz) {
      ngssel_out("\\\\n  At header '" + hd + "' expected numbers between one and " + std::to_string(bigsz) +
          "\\\\n    but one is equal to " + std::to_string(numbers[i]) + ".");
      fail("E-Value out of range");
    }
  }
  // Strictly increasing numbers are distinct, so for (2, 5, 7) the comparison of all pairs is
  // skipped. (4, 2) goes through it and is accepted, since the little set need not follow the
  // order of the big one.
  bool increasing = true;
  for (std::size_t i = 1; i < n && increasing; ++i) increasing = numbers[i] > numbers[i - 1];
  if (!increasing) {
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (numbers[i] != numbers[j]) continue;
        ngssel_out("\\\\n  At header '" + hd + "' expected numbers to be distinct,but\\\\n   found two equal to " +
            std::to_string(numbers[i]) + ".");
        fail("E-Values not distinct");
      }
    }
  }
  // The vector counts from 0 and the store from 1, hence the added one.
  for (std::size_t i = 0; i < n; ++i) fvinc6::ssmp(ssmpskippos + static_cast<std::int64_t>(i) + 1) = numbers[i];
}
