/*
 * Walks, complements, flags and stores component lists in which only partial variables have
 * entries. The routines share one convention: a cursor starts at 0 and moves on by a variable's
 * count only when that variable is partial, so variables must be taken in order from 1. vlset and
 * cntpos move the caller's cursor, sbset runs two cursors through vlset, and opptr and rptrd keep
 * their own. wrptr and rptrd mirror each other, choosing between two headers and "4b" records by
 * the type and the unit's access.
 */
#include "solver/model/components/opptr.h"

#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/warning_count.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/base/named_settings.h"

namespace {

// The fill text handed to the "4b" record routines; after each read rptrd also requires the text
// that comes back in tfilpb to be blank.
constexpr std::string_view kFill = "    ";

// The message goes into errmes first, because error_stop is given errmes.view() and not the
// message itself. Callers depend on this not returning: they go straight on to index arrays with
// the value just tested.
[[noreturn]] void opptr_stop(std::string_view caller, std::string_view message, std::int32_t code,
                             rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes.view(), code);
  throw std::logic_error("error_stop returned");  // these codes never return
}

// Views the array's own storage without a copy, so what the read routines store through the span
// lands in the caller's array; a(1) is element 0 of the span.
std::span<std::int32_t> span_of(rt::farray_view<std::int32_t, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// Only the exact text "STREAM" counts. A unit with any other access is handled in the "4b" form by
// both wrptr and rptrd.
bool stream_access(std::int32_t unit) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  return info.access == "STREAM";
}

// The first two characters of a write or read type, blank-padded.
std::string type2(std::string_view type) {
  std::string t(type.substr(0, 2));
  t.resize(2, ' ');
  return t;
}

// The list header's name: the counts header's first four characters
// (blank-padded) with "L" in the fourth place.
std::string list_header(std::string_view header) {
  // Padding comes before the L so that h[3] exists: "AB" gives "AB L", "OREX" gives "OREL". A name
  // with L already in fourth place maps to itself, which wrptr refuses in the header form.
  std::string h(header.substr(0, 4));
  h.resize(4, ' ');
  h[3] = 'L';
  return h;
}

// Cut or padded to four characters like the list header's name, so that wrptr can compare the two
// directly.
std::string counts_header(std::string_view header) {
  std::string h(header.substr(0, 4));
  h.resize(4, ' ');
  return h;
}

}  // namespace

void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t, std::int32_t,
           rt::farray_view<std::int32_t, 1> list, std::int32_t& nlistu, rt::farray_view<std::int32_t, 1> setval,
           rt::text_ref) {
  kx_callinfo::scope ci("VLSET");
  if (nset == ntot) {
    // A whole variable has no entries, so list is not read and nlistu stays where it is.
    for (std::int32_t j = 1; j <= ntot; ++j) setval(j) = value;
  } else if (nset < ntot) {
    // Places not listed keep what setval held, so a caller who wants them cleared does that first,
    // as sbset does. The entries serve as indexes and must lie from 1 to ntot. With nlistu 0 and
    // entries 1, 3, setval(1) and setval(3) are set and nlistu becomes 2.
    for (std::int32_t k = 1; k <= nset; ++k) setval(list(nlistu + k)) = value;
    nlistu += nset;
  }
}

void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t, std::int32_t,
            rt::farray_view<std::int32_t, 1> list, std::int32_t& nlistu, rt::farray_view<std::int32_t, 1> positi,
            rt::text_ref) {
  kx_callinfo::scope ci("CNTPOS");
  if (numcom == lenvar) {
    // In a whole variable component j is itself the j-th listed one, so no entries are needed.
    for (std::int32_t j = 1; j <= lenvar; ++j) positi(j) = j;
  } else if (numcom < lenvar) {
    // Unlike vlset this clears the variable first, since 0 is the answer for a component not
    // listed. Entries 1, 3 in a variable of 4 give 1, 0, 2, 0.
    for (std::int32_t j = 1; j <= lenvar; ++j) positi(j) = 0;
    for (std::int32_t k = 1; k <= numcom; ++k) positi(list(nlistu + k)) = k;
    nlistu += numcom;
  }
}

