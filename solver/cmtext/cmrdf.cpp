/*
 * Turns Command file text into a store of normalised statements, and lets callers copy a stored
 * statement or point at a place in it. cmrdf cleans each line and hands its words to reader, which
 * matches them through cmsubw and cmmat against the prototypes and appends the result. The same
 * code serves a counting pass, which only advances positions, and a storing pass, which writes to
 * kxcm. Both must therefore advance alike, and the store must be sized from the counts between
 * them. cmrfpc and cmsep work on the finished store.
 */
#include "solver/cmtext/cmrdf.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::int32_t kMaxLine = 500;   // characters allowed before the comment
// Wider than kMaxLine, so a line cut to this width can still be recognised as too long.
constexpr std::int32_t kLineWidth = 512;  // width a line is read in
constexpr std::int32_t kPieceWidth = 79;  // longest piece of a verbal-description line

std::string cmrdf_num(std::int64_t v) { return std::to_string(v); }

// Folds only the ASCII letters A to Z, so matching does not depend on the locale.
bool cmrdf_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The reader's state within one pass.
struct reader {
  std::int32_t nscmd;
  rt::text_array_view scmd;
  bool prelim;
  bool& doneok;
  rt::text_ref errmes;

  bool atstart = true;     // the next word begins a statement
  bool skipping = false;   // ignoring words up to the next ";" after an error
  std::int32_t proto = 0;  // the selected prototype
  std::int32_t w = 0;      // prototype word the next typed word is matched against
  // 1-based store position of the next character; nextfree - 1 is the number of characters placed
  // so far, in either pass.
  std::int32_t nextfree = 1;
  // True while a statement whose prototype begins with "verbal" is open; cmrdf then takes later
  // lines whole instead of splitting them into words.
  bool verbal = false;
  // Stored where a line of a verbal description ends or is broken; fetched again whenever such a
  // statement starts.
  char npch = '\x01';
  // Kept for the "Last command not complete" message, so it is updated even for words that are
  // skipped.
  std::string lastword;
  std::int32_t line = 0;  // the Command file's line being read
  std::int32_t word_line = 0;  // the line of the last word read

  // Appends `text` to the store (storing pass) and advances the position.
  void put(std::string_view text) {
    if (text.empty()) return;
    const auto n = static_cast<std::int32_t>(text.size());
    // Only the write depends on the pass; nextfree moves in both, which is what makes the counted
    // size fit the stored text.
    if (!prelim) {
      incpar(nextfree + n - 1, kxcm::mmcmch, "MMCMCH", errmes);
      for (std::int32_t i = 0; i < n; ++i) kxcm::cmch(nextfree + i) = text[static_cast<std::size_t>(i)];
    }
    nextfree += n;
  }

  // Copies word `nword` out of prototype `iproto`, turning the 1-based inclusive positions of
  // cmsubw into an offset and a length. Past the last word it returns an empty string with `found`
  // false.
  std::string proto_word(std::int32_t iproto, std::int32_t nword, bool& found) {
    std::int32_t st = 0, en = 0;
    std::string_view p = scmd(iproto).view();
    cmsubw(p, nword, found, st, en, errmes);
    if (!found) return {};
    return std::string(p.substr(static_cast<std::size_t>(st - 1), static_cast<std::size_t>(en - st + 1)));
  }

  // Refuses the current statement: doneok drops in both passes, but the message appears only in
  // the storing pass, so it is not printed twice. Text already put for the statement stays in the
  // store, and ncm still counts it.
  void error(std::string_view message, std::string_view word) {
    doneok = false;
    if (!prelim) kx_output::kx_to_out_5('t', 0, " %% ", message, " '", word, "'");
    // A refused ";" already ends the statement it stood in.
    if (word == ";") {
      skipping = false;
      atstart = true;
      verbal = false;
    } else {
      skipping = true;
    }
  }

  void end_statement() {
    if (!prelim) {
      // The end is inclusive and is the position of the ";" just placed.
      kxcm::cmen(kxcm::ncm) = nextfree - 1;
      kxcm::cmln2(kxcm::ncm) = line;
    }
    atstart = true;
    verbal = false;
  }

