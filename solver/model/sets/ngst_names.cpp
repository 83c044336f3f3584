// The element names of a set whose size a set statement has just settled:
// room in the store, then the names by the set's element source.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/sorting.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngelpr.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/sets/kxchname.h"
#include "solver/model/sets/ngst.h"
#include "solver/model/sets/ngst_steps.h"
#include "solver/model/updated_copies.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace ngst_steps {
namespace {

namespace t = nbngcom1;
namespace ap = alloc_protocol;
using fvinc3::longstel;
using fvinc3::stel;

// Stops with an internal-error code unless the caller passes user_err_id, which the steps use for
// faults in the user's data. It does not return, so the code after a failed check can rely on the
// condition it tested.
[[noreturn]] void ngst_names_stop(rt::text_ref errmes, std::string_view message,
                                  std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kRname, errmes, message, code);
}
// A backslash-backslash-n inside a message marks a line break: the tests see the parts as separate
// output lines, each with one extra leading blank.
void ngst_names_out(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }
std::string ngst_names_num(std::int64_t v) { return std::string(m_str::str_from_int8(v).view()); }
std::string ngst_names_quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Makes the store hold position `last` (beyond 4 bytes it cannot).
void grow_to(std::int64_t last, rt::text_ref errmes) {
  if (last > std::numeric_limits<std::int32_t>::max()) ngst_names_stop(errmes, "E-ELAD,SSZ,STELST not consistent");
  ngincp(static_cast<std::int32_t>(last), fvinc3::mmel, "MMEL", errmes);
}

// The set's first position; a set with names must have one.
std::int64_t first_position(std::int32_t s, rt::text_ref errmes) {
  if (t::ssz(s) > 0 && t::stadd(s) <= 0) ngst_names_stop(errmes, "E-ELAD,SSZ,STELST not consistent");
  return t::stadd(s);
}

// The set's names start after the last name in use, before the names of
// the first later set that has names; those move up to make room.
void make_room(std::int32_t s, rt::text_ref errmes) {
  // Right when no later set has names; otherwise it is replaced below by the place of that later
  // set.
  t::stadd(s) = fvinc1::tpstel + 1;
  const std::int32_t n = t::ssz(s);
  if (n < 0) ngst_names_stop(errmes, "E-SSZ(SETNO) problem");
  // The store grows before the last used position is raised and before names move, so the moves
  // below have room to write into.
  grow_to(static_cast<std::int64_t>(fvinc1::tpstel) + n, errmes);
  fvinc1::tpstel += n;
  std::int32_t first_later = 0;
  // Taking the first later set by number relies on the names lying in the store in order of set
  // number.
  for (std::int32_t q = s + 1; q <= t::numst && first_later == 0; ++q) {
    if (t::stadd(q) > 0) first_later = q;
  }
  if (first_later == 0) return;
  t::stadd(s) = t::stadd(first_later);
  // Goes from the last set down, so a set moves into space that the sets after it have already
  // left.
  for (std::int32_t q = t::numst; q > s; --q) {
    if (t::stadd(q) <= 0) continue;
    // The stretch moved is the set's maximum size, not its present size, so room held for names
    // still to come moves along with it.
    const std::int64_t from = t::stadd(q), count = std::max(t::stszub(q), 0);
    if (from + count - 1 + n > fvinc3::mmel) ngst_names_stop(errmes, "E-ELAD,SSZ,STELST not consistent");
    // Copies from the last name down, because the old and new places overlap when n is less than
    // count. With 5 names at 3 moving up by 3, an upward copy would overwrite position 6 before
    // reading it.
    for (std::int64_t k = count - 1; k >= 0; --k) {
      stel(from + k + n) = stel(from + k);
      longstel(from + k + n) = longstel(from + k);
    }
    t::stadd(q) += n;
  }
}

