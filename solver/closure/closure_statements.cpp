/*
 * Turns the closure statements of the Command file into status letters, one per variable
 * component, and then into counts and pointer lists. The main loop of enincf picks the earliest
 * untaken statement, marks it taken by making its cmst entry negative, and hands it to the lambda
 * for its kind. The lambdas share the letters in subset, the counts exog and endog and the work
 * lists, so a statement sees what the earlier ones left behind. The lists are built only once no
 * component is left unspecified. cmusck searches for the same kinds of statement but takes none.
 */
#include "solver/closure/closure_statements.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/closure_names.h"
#include "solver/closure/closure_values_file.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/statement_words.h"
#include "solver/closure/swap_statements.h"
#include "solver/cmtext/cmquery.h"
#include "solver/model/components/cai1v2.h"
#include "solver/model/components/clcmpa.h"

namespace {

constexpr std::string_view kClosureStatementsRoutine = "ENINCF";
constexpr std::int32_t kClosureStatementsMaxArgs = 7;  // arguments of a variable
constexpr std::size_t kNameLength = 25;      // a variable name before "("

using closure_common::stop;

using closure_names::iequal;
using closure_words::next_word;
using closure_words::show_at;

// The statement kinds in the order in which ties are broken.
constexpr std::array<std::string_view, 4> kKeywords = {"exogenous", "endogenous", "swap", "rest"};

// The first untaken statement beginning with `keyword`, left untaken;
// `none` when there is none.
std::int32_t first_untaken(std::string_view keyword, std::int32_t none, std::int32_t mmcmch,
                           rt::farray_view<char, 1> cmch, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
                           rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm, rt::text_ref errmes) {
  std::int32_t k = 0;
  cmgnck(keyword, k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  // This return has to come before the sign change below: statement numbers start at 1, so there
  // is no cmst(0) to touch.
  if (k == 0) return none;
  // The sign of cmst(k) is the taken mark. Making it positive again lets enincf ask for several
  // kinds and take just the earliest, and lets cmusck look without using anything up.
  cmst(k) = std::abs(cmst(k));
  return k;
}

}  // namespace

void cmusck(bool& found, std::string_view inkey, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t ncm, rt::text_ref errmes) {
  kx_callinfo::scope ci("CMUSCK");
  found = false;
  // "rest" is not among the keys, so a lone "rest endogenous ;" beside `inkey` leaves found false.
  for (std::string_view key : {"exogenous", "endogenous", "swap"}) {
    if (first_untaken(key, 0, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes) != 0) found = true;
  }
  if (!found) return;
  kx_output::kx_to_out_1('t', 0, " %% Error in command file syntax ");
  kx_output::kx_to_out_4('t', 0, " '", rt::trim(inkey), R"(' cannot be used with statements: \\n )",
                         " 'exogenous...' 'endogenous...' 'swap...'");
  kx_output::kx_to_out_1('t', 0, R"( To modify a existing closure, the statement is :\\n  'modify closure from .....')");
}

void enincf(std::int32_t nvar, std::int32_t ncol, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view /*modid*/, std::string_view /*model*/,
            std::int32_t /*versn*/, std::int32_t /*unit1*/, std::string_view /*ensuf*/, std::string_view /*lusuf*/,
            std::string_view /*slnsuf*/, std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> subset,
            std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps,
            rt::farray_view<std::int32_t, 1> comp2, rt::farray_view<std::int32_t, 1> exog,
            rt::farray_view<std::int32_t, 1> endog, std::int32_t mmlist, std::string_view mmnam1,
            std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst, std::int32_t& tndlst,
            rt::farray_view<std::int32_t, 1> endlst, rt::farray_view<std::int32_t, 1> /*oncomp*/,
            std::string_view /*omodel*/, rt::text_array_view /*ovar*/, std::string_view /*ofile*/,
            std::int32_t llinew, bool hvclos, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            bool ssinav, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
            rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
            rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn, rt::text_ref errmes) {
  kx_callinfo::scope ci(kClosureStatementsRoutine);
  // skcomp is not used again below, so a nonzero offset would go unnoticed and the work lists
  // would be read from the wrong place.
  if (skcomp != 0) stop(kClosureStatementsRoutine, "E-Expect SKCOMP=0", termination::kInternalError, errmes);

  // Components count from 1 and colbf(v) is the offset in front of variable v: with colbf(v) = 20,
  // component 3 has its letter at subset(sksset + 23). A reference is returned because apply_rest
  // writes through it.
  auto letter = [&](std::int32_t v, std::int32_t k) -> char& { return subset(sksset + colbf(v) + k); };
  auto count_letters = [&](std::int32_t v, char which) {
    std::int32_t n = 0;
    for (std::int32_t k = 1; k <= ncomp(v); ++k)
      if (letter(v, k) == which) ++n;
    return n;
  };

  // The closure being modified, as letters.
  if (hvclos) ssltc('x', 'n', exog, exlst, ncomp, ncol, nvar, mmlist, dsset, sksset + 1, subset, errmes);

  // Scratch for the arguments of one item, filled by cmgas and consumed by clcmpa. The next item
  // overwrites it, so only `list` and ncmp carry a result out of read_item.
  rt::farray<std::int32_t, 1> arg(kClosureStatementsMaxArgs);
  rt::farray<rt::ftext<12>, 1> arge(kClosureStatementsMaxArgs);

  // One side of an item: "name(args)" into `list` (count in ncmp, which
  // "s"), or "name [numbers]" (which "a" without numbers). `pos` moves past
  // it; `name` receives the name as written.
  auto read_item = [&](std::int32_t k, std::int32_t at, const std::string& w, std::int32_t& pos,
                       rt::farray_view<std::int32_t, 1> list, std::string& name, char& which, std::int32_t& ncmp) {
    const auto paren = w.find('(');
    if (paren != std::string::npos) {
      if (!ssinav) {
        show_at(k, at, errmes);
        kx_output::kx_to_out_4('t', 0, "Cannot process '", w, R"('.\\n )",
                               "Set,subset and/or variable argument info is not available.");
        stop(kClosureStatementsRoutine, "E-Set or variable info not available", termination::kError, errmes);
      }
      // A word that starts with "(" comes from a blank after the name: in "x (COM,REG)" the name
      // and its arguments are separate words, and x alone has already been read as an item.
      if (paren == 0) {
        show_at(k, at, errmes);
        kx_output::kx_to_out_1(
            't', 0,
            R"(\\n Variable name expected immediately before '('.\\n  (Check that you have not unintentionally left a \\n   space between a variable name and its arguments\\n   in the Command file.))");
        stop(kClosureStatementsRoutine, "E-No variable name before '('", termination::kError, errmes);
      }
      // The name is cut to kNameLength characters; the arguments are not taken from w but read by
      // cmgas from position `at` of the statement.
      name = w.substr(0, std::min(paren, kNameLength));
      std::int32_t narg = 0, nextp = 0;
      cmgas(k, at, nextp, mmnst, numst, stnam, true, kClosureStatementsMaxArgs, narg, arg, arge, mmcmch, cmch, mmcm,
            cmst, cmen, errmes);
      bool argok = false, isinc = false;
      clcmpa(name, kClosureStatementsMaxArgs, narg, arg, arge, mmnst, numst, stnam, ssz, stelst, sttp, elad, nvar,
             vcnam, vcnind, dvcstn, vcstn, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp, nssmp, ssmp,
             mmcomp, dname, 0, list, ncmp, levok, cvclvn, argok, isinc, errmes);
      if (!argok) stop(kClosureStatementsRoutine, "E-CLCMPA error", termination::kInternalError, errmes);
      which = 's';
      pos = nextp;
      return;
    }
    rt::ftext<80> vnam;
    bool isinc = false;
    std::int32_t nextp = 0;
    // Reading starts again at `at`, the beginning of the word w, so that the name and the
    // component numbers behind it are taken together.
    cmgvcl(k, at, nextp, vnam, which, nvar, vcnam, ncomp, levok, cvclvn, mmcomp, dname, list, ncmp, isinc, mmcmch,
           cmch, mmcm, cmst, cmen, errmes);
    name = std::string(vnam.trimmed());
    pos = nextp;
  };

  // An exogenous ('x') or endogenous ('n') statement, item by item.
  auto apply_status = [&](std::int32_t k, char status) {
    const bool exogenous = status == 'x';
    const std::string_view desc = exogenous ? "exogenous" : "endogenous";
    std::int32_t pos = 1, at = 0;
    std::string w = next_word(k, pos, at, errmes, 1);
    while (w != ";") {
      std::string name;
      char which = 'a';
      std::int32_t ncmp = 0;
      bool last = false;  // the value-on-file item ends the statement
      if (w.find('(') == std::string::npos) {
        // The look ahead works on a copy of pos. If the next word is not "=", pos is unchanged and
        // the word is read as an ordinary item.
        std::int32_t peek = pos, peekat = 0;
        if (next_word(k, peek, peekat, errmes) == "=") {
          std::int32_t varnum = 0;
          enincf_values_item(w, at, k, peek, exogenous, nvar, vcnam,
                             rt::farray_view<const std::int32_t, 1>(ncomp.data(), ncomp.size()), mmcomp, dname, comps, varnum, ncmp,
                             errmes);
          // No value met the condition, so there is nothing to set. The letters stay as they were,
          // and a later "rest" can still fill them in.
          if (ncmp == 0) return;
          name = std::string(vcnam(varnum).trimmed());
          which = 's';
          last = true;
        }
      }
      if (!last) read_item(k, at, w, pos, comps, name, which, ncmp);

      std::int32_t vnum = 0, nadd = 0, notnew = 0;
      bool doneok = true;
      // cai1v2 gets only the count that belongs to the new status; the opposite one is put right
      // after the call.
      auto count = exogenous ? exog : endog;
      cai1v2(nvar, ncomp, vcnam, colbf, " ", desc, dsset, sksset, subset, dsset, sksset, subset, name,
             std::string_view(&which, 1), status, 't', vnum, mmcomp, 0, ncmp, comps, false, status, count, count,
             llinew, nadd, notnew, levok, cvclvn, vcnind, dvcstn, vcstn, ssinav, mmnst, stelst, ssz, elad, mmel, stel,
             true, k, at, doneok, errmes);
      if (doneok) {
        // The other count follows the letters again.
        if (exogenous) {
          // Components may have moved over from the other status, which cai1v2 was not told to
          // count. After "exogenous x ;" on 20 components, "endogenous x 1-3 ;" must bring exog
          // down from 20 to 17, and recounting the letters does that.
          endog(vnum) = count_letters(vnum, 'n');
        } else {
          exog(vnum) = count_letters(vnum, 'x');
        }
      }
      if (!doneok) stop(kClosureStatementsRoutine, "E-CHAI1V error", termination::kInternalError, errmes);
      // Naming a component again with the status it already has is an error in a new closure. When
      // a closure is being modified the old letters are already there, so a repeat is accepted.
      if (!hvclos && notnew > 0) {
        show_at(k, at, errmes);
        kx_output::kx_to_out_3('t', 0, R"(\\n %% Some components of ')", vcnam(vnum).trimmed(),
                               "' have been specified more than once.");
        stop(kClosureStatementsRoutine, "E-NOTNEW > 0 after CHAI1V called.", termination::kError, errmes);
      }
      if (last) return;
      w = next_word(k, pos, at, errmes);
    }
  };

  // "rest exogenous|endogenous ;": everything still unspecified.
  auto apply_rest = [&](std::int32_t k) {
    std::int32_t pos = 1, at = 0;
    const std::string w = next_word(k, pos, at, errmes, 1);
    // Three letters decide, in either case. A shorter word fails the length test in iequal and
    // ends in the stop below.
    const std::string head = w.substr(0, 3);
    char status = ' ';
    if (iequal(head, "exo")) {
      status = 'x';
    } else if (iequal(head, "end")) {
      status = 'n';
    } else {
      stop(kClosureStatementsRoutine, "E-Unexpected word", termination::kInternalError, errmes);
    }
    for (std::int32_t v = 1; v <= nvar; ++v) {
      for (std::int32_t c = 1; c <= ncomp(v); ++c) {
        char& l = letter(v, c);
        // Components that already have a status keep it, and only newly filled ones are counted. A
        // later statement may still change them, so "rest" need not stand last.
        if (l == 'n' || l == 'x') continue;
        l = status;
        ++(status == 'x' ? exog(v) : endog(v));
      }
    }
  };

  // "swap <left> = <right> ;".
  auto apply_swap = [&](std::int32_t k) {
    std::int32_t pos = 1, at = 0;
    std::string w = next_word(k, pos, at, errmes, 1);
    const std::int32_t leftat = at;
    std::string name1, name2;
    char which1 = 'a', which2 = 'a';
    std::int32_t ncmp1 = 0, ncmp2 = 0;
    read_item(k, at, w, pos, comps, name1, which1, ncmp1);
    // A count of -1 tells encksw that the whole variable is meant, as in the right side of "swap a
    // 1-4 = pcom ;". The same convention holds for ncmp2.
    if (which1 == 'a') ncmp1 = -1;
    std::int32_t nextp = 0;
    cmexwd("=", pos, nextp, 0, mmcm, k, cmst, cmen, mmcmch, cmch, errmes);
    pos = nextp;
    w = next_word(k, pos, at, errmes);
    // The right side goes into comp2 because the left side's components in comps are still needed
    // until encksw is called.
    read_item(k, at, w, pos, comp2, name2, which2, ncmp2);
    if (which2 == 'a') ncmp2 = -1;
    cmexwd(";", pos, nextp, 0, mmcm, k, cmst, cmen, mmcmch, cmch, errmes);
    // encksw is given both count arrays and the letters; unlike apply_status, nothing is recounted
    // here, so exog and endog must agree with the letters when it returns.
    encksw(mmcomp, name1, 0, comps, ncmp1, name2, 0, comp2, ncmp2, colbf, nvar, vcnam, ncomp, endog, exog, dsset,
           sksset, subset, levok, cvclvn, vcnind, dvcstn, vcstn, ssinav, mmnst, stelst, ssz, elad, mmel, stel, k,
           leftat, errmes);
  };

  // The statements in file order, whatever their kinds.
  for (;;) {
    // For the five statements endogenous, exogenous, swap, exogenous, rest, the first round gives
    // {2, 1, 3, 5} and takes statement 1. With ncm = 5 the second round gives {2, 7, 3, 5} and
    // takes statement 2, the third {4, 7, 3, 5} and takes the swap.
    std::array<std::int32_t, 4> next{};
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
      // A kind with nothing left gets a number above ncm, different for each kind. It can never
      // beat a real statement, and when all four are used up the smallest is ncm + 1, which ends
      // the loop.
      const std::int32_t none = ncm + static_cast<std::int32_t>(i) + 1;
      next[i] = (i == 3 && hvclos) ? none : first_untaken(kKeywords[i], none, mmcmch, cmch, mmcm, cmst, cmen, ncm,
                                                          errmes);
    }
    const auto kind = static_cast<std::size_t>(std::min_element(next.begin(), next.end()) - next.begin());
    const std::int32_t k = next[kind];
    if (k > ncm) break;
    // Taken before it is applied; otherwise the next round would find the same statement again and
    // the loop would not end.
    cmst(k) = -std::abs(cmst(k));
    // The case numbers are positions in kKeywords, as is the 3 that skips "rest" above, so a
    // change in the order of that array has to be made in all three places.
    switch (kind) {
      case 0:
        apply_status(k, 'x');
        break;
      case 1:
        apply_status(k, 'n');
        break;
      case 2:
        apply_swap(k);
        break;
      default:
        apply_rest(k);
        break;
    }
  }

