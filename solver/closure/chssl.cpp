/*
 * Runs a command loop that marks components as chosen, one status letter per component, and turns
 * the letters into a pointer list when the loop ends. Commands that stand alone on a line are
 * handled first; "a", "s" and "?" may carry more text and go through a word lookup. The marking
 * commands share the letters in sset, the counts in scomp and the offsets in slist, so these must
 * be set up before the first command. Both finishing and quitting pass through the final
 * conversion.
 */
#include "solver/closure/chssl.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/chsvs.h"
#include "solver/closure/component_listing.h"
#include "solver/closure/pointer_lists.h"
#include "solver/model/components/chasl.h"
#include "solver/model/components/interactive_choice.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/run_control.h"

namespace {

// Size of the input buffer, and so the upper limit for mmline.
constexpr std::int32_t kLineMax = 200;
constexpr std::int32_t kListWidth = 79;
constexpr std::int32_t kMaxArgs = 15;

// A line that is one letter (either case) and nothing else but blanks.
char single_letter(std::string_view line) {
  // "F" and "f  " give 'f', but " c" and "f now" give a blank and go on to the word lookup. The
  // cast to unsigned char is needed because tolower is undefined for negative values other than
  // EOF.
  if (line.empty() || line[0] == ' ' || rt::len_trim(line) != 1) return ' ';
  return static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
}

}  // namespace

