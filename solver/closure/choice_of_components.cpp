/*
 * Lets the user choose which components of the old set of variables go into a new one, and
 * delivers the choice as counts per variable (newcom), a list (newlis) and totals. The simple
 * choices go straight to a pointer routine. The others first mark components with 'y' or 'n' in
 * sset, one mark per component of the variables, and ssctl then makes the list from the marks. The
 * whole dialogue sits in one loop, which starts again after a listing, a choice that came to
 * nothing or an unacceptable empty result.
 */
#include "solver/closure/choice_of_components.h"

#include <algorithm>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/component_listings.h"
#include "solver/closure/list_command_loop.h"
#include "solver/closure/pointer_lists.h"
#include "solver/model/components/interactive_choice.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kChoiceOfComponentsName = "CHSS";
// The test against these letters is case-sensitive: the lists choice is the capital "L", the
// others are lower case or a digit.
constexpr std::string_view kLegal = "amn1fsLw";
constexpr std::size_t kMaxAnswers = 20;
constexpr std::int32_t kMenuWidth = 79;

using closure_common::say;

// The full menu entry of one letter.
std::string full_entry(char letter, const std::string& o, const std::string& n) {
  // In the raw strings the two backslashes and the letter after them are ordinary characters and
  // reach say as they stand. The default branch serves "w", so a new letter added to kLegal needs
  // its own case here or it is shown as WHICH.
  switch (letter) {
    case 'L':
      return R"(  L     LISTS of variables, all or some of whose\\n         components are to be )" + n + ".";
    case 'a':
      return R"(  a     ALL components of ALL\\b )" + o + R"( \\n         variables to be )" + n + ".";
    case 'm':
      return "  m     All " + o + R"( MACRO\\n )" + "          variables to be " + n + ".";
    case 'n':
      return "  n     NO " + o + R"(\\n )" + "          variables to be " + n + ".";
    case '1':
      return R"(  1     All components of ONE\\b )" + o + R"( \\n         variable to be )" + n + ".";
    case 'f':
      return R"(  f     All components of a FEW\\b )" + o + R"( \\n         variables to be )" + n + ".";
    case 's':
      return R"(  s     SOME components of SOME\\b )" + o + R"( \\n         variables to be )" + n + ".";
    default:
      return "  w     WHICH are the " + o + " variables.";
  }
}

// There is no case for 'L', which would come out as "W(hich)"; menu_choice therefore skips that
// letter and writes its entry itself.
std::string_view brief_entry(char letter) {
  switch (letter) {
    case 'a': return "A(ll)";
    case 'm': return "M(acros)";
    case 'n': return "N(one)";
    case '1': return "1(one)";
    case 'f': return "F(ew)";
    case 's': return "S(ome)";
    default: return "W(hich)";
  }
}

// Shows the menu of the letters offered and reads the answer; a blank
// answer is "L".
char menu_choice(std::string_view globan, const std::string& o, const std::string& n, std::int32_t llinew,
                 rt::text_ref errmes) {
  const bool has_l = globan.find('L') != std::string_view::npos;
  bool fullp = true;
  kxfprt(fullp, errmes);
  say(" Make ONE of the following choices:");
  if (fullp) {
    // The lists entry comes first wherever 'L' stands in globan; the other entries follow in the
    // order of globan.
    if (has_l) say(full_entry('L', o, n));
    for (char c : globan)
      if (c != 'L') say(full_entry(c, o, n));
    say(has_l ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.");
  } else {
    // For globan "Lan" this builds "  L(ists - the default) A(ll) N(one)", 36 characters, and that
    // length is passed to incpar with the caller's limit and with the menu width before the line
    // is shown.
    std::string line = has_l ? "  L(ists - the default)" : " ";
    for (char c : globan) {
      if (c == 'L') continue;
      line += ' ';
      line += brief_entry(c);
    }
    const auto used = static_cast<std::int32_t>(line.size());
    incpar(used, llinew, "LLINEW in CHSS", errmes);
    incpar(used, kMenuWidth, "LLTMPL in CHSS", errmes);
    say(line);
  }
  std::string choic2(globan);
  // The blank joins the permitted answers only when 'L' is offered, since it stands for that
  // default. Without 'L' a blank is not among the answers passed to ansck.
  if (has_l) choic2 += ' ';
  tstlei(static_cast<std::int32_t>(choic2.size()), static_cast<std::int32_t>(kMaxAnswers), "E 1 133", errmes);
  char choice = ' ';
  ansck(choice, choic2, errmes);
  return choice == ' ' ? 'L' : choice;
}

// After a choice that came to nothing: ask again in recovery mode, stop
// otherwise.
void try_again(rt::text_ref errmes) {
  say(R"(\\n Please make your choice again.)");
  bool isrec = false;
  // A normal return from here is what allows the caller to go round its loop again, so the caller
  // must follow this call with continue.
  kxrec(isrec, errmes);
  if (isrec) return;
  errmes = "E-Unexpected input in non-recovery mode";
  termination::error_stop(kChoiceOfComponentsName, errmes, termination::inp_non_recov_err_id);
}

}  // namespace

