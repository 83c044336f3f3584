// The location clause of the extra statements and the look-up of set names.
#include "solver/cmf/statement_lookups.h"

#include <string>

#include "solver/base/words.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/parser_state.h"

// Reads a file or terminal location token by token, and turns a set name into its number. The
// state of the clause lives in the caller's variables: subst picks the switch case, while fileno,
// header and lname keep what earlier tokens gave. The caller starts with subst 1 and calls again
// until done or syer is true. Both functions find names with gicfd and report the user's mistakes
// through an nbs_store, whereas an impossible state stops the run. A syntax error ends the clause,
// but a semantic one lets the parse go on.
void nbsloc(char& loctp, std::int32_t& subst, std::string_view token, char tktp, std::int32_t sttok, bool hdreq,
            std::int32_t& fileno, rt::text_ref header, rt::text_ref lname, bool& done, bool& syer, bool& tokenused,
            std::int32_t mmnfl, std::int32_t numfl, rt::text_array_view fllnam, rt::text_array_view fltyp,
            rt::farray_view<char, 1> flfm, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, 0, extras};
  if (loctp != 'r' && loctp != 'w' && loctp != 'S') {
    model_stops::stop("NBSLOC", errmes, "E-Unexpected type", termination::prog_err_id);
  }
  // The rewrite to 'w' loses the 'S', so the caller has to set it again before the next token.
  // Otherwise case 4 would go on to look for HEADER.
  const bool all_sets = loctp == 'S';
  if (all_sets) loctp = 'w';
  done = false;
  // True until a case accepts the token, so a path that leaves early counts as a syntax error.
  syer = true;
  tokenused = true;
  auto semantic = [&](std::string_view message) { nbs_semantic_error(s, sttok, message, errmes); };
  // The test on fileno comes first because -1 (terminal) and 0 (unknown file) are not indexes into
  // flfm.
  auto is_header_array = [&] { return fileno > 0 && flfm(fileno) == 'h'; };
  // A token that does not fit the clause: the explanation of what was due.
  auto expecting = [&](std::string_view what) {
    syer = true;
    nbs_syntax_error(s, sttok, " Expecting " + std::string(what) + ".", errmes);
  };

  switch (subst) {
    case 1: {
      // Blanked at the first token, so a clause that ends early leaves no header or long name from
      // a previous statement.
      header.blank();
      lname.blank();
      fileno = 0;
      bool wrong = true;
      nbsxw(token, tktp, nbsdec::state.rdlno, sttok, loctp == 'r' ? "FROM" : "TO", nbunits::infun, wrong, mmcm,
            cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
      if (wrong) return;
      syer = false;
      subst = 2;
      break;
    }
    case 2:
      if (nbs_is_word(token, tktp, "FILE")) {
        syer = false;
        subst = 3;
      } else if (nbs_is_word(token, tktp, "TERMINAL")) {
        syer = false;
        fileno = -1;
        done = true;
        // The terminal cannot hold a header. expecting() sets syer back to true, so the clause
        // fails although done is already set.
        if (hdreq) {
          nbs_syntax_error(s, sttok, " Header Array file required here.", errmes);
          expecting("'FILE' or 'TERMINAL'");
        }
      } else {
        expecting("'FILE' or 'TERMINAL'");
      }
      break;
    case 3: {
      if (tktp != 'n') {
        expecting("a logical file name");
        break;
      }
      bool found = false;
      std::int32_t pos = 0;
      gicfd(rt::trim(token), mmnfl, fllnam, 1, numfl, found, pos, errmes);
      if (!found) {
        // With fileno 0 the parse still moves to case 4, and the later checks on the file format
        // stay silent because they need fileno > 0.
        fileno = 0;
        semantic(" Unknown logical file.");
      } else {
        fileno = pos;
        if (loctp == 'r' && rt::trim(fltyp(pos).view()) != "old") semantic(" Wrong file type to read from.");
        if (loctp == 'w' && rt::trim(fltyp(pos).view()) != "new") semantic(" Wrong file type to write to.");
        if (hdreq && flfm(pos) != 'h') semantic(" Header Array file expected.");
      }
      syer = false;
      subst = 4;
      break;
    }
    case 4:
      syer = false;
      // HEADER is optional here, so the token counts as unread until it matches. Unread, it ends
      // the clause at the bottom of the function.
      tokenused = false;
      if (all_sets) break;
      if (nbs_is_word(token, tktp, "HEADER")) {
        tokenused = true;
        subst = 5;
        if (fileno > 0 && !is_header_array()) semantic(" Header specified but file is not Header Array file.");
      } else if (is_header_array()) {
        semantic(" Header not specified but file is Header Array file.");
      }
      break;
    case 5: {
      if (tktp != 'q') {
        expecting("a header");
        break;
      }
      const std::string_view text = token;
      if (text.size() > 4) {
        semantic(" Headers must not have more than 4 characters.");
      } else if (rt::trim(text).empty()) {
        // The length of 2 guards the prefix test: "X" is accepted as it is, while "xXab" is
        // reported because iccheq ignores letter case.
        semantic(" Headers must contain an nonblank character.");
      } else if (text.size() >= 2) {
        bool xx = false;
        iccheq(text.substr(0, 2), "XX", xx, errmes);
        if (xx) semantic(" Headers beginning with XX are reserved for system use.");
      }
      // A text that is too long is cut to the length of the caller's header: "abcde" is reported
      // and stored as "abcd".
      header = text;
      syer = false;
      if (loctp == 'r') {
        done = true;
      } else {
        subst = 6;
      }
      break;
    }
    case 6:
      syer = false;
      tokenused = false;
      if (nbs_is_word(token, tktp, "LONGNAME")) {
        tokenused = true;
        subst = 7;
        if (fileno > 0 && !is_header_array()) semantic(" Longname specified but file is not Header Array file.");
      }
      break;
    case 7:
      if (tktp != 'q') {
        expecting("a long name");
        break;
      }
      if (token.size() > 70) semantic(" Long names must not have more than 70 characters.");
      lname = token;
      if (loctp == 'w' && rt::trim(lname.view()).empty()) lname = " % Blank long name %";
      syer = false;
      done = true;
      break;
    default:
      model_stops::stop("NBSLOC", errmes, "E-Unexpected substate", termination::prog_err_id);
  }
  if (!tokenused) done = true;
}

