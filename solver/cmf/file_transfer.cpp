// The FILE and TRANSFER statements of the Command file and the clash check
// of new outputs.
#include "solver/cmf/file_transfer.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/manref/kxmanref.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxchname.h"
#include "solver/base/named_settings.h"

namespace {

namespace t = nbngcom1;

// Adds an expectation to the output without a position, for a token that the scanner has already
// reported.
void explain(std::string_view message) { kx_output::kx_to_out_1('b', nbunits::infun, message); }

// Headers compare without regard to case, trailing blanks ignored.
bool same_header(std::string_view a, std::string_view b) {
  // Trimming lets a short header padded to the table width match an unpadded one. With the case
  // ignored as well, "ABCD" matches a stored "abcd".
  bool same = false;
  rt::errmes_t e;
  iccheq(rt::trim(a), rt::trim(b), same, e);
  return same;
}

// Names in the tables are padded with blanks to a fixed length, so they are trimmed before the
// quotes go on; otherwise the closing quote would stand after the padding.
std::string file_transfer_quoted(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

// A token that does not fit the state: reported at the token, unless the
// scanner has already reported it.
void misplaced(const nbs_store& s, const nbs_token& tok, std::string_view expected, rt::text_ref errmes) {
  // Type 'e' is a token the scanner has already complained about. Only the expectation is added,
  // so one bad character gives one reported position and not two.
  if (tok.type == 'e') {
    explain(expected);
  } else {
    nbs_syntax_error(s, tok.sttok, expected, errmes);
  }
}

// The next token of the statement; false at the end of the text, where what
// the state expected is reported.
template <class Expected>
bool next_token(nbs_token& tok, const nbs_store& s, bool& eof, const Expected& expected, rt::text_ref errmes) {
  // Type 'f' marks the end of the text. There is no token to point at then, so the report uses the
  // reader's current position, nbsdec::state.rdcpos. `expected` is a callable and is only
  // evaluated here, so it describes the state at the moment the text ran out.
  nbsnt2(false, tok, s, errmes);
  if (tok.type != 'f') return true;
  eof = true;
  nbs_syntax_error(s, nbsdec::state.rdcpos, expected(), errmes);
  return false;
}

}  // namespace

// Works as a state machine with one token per turn: 1 logical name or '(', 2 what follows the
// name, 3 a qualifier, 4 ',' or ')', 8 '=' and 9 the separator character. A token that does not
// fit is reported and leaves the state as it is, so the next token is held against the same
// expectation. Nothing here sets kxok to true; it has to be so before the call, or the statement
// cannot be accepted.
void nbsfl(bool& eof, std::int32_t& tbn, rt::text_ref fllab, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  // The row after the last accepted one is the work area. The search for used names stops at
  // numfl, so a half-filled row is not found, and a rejected statement is simply overwritten by
  // the next one.
  const std::int32_t n = t::numfl + 1;
  t::flanam(n) = "";
  // "und" and 'u' stand until a qualifier or the logical name settles them. Qualifiers that need
  // NEW or TEXT test these fields, so they are refused as long as the placeholders are there.
  t::fltyp(n) = "und";
  t::flfm(n) = 'u';
  t::fltoo(n) = "";
  t::flspsp(n) = ' ';
  fllab.blank();
  eof = false;
  tbn = 0;

  int state = 1;
  // These flags record what the statement itself has said, which the row cannot show once defaults
  // are filled in. `listread` also bars a second qualifier list.
  bool listread = false, origin = false, form = false, order = false, separator = false;
  bool actual = false, info = false;
  std::int32_t nqual = 0;
  nbs_token tok;

  // Reads the state and flags at the time of the call, so it must be called before the state
  // changes. The backslash pair followed by n inside the raw strings comes out as a line break in
  // the reports.
  auto state_message = [&]() -> std::string {
    switch (state) {
      case 1:
        return listread ? " Expected logical file name." : " Expected logical file name or '('.";
      case 2:
        if (actual && info) return " Expected ';'.";
        if (actual) return " Expected information or ';'.";
        if (info) return " Expected actual file name or ';'.";
        return " Expected actual file name, information or ';'.";
      case 3:
        return R"( Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],\\n  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.)";
      case 4:
        // There are four kinds of qualifier: origin, form, order and separator. Once four have
        // been counted, only ')' can sensibly follow. The count affects this message alone; a ','
        // is still accepted by state 4.
        return nqual > 3 ? " Expected ')'." : " Expected ',' or ')'.";
      case 8:
        return " Expected '=' following 'SEPARATOR'.";
      case 9:
        return R"( Expecting "<ch>" - SEPARATOR character.)";
      default:
        model_stops::stop("NBSFL", errmes, "E-Unexpected state", termination::prog_err_id);
    }
  };
  auto wrong = [&] { misplaced(s, tok, state_message(), errmes); };
  auto semantic = [&](std::string_view message) { nbs_semantic_error(s, tok.sttok, message, errmes); };
  auto is = [&](std::string_view word) { return nbs_is_word(tok.text(), tok.type, word); };

  for (;;) {
    // Leaves with eof set, tbn still 0 and numfl unchanged, so an unfinished statement adds no
    // file.
    if (!next_token(tok, s, eof, state_message, errmes)) return;
    switch (state) {
      case 1:
        if (nbs_is_op(tok, "(") && !listread) {
          state = 3;
        } else if (tok.type == 'n' || tok.type == 'd') {
          // Defaults wait for the logical name because only then is the qualifier list known to be
          // over. "xfile basedata ;" becomes an "old" file of form 'h'.
          if (!origin) t::fltyp(n) = "old";
          if (!form) t::flfm(n) = 'h';
          // Must come after the two defaults above, since it tests the settled type and form.
          // "(new, text)" gets "row"; so does "(text, sse, new)", where SSE was refused for coming
          // before NEW and `order` therefore stayed false.
          if (t::fltyp(n).view() == "new" && t::flfm(n) == 't' && !order) t::fltoo(n) = "row";
          bool isok = true;
          rt::ftext<256> why;
          kxchname("logical file", tok.text(), true, isok, why, errmes);
          // A bad name is reported but still stored, and the state moves on. For "1abc" this gives
          // a single report instead of another one for each token after it.
          if (!isok) nbs_syntax_error(s, tok.sttok, " " + std::string(why.trimmed()), errmes);
          bool found = false;
          std::int32_t pos = 0;
          // The search covers rows 1 to numfl and ignores case, so OLD1 is found when old1 exists.
          // The report clears kxok, which is what later keeps the row out of the table.
          gicfd(tok.text(), t::mmnfl, t::fllnam, 1, t::numfl, found, pos, errmes);
          if (found) semantic(" This has already been used as a logical file name.");
          t::fllnam(n) = tok.text();
          // Stays 'u' unless state 2 meets an actual file name, which turns it into 'a'.
          t::flstat(n) = 'u';
          state = 2;
        } else if (tok.type == 'o') {
          // Unlike other misplaced tokens, an operator ends the parse at once. The ';' of a
          // statement without a usable name also lands here: in `xfile "f" ;` the quoted name is
          // reported first, and then the ';' as a reserved operator.
          nbs_syntax_error(s, tok.sttok,
                           " " + std::string(tok.text()) + " is reserved as an operator. It cannot be used as the name of a FILE.",
                           errmes);
          kxmanref::manreftt("kxd2.4.2.1", "[See Section 4.2.1 of KXD-2.]", errmes);
          return;
        } else {
          wrong();
        }
        break;
      case 2:
        // The actual name and the information may come in either order, so both are handled in
        // this one state and the flags `actual` and `info` catch a second one. The first one given
        // is kept.
        if (tok.type == 'q') {
          if (actual) {
            nbs_syntax_error(s, tok.sttok, " More than one actual file name given. All but the first are ignored.",
                             errmes);
          } else {
            // The name is stored even when it is too long, cut to what the field holds: 41 letters
            // leave 40. The report alone is enough to have the statement refused.
            if (tok.ltoken > 40) {
              nbs_syntax_error(s, tok.sttok, " Actual file names are restricted to 40 characters.", errmes);
            }
            t::flanam(n) = tok.text();
            t::flstat(n) = 'a';
            actual = true;
          }
        } else if (tok.type == 'i') {
          if (info) {
            nbs_syntax_error(s, tok.sttok,
                             " More than one lot of information given.  All but the first are ignored.", errmes);
          } else {
            fllab = tok.text();
            info = true;
          }
        } else if (nbs_is_op(tok, ";")) {
          // The file becomes visible only here. Any error reported on the way has cleared kxok,
          // and then numfl and tbn stay as they were although row n is filled.
          if (nbsdec::state.kxok) {
            t::numfl = n;
            tbn = n;
          }
          return;
        } else {
          wrong();
        }
        break;
      case 3: {
        // Separates a word that is no qualifier from one that is refused for its context. Only the
        // first keeps state 3; a refused qualifier still moves on, so the rest of the list is read
        // normally after one report.
        bool known = true;
        if (is("OLD") || is("NEW") || is("FOR_UPDATES")) {
          // A second origin is refused even if it repeats the first, and the first one stands:
          // "(new, old)" leaves "new".
          if (origin) {
            semantic(" File origin [OLD/NEW] has already been specified.");
          } else {
            origin = true;
            t::fltyp(n) = is("OLD") ? "old" : is("NEW") ? "new" : "wuv";
            if (is("FOR_UPDATES")) semantic(R"( File qualifier FOR_UPDATES is not allowed in "extra" statements.)");
          }
        } else if (is("HEADER") || is("TEXT") || is("GAMS")) {
          if (form) {
            semantic(" File form [HEADER/TEXT/GAMS] has already been specified.");
          } else {
            form = true;
            t::flfm(n) = is("HEADER") ? 'h' : is("TEXT") ? 't' : 'g';
            // Looks only at what has been read so far, so the order in the list matters: "(new,
            // gams)" passes, while "(gams)" or "(gams, new)" is reported.
            if (is("GAMS") && t::fltyp(n).view() != "new") semantic(" This is only valid for a NEW file.");
          }
        } else if (is("COL_ORDER") || is("ROW_ORDER") || is("SPREADSHEET") || is("SSE")) {
          // NEW and TEXT must both stand earlier in the list, because the type and form are tested
          // as they are at this token. A refusal leaves `order` false.
          if (t::flfm(n) != 't' || t::fltyp(n).view() != "new") {
            semantic(" This is only valid for a NEW, TEXT file.");
          } else if (order) {
            semantic("Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified.");
          } else {
            order = true;
            t::fltoo(n) = is("COL_ORDER") ? "col" : is("ROW_ORDER") ? "row" : is("SPREADSHEET") ? "sso" : "sse";
            // The two spreadsheet orders start with a comma; a SEPARATOR qualifier later in the
            // list replaces it.
            if (is("SPREADSHEET") || is("SSE")) t::flspsp(n) = ',';
          }
        } else if (is("SEPARATOR")) {
          // Needs SPREADSHEET or SSE earlier in the list. Even when refused, the parser goes on to
          // state 8 so that the '=' and the character are consumed instead of causing further
          // reports.
          if (t::fltoo(n).view() != "sso" && t::fltoo(n).view() != "sse") {
            semantic(" This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.");
          } else if (separator) {
            semantic("Spreadsheet output separator character has already been specified.");
          }
        } else {
          known = false;
          wrong();
        }
        if (known) {
          ++nqual;
          // SEPARATOR is the one qualifier with a value, so it takes the way through states 8 and
          // 9 before coming back to 4.
          state = is("SEPARATOR") ? 8 : 4;
        }
        break;
      }
      case 4:
        if (nbs_is_op(tok, ")")) {
          // Back to state 1, where a logical name is now required.
          listread = true;
          state = 1;
        } else if (nbs_is_op(tok, ",")) {
          state = 3;
        } else {
          wrong();
        }
        break;
      case 8:
        if (nbs_is_op(tok, "=")) {
          state = 9;
        } else {
          wrong();
        }
        break;
      case 9:
        if (tok.type == 'q') {
          // One quoted character is taken literally, so "|" gives '|'. The word TAB is the only
          // longer text accepted.
          if (tok.ltoken == 1) {
            // A second SEPARATOR also writes here, but its statement has been reported by then.
            t::flspsp(n) = tok.token.view()[0];
          } else if (nbs_is_word(tok.text(), 'n', "TAB")) {
            // Character code 9 is the ASCII tab. The number passes through kxbnf1 before it is
            // stored.
            std::int32_t tab = 9;
            kxbnf1("tab", tab, errmes);
            t::flspsp(n) = static_cast<char>(tab);
          } else {
            // For "ab" the report is made and the earlier character stays, ',' after SSE. The
            // state still moves on, so the closing ')' is read as usual.
            semantic(state_message());
          }
          separator = true;
          state = 4;
        } else {
          wrong();
        }
        break;
      default:
        state_message();  // stops
    }
  }
}

// The states run 1 header, 2 FROM, 3 FILE, 4 source name, 5 TO, 6 FILE or UPDATED. From 6, FILE
// leads to 7, the destination name, and UPDATED to 11, its FILE; both end in 20, the ';'. A
// qualifier makes a detour from 1 through 8 and 9 and back. A token that does not fit ends the
// parse, unlike in nbsfl, while faults in meaning are reported and reading goes on.
void nbstr(bool& eof, std::int32_t& tbn, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  const std::int32_t m = t::numtr + 1;
  // The row may hold leftovers of a rejected statement, so each field is set afresh. File number 0
  // means not known yet; a negative trfln2 means the updated version of the file with that number.
  t::trhd(m) = "    ";
  t::trfln1(m) = 0;
  t::trfln2(m) = 0;
  t::trifheaderexists(m) = 'n';
  eof = false;
  tbn = 0;

  int state = 1;
  bool qualifier = false;
  nbs_token tok;

  // The keyword a state expects, checked by nbsxw; blank for the others.
  auto keyword = [&]() -> std::string_view {
    switch (state) {
      case 2:
        return "FROM";
      case 3:
      case 11:
        return "FILE";
      case 5:
        return "TO";
      default:
        return "";
    }
  };
  auto state_message = [&]() -> std::string {
    switch (state) {
      case 1:
        return qualifier ? " Expecting header."
                         : R"x( Expecting header or "UNREAD" or "UNWRITTEN" or "(IFHEADEREXISTS)".)x";
      case 2:
      case 3:
      case 5:
      case 11:
        return " Expecting '" + std::string(keyword()) + "'.";
      case 4:
        return " Expecting logical name of file original data is on.";
      case 6:
        return " Expecting 'FILE' or 'UPDATED'.";
      case 7:
        return " Expecting logical name of file data is to be transferred to.";
      case 8:
        return R"( Expecting qualifier "IFHEADEREXISTS".)";
      case 9:
        return " Expecting ')'.";
      case 20:
        return " Expecting ';'.";
      default:
        model_stops::stop("NBSTR", errmes, "E-Unexpected state", termination::prog_err_id);
    }
  };
  auto wrong = [&] { misplaced(s, tok, state_message(), errmes); };
  auto semantic = [&](std::string_view message) { nbs_semantic_error(s, tok.sttok, message, errmes); };
  // The token must be the keyword; false when it is not (reported).
  auto expect_word = [&](std::string_view word) {
    // nbsxw does the reporting itself, so a caller that gets false only has to return.
    bool syer = false;
    nbsxw(tok.text(), tok.type, nbsdec::state.rdlno, tok.sttok, word, nbunits::infun, syer, mmcm, cmst, cmen, cmdnum,
          mmcmch, cmch, extras, errmes);
    return !syer;
  };
  // The logical file named by the token: its number, 0 when unknown.
  auto file = [&](std::string_view need) -> std::int32_t {
    bool found = false;
    std::int32_t p = 0;
    gicfd(tok.text(), t::mmnfl, t::fllnam, 1, t::numfl, found, p, errmes);
    if (!found) {
      // Number 0 goes into the row for an unknown file. It cannot reach nbswtr, which would stop
      // the run on it, because the report clears kxok and the clash check is then skipped.
      semantic(" Unknown logical file.");
      return 0;
    }
    // A known file of the wrong form or type is reported, possibly for both, but its number is
    // still returned so that the rest of the statement can be checked.
    if (t::flfm(p) != 'h') {
      semantic(R"( Transfer statements only apply to Header Array files.\\n  Logical file )" +
               file_transfer_quoted(t::fllnam(p).view()) + " is not a Header Array file.");
    }
    if (rt::trim(t::fltyp(p).view()) != need) semantic(" " + std::string(need) + " file required here.");
    return p;
  };

  for (;;) {
    if (!next_token(tok, s, eof, state_message, errmes)) return;
    // States with one fixed word are dealt with here and do not reach the switch. State 6 allows
    // two words and is therefore a case of its own.
    if (!keyword().empty()) {
      // The scanner has reported this token, so nbsxw is passed over; it would report it a second
      // time.
      if (tok.type == 'e') {
        explain(state_message());
        return;
      }
      if (!expect_word(keyword())) return;
      // FROM leads to 3, its FILE to the source name, TO to 6. The last choice is state 11, where
      // FILE after UPDATED completes the destination.
      state = state == 2 ? 3 : state == 3 ? 4 : state == 5 ? 6 : 20;
      continue;
    }
    switch (state) {
      case 1:
        // After the qualifier only a quoted header is allowed. UNREAD is reported but still read
        // as usual below, so that later errors show up too; any other word is reported here and
        // again as misplaced.
        if (qualifier && tok.type != 'q') semantic(" Expecting header after qualifier (IFHEADEREXISTS).");
        if (nbs_is_op(tok, "(") && !qualifier) {
          state = 8;
        } else if (tok.type == 'q') {
          // The field holds four characters: "abcde" is stored as "abcd" and reported.
          t::trhd(m) = tok.text();
          if (tok.ltoken > 4) semantic(" Headers are limited to 4 characters.");
          state = 2;
        } else if (nbs_is_word(tok.text(), tok.type, "UNREAD") || nbs_is_word(tok.text(), tok.type, "UNWRITTEN")) {
          // These marks stand in the header field for whole groups of headers. nbswtr compares
          // them exactly, leading blank included.
          t::trhd(m) = nbs_is_word(tok.text(), tok.type, "UNREAD") ? " % r" : " % w";
          state = 2;
        } else {
          wrong();
          return;
        }
        break;
      case 4:
      case 7:
        if (tok.type != 'n') {
          wrong();
          return;
        }
        if (state == 4) {
          t::trfln1(m) = file("old");
          state = 5;
        } else {
          t::trfln2(m) = file("new");
          state = 20;
        }
        break;
      case 6:
        if (nbs_is_word(tok.text(), tok.type, "FILE")) {
          state = 7;
        } else if (nbs_is_word(tok.text(), tok.type, "UPDATED")) {
          // The minus sign tells an update apart from a new file: source 1 gives -1. This relies
          // on trfln1 having been set in state 4.
          t::trfln2(m) = -t::trfln1(m);
          if (t::trhd(m).view() == " % w") {
            semantic(R"x( "Transfer Unwritten from File xx to Updated File" is not allowed.\\n  Use "Transfer Unread (etc)" instead.)x");
          }
          // Goes on even after the report above, so the rest of the statement is still checked.
          state = 11;
        } else {
          wrong();
          return;
        }
        break;
      case 8:
        if (tok.type != 'n') {
          wrong();
          return;
        } else {
          if (!expect_word("IFHEADEREXISTS")) return;
          t::trifheaderexists(m) = 'y';
          state = 9;
        }
        break;
      case 9:
        if (!nbs_is_op(tok, ")")) {
          wrong();
          return;
        }
        qualifier = true;
        state = 1;
        break;
      case 20:
        if (!nbs_is_op(tok, ";")) {
          wrong();
          return;
        }
        // Only a clean statement is checked for clashes, which guarantees that the file numbers
        // passed on are real ones.
        if (nbsdec::state.kxok) {
          const bool updated = t::trfln2(m) < 0;
          bool notok = false;
          // For an update the file is given by its positive number, with 'u' to mark the updated
          // version. numtr is still m - 1 here, so the new row is not compared with itself and
          // nbswtr finds it at numtr + 1. Clashes are reported at the ';'.
          nbswtr(updated ? t::trfln1(m) : t::trfln2(m), t::trhd(m).view(), updated ? 'u' : 'w', t::mmnwr, t::numwr,
                 t::wrfln, t::wrhd, t::mmntr, t::numtr, t::trfln1, t::trfln2, t::trhd, t::mmnrd, t::numrd, t::rdfln,
                 t::rdhd, t::mmnfl, t::fllnam, tok.sttok, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras,
                 notok, errmes);
          // Tested again because nbswtr reports clashes in the same way as the parser, and each
          // report clears kxok.
          if (nbsdec::state.kxok) {
            t::numtr = m;
            tbn = m;
          }
        }
        return;
      default:
        state_message();  // stops
    }
  }
}

// Splits into four checks by target and header: all headers or one header to a new file, and
// unread headers or one header to an updated file. The unnamed parameters are table sizes that the
// checks do not use; the loops run on the counts.
void nbswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t, std::int32_t numwr,
            rt::farray_view<std::int32_t, 1> wrfln, rt::text_array_view wrhd, std::int32_t, std::int32_t numtr,
            rt::farray_view<std::int32_t, 1> trfln1, rt::farray_view<std::int32_t, 1> trfln2,
            rt::text_array_view trhd, std::int32_t, std::int32_t numrd, rt::farray_view<std::int32_t, 1> rdfln,
            rt::text_array_view rdhd, std::int32_t, rt::text_array_view fllnam, std::int32_t sttok,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen,
            bool extras, bool& notok, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  // Faults of the calling code and not of the user's statement, hence a stop instead of a report.
  if (wrflno < 1 || rt::trim(wrhead).empty()) {
    model_stops::stop("NBSWTR", errmes, "E-Unexpected WRFLNO/WRHEAD", termination::prog_err_id);
  }
  if (wrfltp != 'w' && wrfltp != 'u') model_stops::stop("NBSWTR", errmes, "E-Unexpected WRFLTP", termination::prog_err_id);
  notok = false;
  auto clash = [&](const std::string& message) {
    notok = true;
    nbs_semantic_error(s, sttok, message, errmes);
  };
  const std::string_view all_unread = " % r", all_unwritten = " % w";
  // Exact comparison, so the header must arrive with its leading blank; a trimmed "% r" would be
  // taken for an ordinary header.
  const bool all = wrhead == all_unread || wrhead == all_unwritten;
  const std::string f(rt::trim(fllnam(wrflno).view()));
  const std::string h = file_transfer_quoted(wrhead);