// "p[0]" .. or "p0" ..: the stem and the numbers start, start + 1, ...
void intertemporal_names(const statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno;
  const std::string stem(t::stistm(s).trimmed());
  // An empty stem counts as one character in the length tests.
  const std::int64_t l = std::max<std::int64_t>(static_cast<std::int64_t>(stem.size()), 1);
  const std::int64_t size = t::ssz(s);
  // True when size is less than 10 to the power digits. For zero or negative digits the power
  // stays 1, so only an empty set passes.
  const auto below_power = [&](std::int64_t digits) {
    std::int64_t p = 1;
    for (std::int64_t k = 0; k < digits; ++k) p *= 10;
    return size < p;
  };
  // Unless sizes are settled at run time, the names written stay within the set's maximum size.
  const std::int64_t count = fvinc1::runtsz ? size : std::min<std::int64_t>(size, t::stszub(s));
  // The longest number is at one end of the range.
  std::int64_t digits = 1;
  if (count > 0) {
    // Widths include a minus sign: for -2 to 1 the ends take 2 and 1 characters, so digits is 2.
    // The sum is done in 64 bits so that a start near the 32-bit limit does not overflow.
    digits = std::max(ngst_names_num(st.start).size(),
                      ngst_names_num(static_cast<std::int64_t>(st.start) + count - 1).size());
  }
  // With a stem of 6, brackets need fewer than 10,000 elements and the plain form fewer than
  // 1,000,000. This looks at the count alone; the test on digits below covers large or negative
  // start numbers.
  bool brackets = below_power(10 - l);
  if (!brackets && !below_power(12 - l)) ngst_names_stop(errmes, "E-ISTEM too long");
  // Names are never cut: a form that would pass 12 characters gives way.
  if (brackets && l + 2 + digits > 12) brackets = false;
  // Stem abcdef with 999990 to 999999 needs 14 characters in brackets and 12 without, so the plain
  // form is used. From 9999990 the plain form needs 13, and the run stops.
  if (!brackets && l + digits > 12) ngst_names_stop(errmes, "E-ISTEM too long");
  const std::int64_t at = first_position(s, errmes);
  grow_to(at + size - 1, errmes);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string n = ngst_names_num(static_cast<std::int64_t>(st.start) + i);
    const std::string name = brackets ? stem + "[" + n + "]" : stem + n;
    if (at + i > fvinc3::mmel) ngst_names_stop(errmes, "mmel < elpos+i");
    stel(at + i) = name;
    longstel(at + i) = name;
  }
  // Keeps the first number with the set; place_names puts 0 here for sets whose names are not
  // built from a stem.
  t::stist(s) = st.start;
}

// Ends the run: it reports the element and the reason, shows the statement that lifts these rules,
// points to the manual and stops with a user error. The checks that call it therefore need no
// return.
void nimro_refusal(std::int32_t k, std::string_view name, const std::string& why, rt::text_ref errmes) {
  ngst_names_out("\\\\n Element number " + ngst_names_num(k) + " " + ngst_names_quoted(name) + why);
  ngst_names_out("\\\\n If you wish to use this element name, add the statement\\\\n   " +
      ngst_names_quoted("set elements read style = flexible ;") + " \\\\n to your Command file.");
  kxmanref::manreftt("kxd2.4.6.9", "[See section 4.6.9 of KXD-2.]", errmes);
  ngst_names_stop(errmes, "E-Illegal element name (Nimro style)", termination::user_err_id);
}

