// Help texts of the component-choice command loop, and one variable's
// component numbers.
#include "solver/model/components/interactive_choice.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/components/cai1v2.h"
#include "solver/cmtext/clparse.h"
#include "solver/print/prcmp.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

// The detailed help of one command letter; "?" has none.
void command_help(char command, const std::string& b, const std::string& s) {
  // The caller passes the letter in lower case. A letter without a case prints nothing, so a
  // command can be legal and still have no detailed text.
  switch (command) {
    case 'a':
      // The literals are raw, so `\\n` reaches `say` as two backslashes and an n, and the output
      // makes a line break of it. The break at the front gives a blank line before each help text.
      say(R"(\\n TO CHOOSE ALL )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  a <list>     (for 'choosing ALL components'))");
      say(R"(\\n  <list>  is the variables which are to have all components selected.)");
      break;
    case 's':
      say(R"(\\n TO CHOOSE SOME )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  s <list>     (for 'choosing SOME components'))");
      say(R"(\\n  <list>  is the variables which are to have some components selected.)");
      break;
    case 'm':
      // The stored text holds a lone backslash between its two line breaks;
      // it is passed to the output as stored.
      say(R"(\\n TO CHOOSE ALL )" + b + R"( MACRO VARIABLES\\n\\\n Command:  m   (for 'MACRO'))");
      say(R"(\\n [Here, MACRO just means variables with exactly 1 component.])");
      break;
    case 'w':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF)");
      say(R"( THE VARIABLES ARE )" + b + R"(\\n\\n Command:  w     (for 'WHICH'))");
      break;
    case 'c':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES)");
      say(R"( HAVE ALREADY BEEN CHOSEN AS )" + s + R"(\\n\\n Command:  c     (for 'CHOSEN?'))");
      break;
    case 'f':
      say(R"(\\n TO FINISH SELECTING A SET OF VARIABLES\\n\\n Command:  f     (for 'FINISH'))");
      break;
    case 'q':
      say(R"(\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\n\\n Command  q     (for 'QUIT'))");
      say(R"(\\n (Note that if you quit you will lose any changes you have made,\\n and will be able to start choosing a set of variables again.))");
      break;
    default:
      break;
  }
}

// Wraps the out-parameter of `kxrec` so that the mode can be tested inside a condition.
bool recovery_mode(rt::text_ref errmes) {
  bool isrec = false;
  kxrec(isrec, errmes);
  return isrec;
}

// The input-error end: the run stops outside recovery mode.
void input_error(std::string_view rname, rt::text_ref errmes) {
  // In recovery mode this returns normally, so the code after a call must deal with the refusal
  // itself: `chfew` gives up with `doneok` false, `chsome` puts its question again.
  if (!recovery_mode(errmes)) termination::error_stop(rname, errmes, termination::inp_non_recov_err_id);
}

// The whole-array choice of chfew and chsome: "y" marks both sets, "t" the
// components during the choice, only members of the old set are taken.
struct WholeArrays {
  // The members are views of the caller's arrays, not copies. That is why `choose` can be const
  // and still change the new set and its counts, and why an object of this type must not outlive
  // the arrays and descriptions it was built from.
  std::int32_t nvar;
  rt::farray_view<std::int32_t, 1> vectle, colbf, oldcom, newcom;
  std::string_view olddes, newdes;
  std::int32_t dbset;
  rt::farray_view<char, 1> bset;
  std::int32_t dsset;
  rt::farray_view<char, 1> sset;
  rt::text_array_view var;
  std::int32_t llinew;

  // Hands one variable to `chai1v` with nothing skipped in either set. With `which` "a" the
  // callers pass a count of 0 and a one-entry dummy for `comps`; with "s" the `number` components
  // after the first `skcomp` entries of `comps` are taken. The result is the done flag, and `vnum`
  // should be used as an index only when it is true.
  bool choose(std::string_view vname, std::string_view which, std::int32_t mmcomp, std::int32_t skcomp,
              std::int32_t number, rt::farray_view<std::int32_t, 1> comps, std::int32_t& vnum, std::int32_t& notnew,
              rt::text_ref errmes) const {
    // Needed for the call but not handed on: the callers judge the outcome by `notnew` and the
    // per-variable counts.
    std::int32_t nadd = 0;
    bool ok = false;
    chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, 0, bset, dsset, 0, sset, vname, which, 'y', 't', vnum,
           mmcomp, skcomp, number, comps, true, 'y', oldcom, newcom, llinew, nadd, notnew, ok, errmes);
    return ok;
  }
};

