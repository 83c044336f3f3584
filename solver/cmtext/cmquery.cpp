/*
 * Finds statements of the Command file by their first words, reads values, options, set arguments
 * and component lists out of them, and stops the run with a message when one is wrong. Statement k
 * lies in the character array from the absolute value of cmst(k) to cmen(k). cmgnck makes cmst(k)
 * negative when it hands a statement out, so later searches pass over it. The value readers go
 * from cmgnck to cmgnwc, which gives one word and the position after it, and from there to a
 * converter. Positions inside a statement count from 1; cmsep gets positions in the whole array.
 */
#include "solver/cmtext/cmquery.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/manref/kxmanref.h"
#include "solver/cmtext/clparse.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/named_settings.h"
#include "solver/base/numfmt.h"

namespace {

std::string num(std::int64_t v) { return std::to_string(v); }

// Folds ASCII letters without regard to the locale; other bytes come back unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string quoted(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

// Blank-separated words of `text`, a double-quoted word kept whole.
std::vector<std::string> words_of(std::string_view text, std::size_t limit) {
  std::vector<std::string> v;
  std::int32_t pos = 1;
  rt::errmes_t e;
  // The limit saves reading a long statement to its end when the caller compares just its first
  // words.
  while (v.size() < limit) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    kxgnw3(text, pos, false, " ", true, found, ts, te, e);
    if (!found) break;
    // ts and te count from 1 and both belong to the word: the second word of "a bc" has ts = 3 and
    // te = 4, which is substr(2, 2).
    v.emplace_back(text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    pos = te + 1;
  }
  return v;
}

// Whether the first words of `text` equal `keys` (ignoring case).
bool begins_with(const std::vector<std::string>& keys, std::string_view text) {
  const std::vector<std::string> words = words_of(text, keys.size());
  // Words are compared whole, so the key "rest" does not match a statement beginning with
  // "restore". A statement with fewer words than the keys is no match.
  if (words.size() < keys.size()) return false;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (!iequal(words[i], keys[i])) return false;
  return true;
}

[[noreturn]] void stop(std::string_view caller, std::string_view message, std::int32_t code, rt::text_ref errmes) {
  // The message has to be in errmes first, because error_stop is given errmes and not message.
  hand_back(errmes, message);
  termination::error_stop(caller, errmes, code);
  std::abort();  // these codes never return
}

}  // namespace

// Gives a view into cmch, not a copy, so it is good as long as that array stays in place. The
// absolute value makes it work for statements already taken: a start of -11 with an end of 15
// gives the 5 characters 11 to 15.
std::string_view cm_statement_text(std::int32_t k, cm_chars cmch, cm_ints cmst, cm_ints cmen) {
  const std::int32_t first = std::abs(cmst(k));
  const std::int32_t last = cmen(k);
  // A negative length turned into size_t would become huge, so an empty statement leaves here.
  if (last < first) return {};
  return {&cmch(first), static_cast<std::size_t>(last - first + 1)};
}

// The leading blank is part of the result: callers append it straight to "Command file" and get no
// stray blank when there is no name.
std::string cm_file_named() {
  const std::string_view file = rt::trim(kxbas1_variables::state.cmdfil.view());
  return file.empty() ? std::string() : " " + std::string(file);
}

std::string cm_statement_lines(std::int32_t k) {
  // k is checked against the extents of both line tables as well as ncm, so that a table shorter
  // than the statement list is not read out of range.
  if (k < 1 || k > kxcm::ncm || k > kxcm::cmln1.extent(1) || k > kxcm::cmln2.extent(1)) return "";
  const std::int32_t first = kxcm::cmln1(k), last = kxcm::cmln2(k);
  // A first line below 1 counts as unknown. The empty text then makes cm_statement_where empty and
  // keeps cm_say_statement_place silent.
  if (first < 1) return "";
  return last > first ? "lines " + num(first) + " to " + num(last) : "line " + num(first);
}

std::string cm_statement_where(std::int32_t k) {
  const std::string lines = cm_statement_lines(k);
  if (lines.empty()) return "";
  return lines + " of the Command file" + cm_file_named();
}