  // Takes one typed word through three states: skipping after an error, choosing a prototype at
  // the start of a statement, or matching the next prototype word. The text stored is the one
  // cmmat returns, not always the one typed.
  void word(std::string_view typed) {
    lastword = std::string(typed);
    word_line = line;
    if (skipping) {
      if (typed == ";") {
        skipping = false;
        atstart = true;
        verbal = false;
      }
      return;
    }
    rt::ftext<512> match;
    std::int32_t endm = 0;
    if (atstart) {
      std::int32_t hit = 0;
      std::string stored;
      bool ambiguous = false;
      // The prototype is chosen by its first word alone, so two prototypes with the same first
      // word could never be told apart. All are tried until a second one fits: "sol" may select
      // one entry where "s" is ambiguous.
      for (std::int32_t k = 1; k <= nscmd; ++k) {
        bool found = false;
        std::string first = proto_word(k, 1, found);
        if (!found) {
          errmes = "E-first word of a prototype command not found";
          termination::error_stop("CMRDF", errmes, termination::kInternalError);
          return;
        }
        bool ismat = false;
        cmmat(typed, first, ismat, match, endm, errmes);
        if (!ismat) continue;
        if (hit != 0) {
          ambiguous = true;
          break;
        }
        // Saved at once because a later cmmat call may overwrite `match`.
        hit = k;
        stored = std::string(match.view().substr(0, static_cast<std::size_t>(endm)));
      }
      if (ambiguous) return error("Ambiguous keyword", typed);
      if (hit == 0) return error("Unknown keyword", typed);
      proto = hit;
      bool found = false;
      verbal = proto_word(proto, 1, found) == "verbal";
      if (verbal) {
        rt::ftext<1> c;
        std::int32_t len = 0;
        kxbnfc("npch", c, len, errmes);
        npch = c[0];
      }
      // Counted in both passes and before the rest is matched, so a statement refused further on
      // keeps its number.
      ++kxcm::ncm;
      if (!prelim) {
        incpar(kxcm::ncm, kxcm::mmcm, "MMCM", errmes);
        kxcm::cmst(kxcm::ncm) = nextfree;
        kxcm::cmln1(kxcm::ncm) = line;
        // Provisional last line; end_statement replaces it with the line of the ";", but a
        // statement refused midway keeps this value.
        kxcm::cmln2(kxcm::ncm) = line;
      }
      put(stored);
      atstart = false;
      // Word 1 was consumed by choosing the prototype.
      w = 2;
      return;
    }
    bool found = false;
    std::string target = proto_word(proto, w, found);
    if (!found) {
      errmes = "E-Word not found in prototype command";
      termination::error_stop("CMRDF", errmes, termination::kInternalError);
      return;
    }
    bool ismat = false;
    cmmat(typed, target, ismat, match, endm, errmes);
    if (!ismat) return error("Unexpected input", typed);
    // Words are joined by one blank whatever the user typed, so "method=euler;" becomes "method =
    // euler ;".
    put(" ");
    put(match.view().substr(0, static_cast<std::size_t>(endm)));
    // "..." stays the target for any number of words. It accepts the ";" too, so the ";" that
    // follows it in the prototype is never reached.
    if (target != "...") ++w;
    // Tests the typed word, not the target, so a ";" accepted by "*" also ends the statement:
    // "subintervals = ;" is stored without a value.
    if (typed == ";") end_statement();
  }

  // A text line of the verbal description, taken whole.
  void whole_line(std::string_view work) {
    std::string t(rt::trim(work));
    // An empty text would be ignored by put and would make t.back() invalid.
    if (t.empty()) t = " ";
    std::size_t i = 0;  // characters before position i+1 are placed
    while (t.size() - i > static_cast<std::size_t>(kPieceWidth)) {
      bool placed = false;
      // Looks backwards for a blank among characters 79 to 50 of the rest. With 120 characters and
      // a blank at 70, position 70 becomes npch and the remaining 50 fit.
      for (std::size_t p = i + kPieceWidth; p >= i + 50; --p) {
        if (t[p - 1] == ' ') {
          t[p - 1] = npch;
          i = p;
          placed = true;
          break;
        }
      }
      if (!placed) {
        // Without a blank in that range the 49th character of the rest is replaced: a solid text
        // of 121 leaves 72, which fits.
        t[i + 49 - 1] = npch;
        i += 49;
      }
    }
    put(t);
    // Only a ";" at the very end closes the description; one inside the line is ordinary text.
    if (t.back() == ';') {
      end_statement();
    } else {
      put(std::string_view(&npch, 1));
    }
  }
};