void chssl(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vname,
           rt::farray_view<std::int32_t, 1> bcomp, std::int32_t dblist, rt::farray_view<std::int32_t, 1> blist,
           std::int32_t dbset, std::int32_t stbset, rt::farray_view<char, 1> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, rt::farray_view<std::int32_t, 1> scomp,
           std::int32_t dslist, std::string_view dslnam, rt::farray_view<std::int32_t, 1> slist, std::int32_t& tslist,
           std::int32_t dsset, std::int32_t stsset, rt::farray_view<char, 1> sset, std::int32_t mmline, bool stvaav,
           std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t dvcnin,
           rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
           bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHSSL");
  rt::farray<rt::ftext<1>, 1> legcom(8);
  // legcom is filled in this same order, so a position found there also indexes letters, less one.
  // Keep the two in step.
  const char letters[] = {'a', 's', 'w', 'f', 'q', 'm', 'c', '?'};
  for (std::int32_t k = 1; k <= 8; ++k) legcom(k) = std::string_view(&letters[k - 1], 1);

  // Without remord the caller's nvch is not reset here.
  if (remord) nvch = 0;
  if (stvaav) tstlei(nvar, dvcnin, "E 1 95", errmes);
  bool isrec = false;
  kxrec(isrec, errmes);
  // The view handed to the reader is mmline long, so a larger value would reach past the end of
  // buffer.
  if (mmline > kLineMax) {
    errmes = "E-Variable LINE not long enough";
    termination::error_stop("CHSSL", errmes.view(), termination::kInternalError);
    return;
  }
  std::int32_t ncol = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) ncol += ncomp(i);
  // While the loop runs, slist(1..nvar) hold where each variable's letters start.
  incpar(nvar, dslist, dslnam, errmes);
  // The offsets count from 0: component counts 4, 1, 1, 2 give 0, 4, 5, 6, so the last variable
  // owns letters 7 and 8 when the letters start at position 1. With no variables there is no
  // slist(1) to set.
  if (nvar >= 1) slist(1) = 0;
  for (std::int32_t i = 1; i < nvar; ++i) slist(i + 1) = slist(i) + ncomp(i);
  ssltc('y', 'n', bcomp, blist, ncomp, ncol, nvar, dblist, dbset, stbset, bset, errmes);
  quit = false;
  // The fill below writes up to stsset + ncol - 1, so that position has to lie within dsset. Eight
  // components from position 1 need a capacity of 8.
  tstlei(stsset + ncol - 1, dsset, "E 1 110", errmes);
  for (std::int32_t k = stsset; k <= stsset + ncol - 1; ++k) sset(k) = 'n';
  // Counts of zero match the letters just set to 'n'; the two must agree throughout the loop.
  for (std::int32_t i = 1; i <= nvar; ++i) scomp(i) = 0;

  std::array<std::int32_t, kMaxArgs> argwork{};
  const rt::farray_view<std::int32_t, 1> arg(argwork.data(), kMaxArgs);
  rt::ftext<kLineMax> buffer;
  for (;;) {
    kx_output::kx_to_out_1('t', 0, R"(\\n > Next command (or ? for help))");
    // Blanked each time round so that nothing of a longer earlier line can be left behind a
    // shorter one.
    buffer.blank();
    kxincs(rt::text_ref(buffer.data(), static_cast<std::size_t>(mmline)), errmes);
    const std::string_view line = buffer.view().substr(0, static_cast<std::size_t>(mmline));
    const char one = single_letter(line);
    if (one == 'm') {
      std::int32_t nfound = 0;
      // The start positions go in less one because the offsets in slist begin at 0.
      chsvs(bname, sname, nvar, vname, ncomp, slist, mmnst, stnam, bcomp, scomp, kListWidth, dbset, stbset - 1, bset,
            dsset, stsset - 1, sset, vcnind, dvcstn, vcstn, kMaxArgs, 0, arg, nfound, remord, dvord, vord, nvch, true,
            'y', errmes);
      continue;
    }
    if (one == 'w') {
      whichc(0, nvar, vname, ncomp, bcomp, dblist, dblist, blist, bname, mmline, errmes);
      continue;
    }
    if (one == 'c') {
      // The chosen set is listed from its letters, since slist holds offsets and not yet a
      // component list.
      chwch(0, nvar, vname, ncomp, scomp, dsset, stsset - 1, sset, sname, 'y', kListWidth, errmes);
      continue;
    }
    if (one == 'f') break;
    if (one == 'q') {
      // Outside recovery mode "q" takes effect at once. In it, an answer other than 'y' returns to
      // the prompt with the choices kept.
      if (isrec) {
        kx_output::kx_to_out_1('t', 0, R"(\\n Are you sure [y/n] ?   )");
        char sure = ' ';
        ansck(sure, "yn", errmes);
        if (sure != 'y') continue;
      }
      // What was chosen so far is still converted and counted below, so nchosn can be above 0
      // here; the caller has to look at quit.
      quit = true;
      break;
    }
    bool found = false;
    std::int32_t tstart = 0, tend = 0;
    kxgnwl(line, 1, found, tstart, tend, errmes);
    // A blank line has no word and simply brings the prompt back.
    if (!found) continue;
    // tstart and tend count from 1 and tend is inclusive, hence the -1 and +1. The arguments begin
    // at startp, just after the word.
    std::string comm(line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1)));
    const std::int32_t startp = tend + 1;
    // A first word such as "?a" is taken as plain "?".
    if (comm[0] == '?') comm = "?";
    std::int32_t pos = 0;
    gicfd(comm, 8, legcom, 1, 8, found, pos, errmes);
    // A blank stands for a word not found. Like "f" or "m" with more text after it, it falls
    // through to the message below.
    const char command = found ? letters[pos - 1] : ' ';
    if (command == 'a' || command == 's') {
      chasl(line, startp, nvar, ncomp, vname, slist, bname, sname, dbset, stbset - 1, bset, dsset, stsset - 1, sset,
            std::string_view(&letters[pos - 1], 1), 'y', 't', dslist, dslnam, nvar, slist, true, 'y', bcomp, scomp,
            kListWidth, stvaav, mmnst, numst, stnam, dvcnin, vcnind, dvcstn, vcstn, kMaxArgs, arg, remord, dvord, vord,
            nvch, ssinav, ssz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp,
            nssmp, ssmp, errmes);
      continue;
    }
    if (command == '?') {
      chhlp(line, startp, bname, sname, 8, legcom, errmes);
      continue;
    }
    // Not a command, or a one-letter command with more on its line.
    kx_output::kx_to_out_1('t', 0, R"(\\n This is not one of the expected commands.)");
    if (!isrec) {
      errmes = "E-Unexpected input in non-recovery mode";
      termination::error_stop("CHSSL", errmes.view(), termination::kUnexpectedInput);
      return;
    }
    kx_output::kx_to_out_1('t', 0, " Do you want a list of the legal commands?   [Y/n] ");
    char want = ' ';
    ansck(want, "yn ", errmes);
    // An empty answer counts as yes. The help call is given the line a user would have typed for
    // "?", with position 2 just after it.
    if (want == 'y' || want == ' ') chhlp("? ", 2, bname, sname, 8, legcom, errmes);
  }

  // Must wait until the loop is over, because it replaces the offsets in slist by the component
  // list.
  ssctl('y', dsset, stsset, sset, nvar, ncomp, nvar, 0, scomp, dslist, dslnam, 0, slist, tslist, errmes);
  nchosn = 0;
  // Summed from scomp, as tslist leaves out variables that are chosen whole.
  for (std::int32_t i = 1; i <= nvar; ++i) nchosn += scomp(i);
}
