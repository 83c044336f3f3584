/*
 * Gets a file name from the caller or the dialogue, completes it with a suffix and hands it to
 * opsfpn. All the work is in opsfl, a loop that tries one name per turn; the other routines call
 * it with fixed arguments and drop the values their callers do not need. After a failure the loop
 * either stops the run, returns with `openok` false or asks for another name. The name last tried
 * stays in `usnam`, with its length in `lusnam`.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/base/run_control.h"

namespace {

void kxopsfl_out_t(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

// Compares two words without regard to letter case; they must have the same length. The casts are
// needed because std::tolower is undefined for negative char values.
bool kxopsfl_same_word(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(given[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

}  // namespace

// ---- Prompted opening ----------------------------------------------------

void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, std::int32_t dsrecl,
           std::int32_t& acrecl, rt::text_ref usnam, std::int32_t& lusnam, bool ftfail, bool& openok,
           rt::text_ref errmes, bool creation) {
  static constexpr char kRname[] = "OPSFL ";
  kx_callinfo::scope ci(kRname);
  // The results are set before any exit, so a return without an opened file leaves defined values.
  usnam.blank();
  lusnam = 1;
  openok = false;
  bool offer_default = offdef;
  std::size_t ls = appsuf ? static_cast<std::size_t>(nlfnam(suffix, 0, errmes)) : 0;
  // Without `appsuf` the suffix argument is ignored, and callers pass a blank.
  std::string suf = appsuf ? std::string(suffix.substr(0, std::min(ls, suffix.size()))) : std::string();
  // The room in the caller's variable limits the completed name, suffix included.
  const std::size_t U = usnam.size();
  auto stop = [&](std::string_view mes, std::int32_t type) {
    errmes = mes;
    termination::error_stop(kRname, errmes, type);
  };

  for (;;) {
    std::string work;
    bool used_default = false;
    bool refused = false;
    if (knownm) {
      // A name from the caller is never cut: one that is too long stops the run, here or where the
      // suffix is added.
      std::size_t n = rt::len_trim1(name);
      if (n > 512) return stop("E-NAMEXS too short", termination::prog_err_id);
      work = std::string(name.substr(0, std::min(n, name.size())));
    } else {
      if (appsuf) {
        kxopsfl_out_t("\\\\n Input the full name (excluding suffix) of this file.");
        kxopsfl_out_t("  (The suffix '" + suf + "' will be appended automatically to your input.)");
      } else {
        kxopsfl_out_t("\\\\n Input the full name (INCLUDING suffix) of this file.");
      }
      rt::ftext<512> answer;
      if (offer_default) {
        std::size_t nd = rt::len_trim1(defnm);
        // Checked before the default is offered, so that accepting it cannot give a name that has
        // to be cut.
        if (appsuf && ls + nd > U) return stop("DEFNM plus SUFFIX too long", termination::prog_err_id);
        std::string dflt(defnm.substr(0, std::min(nd, defnm.size())));
        kxopsfl_out_t("   Enter a CARRIAGE-RETURN to use the name \\\\b'" + dflt + "'.");
        kxincs(answer.ref(), errmes);
        if (rt::len_trim(answer) == 0) {
          work = dflt;
          // Remembered for the end of the turn: a default that failed is not offered again.
          used_default = true;
        } else {
          work = answer.str();
        }
      } else {
        kxincs(answer.ref(), errmes);
        if (answer[0] == ' ') {
          kxopsfl_out_t(" Filenames should not begin with a blank character.");
          // A refused answer skips the opening and is then handled like a failed one, so it too
          // can stop the run or lead to the question for another name.
          refused = true;
        } else {
          work = answer.str();
        }
      }
    }

    if (!refused) {
      std::size_t nl = rt::len_trim1(work);
      // Makes sure that `nl` characters are there for the cuts below.
      if (work.size() < nl) work.resize(nl, ' ');
      std::string built;
      if (!appsuf) {
        if (knownm && nl > U) return stop("E-NAME too long", termination::prog_err_id);
        std::size_t k = std::min(nl, U);
        built = work.substr(0, k);
      } else {
        bool has_suffix = false;
        // For "MODEL2.SL4" and ".sl4", `nl` is 10 and `ls` 4; the tail ".SL4" matches, so the name
        // is kept as typed. Shorter names cannot hold the suffix and are not compared.
        if (nl >= ls) {
          std::string_view tail = std::string_view(work).substr(nl - ls, ls);
          has_suffix = kxopsfl_same_word(tail, suf);
        }
        if (has_suffix) {
          built = work.substr(0, nl);
        } else if (knownm) {
          if (nl + ls > U) return stop("E-NAME plus SUFFIX too long", termination::prog_err_id);
          built = work.substr(0, nl) + suf;
        } else if (U > ls) {
          // A typed name gives way to the suffix: with room for 20 and a suffix of 4, an answer of
          // 30 characters is cut to 16.
          std::size_t k = std::min(nl, U - ls);
          built = work.substr(0, k) + suf;
        } else {
          built = suf;
        }
      }
      lusnam = static_cast<std::int32_t>(built.size());
      usnam = built;
      // The stored name must have exactly the length reported. One that ends in a blank, or did
      // not fit, stops the run here.
      if (rt::len_trim(usnam.view()) != static_cast<std::size_t>(lusnam)) {
        return stop("E-Unexpected NLFNAM value", termination::prog_err_id);
      }
      // Only the first `lusnam` characters are passed, because opsfpn counts trailing blanks as
      // part of the name.
      opsfpn(unit, usnam.view().substr(0, static_cast<std::size_t>(lusnam)), status, ftype, dsrecl, acrecl, openok,
             errmes, creation);
      if (openok) return;
    }

    // Comes before any question: an essential file gets no second chance, even in recovery mode.
    if (ftfail) return stop("E-Unable to open an essential file", termination::user_err_id);
    bool isrec = false;
    // A separate message variable, so that `errmes` still holds the text of the failed opening
    // when error_stop receives it.
    rt::errmes_t qerr;
    kxrec(isrec, qerr);
    // Outside recovery mode the run stops, for a known name as well, since this test comes before
    // the one on `knownm`.
    if (!isrec) {
      termination::error_stop(kRname, errmes, termination::inp_non_recov_err_id);
      return;
    }
    // There is no one to ask about a name the caller fixed; the caller sees the failure in
    // `openok`.
    if (knownm) return;
    bool again = false;
    kxdfnm(again, errmes);
    if (!again) return;
    // A default that was not used stays on offer in the next turn.
    if (used_default) offer_default = false;
  }
}

void opapps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            rt::text_ref fname, bool& openok, rt::text_ref errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  // Asks for the name and appends the suffix; a failure does not stop a run in recovery mode, as
  // `ftfail` is false.
  opsfl(unit, false, " ", status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam, false, openok, errmes);
}

void opfile(std::int32_t unit, std::string_view status, std::string_view ftype, rt::text_ref fname, bool& openok,
            rt::text_ref errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  opsfl(unit, false, " ", status, ftype, false, " ", false, " ", 0, acrecl, fname, lusnam, false, openok, errmes);
}

void opcmfile(std::int32_t unit, rt::text_ref fname, bool& openok, rt::text_ref errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  // The last argument turns off the look for creation information, the one difference from opfile
  // with an existing text file.
  opsfl(unit, false, " ", "old", "formatted", false, " ", false, " ", 0, acrecl, fname, lusnam, false, openok, errmes,
        false);
}

void opflps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, rt::text_ref fname, bool& openok, rt::text_ref errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  // With `knownm` true nothing is asked; the suffix is added unless `namexs` already ends in it.
  opsfl(unit, true, namexs, status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam, false, openok, errmes);
}