// Changes only A to Z, so "?" and digits come back as they are; 'C' gives 'C' - 'A' + 'a' = 'c'.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Walks through the words of `line` with `kxgnwl`, which reports each word by its first and last
// position, counted from 1. An unknown word gets its message and the walk goes on, so one line can
// ask for several commands.
void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, rt::text_array_view legcom, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHHLP");
  const std::string b(rt::trim(bname)), s(rt::trim(sname));
  bool found = false;
  std::int32_t ts = 0, te = 0;
  kxgnwl(line, startp, found, ts, te, errmes);
  if (!found) {
    say(R"(\\nThe commands are:\\nCOMMAND          MEANING)");
    say("a <list>         All  " + b + " components of                 the variables in the list.");
    say("s <list>         Some " + b + " components of                 the variables in the list.");
    say("m                Choose all " + b + " MACRO variables.");
    say("w                Which are the " + b + " variables?");
    say("c                Which are the " + s + " variables (so far)?");
    say("f                Finish.");
    say(R"(q                Quit. (Give up this attempt\\n                 to choose a set of variables.))");
    say(R"(?                Help.\\n? <list>         Detailed help for the specified commands.)");
    return;
  }
  while (found) {
    // Turns the inclusive positions, counted from 1, into an offset and a length. In "? a X"
    // scanned from 2, the word "a" has ts = te = 3, which gives substr(2, 1).
    const std::string word(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    std::int32_t which = 0;
    // The search ends at the first entry that matches; `which` stays 0 when there is none, which
    // is free as a marker because the entries count from 1.
    for (std::int32_t k = 1; k <= mmcomm && which == 0; ++k) {
      bool same = false;
      icceq2(legcom(k).view(), word, same, errmes);
      if (same) which = k;
    }
    if (which == 0)
      say(R"(\\n There is no command called ')" + word + "'.");
    else
      command_help(lower(rt::trim(legcom(which).view()).front()), b, s);
    // Going on from the position after the last word is what moves the loop forward; it ends when
    // no further word is found.
    kxgnwl(line, te + 1, found, ts, te, errmes);
  }
}

// The count has to be read first: it is quoted in the second prompt and tells `rdcmp` how many
// numbers to read. With `skcomp` 1 and the answers "2" and "5 3", the numbers land in comps(2) and
// comps(3).
void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHGCN");
  const std::string v(rt::trim(vname)), d(rt::trim(desc));
  say(R"(\\n Type in the NUMBER of components of ')" + v + "' you wish to set " + d + ".");
  // The upper limit is the variable's own number of components, so for a variable of 5 the answer
  // 6 is not accepted.
  kxbet(1, ncomp0, ncmp, errmes);
  say(R"(\\n Type in the )" + std::to_string(ncmp) + " ACTUAL COMPONENT(S) of '" + v + "' you wish to set " + d + ".");
  rt::ftext<2> reply;
  rdcmp(mmcomp, dname, comps, ncmp, skcomp, llinew, reply, errmes);
  // `rdcmp` reports a refusal as the word "no"; whatever else it returns counts as success.
  doneok = reply.trimmed() != "no";
}

void chai1v(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, rt::farray_view<char, 1> bigset, std::int32_t dsset,
            std::int32_t sksset, rt::farray_view<char, 1> subset, std::string_view vname, std::string_view which,
            char newval, char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp,
            std::int32_t number, rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval,
            rt::farray_view<std::int32_t, 1> bgcomp, rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew,
            std::int32_t& nadd, std::int32_t& notnew, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHAI1V");
  // No element names: one-entry stand-ins for the set tables.
  std::int32_t vcnind = 0, vcstn = 0, ssz = 0, elad = 0;
  char stelst = ' ';
  rt::ftext<12> stel;
  // These views point at locals of this call, so they are valid only until `cai1v2` returns.
  const rt::farray_view<std::int32_t, 1> vcnind_v(&vcnind, 1), vcstn_v(&vcstn, 1), ssz_v(&ssz, 1), elad_v(&elad, 1);
  // The arguments up to `notnew` are passed on unchanged. Those between it and `doneok` are fixed
  // here: the flags are false, the sizes are 1, and `vnam` is given a second time where another
  // table of names is expected.
  cai1v2(nvar, ncomp, vnam, colbf, bsdesc, ssdesc, dbset, skbset, bigset, dsset, sksset, subset, vname, which, newval,
         tmpval, vnum, mmcomp, skcomp, number, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd, notnew, false, vnam,
         vcnind_v, 1, vcstn_v, false, 1, rt::farray_view<char, 1>(&stelst, 1), ssz_v, elad_v, 1,
         rt::text_array_view(stel.data(), 12, 1), false, 0, 0, doneok, errmes);
}