[[noreturn]] void control_report(bool ctrlz, std::int32_t pos, std::int32_t line, std::int32_t value,
                                 rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, ctrlz ? "%% Found a Control-Z character in the Command file"
                                       : "%% Found a Control Character in the Command file");
  kx_output::kx_to_out_5('t', 0, "at character position ", cmrdf_num(pos), " of line number ", cmrdf_num(line), ".");
  kx_output::kx_to_out_1('t', 0, "Please remove this character and try again.");
  if (ctrlz) {
    kx_output::kx_to_out_1('t', 0,
                           "[Having such a character before the end of the file will  confuse some compilers and "
                           "editors.]");
  } else {
    kx_output::kx_to_out_3('t', 0, "   [The offending character has ICHAR value ", cmrdf_num(value), ".]");
  }
  errmes = "E-Control character in Command file";
  termination::error_stop("CMRDF", errmes, termination::kError);
  std::abort();  // error_stop with this code never returns
}

}  // namespace

// An alternative fits when the word is a prefix of it, and exactly one must fit. An exact match
// gets no preference: "no" against "no|nominal" has two hits and fails, while "nom" gives
// "nominal" with endm 7. Without a match, endm is 0 and `match` is left as it was.
void cmmat(std::string_view word, std::string_view target, bool& ismat, rt::text_ref match, std::int32_t& endm,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("CMMAT", 4);
  word = rt::trim(word);
  target = rt::strip(target);
  ismat = false;
  endm = 0;
  std::string_view chosen;
  if (target == "*" || target == "...") {
    chosen = word;
    ismat = true;
  } else {
    std::int32_t hits = 0;
    std::size_t from = 0;
    // The bound includes target.size() so that the last alternative, which has no "|" after it, is
    // handled by the same step; `from` then passes the size and the loop ends.
    while (from <= target.size()) {
      std::size_t bar = target.find('|', from);
      if (bar == std::string_view::npos) bar = target.size();
      std::string_view alt = target.substr(from, bar - from);
      if (alt.size() >= word.size() && !word.empty() && cmrdf_iequal(word, alt.substr(0, word.size()))) {
        ++hits;
        chosen = alt;
      }
      from = bar + 1;
    }
    ismat = hits == 1;
  }
  if (!ismat) return;
  if (chosen.size() > match.size()) {
    errmes = "E-MATCH too short";
    termination::error_stop("CMMAT", errmes, termination::kInternalError);
    return;
  }
  match = chosen;
  endm = static_cast<std::int32_t>(chosen.size());
}

// Positions are 1-based and inclusive: word 3 of "method = euler ;" gives 10 and 14. Only blanks
// separate words, and stpos and endpos are not changed when the word does not exist.
void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos, std::int32_t& endpos,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("CMSUBW", 4);
  tstlei(1, nword, "E 1 110", errmes);
  found = false;
  std::int32_t k = 0;
  std::size_t i = 0;
  while (i < str.size()) {
    while (i < str.size() && str[i] == ' ') ++i;
    if (i >= str.size()) break;
    std::size_t j = i;
    while (j < str.size() && str[j] != ' ') ++j;
    if (++k == nword) {
      found = true;
      stpos = static_cast<std::int32_t>(i + 1);
      endpos = static_cast<std::int32_t>(j);
      return;
    }
    i = j;
  }
}

void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, rt::text_ref cmd, std::int32_t /*mmcmch*/,
            rt::farray_view<char, 1> cmch, std::int32_t /*mmcm*/, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("CMRFPC", 4);
  cmd.blank();
  // abs is needed because a statement already taken by a reader has a negative start. With cpos 1
  // the copy begins at the first character; a cpos past the end leaves `cmd` blank.
  const std::int32_t from = std::abs(cmst(cmdnum)) + cpos - 1;
  const std::int32_t to = cmen(cmdnum);
  std::size_t k = 0;
  for (std::int32_t p = from; p <= to && k < cmd.size(); ++p, ++k) cmd[k] = cmch(p);
}

