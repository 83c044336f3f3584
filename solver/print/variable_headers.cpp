/*
 * Writes the headers that describe a list of variables and reads names and component counts back.
 * Each writer first puts the write type to sequential_form: true means the record lengths are
 * filled in and the item goes out as a name record with data records behind it, false leads on to
 * putcv and putiv. Data in the sequential form is found by its place behind the name record, so
 * rdvars must read in the order wrvars wrote. Refusals go through stop, and the code after such a
 * call counts on the run having ended.
 */
#include "solver/print/variable_headers.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/print/sequential_items.h"
#include "solver/print/header_echo_off.h"
#include "solver/base/named_settings.h"

namespace {

using sequential_items::kFill;
using sequential_items::record_lengths;
using sequential_items::sequential_form;
using sequential_items::span_of;
using sequential_items::stop;
using sequential_items::type2;
using sequential_items::write_name_record;

// The words of the list added to the long names, a field of 32 characters.
std::string list_words(std::string_view caller, std::string_view whichvar, rt::text_ref errmes) {
  // Only the first letter is compared, so "condensed" would do for "c"; an empty whichvar matches
  // no case and is refused.
  const std::string_view w = whichvar.substr(0, std::min<std::size_t>(1, whichvar.size()));
  std::string words;
  if (w == "c") {
    words = "(condensed only)";
  } else if (w == "b") {
    words = "(condensed+backsolved)";
  } else if (w != "?") {
    stop(caller, "E-Unexpected WhichVar:" + std::string(whichvar), termination::kInternalError, errmes);
  }
  // For "?" this gives 32 blanks. The longest words take 22 characters: behind a 43-character
  // start such as that of VCNA they end at column 65, within the 70 that are read back, and only
  // blanks lie beyond.
  words.resize(32, ' ');
  return words;
}

// One letter per variable under the name record `name` when the write type
// is "4b" (true: written); the header form is left to the caller.
bool letters_in_sequential_form(std::string_view caller, std::int32_t unit, std::string_view writetype,
                                std::string_view name, std::int32_t n, rt::text_array_view letters,
                                rt::text_ref errmes) {
  record_lengths rl;
  // Nothing has been written when this returns false, so the caller can still write the header
  // form.
  if (!sequential_form(caller, writetype, rl, errmes)) return false;
  write_name_record(caller, unit, name, errmes);
  wr1c1b(unit, n, letters, 1, n, rl.chars, kFill, errmes);
  return true;
}

}  // namespace

void wrvars(std::int32_t unit, std::string_view writetype, std::string_view whichvar, std::int32_t mmnvar,
            std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, rt::text_ref errmes) {
  static constexpr char kRname[] = "WRVARS";
  record_lengths rl;
  if (sequential_form(kRname, writetype, rl, errmes)) {
    // The name record is checked too: a lost record would leave a file
    // whose variables no reader finds.
    write_name_record(kRname, unit, "VARS", errmes);
    wr1c1b(unit, mmnvar, var, 1, nvar, rl.chars, kFill, errmes);
    // The counts get no name record of their own: they follow the names directly, and rdvars
    // relies on that order.
    wr1i1b(unit, mmnvar, span_of(vectle), 1, nvar, rl.ints, kFill, errmes);
    return;
  }
  const std::string words = list_words(kRname, whichvar, errmes);
  // 15 is the width of a name; rdvars refuses a VARS header of any other width.
  putcv(unit, "VARS", var, mmnvar, 1, nvar, 15, "Names of the variables " + words, errmes);
  putiv(unit, "VNCP", span_of(vectle), mmnvar, 1, nvar, 1, "Number of components of variables at header VARS",
        errmes);
}

void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme,
            std::string_view name1, std::int32_t& mmaxle, std::int32_t& nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDVARS";
  std::string rt2;
  if (knowreadtype) {
    rt2 = type2(readtype);
  } else {
    rt::ftext<2> found;
    kxflwt("rd", unit, found, errmes);
    rt2 = type2(found.view());
  }

  if (rt2 == "4b") {
    std::string temp(4, ' ');
    rt::text_ref tempch(temp.data(), temp.size());
    // Positions the unit behind the name record, so that the next read meets the names; a file
    // without VARS stops the run here.
    posfil(unit, "VARS", tempch, errmes);
    rt::ftext<4> tfilpb;
    r1c1bd(unit, mmvnme, name1, var, 1, nvar, kFill, tfilpb, errmes);
    // Kept apart from nvar, which the names have just set, so that the two totals can be compared.
    std::int32_t ncount = 0;
    r1i1bd(unit, mmvnme, name1, span_of(vectle), 1, ncount, kFill, tfilpb, errmes);
    // Names and counts of one file that disagree are a damaged file.
    if (ncount != nvar)
      har_records::damaged_in(unit, "VARS", kRname,
                              std::to_string(nvar) + " names but " + std::to_string(ncount) +
                                  " numbers of components");
  } else if (rt2 == "ha") {
    std::int32_t chl = 0;
    rt::ftext<70> lname;
    getcvn(unit, "VARS", var, mmvnme, 1, nvar, chl, lname, errmes);
    if (chl != 15) stop(kRname, "E-NCRead/LLVC problem", termination::kInternalError, errmes);
    // With no variables VNCP is not read and vectle keeps what it held.
    if (nvar > 0) getimc(unit, "VNCP", span_of(vectle), nvar, 1, nvar, 1, lname, errmes);
  } else {
    stop(kRname, "E-Unexpected ReadType:" + rt2, termination::kInternalError, errmes);
  }

  // A file without variables has no largest count: 0 then.
  mmaxle = 0;
  // The first count replaces the 0, so the result is one of the counts: 4, 20, 1 gives 4, then 20,
  // then 20.
  for (std::int32_t i = 1; i <= nvar; ++i) mmaxle = i == 1 ? vectle(1) : std::max(mmaxle, vectle(i));
}