void opptr(std::int32_t number, rt::farray_view<std::int32_t, 1> maxnum, rt::farray_view<std::int32_t, 1> orignu,
           std::int32_t, rt::farray_view<std::int32_t, 1> origli, std::int32_t mmlist, std::int32_t dmwork,
           rt::farray_view<std::int32_t, 1> finaln, std::int32_t& totinf, rt::farray_view<std::int32_t, 1> finall,
           rt::farray_view<std::int32_t, 1> workin, rt::text_ref errmes) {
  static constexpr char kRname[] = "OPPTR";
  kx_callinfo::scope ci(kRname);
  std::int32_t nlistu = 0;
  totinf = 0;
  for (std::int32_t i = 1; i <= number; ++i) {
    const std::int32_t size = maxnum(i);
    const std::int32_t count = orignu(i);
    // Whole and absent variables swap here and need no entries: a count equal to the size gives 0,
    // a count of 0 gives the size.
    finaln(i) = size - count;
    if (count == 0 || count == size) continue;
    // The entries index the work space: an entry outside the variable, or a
    // variable larger than the work space, is refused before anything is
    // written, as a repeated entry is by the count check below.
    if (size > dmwork) opptr_stop(kRname, "E-addition check failed", termination::kError, errmes);
    // The work space is shared by the variables, so marks of the one before must go.
    for (std::int32_t j = 1; j <= size; ++j) workin(j) = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::int32_t entry = origli(nlistu + k);
      if (entry < 1 || entry > size) opptr_stop(kRname, "E-addition check failed", termination::kError, errmes);
      workin(entry) = 1;
    }
    nlistu += count;
    const std::int32_t before = totinf;
    // Going up through the components makes the complement increasing whatever the order of the
    // input: 5, 1, 3 out of 6 gives 2, 4, 6.
    for (std::int32_t j = 1; j <= size; ++j) {
      if (workin(j) != 0) continue;
      ++totinf;
      // The new total is tested against the capacity before it is used as an index into finall.
      incpar(totinf, mmlist, "MMLIST", errmes);
      finall(totinf) = j;
    }
    // A repeated entry marks one place twice: 3, 3 out of 4 leaves 1, 2 and 4, three components
    // where 4 - 2 = 2 are due. A count above the size fails here too, as the expected number is
    // then negative.
    if (totinf - before != size - count) opptr_stop(kRname, "E-addition check failed", termination::kError, errmes);
  }
}

void sbset(std::int32_t number, rt::farray_view<std::int32_t, 1> maxnum, rt::farray_view<std::int32_t, 1> bignum,
           std::int32_t mmlist, std::int32_t tbigli, rt::farray_view<std::int32_t, 1> biglis,
           rt::farray_view<std::int32_t, 1> subnum, std::int32_t tsubli, rt::farray_view<std::int32_t, 1> sublis,
           std::int32_t maxfun, std::int32_t dmwork, rt::farray_view<std::int32_t, 1> fun, std::int32_t& tbigse,
           std::int32_t& tsubse, rt::farray_view<std::int32_t, 1> workin, rt::text_ref errmes) {
  kx_callinfo::scope ci("SBSET");
  tbigse = 0;
  tsubse = 0;
  if (number <= 0) return;
  std::int32_t nbig = 0;
  std::int32_t nsub = 0;
  for (std::int32_t k = 1; k <= number; ++k) {
    // Neither cursor has to move: the big list has no entries for this variable, and a sub list
    // within it has none either.
    if (bignum(k) == 0) continue;
    const std::int32_t size = maxnum(k);
    tstlei(size, dmwork, "E 3 110", errmes);
    std::int32_t none = 0;
    // A count equal to the size makes vlset fill every place without reading biglis, so the cursor
    // none stays 0. The order of the three calls matters, as the sub list's 1 must overwrite the
    // big list's -1. Big 1, 3, 4 and sub 3 in size 5 give -1, 0, 1, -1, 0, hence flags 0, 1, 0.
    vlset(size, size, 0, mmlist, tbigli, biglis, none, workin, errmes);
    vlset(size, bignum(k), -1, mmlist, tbigli, biglis, nbig, workin, errmes);
    vlset(size, subnum(k), 1, mmlist, tsubli, sublis, nsub, workin, errmes);
    for (std::int32_t j = 1; j <= size; ++j) {
      if (workin(j) == 0) continue;
      ++tbigse;
      tstlei(tbigse, maxfun, "E 3 120", errmes);
      if (workin(j) == -1) {
        fun(tbigse) = 0;
      } else {
        fun(tbigse) = 1;
        ++tsubse;
      }
    }
  }
}

