// Argument lists of coefficients and variables in the extra statements.
#include "solver/cmf/argument_lists.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/cmf/element_arguments.h"
#include "solver/cmf/extra_commons.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/parser_state.h"
#include "solver/model/token_records.h"

namespace {

namespace t = nbngcom1;
// The argument arrays are filled up to this position. Further arguments are still parsed and
// counted, but each store into those arrays is guarded by this limit.
constexpr std::int32_t kMaxArg = 7;

// Whether set `a` is a subset of `b` by a direct declaration (or is `b`).
bool direct_subset(std::int32_t a, std::int32_t b, char currentpostsim, std::string_view stack, rt::text_ref errmes) {
  // Work space for nbsmis; its size must agree with the 200 passed in the call.
  rt::farray<std::int32_t, 1> ssdecn(200);
  bool answer = false;
  // nbsmis also returns a level, which is not used here.
  std::int32_t level = 0;
  nbsmis(a, b, currentpostsim == 'n', t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, 200, stack, 0, ssdecn,
         errmes);
  return answer;
}

std::string q(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

}  // namespace

// Reports an index whose set does not suit the expected one where intertemporal sets are
// concerned. Two non-intertemporal sets pass without a message, even if unrelated; nbsga makes the
// general subset check itself.
void nbsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             char currentpostsim, std::int32_t sttok, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
             rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
             rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  if (indexexptype != 'i') {
    model_stops::stop("NBSITCH", errmes, std::string("E-Unexpected IndexExpType: ") + indexexptype,
                      termination::prog_err_id);
  }
  // A set number of 0 means an index that was not found, or an argument with no declared set, so
  // there is nothing to compare.
  if (setno <= 0 || exsetn <= 0) return;
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  const std::string w = "index " + q(thisindexname);
  const std::string e(t::stnam(exsetn).trimmed()), n(t::stnam(setno).trimmed());
  const bool set_it = t::sttp(setno) == 'i', expected_it = t::sttp(exsetn) == 'i';
  // The first line of a message goes through the error routine, which gets the token's place in
  // the statement; the lines that follow are plain output and must come after it.
  auto report = [&](std::string_view first) {
    nbs_semantic_error(s, sttok, first, errmes);
  };
  auto line = [&](const std::string& text) { kx_output::kx_to_out_1('b', nbunits::infun, text); };
  if (set_it && !expected_it) {
    report(" Expected " + w + " to range over non-intertemporal set");
    line("    (either " + q(e) + " or a subset of " + q(e) + R"()\\n    but it is ranging over intertemporal set )" +
         q(n) + ".");
  } else if (expected_it && !set_it) {
    report(" Expected " + w + " to range over intertemporal set");
    line("    (either " + q(e) + " or a subset of " + q(e) + R"()\\n    but it is ranging over non-intertemporal set )" +
         q(n) + ".");
  } else if (set_it && expected_it) {
    const char ks = t::stelst(setno), ke = t::stelst(exsetn);
    // Two sets with stem elements agree when their stems are the same apart from trailing blanks;
    // whether one is a subset of the other is not looked at here.
    if (ks == 'i' && ke == 'i' && rt::trim(t::stistm(setno).view()) != rt::trim(t::stistm(exsetn).view())) {
      report(" Expected " + w + " to range over a set with intertemporal element");
      line("  stem " + q(t::stistm(exsetn).view()) + " (the intertemporal element stem for set " + q(e) + ")");
      line("   but it is ranging over the set " + q(n) + " with intertemporal element stem " +
           q(t::stistm(setno).view()) + ".");
      kxmanref::manreftt("kxd2.7.4", "[See section 7.4 of KXD-2.]", errmes);
    } else if ((ks == 'i' && ke == 'f') ||
               (ks == 'f' && ke == 'f' && !direct_subset(setno, exsetn, currentpostsim, "DSSDEC declared locally in NBSGA", errmes))) {
      // Reached when a stem set is used where fixed elements are expected, which needs no subset
      // test, or when both have fixed elements and no direct subset declaration links them. A
      // fixed set used where stems are expected gets no message here.
      report(" Expected " + w);
      line("  to range over " + q(e) + " or a subset of " + q(e));
      line("   since set " + q(e) + " has fixed elements.");
      kxmanref::manreftt("kxd2.7.4", "[See section 7.4 of KXD-2.]", errmes);
    }
  }
}

