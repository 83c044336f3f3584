/*
 * Builds a chosen set of components from typed lines, holding it as one status letter per
 * component until the loop ends. Each pass first tries the line as a lone command letter; other
 * lines are split into a first word and the rest, and the word is matched against the legal
 * letters. The counts in scomp must stay in step with the letters in sset, because ssctl compares
 * the two when it builds the pointer list at the end.
 */
#include "solver/closure/list_command_loop.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/chsvs.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/component_listings.h"
#include "solver/closure/pointer_lists.h"
#include "solver/model/components/chasl.h"
#include "solver/model/components/interactive_choice.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kListCommandLoopName = "CHSSL";
constexpr std::int32_t kCommandLineLength = 200;
constexpr std::int32_t kListCommandLoopMaxArgs = 15;  // argument sets of one variable in a command

using closure_common::say;

// The command letter (lower case) of a line that is one letter followed by
// nothing but blanks; 0 for any other line.
char single_letter(std::string_view line) {
  // A leading blank rules the line out: "F   " gives 'f', but "  f" gives 0 and goes to the
  // default case. A lone '?' comes back unchanged.
  if (line.empty() || line.front() == ' ' || rt::trim(line).size() != 1) return 0;
  const char c = line.front();
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void chssl(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vname,
           rt::farray_view<std::int32_t, 1> bcomp, std::int32_t dblist, rt::farray_view<std::int32_t, 1> blist,
           std::int32_t dbset, std::int32_t stbset, rt::farray_view<char, 1> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, rt::farray_view<std::int32_t, 1> scomp,
           std::int32_t dslist, std::string_view dslnam, rt::farray_view<std::int32_t, 1> slist,
           std::int32_t& tslist, std::int32_t dsset, std::int32_t stsset, rt::farray_view<char, 1> sset,
           std::int32_t mmline, bool stvaav, std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam,
           std::int32_t dvcnin, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
           rt::farray_view<std::int32_t, 1> vcstn, bool remord, std::int32_t dvord,
           rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes) {
  kx_callinfo::scope ci(kListCommandLoopName);
  if (remord) nvch = 0;
  if (stvaav) tstlei(nvar, dvcnin, "E 1 95", errmes);
  bool isrec = false;
  kxrec(isrec, errmes);
  if (mmline > kCommandLineLength) {
    errmes = "E-Variable LINE not long enough";
    termination::error_stop(kListCommandLoopName, errmes, termination::prog_err_id);
    return;
  }
  std::int32_t ncol = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) ncol += ncomp(i);
  incpar(nvar, dslist, dslnam, errmes);
  // During the loop slist holds offsets from the first status letter, not component numbers: with
  // ncomp 2, 6, 1 they are 0, 2, 8.
  slist(1) = 0;
  for (std::int32_t i = 1; i < nvar; ++i) slist(i + 1) = slist(i) + ncomp(i);
  ssltc('y', 'n', bcomp, blist, ncomp, ncol, nvar, dblist, dbset, stbset, bset, errmes);
  quit = false;
  tstlei(stsset + ncol - 1, dsset, "E 1 110", errmes);
  // All letters 'n' and all counts 0 describe the same empty set; one without the other would lead
  // to the count mismatch stop in ssctl.
  for (std::int32_t k = stsset; k <= stsset + ncol - 1; ++k) sset(k) = 'n';
  for (std::int32_t i = 1; i <= nvar; ++i) scomp(i) = 0;

  rt::farray<rt::ftext<1>, 1> legcom(8);
  // The tests on pos below rely on this order: a is 1, s is 2 and ? is 8.
  for (std::int32_t k = 1; k <= 8; ++k) legcom(k) = std::string(1, "aswfqmc?"[k - 1]);
  rt::farray<std::int32_t, 1> arg(kListCommandLoopMaxArgs);
  std::int32_t nfound = 0;

  for (;;) {
    say(R"(\\n > Next command (or ? for help))");
    rt::ftext<kCommandLineLength> buffer;
    kxincs(buffer, errmes);
    const std::string line(buffer.view().substr(0, static_cast<std::size_t>(mmline)));

    switch (single_letter(line)) {
      case 'm':
        chsvs(bname, sname, nvar, vname, ncomp, slist, mmnst, stnam, bcomp, scomp, mmline, dbset, stbset - 1, bset,
              dsset, stsset - 1, sset, vcnind, dvcstn, vcstn, kListCommandLoopMaxArgs, 0, arg, nfound, remord, dvord,
              vord, nvch, true, 'y', errmes);
        continue;
      case 'w':
        whichc(0, nvar, vname, ncomp, bcomp, dblist, dblist, blist, bname, mmline, errmes);
        continue;
      case 'c':
        // The chosen set has no pointer list yet, since slist holds offsets, so this listing is
        // given the letters in sset.
        chwch(0, nvar, vname, ncomp, scomp, dsset, stsset - 1, sset, sname, 'y', 79, errmes);
        continue;
      case 'f':
        break;
      case 'q': {
        char answer = 'y';
        // Without recovery no question is asked and the preset 'y' stands. After an 'n' the prompt
        // returns with the choices so far untouched.
        if (isrec) {
          say(R"(\\n Are you sure [y/n] ?   )");
          ansck(answer, "yn", errmes);
        }
        if (answer != 'y') continue;
        quit = true;
        break;
      }
      default: {
        bool found = false;
        std::int32_t ts = 0, te = 0;
        kxgnwl(line, 1, found, ts, te, errmes);
        if (!found) continue;
        const std::string word = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
        // ts and te count from 1 and include both ends: for "   A q p" both are 4, the word is "A"
        // and the arguments start at position 5.
        const std::int32_t startp = te + 1;
        std::int32_t pos = 0;
        if (word.front() == '?') {
          pos = 8;
        } else {
          gicfd(word, 8, legcom, 1, 8, found, pos, errmes);
          if (!found) pos = 0;
        }
        // Positions 3 to 7 (w, f, q, m, c) end in the error branch, as these commands count only
        // when alone on the line; "f x" does not finish.
        if (pos == 1 || pos == 2) {
          chasl(line, startp, nvar, ncomp, vname, slist, bname, sname, dbset, stbset - 1, bset, dsset, stsset - 1, sset,
                pos == 1 ? "a" : "s", 'y', 't', dslist, dslnam, nvar, slist, true, 'y', bcomp, scomp, mmline, stvaav,
                mmnst, numst, stnam, dvcnin, vcnind, dvcstn, vcstn, kListCommandLoopMaxArgs, arg, remord, dvord, vord,
                nvch, ssinav, ssz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp,
                nssmp, ssmp, errmes);
        } else if (pos == 8) {
          chhlp(line, startp, bname, sname, 8, legcom, errmes);
        } else {
          say(R"(\\n This is not one of the expected commands.)");
          if (!isrec) {
            errmes = "E-Unexpected input in non-recovery mode";
            termination::error_stop(kListCommandLoopName, errmes, termination::inp_non_recov_err_id);
            return;
          }
          say(" Do you want a list of the legal commands?   [Y/n] ");
          char answer = ' ';
          ansck(answer, "yn ", errmes);
          // A blank answer counts as yes.
          if (answer != 'n') chhlp("? ", 2, bname, sname, 8, legcom, errmes);
        }
        continue;
      }
    }
    // Reached by f and an accepted q, whose break leaves just the switch; the other commands use
    // continue to return to the prompt.
    break;
  }

  // This overwrites the offsets in slist from position 1 on, so no command may run after it.
  ssctl('y', dsset, stsset, sset, nvar, ncomp, nvar, 0, scomp, dslist, dslnam, 0, slist, tslist, errmes);
  nchosn = 0;
  // tslist cannot serve as the total, since a variable chosen whole adds nothing to the list: "a
  // p" alone gives nchosn 2 and tslist 0.
  for (std::int32_t i = 1; i <= nvar; ++i) nchosn += scomp(i);
}