std::string cm_statement_quoted(std::int32_t k) {
  constexpr std::size_t kMostQuoted = 150;
  if (k < 1 || k > kxcm::ncm) return "";
  // Works on a copy, because control characters are replaced for display and the stored statement
  // must not change. The comparison is made as unsigned char, since a byte above 127 may be
  // negative as a plain char and would pass for a control character.
  std::string text(cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen));
  // The verbal description keeps its line breaks as a control character.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  // A text of exactly 150 characters is given whole; from 151 on the first 150 are followed by "
  // ...".
  return text.size() <= kMostQuoted ? text : text.substr(0, kMostQuoted) + " ...";
}

// Can be called without checking k first, since an unknown place prints nothing. An empty subject
// is replaced by the statement's number.
void cm_say_statement_place(std::int32_t k, std::string_view subject) {
  const std::string where = cm_statement_where(k);
  if (where.empty()) return;
  const std::string who = subject.empty() ? "Statement number " + num(k) : std::string(subject);
  kx_output::kx_to_out_3('t', 0, " " + who, " is " + where + ": ", cm_statement_quoted(k));
}

void cm_say_closure_statements() {
  static constexpr std::string_view kFirst[] = {"exogenous", "endogenous", "rest", "swap", "take", "modify"};
  std::vector<std::int32_t> closure;
  for (std::int32_t k = 1; k <= kxcm::ncm; ++k) {
    const std::string_view text = cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen);
    const std::string_view first = text.substr(0, text.find(' '));
    // The words take and modify count only if " closure ", with a blank on both sides, occurs in
    // the statement; the other four words are enough by themselves.
    const bool kind = std::any_of(std::begin(kFirst), std::end(kFirst), [&](std::string_view w) {
      return rt::text_equal(w, first) && (w != "take" && w != "modify" ? true : text.find(" closure ") != text.npos);
    });
    if (kind && !cm_statement_lines(k).empty()) closure.push_back(k);
  }
  // The statements are gathered before anything is shown, so that the heading never stands over an
  // empty list.
  if (closure.empty()) return;
  kx_output::kx_to_out_3('t', 0, " The closure is made by these statements of the Command file", cm_file_named(), ":");
  for (const std::int32_t k : closure)
    kx_output::kx_to_out_4('t', 0, "   ", cm_statement_lines(k), ": ", cm_statement_quoted(k));
}

// Returns silently when the word is one whole value. Otherwise it shows the statement and stops
// the run, so code after the call can rely on a single number.
void cm_refuse_split_value(std::int32_t k, std::string_view word, rt::text_ref errmes, std::string_view subject) {
  if (rt::free_value_is_whole(word)) return;
  kx_callinfo::scope ci("CMSPLITV");
  kx_output::kx_to_out_1('t', 0, " ");
  cm_say_statement_place(k, subject);
  kx_output::kx_to_out_3('t', 0, R"( %% The value )", quoted(word), " holds more than one number.");
  kx_output::kx_to_out_1('t', 0, R"(   A decimal point is written ".", never ",".)");
  stop("CMSPLITV", R"(E-Value holds more than one number (a decimal point is "."))", termination::kError, errmes);
}

// Looks without taking: cmst is not changed, and statements already taken are found as well. The
// first match wins; 0 means no match or an empty keyword.
std::int32_t cm_find_statement(std::string_view keywrd) {
  const std::vector<std::string> keys = words_of(keywrd, 1000);
  if (keys.empty()) return 0;
  for (std::int32_t k = 1; k <= kxcm::ncm; ++k)
    if (begins_with(keys, cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen))) return k;
  return 0;
}

// Takes the first free statement that begins with the keyword and gives its number, or 0. A
// further call with the same keyword gives the next one, which is how cmpsc and cmdbop notice
// repeats.
void cmgnck(std::string_view keywrd, std::int32_t& number, std::int32_t /*mmcmch*/, cm_chars cmch,
            std::int32_t /*mmcm*/, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("CMGNCK");
  number = 0;
  const std::vector<std::string> keys = words_of(keywrd, 1000);
  if (keys.empty()) return;
  for (std::int32_t k = 1; k <= ncm; ++k) {
    if (cmst(k) <= 0) continue;  // taken by an earlier reader
    if (!begins_with(keys, cm_statement_text(k, cmch, cmst, cmen))) continue;
    // The sign is the mark for "taken" and the start survives as the absolute value, so code that
    // needs the position must use std::abs.
    cmst(k) = -cmst(k);
    number = k;
    return;
  }
}