// Names read from a header of the file opened by the statement.
void names_from_file(const statement& st, rt::text_ref errmes) {
  // The names go into the store first and are then checked there for blanks, style and duplicates,
  // so the checks see the 12-character form that the model will use.
  const std::int32_t s = st.setno;
  const std::int32_t nread = st.nread;
  const std::string header(t::stelhd(s).trimmed());
  const std::int64_t at = first_position(s, errmes);
  if (nread > 0) grow_to(at + nread - 1, errmes);
  rt::farray<rt::ftext<260>, 1> strings;
  // At least one element is allocated, so a header with no names still gives getcvn a valid array.
  ap::allocate_or_stop(kRname, strings, std::max(nread, 1), errmes);
  strings.fill(rt::ftext<260>());
  std::int32_t n1 = 0, chl = 0;
  rt::ftext<70> lname;
  getcvn(ngrun1::rdun, t::stelhd(s).view(), strings, std::max(nread, 1), 1, n1, chl, lname, errmes);
  // nread was settled before this step; a different count from the read itself means that the
  // sizes worked out from it no longer hold.
  if (n1 != nread) ngst_names_stop(errmes, "nread /= n1", termination::user_err_id);
  // The counts are checked before any name is stored, so that names never
  // spill into the room of the next set.
  if (!fvinc1::runtsz && nread > t::stszub(s)) {
    ngst_names_out("\\\\n  At header '" + header + "' expected at most " + ngst_names_num(t::stszub(s)) +
                   " names but found " + ngst_names_num(nread) + ".");
    ngst_names_stop(errmes, "E-Too many names", termination::user_err_id);
  }
  const std::int32_t size = t::ssz(s);
  // A set with size source 'e' is exempt from the exact match. For other sources, a declared size
  // of 4 with 3 names at the header stops here.
  if (size != nread && t::stszst(s) != 'e') {
    ngst_names_out("\\\\n  At header '" + header + "' expected " + ngst_names_num(size) + " names but found " +
                   ngst_names_num(nread) + ".");
    ngst_names_stop(errmes, "E-Unexpected number of names", termination::user_err_id);
  }
  for (std::int32_t i = 1; i <= nread; ++i) {
    rt::ftext<12> shortname;
    rt::ftext<40> longname;
    rt::errmes_t parse;
    // Splits a string such as "south:::The South" into the short name south and the long name The
    // South. A result text starting with E is a failure and stops the run.
    fvhlngelt(strings(i).view(), shortname, longname, parse);
    if (parse.starts_with('E')) ngst_names_stop(errmes, parse.trimmed(), termination::user_err_id);
    stel(at + i - 1) = shortname;
    longstel(at + i - 1) = longname;
  }
  if (chl < 12) {
    // Applies when the header's strings are shorter than a short name: with chl 5, positions 6 to
    // 12 are set. A negative chl counts as 0, which keeps the first position at 1 or above.
    for (std::int32_t k = 0; k < size; ++k) stel(at + k).set_sub(static_cast<std::size_t>(std::max(chl, 0)) + 1, 12, "");
  }
  // Holds lower-case letters only; the loop below folds capitals before it looks a character up,
  // so both cases pass.
  static constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyz0123456789_@";
  const std::string rule = std::string(" Normally characters must be letters, digits, ") + ngst_names_quoted("_") +
                           " or " + ngst_names_quoted("@") + ".";
  for (std::int32_t k = 1; k <= size; ++k) {
    const std::string_view name = stel(at + k - 1).trimmed();
    if (name.empty()) {
      ngst_names_out("\\\\n  Element name number " + ngst_names_num(k) + " is all blanks.\\\\n  This is not allowed.");
      ngst_names_stop(errmes, "E-One name blank", termination::user_err_id);
    }
    // Blank names are refused in either style. The rules from here to the end of the loop apply
    // only under the strict style, which sertab turns on.
    if (!st.sertab) continue;
    bool letter = false;
    kxislt(name[0], letter, errmes);
    if (!letter) nimro_refusal(k, name, " does not begin with a letter.\\\\n  This is normally not allowed.", errmes);
    // The name was trimmed, so trailing blanks of the fixed-width text do not count as a space in
    // the name.
    if (name.find(' ') != std::string_view::npos) nimro_refusal(k, name, " has a space in its name.\\\\n " + rule, errmes);
    for (const char c : name) {
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (allowed.find(lower) == std::string_view::npos) {
        nimro_refusal(k, name, " contains character " + ngst_names_quoted(std::string(1, lower)) + ".\\\\n " + rule,
                      errmes);
      }
    }
  }
  std::int32_t isdup = 0, k1 = 0, k2 = 0;
  // An empty set is skipped because the view needs a first element to point at. Otherwise the test
  // runs in both styles, so food and FOOD clash even under the flexible style.
  if (size > 0) {
    kxcda("first", size, rt::farray_view<rt::ftext<12>, 1>(&stel(at), size), 12, true, isdup, k1, k2, errmes);
  }
  if (isdup == 1) {
    ngst_names_out("\\\\n  Element numbers " + ngst_names_num(k1) + " and " + ngst_names_num(k2) + " are the same '" +
        std::string(stel(at + k1 - 1).trimmed()) + "' (ignoring case).\\\\n  This is not allowed.");
    ngst_names_stop(errmes, "E-Duplicate names", termination::user_err_id);
  }
}

// The evaluated result lies in the element stacks from neweltstart on. Short and long names are
// copied side by side, so element k of the set is entry neweltstart + k.
void expression_names(const statement& st, rt::text_ref errmes) {
  if (!st.evaluated) return;  // A - B of unknown B: only its size is known
  const std::int32_t s = st.setno;
  const std::int64_t at = first_position(s, errmes);
  grow_to(at + t::ssz(s) - 1, errmes);
  for (std::int32_t k = 0; k < t::ssz(s); ++k) {
    stel(at + k) = ngbas1::setexpeltstack(st.neweltstart + k);
    longstel(at + k) = ngbas1::setexplongeltstack(st.neweltstart + k);
  }
}