  // Every component must now be exogenous or endogenous.
  bool reported = false;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    const std::int32_t nx = count_letters(v, 'x');
    const std::int32_t nn = count_letters(v, 'n');
    // Whatever is neither "x" nor "n" counts as unspecified. The figures come from the letters,
    // not from exog and endog, so the table shows what the lists would be built from.
    const std::int32_t other = ncomp(v) - nx - nn;
    if (other == 0) continue;
    if (!reported) {
      kx_output::kx_to_out_1(
          't', 0,
          R"(\\n %% Some components of the following variables have\\n  not been specified exogenous or endogenous:)");
      kx_output::kx_to_out_1('t', 0, "   Variable              Exog        Endog       Unspecified  Total");
      reported = true;
    }
    std::string line = "    " + std::string(vcnam(v).trimmed().substr(0, 12));
    // Four blanks and at most 12 characters of name never exceed 16, so this only pads. The four
    // counts of width 12 then start in the same column on every row.
    line.resize(16, ' ');
    for (std::int32_t n : {nx, nn, other, ncomp(v)}) {
      // A 32-bit number has at most 11 characters with its sign, so "%12d" writes 12 plus the
      // terminating null and fits in 16.
      char field[16];
      std::snprintf(field, sizeof field, "%12d", n);
      line += field;
    }
    kx_output::kx_to_out_1('t', 0, rt::trim(line));
  }
  if (reported) {
    kx_output::kx_to_out_3('t', 0, R"(\\n ? Maybe put )", "\"rest endogenous ;\"", R"( in Command file?\\n)");
    stop(kClosureStatementsRoutine, "E-not all variables specified exogenous or endogenous", termination::kError,
         errmes);
  }

  // Both calls rely on the check above, since an unspecified letter would land in neither list. A
  // variable that is wholly exogenous or endogenous is described by its count alone; the lists
  // hold component numbers only for variables that are split.
  ssctl('x', dsset, sksset + 1, subset, nvar, ncomp, nvar, 0, exog, mmlist, mmnam1, 0, exlst, texlst, errmes);
  ssctl('n', dsset, sksset + 1, subset, nvar, ncomp, nvar, 0, endog, mmlist, mmnam1, 0, endlst, tndlst, errmes);
  kx_output::kx_to_out_1('t', 0, "(Finished specifying closure.)");
}