// Reads skip + 1 words from positn on and hands out the last. nextp is the position right after
// it: in "debug options = 5 7 ;" from position 1 with skip 3 the word is the "5" at 17 and nextp
// is 18, ready to be the next positn. A statement that runs out of words stops the run, so loops
// built on this need no end check of their own.
void cmgnwc(rt::text_ref word, std::int32_t cmdnum, std::int32_t positn, std::int32_t& nextp, std::int32_t skip,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("CMGNWC");
  const std::string_view text = cm_statement_text(cmdnum, cmch, cmst, cmen);
  std::int32_t pos = positn;
  for (std::int32_t n = 0; n <= skip; ++n) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    kxgnw3(text, pos, false, " ", true, found, ts, te, errmes);
    if (!found) {
      // The statement as written ends before the word its reader takes
      // ("updated file BASEDATA = ;"): the Command file is wrong there.
      cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, cmen(cmdnum), cmch, errmes);
      kx_output::kx_to_out_1('t', 0, " This statement ends where a further word is expected.");
      stop("CMGNWC", "E-Error in Command file statement", termination::kError, errmes);
    }
    pos = te + 1;
    if (n == skip) {
      word = text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
      nextp = pos;
    }
  }
}

// Checks one word and stops the run if it differs. After a match nextp lies behind the expected
// word, so the caller can go on reading from there.
void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t& nextp, std::int32_t skip, std::int32_t mmcm,
            std::int32_t cmdnum, cm_ints cmst, cm_ints cmen, std::int32_t mmcmch, cm_chars cmch, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMEXWD");
  rt::ftext<512> word;
  cmgnwc(word, cmdnum, startp, nextp, skip, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  bool same = false;
  icceq2(word.view(), exword, same, errmes);
  if (same) return;
  // Mark the unexpected word itself: it begins just before nextp.
  const std::int32_t at = std::abs(cmst(cmdnum)) + nextp - 1 - static_cast<std::int32_t>(word.trimmed().size());
  cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, at, cmch, errmes);
  kx_output::kx_to_out_5('t', 0, " Expected '", rt::trim(exword), "' but found '", word.trimmed(), "'.");
  stop("CMEXWD", "E-Error in Command file statement", termination::kError, errmes);
}