// Parses an optional list in parentheses of indices and quoted elements. A syntax error sets syer
// and returns at once, leaving narg at the argument reached; a semantic error is reported and
// parsing goes on, so one pass can show several. Without an opening parenthesis narg is 0 and no
// token is taken.
void nbsga(std::string_view igtype, std::int32_t cvno, char which, bool ckastp, bool ckallp, bool& eof, bool& syer,
           std::int32_t& narg, rt::farray_view<std::int32_t, 1> ieint, rt::farray_view<char, 1> isinel, char& astp,
           bool echinf, std::int32_t mmrec, std::int32_t& tprec, rt::text_array_view rec, std::int32_t mminsk,
           std::int32_t tpinsk, rt::farray_view<std::int32_t, 1> innisk, rt::farray_view<std::int32_t, 1> stnisk,
           rt::text_array_view inisk, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  std::string desc;
  if (igtype == "wr") {
    desc = "Write statement";
  } else if (igtype == "ds") {
    desc = "Display statement";
  } else {
    model_stops::stop("NBSGA", errmes, "E-Unexpected IGTYPE: " + std::string(igtype), termination::prog_err_id);
  }
  if (which != 'c' && which != 'v') model_stops::stop("NBSGA", errmes, "E-Unexpected WHICH", termination::prog_err_id);
  const bool semchk = nbpflags::state.semchk;
  // Offsets on arguments are refused below, so the entries stay 0 as far as this routine goes.
  for (std::int32_t k = 1; k <= 7; ++k) nbieos.ieos(k) = 0;
  syer = false;
  eof = false;
  narg = 0;
  // Starts from the cautious answer; 'a' is given only at the very end, so a return on a syntax
  // error leaves 's'.
  if (semchk && ckastp) astp = 's';
  // Stays true until some argument covers less than its whole declared set.
  bool fullas = true;
  const char postsim = nbsdec::state.currentpostsim;

  // The declared sets of the object.
  rt::farray<std::int32_t, 1> declared(15);
  // Stays 0 for an unknown object, which makes each exsetn below 0 and switches off the checks
  // against declared sets.
  std::int32_t nind = 0;
  if (cvno > 0) fvinc5::getfullargsetno(which == 'c' ? "cs" : "vc", cvno, nind, declared, errmes);

  nbs_token tok;
  auto peek = [&] { return nbs_peek(echinf, s, errmes); };
  // A token that does not fit: the list ends.
  auto mismatch = [&](std::string_view message) {
    // At the end of the input the message is placed at the reading position instead of at a token
    // start, and eof tells the caller that nothing follows.
    if (tok.type == 'f') eof = true;
    if (tok.type == 'e') {
      kx_output::kx_to_out_1('b', nbunits::infun, message);
    } else {
      nbs_syntax_error(s, tok.type == 'f' ? nbsdec::state.rdcpos : tok.sttok, message, errmes);
    }
    syer = true;
  };
  auto semantic = [&](std::string_view message) { nbs_semantic_error(s, tok.sttok, message, errmes); };

  // Only looks ahead, so that a token other than "(" is left for the caller.
  const nbs_token first = peek();
  if (nbs_is_op(first, "(")) {
    nbsnt2(echinf, tok, s, errmes);
    narg = 1;
    // State 2 wants an argument and state 3 a comma or the closing parenthesis. For (i,"x") the
    // states run 2, 3, 2, 3 and narg ends at 2. The list "()" is refused, because state 2 does not
    // accept ")".
    for (int state = 2;;) {
      nbsnt2(echinf, tok, s, errmes);
      if (state == 3) {
        if (nbs_is_op(tok, ",")) {
          ++narg;
          state = 2;
          continue;
        }
        if (nbs_is_op(tok, ")")) break;
        mismatch(" Expecting ',' or ')' to end an argument.");
        return;
      }
      if (tok.type != 'n' && tok.type != 'q') {
        mismatch(" Expecting a set mapping, index or element name.");
        return;
      }
      // One argument.
      const bool is_index = tok.type == 'n';
      // The set declared for this position, or 0 when the list is already longer than the
      // declaration.
      const std::int32_t exsetn = cvno > 0 && narg <= nind ? declared(narg) : 0;
      std::int32_t number = 0, holding = 0, indexset = 0;
      if (is_index) {
        bool found = false;
        std::int32_t p = 0;
        // Looks the name up among the active indices; its place p leads to both the index number
        // and the set it ranges over.
        gicfd(tok.text(), mminsk, inisk, 1, tpinsk, found, p, errmes);
        if (found) {
          indexset = stnisk(p);
          number = innisk(p);
        } else {
          bool cv = false;
          char kind = ' ';
          std::int32_t pos = 0;
          rt::ftext<1> ps;
          // The name is no active index, so find out what it is in order to choose the message. A
          // coefficient name is taken as a set mapping and ends the parse, since its own argument
          // list could not be followed here. In the other cases number and indexset stay 0 and
          // parsing continues.
          nbsmcv(tok.text(), cv, kind, pos, t::mmncs, t::numcs, t::csnam, t::mmnvc, t::numvc, t::vcnam, ps, errmes);
          if (cv && kind == 'c') {
            nbs_syntax_error(s, tok.sttok, " Set Mappings not allowed in " + desc + ".", errmes);
            syer = true;
            return;
          }
          semantic(cv ? " Variables cannot be part of an argument." : " Index is not active (or unknown set mapping).");
        }
      }
      if (semchk) {
        if (narg > kMaxArg) {
          // Reported at the eighth argument alone, so a list of ten gives one message and not
          // three.
          if (narg == kMaxArg + 1) semantic(" Number of arguments must not exceed " + std::to_string(kMaxArg) + ".");
        } else {
          isinel(narg) = is_index ? 'i' : 'e';
          // Cleared first, so an argument whose name is not resolved keeps 0.
          ieint(narg) = 0;
        }
      }
      if (is_index) {
        if (narg <= kMaxArg) ieint(narg) = number;
        bool repeated = false;
        // Compares with the earlier stored arguments, at most seven. Requiring number > 0 keeps
        // two unknown names from being reported as a repeated index as well.
        for (std::int32_t k = 1; k < std::min(narg, kMaxArg + 1); ++k) {
          if (isinel(k) == 'i' && number > 0 && ieint(k) == number) repeated = true;
        }
        if (repeated) {
          semantic(" Repeated indices not allowed here.");
          fullas = false;
        }
        if (nbsdec::state.kxok) {
          // Gives the detailed messages about intertemporal sets. The subset check below is
          // separate, so one index can get a message from both.
          nbsitch(indexset, exsetn, 'i', tok.text(), postsim, tok.sttok, mmcm, cmst, cmen, cmdnum, mmcmch, cmch,
                  cmchen, extras, errmes);
        }
        // An offset has to be caught here; left to state 3 it would get the general message about
        // ',' or ')'.
        const nbs_token next = peek();
        if (nbs_is_op(next, "+") || nbs_is_op(next, "-")) {
          nbs_syntax_error(s, next.sttok, " Index offsets not allowed in " + desc + ".", errmes);
          syer = true;
          return;
        }
        if (semchk && cvno > 0 && indexset > 0 && exsetn > 0) {
          // The test goes both ways. The index's set must lie within the declared set, or it is an
          // error. If the declared set does not also lie within the index's set, the list is legal
          // but partial: an index over a proper subset clears fullas, and one over the declared
          // set itself leaves it true.
          if (!direct_subset(indexset, exsetn, postsim, "DSSDEC declared locally in NBSGA", errmes)) {
            semantic(" Expected index " + q(fvinc5::innam(number).view()) + " to range over (a subset of) " +
                     q(t::stnam(exsetn).view()) + ".");
            fullas = false;
          } else if (ckastp &&
                     (repeated || !direct_subset(exsetn, indexset, postsim, "DSSDEC declared locally in NBSGA", errmes))) {
            fullas = false;
          }
        }
      } else {
        if (rt::trim(tok.text()).empty()) semantic(R"( Expected an element name between the quotes "".)");
        const nbs_token next = peek();
        if (nbs_is_op(next, "+") || nbs_is_op(next, "-")) {
          nbs_syntax_error(s, next.sttok, " Integer offset not allowed after set element.", errmes);
          syer = true;
          return;
        }
        if (semchk) {
          // A single element counts as a partial range, whatever the size of the set.
          if (ckastp) fullas = false;
          if (exsetn > 0 && !rt::trim(tok.text()).empty()) {
            // Looks the element up in the declared set and sets number and holding, which are used
            // for the records below.
            nbscen(tok.text(), exsetn, number, holding, postsim, nbunits::infun, nbsdec::state.rdlno, tok.sttok, mmcm,
                   cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
            if (narg <= kMaxArg) ieint(narg) = number;
          }
        }
      }
      // Each record is written at tprec + 1 and tprec then moves on by the number written, so the
      // records follow the order of the arguments. An index gives one record; an element gives up
      // to two, its number first and then its set.
      if (nbpflags::state.semok) {
        std::int32_t nrec = 0;
        if (is_index) {
          nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "in", number, " ", nrec, errmes);
          tprec += nrec;
        } else {
          if (number > 0) {
            nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "el", number, " ", nrec, errmes);
            tprec += nrec;
          }
          if (exsetn > 0 && holding > 0) {
            nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "st", holding, " ", nrec, errmes);
            tprec += nrec;
          }
        }
        if (narg <= kMaxArg) nbsrwd1.seteltisin(narg) = is_index ? 0 : holding;
      }
      state = 3;
    }
  } else if (first.type == 'e') {
    // The look-ahead already met a bad token; syer passes that on although no list was begun.
    syer = true;
  }

  // The end of the list.
  if (!semchk || cvno <= 0) return;
  // Leaving the list out altogether is accepted for an object of any number of arguments; a list
  // that is present must have exactly the declared number.
  const std::int32_t expected = which == 'c' ? t::csnind(cvno) : t::vcnind(cvno);
  if (narg != 0 && narg != expected) {
    nbs_semantic_error(s, nbsdec::state.rdcpos,
                       " Expected " + std::to_string(expected) + " argument(s), but found " + std::to_string(narg) + ".",
                       errmes);
  }
  // With no list given fullas is still true, so the object counts as complete if kxok holds.
  if (ckastp) astp = nbsdec::state.kxok && fullas ? 'a' : 's';
  // Every active index must appear as an argument; with no list at all, each of them is reported.
  // Lists longer than the limit are skipped, since their later arguments were not stored.
  if (ckallp && narg <= kMaxArg) {
    for (std::int32_t k = 1; k <= tpinsk; ++k) {
      bool used = false;
      // The kind is tested along with the number because indices and elements are numbered
      // separately: element 3 must not pass for index 3.
      for (std::int32_t a = 1; a <= narg; ++a) used = used || (isinel(a) == 'i' && ieint(a) == innisk(k));
      if (!used) {
        nbs_semantic_error(s, nbsdec::state.rdcpos,
                           " ALL index '" + std::string(inisk(k).trimmed()) + "' expected in one argument.", errmes);
      }
    }
  }
}
