/*
 * Turns the statements of one keyword into a choice of components, kept in two forms that must
 * agree: a letter per component in sset and a count per variable in newcom. The list is read word
 * by word, and a % command, a set specification or a variable updates both forms before the next
 * word is fetched. A subtotal call ends after one statement and its description, while other
 * keywords loop until cmgnck finds no more. The pointer list is then built from the letters and
 * the total from the counts. With no statement at all, deflt decides and the letters are not
 * touched.
 */
#include "solver/closure/cmchss.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/closure/chsvs.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/pointer_lists.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/model/components/cai1v2.h"
#include "solver/model/components/clcmpa.h"
#include "solver/closure/closure_names.h"

namespace {

constexpr std::string_view kCmchssRoutine = "CMCHSS";
// Serves both as the size of arg and arge and as the limit handed to cmgas, chsvs and clcmpa, so
// arrays and limit have to change together.
constexpr std::int32_t kCmchssMaxArgs = 7;

using closure_common::stop;

using closure_names::iequal;

// Counts runs of non-blank characters by noting each change from blank to non-blank, so repeated
// blanks add nothing. "cumulatively-retained endogenous" gives 2 and an empty text gives 0.
std::int32_t word_count(std::string_view s) {
  std::int32_t n = 0;
  bool in = false;
  for (char c : s) {
    const bool blank = c == ' ';
    if (!blank && !in) ++n;
    in = !blank;
  }
  return n;
}

// The statement store and the position helpers one call works with.
struct store {
  std::int32_t mmcmch;
  rt::farray_view<char, 1> cmch;
  std::int32_t mmcm;
  rt::farray_view<std::int32_t, 1> cmst, cmen;

  // The sign of a cmst entry is dropped because only its magnitude is a position in cmch.
  std::int32_t start(std::int32_t k) const { return std::abs(cmst(k)); }
  std::string text(std::int32_t k) const { return std::string(cm_statement_text(k, cmch, cmst, cmen)); }
  // Shows statement k with the marker under its character `pos`.
  void show_at(std::int32_t k, std::int32_t pos, rt::text_ref errmes) const {
    // Positions within a statement are 1-based, hence the -1: with a statement starting at 101 in
    // cmch, character 10 is at 110.
    cmsep("sm", mmcm, k, cmst, cmen, mmcmch, start(k) + pos - 1, cmch, errmes);
  }
  // The word after `skip` words from `pos`; `at` where it begins, `pos` past it.
  std::string word(std::int32_t k, std::int32_t& pos, std::int32_t skip, std::int32_t& at,
                   rt::text_ref errmes) const {
    rt::ftext<512> w;
    std::int32_t nextp = 0;
    cmgnwc(w, k, pos, nextp, skip, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    const std::string s(w.trimmed());
    // cmgnwc reports only the position after the word, so the start is found by going back over
    // its length. In "subtotal p 2-3" the word "p" ends with nextp at 11, which puts its start at
    // 10. An empty word leaves at equal to pos.
    at = nextp - static_cast<std::int32_t>(s.size());
    pos = nextp;
    return s;
  }
};

// The description after "=": the typed words with single blanks, without
// the closing ";".
std::string description_after(const std::string& text, std::int32_t pos) {
  std::string out;
  // A position past the end gives an empty rest, because substr would throw for a start beyond the
  // size.
  const std::string rest = pos - 1 < static_cast<std::int32_t>(text.size()) ? text.substr(pos - 1) : std::string();
  std::size_t i = 0;
  std::vector<std::string> words;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    std::size_t j = i;
    while (j < rest.size() && rest[j] != ' ') ++j;
    if (j > i) words.push_back(rest.substr(i, j - i));
    i = j;
  }
  // The closing ";" may stand alone or be joined to the last word, so "first group ;" and "first
  // group;" both give "first group". Only one ";" is dropped, and one inside an earlier word
  // stays.
  if (!words.empty() && words.back() == ";") {
    words.pop_back();
  } else if (!words.empty() && words.back().size() > 1 && words.back().back() == ';') {
    words.back().pop_back();
  }
  for (const auto& w : words) {
    if (!out.empty()) out.push_back(' ');
    out += w;
  }
  return out;
}

// Where in `text` (1-based) the description begins: the first non-blank
// character from `pos`.
std::int32_t description_start(const std::string& text, std::int32_t pos) {
  // With nothing but blanks left, the result is one past the end of the text. pos must be at least
  // 1, since p - 1 is used as an index.
  std::int32_t p = pos;
  while (p <= static_cast<std::int32_t>(text.size()) && text[static_cast<std::size_t>(p - 1)] == ' ') ++p;
  return p;
}

}  // namespace