void equal_names(const statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno, other = t::stisin(s);
  // The other set's position is read here, after make_room may have moved that set, so the copy
  // starts from where its names now are.
  const std::int64_t at = first_position(s, errmes), from = t::stadd(other);
  grow_to(at + t::ssz(s) - 1, errmes);
  // A set that is not intertemporal takes p[0] as p0, while an intertemporal copy keeps the
  // brackets. Long names are copied unchanged in both cases.
  const bool unbracket = t::sttp(s) == 'n' && t::sttp(other) == 'i';
  for (std::int32_t k = 0; k < t::ssz(s); ++k) {
    if (at + k > fvinc3::mmel) ngst_names_stop(errmes, "mmel < stnew+k1-1");
    std::string name(stel(from + k).view());
    if (unbracket) {
      // The first "[" goes, then the first "]" of what is left.
      if (auto p = name.find('['); p != std::string::npos) name.erase(p, 1);
      if (auto p = name.find(']'); p != std::string::npos) name.erase(p, 1);
    }
    stel(at + k) = name;
    longstel(at + k) = longstel(from + k);
  }
}

// ngelpr builds the names straight into the store from at on. When two elements would get the same
// shortened name, it hands back their numbers, their names, the shared short form and which of the
// two sets they belong to, and the report below is made from these.
void product_names(const statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno, a = t::stisin(s), b = t::stiein(s);
  const std::int64_t at = first_position(s, errmes);
  grow_to(at + t::ssz(s) - 1, errmes);
  bool doneok = false;
  std::int32_t which = 0;
  std::int64_t n1 = 0, n2 = 0;
  rt::ftext<12> short1, short2, elt1, elt2;
  ngelpr(0, fvinc3::mmel, stel, t::stnam(a).view(), t::stnam(b).view(), t::stnam(s).view(), t::stadd(a), t::stadd(b),
         at, t::ssz(a), t::ssz(b), doneok, which, n1, n2, short1, short2, elt1, elt2, errmes);
  if (doneok) return;
  // The report has to name the first or the second set, so another value is an internal error
  // rather than a user's.
  if (which != 1 && which != 2) ngst_names_stop(errmes, "E-Unexpected ProbSetNo");
  ngst_names_out(" Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements " +
                 ngst_names_quoted(elt1.view()) + " (number " + ngst_names_num(n1) + " and" + "\\\\n   " +
                 ngst_names_quoted(elt2.view()) + " (number " + ngst_names_num(n2) + ") of the " +
                 (which == 1 ? "first " : "second") + " set.");
  ngst_names_out("  When trying to assign elements, these elements are both\\\\n   truncated to " +
                 ngst_names_quoted(short1.trimmed()) + ".]");
  kxmanref::manreftt("kxd2.4.6.10", "[See Section 4.6.10 of KXD-2.]", errmes);
  ngst_names_stop(errmes, "E-Product not set up", termination::user_err_id);
}

// Reads the subset map, where a positive entry is an element's position in the big set and zero or
// less means no element. With entries 1, 3, 4, 0, 0 and the big set at position 1, names 1, 3 and
// 4 go to the new set in that order.
void condition_names(const statement& st, rt::text_ref errmes) {
  if (st.k != kind::condition) ngst_names_stop(errmes, "E-Expect SETCND");
  const std::int32_t s = st.setno, big = t::stisin(s);
  const std::int64_t start = t::ssmpst(t::stiein(s)), at = t::stadd(s);
  std::int64_t j = 0;
  for (std::int64_t e = 0; e < t::ssz(big); ++e) {
    const std::int64_t kept = fvinc6::ssmp(start + e);
    if (kept <= 0) continue;
    // An entry beyond the big set would fetch a name belonging to another set. The missing first
    // position is tested here, so a condition that keeps no elements passes without one.
    if (at <= 0 || kept > t::ssz(big)) ngst_names_stop(errmes, "E-ELAD,SSZ,STELST not consistent");
    grow_to(at + j, errmes);
    stel(at + j) = stel(t::stadd(big) + kept - 1);
    longstel(at + j) = longstel(t::stadd(big) + kept - 1);
    // Advances for kept elements only, which leaves no gaps in the new set.
    ++j;
  }
}