void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, rt::farray_view<std::int32_t, 1> numcom, std::int32_t totlis,
           std::int32_t mmlist, rt::farray_view<std::int32_t, 1> list, rt::text_ref errmes) {
  static constexpr char kRname[] = "WRPTR";
  kx_callinfo::scope ci(kRname);
  const std::string wt = type2(writetype);
  // A unit without stream access takes the "4b" form whatever type was asked for, so the type
  // check below concerns stream units only.
  const bool fourb = wt == "4b" || !stream_access(unit);
  if (!fourb && wt != "ha") opptr_stop(kRname, "E-Unexpected WriteType:" + wt, termination::kInternalError, errmes);
  if (mmlist < totlis) opptr_stop(kRname, "MMLIST is less than TOTLIS", termination::kInternalError, errmes);
  if (nvar < 1) opptr_stop(kRname, "NVAR is less than 1", termination::kInternalError, errmes);
  if (mmcomp < nvar) opptr_stop(kRname, "MMCOMP is less than NVAR", termination::kInternalError, errmes);

  if (!fourb) {
    putiv(unit, counts_header(header), span_of(numcom), mmcomp, 1, nvar, 1, complname, errmes);
    const std::string lhead = list_header(header);
    if (lhead == counts_header(header))
      opptr_stop(kRname, "E-Headers must not agree", termination::kInternalError, errmes);
    // The prefix takes 9 of the 70 characters, which leaves 61 for complname; rptrd reads the long
    // name into a text of 70.
    const std::string lname = ("LIST for " + std::string(complname)).substr(0, 70);
    putiv(unit, lhead, span_of(list), mmlist, 1, totlis, 1, lname, errmes);
    return;
  }

  // The setting's own answer decides, not what the caller's text held before.
  std::int32_t mrecl = 0;
  rt::errmes_t setting;
  kxbnf1("mmrli", mrecl, setting);
  if (setting.starts_with('E')) opptr_stop(kRname, setting.view(), termination::kError, errmes);
  // The name record goes first because rptrd positions a sequential file by the header name and
  // then reads the counts and the entries in that order.
  if (auto st = rt::write_record(unit, std::as_bytes(std::span<const char>(header.data(), header.size())));
      !st.ok()) {
    termination::error_stop(kRname, errmes.view(), termination::write_err_id, st.code, unit);
    return;
  }
  wr1i1b(unit, mmcomp, span_of(numcom), 1, nvar, mrecl, kFill, errmes);
  wr1i1b(unit, mmlist, span_of(list), 1, totlis, mrecl, kFill, errmes);
}