// Reads the value of the one statement beginning with keywd: "c" into cval, "i" into ival, "r"
// into rval. wrdno is the number of the value's word, counted from 1 with the keyword's words
// included. Outputs that are not read keep cval blank, ival -1 and rval -1, so found is what tells
// whether there was a statement.
void cmpsc(std::string_view keywd, std::string_view exval, std::int32_t wrdno, bool& found, rt::text_ref cval,
           std::int32_t& ival, float& rval, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
           cm_ints cmen, std::int32_t ncm, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMPSC");
  keywd = rt::trim(keywd);
  cval.blank();
  ival = -1;
  rval = -1.0F;
  found = false;
  // Goes round again after a good statement, so that a second one with the same keyword is
  // noticed. The normal way out is the return when cmgnck finds no more.
  for (;;) {
    std::int32_t k = 0;
    cmgnck(keywd, k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (k == 0) return;
    if (found) {
      cmsep("sm", mmcm, k, cmst, cmen, mmcmch, std::abs(cmst(k)), cmch, errmes);
      kx_output::kx_to_out_3('t', 0, R"(%% Found more than one command beginning with \\n ')", keywd,
                             R"('\\n This should not happen.)");
      stop("CMPSC", "E-Repeated command not allowed here", termination::kError, errmes);
    }
    found = true;
    // A word is read whole (a line holds at most 500 characters) and then
    // taken if it fits: a value cut short would be another name.
    rt::ftext<512> whole;
    std::int32_t nextp = 0;
    cmgnwc(whole, k, 1, nextp, wrdno - 1, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    // Marks the place one blank behind the keyword: a keyword of 5 letters starting at 101 gives
    // 107.
    const std::int32_t valpos = std::abs(cmst(k)) + static_cast<std::int32_t>(keywd.size()) + 1;
    auto report = [&](std::string_view what) {
      cmsep("sm", mmcm, k, cmst, cmen, mmcmch, valpos, cmch, errmes);
      kx_output::kx_to_out_4('t', 0, what, R"( after \\b)", quoted(keywd), ".");
    };
    constexpr std::size_t kValueWidth = 256;
    if (whole.trimmed().size() > kValueWidth) {
      report("Value too long");
      kx_output::kx_to_out_5('t', 0, " The value is ", std::to_string(whole.trimmed().size()),
                             " characters long; at most ", std::to_string(kValueWidth), " characters are taken.");
      stop("CMPSC", "E-Value too long in Command file statement", termination::kError, errmes);
    }
    rt::ftext<256> word;
    word = whole.trimmed();
    if (exval == "c") {
      // A ";" here means that the value is missing; without this test it would be taken as the
      // text.
      if (word.trimmed() == ";") {
        report("Expected word");
        stop("CMPSC", "E-Expected word in Command file statement", termination::kError, errmes);
      }
      cval = word.trimmed();
    } else if (exval == "i") {
      bool alldigits = false, toolarge = false;
      rt::ftext<256> mess;
      std::int32_t v = -1;
      kxctip2(word.trimmed(), alldigits, toolarge, mess, v, errmes);
      // Tested before the digits, so that an integer that does not fit gets the message with the
      // limit and not "Expected integer".
      if (toolarge) {
        rt::ftext<20> maxint;
        std::int32_t len = 0;
        kxbnfc("max int", maxint, len, errmes);
        cmsep("sm", mmcm, k, cmst, cmen, mmcmch, valpos, cmch, errmes);
        kx_output::kx_to_out_4('t', 0, "  After ", quoted(keywd), ", largest integer allowed is ", maxint.trimmed());
        kxmanref::manreftt("kxd9.4.1.1", "[See section 4.1.1 of KXD-9.]", errmes);
        stop("CMPSC", "E-Integer is too large", termination::kError, errmes);
      }
      if (!alldigits || v < 0) {
        report("Expected integer");
        stop("CMPSC", "E-Expected integer in Command file statement", termination::kError, errmes);
      }
      ival = v;
    } else if (exval == "r") {
      bool isok = false;
      float v = 0.0F;
      kxchtr(word.trimmed(), isok, v, errmes);
      if (!isok || word.trimmed() == ";") {
        report("Expected real number");
        stop("CMPSC", "E-Expected real number in Command file statement", termination::kError, errmes);
      }
      // A successful conversion is not enough: a word that holds more than one number is stopped
      // here, before rval is set.
      cm_refuse_split_value(k, word.trimmed(), errmes);
      rval = v;
    } else {
      stop("CMPSC", "E-Unexpected EXVAL", termination::kInternalError, errmes);
    }
    std::int32_t after = 0;
    // Skipping wrdno words makes this the word right after the value, so anything but ";" there
    // stops the run.
    cmexwd(";", 1, after, wrdno, mmcm, k, cmst, cmen, mmcmch, cmch, errmes);
  }
}

// Gets the value as a word from cmpsc and matches just its first letter, ignoring case: "yes" and
// "Y" both give 'y' with the options "yn". value gets the letter as spelled in opts and is left
// alone when there is no such statement, so the caller's default stands.
void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found, char& value,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("CMPSOC");
  rt::ftext<256> cval;
  std::int32_t ival = 0;
  float rval = 0.0F;
  cmpsc(keywd, "c", wrdno, found, cval, ival, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (!found) return;
  const char first = lower(cval[0]);
  for (char o : opts) {
    if (lower(o) == first) {
      value = o;
      return;
    }
  }
  kx_output::kx_to_out_7('t', 0, R"(\\n %% Unexpected word number )", num(wrdno), " ", quoted(cval.view()),
                         R"( in Command file\\n    statement beginning )", quoted(keywd), ".");
  kxmanref::manreftt("kxd3.18", "[See KXD-3 for allowed options for this statement.]", errmes);
  kxmanref::manreftt("kxd3.14", "[See chapter 14 of KXD-3]", errmes);
  stop("CMPSOC", "E-Unexpected option " + std::string(cval.trimmed()) + " in Command file statement",
       termination::kError, errmes);
}

void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes, std::int32_t mmcmch,
           cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMPYN");
  keywd = rt::trim(keywd);
  // The words of the keyword are counted by its blanks, so it must have single blanks between
  // them. The value comes two words later, after the "=": "log file" has 2 words, and in "log file
  // = yes ;" the value is word 4.
  std::int32_t nwords = 1;
  for (char c : keywd) nwords += c == ' ' ? 1 : 0;
  bool found = false;
  char ch = ' ';
  cmpsoc(keywd, nwords + 2, "yn", found, ch, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  // Without a statement, log keeps the value the caller gave it and nothing is shown.
  if (!found) return;
  if (ch == 'y') {
    log = true;
    kx_output::kx_to_out_3('t', 0, R"(\\n ()", rt::trim(ymes), ".)");
  } else if (ch == 'n') {
    log = false;
    std::string m(rt::trim(nmes));
    // Without a text for "no" one is built from ymes: "Not " and then ymes with its first letter
    // passed through chcs1. The inner test for an empty text guards y[0].
    if (m.empty()) {
      std::string y(rt::trim(ymes));
      if (!y.empty()) {
        rt::ftext<1> swapped;
        chcs1(y.substr(0, 1), swapped, errmes);
        y[0] = swapped[0];
      }
      m = "Not " + y;
    }
    kx_output::kx_to_out_3('t', 0, R"(\\n ()", m, ".)");
  } else {
    stop("CMPYN", "E-Unexpected CH", termination::kInternalError, errmes);
  }
}

namespace {

// A word of statement `cmdnum` from position `from`: its text, where it
// starts and the position after it (all relative to the statement).
struct stmt_word {
  rt::ftext<512> text;
  std::int32_t start = 0;
  std::int32_t after = 0;
};

stmt_word word_from(std::int32_t cmdnum, std::int32_t from, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm,
                    cm_ints cmst, cm_ints cmen, rt::text_ref errmes) {
  stmt_word w;
  cmgnwc(w.text, cmdnum, from, w.after, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  // after lies just behind the word, so taking off the length gives its first character: a word at
  // 5 to 7 has after = 8 and start = 5.
  w.start = w.after - static_cast<std::int32_t>(w.text.trimmed().size());
  return w;
}

}  // namespace

// Reads a parenthesised argument list that may be spread over several words. The word at beginp
// must hold the "("; the text from there goes to clas, and further words follow one at a time
// until clas finds the ")". nextp is then the position after the word in which the list ended.
void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, std::int32_t mmnst, std::int32_t numst,
           rt::text_array_view stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg, cm_ints arg,
           rt::text_array_view arge, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
           cm_ints cmen, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMGAS");
  constexpr std::size_t kWordLen = 80;
  stmt_word w = word_from(cmdnum, beginp, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  std::string_view text = w.text.trimmed().substr(0, kWordLen);
  const std::size_t paren = text.find('(');
  // A missing "(" is an internal error, a fault of the calling code and not of the Command file.
  if (paren == std::string_view::npos) stop("CMGAS", "E-no (", termination::kInternalError, errmes);
  text.remove_prefix(paren);
  // at follows the piece given to clas so that a mistake is marked there: a word starting at 7
  // with the "(" as its fourth character gives 10.
  std::int32_t at = w.start + static_cast<std::int32_t>(paren);
  bool syntok = false, argok = false, fndend = false;
  std::int32_t endpos = 0;
  std::string_view action = "s";
  for (;;) {
    clas(action, text, mmnst, numst, stnam, argeok, mmarg, narg, arg, arge, syntok, argok, fndend, endpos, false,
         errmes);
    if (!syntok || !argok) {
      // The parser has said what is wrong with the word; show which
      // statement it came from.
      cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, std::abs(cmst(cmdnum)) + at - 1, cmch, errmes);
      stop("CMGAS", "E-Error reading set arguments", termination::kError, errmes);
    }
    if (fndend) break;
    // If the statement ends before the ")", cmgnwc stops the run, so this loop cannot go on
    // without end.
    w = word_from(cmdnum, w.after, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    text = w.text.trimmed().substr(0, kWordLen);
    at = w.start;
    // From the second word on the action is "c", a further line of the same list, so that clas
    // goes on from the state it kept.
    action = "c";
  }
  nextp = w.after;
}

// Reads a variable name and, if a number follows, a list of its components. which is 'a' with ncmp
// 0 when there is no list, and 's' with ncmp numbers in comps when there is one.
void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, rt::text_ref vnam, char& which,
            std::int32_t nvar, rt::text_array_view var, cm_ints vectle, bool levok, rt::text_array_view cvclvn,
            std::int32_t mmcomp, std::string_view dname, cm_ints comps, std::int32_t& ncmp, bool& isinc,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMGVCL");
  which = 'a';
  ncmp = 0;
  const std::int32_t first = std::abs(cmst(cmdnum));
  stmt_word w = word_from(cmdnum, beginp, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  vnam = w.text.trimmed();
  bool found = false;
  std::int32_t iv = 0;
  gicfd(w.text.trimmed(), static_cast<std::int32_t>(var.size()), var, 1, nvar, found, iv, errmes);
  if (!found && levok) {
    // Both name tables are searched over 1 to nvar and iv later indexes vectle whichever matched,
    // so cvclvn must have its names in the same order as var.
    gicfd(w.text.trimmed(), static_cast<std::int32_t>(cvclvn.size()), cvclvn, 1, nvar, found, iv, errmes);
  }
  if (!found) {
    cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, first + w.start - 1, cmch, errmes);
    kx_output::kx_to_out_3('t', 0, " '", w.text.trimmed(),
                           levok ? "' is not one of the variables (linear or levels)." : "' is not one of the variables.");
    stop("CMGVCL", "E-Unknown variable", termination::kError, errmes);
  }
  nextp = w.after;
  // Looks one word ahead. The statement must have a word here, at least the ";", or cmgnwc stops
  // the run.
  w = word_from(cmdnum, nextp, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  bool digit = false;
  kxisdg(w.text[0], digit, errmes);
  if (!digit) return;  // all components; nextp stays before this word

  which = 's';
  auto fail = [&](std::int32_t at) {
    cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, first + at - 1, cmch, errmes);
    stop("CMGVCL", "E- can not find components.", termination::kError, errmes);
  };
  bool ok = false, fndend = false;
  std::int32_t endpos = 0;
  std::string_view action = "s";
  for (;;) {
    // clcmp2 gets the list word by word and ends it at the first non-integer, so a ";" ends it
    // too. With the variable's name and its size vectle(iv), a list that is too long stops with a
    // message naming the variable.
    clcmp2(action, w.text.trimmed(), true, vnam.trimmed(), vectle(iv), mmcomp, dname, comps, 0, 0, ncmp, ok, isinc,
           fndend, endpos, true, false, false, errmes);
    if (!ok) fail(w.start);
    if (fndend) break;
    w = word_from(cmdnum, w.after, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    action = "c";
  }
  // endpos counts within the last word and nextp within the statement, hence the - 1. In "xtot 1 -
  // 3 = 5 ;" the list ends at the "=", with w.start 12 and endpos 1, so nextp is 12 and the "=" is
  // still to be read.
  nextp = w.start + endpos - 1;
  // A word that begins with a digit but is no number ("5x") ends the list
  // before it has a member: that is no list of components either.
  if (ncmp == 0) fail(w.start);
}

// Sets debg(v) to 1 for each number listed and leaves the other entries as they were, so the
// caller must have given them their values.
void cmdbop(std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
            std::int32_t mmdebg, cm_ints debg, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMDBOP");
  std::int32_t k = 0;
  cmgnck("debug options =", k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (k != 0) {
    std::int32_t count = 0;
    // The first read skips "debug", "options" and "="; later ones start at nextp and skip nothing.
    std::int32_t pos = 1, skip = 3;
    for (;;) {
      rt::ftext<512> word;
      std::int32_t nextp = 0;
      cmgnwc(word, k, pos, nextp, skip, mmcmch, cmch, mmcm, cmst, cmen, errmes);
      if (word.trimmed() == ";") break;
      const std::int32_t at = std::abs(cmst(k)) + nextp - 1 - static_cast<std::int32_t>(word.trimmed().size());
      bool isint = false;
      std::int32_t v = 0;
      kxctip(word.trimmed(), isint, v, errmes);
      if (!isint || v <= 0) {
        cmsep("sm", mmcm, k, cmst, cmen, mmcmch, at, cmch, errmes);
        kx_output::kx_to_out_1('t', 0, " %% Positive integer debug options expected but not found.");
        stop("CMDBOP", "E-integer debug options expected", termination::kError, errmes);
      }
      // This test and the one before it keep v within 1 to mmdebg, which debg(v) needs as its
      // index.
      if (v > mmdebg) {
        cmsep("sm", mmcm, k, cmst, cmen, mmcmch, at, cmch, errmes);
        kx_output::kx_to_out_3('t', 0, " %% Debug options cannot exceed ", num(mmdebg), ".");
        stop("CMDBOP", "E-debug option too large", termination::kError, errmes);
      }
      debg(v) = 1;
      // Counts the words read, so a number listed twice adds 2 to the count shown.
      ++count;
      pos = nextp;
      skip = 0;
    }
    if (count == 0) {
      cmsep("sm", mmcm, k, cmst, cmen, mmcmch, std::abs(cmst(k)), cmch, errmes);
      kx_output::kx_to_out_1('t', 0, " %% No debug options listed.");
      stop("CMDBOP", "E-No debug options listed", termination::kError, errmes);
    }
    kx_output::kx_to_out_3('t', 0, "(", num(count), " debug options set.)");
  }
  std::int32_t k2 = 0;
  // The first statement is marked as taken by now, so a match here is a second one.
  cmgnck("debug options =", k2, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (k2 != 0) {
    kx_output::kx_to_out_3('t', 0, "%% Only one ", quoted("debug options = ... ;"),
                           " statement is allowed in a Command file.");
    stop("CMDBOP", "E-Two 'DEBUG OPTIONS =' statements", termination::kError, errmes);
  }
}

// Replaces "<key>" in string by repstr, wherever it occurs and in any case of letters. The result
// is built in a separate text, so what was put in is not searched again and repstr may itself
// contain the key.
void kxreps(std::string_view repkey, bool repok, std::string_view repstr, rt::text_ref string, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXREPS");
  constexpr std::size_t kMax = 1024;
  if (rt::len_trim(string.view()) > kMax) stop("KXREPS", "E-NEWSTR not long enough", termination::kInternalError, errmes);
  kxomq(string, errmes);
  const std::string_view s = string.trimmed();
  // Without a "<" nothing can match, and string stays as kxomq left it.
  if (s.find('<') == std::string_view::npos) return;
  const std::string_view key = rt::trim(repkey);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // The size test comes before the ">" is looked at, so that its index lies inside s. For the
    // key cmf in "<cmf>" at i = 0 the index is 0 + 3 + 1 = 4, below the size 5, and i then moves
    // on by 5.
    if (s[i] == '<' && i + key.size() + 1 < s.size() && iequal(s.substr(i + 1, key.size()), key) &&
        s[i + 1 + key.size()] == '>') {
      // repok matters once the key is really found; a text without it passes whatever repok says.
      if (!repok) {
        if (iequal(key, "cmf")) {
          kx_output::kx_to_out_3('t', 0, "%% You are not allowed to use", quoted("<cmf>"),
                                 " as a replacement string in your");
          kx_output::kx_to_out_3('t', 0, "  Command file since its name does not end with", quoted(".cmf"), "");
          stop("KXREPS", "E-<cmf> replacement not allowed here", termination::kError, errmes);
        }
        stop("KXREPS", "E-REPOK is false", termination::kError, errmes);
      }
      out += rt::trim(repstr);
      i += key.size() + 2;
    } else {
      out += s[i];
      ++i;
    }
    // The replacement may be longer than the key, so the size is checked after every addition and
    // before the result goes back.
    incpar(static_cast<std::int32_t>(out.size()), static_cast<std::int32_t>(kMax), "SIZE OF NEWSTR IN KXREPS", errmes);
  }
  // s is a view of string, so string may not be written before the loop is done with s.
  string = out;
}
