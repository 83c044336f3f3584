/*
 * Reads a command line word by word and chooses components of the variables it names. When which
 * is not "a", the components are asked for; otherwise a word is a bare argument list for chsvs, a
 * name with a list that clcmpa turns into component numbers, or a plain name that takes all
 * components. Except for the bare list, chai1v makes the choice and record then enters the
 * variable in vord. In recovery mode a rejected word is passed over, but a syntax error in an
 * argument list ends the command.
 */
#include "solver/model/components/chasl.h"

#include <stdexcept>
#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/chsvs.h"
#include "solver/model/components/clcmpa.h"
#include "solver/cmtext/clparse.h"
#include "solver/model/components/interactive_choice.h"
#include "solver/base/run_control.h"

namespace {

constexpr char kChaslName[] = "CHASL";
constexpr std::int32_t kMaxArgs = 15;
constexpr std::size_t kMaxName = 80;

// errmes is filled before error_stop takes its text from it, and the throw keeps control from
// running off the end of a noreturn function.
[[noreturn]] void chasl_stop(std::string_view message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(kChaslName, errmes.view(), termination::kInternalError);
  throw std::logic_error("error_stop returned");  // this code never returns
}

}  // namespace

void chasl(std::string_view line, std::int32_t startp, std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp,
           rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc,
           std::string_view ssdesc, std::int32_t dbset, std::int32_t skbset, rt::farray_view<char, 1> bigset,
           std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> subset, std::string_view which,
           char newval, char tmpval, std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp,
           rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval, rt::farray_view<std::int32_t, 1> bgcomp,
           rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew, bool stvaav, std::int32_t mmnst,
           std::int32_t numst, rt::text_array_view stnam, std::int32_t, rt::farray_view<std::int32_t, 1> vcnind,
           std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmarg,
           rt::farray_view<std::int32_t, 1> arg, bool remord, std::int32_t dvord,
           rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes) {
  kx_callinfo::scope ci(kChaslName);
  // arge below has room for kMaxArgs texts while clas is given mmarg as the limit, so the two must
  // agree: 15 passes, 16 stops.
  if (mmarg > kMaxArgs) chasl_stop("E-XMMARG too small", errmes);
  bool isrec = false;
  kxrec(isrec, errmes);
  const bool all = rt::trim(which) == "a";

  // The end of an input error: a stop outside recovery mode; in recovery
  // mode the command goes on with the next word.
  auto input_error = [&]() {
    if (!isrec) termination::error_stop(kChaslName, errmes.view(), termination::kUnexpectedInput);
  };
  auto record = [&](std::int32_t vnum) {
    // The caller owns vord and nvch, so the list may already hold entries. A variable is entered
    // once, in order of first choice: with 4, 7 in the list, recording 7 changes nothing and
    // recording 3 gives 4, 7, 3.
    if (!remord) return;
    for (std::int32_t k = 1; k <= nvch; ++k) {
      if (vord(k) == vnum) return;
    }
    if (nvch >= dvord) chasl_stop("E-DVORD is too small", errmes);
    vord(++nvch) = vnum;
  };
  auto cannot_process = [&](std::string_view word, std::string_view what) {
    kx_output::kx_to_out_4('t', 0, "Cannot process '", word, R"('.\\n )", what);
    input_error();
  };

  // Shared between the steps for one word: clas fills arge and narg, and clcmpa reads them before
  // the next word replaces them.
  rt::farray<rt::ftext<12>, 1> arge(kMaxArgs);
  std::int32_t narg = 0;
  // Reads the argument list that begins at position `from` of the line.
  // Gives the position after its ")" when it names something; 0 when the
  // command is to end, -1 when the word is to be passed over.
  auto read_args = [&](std::int32_t from, bool argeok) -> std::int32_t {
    bool syntok = false, argok = false, fndend = false;
    std::int32_t endpos = 0;
    clas("w", line.substr(static_cast<std::size_t>(from - 1)), mmnst, numst, stnam, argeok, mmarg, narg, arg, arge,
         syntok, argok, fndend, endpos, false, errmes);
    if (!syntok) {
      // Outside recovery mode the run ends here, so the message below belongs to recovery mode.
      input_error();
      kx_output::kx_to_out_1('t', 0, R"(\\n Ignoring the rest of this input line.)");
      return 0;
    }
    if (!argok) {
      input_error();
      return -1;
    }
    if (!fndend) chasl_stop("E-FNDEND should be TRUE", errmes);
    // endpos counts from the "(" at position from, starting at 1. With from 5 and the list "(c1)",
    // endpos is 4, the ")" stands at 8 and the result is 9.
    return from + endpos;
  };

  std::int32_t pos = startp;
  bool first = true;
  for (;;) {
    bool found = false;
    std::int32_t ws = 0, we = 0;
    kxgnwl(line, pos, found, ws, we, errmes);
    if (!found) {
      // Finding no word is an error on the first pass alone; after that it is the normal end of
      // the line.
      if (first) {
        kx_output::kx_to_out_1('t', 0, R"(\\n No variables specified. (No change made.))");
        input_error();
      }
      return;
    }
    first = false;
    // ws and we are 1-based and inclusive, so 7 and 9 give offset 6 and length 3.
    const std::string word(line.substr(static_cast<std::size_t>(ws - 1), static_cast<std::size_t>(we - ws + 1)));
    // Set at once so that a continue below goes on to the next word. The argument-list branches
    // move it on to just after the ")".
    pos = we + 1;
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool doneok = false;

    if (!all) {
      // "s": the components are asked for, then chosen.
      bool known = false;
      std::int32_t v = 0;
      // chgcn needs the component count, so the name is looked up first. An unknown name skips the
      // question and goes to chai1v with ncmp 0.
      gicfd(word, nvar, vnam, 1, nvar, known, v, errmes);
      std::int32_t ncmp = 0;
      if (known) {
        chgcn(word, ncomp(v), ssdesc, mmcomp, dname, skcomp, comps, llinew, ncmp, doneok, errmes);
        if (!doneok) {
          kx_output::kx_to_out_3('t', 0, " No change made to the variable '", word, "'.)");
          input_error();
          continue;
        }
      }
      chai1v(nvar, ncomp, vnam, colbf, bsdesc, ssdesc, dbset, skbset, bigset, dsset, sksset, subset, word, "s",
             newval, tmpval, vnum, mmcomp, skcomp, ncmp, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd, notnew,
             doneok, errmes);
      if (doneok) record(vnum);
      continue;
    }

    if (word.front() == '(') {
      // Every variable over exactly these argument sets.
      if (!stvaav) cannot_process(word, "Set name and/or variable argument info is not available.");
      // chsvs is given arg but not the texts in arge, so argeok is false here and true for a named
      // variable.
      const std::int32_t next = read_args(ws, false);
      if (next == 0) return;
      if (next < 0) continue;
      pos = next;
      std::int32_t nfound = 0;
      // chsvs receives vord and nvch itself, so this branch does not call record.
      chsvs(bsdesc, ssdesc, nvar, vnam, ncomp, colbf, mmnst, stnam, bgcomp, sscomp, llinew, dbset, skbset, bigset,
            dsset, sksset, subset, vcnind, dvcstn, vcstn, mmarg, narg, arg, nfound, remord, dvord, vord, nvch, chkbig,
            newval, errmes);
      if (nfound == 0) input_error();
      continue;
    }

    const std::size_t paren = word.find('(');
    if (paren != std::string::npos && paren > 0) {
      // A variable with an argument list: the components it names.
      if (!stvaav || !ssinav) cannot_process(word, "Set,subset and/or variable argument info is not available.");
      const std::string name = word.substr(0, paren);
      if (name.size() > kMaxName) chasl_stop("E-VNAME not long enough", errmes);
      // paren is a 0-based offset and ws a 1-based position, so their sum is the position of the
      // "(": ws 10 with "x(c1)" gives 11.
      const std::int32_t next = read_args(ws + static_cast<std::int32_t>(paren), true);
      if (next == 0) return;
      if (next < 0) continue;
      pos = next;
      std::int32_t ncmp = 0;
      bool argok = false, isinc = false;
      clcmpa(name, mmarg, narg, arg, arge, mmnst, numst, stnam, ssz, stelst, sttp, elad, nvar, vnam, vcnind, dvcstn,
             vcstn, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp, nssmp, ssmp, mmcomp, dname,
             skcomp, comps, ncmp, false, vnam, argok, isinc, errmes);
      if (!argok) {
        // Outside recovery mode a failure that gets back to this point counts as an internal
        // error; in recovery mode the word is dropped.
        if (!isrec) chasl_stop("E-CLCMPA error", errmes);
        continue;
      }
      chai1v(nvar, ncomp, vnam, colbf, bsdesc, ssdesc, dbset, skbset, bigset, dsset, sksset, subset, name, "s",
             newval, tmpval, vnum, mmcomp, skcomp, ncmp, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd, notnew,
             doneok, errmes);
      if (!doneok) {
        if (!isrec) chasl_stop("E-CHAI1V error", errmes);
        continue;
      }
      // Recorded before the test for repeats because the choice has already been made: in recovery
      // mode the repeat is reported and the variable stays in the list.
      record(vnum);
      if (notnew > 0) {
        kx_output::kx_to_out_3('t', 0, R"(\\n Some components of ')", name, "' have been specified more than once.");
        input_error();
      }
      continue;
    }

    // A variable name: all its components.
    chai1v(nvar, ncomp, vnam, colbf, bsdesc, ssdesc, dbset, skbset, bigset, dsset, sksset, subset, word, "a", newval,
           tmpval, vnum, mmcomp, skcomp, 0, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd, notnew, doneok,
           errmes);
    if (doneok) record(vnum);
  }
}