// Gets one value for each element of the ranked set, then lets ngstrnk sort by them and store the
// names in that order.
void ranked_names(const statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno, ranked = t::stisin(s), by = t::stiein(s);
  const std::int32_t n = t::ssz(ranked);
  const std::int64_t at = first_position(s, errmes);
  grow_to(at + n, errmes);
  if (by == 0) ngst_names_stop(errmes, "E-Unexpected IEIN value for ranked set");
  // The sign of stiein picks the source and its size the number: 7 asks for "cs" number 7, and -7
  // for "vc" number 7. Zero has no meaning here and has already stopped the run.
  const std::string_view what = by > 0 ? "cs" : "vc";
  const std::int32_t number = by > 0 ? by : -by;
  rt::farray<float, 1> values;
  rt::farray<std::int32_t, 1> integers;
  ap::allocate_or_stop(kRname, values, std::max(n, 1), errmes);
  ap::allocate_or_stop(kRname, integers, std::max(n, 1), errmes);
  ngcuvtv(st.caller, what, number, false, n, std::span<float>(values.data(), static_cast<std::size_t>(values.size())),
          1, n, std::span<std::int32_t>(integers.data(), static_cast<std::size_t>(integers.size())), 1, errmes);
  // An integer coefficient hands its values over as integers.
  if (by > 0 && t::cstp(number) == 'i') {
    for (std::int32_t k = 1; k <= n; ++k) values(k) = static_cast<float>(integers(k));
  }
  // For a ranked set the stem field holds the direction, not a name stem: "d" ranks down from the
  // largest value, "u" up from the smallest.
  const std::string_view stem = t::stistm(s).trimmed();
  if (stem != "d" && stem != "u") {
    ngst_names_stop(errmes, "E-Unexpected ISTEM value for Set Ranked:" + std::string(t::stistm(s).view()));
  }
  ngstrnk(n, stem == "d", t::stadd(ranked), static_cast<std::int32_t>(at), fvinc3::mmel, stel, values, errmes);
}

}  // namespace

// Clears or keeps the start number, makes room where this pass calls for it, then hands over to
// one step by source. Sources outside the list return early and leave the store as it is.
void place_names(statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno;
  const char source = t::stelstorig(s);
  const bool stem_names = t::sttp(s) == 'i' && source == 'i';
  if (!stem_names) t::stist(s) = 0;
  if (std::string_view("riE=pFR").find(source) == std::string_view::npos) return;
  // Room is made in the preliminary pass, or in post-simulation pass 2 for a set whose size was
  // still -1 on entry. Making it again for a set that has its place would move the later sets up a
  // second time.
  const bool room = fvinc1::runtel && (fvinc1::prelim || (psimmod1::postsimpass2 && st.size_at_entry == -1));
  if (room) make_room(s, errmes);
  switch (source) {
    case 'i':
      if (stem_names) intertemporal_names(st, errmes);
      break;
    case 'r':
      // Names from a header are stored only for sets of type 'n'; with another type the source is
      // passed over.
      if (t::sttp(s) == 'n') names_from_file(st, errmes);
      break;
    case 'E': expression_names(st, errmes); break;
    case '=': equal_names(st, errmes); break;
    case 'p': product_names(st, errmes); break;
    case 'F': condition_names(st, errmes); break;
    case 'R': ranked_names(st, errmes); break;
    default: break;
  }
}

}  // namespace ngst_steps

// Both positions are first positions in the store. The caller must already have grown it to hold
// the ranked set, as nothing here does, and the two stretches must not overlap, since names are
// copied one by one.
void ngstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, rt::farray_view<rt::ftext<12>, 1> stel, rt::farray_view<float, 1> rankingvalues,
             rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSTRNK";
  kx_callinfo::scope ci(kRname);
  (void)mmel;
  const std::int32_t n = std::max(thissetsize, 0);
  rt::farray<float, 1> sorted;
  rt::farray<std::int32_t, 1> order;
  alloc_protocol::allocate_or_stop(kRname, sorted, std::max(n, 1), errmes);
  alloc_protocol::allocate_or_stop(kRname, order, std::max(n, 1), errmes);
  if (n == 0) return;
  // order(i) is the number of the element in rank i. Values 3, 1, 2 ranked down give order 1, 3,
  // 2, so a, b, c become a, c, b.
  kxrank(n, rankdown, rankingvalues, sorted, order, errmes);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t from = static_cast<std::int64_t>(origsetelad) + order(i) - 1;
    stel(rankedsetelad + i - 1) = stel(from);
    // The long names come from the shared store rather than from an argument, so stel must be the
    // matching short-name store or the two would part.
    fvinc3::longstel(rankedsetelad + i - 1) = fvinc3::longstel(from);
  }
}