  if (wrfltp == 'w' && all) {
    // The source is not a parameter. The caller must have set trfln1 in row numtr + 1 before the
    // call.
    const std::int32_t source = trfln1(numtr + 1);
    for (std::int32_t i = 1; i <= numtr; ++i) {
      const std::string_view earlier = trhd(i).view();
      // Counts only an earlier UNREAD or UNWRITTEN row with both the same source and the same
      // destination.
      if ((earlier != all_unread && earlier != all_unwritten) || trfln1(i) != source || trfln2(i) != wrflno) continue;
      const std::string files =
          " from file " + file_transfer_quoted(fllnam(source).view()) + " to file " + file_transfer_quoted(f) + ".";
      // The same kind twice is a plain repetition. One of each kind is refused as well, since a
      // header in both groups would reach the new file twice.
      if (earlier == wrhead) {
        clash(" A previous TRANSFER statement already does this.");
      } else if (wrhead == all_unread) {
        clash(R"( This transfers all unread)" + files +
              R"(\\n A previous TRANSFER statement transfers all unwritten\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)");
      } else {
        clash(R"( This transfers all unwritten)" + files +
              R"(\\n A previous TRANSFER statement transfers all unread\\n  between the same files. \\n Together these will produce duplicate headers on the new file.)");
      }
      return;
    }
    return;
  }
  if (wrfltp == 'w') {
    // The WRITE and TRANSFER tables are searched separately and each stops at its first match, so
    // one header can give at most two reports.
    for (std::int32_t i = 1; i <= numwr; ++i) {
      if (wrfln(i) == wrflno && same_header(wrhd(i).view(), wrhead)) {
        clash(R"( A previous WRITE statement writes to the\\n  same header )" + h + " on this file '" + f + "'.");
        break;
      }
    }
    for (std::int32_t i = 1; i <= numtr; ++i) {
      // Rows for updated files hold negative numbers and cannot match, as wrflno is at least 1
      // here.
      if (trfln2(i) == wrflno && same_header(trhd(i).view(), wrhead)) {
        clash(R"( A previous TRANSFER statement writes to the\\n  same header )" + h + " on this file '" + f + "'.");
        break;
      }
    }
    return;
  }
  if (wrhead == all_unread) {
    for (std::int32_t i = 1; i <= numtr; ++i) {
      // For file 1 this looks for the row " % r", 1, -1.
      if (trhd(i).view() == all_unread && trfln1(i) == wrflno && trfln2(i) == -wrflno) {
        clash(" A previous TRANSFER statement already does this.");
        break;
      }
    }
    return;
  }
  // No check is made for this pair; nbstr reports it earlier and then does not call here.
  if (wrhead == all_unwritten) return;
  // A header read from a file counts as being on its updated version too, so an earlier READ of
  // "rdh1" from file 1 clashes with a transfer of "RDH1" to updated file 1.
  for (std::int32_t i = 1; i <= numrd; ++i) {
    if (rdfln(i) == wrflno && same_header(rdhd(i).view(), wrhead)) {
      clash(R"( A previous READ statement means is a write to the\\n  same header )" + h + " on updated file '" + f +
            "'.");
      break;
    }
  }
  for (std::int32_t i = 1; i <= numtr; ++i) {
    // The updated version is stored under the negative number, so wrflno 1 is looked up as -1 and
    // transfers to new files are passed over.
    if (trfln2(i) == -wrflno && same_header(trhd(i).view(), wrhead)) {
      clash(R"( A previous TRANSFER statement writes to the\\n  same header )" + h + " on updated file '" + f + "'.");
      break;
    }
  }
}