void chfew(std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle,
           rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> oldcom,
           rt::farray_view<std::int32_t, 1> newcom, std::int32_t dbset, rt::farray_view<char, 1> bset,
           std::int32_t dsset, rt::farray_view<char, 1> sset, std::string_view olddes, std::string_view newdes,
           std::int32_t numcho, bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord,
           std::int32_t& nvch, std::int32_t llinew, bool& doneok, rt::text_ref errmes) {
  constexpr std::string_view kRname = "CHFEW";
  kx_callinfo::scope ci(kRname);
  // Set at the start so that every early return reports failure; the last statement is the one
  // place that makes it true.
  doneok = false;
  tstlei(static_cast<std::int32_t>(var.elem_len()), 80, "E 1 110", errmes);
  // Without `remord` neither `nvch` nor `vord` is written, and the caller's values stay as they
  // were.
  if (remord) nvch = 0;
  const std::string oldd(rt::trim(olddes)), newd(rt::trim(newdes));

  // A count of 0 means that the user is asked, so the working count is kept apart from the
  // argument. A negative count is the calling program's error and stops the run without asking
  // about recovery mode.
  std::int32_t number = numcho;
  if (numcho < 0) {
    errmes = "E-Unexpected NUMCHO";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  if (numcho == 0) {
    std::int32_t navail = 0;
    // Only variables with at least one component in the old set can be chosen, so they set the
    // upper limit of the answer: counts of 3, 2, 0 and 1 allow at most 3.
    for (std::int32_t v = 1; v <= nvar; ++v)
      if (oldcom(v) > 0) ++navail;
    say(R"(\\n  Type in the NUMBER of )" + oldd + R"( vector variables you\\n   wish to be )" + newd + ".");
    kxbet(1, navail, number, errmes);
  }
  if (number > 1)
    say(R"(\\n  Type in the )" + std::to_string(number) + R"( NAMES of the vectors you want\\n   to be )" + newd +
        "    (one per line).");

  const WholeArrays sets{nvar, vectle, colbf, oldcom, newcom, olddes, newdes, dbset, bset, dsset, sset, var, llinew};
  std::int32_t nocomps = 0;
  const rt::farray_view<std::int32_t, 1> nocomps_v(&nocomps, 1);
  for (std::int32_t i = 1; i <= number; ++i) {
    // The test for a single variable must come first, because then i is both first and last. Three
    // variables are asked for as first, next and last, two as first and last. The blanks in the
    // words keep the sentence apart, also when there is no word.
    const char* which_one = number == 1 ? " " : i == 1 ? " first " : i == number ? " last " : " next ";
    say(std::string(" Enter the NAME of the") + which_one + "vector to be " + newd + ".");
    rt::ftext<200> line;
    kxincs(line, errmes);
    const std::string name(rt::trim(line.view()));
    std::int32_t vnum = 0, notnew = 0;
    bool refused = !sets.choose(line.view(), "a", 1, 0, 0, nocomps_v, vnum, notnew, errmes);
    // A choice can go through and still leave the variable without new components, which counts as
    // a refusal here. The test of `refused` comes first because `vnum` is an index only after a
    // successful choice.
    if (!refused && newcom(vnum) == 0) {
      say(R"(\\n   No components of ')" + name + "' are " + newd + ".");
      refused = true;
    } else if (!refused && notnew > 0) {
      // Some of the components were in the new set before this choice, which is taken as the same
      // name given twice.
      say(R"(\\n   This is a repetition since vector ')" + name + R"(' has\\n    already been chosen to be )" + newd +
          ".");
      refused = true;
    }
    // All three kinds of refusal meet here. In recovery mode the function returns at the first
    // one; the variables accepted earlier stay chosen and stay listed in `vord`.
    if (refused) {
      input_error(kRname, errmes);
      return;
    }
    if (remord) {
      // `nvch` is the number of entries in use, so the list is full once it equals `dvord`. The
      // test must come before the increment below, or the write would go past the end.
      if (nvch >= dvord) {
        errmes = "E-DVORD is too small";
        termination::error_stop(kRname, errmes, termination::prog_err_id);
        return;
      }
      vord(++nvch) = vnum;
    }
  }
  doneok = true;
}

// Goes through the variables in number order and repeats the question for one until its answer is
// settled. "a" and "s" go through the same `choose` as in `chfew`, while "n" only writes a count.
void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> colbf,
            rt::farray_view<std::int32_t, 1> orignu, std::int32_t mmlist, std::int32_t totino,
            rt::farray_view<std::int32_t, 1> origli, std::int32_t dbset, rt::farray_view<char, 1> bset,
            std::int32_t dsset, rt::farray_view<char, 1> sset, std::int32_t llinew,
            rt::farray_view<std::int32_t, 1> finaln, std::int32_t mmcomp, std::string_view dname,
            std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, bool& doneok, rt::text_ref errmes) {
  constexpr std::string_view kRname = "CHSOME";
  kx_callinfo::scope ci(kRname);
  doneok = false;
  const std::string oldd(rt::trim(olddes)), newd(rt::trim(newdes));
  say(R"(\\n What follows is a list of all the )" + oldd + " variables.");
  bool fullp = false;
  kxfprt(fullp, errmes);
  if (fullp) {
    say(R"(\\n In each case type:     a, s or n     and RETURN\\n depending on whether you wish  ALL, SOME or NONE  of the)");
    say(" " + oldd + R"( components of this variable to\\n  be )" + newd + ".");
    say(" (Alternatively, type:   w   and RETURN  to find out  which are the ");
    say("  " + oldd + " components of this variable.");
  } else {
    say(R"(   In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which \\n     are to be )" + newd + ".");
  }
  say(" ");

  const WholeArrays sets{nvar, vectle, colbf, orignu, finaln, olddes, newdes, dbset, bset, dsset, sset, var, llinew};
  std::int32_t nlistu = 0;  // entries of the old list that belong to the variables before
  for (std::int32_t v = 1; v <= nvar; ++v) {
    // With nothing in the old set there is nothing to ask; the count is still written, so that an
    // earlier value in `finaln` does not remain.
    if (orignu(v) == 0) {
      finaln(v) = 0;
      continue;
    }
    const std::string name(rt::trim(var(v).view()));
    say(name);
    for (bool answered = false; !answered;) {
      char choice = ' ';
      ansck(choice, "asnw", errmes);
      choice = lower(choice);
      // Listing the components leaves the question open, so the loop asks again. `nlistu` tells
      // `avlc` how many entries of `origli` to pass over to reach this variable's.
      if (choice == 'w') {
        avlc(olddes, nvar, v, var, vectle, orignu, mmlist, totino, origli, nlistu, llinew, errmes);
        say(" Now enter a response  (a/s/n)  for variable '" + name + "'.");
        continue;
      }
      if (choice == 'n') {
        finaln(v) = 0;
        // Leaves the question loop while `answered` is still false, and goes on to the update of
        // `nlistu` below, which is needed after this answer too.
        break;
      }
      std::int32_t vnum = 0, notnew = 0;
      bool ok = false;
      if (choice == 'a') {
        std::int32_t nocomps = 0;
        ok = sets.choose(var(v).view(), "a", 1, 0, 0, rt::farray_view<std::int32_t, 1>(&nocomps, 1), vnum, notnew,
                         errmes);
      } else if (choice == 's') {
        std::int32_t ncmp = 0;
        chgcn(var(v).view(), vectle(v), newdes, mmcomp, dname, skcomp, comps, llinew, ncmp, ok, errmes);
        // `chgcn` has put the numbers after the first `skcomp` entries, so the same `skcomp` and
        // the count it returned must be used here. Mistyped numbers skip the choice and are
        // handled as a failed one.
        if (ok) ok = sets.choose(var(v).view(), "s", mmcomp, skcomp, ncmp, comps, vnum, notnew, errmes);
      } else {
        continue;  // the dialogue gives only the letters asked for
      }
      if (ok) {
        // The choice is made by name, so this checks that the name led back to the variable being
        // asked about.
        tsteqi(vnum, v, "E 1 200", errmes);
        answered = true;
        continue;
      }
      // A message beginning with "E" stops the run even in recovery mode, so it has to be looked
      // at before `input_error`, which would let the dialogue go on.
      if (errmes.starts_with('E')) {
        termination::error_stop(kRname, errmes, termination::user_err_id);
        return;
      }
      input_error(kRname, errmes);
      say(" Please enter the information for variable '" + name + "' again.");
      say(" Begin by entering again the response (a/s/n/w) for this variable.");
    }
    // The pointer list has entries only for variables that are partly in the old set. With 3 of 3,
    // 2 of 5 and 1 of 1 components, only the second moves the position, by 2. It must move after
    // the questions, because the listing for this variable starts from the old value.
    if (orignu(v) < vectle(v)) nlistu += orignu(v);
  }
  doneok = true;
}
