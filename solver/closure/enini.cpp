/*
 * Settles which components are exogenous and which endogenous, from Command file statements or
 * from a dialogue. An outer loop picks the source (an old file, prompts, all exogenous or all
 * endogenous) and sets up the counts and lists. An inner loop then decides whether to use that
 * closure, modify it, start again or give up, and starting again leads back to the outer loop.
 * Results go to the caller through the reference arguments, and unit1 stays open on return only
 * for an LU file that is to be used.
 */
#include "solver/closure/enini.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/choice_of_components.h"
#include "solver/closure/closure_check.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/closure_modification.h"
#include "solver/closure/closure_names.h"
#include "solver/closure/closure_statements.h"
#include "solver/closure/closure_summary.h"
#include "solver/closure/environment_file.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"
#include "solver/model/components/opptr.h"
#include "solver/print/prcmp.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kEniniRoutine = "ENINI";
constexpr std::int32_t kEniniListWidth = 78;  // component numbers in the failure report

using ints = rt::farray_view<std::int32_t, 1>;
using m_str::str_from_int;

using closure_common::say;
// Stops the run. The stop returns only when the run survives the error
// (unexpected input in recovery mode, or a closure-only run that goes on
// with the error in `errmes`); the caller then returns.
using closure_common::stop_may_return;

// The components of a pointer list variable by variable, as an "exogenous"
// or "endogenous" statement lists them: a partly listed variable with its
// component numbers.
void list_statement(std::string_view keyword, std::int32_t nvar, rt::text_array_view vname, ints ncomp,
                    ints count, std::int32_t mmlist, ints list, rt::text_ref errmes) {
  say(keyword);
  std::int32_t before = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    if (count(v) <= 0) continue;
    say(vname(v).trimmed());
    // A complete variable is named alone and has no list entries, so `before` moves only for
    // partly listed ones. With sizes 3, 10, 2 and counts 3, 4, 1, the numbers of the third
    // variable start after 4 entries.
    if (count(v) < ncomp(v)) {
      prcmp(0, mmlist, list, count(v), before, kEniniListWidth, errmes);
      before += count(v);
    }
  }
  say(" ;");
}

}  // namespace

