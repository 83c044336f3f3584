// Quantifiers of the extra WRITE and DISPLAY statements and their indices.
#include "solver/cmf/quantifiers.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_lookups.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/base/model_stops.h"
#include "solver/model/parser_state.h"
#include "solver/model/token_records.h"

// Tells whether the next tokens open a quantifier, by comparing up to three of them with "(",
// "ALL" and ",". With nmchrq = 2, "(ALL" gives answer true, while "(x" gives false without an
// error. The caller must look at syer as well, since answer is false both for a mismatch and for
// an error token.
void nbsiq(std::int32_t nmchrq, bool& syer, bool& answer, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  syer = false;
  answer = false;
  if (nmchrq < 1 || nmchrq > 3) {
    model_stops::stop("NBSIQ", errmes, "E-Unexpected value of NMCHRQ", termination::prog_err_id);
  }
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  nbs_token tok;
  for (std::int32_t position = 1; position <= nmchrq; ++position) {
    nbsnt2(false, tok, s, errmes);
    // The end of the statement only means "no quantifier" here; nbsgq treats it as a syntax error.
    if (tok.type == 'f') return;
    if (tok.type == 'e') {
      syer = true;
      return;
    }
    const bool fits = position == 1   ? nbs_is_op(tok, "(")
                      : position == 2 ? nbs_is_word(tok.text(), tok.type, "ALL")
                                      : nbs_is_op(tok, ",");
    if (!fits) return;
  }
  answer = true;
}

// Reads one quantifier of the form "(ALL, index, set)". The state is the position of the expected
// token, 1 to 7, and the first token that does not fit ends the call with syer true. The index is
// registered as soon as it is read, but the records are written only after the closing token, so a
// broken quantifier leaves no records behind.
void nbsgq(std::string_view, bool& eof, bool& syer, bool, rt::text_ref index, std::int32_t& lindex,
           std::int32_t& indno, rt::text_ref set, std::int32_t& lset, std::int32_t& setno, bool& iscond, bool echinf,
           std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t mmrec,
           std::int32_t& tprec, rt::text_array_view rec, std::int32_t mmnin, std::int32_t& numin,
           rt::text_array_view innam, std::int32_t mminsk, std::int32_t& tpinsk,
           rt::farray_view<std::int32_t, 1> innisk, rt::farray_view<std::int32_t, 1> stnisk,
           rt::text_array_view inisk, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  eof = false;
  syer = false;
  iscond = false;
  nbs_token tok;
  for (int state = 1;; ++state) {
    nbsnt2(echinf, tok, s, errmes);
    bool fits = false;
    switch (state) {
      case 1:
        fits = nbs_is_op(tok, "(");
        break;
      case 2:
        fits = nbs_is_word(tok.text(), tok.type, "ALL");
        break;
      case 3:
      case 5:
        fits = nbs_is_op(tok, ",");
        break;
      case 4:
        fits = tok.type == 'n';
        if (fits) {
          // An empty target means the caller does not want the name; the length is still returned.
          // The set name below is handled in the same way.
          if (index.size() > 0) index = tok.text();
          lindex = tok.ltoken;
          if (nbpflags::state.semchk) {
            nbsmix(tok.text(), tok.ltoken, tok.sttok, indno, mmnin, numin, innam, mminsk, tpinsk, innisk, inisk, mmcm,
                   cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
          }
        }
        break;
      case 6:
        fits = tok.type == 'n';
        if (fits) {
          if (set.size() > 0) set = tok.text();
          lset = tok.ltoken;
          if (nbpflags::state.semchk) {
            nbsmst(tok.text(), tok.sttok, mmnst, numst, stnam, true, mminsk, tpinsk, stnisk, nbsdec::state.rdlno,
                   nbunits::infun, nbsdec::state.currentpostsim, setno, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras,
                   errmes);
          } else {
            // Without semantic checks no set is looked up, so the number is cleared. indno gets no
            // such reset and keeps the caller's value.
            setno = 0;
          }
        }
        break;
      case 7:
        // A ":" is let through so that it can be reported below as a conditional and not as a
        // missing ")".
        fits = nbs_is_op(tok, ")") || nbs_is_op(tok, ":");
        break;
      default:
        model_stops::stop("NBSGQ", errmes, "E-Unexpected state", termination::prog_err_id);
    }
    // The end of the statement overrides whatever the switch decided and is reported both as eof
    // and as a syntax error.
    if (tok.type == 'f') {
      eof = true;
      fits = false;
    }
    if (!fits) {
      // Indexed by state. States start at 1, so entry 0 is only a filler.
      static constexpr const char* kMessages[] = {"",
                                                  " Expecting '(' as part of a quantifier.",
                                                  " Expecting 'ALL' as part of a quantifier.",
                                                  " Expecting ',' as part of a quantifier.",
                                                  " Expecting 'index name' as part of a quantifier.",
                                                  " Expecting ',' as part of a quantifier.",
                                                  " Expecting 'set name' as part of a quantifier.",
                                                  " Expecting ')' as part of a quantifier."};
      // The scanner has already reported an error token.
      if (tok.type == 'e') {
        kx_output::kx_to_out_1('b', nbunits::infun, kMessages[state]);
      } else {
        // At the end of the statement there is no token to point at, so the current reading
        // position is used.
        nbs_syntax_error(s, tok.type == 'f' ? nbsdec::state.rdcpos : tok.sttok, kMessages[state], errmes);
      }
      syer = true;
      return;
    }
    if (state < 7) continue;
    const bool condition = tok.text() == ":";
    // Counts as a semantic error only: syer stays false and iscond tells the caller that a
    // condition was begun.
    if (condition) nbs_semantic_error(s, tok.sttok, " Conditionals not allowed here.", errmes);
    // Writes the operator, the index number and the set number, in that order, and only while no
    // semantic error has cleared semok. Each call starts at tprec + 1 and tprec then grows by the
    // count returned: from 10, with one record per call, they land in 11, 12 and 13.
    if (nbpflags::state.semchk && nbpflags::state.semok) {
      std::int32_t nrec = 0;
      nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "op", 0, "ALL", nrec, errmes);
      tprec += nrec;
      nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "in", indno, " ", nrec, errmes);
      tprec += nrec;
      nbttk1(nbunits::recun, mmrec, "MMREC", rec, tprec + 1, "st", setno, " ", nrec, errmes);
      tprec += nrec;
    }
    iscond = condition;
    return;
  }
}

