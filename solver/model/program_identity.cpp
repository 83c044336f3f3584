// The program identity line and the translator's source names.
#include "solver/model/program_identity.h"

#include <array>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxsuf.h"
#include "solver/base/run_control.h"

namespace {

using model_stops::check_caller;
using model_stops::stop;

// `name` placed in a field of `width` places, keeping a file name's suffix
// when it has to be shortened.
std::string shortened(std::string_view name, std::int32_t width, rt::text_ref errmes) {
  // A negative width is raised to 0 first, because converted to size_t it would ask for an
  // enormous string.
  std::string field(static_cast<std::size_t>(std::max(width, 0)), ' ');
  rt::text_ref out(field);
  rt::errmes_t own;
  kxptcs2("l", name, out, "d", own);
  // The message kxptcs2 leaves in its own buffer is passed on as the reason for the stop, under
  // the name of the calling routine NGIPNV.
  if (own.view().starts_with('E')) stop("NGIPNV", errmes, own.trimmed(), termination::user_err_id);
  // Trailing blanks go, so that the closing bracket follows the name directly.
  return std::string(rt::trim(field));
}

// An empty text becomes one blank, so the lengths that ngipnv computes from the result are at
// least 1, and an empty NRO name shows as "[ ]".
std::string trimmed1(std::string_view s) {
  const std::string_view t = rt::trim(s);
  return t.empty() ? std::string(" ") : std::string(t);
}

}  // namespace

// Compares just the first three characters, ignoring case, so "MAYDAY" gives "May". When nothing
// matches, shortmonth still gets those characters as written, padded to three: "13" gives "13 ".
void ssmnth(std::string_view longmonth, bool& foundmonth, rt::text_ref shortmonth, rt::text_ref) {
  static constexpr std::array<std::string_view, 12> lower = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  static constexpr std::array<std::string_view, 12> proper = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string first(longmonth.substr(0, std::min<std::size_t>(3, longmonth.size())));
  first.resize(3, ' ');
  std::string low = first;
  for (char& c : low) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (low == lower[i]) {
      foundmonth = true;
      shortmonth = proper[i];
      return;
    }
  }
  foundmonth = false;
  shortmonth = first;
}

// Works by fallback: the full text is stored first and replaced only when the expected pattern is
// found, so a text of another form comes back unabbreviated.
void abtpnv(std::string_view caller, std::string_view prognv, rt::text_ref abbreviatedprognv, rt::text_ref errmes) {
  constexpr std::string_view routine = "ABTPNV";
  kx_callinfo::scope ci(routine);
  check_caller(routine, caller, errmes);
  abbreviatedprognv = prognv;
  const std::string_view text = rt::trim(prognv);
  if (caller == "ng") {
    constexpr std::string_view mark = "(a Nimro-generated program)";
    const auto at = text.find(mark);
    if (at == std::string_view::npos) return;
    // Drops the character before the mark too, normally the blank. With the mark at position 0
    // there is none, and at - 1 would wrap to a huge length and keep the whole text.
    const std::string before(text.substr(0, at == 0 ? 0 : at - 1));
    abbreviatedprognv = before + std::string(text.substr(at + mark.size()));
    return;
  }
  // The interpreting solver's text: its name, "Version", the number, the
  // month and the year, in words separated by blanks, "<" and ">".
  std::vector<std::string> words;
  // Positions from kxgnw3 are 1-based and inclusive, hence ts - 1 and te - ts + 1 for substr.
  // Going on from te + 1 moves past the word just taken.
  for (std::int32_t from = 1; from <= static_cast<std::int32_t>(text.size());) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    kxgnw3(text, from, true, "<>", false, found, ts, te, errmes);
    if (!found) break;
    words.emplace_back(text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    from = te + 1;
  }
  if (words.empty()) stop(routine, errmes, "E-no word found in PROGNV", termination::prog_err_id);
  // Word k of the text, blank when there is none.
  const auto word = [&](std::size_t k) { return k <= words.size() ? words[k - 1] : std::string(); };
  // Separates "not a number" (false) from a conversion that failed (bad set). The callers return
  // at once on bad, leaving the message in errmes and the full text as the result.
  const auto is_number = [&](const std::string& w, bool& bad) {
    bool ok = false;
    float value = 0;
    kxchtr(w, ok, value, errmes);
    bad = errmes.starts_with('E');
    return ok;
  };
  bool bad = false;
  bool name_ok = false, version_word = false, number_ok = false, month_ok = false, year_ok = false;
  if (!word(2).empty()) {
    // The opening "<" counts as word 1, so in "<Falvor Version 12.1 January 2020>" the name is
    // word 2 and "Version" word 3. A name of two words moves "Version" out of place, and the text
    // stays as it is.
    name_ok = !is_number(word(2), bad) && word(2) != "Version";
    if (bad) return peret(routine);
  }
  version_word = word(3) == "Version";
  if (!word(4).empty()) {
    number_ok = is_number(word(4), bad);
    if (bad) return peret(routine);
  }
  rt::ftext<3> month;
  if (!word(5).empty()) ssmnth(word(5), month_ok, month, errmes);
  // The length test turns down two-digit years: "20" is a number but leaves year_ok false.
  if (word(6).size() == 4) {
    year_ok = is_number(word(6), bad);
    if (bad) return peret(routine);
  }
  if (name_ok && version_word && number_ok && month_ok && year_ok) {
    abbreviatedprognv = "<" + word(2) + " v" + word(4) + " " + std::string(month.view()) + "-" + word(6) + ">";
  }
}

