/*
 * Two independent printers of number lists share the small text helpers at the top. In the width
 * printer, control runs from prcmp through prcmpc and prseqc to prdshc and prnumc, which all fill
 * one line and lower one shared count of free characters, chleft. What did not fit comes back as a
 * count of numbers placed, and prcmp starts the next line from there. In the incremental printer,
 * kxlstc holds a range back until a later number or the closing call ends it, then kxlspr turns it
 * into text and prints full lines. avlc words a report around prcmp.
 */
#include "solver/print/prcmp.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

constexpr std::int32_t kLineLength = 200;

[[noreturn]] void prcmp_stop(std::string_view caller, std::string_view message, std::int32_t code,
                             rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes.view(), code);
  throw std::logic_error("error_stop returned");  // these codes never return
}

std::string_view trim_right(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// Writes `text` at the next free place of a line of `width` characters.
void put(rt::text_ref line, std::int32_t width, std::int32_t& chleft, std::string_view text) {
  // The free count gives the position: width 12 with 11 free means index 1. Characters past the
  // end of the line are dropped, yet chleft still falls by the full length of the text.
  const std::size_t at = static_cast<std::size_t>(width - chleft);
  for (std::size_t k = 0; k < text.size() && at + k < line.size(); ++k) line[at + k] = text[k];
  chleft -= static_cast<std::int32_t>(text.size());
}

// The characters of `line` from 1 to `n` (within the line).
std::string_view first_chars(rt::text_ref line, std::int32_t n) {
  return line.view().substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(line.size()))));
}

}  // namespace

// The digits must leave at least one character free, hence the strict comparison. The separator is
// written before the digits are tried and is not taken back: with width 4 and the numbers 1 and 3,
// "1, " leaves one free, 1 < 1 fails, and the line ends as "1,". isroom then tells the caller that
// the number still has to go on another line.
void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, rt::text_ref line,
            bool& isroom, rt::text_ref) {
  kx_callinfo::scope ci("PRNUMC");
  if (which == 1 && chleft < width) {
    if (chleft > 1) {
      put(line, width, chleft, ", ");
    } else if (chleft == 1) {
      put(line, width, chleft, ",");
    } else {
      isroom = false;
      return;
    }
  }
  const std::string digits = std::to_string(number);
  const auto l = static_cast<std::int32_t>(digits.size());
  if (l < chleft) {
    put(line, width, chleft, digits);
    isroom = true;
  } else {
    isroom = false;
  }
}

void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, rt::text_ref line,
            bool& isroom, rt::text_ref errmes) {
  static constexpr char kRname[] = "PRDSHC";
  kx_callinfo::scope ci(kRname);
  const auto l1 = static_cast<std::int32_t>(std::to_string(num1).size());
  const auto l2 = static_cast<std::int32_t>(std::to_string(num2).size());
  const bool holds = chleft < width;
  // Four is " - " plus the one character prnumc wants left over; a line that holds something also
  // needs ", ", which makes six. With 7 on a line of 12, the range 100 - 102 needs 3 + 3 + 6 = 12
  // but finds 11 free, so the line closes as "7,".
  const std::int32_t need = l1 + l2 + (holds ? 6 : 4);
  if (chleft < need) {
    // A full line (nothing free) cannot take the closing comma.
    if (holds && chleft > 0) put(line, width, chleft, ",");
    isroom = false;
    return;
  }
  // The test on need already covers both numbers, so a refusal by prnumc from here on means that
  // the two methods disagree about the room, an internal error.
  prnumc(num1, 1, width, chleft, line, isroom, errmes);
  if (!isroom) prcmp_stop(kRname, "E-Expected room", termination::kInternalError, errmes);
  if (chleft > 2) put(line, width, chleft, " - ");
  prnumc(num2, 2, width, chleft, line, isroom, errmes);
  if (!isroom) prcmp_stop(kRname, "E-Expected room", termination::kInternalError, errmes);
  isroom = true;
}

void prseqc(rt::farray_view<std::int32_t, 1> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, rt::text_ref line, std::int32_t& newdn, bool& isroom, rt::text_ref errmes) {
  kx_callinfo::scope ci("PRSEQC");
  tstlei(1, stseq, "E 1 110", errmes);
  tstlei(stseq, endseq, "E 1 120", errmes);
  const std::int32_t length = endseq - stseq + 1;
  newdn = 0;
  if (length >= 3) {
    // A range goes down whole or not at all, so newdn ends as length or 0.
    prdshc(comp(stseq), comp(endseq), width, chleft, line, isroom, errmes);
    if (isroom) newdn = length;
    return;
  }
  // A pair can be split: when only its first number fits, newdn is 1 and the second number opens
  // the next line.
  for (std::int32_t k = stseq; k <= endseq; ++k) {
    prnumc(comp(k), 1, width, chleft, line, isroom, errmes);
    if (!isroom) return;
    ++newdn;
  }
}

void prcmpc(std::int32_t ndim, rt::farray_view<std::int32_t, 1> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, rt::text_ref line, std::int32_t& actwid, std::int32_t& ndone, rt::text_ref errmes) {
  kx_callinfo::scope ci("PRCMPC");
  tstlei(0, nignor, "E 1 110", errmes);
  tstlei(1, total, "E 1 120", errmes);
  tstlei(nignor + total, ndim, "E 1 130", errmes);
  tstlei(1, maxwid, "E 1 140", errmes);
  line.blank();
  std::int32_t chleft = maxwid;
  ndone = 0;
  const std::int32_t last = nignor + total;
  std::int32_t stseq = nignor + 1;
  while (stseq <= last) {
    std::int32_t endseq = stseq;
    while (endseq < last && comp(endseq + 1) == comp(endseq) + 1) ++endseq;
    std::int32_t newdn = 0;
    bool isroom = false;
    prseqc(comp, stseq, endseq, maxwid, chleft, line, newdn, isroom, errmes);
    ndone += newdn;
    // Stopping at the first shortfall keeps the placed numbers an unbroken stretch from nignor + 1
    // on, which lets prcmp resume by adding ndone to nignor.
    if (newdn < endseq - stseq + 1) break;
    stseq = endseq + 1;
  }
  actwid = maxwid - chleft;
}