void cmsep(std::string_view type, std::int32_t /*mmcm*/, std::int32_t cmdnum, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t /*mmcmch*/, std::int32_t cmchps,
           rt::farray_view<char, 1> cmch, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMSEP");
  const std::int32_t s = std::abs(cmst(cmdnum));
  const std::int32_t e = cmen(cmdnum);
  std::int32_t p = cmchps;
  // A position up to three past the end is accepted and shown at the last character, so an error
  // found just after the statement can still be reported.
  if (p > e && p <= e + 3) p = e;
  if (p < s || p > e) {
    kx_output::kx_to_out_6('t', 0, " %% START=", cmrdf_num(s), ", END=", cmrdf_num(e),
                           " but CMCHPS=", cmrdf_num(cmchps));
    errmes = "E-CMCHPS is out of range";
    termination::error_stop("CMSEP", errmes, termination::kInternalError);
    return;
  }
  if (type != "sy" && type != "sm") {
    errmes = "E-Unexpected TYPE";
    termination::error_stop("CMSEP", errmes, termination::kInternalError);
    return;
  }
  std::int32_t first = s;  // first store position shown
  // Shows at most 76 characters, moving the window to keep `p` inside it. For s = 1, e = 200 and p
  // = 100 it runs from 63 to 138, with "?" after 37 blanks; near either end the window rests
  // against that end.
  if (e - s + 1 > 76) {
    if (p >= e - 38) {
      first = e - 75;
    } else if (p <= s + 38) {
      first = s;
    } else {
      first = p - 37;
    }
  }
  const std::int32_t last = std::min(e, first + 75);
  std::string shown;
  for (std::int32_t i = first; i <= last; ++i) shown += cmch(i);
  std::string marker(static_cast<std::size_t>(p - first), ' ');
  marker += '?';
  kx_output::kx_to_out_2('t', 0, R"(\\n )", shown);
  kx_output::kx_to_out_2('t', 0, R"(\\n )", marker);
  kx_output::kx_to_out_7('t', 0, " %% ", type == "sy" ? "Syntax" : "Semantic",
                         " error in Command file statement number ", cmrdf_num(cmdnum), " near",
                         R"(\\n      character number )", cmrdf_num(p - s + 1) + ".");
  // The number counts statements, which no editor shows: the line too,
  // when the statement is the run's own Command file's.
  if (cmst.data() == kxcm::cmst.data()) cm_say_statement_place(cmdnum);
}