// Builds the line from the text abtpnv returns and the two names on the file, choosing the fullest
// form that fits in 70 characters. The echo setting is switched off meanwhile and must be put back
// on the way out, also before the missing-header stop below.
void ngipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, rt::text_ref informativeprognv,
            rt::text_ref errmes) {
  constexpr std::string_view routine = "NGIPNV";
  kx_callinfo::scope ci(routine);
  rt::ftext<5> echo;
  kxeha(echo, errmes);
  kxseha("off", errmes);
  check_caller(routine, caller, errmes);
  rt::ftext<70> abbreviated;
  abtpnv(caller, prognv, abbreviated, errmes);
  if (!har_files::file_has_header(axtun, "TSFN")) {
    kxseha(echo.view(), errmes);
    stop(routine, errmes, "Did not find TSFN on file", termination::prog_err_id);
  }
  rt::farray<rt::ftext<256>, 1> tsfn(2);
  rt::ftext<80> lname;
  getcvc(axtun, "TSFN", tsfn, 2, 1, 2, 256, lname, errmes);
  // The names are kept here as read, with their directories; the shortening below works on copies.
  ngbas1::nrofilename = tsfn(1).view();
  ngbas1::nimrostifilename = tsfn(2).view();
  const std::string nro(rt::trim(tsfn(1).view())), sti(rt::trim(tsfn(2).view()));
  kx_output::kx_to_out_1('t', 0, R"([Nimro file used here is \\b")" + nro + "\".]");
  if (!sti.empty()) {
    kx_output::kx_to_out_1('t', 0, R"([Nimro STI file used here is \\b")" + sti + "\".]");
  } else {
    kx_output::kx_to_out_1('t', 0, "[No Nimro STI file used when Nimro was run.]");
  }

  rt::ftext<512> shortnro, shortsti;
  kxshfn(nro, shortnro, errmes);
  kxshfn(sti, shortsti, errmes);
  const std::string A = trimmed1(abbreviated.view());
  const std::string T = trimmed1(shortnro.view());
  const std::string S(rt::trim(shortsti.view()));
  const auto a = static_cast<std::int32_t>(A.size());
  const auto t = static_cast<std::int32_t>(T.size());
  const auto s = static_cast<std::int32_t>(S.size());
  const bool ng = caller == "ng";
  // The program text alone is the result when none of the branches below finds room for file
  // names.
  std::string line = A;
  if (S.empty()) {
    // Blank and brackets add 3 characters, so a + t may be at most 67. Otherwise the name gets the
    // 67 - a places left: a = 55 leaves 12, and "longmodelname.nro" becomes "longmo...nro".
    if (a + t < 68) {
      line = A + " [" + T + "]";
    } else if (!((ng && a > 60) || 67 - a < 2)) {
      line = A + " [" + shortened(T, 67 - a, errmes) + "]";
    }
  } else if (a + t + s < 67) {
    // Blank, brackets and comma add 4 characters, so a + t + s of at most 66 fills no more than
    // 70.
    line = A + " [" + T + "," + S + "]";
  } else if (!(ng && a > 60)) {
    if (a + t < 62) {
      // The NRO name stays whole and the STI name gets the rest. With a = 55 and t = 5 that is 6
      // places, under the minimum of 10, so "<sti>" stands in for it.
      const std::int32_t w = 66 - (a + t);
      if (w < 10) {
        kx_output::kx_to_out_1('t', 0, " NGIPNV: index #4");
        line = A + " [" + T + "," + "<sti>]";
      } else {
        line = A + " [" + T + "," + shortened(S, w, errmes) + "]";
      }
    } else if (61 - a >= 2) {
      // Here the NRO name is shortened as well. Blank, brackets, comma and "<sti>" take 9
      // characters, which leaves 61 - a for it.
      line = A + " [" + shortened(T, 61 - a, errmes) + "," + "<sti>]";
    }
  }
  informativeprognv = line;
  kxseha(echo.view(), errmes);
}
