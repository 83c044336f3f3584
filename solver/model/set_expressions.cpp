// Set expressions of module ngbas1: their per-set arrays, the evaluator's
// stacks, the four headers of the table file and the operator codes.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/how_much_data.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"

namespace ngbas1 {

namespace {

namespace ap = alloc_protocol;

// The stop for errors of the calling program; damaged files go through set_expressions_damaged
// instead.
[[noreturn]] void set_expressions_internal(std::string_view routine, rt::text_ref errmes, std::string_view message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

// Allocation at the size asked for, at least one entry.
template <class T>
void allocate_at_least_one(std::string_view routine, rt::farray<T, 1>& a, std::int32_t& dim, std::int32_t n,
                           rt::text_ref errmes) {
  // dim keeps the size asked for, not the one allocated: n = 0 gives dim 0 and an array of one
  // entry. Code that needs the real extent must use size().
  dim = n;
  ap::allocate_or_stop(routine, a, std::max(n, 1), errmes);
}

// Growth keeping entries 1 to the old size (what fits when smaller).
template <class... A>
void grow_keeping(std::string_view routine, std::int32_t& dim, std::int32_t newsize, rt::text_ref errmes,
                  A&... arrays) {
  // newsize is passed both as the wanted and as the least size, so there is no smaller fall-back:
  // the arrays get newsize entries or the run stops. dim is updated through the reference.
  ap::keeping_resize(routine, "d", newsize, newsize, dim, errmes, arrays...);
}

// Growth for arrays that share one dim. It insists on a real increase, so a caller that miscounts
// is stopped and does not lose entries.
template <class... A>
void grow_stack(std::string_view routine, std::int32_t& dim, std::int32_t newsize, rt::text_ref errmes,
                A&... arrays) {
  // The fold asks this of each array in the group, since a single missing one would break the
  // parallel indexing.
  if (!(arrays.allocated() && ...)) set_expressions_internal(routine, errmes, "E-Expect already allocated");
  if (newsize <= dim) set_expressions_internal(routine, errmes, "E-Expect to be increasing size");
  grow_keeping(routine, dim, newsize, errmes, arrays...);
}

// Clears what a growth has added: from 5 to 8 entries, first is 6 and entries 6 to 8 become 0.
// When last is below first nothing happens, and a first below 1 is raised to the lower bound of
// the array.
void zero_from(rt::farray<std::int32_t, 1>& a, std::int32_t first, std::int32_t last) {
  for (std::int32_t k = std::max(first, 1); k <= last; ++k) a(k) = 0;
}

// The file name and header of a damaged expression header.
[[noreturn]] void set_expressions_damaged(std::int32_t unit, std::string_view header, const std::string& what) {
  har_records::damaged_in(unit, header, "NGRDSETEXPINFO", what);
  rt::end_process(rt::kExitError);
}

// Number of values of `header` on file, checked to be of type `type`.
std::int64_t values_on_file(std::int32_t unit, std::string_view header, char type, rt::text_ref errmes) {
  // Starts as a blank, which matches none of the types asked for.
  char found = ' ';
  std::int32_t ndim = 0, len = 0;
  std::int64_t sizes[15] = {};
  std::int64_t total = 0;
  kxbas1_variables::tphabasicinfo info;
  // Only the type and the total number of values are used here; the other results are needed just
  // to make the call.
  hahmdv3(unit, header, true, false, false, ' ', found, ndim, sizes, total, info, len, errmes);
  if (found != type) {
    set_expressions_damaged(unit, header, std::string("type '") + found + "' where '" + type + "' was expected");
  }
  return total;
}

// `header` holds `want` values, the sum of the counts of `counts` when that
// is given.
void expect_values(std::int32_t unit, std::string_view header, char type, std::int64_t want, rt::text_ref errmes,
                   std::string_view counts = {}) {
  // With 5 terms on file and counts that add up to 7, the message reads: 5 values where 7 were
  // expected from the counts of "NTSE".
  const std::int64_t have = values_on_file(unit, header, type, errmes);
  if (have == want) return;
  std::string what = std::to_string(have) + " values where " + std::to_string(want) + " were expected";
  if (!counts.empty()) {
    what += " from the counts of \"";
    what += counts;
    what += '"';
  }
  set_expressions_damaged(unit, header, what);
}

// Whether `header` is still to be read: true when it holds `want` values
// and there are some, or when it is missing, so that the read itself stops
// with its own message.
bool present_with(std::int32_t unit, std::string_view header, char type, std::int64_t want, rt::text_ref errmes) {
  if (!har_files::file_has_header(unit, header)) return true;
  expect_values(unit, header, type, want, errmes);
  // A header that is present with 0 values is in order but leaves nothing to read, so the caller
  // skips the read.
  return want > 0;
}

// Before the counts of `counts` (adding up to `want`) size the table of
// their entries: `header`, which holds the entries, must be on the file
// with exactly that many (a missing one stops as its reader stops for it).
// Whether there is anything to read.
bool holds_counted(std::int32_t unit, std::string_view counts, std::string_view header, char type, std::int64_t want,
                   rt::text_ref errmes) {
  // Unlike in present_with, a missing header stops here at once, even when want is 0. The caller
  // allocates only afterwards, so the counts cannot size an array that the file does not fill.
  auxiliary_tables::table_file{"NGRDSETEXPINFO", unit, errmes}.require_header(header);
  expect_values(unit, header, type, want, errmes, counts);
  return want > 0;
}

// Reads the `numst` counts of `header` into `counts` and returns their sum;
// a negative count or a sum past the 4-byte range is a damaged file.
std::int32_t read_counts(std::int32_t unit, std::string_view header, rt::farray<std::int32_t, 1>& counts,
                         std::int32_t numst, rt::text_ref errmes) {
  rt::ftext<70> lname;
  // With numst 0 and an empty header the read is skipped and the sum below is 0.
  if (present_with(unit, header, 'i', numst, errmes)) {
    getimc(unit, header, std::span<std::int32_t>(counts.data(), static_cast<std::size_t>(numst)), numst, 1, numst,
           1, lname, errmes);
  }
  // Summed in 64 bits so that an excess can be seen: two counts of 2000000000 give 4000000000,
  // which a 4-byte sum could not hold.
  std::int64_t sum = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    // Tested one by one, because a negative count could cancel against a positive one: -3 and 3
    // would give a harmless-looking 0.
    if (counts(s) < 0) {
      set_expressions_damaged(unit, header,
                              "count " + std::to_string(counts(s)) + " of set " + std::to_string(s) + " is negative");
    }
    sum += counts(s);
  }
  if (sum > std::numeric_limits<std::int32_t>::max()) {
    set_expressions_damaged(unit, header, "the counts add up to " + std::to_string(sum) + ", more than can be held");
  }
  // The value lies between 0 and the 4-byte maximum by now, so the cast loses nothing.
  return static_cast<std::int32_t>(sum);
}

// Compares with the real size of the array and not with its dim variable. The array must be
// allocated even when numst is 0.
void expect_counts_room(std::string_view routine, const rt::farray<std::int32_t, 1>& a, std::int32_t numst,
                        std::string_view name, rt::text_ref errmes) {
  if (!a.allocated() || a.size() < numst) {
    set_expressions_internal(routine, errmes, "E-Expect " + std::string(name) + " to hold every set");
  }
}

}  // namespace

// ---- Stacks ------------------------------------------------------------------

void ngasetexpstack(bool uselowvalues, rt::text_ref errmes) {
  // Creates the evaluator's three stacks. With uselowvalues they hold two entries each, so a third
  // push already needs the matching growth routine. The tops are not set here; reset_setexp is
  // what zeroes them.
  constexpr std::string_view r = "NGASetExpStack";
  dimsetexpstack = uselowvalues ? 2 : 100;
  // One dimension serves both setexpeltstack and setexplongeltstack, which is why
  // ngrasetexpeltstack grows them together.
  dimsetexpeltstack = uselowvalues ? 2 : 20000;
  dimsetexpopstack = uselowvalues ? 2 : 100;
  ap::allocate_or_stop(r, setexpstartstack, dimsetexpstack, errmes);
  ap::allocate_or_stop(r, setexpsizestack, dimsetexpstack, errmes);
  ap::allocate_or_stop(r, setexpstposstack, dimsetexpstack, errmes);
  ap::allocate_or_stop(r, setexpendposstack, dimsetexpstack, errmes);
  ap::allocate_or_stop(r, setexpeltstack, dimsetexpeltstack, errmes);
  ap::allocate_or_stop(r, setexplongeltstack, dimsetexpeltstack, errmes);
  ap::allocate_or_stop(r, setexpopstack, dimsetexpopstack, errmes);
  ap::allocate_or_stop(r, setexpopposstack, dimsetexpopstack, errmes);
}

// The four arrays describe the same stack entry and share dimsetexpstack, so they must grow in one
// call.
void ngrasetexpstack(std::int32_t newsize, rt::text_ref errmes) {
  grow_stack("NGRASetExpStack", dimsetexpstack, newsize, errmes, setexpstartstack, setexpsizestack,
             setexpstposstack, setexpendposstack);
}

void ngrasetexpeltstack(std::int32_t newsize, rt::text_ref errmes) {
  grow_stack("NGRASetExpEltStack", dimsetexpeltstack, newsize, errmes, setexpeltstack, setexplongeltstack);
}

// Keeps setexpopstack and setexpopposstack at one size, as both are indexed up to
// dimsetexpopstack.
void ngrasetexpopstack(std::int32_t newsize, rt::text_ref errmes) {
  grow_stack("NGRASetExpOpStack", dimsetexpopstack, newsize, errmes, setexpopstack, setexpopposstack);
}

// ---- Per-set arrays ------------------------------------------------------------

void ngantermssetexp(std::int32_t dim, rt::text_ref errmes) {
  // The counts start at 0, so a set that is given no expression adds nothing to the totals written
  // to the file. The fill also covers the one entry that exists when dim is 0.
  allocate_at_least_one("NGANTermsSetEx", ntermssetexp, dimntermssetexp, dim, errmes);
  ntermssetexp.fill(0);
}

// Zeroed like the term counts, because the writer totals these counts as well.
void nganumsetsingleton(std::int32_t dim, rt::text_ref errmes) {
  allocate_at_least_one("NGANumSetSingleton", numsetsingleton, dimnumsetsingleton, dim, errmes);
  numsetsingleton.fill(0);
}

// Each of the two arrays keeps its own dimension variable, although both are created here with the
// same dim.
void ngantermnsing(std::int32_t dim, rt::text_ref errmes) {
  ngantermssetexp(dim, errmes);
  nganumsetsingleton(dim, errmes);
}

void ngrantermssetexp(std::int32_t newsize, rt::text_ref errmes) {
  constexpr std::string_view r = "NGRANTermsSetExp";
  if (!ntermssetexp.allocated()) set_expressions_internal(r, errmes, "E-Expect NTermsSetExp to be allocated");
  if (newsize <= dimntermssetexp) set_expressions_internal(r, errmes, "E-Expect to be increasing size");
  // Must be saved first: grow_keeping overwrites dimntermssetexp, and the old size tells where the
  // new entries begin.
  const std::int32_t old = dimntermssetexp;
  grow_keeping(r, dimntermssetexp, newsize, errmes, ntermssetexp);
  // The new sets start without terms; left unset, their counts would spoil the totals.
  zero_from(ntermssetexp, old + 1, newsize);
}

// Has no test for an increase, unlike ngrantermssetexp. An equal or smaller newsize is accepted,
// what fits is kept, and the zeroing that follows then does nothing.
void ngranumsetsingleton(std::int32_t newsize, rt::text_ref errmes) {
  constexpr std::string_view r = "NGRANumSetSingleton";
  if (!numsetsingleton.allocated()) set_expressions_internal(r, errmes, "E-Expect NumSetSingleton to be allocated");
  const std::int32_t old = dimnumsetsingleton;
  grow_keeping(r, dimnumsetsingleton, newsize, errmes, numsetsingleton);
  zero_from(numsetsingleton, old + 1, newsize);
}

// The term counts go first, so their test for an increase stops the run before either array is
// touched.
void ngrantermnsing(std::int32_t newsize, rt::text_ref errmes) {
  ngrantermssetexp(newsize, errmes);
  ngranumsetsingleton(newsize, errmes);
}

// Nothing is filled in here, unlike for the counts: an entry has a meaning only once a count
// covers it.
void ngasetexparray(std::int32_t dim, rt::text_ref errmes) {
  allocate_at_least_one("NGASetExpArray", setexparray, dimsetexparray, dim, errmes);
}

void ngrasetexparray(std::int32_t newsize, rt::text_ref errmes) {
  constexpr std::string_view r = "NGRASetExpArray";
  if (!setexparray.allocated()) set_expressions_internal(r, errmes, "E-Expect SetExpArray to be allocated");
  if (newsize <= dimsetexparray) set_expressions_internal(r, errmes, "E-Expect to be increasing size");
  // The added entries are not cleared; they lie beyond the terms counted so far.
  grow_keeping(r, dimsetexparray, newsize, errmes, setexparray);
}

// dim 0 still gives an array of one entry, so its data and size can be handed to the file
// routines.
void ngasetsingletonarray(std::int32_t dim, rt::text_ref errmes) {
  allocate_at_least_one("NGASetSingletonArray", setsingletonarray, dimsetsingletonarray, dim, errmes);
}

// Takes any newsize, also a smaller one, in which case only the names that fit are kept.
void ngrasetsingletonarray(std::int32_t newsize, rt::text_ref errmes) {
  constexpr std::string_view r = "NGRASetSingletonArray";
  if (!setsingletonarray.allocated()) set_expressions_internal(r, errmes, "E-Expect SetSingletonArray to be allocated");
  grow_keeping(r, dimsetsingletonarray, newsize, errmes, setsingletonarray);
}

// ---- The table file's headers ------------------------------------------------------

void ngwrsetexpinfo(std::int32_t numst, std::int32_t outunit, rt::text_ref errmes) {
  // Both count arrays must cover numst sets before they are totalled and written.
  expect_counts_room("NGWRSETEXPINFO", ntermssetexp, numst, "NTermsSetExp", errmes);
  expect_counts_room("NGWRSETEXPINFO", numsetsingleton, numst, "NumSetSingleton", errmes);
  std::int32_t nterms = 0, nsing = 0;
  // The totals decide how many terms and names are written. The reader compares them with the
  // counts: 3, 0 and 2 terms call for exactly 5 values under SXPA.
  inttot(dimntermssetexp, numst, ntermssetexp, nterms, errmes);
  inttot(dimnumsetsingleton, numst, numsetsingleton, nsing, errmes);
  const auto ints = [](rt::farray<std::int32_t, 1>& a) {
    return std::span<std::int32_t>(a.data(), static_cast<std::size_t>(a.size()));
  };
  // Row numbers come from size() and not from the dim variables, which are 0 for an array
  // allocated at its least size of one.
  const auto rows = [](const rt::farray<std::int32_t, 1>& a) { return static_cast<std::int32_t>(a.size()); };
  putim(outunit, "NTSE", ints(ntermssetexp), rows(ntermssetexp), 1, numst, 1, "NTermsSetExp", errmes);
  putim(outunit, "SXPA", ints(setexparray), rows(setexparray), 1, nterms, 1, "SetExpArray", errmes);
  putim(outunit, "NSSG", ints(numsetsingleton), rows(numsetsingleton), 1, numst, 1, "NumSetSingleton", errmes);
  // The 12 must agree with the one that ngrdsetexpinfo passes to getcvc for the same header.
  putcv(outunit, "SSGA", setsingletonarray, static_cast<std::int32_t>(setsingletonarray.size()), 1, nsing, 12,
        "SetSingletonArray", errmes);
}

// The two count arrays must exist beforehand with room for numst sets, while the term and name
// arrays are allocated here, since their sizes are known only from the file.
void ngrdsetexpinfo(std::int32_t numst, std::int32_t readunit, rt::text_ref errmes) {
  expect_counts_room("NGRDSETEXPINFO", ntermssetexp, numst, "NTermsSetExp", errmes);
  expect_counts_room("NGRDSETEXPINFO", numsetsingleton, numst, "NumSetSingleton", errmes);
  // A file without NTSE counts as one without set expressions: the counts become 0, both other
  // arrays get one entry, and the remaining three headers are not looked at. Once NTSE is there,
  // the other three must be there too.
  if (!har_files::file_has_header(readunit, "NTSE")) {
    zero_from(ntermssetexp, 1, numst);
    zero_from(numsetsingleton, 1, numst);
    ngasetexparray(1, errmes);
    ngasetsingletonarray(1, errmes);
    return;
  }
  // Every count is checked before it sizes an array, and the term and name
  // headers must hold exactly the sums before the sums size their arrays.
  const std::int32_t nterms = read_counts(readunit, "NTSE", ntermssetexp, numst, errmes);
  // Comes before the allocation on purpose: a sum that SXPA does not match ends the run before any
  // memory is asked for.
  const bool terms = holds_counted(readunit, "NTSE", "SXPA", 'i', nterms, errmes);
  // The max is applied to the argument as well, so dimsetexparray becomes 1 and not 0 when there
  // are no terms.
  ngasetexparray(std::max(nterms, 1), errmes);
  rt::ftext<70> lname;
  if (terms) {
    getimc(readunit, "SXPA", std::span<std::int32_t>(setexparray.data(), static_cast<std::size_t>(nterms)), nterms,
           1, nterms, 1, lname, errmes);
  }
  // The names follow the same order as the terms: counts, comparison with SSGA, allocation, read.
  const std::int32_t nsing = read_counts(readunit, "NSSG", numsetsingleton, numst, errmes);
  const bool names = holds_counted(readunit, "NSSG", "SSGA", 'c', nsing, errmes);
  ngasetsingletonarray(std::max(nsing, 1), errmes);
  if (names) getcvc(readunit, "SSGA", setsingletonarray, nsing, 1, nsing, 12, lname, errmes);
}

// ---- Operator codes ------------------------------------------------------------

char ngsetopaschar(std::int32_t thisopint, rt::text_ref errmes) {
  // The default branch does not return, so no value is needed after the switch. A new operator
  // must be added here and in ngsetopasint, or a code converted one way could not be converted
  // back.
  switch (thisopint) {
    case lbint: return lbchar;
    case rbint: return rbchar;
    case unionint: return unionchar;
    case intersectint: return intersectchar;
    case plusint: return pluschar;
    case complementint: return complementchar;
    case relativecomplementint: return relativecomplementchar;
    default: set_expressions_internal("NGSetOpAsChar", errmes, "E-Unexpected ThisOpInt");
  }
}

// Codes from -19 to -1 are set aside for operators. 5, 0 or -20 give false and a blank; a code
// inside the range that ngsetopaschar does not know stops the run and is not reported as false.
bool ngintissetop(std::int32_t thisint, char& intasopchar, rt::text_ref errmes) {
  if (thisint >= -19 && thisint <= -1) {
    intasopchar = ngsetopaschar(thisint, errmes);
    return true;
  }
  intasopchar = ' ';
  return false;
}

// The inverse of ngsetopaschar: for the seven operators, converting there and back gives the code
// started from.
std::int32_t ngsetopasint(char thisop, rt::text_ref errmes) {
  switch (thisop) {
    case lbchar: return lbint;
    case rbchar: return rbint;
    case unionchar: return unionint;
    case intersectchar: return intersectint;
    case pluschar: return plusint;
    case complementchar: return complementint;
    case relativecomplementchar: return relativecomplementint;
    default: set_expressions_internal("NGSetOpAsInt", errmes, std::string("E-Unexpected ThisOp:") + thisop);
  }
}

// Returns the module to its state before any allocation, so that a later run can create the arrays
// again.
void reset_setexp() {
  // The list can hold pointers of one array type only; an array of another type needs a deallocate
  // of its own below.
  for (auto* a : {&ntermssetexp, &setexparray, &numsetsingleton, &setexpstartstack, &setexpsizestack,
                  &setexpstposstack, &setexpendposstack, &setexpopposstack}) {
    a->deallocate();
  }
  setsingletonarray.deallocate();
  setexpeltstack.deallocate();
  setexplongeltstack.deallocate();
  setexpopstack.deallocate();
  // The dimensions have to drop with the arrays, because the growth routines compare a new size
  // with them.
  dimntermssetexp = dimsetexparray = dimnumsetsingleton = dimsetsingletonarray = 0;
  dimsetexpstack = dimsetexpeltstack = dimsetexpopstack = 0;
  // Cleared here because ngasetexpstack does not do it: an old top would point into a newly
  // created, still empty stack.
  topsetexpstack = topsetexpeltstack = topsetexpopstack = 0;
}

}  // namespace ngbas1