// Makes an index active and finds its number. inisk and innisk form a stack of the active indices
// with tpinsk as its top, while innam lists the index names met so far. A new name with numin = 4
// becomes number 5, and a later quantifier using that name finds 5 again.
void nbsmix(std::string_view token, std::int32_t ltoken, std::int32_t sttok, std::int32_t& indno, std::int32_t mmnin,
            std::int32_t& numin, rt::text_array_view innam, std::int32_t mminsk, std::int32_t& tpinsk,
            rt::farray_view<std::int32_t, 1> innisk, rt::text_array_view inisk, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, 0, extras};
  // A negative length is taken as zero, and an empty name is tested as a blank below, so name[0]
  // is not read when there is nothing there.
  const std::string_view name = token.substr(0, static_cast<std::size_t>(std::max<std::int32_t>(ltoken, 0)));
  bool letter = false;
  kxislt(name.empty() ? ' ' : name[0], letter, errmes);
  if (!letter) nbs_syntax_error(s, sttok, " Index names must begin with a letter.", errmes);
  if (ltoken > 12) nbs_syntax_error(s, sttok, " Indices are limited to 12 characters.", errmes);
  // Names are compared on the characters an index name keeps.
  const std::string_view kept = name.substr(0, 12);
  bool found = false;
  std::int32_t pos = 0;
  // Searches only the active part of the stack, entries 1 to tpinsk, since a name may be used
  // again once it is no longer active.
  gicfd(kept, mminsk, inisk, 1, tpinsk, found, pos, errmes);
  if (found) nbs_semantic_error(s, sttok, " Index is already active.", errmes);
  // The limit is checked before tpinsk moves, ahead of the write to the new entry.
  incpar(tpinsk + 1, mminsk, "MMINSK", errmes);
  ++tpinsk;
  inisk(tpinsk) = kept;
  gicfd(kept, mmnin, innam, 1, numin, found, pos, errmes);
  if (found) {
    indno = pos;
  } else {
    ++numin;
    incpar(numin, mmnin, "MMNIN declared locally in NGPEAC", errmes);
    innam(numin) = kept;
    indno = numin;
  }
  // Stored at the same level as the name in inisk, so the two arrays must grow together.
  innisk(tpinsk) = indno;
}