void nbsmst(std::string_view token, std::int32_t sttok, std::int32_t mmnst, std::int32_t numst,
            rt::text_array_view stnam, bool adinsk, std::int32_t, std::int32_t tpinsk,
            rt::farray_view<std::int32_t, 1> stnisk, std::int32_t, std::int32_t, char currentpostsim,
            std::int32_t& setno, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, 0, extras};
  bool found = false;
  std::int32_t pos = 0;
  gicfd(rt::trim(token), mmnst, stnam, 1, numst, found, pos, errmes);
  if (!found) {
    nbs_semantic_error(s, sttok, " Unknown set.", errmes);
    // An unknown set is -1 on the stack but 0 in setno, so the two results must not be compared
    // with each other.
    if (adinsk) stnisk(tpinsk) = -1;
    setno = 0;
    return;
  }
  setno = pos;
  if (adinsk) stnisk(tpinsk) = setno;
  // Reached for a known set only. With 'n' a post-simulation set is reported but setno keeps its
  // number, so the caller can parse on. Values other than 'n' and 'y' are an internal error.
  if (currentpostsim == 'n') {
    rt::ftext<1> psimch;
    nbsstp(setno, psimch, errmes);
    if (psimch.view()[0] == 'y') {
      nbs_semantic_error(s, sttok,
                         " This set \"" + std::string(stnam(setno).trimmed()) +
                             "\" is a Postsim one, so is  only allowed in Postsim statements.",
                         errmes);
    }
  } else if (currentpostsim != 'y') {
    model_stops::stop("NBSMST", errmes, std::string("E-Unexpected value of CurrentPostsim:") + currentpostsim,
                      termination::prog_err_id);
  }
}