void wrvcal(std::int32_t lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            rt::text_array_view vclb, rt::text_ref errmes) {
  static constexpr char kRname[] = "WRVCAL";
  kx_callinfo::scope ci(kRname);
  record_lengths rl;
  // Held in a flag rather than branched on at once, because the size check below applies to both
  // forms.
  const bool fourb = sequential_form(kRname, writetype, rl, errmes);
  const std::string words = fourb ? std::string() : list_words(kRname, whichvar, errmes);

  std::int32_t nvcstn = 0;
  // The counts add up to the number of arguments: 2, 0, 1 gives 3, so the first two entries of
  // vcstn belong to variable 1, none to variable 2 and the third to variable 3.
  inttot(numvc, numvc, vcnind, nvcstn, errmes);
  // Checked before the first write, so a refused call adds no header to the file; a dvcstn equal
  // to the sum is enough.
  if (dvcstn < nvcstn) stop(kRname, "DVCSTN < NVCSTN", termination::kError, errmes);

  if (fourb) {
    write_name_record(kRname, lunit, "VCNA", errmes);
    wr1i1b(lunit, numvc, span_of(vcnind), 1, numvc, rl.ints, kFill, errmes);
    write_name_record(kRname, lunit, "VCAR", errmes);
    // dvcstn is the room in the array; only the first nvcstn entries are written.
    wr1i1b(lunit, dvcstn, span_of(vcstn), 1, nvcstn, rl.ints, kFill, errmes);
    write_name_record(kRname, lunit, "VCLB", errmes);
    wr1c1b(lunit, numvc, vclb, 1, numvc, rl.chars, kFill, errmes);
    return;
  }
  putiv(lunit, "VCNA", span_of(vcnind), numvc, 1, numvc, 1, "VCNIND - number of arguments for variables " + words,
        errmes);
  putiv(lunit, "VCAR", span_of(vcstn), dvcstn, 1, nvcstn, 1, "VCSTN - arguments for variables " + words, errmes);
  putcv(lunit, "VCLB", vclb, numvc, 1, numvc, 80, "VCLB - labelling information for variables " + words, errmes);
}

void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, rt::text_array_view vcstat,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "WRVCST";
  kx_callinfo::scope ci(kRname);
  if (letters_in_sequential_form(kRname, wrunit, writetype, "VCST", numbvc, vcstat, errmes)) return;
  putcv(wrunit, "VCST", vcstat, numbvc, 1, numbvc, 1,
        "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", errmes);
}

void wrvctp(std::int32_t wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            rt::text_array_view bvctp, rt::text_ref errmes) {
  static constexpr char kRname[] = "WRVCTP";
  kx_callinfo::scope ci(kRname);
  if (letters_in_sequential_form(kRname, wrunit, writetype, "VCTP", numbvc, bvctp, errmes)) return;
  const std::string_view w = whichvar.substr(0, std::min<std::size_t>(1, whichvar.size()));
  std::string_view lname;
  if (w == "c") {
    lname = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]";
  } else if (w == "b") {
    lname = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]";
  } else if (w == "?") {
    lname = "VCTP(NUMVC) p=%-change, c=change";
  } else {
    stop(kRname, "E-Unexpected WhichVar:" + std::string(whichvar), termination::kInternalError, errmes);
  }
  // The type header is written quietly; the run's echo setting comes back
  // however the write ends.
  rt::errmes_t echo_errmes;
  // echo_errmes is declared first so that it outlives quiet, and quiet must stay a named local: as
  // a temporary it would end before putcv runs.
  model_reads::echo_off quiet(echo_errmes);
  putcv(wrunit, "VCTP", bvctp, numbvc, 1, numbvc, 1, lname, errmes);
}