// The counting pass returns its size through cmst(1), so cmst needs at least one entry even before
// the first count. Every pass restarts ncm and the reader from the beginning.
void cmrdf(std::int32_t unit, std::int32_t nscmd, rt::text_array_view scmd, bool prelim, bool& doneok,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("CMRDF");
  doneok = true;
  if (!prelim) kx_output::kx_to_out_1('t', 0, R"(\\n --> Reading the Command file.\\n)");
  if (unit != 0) {
    kxrew(unit, errmes);
  }
  kxcm::ncm = 0;
  // The reader holds references to doneok and errmes, so its errors reach the caller directly.
  reader r{nscmd, scmd, prelim, doneok, errmes};
  std::int32_t tab = 9, ctrlzcode = 26;
  kxbnf1("tab", tab, errmes);
  kxbnf1("ctrlz", ctrlzcode, errmes);
  const std::string spstr(1, static_cast<char>(tab));

  bool ctrlz = false;
  std::int32_t ctrlzline = 0, ctrlzpos = 0;
  std::int32_t nlines = 0;
  std::string raw;
  for (;;) {
    if (unit == 0) {
      if (nlines >= kxcm::numcmflines) break;
      raw = std::string(kxcm::cmflines(nlines + 1).view());
    } else {
      rt::io_status st = rt::read_line(unit, raw);
      if (st.end_of_file()) break;
      if (!st.ok()) {
        termination::error_stop("CMRDF", errmes, termination::kReadError, st.code, unit);
        errmes = "E-Error reading the Command file";
        termination::error_stop("CMRDF", errmes, termination::kError);
        return;
      }
      if (raw.size() > static_cast<std::size_t>(kLineWidth)) raw.resize(kLineWidth);
    }
    ++nlines;
    r.line = nlines;
    // Command files written on Windows end their lines with a carriage return.
    std::size_t tl = rt::len_trim(raw);
    // Blanked before the length is taken, so that it does not reach the control-character check.
    if (tl > 0 && raw[tl - 1] == '\r') raw[tl - 1] = ' ';
    const auto len = static_cast<std::int32_t>(rt::len_trim1(raw));
    // Pads a line shorter than `len`, so the views and indexes below stay inside `raw`.
    if (raw.size() < static_cast<std::size_t>(len)) raw.resize(static_cast<std::size_t>(len), ' ');
    // A Control-Z at the end of a line is accepted only while nothing but blank lines follows. The
    // report names the earlier line, where the character stands.
    if (ctrlz && rt::len_trim(raw) > 0) control_report(true, ctrlzpos, ctrlzline, ctrlzcode, errmes);

    std::string line(static_cast<std::size_t>(len), ' ');
    rt::text_ref lref(line);
    bool anycc = false;
    std::int32_t fstpos = 0;
    kxrmcc(std::string_view(raw).substr(0, static_cast<std::size_t>(len)), spstr, "", lref, anycc, fstpos, errmes);
    if (anycc) {
      const auto value = static_cast<unsigned char>(raw[static_cast<std::size_t>(fstpos - 1)]);
      // Any control character found before the last position stops the run; at the last position
      // only Control-Z passes.
      if (fstpos != len) control_report(value == ctrlzcode, fstpos, nlines, value, errmes);
      if (value != ctrlzcode) control_report(false, fstpos, nlines, value, errmes);
      ctrlz = true;
      ctrlzline = nlines;
      ctrlzpos = fstpos;
    }
    // Echoed before matching, so messages about a line appear below it.
    if (!prelim) kx_output::kx_to_out_1('t', 0, rt::trim(line));

    std::int32_t worklen = 0;
    kxisex(lref, worklen, errmes);
    // Comes before the verbal branch, so lines with nothing to read are left out of descriptions
    // too.
    if (worklen <= 0) continue;
    if (!prelim && worklen > kMaxLine) {
      std::string_view work = std::string_view(line).substr(0, static_cast<std::size_t>(worklen));
      kx_output::kx_to_out_1('t', 0, "%% This line of the Command file is too long.");
      kx_output::kx_to_out_3('t', 0, "At most ", cmrdf_num(kMaxLine), " characters are allowed in each line.");
      kx_output::kx_to_out_1('t', 0, " The line in question ends with ");
      kx_output::kx_to_out_3('t', 0, "  '", work.substr(work.size() - 41), "'.");
      errmes = "E-Line too long";
      termination::error_stop("CMRDF", errmes, termination::kError);
      return;
    }
    const std::string work = line.substr(0, static_cast<std::size_t>(worklen));
    // w reaches 4 once the "=" has been matched as the third word. Text on the same line as the
    // "=" still goes through word(); whole lines start with the next one.
    if (r.verbal && !r.skipping && !r.atstart && r.w >= 4) {
      r.lastword = work;
      r.word_line = nlines;
      r.whole_line(work);
      continue;
    }
    std::int32_t pos = 1;
    for (;;) {
      bool found = false;
      std::int32_t ts = 0, te = 0;
      // "=" and ";" come back as words of their own even without blanks around them, and a quoted
      // value stays one word.
      kxgnw3(work, pos, true, "=;", true, found, ts, te, errmes);
      if (!found) break;
      r.word(std::string_view(work).substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
      pos = te + 1;
    }
  }

  if (!r.atstart) {
    doneok = false;
    if (!prelim) kx_output::kx_to_out_4('t', 0, " %% ", "Last command not complete", " '", r.lastword + "'");
    // The statement left open is shown where it begins, whole: its last
    // word alone does not say which statement lacks its ";".
    if (!prelim && !r.skipping && kxcm::ncm > 0) {
      // end_statement never ran for this statement, so its end and last line are filled in before
      // its place is reported.
      kxcm::cmen(kxcm::ncm) = r.nextfree - 1;
      kxcm::cmln2(kxcm::ncm) = r.word_line;
      cm_say_statement_place(kxcm::ncm, "The last statement");
      kx_output::kx_to_out_1('t', 0, R"( It has no ";" at its end.)");
    }
  }
  if (prelim) {
    // In this pass cmst(1) carries a character count, not a start position; the storing pass
    // overwrites it with the first statement's start.
    kxcm::cmst(1) = r.nextfree - 1;
  } else {
    kx_output::kx_to_out_1('t', 0, R"(\\n (Finished reading the command file.))");
    // Left alone after the counting pass, because the storing pass has to read the same unit
    // again.
    if (unit != 0) clseq(unit, "keep", errmes);
  }
}