void prcmp(std::int32_t unit, std::int32_t ndim, rt::farray_view<std::int32_t, 1> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, rt::text_ref errmes) {
  static constexpr char kRname[] = "PRCMP";
  kx_callinfo::scope ci(kRname);
  // The cut keeps actwid within the line buffer.
  const std::int32_t width = std::min(maxwid, kLineLength);
  rt::ftext<kLineLength> line;
  std::int32_t done = 0;
  // A total of 0 skips the loop and prints nothing; prcmpc itself demands at least one number.
  while (done < total) {
    std::int32_t actwid = 0;
    std::int32_t ndone = 0;
    prcmpc(ndim, comp, total - done, nignor + done, width, line, actwid, ndone, errmes);
    // Without this stop the loop would retry the same numbers forever. At width 1 even a single
    // digit fails, since it needs two characters.
    if (ndone < 1) prcmp_stop(kRname, "E-No room to write next part", termination::kError, errmes);
    kx_output::kx_to_out_2('u', unit, " ", trim_right(line.view().substr(0, static_cast<std::size_t>(actwid))));
    done += ndone;
  }
}

void kxlspr(std::int32_t lunit, rt::text_ref line, std::int32_t actwid, std::int32_t& curend, std::int32_t rngst,
            std::int32_t rngend, bool mustpr, rt::text_ref) {
  kx_callinfo::scope ci("KXLSPR");
  std::string t = std::to_string(rngst);
  if (rngend > rngst) t += "-" + std::to_string(rngend);
  const auto lt = static_cast<std::int32_t>(t.size());
  auto place = [&](std::int32_t after, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::size_t at = static_cast<std::size_t>(after) + k;
      if (at < line.size()) line[at] = text[k];
    }
  };
  // The test keeps a place for the closing comma. At width 12 with 10 used, "9-11" gives 10 + 4 +
  // 1 = 15, not below 11, so the old line is printed with a comma and the range starts the next
  // one.
  if (curend + lt + 1 < actwid - 1) {
    if (curend <= 0) {
      line = " " + t;
      curend = lt + 1;
    } else {
      place(curend, ", " + t);
      curend += lt + 2;
    }
  } else {
    place(curend, ",");
    kx_output::kx_to_out_1('u', lunit, trim_right(first_chars(line, curend + 1)));
    line = t;
    curend = lt;
  }
  if (mustpr) {
    kx_output::kx_to_out_1('u', lunit, trim_right(first_chars(line, curend)));
    curend = 0;
  }
}

// The caller need only set islast to false before the first number; last, rngst and curend are set
// when a range opens. A repeated or smaller number ends the open range, so 3, 3 stays two entries.
void kxlstc(std::int32_t lunit, std::int32_t llwid, rt::text_ref line, bool isnew, std::int32_t newnum,
            bool& islast, std::int32_t& last, std::int32_t& rngst, std::int32_t& curend, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXLSTC");
  const std::int32_t actwid = std::min(static_cast<std::int32_t>(line.size()), llwid);
  if (isnew) {
    if (islast) {
      if (newnum == last + 1) {
        last = newnum;
      } else {
        kxlspr(lunit, line, actwid, curend, rngst, last, false, errmes);
        rngst = newnum;
        last = newnum;
      }
    } else {
      islast = true;
      rngst = newnum;
      last = newnum;
      curend = 0;
    }
  } else if (islast) {
    kxlspr(lunit, line, actwid, curend, rngst, last, true, errmes);
    islast = false;
  }
}

void avlc(std::string_view desc, std::int32_t, std::int32_t wanted, rt::text_array_view var,
          rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> comp, std::int32_t mmlist,
          std::int32_t, rt::farray_view<std::int32_t, 1> list, std::int32_t nlistu, std::int32_t llinew,
          rt::text_ref errmes) {
  kx_callinfo::scope ci("AVLC");
  const std::int32_t navail = comp(wanted);
  const std::int32_t ntot = vectle(wanted);
  tstlei(1, navail, "E 1 110", errmes);
  tstlei(navail, ntot, "E 1 120 ", errmes);
  const std::string name(var(wanted).trimmed());
  const std::string_view d = rt::trim(desc);
  kx_output::kx_to_out_1('t', 0, " ");
  if (navail == ntot) {
    if (!d.empty() && d != "original") {
      // In a raw string the backslashes reach the output routine as they stand, and it breaks the
      // line there.
      kx_output::kx_to_out_7('t', 0, " All ", std::to_string(ntot), " components of variable '", name,
                             R"(' are\\n     )", d, ".");
    } else {
      kx_output::kx_to_out_5('t', 0, " Variable '", name, "' has ", std::to_string(ntot), " components.");
    }
  } else {
    kx_output::kx_to_out_9('t', 0, " Just ", std::to_string(navail), " of the ", std::to_string(ntot),
                           " components of variable '", name, R"(' are\\n   )", d,
                           ". These are components numbered:");
    // The variable's own entries are list(nlistu + 1) to list(nlistu + navail). The list is read
    // only in this branch.
    prcmp(0, mmlist, list, navail, nlistu, llinew, errmes);
  }
  kx_output::kx_to_out_1('t', 0, " ");
}