// A return with giveup false is not proof of a finished closure: the paths that return after a
// surviving stop leave it false too, so a caller has to look at errmes as well.
void enini(std::string_view caller, std::int32_t nvar, rt::text_array_view vname, ints ncomp, std::int32_t nequat,
           std::string_view modid, std::string_view model, std::int32_t versn, std::int32_t unit1,
           std::string_view ensuf, std::string_view lusuf, std::string_view slnsuf, bool olupos, std::int32_t mmlist,
           std::string_view mmnam1, std::int32_t mmvar, std::string_view mmnam2, std::int32_t mmcomp,
           std::string_view mmnam3, std::int32_t llinew, std::int32_t mmrli, std::int32_t mmrlch, bool initcm,
           bool& giveup, bool& luopen, std::int32_t& tndlst, std::int32_t& texlst, ints exog, ints endog, ints exlst,
           ints endlst, ints oncomp, rt::text_ref omodel, rt::text_array_view ovar, rt::text_ref ofile, bool& modenv,
           std::int32_t mmncol, rt::farray_view<char, 1> env, ints cmplst, ints cmlst2, ints colbf,
           rt::farray_view<char, 1> bigset, rt::farray_view<char, 1> subset, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t mmcm, ints cmst, ints cmen, std::int32_t ncm, bool ssinav,
           ints vcnind, std::int32_t dvcstn, ints vcstn, std::int32_t mmnst, std::int32_t numst, ints ssz,
           rt::text_array_view stnam, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp, ints elad,
           std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss,
           rt::farray_view<std::int64_t, 1> ssios, ints ssltsn, ints ssbgsn, rt::farray_view<std::int64_t, 1> ssmpst,
           std::int64_t dssmp, std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, bool levok,
           rt::text_array_view cvclvn, std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
           ints eqnind, rt::farray_view<char, 1> eqstat, std::int32_t deqstn, ints eqstn, rt::text_ref errmes) {
  kx_callinfo::scope ci(kEniniRoutine);
  // The three flags are cleared before the first possible return, so the caller finds them defined
  // on early exits too.
  giveup = false;
  luopen = false;
  modenv = false;

  // Beyond the check of the caller, this flag changes only the wording handed to compat and the
  // way an invalid Command file closure is reported.
  const bool zb = caller == "zb";
  if (!zb && caller != "fv" && caller != "ng") {
    return stop_may_return(kEniniRoutine, "E-Unexpected CALLER: " + std::string(caller), termination::kInternalError,
                           errmes);
  }

  // iscmdf chooses between statements and dialogue throughout the routine, isrec allows second
  // chances after a failure or a "give up", and fullpr selects the long prompts.
  bool iscmdf = false, isrec = false, fullpr = false;
  kxcmdf(iscmdf, errmes);
  kxrec(isrec, errmes);
  kxfprt(fullpr, errmes);
  std::int32_t ncol = 0;
  inttot(nvar, nvar, ncomp, ncol, errmes);
  tstlei(ncol, mmncol, "E 1 110", errmes);
  // The explicit return keeps the code below from working with more components than mmncol, even
  // if the check above comes back.
  if (ncol > mmncol) return;

  std::int32_t before = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) {
    // colbf(v) counts the components of the variables before v, so component k of v has overall
    // number colbf(v) + k. Sizes 3, 10, 2 give 0, 3, 13.
    colbf(v) = before;
    before += ncomp(v);
  }

  // Both flags outlive one round of the outer loop. Only the Command file path sets modify, and
  // the inner loop clears it once the statements have been applied.
  bool modify = false, uselu = false;

  // The stop after an old file that could not be used: in recovery mode
  // without a Command file the dialogue starts again (true). With a Command
  // file a run in recovery mode survives the unexpected-input stop; it must
  // not go on without a closure, so it stops as an input error.
  auto old_file_failed = [&]() -> bool {
    if (isrec && !iscmdf) return true;
    stop_may_return(kEniniRoutine, "E-No usable closure on the old file", termination::kUnexpectedInput, errmes);
    if (iscmdf) stop_may_return(kEniniRoutine, "E-No usable closure on the old file", termination::kError, errmes);
    return false;
  };

  // Giving up; true when the user changes his mind (recovery mode only).
  auto not_giving_up = [&]() -> bool {
    // Outside recovery mode giving up is final and nothing is asked. In recovery mode only an "n"
    // takes it back; a blank answer counts as yes.
    if (isrec) {
      say(R"(\\nAre you sure?   [Y/n])");
      char sure = ' ';
      ansck(sure, " yn", errmes);
      if (sure == 'n') return true;
    }
    giveup = true;
    return false;
  };

  // The word `n` of statement `k` of the Command file.
  auto word_of = [&](std::int32_t k, std::int32_t n) {
    // Words count from 1. In "take closure from environment file X" word 4 is "environment", the
    // kind of file, and word 6 is X, its name.
    rt::ftext<512> word;
    std::int32_t nextp = 0;
    cmgnwc(word.ref(), k, 1, nextp, n - 1, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    return std::string(word.trimmed());
  };

  // The kind letter of an old file named by word 4 of a "take closure from"
  // or "modify closure from" statement; ' ' after a stop that returned.
  auto file_kind = [&](const std::string& word) -> char {
    if (closure_names::iequal(word, "environment")) return 'e';
    if (closure_names::iequal(word, "solution")) return 's';
    if (closure_names::iequal(word, "lu")) return 'l';
    stop_may_return(kEniniRoutine, "E-Unexpected CLFLTP", termination::kInternalError, errmes);
    return ' ';
  };

  auto suffix_of = [&](char onvan) -> std::string_view {
    // A letter other than 'e' or 's' gets the LU suffix, so callers must have dealt with the ' '
    // of file_kind first.
    return onvan == 'e' ? ensuf : onvan == 's' ? slnsuf : lusuf;
  };

  // A repeated "take closure from" or "modify closure from" statement.
  auto repeated = [&](std::string_view keyword) -> bool {
    std::int32_t k = 0;
    cmgnck(keyword, k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (k == 0) return false;
    kx_output::kx_to_out_3('t', 0, R"(%% Found more than one command beginning with \\n ')", keyword,
                           R"('\\n This should not happen.)");
    stop_may_return(kEniniRoutine, "E-Repeated command not allowed here", termination::kError, errmes);
    return true;
  };

  for (;;) {  // choice of the source; starting again comes back here
    // choice is the way to start (e, p, x, n or g) and onvan the kind of old file (e, s or l).
    // Declared inside the loop, they are blank again after a restart.
    char choice = ' ', onvan = ' ';
    bool hvclos = false;
    rt::ftext<512> file1;

    if (iscmdf) {
      // An existing closure is assumed at first. The statements are tried in a fixed order, "use
      // lu file", "use environment file", "take closure from", "modify", and the first one found
      // decides; if there is none, the choice is changed to 'p' below.
      choice = 'e';
      hvclos = true;
      bool found = false, beside = false;
      std::int32_t ival = 0;
      float rval = 0.0F;
      cmpsc("use lu file", "c", 4, found, file1.ref(), ival, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
      if (found) {
        // Reusing the decomposition needs olupos. Without it this statement ends in a stop instead
        // of falling back to the closure alone, unlike an LU file chosen in the dialogue.
        if (!olupos) {
          say(R"(\\n Cannot use LU file here. Can only take closure from it.)");
          return stop_may_return(kEniniRoutine, "E-Cannot use LU file", termination::kError, errmes);
        }
        onvan = 'l';
        uselu = true;
        cmusck(beside, "use lu file", mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
        if (beside) return stop_may_return(kEniniRoutine, "E-Error in command file input", termination::kError, errmes);
        kxomsf(file1.ref(), lusuf, errmes);
      } else {
        cmpsc("use environment file", "c", 4, found, file1.ref(), ival, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm,
              errmes);
        if (found) {
          onvan = 'e';
          cmusck(beside, "use environment file", mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
          if (beside)
            return stop_may_return(kEniniRoutine, "E-Error in command file input", termination::kError, errmes);
          kxomsf(file1.ref(), ensuf, errmes);
        }
      }
      if (!found) {
        std::int32_t k = 0;
        cmgnck("take closure from", k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
        if (k > 0) {
          found = true;
          onvan = file_kind(word_of(k, 4));
          if (onvan == ' ') return;
          cmusck(beside, "take closure from...", mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
          if (beside)
            return stop_may_return(kEniniRoutine, "E-Error in command file input", termination::kError, errmes);
          if (repeated("take closure from")) return;
          file1 = word_of(k, 6);
          kxomsf(file1.ref(), suffix_of(onvan), errmes);
        }
      }
      if (!found) {
        std::int32_t k = 0;
        cmgnck("modify", k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
        if (k > 0) {
          found = true;
          onvan = file_kind(word_of(k, 4));
          if (onvan == ' ') return;
          // This is the only place that sets modenv, so it reports a "modify" statement that
          // starts from an environment file; changes made in the dialogue do not set it.
          if (onvan == 'e') modenv = true;
          if (repeated("modify closure from")) return;
          // The flag holds back the first summary and sends the inner loop to enincf before
          // anything else is decided.
          modify = true;
          file1 = word_of(k, 6);
          kxomsf(file1.ref(), suffix_of(onvan), errmes);
        }
      }
      if (!found) {
        // No statement names a source, so the closure comes from the remaining statements alone.
        // hvclos tells enincf that there is no closure to start from.
        hvclos = false;
        choice = 'p';
        modify = true;
      }
    } else {
      say(R"(\\nHow do you want to start specifying your closure ?)");
      if (fullpr) {
        say("    From an EXISTING closure (which you may modify if you wish)?   [e]");
        say("    By responding to PROMPTS about the variables one at a time?    [p]");
        say("    By setting all components of all variables EXOGENOUS?          [x]");
        say("    By setting all components of all variables ENDOGENOUS?         [n]");
        say("    GIVE UP trying to specify a closure                            [g]");
        say(R"(\\nPlease enter your choice now.   )");
      } else {
        say(" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)");
      }
      ansck(choice, "epxng", errmes);
      if (choice == 'e') {
        say(R"(Is the closure on an ENVIRONMENT file [e],\\na SOLUTION file [s], or on a LU file [l]?)");
        ansck(onvan, "esl", errmes);
      }
    }

    bool enok = false;
    // Each round of the dialogue starts without a request for the LU decomposition; with a Command
    // file the value set by "use lu file" has to survive.
    if (!iscmdf) uselu = false;

    if (choice == 'e') {
      // An existing closure on an old file.
      std::string_view ftype = "unformatted";
      if (onvan == 'e') {
        say(R"(\\nENVIRONMENT FILE TO BE USED\\n---------------------------)");
      } else if (onvan == 's') {
        say(R"(\\nSOLUTION FILE TO BE USED\\n------------------------)");
      } else {
        say(R"(\\nLU FILE TO BE USED\\n------------------)");
        ftype = "header";
      }
      bool openok = false;
      if (iscmdf) {
        opflps(unit1, "old", ftype, file1.view(), suffix_of(onvan), ofile, openok, errmes);
      } else {
        opapps(unit1, "old", ftype, suffix_of(onvan), ofile, openok, errmes);
      }
      if (onvan == 'l' && !iscmdf) {
        uselu = true;
        say(R"(\\n Do you want to use\\n    both the closure AND LU decomposition on this file?  [B]\\n               or just take the closure from this file?  [c])");
        char both = ' ';
        ansck(both, " bc", errmes);
        // Taking just the closure turns the file into an 'e' source for the rest of this round: it
        // is closed after reading and passes no LU data on.
        if (both == 'c') {
          onvan = 'e';
          uselu = false;
        }
      }
      if (!openok) {
        // Only a dialogue in recovery mode gets back to the menu here; in the other cases the
        // routine returns after the stop.
        if (old_file_failed()) continue;
        return;
      }

      rt::ftext<2> wt;
      kxflwt("rd", unit1, wt.ref(), errmes);
      bool found = false;
      std::int32_t onvar = 0;
      rhmdv2(unit1, wt.view(), "VARS", true, found, onvar, errmes);

      rt::ftext<60> omodid;
      std::int32_t oversn = 0, maxncomp = 0;
      bool read_by_rden4 = true;
      // Only a file with more variables than the model is handled here. An equal or smaller count
      // goes straight to rden4, and compat then compares the two models.
      if (nvar < onvar) {
        if (onvan == 's' && wt.view() == "ha") {
          // A Solution file that also holds backsolved variables: only its
          // condensed variables count. Room for no more than the model's
          // variables, which is all the counts hold.
          const std::int32_t room = std::min(nvar, mmvar);
          std::int32_t numcvc = 0;
          rdensl(unit1, true, numcvc, room, mmcomp, cmplst, omodel, oversn, omodid.ref(), ovar, oncomp, exog, endog,
                 mmlist, mmnam1, texlst, exlst, tndlst, endlst, false, errmes);
          // The first call serves only to get numcvc. A file with 120 variables, 40 of them
          // condensed, suits a model with nvar = 40, but 39 or 41 condensed ones end in the stop.
          // The second call is made only after the counts agree.
          if (numcvc != nvar) {
            kx_output::kx_to_out_6(
                't', 0,
                R"(\\n Sorry, the closure specified to use or modify is not\\n  suitable since it relates to a model with)",
                "  ", str_from_int(numcvc),
                R"( variables in the condensed system but the current model\\n  has )", str_from_int(nvar),
                " variables in the condensed system.");
            // The unit is closed before the stop because the stop may return, and the caller would
            // then be left with unit1 open.
            clseq(unit1, "keep", errmes);
            return stop_may_return(kEniniRoutine, "E-Inappropriate closure from Solution file", termination::kError,
                                   errmes);
          }
          rdensl(unit1, false, numcvc, room, mmcomp, cmplst, omodel, oversn, omodid.ref(), ovar, oncomp, exog, endog,
                 mmlist, mmnam1, texlst, exlst, tndlst, endlst, true, errmes);
          // From here on the file counts as having only its condensed variables, so that compat
          // compares like with like.
          onvar = numcvc;
          read_by_rden4 = false;
        } else {
          kx_output::kx_to_out_6(
              't', 0,
              R"(\\n The closure specified to use or modify is not\\n suitable since it relates to a model with)", " ",
              str_from_int(onvar), " variables but the current model only has ", str_from_int(nvar),
              R"( variables\\n  in the condensed system.)");
          if (onvan == 's') {
            say(R"( [Note that a pre-Release 9 Solution file containing solutions for\\n  variables which are backsolved for cannot be used\\n   to specify a closure for the associated condensed model.])");
          }
          clseq(unit1, "keep", errmes);
          return stop_may_return(kEniniRoutine, "E-Inappropriate closure", termination::kError, errmes);
        }
      }
      if (read_by_rden4) {
        rden4(unit1, omodel, oversn, omodid.ref(), mmvar, mmnam2, onvar, ovar, oncomp, maxncomp, exog, endog, mmlist,
              mmnam1, texlst, exlst, tndlst, endlst, true, errmes);
      }

      rt::ftext<2> reply;
      compat(model, versn, nvar, vname, ncomp, omodel.view(), oversn, onvar, ovar, oncomp,
             zb ? "Equations" : "current model", ofile.view(), onvan == 'e', reply.ref(), errmes);
      // A variable on the file with more components than mmcomp should have made compat answer
      // "no". Any other answer at this point is an internal error, and the closure must not be
      // used.
      if (read_by_rden4 && maxncomp > mmcomp && reply.view() != "no") {
        say(" Incompatible environment not handled by call to COMPAT");
        clseq(unit1, "keep", errmes);
        return stop_may_return(kEniniRoutine, "E-MMCOMP too small", termination::kInternalError, errmes);
      }
      if (reply.view() == "ok") {
        // A compatible file is taken to hold a usable closure; ensum below receives this value.
        enok = true;
        if (onvan == 'l' && !olupos) {
          say(R"(\\n (Will calculate LU decomposition of LHS matrix from scratch - not reading)");
          say("  it from the old LU file accessed.)");
          // Clearing uselu makes the next test close the file, and only its closure is kept.
          uselu = false;
        }
        // The unit stays open only when the decomposition itself was asked for. A "take closure
        // from" statement that names an LU file leaves uselu false, so that file is closed here.
        if (onvan == 'l' && olupos && uselu) {
          luopen = true;
        } else {
          clseq(unit1, "keep", errmes);
          luopen = false;
        }
      } else {
        kx_output::kx_to_out_3('t', 0, R"(\\n (The environment on file ')", ofile.trimmed(),
                               "' is not compatible with your model.)");
        say(" (Giving up attempt to specify a closure.)");
        clseq(unit1, "keep", errmes);
        if (old_file_failed()) continue;
        return;
      }
    } else if (choice == 'p') {
      if (iscmdf) {
        // Without initcm the Command file starts from an empty closure: both counts are zero and
        // each component is marked 'u' in subset. With initcm the values the caller passed in are
        // kept for enincf.
        if (!initcm) {
          for (std::int32_t c = 1; c <= ncol; ++c) subset(c) = 'u';
          for (std::int32_t v = 1; v <= nvar; ++v) {
            exog(v) = 0;
            endog(v) = 0;
          }
        }
      } else {
        // The variables one at a time, out of all components of the model.
        std::int32_t totalc = 0, nvch = 0;
        rt::farray<std::int32_t, 1> vord(1);
        chss(" ", "exogenous", "s", nvar, vname, ncomp, mmlist, mmnam1, ncomp, 0, cmlst2, exog, texlst, exlst, totalc,
             llinew, mmncol, bigset, mmncol, subset, ssinav, mmnst, numst, stnam, nvar, vcnind, dvcstn, vcstn, false,
             1, vord, nvch, ssinav, ssz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst,
             dssmp, nssmp, ssmp, errmes);
        // This call has to follow chss, since it takes the exogenous counts and list chosen there
        // to work out the endogenous ones.
        opptr(nvar, ncomp, exog, texlst, exlst, mmlist, mmcomp, endog, tndlst, endlst, cmplst, errmes);
        uselu = false;
      }
    } else if (choice == 'x' || choice == 'n') {
      for (std::int32_t v = 1; v <= nvar; ++v) {
        exog(v) = choice == 'x' ? ncomp(v) : 0;
        endog(v) = ncomp(v) - exog(v);
      }
      // Both lists are empty because a variable that lies wholly on one side needs no component
      // numbers. For 'x', a variable of size 10 gets exog 10 and endog 0.
      texlst = 0;
      tndlst = 0;
    } else {  // 'g'
      if (not_giving_up()) continue;
      return;
    }

    // Summary and decision.
    if (!(iscmdf && modify)) ensum(ncol, nequat, nvar, exog, enok, errmes);
    bool restart = false;
    // The loop ends by a return or by restart, which leads back to the choice of the source.
    while (!restart) {
      char ans = ' ';
      if (iscmdf) {
        // The order matters: pending modifications come before the test of enok. Since modify is
        // cleared afterwards, a Command file needs at most two rounds, one to modify and one to
        // use the closure or report it.
        if (modify) {
          ans = 'm';
        } else if (enok) {
          ans = 'u';
        } else {
          // The closure of the Command file is not valid.
          if (zb) {
            say(R"(\\n  Current Closure on Command file:\\n)");
            list_statement(R"(Exogenous\\n)", nvar, vname, ncomp, exog, mmlist, exlst, errmes);
            list_statement(R"(\\nEndogenous\\n)", nvar, vname, ncomp, endog, mmlist, endlst, errmes);
          } else {
            say(R"(\\n  Current Closure on Command file:\\n   [Variables are grouped according to their set arguments.])");
            say(R"(   [Only variables and equations in the condensed system\\n     are mentioned in this report.])");
            enecl(nvar, nvar, vname, ncomp, vcnind, dvcstn, vcstn, mmneq, numeq, eqnam, eqnind, eqstat, deqstn, eqstn,
                  mmnst, numst, stnam, ssz, exog, endog, mmlist, texlst, exlst, tndlst, endlst, errmes);
          }
          say(R"(\\n End of Closure on Command file.)");
          say(R"(\\n %% E-Environment not ok for using.)");
          ensum(ncol, nequat, nvar, exog, enok, errmes);
          // Here the required number of exogenous components is zero or negative: 12 components
          // and 15 equations show as -3.
          if (nequat >= ncol) {
            kx_output::kx_to_out_3(
                't', 0,
                R"(\\n %% Serious problem. You do not have more equations\\n   than variables so do not have a valid model.\\n [That is why required number of exog is shown as )",
                str_from_int(ncol - nequat), ".]");
          }
          cm_say_closure_statements();
          // Surviving the unexpected-input stop (recovery mode) must not
          // start a simulation with this closure.
          stop_may_return(kEniniRoutine, "E-Closure on Command file not valid", termination::kUnexpectedInput, errmes);
          stop_may_return(kEniniRoutine, "E-Closure on Command file not valid", termination::kError, errmes);
          return;
        }
      } else if (enok) {
        if (fullpr) {
          say(R"(\\nDo you wish to USE this closure?      [U]   (the default)\\n                   or MODIFY it?      [m])");
          say("(Alternativly, type [s] to start again");
          say("                 or [g] to give up trying to specify a closure.)");
        } else {
          say(R"(\\n U(se) M(odify) S(tart again) G(ive up) ?)");
        }
        ansck(ans, " musg", errmes);
        // A blank answer means "use" only here, where the closure is valid.
        if (ans == ' ') ans = 'u';
      } else {
        say(R"(\\nType a CARRIAGE RETURN (or [m]) if you wish)");
        say(" to modify the current exogenous/endogenous split.");
        say("(Alternativly, type [s] to start again");
        say("                 or [g] to give up trying to specify a closure.)");
        // 'u' is missing from the accepted letters, so the dialogue offers no way to use a closure
        // that is not valid; a blank answer means "modify" instead.
        ansck(ans, " msg", errmes);
        if (ans == ' ') ans = 'm';
      }

      // An LU file stays open only for a closure used exactly as read. Closing it also frees
      // unit1, which enincf and enmod receive, and a later "use" then returns with luopen false.
      if (luopen && ans != 'u') {
        clseq(unit1, "keep", errmes);
        luopen = false;
      }
      switch (ans) {
        case 'm':
          if (iscmdf) {
            enincf(nvar, ncol, ncomp, vname, colbf, modid, model, versn, unit1, ensuf, lusuf, slnsuf, mmncol, 0,
                   subset, mmcomp, mmnam3, 0, cmplst, cmlst2, exog, endog, mmlist, mmnam1, texlst, exlst, tndlst,
                   endlst, oncomp, omodel.view(), ovar, ofile.view(), llinew, hvclos, mmcmch, cmch, mmcm, cmst, cmen,
                   ncm, ssinav, vcnind, dvcstn, vcstn, mmnst, numst, ssz, stnam, stelst, sttp, elad, mmel, stel, mmnss,
                   numss, ssios, ssltsn, ssbgsn, ssmpst, dssmp, nssmp, ssmp, levok, cvclvn, errmes);
            // The summary held back earlier is printed now, and enok is passed along for the
            // decision in the next round.
            ensum(ncol, nequat, nvar, exog, enok, errmes);
            // If this stayed set, the next round would apply the statements again instead of
            // deciding on the result.
            modify = false;
          } else {
            rt::ftext<512> enfil;
            enmod(nvar, nequat, ncol, ncomp, vname, modid, model, versn, unit1, enfil.ref(), ensuf, colbf, enok,
                  texlst, tndlst, exog, endog, mmncol, env, exlst, endlst, cmplst, mmlist, mmnam1, mmcomp, mmnam3,
                  ssinav, vcnind, dvcstn, vcstn, mmnst, numst, ssz, stnam, stelst, sttp, elad, mmel, stel, mmnss,
                  numss, ssios, ssltsn, ssbgsn, ssmpst, dssmp, nssmp, ssmp, llinew, mmrli, mmrlch, errmes);
            if (!enok) {
              restart = true;  // aborted: back to the menu
            } else {
              // After a completed change the loop asks again, so the user can go on modifying
              // before using the closure.
              ensum(ncol, nequat, nvar, exog, enok, errmes);
            }
          }
          break;
        case 'u':
          say(R"(\\n(Completed specifying a closure.))");
          return;
        case 's':
          restart = true;
          break;
        default:  // 'g'
          // Taking back the "give up" leads to the choice of the source, not to the question just
          // answered, so the closure built so far is set up anew.
          if (not_giving_up()) {
            restart = true;
            break;
          }
          return;
      }
    }
  }
}
