// Reading statement tokens back from record arrays.
#include "solver/model/token_scan.h"

#include <cstddef>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/lengths.h"
#include "solver/base/model_stops.h"

namespace {

using rec4 = rt::ftext<4>;

// Codes of token starts and their kinds (in pairs). J, j and n carry an
// offset token after them and come back without the offset mark.
constexpr std::string_view kTokenScanIntCodes = "IJijESVACFedmn";
// Each code's kind sits at twice its index: 'C' is at index 8, so its kind is the pair at 16,
// "rv". A code added to either list needs its pair at the matching place.
constexpr std::string_view kTokenScanIntKinds = "inini*i*elstvvarrvlnexdfmpmp";
// Case matters across the two code lists: 'F' is the integer kind "ln" while 'f' here is the text
// kind "fn". No code appears in both lists, so the order in which they are searched does not
// matter.
constexpr std::string_view kTokenScanCharCodes = "OXRfHLp";
constexpr std::string_view kTokenScanCharKinds = "opoprcfnhdlg$p";

// Operators stored in the long form: the 3 characters kept and the full name.
constexpr std::string_view kLongKeys =
    "RSUVSUESUEALBREEREBWREWRBDIEDIBFAEFABCOECORPREPRMAXEMAMINEMIISUIPRIMAIMIBIC";
// Every name fills 5 characters, padded with a blank where it is shorter, and stands in the same
// order as its key. Both strings have to be extended together.
constexpr std::string_view kLongNames =
    "RSUM VSUM ESUM EALL BREADEREADBWRITEWRITBDISPEDISPBFARGEFARGBCONDECONDRPRODEPROD"
    "MAXS EMAXSMINS EMINSISUM IPRODIMAXSIMINSBICE ";
// 25 keys of 3 characters and 25 names of 5. A dropped padding blank would shift all later names,
// and this catches it at build time.
static_assert(kLongKeys.size() == 75 && kLongNames.size() == 125);

// Integer forms of aggregates and conditionals read as their real forms.
std::string_view folded(std::string_view op) {
  // The comparison is on the trimmed name because the operator arrives padded to its field width.
  // An operator that is not folded goes back as the caller's own view, blanks included.
  const std::string_view name = rt::trim(op);
  if (name == "ISUM") return "RSUM";
  if (name == "IPROD") return "RPROD";
  if (name == "IMAXS") return "MAXS";
  if (name == "IMINS") return "MINS";
  if (name == "BICE") return "BCE";
  return op;
}

// Acts on operator tokens only; for other kinds `tkop` may be blank or left over from an earlier
// token.
void fold(rt::text_ref tktp, rt::text_ref tkop) {
  // `folded` may return a view into `tkop` itself, so the name is copied to a string before `tkop`
  // is written.
  if (tktp == "op") tkop = std::string(folded(tkop.view()));
}

// Does not return, and the callers count on that: the code after a failed check goes on to index
// arrays with the value just refused.
[[noreturn]] void token_scan_stop(std::string_view routine, rt::text_ref errmes, std::string_view message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

// Runs first in the readers, before any record or output is touched.
void check_unit(std::string_view routine, std::int32_t unit, rt::text_ref errmes) {
  if (unit != 0) token_scan_stop(routine, errmes, "E-Unexpected UNIT");
}

// Tests both the declared dimension and the real size of the view, since the two come from
// different sources. The position is 64 bits wide so that sums such as `stpos` + 1 reach the test
// without overflowing.
bool within(std::int64_t pos, std::int32_t dim, rt::text_array_view array) {
  return pos >= 1 && pos <= dim && pos <= array.size();
}

// The record at `pos`, padded with blanks to 4 characters. A position outside
// the array is a fault of the caller (or of the records that led there).
rec4 record_at(std::string_view routine, rt::text_array_view array, std::int32_t dim, std::int64_t pos,
               rt::text_ref errmes) {
  // The check has to come before the access on the next line, which relies on a position within
  // the array.
  if (!within(pos, dim, array)) token_scan_stop(routine, errmes, "E-Record position out of range");
  return rec4(array(pos).view());
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The quotes make trailing blanks visible in a message, as in "o5  ".
std::string token_scan_quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Builds the number from the digits behind the code character, going on to a second record when
// the first ends in '*'. "C-1*" then "23  " gives sign -1, digit 1, then digits 23, so -123 with
// `nread` 2.
void nbnxti(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::string_view curcon, std::int32_t& tkint, std::int32_t& nread, rt::text_ref errmes) {
  constexpr std::string_view kName = "NBNXTI";
  check_unit(kName, unit, errmes);
  const rec4 cur(curcon);
  // `nbnxpt2` has by now checked `stpos` against the array, but not against `maxpos`. An offset
  // record that exists but lies after the last allowed position is refused here.
  if (stpos > maxpos) {
    // The positions and the record go to the output first, because the stop message itself carries
    // none of them.
    kx_output::kx_to_out_7('t', 0, "NBNXTI. STPOS=", m_str::str_from_int(stpos), ", MAXPOS=",
                           m_str::str_from_int(maxpos), ", CURCON=", "\"", std::string(cur.trimmed()) + "\"");
    token_scan_stop(kName, errmes, "E-MAXPOS too small");
  }
  std::int32_t sign = 1;
  // `first` counts characters from 1, as `sub` does, whereas `cur[1]` counts from 0; both mean the
  // character after the code. A sign moves the start to 3, so "C-12" takes its digits from "12".
  std::size_t first = 2;
  if (cur[1] == '-') {
    sign = -1;
    first = 3;
  } else if (cur[1] == '+') {
    first = 3;
  }
  std::int32_t value = 0;
  // Digits up to the first blank; anything else means the records are damaged.
  auto take = [&](std::string_view digits) {
    for (char c : digits) {
      // A blank ends the digits of this record and the rest is not looked at. `value` lives
      // outside the lambda, so a second call appends to the digits of the first.
      if (c == ' ') return;
      if (!is_digit(c))
        token_scan_stop(kName, errmes, "E-Non-digit in integer token: " + token_scan_quoted(cur.view()));
      // Two records hold at most 2 + 4 digits, so the value never exceeds 999999 and cannot
      // overflow.
      value = value * 10 + (c - '0');
    }
  };
  // In an integer token the continuation mark is the fourth character of the first record. This
  // differs from text tokens, where the mark opens the following record.
  if (cur[3] == '*') {
    // Only the characters before the mark are digits: "10" of "C10*", and with a sign just one,
    // "1" of "C-1*".
    take(first <= 3 ? cur.sub(first, 3) : std::string_view());
    const rec4 second = record_at(kName, array, dim, static_cast<std::int64_t>(stpos) + 1, errmes);
    take(second.view());
    nread = 2;
  } else {
    take(cur.sub(first, 4));
    nread = 1;
  }
  tkint = sign * value;
}

// Collects the text three characters per record into a string and moves it to `chr` only once the
// whole length is known to fit. "HABC" then "*D  " gives "ABCD  " with `lchar` 6.
void nbnxtc(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::string_view curcon, rt::text_ref chr, std::int32_t& lchar, std::int32_t& nread, rt::text_ref errmes) {
  constexpr std::string_view kName = "NBNXTC";
  check_unit(kName, unit, errmes);
  if (maxpos < stpos) token_scan_stop(kName, errmes, "E-MAXPOS too small");
  chr.blank();
  nread = 1;
  lchar = 0;
  rec4 cur(curcon);
  std::string text;
  for (;;) {
    text.append(cur.sub(2, 4));
    lchar += lengths::llrecm;
    // `nread` is the number of records used and so also the distance from `stpos` to the next one.
    const std::int64_t next = static_cast<std::int64_t>(stpos) + nread;
    // A record past the array cannot continue the text.
    if (next > maxpos || !within(next, dim, array)) break;
    const rec4 cont(array(next).view());
    // Any other first character is the code of a new token, which stays unread for the next call.
    if (cont[0] != '*') break;
    // Stops as soon as `chr` is already full and one more record follows: with 24 characters, the
    // ninth record. A record that only partly fits gets past this test and is caught after the
    // loop.
    if (static_cast<std::size_t>(lchar) >= chr.size()) token_scan_stop(kName, errmes, "E-No room for continuation");
    ++nread;
    cur = cont.view();
  }
  // Must precede the lines below, which index `chr` by `lchar`.
  if (static_cast<std::size_t>(lchar) > chr.size()) token_scan_stop(kName, errmes, "E-CHAR not long enough");
  chr = text;
  while (lchar > 0 && chr[static_cast<std::size_t>(lchar) - 1] == '\0') --lchar;
  // A token whose text is empty reads as one blank.
  if (lchar == 0) {
    // Callers take the first `lchar` characters as the token's text, so they get at least one.
    chr[0] = ' ';
    lchar = 1;
  }
}

// Finds the first character in the integer codes, then in the text codes, and hands the record to
// `nbnxti` or `nbnxtc`, whose `nread` decides where the next token starts. A character in neither
// list stops the run.
void nbnxpt2(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
             std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint, rt::text_ref tkop, std::int32_t& tkos,
             rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kName = "NBNXPT2";
  check_unit(kName, unit, errmes);
  const rec4 cur = record_at(kName, array, dim, stpos, errmes);
  const char code = cur[0];
  std::int32_t nread = 0;
  if (const auto at = code != '\0' ? kTokenScanIntCodes.find(code) : std::string_view::npos;
      at != std::string_view::npos) {
    // For 'C' the index is 8 and the two characters at 16 are "rv".
    tktp = kTokenScanIntKinds.substr(2 * at, 2);
    nbnxti(unit, dim, array, stpos, maxpos, cur.view(), tkint, nread, errmes);
    // `chr` is not written for integer kinds, so it keeps whatever the caller had in it, whatever
    // `lchar` says.
    lchar = 1;
    tkop.blank();
    tkos = 0;
    if (code == 'J' || code == 'j' || code == 'n') {
      // The offset starts after all records of the number, which may be one or two. For "j3  ",
      // "o10*", "00  " it is at the second record and takes two itself, so the next token starts
      // at the fourth.
      const std::int64_t at_os = static_cast<std::int64_t>(stpos) + nread;
      const rec4 os = record_at(kName, array, dim, at_os, errmes);
      if (os[0] != 'o') token_scan_stop(kName, errmes, "E-Expected offset");
      std::int32_t nos = 0;
      // `record_at` has bounded `at_os` by `dim`, so the narrowing loses nothing. This call also
      // applies `maxpos` to the offset record.
      nbnxti(unit, dim, array, static_cast<std::int32_t>(at_os), maxpos, os.view(), tkos, nos, errmes);
      nread += nos;
    }
  } else if (const auto atc = code != '\0' ? kTokenScanCharCodes.find(code) : std::string_view::npos;
             atc != std::string_view::npos) {
    tktp = kTokenScanCharKinds.substr(2 * atc, 2);
    nbnxtc(unit, dim, array, stpos, maxpos, cur.view(), chr, lchar, nread, errmes);
    // `tkop` is set below for operators only; constants, names and other texts leave it as it was.
    // Test `tktp` before using it.
    tkint = 0;
    tkos = 0;
  } else {
    token_scan_stop(kName, errmes, "E-Unexpected next token: " + token_scan_quoted(cur.view()));
  }
  nxtpos = stpos + nread;
  if (tktp == "op") {
    // The kept text may end in blanks: "O*  " has the text "*  ", which compares equal to "*" once
    // it is in the padded field.
    tkop = chr.view().substr(0, static_cast<std::size_t>(lchar));
    if (code == 'X') {
      const rt::ftext<3> key(tkop.view());
      std::size_t at = std::string_view::npos;
      // Steps by whole keys. A plain search would also match across two neighbours, such as "SUV"
      // inside "RSUVSU".
      for (std::size_t p = 0; p < kLongKeys.size(); p += 3) {
        if (kLongKeys.substr(p, 3) == key.view()) {
          at = p;
          break;
        }
      }
      if (at == std::string_view::npos) token_scan_stop(kName, errmes, "E-Unexpected operator:" + tkop.str());
      // Turns the key position into the name position: "BRE" is at 12, so 12 / 3 * 5 = 20, where
      // "BREAD" starts.
      tkop = kLongNames.substr(at / 3 * 5, 5);
    }
  }
}

void nbnxpt(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint, rt::text_ref tkop, std::int32_t& tkos,
            rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  nbnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
  // Only the name is folded. For "XISU" `tkop` becomes RSUM while `chr` still holds the stored
  // "ISU".
  fold(tktp, tkop);
}

namespace {

// Lists the integer forms too, since `nbnxt4` sees names before folding. Expects a trimmed name.
// The closing forms such as ESUM are absent because no index and set are read after them.
bool is_aggregate(std::string_view op) {
  for (std::string_view a : {"ALL", "RSUM", "VSUM", "RPROD", "MAXS", "MINS", "ISUM", "IPROD", "IMAXS", "IMINS"}) {
    if (op == a) return true;
  }
  return false;
}

// One token after the one being described: what nbnxt4 reads of it.
struct next_token {
  // Separate storage lets `nbnxt4` read ahead without disturbing the outputs that describe its
  // main token.
  rt::ftext<2> tktp;
  rt::ftext<6> tkop;
  rt::ftext<80> chr;
  std::int32_t tkint = 0, tkos = 0, lchar = 0, nxtpos = 0;

  // `stpos` is passed by value, so a call may pass this object's own `nxtpos` and have it
  // overwritten with the position after the new token.
  void read(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            rt::text_ref errmes) {
    nbnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
  }
};

}  // namespace

void nbnxt4(std::string_view caller, std::int32_t unit, std::int32_t dim, rt::text_array_view array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint,
            rt::text_ref tkop, std::int32_t& tkindn, std::int32_t& tksetn, bool& tkcond, std::int32_t& tkvnie,
            const rt::farray_view<char, 1>& isinel, const rt::farray_view<std::int32_t, 1>& ieint,
            const rt::farray_view<std::int32_t, 1>& ieos, const rt::farray_view<std::int32_t, 1>& elstn,
            rt::text_ref chr, std::int32_t& lchar, std::int32_t& tstmap, const rt::farray_view<std::int32_t, 1>& nstmap,
            std::int32_t dstmap, std::string_view dname, const rt::farray_view<std::int32_t, 1>& stmap,
            const rt::farray_view<std::int32_t, 1>& mapos, std::int32_t mmncs,
            const rt::farray_view<std::int32_t, 1>& csnind, std::int32_t mmnvc,
            const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t /*mmnst*/, std::int32_t numst,
            const rt::farray_view<char, 1>& stelst, const rt::farray_view<std::int32_t, 1>& stszub,
            rt::text_array_view stnam, rt::text_ref errmes) {
  constexpr std::string_view kName = "NBNXT4";
  if (caller != "ngfv") token_scan_stop(kName, errmes, "E-unexpected caller: " + std::string(caller));
  // Everything that depends on the kind is cleared first, so the early returns below leave zeros
  // and false.
  tkindn = 0;
  tksetn = 0;
  tkcond = false;
  tkvnie = 0;
  tstmap = 0;
  std::int32_t tkos = 0;
  // The unfolded reader is used on purpose: `nbnxt3` needs the stored name here and folds it
  // afterwards.
  nbnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
  const std::string kind(tktp.view());
  if (kind == "in" || kind == "el" || kind == "mp") {
    // The token starts an index expression: read it again as its argument.
    tktp = "ie";
    // Goes back to the start so the argument loop reads the same token as argument 1. For "m6  ",
    // "I1  " the loop takes the mapping and then the index, and `nxtpos` ends at 3.
    nxtpos = stpos;
  }

  if (tktp == "op") {
    const std::string_view op = rt::trim(tkop.view());
    next_token nx;
    if (is_aggregate(op)) {
      nx.read(unit, dim, array, nxtpos, maxpos, errmes);
      if (nx.tktp == "in") {
        tkindn = nx.tkint;
      } else if (nx.tktp == "i*") {
        // The sign tells the two cases apart: "i3" gives -3, "I3" gives 3.
        tkindn = -nx.tkint;
      } else {
        token_scan_stop(kName, errmes, "E-Index expected");
      }
      nx.read(unit, dim, array, nx.nxtpos, maxpos, errmes);
      if (!(nx.tktp == "st")) token_scan_stop(kName, errmes, "E-Set expected");
      tksetn = nx.tkint;
      nxtpos = nx.nxtpos;
    } else if (op != "BCE" && op != "BICE") {
      // Other operators carry nothing with them, so `nxtpos` stays right behind the operator.
      return;
    }
    // Look at the next token without taking it.
    nx.read(unit, dim, array, nxtpos, maxpos, errmes);
    // `nxtpos` is not moved, so the BCOND comes back as the next token. The look ahead needs a
    // readable token at `nxtpos`; an aggregate that ends the range stops the run.
    tkcond = nx.tktp == "op" && nx.tkop == "BCOND";
    return;
  }

  if (tktp == "rv") {
    if (tkint < 1) {
      // "C-2" is the statement with two arguments and "C0" the statement with none.
      tkvnie = -tkint;
    } else {
      if (tkint > mmncs || tkint > csnind.size()) token_scan_stop(kName, errmes, "E-TKINT out of range");
      tkvnie = csnind(tkint);
    }
  } else if (tktp == "vv") {
    // Has to be tested before the range check, which would refuse this number.
    if (tkint == mmnvc + 1) {
      tkvnie = 0;  // the zero variable
    } else {
      if (tkint < 1 || tkint > mmnvc || tkint > vcnind.size()) token_scan_stop(kName, errmes, "E-TKINT out of range");
      tkvnie = vcnind(tkint);
    }
  } else if (tktp == "$p" || tktp == "ie") {
    tkvnie = 1;
  } else if (tktp == "i*") {
    token_scan_stop(kName, errmes, "E-Index pointers not expected here");
  } else {
    // Sets, constants, names and the like have no arguments and keep `tkvnie` 0.
    return;
  }
  // The argument tables hold at most mmind arguments.
  if (tkvnie < 0 || tkvnie > lengths::mmind || tkvnie > isinel.size() || tkvnie > ieint.size() ||
      tkvnie > ieos.size() || tkvnie > elstn.size() || tkvnie > nstmap.size()) {
    // Covers counts from the model tables as well as those from a negated number. It must come
    // before the loop, which writes entry k of all five tables.
    token_scan_stop(kName, errmes, "E-TKVNIE out of range");
  }

  next_token nx;
  for (std::int32_t k = 1; k <= tkvnie; ++k) {
    // `nstmap(k)` counts the mappings of one argument while `tstmap` runs on over all of them. The
    // mappings of argument k therefore start in `stmap` after the sum of the earlier counts.
    nstmap(k) = 0;
    for (;;) {
      nx.read(unit, dim, array, nxtpos, maxpos, errmes);
      nxtpos = nx.nxtpos;
      isinel(k) = ' ';
      // Written for every token of the argument, mappings included, so the values that remain are
      // those of the index or element that ends the inner loop.
      ieint(k) = nx.tkint;
      ieos(k) = nx.tkos;
      if (nx.tktp == "mp") {
        nstmap(k) += 1;
        tstmap += 1;
        // Checks the new total against `dstmap` before the entry is written; the next line does
        // the same against the real table sizes.
        incpar(tstmap, dstmap, dname, errmes);
        if (tstmap > stmap.size() || tstmap > mapos.size()) token_scan_stop(kName, errmes, "E-STMAP too small");
        stmap(tstmap) = nx.tkint;
        mapos(tstmap) = nx.tkos;
        continue;
      }
      break;
    }
    if (nx.tktp == "in") {
      isinel(k) = 'i';
      elstn(k) = 0;
    } else if (nx.tktp == "i*") {
      isinel(k) = '*';
      elstn(k) = 0;
    } else if (nx.tktp == "el") {
      isinel(k) = 'e';
      // Overwrites `nx`. The element number was saved in `ieint(k)` above and is checked once the
      // set is known.
      nx.read(unit, dim, array, nxtpos, maxpos, errmes);
      nxtpos = nx.nxtpos;
      if (!(nx.tktp == "st")) token_scan_stop(kName, errmes, "E-Expect set following element");
      const std::int32_t set = nx.tkint;
      elstn(k) = set;
      // The set number indexes the three tables read below, so nothing may use it before this
      // test.
      if (set < 1 || set > numst || set > stelst.size() || set > stszub.size() || set > stnam.size()) {
        kx_output::kx_to_out_5('t', 0, R"(\\n ELSTN()", m_str::str_from_int(k), ")=", m_str::str_from_int(set),
                               " is out of range.");
        token_scan_stop(kName, errmes, "E-ELSTN out of range");
      }
      const std::string name(rt::trim(stnam(set).view()));
      // The size of a set is only compared with an element number once its elements are known.
      if (stelst(set) != 'k') {
        kx_output::kx_to_out_4('t', 0, "tkint1=", m_str::str_from_int(set), ", stelst(tkint1)=",
                               std::string(1, stelst(set)));
        kx_output::kx_to_out_3('t', 0, R"(\\n Set ')", name, "' does not have known elements.");
        token_scan_stop(kName, errmes, "E-STELST not known");
      }
      // Element numbers run from 1 to the set's size, so element 4 of a set of 3 is refused.
      if (ieint(k) < 1 || ieint(k) > stszub(set)) {
        kx_output::kx_to_out_5('t', 0, R"(\\n Element number )", m_str::str_from_int(ieint(k)),
                               " is out of range for set '", name, "'.");
        token_scan_stop(kName, errmes, "E-IEINT(INDREC) out of range");
      }
    } else {
      kx_output::kx_to_out_1('t', 0, R"(\\n Expect at least one more argument of this coeff/var)");
      kx_output::kx_to_out_1('t', 0, "   so expect TKTP1=mp,in,i* or el");
      kx_output::kx_to_out_4('t', 0, " INDREC=", m_str::str_from_int(k), ", TKVNIE=", m_str::str_from_int(tkvnie));
      // Reached when the argument count promises more than the records hold: coefficient 7 with
      // two arguments, followed by one index and a set, stops at k = 2 with kind "st".
      token_scan_stop(kName, errmes, "E-Unexpected TKTP1: " + nx.tktp.str());
    }
  }

  if (tktp == "$p") {
    nx.read(unit, dim, array, nxtpos, maxpos, errmes);
    if (!(nx.tktp == "st")) token_scan_stop(kName, errmes, "E-Expect set for $POS");
    tksetn = nx.tkint;
    // The set comes after the argument: "p", "I2", "S3" end with `nxtpos` 4.
    nxtpos = nx.nxtpos;
  }
}

void nbnxt3(std::string_view caller, std::int32_t unit, std::int32_t dim, rt::text_array_view array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint,
            rt::text_ref tkop, std::int32_t& tkindn, std::int32_t& tksetn, bool& tkcond, std::int32_t& tkvnie,
            const rt::farray_view<char, 1>& isinel, const rt::farray_view<std::int32_t, 1>& ieint,
            const rt::farray_view<std::int32_t, 1>& ieos, const rt::farray_view<std::int32_t, 1>& elstn,
            rt::text_ref chr, std::int32_t& lchar, std::int32_t& tstmap, const rt::farray_view<std::int32_t, 1>& nstmap,
            std::int32_t dstmap, std::string_view dname, const rt::farray_view<std::int32_t, 1>& stmap,
            const rt::farray_view<std::int32_t, 1>& mapos, std::int32_t mmncs,
            const rt::farray_view<std::int32_t, 1>& csnind, std::int32_t mmnvc,
            const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst, std::int32_t numst,
            const rt::farray_view<char, 1>& stelst, const rt::farray_view<std::int32_t, 1>& stszub,
            rt::text_array_view stnam, rt::text_ref errmes) {
  nbnxt4(caller, unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, isinel,
         ieint, ieos, elstn, chr, lchar, tstmap, nstmap, dstmap, dname, stmap, mapos, mmncs, csnind, mmnvc, vcnind,
         mmnst, numst, stelst, stszub, stnam, errmes);
  // Folding comes last because `nbnxt4` chooses its path by the stored name and `tkcond` is
  // already settled by then.
  fold(tktp, tkop);
}

void nbtoix(std::int32_t expun, std::int32_t dexp, rt::text_array_view exparr, std::int32_t start, std::int32_t end,
            std::string_view sptktp, std::string_view logval, std::int32_t dlog, rt::text_array_view logarr,
            rt::text_ref errmes) {
  // The scope object leaves the call stack record balanced when the routine returns.
  kx_callinfo::scope ci("NBTOIX");
  rt::ftext<2> tktp;
  rt::ftext<6> tkop;
  rt::ftext<256> chr;  // room for the longest text a token holds
  std::int32_t tkint = 0, tkos = 0, lchar = 0, nxtpos = 0;
  std::int32_t p = start;
  do {
    nbnxpt(expun, dexp, exparr, p, end, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    if (rt::text_equal(tktp.view(), sptktp)) {
      // Applies only to tokens of the wanted kind. Text kinds always carry number 0, so asking for
      // one of them stops at its first match.
      if (tkint < 1 || tkint > dlog || tkint > logarr.size()) token_scan_stop("NBTOIX", errmes, "E-TKINT out of range");
      logarr(tkint) = logval;
    }
    // Every token uses at least one record, so `p` always moves forward and the loop ends.
    p = nxtpos;
  } while (p <= end);
}