void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, rt::farray_view<std::int32_t, 1> list,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "RPTRD";
  kx_callinfo::scope ci(kRname);
  if (nvar < 1) opptr_stop(kRname, "NVAR is less than 1", termination::kInternalError, errmes);
  const bool stream = stream_access(unit);

  // The type is looked up before the file is positioned: the look-up
  // rewinds the file.
  std::string rt2;
  if (knowreadtype) {
    rt2 = type2(readtype);
  } else {
    rt::ftext<2> found;
    kxflwt("rd", unit, found, errmes);
    rt2 = type2(found.view());
  }
  // Stream units are not positioned here; on the header path the names go to getimc and getivn
  // instead.
  if (!stream) {
    std::string temp(header.size(), ' ');
    rt::text_ref tempch(temp.data(), temp.size());
    posfil(unit, header, tempch, errmes);
  }

  if (rt2 == "4b" || !stream) {
    rt::ftext<4> tfilpb;
    std::int32_t nvar1 = 0;
    rd1i1b(unit, nvar, span_of(numcom), 1, nvar1, kFill, tfilpb, errmes);
    if (tfilpb.trimmed() != "")
      opptr_stop(kRname, "E-FILPB/TFILPB problem", termination::kInternalError, errmes);
    // The record brings its own number of counts, so a list written for 3 variables is refused
    // when 4 are asked for.
    if (nvar1 != nvar) opptr_stop(kRname, "NVAR1 is not NVAR", termination::kInternalError, errmes);
    r1i1bd(unit, mmlist, name2, span_of(list), 1, totlis, kFill, tfilpb, errmes);
    if (tfilpb.trimmed() != "") opptr_stop(kRname, "E-FILPB/TFILPB problem", termination::kInternalError, errmes);
  } else {
    if (rt2 != "ha") opptr_stop(kRname, "E-Unexpected ReadType:" + rt2, termination::kInternalError, errmes);
    rt::ftext<70> lname;
    getimc(unit, counts_header(header), span_of(numcom), nvar, 1, nvar, 1, lname, errmes);
    std::int32_t ncread = 0;
    getivn(unit, list_header(header), span_of(list), mmlist, 1, totlis, ncread, lname, errmes);
    // wrptr stores the entries as totlis rows of one column, so a second column means another kind
    // of array.
    if (ncread != 1) opptr_stop(kRname, "E-Expect NCREAD=1", termination::kInternalError, errmes);
  }

  if (mmlist < totlis) opptr_stop(kRname, "MMLIST is less than TOTLIS", termination::kInternalError, errmes);
  // The counts are checked before the walk because it adds them to nlistu; a negative one would
  // move the cursor backwards.
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (numcom(i) < 0) opptr_stop(kRname, " NUMCOM(I) < 0", termination::kInternalError, errmes);
    if (numcom(i) > vectle(i)) opptr_stop(kRname, "  VECTLE(I) < NUMCOM(I) ", termination::kInternalError, errmes);
  }

  std::int32_t nlistu = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t count = numcom(i);
    if (count == 0 || count == vectle(i)) continue;
    // Tested before the entries are read, so the walk stays within the part of list that is in
    // use: a count of 3 with totlis 2 stops here.
    tstlei(nlistu + count, totlis, "E 4 230", errmes);
    for (std::int32_t j = 1; j <= count; ++j) {
      const std::int32_t n3 = list(nlistu + j);
      if (n3 < 1) opptr_stop(kRname, " N3 < 1 ", termination::kInternalError, errmes);
      if (n3 > vectle(i)) opptr_stop(kRname, " N1 < N3  ", termination::kInternalError, errmes);
    }
    // Only neighbours within one variable are compared, so a drop from one variable to the next is
    // no fault. Equal entries warn too, and each offending pair prints its own warning.
    for (std::int32_t j = 1; j < count; ++j) {
      const std::int32_t n3 = list(nlistu + j);
      const std::int32_t n4 = list(nlistu + j + 1);
      if (n3 < n4) continue;
      kx_output::kx_to_out_1('t', 0, R"(\\n %%WARNING IN RPTRD)");
      kx_output::kx_to_out_2('t', 0, " Components in list for variable number  ", std::to_string(i));
      kx_output::kx_to_out_1('t', 0, " are not in strictly increasing order.");
      kx_output::kx_to_out_2('t', 0, " When J= ", std::to_string(j));
      kx_output::kx_to_out_5('t', 0, " N3= ", std::to_string(n3), " and N4= ", std::to_string(n4), R"(\\n)");
      termination::kxwrn("in", 1, "input");
      errmes = "W-Components not in increasing order";
    }
    nlistu += count;
  }
  // Entries that no partial variable claims also stop the run: a count of 1 with totlis 2 ends
  // with nlistu 1.
  if (nlistu != totlis) opptr_stop(kRname, " TOTLIS /= NLISTU ", termination::kInternalError, errmes);
}
