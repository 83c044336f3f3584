/*
 * Chooses components of one variable in three phases: find the variable, check the whole request,
 * then mark and finish the letters. The checks run before the first write to subset, so a refusal
 * can simply return. Marking puts a temporary letter on the chosen columns, and a later scan turns
 * those marks into final letters while it prints the list. Bad input ends in input_error, which
 * returns in recovery mode; broken arguments or letters go through stop.
 */
#include "solver/model/components/cai1v2.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/kxcnta.h"
#include "solver/print/prcmp.h"
#include "solver/model/sh0x.h"
#include "solver/base/run_control.h"

namespace {

constexpr char kRname[] = "CAI1V2";

// The message goes into errmes first because error_stop takes its text from there. The throw keeps
// the noreturn promise, since running off the end of such a function is undefined behaviour.
[[noreturn]] void stop(std::string_view message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(kRname, errmes.view(), termination::kInternalError);
  throw std::logic_error("error_stop returned");  // this code never returns
}

}  // namespace

void cai1v2(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc, std::string_view ssdesc, std::int32_t,
            std::int32_t skbset, rt::farray_view<char, 1> bigset, std::int32_t, std::int32_t sksset,
            rt::farray_view<char, 1> subset, std::string_view vname, std::string_view which, char newval,
            char tmpval, std::int32_t& vnum, std::int32_t, std::int32_t skcomp, std::int32_t number,
            rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval, rt::farray_view<std::int32_t, 1> bgcomp,
            rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew,
            bool levok, rt::text_array_view cvclvn, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, bool knowseteltinfo, std::int32_t mmnst,
            rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, bool knowcmdpos,
            std::int32_t cmdnum, std::int32_t cmdpos, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  const std::string_view wh = rt::trim(which);
  if (wh != "a" && wh != "s") stop("E-Unexpected WHICH", errmes);
  const bool all = wh == "a";
  doneok = false;
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  // The listing below is built in an ftext of 80 characters, so 80 passes and 81 stops.
  if (llinew > 80) stop("E-LINE not long enough", errmes);
  const std::string_view ssd = rt::trim(ssdesc);
  if (ssd.size() > 80) stop("E-SSDSC2 not long enough", errmes);
  const std::string_view bsd = rt::trim(bsdesc);

  // All three conditions must hold: "shocked" with tmpval '?' but newval 'y' is a plain choice
  // that ends in the letter 'y'.
  const bool shockmark = ssd == "shocked" && tmpval == '?' && (newval == 'a' || newval == 't');
  const std::string desc = shockmark ? (newval == 'a' ? "\"ashocked\"" : "\"tshocked\"") : std::string(ssd);
  const char final_letter = newval == 'a' ? 'A' : 'T';

  // The end of an input error: a stop outside recovery mode.
  auto input_error = [&]() {
    bool isrec = false;
    kxrec(isrec, errmes);
    if (!isrec) termination::error_stop(kRname, errmes.view(), termination::kUnexpectedInput);
  };

  bool found = false;
  gicfd(vname, nvar, vnam, 1, nvar, found, vnum, errmes);
  // Level names share their index with vnam, so vnum means the same variable either way. Messages
  // take the name from vnam, so one found as "R_L" is reported as "r".
  if (!found && levok) gicfd(vname, nvar, cvclvn, 1, nvar, found, vnum, errmes);
  if (!found) {
    kx_output::kx_to_out_3('t', 0, " '", rt::trim(vname), "' is not one of the variables.");
    return input_error();
  }
  const std::string name(rt::trim(vnam(vnum).view().substr(0, 15)));
  const std::int32_t count = ncomp(vnum);
  const std::int32_t base = colbf(vnum);
  // The sum is widened to 64 bits so that a large skip cannot overflow. With skbset 0 and colbf 3,
  // component 2 is column 5.
  auto big_letter = [&](std::int32_t c) { return bigset(std::int64_t{skbset} + base + c); };
  auto sub_letter = [&](std::int32_t c) -> char& { return subset(std::int64_t{sksset} + base + c); };

  // A refusal leaves every letter and count as it was.
  auto point_at_statement = [&]() {
    if (!iscmdf || !knowcmdpos) return;
    // The sign of the stored start is dropped: 1 or -1 with cmdpos 4 gives text position 5.
    const std::int32_t at = std::abs(kxcm::cmst(cmdnum)) + cmdpos;
    cmsep("sm", kxcm::mmcm, cmdnum, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, at, kxcm::cmch, errmes);
  };
  auto refuse = [&]() {
    kx_output::kx_to_out_3('t', 0, " (No change made to components of '", name, "'.)");
    input_error();
  };
  auto only_has = [&]() {
    kx_output::kx_to_out_5('t', 0, " Variable '", name, "' only has ", std::to_string(count), " components.");
  };

  if (chkbig && bgcomp(vnum) == 0) {
    // With nothing in the big set, an "a" request still passes, and chooses nothing, if the
    // variable has no components, for "summed over", or for "shocked" while sh0xok is set. An "s"
    // request with number 0 passes too.
    const bool nothing_asked =
        all && (count == 0 || ssd == "summed over" || (ssd == "shocked" && sh0x.sh0xok));
    if ((!all && number >= 1) || (all && !nothing_asked)) {
      point_at_statement();
      kx_output::kx_to_out_5('t', 0, R"(\\n No components of ')", name, "' are ", bsd, ".");
      kx_output::kx_to_out_3('t', 0, " Hence none can be chosen to be ", ssd, ".");
      return refuse();
    }
  }

  if (!all) {
    if (number > count) {
      point_at_statement();
      kx_output::kx_to_out_3('t', 0, R"(\\n The number of components nominated ()", std::to_string(number),
                             ") is out of range.");
      only_has();
      return refuse();
    }
    // The full list is checked before marking begins. With entries 2 and 0, component 2 passes, 0
    // is refused, and component 2 keeps its letter.
    for (std::int32_t k = 1; k <= number; ++k) {
      const std::int32_t c = comps(skcomp + k);
      if (c < 1 || c > count) {
        point_at_statement();
        kx_output::kx_to_out_3('t', 0, R"(\\n Component number )", std::to_string(c), " chosen is out of range.");
        only_has();
        return refuse();
      }
      if (chkbig && big_letter(c) != bigval) {
        point_at_statement();
        if (knowseteltinfo) {
          rt::ftext<200> text;
          std::int32_t lchar = 0;
          kxcta2(vnum, c, nvar, nvar, vnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true,
                 text, lchar, errmes);
          kx_output::kx_to_out_6('t', 0, R"(\\n )", text.view().substr(0, static_cast<std::size_t>(lchar)),
                                 " [this is component number ", std::to_string(c), R"(] is not\\b )", bsd);
        } else {
          kx_output::kx_to_out_6('t', 0, R"(\\n Component number )", std::to_string(c), " of variable '", name,
                                 R"(' is not\\b )", bsd);
        }
        kx_output::kx_to_out_3('t', 0, "  and so it cannot be chosen to be ", ssd, ".");
        return refuse();
      }
    }
  }

  // Marking: the chosen components get the temporary mark.
  notnew = 0;
  std::int32_t nchosen = 0;
  std::int32_t nnew = 0;  // newly shocked, in shock-mark mode
  const std::int32_t ncand = all ? count : number;
  // Entries in comps must differ from one another: nchosen counts entries while the listing counts
  // columns, and in shock-mark mode a second visit would meet '?' and stop.
  for (std::int32_t k = 1; k <= ncand; ++k) {
    const std::int32_t c = all ? k : comps(skcomp + k);
    // The big letter is read before the same component's subset letter is written, which lets
    // bigset and subset be one array.
    if (chkbig && big_letter(c) != bigval) continue;
    char& letter = sub_letter(c);
    if (letter == newval) ++notnew;
    if (!shockmark) {
      letter = tmpval;
    } else if (newval == 't' && letter == 'a') {
      // The test against newval above missed this case: a component with letter 'a' counts as
      // already chosen when newval is 't'.
      ++notnew;
      letter = '+';
    } else if (letter == 'n') {
      letter = tmpval;
      ++nnew;
    } else if (letter == 'a' || letter == 't' || letter == 'y') {
      letter = '+';
    } else {
      // The upper-case letters this mode leaves are not accepted here, so they must be back in
      // lower case before the component is chosen again.
      stop("E-Unexpected SUBSET case 0", errmes);
    }
    ++nchosen;
  }

  // Letters n, a, y chosen with newval 't' get the marks ?, +, +, so nnew is 1 and sscomp rises by
  // 1.
  sscomp(vnum) += shockmark ? nnew : nchosen - notnew;
  if (all && chkbig && nchosen != bgcomp(vnum)) stop("E-BGCOMP,BIGSET,BIGVAL problem", errmes);

  // The mark becomes the letter for good.
  auto finish = [&](char& letter) {
    if (!shockmark) {
      letter = newval;
    } else if (letter == tmpval) {
      letter = 'N';
    } else if (letter == '+') {
      letter = final_letter;
    } else {
      stop("E-Unexpected SUBSET case 1", errmes);
    }
  };
  if (nchosen == count) {
    kx_output::kx_to_out_5('t', 0, " (All components of '", name, R"(' chosen to be\\b )", desc, ".)");
    for (std::int32_t c = 1; c <= count; ++c) finish(sub_letter(c));
  } else {
    rt::ftext<80> line;
    bool islast = false;
    std::int32_t last = 0, rngst = 0, curend = 0;
    std::int32_t nlisted = 0;
    // Scanning by column prints the list in ascending order, so entries 3, 2 come out as 2-3.
    // Chosen columns are known by their mark alone, so tmpval must not already stand on an
    // unchosen component of this variable.
    for (std::int32_t c = 1; c <= count; ++c) {
      char& letter = sub_letter(c);
      if (letter != tmpval && !(shockmark && letter == '+')) continue;
      finish(letter);
      if (nlisted == 0) {
        kx_output::kx_to_out_5('t', 0, " (The following components of '", name,
                               R"(' have been chosen to be\\b )", desc, " :");
      }
      ++nlisted;
      kxlstc(0, llinew, line, true, c, islast, last, rngst, curend, errmes);
    }
    // The closing call, with false and component 0, lets kxlstc write what it still holds from the
    // calls in the loop.
    kxlstc(0, llinew, line, false, 0, islast, last, rngst, curend, errmes);
    tsteqi(nlisted, nchosen, "E 1 320", errmes);
    if (nchosen == 0) {
      kx_output::kx_to_out_5('t', 0, " (Zero components of '", name, R"(' have been chosen to be\\b )", desc, ".)");
    }
  }
  if (notnew > 0) {
    kx_output::kx_to_out_5('t', 0, R"(\\n ()", std::to_string(notnew), " of these components were already ", desc,
                           ".)");
  }
  nadd = nchosen - notnew;
  doneok = true;
}