// Errors in the list end the run through stop rather than a return value, and the code after a
// stop relies on it not coming back. The caller's arrays must hold the letters of all nvar
// variables one after the other, in variable order.
void cmchss(std::string_view olddes, std::string_view newdes, std::string_view deflt, std::int32_t nvar,
            rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, std::int32_t mmlist,
            std::string_view name1, rt::farray_view<std::int32_t, 1> oldcom, std::int32_t noldls,
            rt::farray_view<std::int32_t, 1> oldlis, rt::farray_view<std::int32_t, 1> defcom, std::int32_t ndefls,
            rt::farray_view<std::int32_t, 1> deflis, rt::farray_view<std::int32_t, 1> newcom, std::int32_t& nnewls,
            rt::farray_view<std::int32_t, 1> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
            rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset, std::int32_t mmcomp,
            std::string_view dname, rt::farray_view<std::int32_t, 1> comps, bool stvaav, std::int32_t mmnst,
            std::int32_t numst, rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> vcnind,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm, rt::text_ref sbtdes, bool ssinav,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
            std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kCmchssRoutine);
  const store st{mmcmch, cmch, mmcm, cmst, cmen};

  // 1. All components.
  std::int32_t ncol = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) ncol += vectle(v);

  // 2. Phrase for the messages and the word that ends the list.
  const bool subtotal = newdes == "subtotal";
  const std::string phrase = subtotal ? std::string("summed over") : std::string(newdes);
  // The end word differs because a subtotal list is followed by its description. In "subtotal p ;"
  // the ";" is therefore not an end but the next item, and the run stops because no variable has
  // that name.
  const std::string_view endword = subtotal ? "=" : ";";
  const std::int32_t nkey = word_count(newdes);

  // 3. The first untaken statement of the keyword.
  std::int32_t cmdnum = 0;
  cmgnck(newdes, cmdnum, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);

  if (cmdnum == 0) {
    // 4. Absent: the default.
    const char d = deflt.empty() ? ' ' : deflt.front();
    // Only the first character of deflt counts, and an empty deflt becomes a blank, which ends in
    // the internal error below. This branch sets up the pointer list alone; bset and sset keep
    // what the caller had in them.
    if (d == 'a') {
      eqptr(nvar, oldcom, mmlist, noldls, oldlis, newcom, nnewls, newlis, errmes);
    } else if (d == 'n') {
      zroptr(nvar, newcom, nnewls, errmes);
    } else if (d == 'd') {
      eqptr(nvar, defcom, mmlist, ndefls, deflis, newcom, nnewls, newlis, errmes);
    } else if (d == '?') {
      kx_output::kx_to_out_3('t', 0, R"(\\n The )", newdes, " variables have not been specified.");
      stop(kCmchssRoutine, "E-set not specified", termination::kError, errmes);
    } else {
      stop(kCmchssRoutine, "E-Unexpected DEFLT", termination::kInternalError, errmes);
    }
  } else {
    // 5. Eligible letters from the old list, nothing chosen yet. The
    // choosers place component k of variable v at offset(v) + k.
    ssltc('y', 'n', oldcom, oldlis, vectle, ncol, nvar, mmlist, dbset, 1, bset, errmes);
    // The letters and counts are cleared once, before the statement loop and not inside it, so
    // that later statements of a keyword add to earlier ones and a repeat across two statements is
    // noticed.
    for (std::int32_t i = 1; i <= dsset; ++i) sset(i) = 'n';
    // At least one element is kept even when nvar is 0.
    rt::farray<std::int32_t, 1> offset(std::max(nvar, 1));
    std::int32_t before = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
      newcom(v) = 0;
      // The offset is the number of letters before variable v. Sizes 4, 1 and 3 give offsets 0, 4
      // and 5, so component 2 of the third variable has letter 7.
      offset(v) = before;
      before += vectle(v);
    }
    rt::farray<std::int32_t, 1> arg(kCmchssMaxArgs);
    rt::farray<rt::ftext<12>, 1> arge(kCmchssMaxArgs);
    rt::farray<std::int32_t, 1> vord(1);
    // Arguments on a named variable need the set information as well as the variables' argument
    // sets; a bare set specification below asks for stvaav only.
    const bool cmpinfo = stvaav && ssinav;

    while (cmdnum != 0) {
      // 6. The items up to the end word.
      std::int32_t pos = 1, at = 0;
      // Only this first read skips the keyword's own words. Later reads go on from pos with a skip
      // of 0.
      std::string w = st.word(cmdnum, pos, nkey, at, errmes);
      // An empty word also ends the list, so a statement that runs out of words cannot loop here.
      while (!w.empty() && !iequal(w, endword)) {
        bool witharguments = false;
        std::int32_t vnum = 0, nadd = 0, notnew = 0;
        bool doneok = true;
        std::string vname;
        if (w.front() == '%') {
          const std::string cmd = w.substr(1);
          // The length includes the "%", so 7 just admits "%scalar", the longest command. A lone
          // "%" is refused as unknown.
          const bool known = w.size() >= 2 && w.size() <= 7;
          if (known && iequal(cmd, "all")) {
            // Copies the eligible letters over whatever was chosen before and makes no check for
            // repeats. So "p %all" is accepted, whereas in "%all p" the later p finds its
            // components already taken and stops the run.
            for (std::int32_t i = 1; i <= dsset && i <= dbset; ++i) sset(i) = bset(i);
            for (std::int32_t v = 1; v <= nvar; ++v) newcom(v) = oldcom(v);
          } else if (known && iequal(cmd, "none")) {
            // Forgets everything chosen so far, including choices from earlier statements of the
            // same keyword.
            for (std::int32_t i = 1; i <= dsset; ++i) sset(i) = 'n';
            for (std::int32_t v = 1; v <= nvar; ++v) newcom(v) = 0;
          } else if (known && (iequal(cmd, "macro") || iequal(cmd, "scalar"))) {
            std::int32_t nfound = 0, nvch = 0;
            // This is the same search as for a set specification, but with 0 arguments, so it
            // picks the variables that have none. Finding no such variable is an error.
            chsvs(olddes, phrase, nvar, var, vectle, offset, mmnst, stnam, oldcom, newcom, llinew, dbset, 0, bset,
                  dsset, 0, sset, vcnind, dvcstn, vcstn, kCmchssMaxArgs, 0, arg, nfound, false, 1, vord, nvch, true,
                  'y', errmes);
            if (nfound == 0) stop(kCmchssRoutine, "E-No macros chosen", termination::kError, errmes);
          } else {
            st.show_at(cmdnum, at, errmes);
            kx_output::kx_to_out_3('t', 0, R"(\\n Unknown % command ')", w, "',.");
            stop(kCmchssRoutine, "E-Unknown % command", termination::kError, errmes);
          }
          w = st.word(cmdnum, pos, 0, at, errmes);
          continue;
        }
        if (w.front() == '(') {
          // A set specification: every variable with these argument sets.
          if (!stvaav) {
            kx_output::kx_to_out_4('t', 0, "Cannot process '", w, R"('.\\n )",
                                   "Set name and/or variable argument info is not available.");
            st.show_at(cmdnum, at, errmes);
            stop(kCmchssRoutine, "E-Set or variable info not available", termination::kError, errmes);
          }
          std::int32_t narg = 0, nextp = 0;
          // Parsing starts again at the opening bracket, not at pos, and pos later moves to nextp,
          // so the next read begins after the whole argument list.
          cmgas(cmdnum, at, nextp, mmnst, numst, stnam, false, kCmchssMaxArgs, narg, arg, arge, mmcmch, cmch, mmcm,
                cmst, cmen, errmes);
          std::int32_t nfound = 0, nvch = 0;
          chsvs(olddes, phrase, nvar, var, vectle, offset, mmnst, stnam, oldcom, newcom, llinew, dbset, 0, bset, dsset,
                0, sset, vcnind, dvcstn, vcstn, kCmchssMaxArgs, narg, arg, nfound, false, 1, vord, nvch, true, 'y',
                errmes);
          if (nfound == 0) stop(kCmchssRoutine, "E-None chosen from set specification", termination::kError, errmes);
          pos = nextp;
          w = st.word(cmdnum, pos, 0, at, errmes);
          continue;
        }
        std::int32_t ncmp = 0;
        char which = 'a';
        const auto paren = w.find('(');
        // A word starting with "(" was dealt with above, so a bracket found here has a name before
        // it.
        if (paren != std::string::npos) {
          // A variable with set or element arguments.
          witharguments = true;
          if (!cmpinfo) {
            kx_output::kx_to_out_4('t', 0, "Cannot process '", w, R"('.\\n )",
                                   "Set,subset and/or variable argument info is not available.");
            st.show_at(cmdnum, at, errmes);
            stop(kCmchssRoutine, "E-Set or variable info not available", termination::kError, errmes);
          }
          vname = w.substr(0, paren);
          std::int32_t narg = 0, nextp = 0;
          cmgas(cmdnum, at, nextp, mmnst, numst, stnam, true, kCmchssMaxArgs, narg, arg, arge, mmcmch, cmch, mmcm, cmst,
                cmen, errmes);
          bool argok = false, isinc = false;
          // Turns the arguments into component numbers in comps, with their count in ncmp. For
          // q(COM,REG) with 3 by 2 elements, q(COM,"north") gives 1, 2 and 3.
          clcmpa(vname, kCmchssMaxArgs, narg, arg, arge, mmnst, numst, stnam, ssz, stelst, sttp, elad, nvar, var,
                 vcnind, dvcstn, vcstn, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp, nssmp, ssmp,
                 mmcomp, dname, 0, comps, ncmp, levok, cvclvn, argok, isinc, errmes);
          if (!argok) stop(kCmchssRoutine, "E-CLCMPA error", termination::kInternalError, errmes);
          // Has cai1v2 take the ncmp numbers in comps. On the other path cmgvcl sets this letter
          // itself.
          which = 's';
          pos = nextp;
        } else {
          // A variable name, perhaps with component numbers.
          std::string vnam(80, ' ');
          bool isinc = false;
          std::int32_t nextp = 0;
          cmgvcl(cmdnum, at, nextp, vnam, which, nvar, var, vectle, levok, cvclvn, mmcomp, dname, comps, ncmp, isinc,
                 mmcmch, cmch, mmcm, cmst, cmen, errmes);
          vname = std::string(rt::trim(vnam));
          pos = nextp;
        }
        // Both ways of naming a variable meet here, where the letters and counts are updated.
        // notnew comes back as the number of requested components that were already chosen, and
        // any above 0 stops the run.
        cai1v2(nvar, vectle, var, offset, olddes, phrase, dbset, 0, bset, dsset, 0, sset, vname, std::string_view(&which, 1), 'y', '?',
               vnum, mmcomp, 0, ncmp, comps, true, 'y', oldcom, newcom, llinew, nadd, notnew, levok, cvclvn, vcnind,
               dvcstn, vcstn, stvaav, mmnst, stelst, ssz, elad, mmel, stel, true, cmdnum, at, doneok, errmes);
        if (!doneok) stop(kCmchssRoutine, "E-CHAI1V error", termination::kInternalError, errmes);
        if (notnew > 0) {
          st.show_at(cmdnum, at, errmes);
          // vnum may still be 0, in which case var(vnum) would be out of range and the typed name
          // is shown instead.
          const std::string shown = vnum >= 1 ? std::string(var(vnum).trimmed()) : vname;
          kx_output::kx_to_out_3('t', 0, R"(\\n Some components of ')", shown,
                                 "' have been specified more than once.");
          stop(kCmchssRoutine,
               witharguments ? "E-NOTNEW > 0 after CLCMPA called." : "E-NOTNEW > 0 after CHAI1V called.",
               termination::kError, errmes);
        }
        w = st.word(cmdnum, pos, 0, at, errmes);
      }

      if (subtotal) {
        // 7. The description, then one subtotal per call.
        const std::string text = st.text(cmdnum);
        // Needed only to put the marker under the first character of a description that is too
        // long.
        const std::int32_t from = description_start(text, pos);
        const std::string desc = description_after(text, pos);
        if (desc.size() > sbtdes.size()) {
          st.show_at(cmdnum, from, errmes);
          kx_output::kx_to_out_3('t', 0,
                                 R"(\\n Subtotal description is too long.\\n  (Subtotal descriptions cannot exceed )",
                                 std::to_string(sbtdes.size()), " characters.)");
          stop(kCmchssRoutine, "E-Subtotal too long", termination::kError, errmes);
        }
        sbtdes = desc;
        kx_output::kx_to_out_3('t', 0, R"( (Subtotal description is\\b ')", desc, "'.)");
        // Leaves any further subtotal statements for later calls. The break ends only the
        // statement loop, so the pointer list and the total are still made below.
        break;
      }
      cmgnck(newdes, cmdnum, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    }

    // 8. The chosen list from the letters.
    ssctl('y', dsset, 1, sset, nvar, vectle, nvar, 0, newcom, mmlist, name1, 0, newlis, nnewls, errmes);
  }

  // 9. The total.
  totalc = 0;
  // Summed from the counts rather than the letters, so it also holds when a default was used.
  for (std::int32_t v = 1; v <= nvar; ++v) totalc += newcom(v);
  kx_output::kx_to_out_5('t', 0, R"(\\n  Total number (of components) chosen to\\n   be )", phrase, " is ",
                         std::to_string(totalc), R"(.\\n)");
}