// Before the call vectle must hold the number of components of each of the nvar variables, and
// oldcom, oldlis and totold must describe the old set. bset and sset are work space for the marks.
// newcom and newlis serve as work space too, so their contents mean nothing until the call has
// returned normally.
void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, std::int32_t nvar,
          rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, std::int32_t mmlist,
          std::string_view name1, rt::farray_view<std::int32_t, 1> oldcom, std::int32_t totold,
          rt::farray_view<std::int32_t, 1> oldlis, rt::farray_view<std::int32_t, 1> newcom, std::int32_t& totnew,
          rt::farray_view<std::int32_t, 1> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
          rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset, bool stvaav,
          std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t dvcnin,
          rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
          bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
          rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
          rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
          std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
          rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
          std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes) {
  kx_callinfo::scope ci(kChoiceOfComponentsName);
  for (char c : globan) {
    if (kLegal.find(c) == std::string_view::npos) {
      errmes = "E--UNEXPECTED CHOICE IN GLOBANSCHOICE";
      termination::error_stop(kChoiceOfComponentsName, errmes, termination::user_err_id);
      return;
    }
  }
  const std::string o(rt::trim(olddes)), n(rt::trim(newdes));
  // False only for a single letter other than "1", "f" or "s". In that case neither the heading
  // nor the closing total is shown, because the user has nothing to choose at this level.
  const bool heading = !(globan.size() == 1 && std::string_view("1fs").find(globan.front()) == std::string_view::npos);
  // Offering "n" makes an empty result acceptable whichever letter was chosen, not just for "n"
  // itself.
  const bool nothing_allowed = globan.find('n') != std::string_view::npos;
  // The old list's capacity as far as the listings read it.
  const std::int32_t dblist = std::max<std::int32_t>(totold, 1);

  for (;;) {
    // Done on each pass, so that an order recorded during a rejected attempt is not carried into
    // the next one.
    if (remord) nvch = 0;
    if (heading) say(R"(\\n   CHOICE OF WHICH )" + o + R"( VARIABLES YOU WANT\\n                TO BE )" + n + ".");
    const char choice = globan.size() == 1 ? globan.front() : menu_choice(globan, o, n, llinew, errmes);

    // This letter only shows the old variables; it chooses nothing, hence the return to the menu
    // before any result is written.
    if (choice == 'w') {
      whichc(0, nvar, var, vectle, oldcom, dblist, totold, oldlis, olddes, llinew, errmes);
      say(R"(\\n You will now be asked again to choose the\\n      )" + n + " variables.");
      continue;
    }
    if (choice == 'a') {
      eqptr(nvar, oldcom, mmlist, totold, oldlis, newcom, totnew, newlis, errmes);
    } else if (choice == 'n') {
      zroptr(nvar, newcom, totnew, errmes);
    } else if (choice == 'm') {
      std::int32_t navmac = 0;
      mcptr(nvar, vectle, oldcom, newcom, totnew, navmac, errmes);
      // navmac tells an absence of macros apart from other outcomes, so the user gets the specific
      // message rather than the general one about an empty choice further down.
      if (navmac == 0) {
        say(R"(\\n  None of the )" + o + " variables are macros.");
        try_again(errmes);
        continue;
      }
    } else {
      // ncol counts the components of all the variables, in the old set or not, because the marks
      // cover every component.
      std::int32_t ncol = 0;
      for (std::int32_t i = 1; i <= nvar; ++i) ncol += vectle(i);
      ssltc('y', 'n', oldcom, oldlis, vectle, ncol, nvar, mmlist, dbset, 1, bset, errmes);
      // The size test has to come before the loop below, which writes sset up to ncol.
      tstlei(ncol, dsset, "E 1 110", errmes);
      // Everything starts as not chosen. This and the zeroing of newcom also clear whatever an
      // abandoned attempt left behind.
      for (std::int32_t k = 1; k <= ncol; ++k) sset(k) = 'n';
      for (std::int32_t i = 1; i <= nvar; ++i) newcom(i) = 0;
      incpar(nvar, mmlist, name1, errmes);
      // For now newlis holds offsets into the marks, not the final list: with 3, 2 and 4
      // components it becomes 0, 3, 5, so the marks of variable 2 follow the first 3. The choosing
      // routines below rely on these offsets, so they must be set before the calls.
      newlis(1) = 0;
      for (std::int32_t i = 1; i < nvar; ++i) newlis(i + 1) = newlis(i) + vectle(i);
      bool doneok = false;
      if (choice == '1' || choice == 'f') {
        // One routine serves both letters; the argument 1 or 0 tells it which of the two was
        // given.
        chfew(nvar, var, vectle, newlis, oldcom, newcom, dbset, bset, dsset, sset, olddes, newdes,
              choice == '1' ? 1 : 0, remord, dvord, vord, nvch, llinew, doneok, errmes);
      } else if (choice == 's') {
        chsome(olddes, newdes, nvar, var, vectle, newlis, oldcom, mmlist, totold, oldlis, dbset, bset, dsset, sset,
               llinew, newcom, mmlist, name1, nvar, newlis, doneok, errmes);
      } else {
        bool quit = false;
        std::int32_t nchosn = 0;
        chssl(nvar, vectle, var, oldcom, dblist, oldlis, dbset, 1, bset, olddes, newdes, quit, nchosn, newcom, mmlist,
              name1, newlis, totnew, dsset, 1, sset, llinew, stvaav, mmnst, numst, stnam, dvcnin, vcnind, dvcstn,
              vcstn, remord, dvord, vord, nvch, ssinav, ssz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn,
              ssbgsn, ssios, ssmpst, dssmp, nssmp, ssmp, errmes);
        // chssl reports giving up, the opposite sense of doneok, so the flag is turned round for
        // the common test below.
        doneok = !quit;
      }
      if (!doneok) {
        try_again(errmes);
        continue;
      }
      // Turns the marks into the final counts, list and total, replacing the offsets kept in
      // newlis until here. It must come after the test of doneok, so that marks from an unfinished
      // choice are not converted.
      ssctl('y', dsset, 1, sset, nvar, vectle, nvar, 0, newcom, mmlist, name1, 0, newlis, totnew, errmes);
    }

    // Summed from newcom for whichever route was taken, so the shown total and the test for an
    // empty choice rest on the same counts.
    totalc = 0;
    for (std::int32_t i = 1; i <= nvar; ++i) totalc += newcom(i);
    if (heading)
      say(R"(\\n  Total number (of components) chosen to\\n   be )" + n + " is " + std::to_string(totalc) + ".");
    // An old set without components can bring even "a" here with a total of 0.
    if (!nothing_allowed && totalc == 0) {
      say("This is not a valid choice since there must be at least one.");
      say("   Please choose again.");
      continue;
    }
    say(" ");
    if (remord && choice == 'n') nvch = 0;
    // These letters give no order of their own, so the variables are recorded by ascending number:
    // counts 2, 0, 5 give vord 1, 3 and nvch 2. For "1", "f" and "L" the routines called above
    // were given vord and nvch, and what they left there is kept.
    if (remord && (choice == 'a' || choice == 'm' || choice == 's')) {
      nvch = 0;
      for (std::int32_t i = 1; i <= nvar; ++i) {
        if (newcom(i) < 1) continue;
        // Tested before the increment, so nvch never passes dvord and nothing is written beyond
        // the end of vord.
        if (nvch >= dvord) {
          errmes = "E-DVORD is too small";
          termination::error_stop(kChoiceOfComponentsName, errmes, termination::prog_err_id);
          return;
        }
        vord(++nvch) = i;
      }
    }
    return;
  }
}
