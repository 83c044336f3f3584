/*
 * Rewrites the shocks of a run as markers against a base run, and ends runs that only analyse a
 * closure. ngssim_policy_shocks turns the closure and shocks of both runs into one letter per
 * condensed component, then walks the two letter arrays together to build new counts, list and
 * values in the fvinc1 and fvinc5 globals. The base side comes from a Solution file named on the
 * Command file and has to be cut down from condensed-plus-backsolved to condensed variables first.
 * ngssim_end_analyse_closure marks and closes this run's own Solution file, then leaves through
 * the same error stop as the faults.
 */
#include "solver/output/analyse_closure.h"
#include "solver/base/unit_io.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/closure/environment_file.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/closure/pointer_lists.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/nglg1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/output/end_of_run.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

constexpr char kAnalyseClosureName[] = "NGSSIM";

// Puts the message in the caller's buffer before stopping. The throw is there so that control
// cannot come back from a function declared noreturn, even if error_stop did return.
[[noreturn]] void analyse_closure_stop(const std::string& message, std::int32_t code, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kAnalyseClosureName, message, code);
  throw std::logic_error("error_stop returned");
}

// A message a reader left in the buffer ends the run with that message.
void stop_on_error(rt::text_ref errmes) {
  // Only a leading "E" counts as an error, so an empty buffer or other text lets the run go on.
  if (errmes.view().substr(0, 1) == "E")
    analyse_closure_stop(std::string(errmes.trimmed()), termination::user_err_id, errmes);
}

using ints = rt::farray<std::int32_t, 1>;

// Letters "y" exogenous unshocked, "s" shocked, "n" endogenous over the
// components of the condensed variables, from an exogenous and a shocked list.
rt::farray<char, 1> status_letters(std::int32_t ncol, rt::farray_view<std::int32_t, 1> excmp,
                                   rt::farray_view<std::int32_t, 1> exlst, rt::farray_view<std::int32_t, 1> shcmp,
                                   rt::farray_view<std::int32_t, 1> shlst, rt::text_ref errmes) {
  // Each ssltc call gives its own letter to the components its counts and list select and 'n' to
  // the others.
  const std::int32_t numcvc = fvinc1::numcvc, mmlist = fvinc5::mmlist;
  rt::farray<char, 1> letters(std::max(ncol, 1)), shocked(std::max(ncol, 1));
  ssltc('y', 'n', excmp, exlst, fvinc1::cvcncp, ncol, numcvc, mmlist, letters.size(), 1, letters, errmes);
  ssltc('s', 'n', shcmp, shlst, fvinc1::cvcncp, ncol, numcvc, mmlist, shocked.size(), 1, shocked, errmes);
  // Laid over the exogenous letters afterwards, so a component that is both exogenous and shocked
  // ends as 's'.
  for (std::int32_t k = 1; k <= ncol; ++k)
    if (shocked(k) == 's') letters(k) = 's';
  return letters;
}

// The base run's file name from the Command file, "<cmf>" replaced and a
// Solution-file suffix removed.
rt::ftext<512> base_file_name(std::string_view sufsln, rt::text_ref errmes) {
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  bool found = false;
  rt::ftext<512> name;
  if (iscmdf) {
    std::int32_t ival = 0;
    float rval = 0;
    cmpsc("base analyse-closure file =", "c", 5, found, name.ref(), ival, rval, kxcm::mmcmch, kxcm::cmch,
          kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
  }
  // Reached both without a Command file and with one that lacks the statement, so the two cases
  // end with the same message.
  if (!found) {
    kx_output::kx_to_out_5('t', 0, " %% Expect statement of the form ", "\"", "base analyse-closure file = * ;", "\"",
                           "   but did not find one on the Command file.");
    analyse_closure_stop("E-Base analyse-closure file not specified", termination::user_err_id, errmes);
  }
  // With Command file pol.cmf, "<cmf>base.sl4" becomes "polbase.sl4" here and loses its suffix in
  // the next call; the opening call is given the suffix separately.
  ngecmf(name.ref(), errmes);
  kxomsf(name.ref(), sufsln, errmes);
  return name;
}

}  // namespace

// Works in three stages: letters for this run, the base file read and checked, then the new
// shocks. The counts, list and values are replaced in place, so whatever is needed from the old
// ones has to be taken or read before it is overwritten.
void ngssim_policy_shocks(std::int32_t texlst, std::int32_t& tshlst, std::int32_t& tshock, rt::text_ref errmes) {
  kx_callinfo::scope ci(kAnalyseClosureName);
  const std::int32_t numcvc = fvinc1::numcvc, numbvc = fvinc1::numbvc, mmlist = fvinc5::mmlist;
  std::int32_t ncol = 0, mmcomp = 1;
  // ncol is the length of both letter arrays; mmcomp, the largest component count of any variable,
  // gives the size of the reader's work list.
  for (std::int32_t i = 1; i <= numcvc; ++i) ncol += fvinc1::cvcncp(i), mmcomp = std::max(mmcomp, fvinc1::cvcncp(i));
  for (std::int32_t i = 1; i <= numbvc; ++i) mmcomp = std::max(mmcomp, fvinc1::bvcncp(i));
  (void)texlst;
  // Must come before the final loop, which overwrites the shcomp and shlst these letters are made
  // from.
  const rt::farray<char, 1> here =
      status_letters(ncol, fvinc1::excmp, fvinc5::exlst, fvinc1::shcomp, fvinc5::shlst, errmes);

  // The base run's closure, shocked components and shock values.
  std::int32_t un = 0;
  kxuni2("new", un, "BASSLU", errmes);
  rt::ftext<8> sufsln;
  std::int32_t lsuf = 0;
  kxsuf("sln", sufsln.ref(), lsuf, errmes);
  const std::string suffix(sufsln.trimmed());
  rt::ftext<512> name = base_file_name(suffix, errmes);
  rt::ftext<512> opened;
  bool ok = false;
  opflps(un, "old", "unformatted", name.trimmed(), suffix, opened.ref(), ok, errmes);
  if (!ok) analyse_closure_stop("E-Cannot open Base analyse-closure file", termination::user_err_id, errmes);

  ints bexcmp(std::max(numcvc, 1)), bendcmp(std::max(numcvc, 1)), bcvcncp(std::max(numcvc, 1));
  ints bexlst(std::max(mmlist, 1)), bendlst(std::max(mmlist, 1)), cmplst(mmcomp);
  rt::farray<rt::ftext<15>, 1> bcvcnam(std::max(numcvc, 1));
  rt::ftext<8> model;
  rt::ftext<60> modid;
  std::int32_t versn = 0, numcvcfile = 0, btexlst = 0, btndlst = 0;
  rdensl(un, false, numcvcfile, numcvc, mmcomp, cmplst, model.ref(), versn, modid.ref(),
         rt::text_array_view(bcvcnam), bcvcncp, bexcmp, bendcmp, mmlist, "MMLIST", btexlst, bexlst, btndlst,
         bendlst, false, errmes);
  // The reader reports through errmes, so this has to precede any use of what it read.
  stop_on_error(errmes);
  // The markers compare component by component: the base file must hold
  // this model's condensed variables.
  bool same = numcvcfile == numcvc;
  // Starting from the count test, the loop ends before it compares any sizes if the numbers of
  // variables differ.
  for (std::int32_t i = 1; same && i <= numcvc; ++i) same = bcvcncp(i) == fvinc1::cvcncp(i);
  if (!same)
    analyse_closure_stop(
        "E-Base analyse-closure file " + std::string(opened.trimmed()) + " has other condensed variables",
        termination::user_err_id, errmes);

  ints shck(std::max(numbvc, 1)), shcl(std::max(mmlist, 1));
  std::int32_t tshcl = 0;
  rptrd(un, "SHCK", true, "ha", numbvc, fvinc1::bvcncp, shck, tshcl, mmlist, "MMLIST", shcl, errmes);
  stop_on_error(errmes);
  ints bshcmp(std::max(numcvc, 1));
  std::int32_t kcvc = 0, kbvc = 0, nbase = 0;
  // The base shock counts cover condensed and backsolved variables in model order. kbvc follows
  // that numbering and kcvc the condensed one: statuses c, b, c with counts 2, 0, 1 give bshcmp 2,
  // 1 and nbase 3.
  for (std::int32_t v = 1; v <= nbngcom1::numvc; ++v) {
    const char st = nbngcom1::vcstat(v);
    if (st != 'c' && st != 'b') continue;
    if (++kbvc > numbvc) analyse_closure_stop("E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
    if (st == 'b') {
      // A backsolved variable is never shocked; entries for one would put
      // the list out of step with the condensed variables.
      if (shck(kbvc) != 0)
        analyse_closure_stop(
            "E-Base analyse-closure file " + std::string(opened.trimmed()) + " shocks a backsolved variable",
            termination::user_err_id, errmes);
      continue;
    }
    if (++kcvc > numcvc) analyse_closure_stop("E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
    bshcmp(kcvc) = shck(kbvc);
    nbase += shck(kbvc);
  }
  // Both counters must end exactly at their totals, or later variables would have been paired with
  // the wrong counts.
  if (kcvc != numcvc) analyse_closure_stop("E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
  if (kbvc != numbvc) analyse_closure_stop("E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);

  rt::farray<float, 1> bshock(std::max(nbase, 1));
  // Without base shocks there are no values to fetch, so SHOC is not read at all and bshock keeps
  // one unused element.
  if (nbase > 0) {
    rt::ftext<70> lname;
    getrmc(un, "SHOC", {bshock.data(), static_cast<std::size_t>(bshock.size())}, nbase, 1, nbase, 1, lname.ref(),
           errmes);
    stop_on_error(errmes);
  }
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);

  // shcl can be used as read: backsolved variables were required to have no shocks, so they have
  // no entries in it.
  const rt::farray<char, 1> base = status_letters(ncol, bexcmp, bexlst, bshcmp, shcl, errmes);

  // The new shocks, variable after variable.
  std::vector<float> values;
  // khere and kbase count shocked components and so index the two value arrays. k runs over all
  // condensed components, pos is the last entry written to shlst, and lend the last one to be
  // kept.
  std::int32_t khere = 0, kbase = 0, lend = 0, pos = 0, k = 0;
  bool partly = false;
  tshlst = 0;
  for (std::int32_t i = 1; i <= numcvc; ++i) {
    const std::int32_t ncp = fvinc1::cvcncp(i);
    std::int32_t nnew = 0;
    // Goes back to the end of the kept entries, so the list of a variable that turned out wholly
    // shocked or unshocked is overwritten by the next one.
    pos = lend;
    for (std::int32_t c = 1; c <= ncp; ++c) {
      const char b = base(++k), h = here(k);
      // Both counters move before any component is skipped. A base shock on a component that is
      // endogenous here still uses up its value, and missing it would shift all later ones.
      if (h == 's') ++khere;
      if (b == 's') ++kbase;
      float value = 0;
      if (h == 'n' || (h == 'y' && b == 'y')) continue;
      if (h == 'y') {
        // The base value marks a shock only the base run had; 111 marks a component endogenous
        // there and exogenous here.
        value = b == 's' ? bshock(kbase) : 111.0F;
      } else {
        // The old shock is still intact here because new values are gathered apart. Base letters y
        // y s s n n against y s y s y s skip component 1 and give its own 2.5, the base's 30, then
        // 333, 111 and 222.
        value = b == 'y' ? fvinc5::shock(khere) : b == 's' ? 333.0F : 222.0F;
      }
      ++nnew;
      values.push_back(value);
      // Room is needed even for a wholly shocked variable, whose entries are written first and
      // dropped later.
      incpar(pos + 1, mmlist, "MMLIST", errmes);
      fvinc5::shlst(++pos) = c;
    }
    fvinc1::shcomp(i) = nnew;
    // Only a partly shocked variable keeps its entries; a full one is described by its count
    // alone. In the example above 5 of 6 components are shocked, so entries 2 to 6 stay.
    if (nnew > 0 && nnew < ncp) {
      lend = pos;
      partly = true;
    }
  }
  if (partly) tshlst = lend;
  // Room for the values is tested before the first one is stored in fvinc5::shock.
  incpar(static_cast<std::int32_t>(values.size()), fvinc5::mmshk, "MMSHK", errmes);
  tshock = static_cast<std::int32_t>(values.size());
  for (std::int32_t n = 1; n <= tshock; ++n) fvinc5::shock(n) = values[static_cast<std::size_t>(n - 1)];
}

void ngssim_end_analyse_closure(std::int32_t slnun, rt::text_ref errmes) {
  kx_callinfo::scope ci(kAnalyseClosureName);
  rt::farray<rt::ftext<1>, 1> yes(1);
  yes(1) = "y";
  // Has to be written while the file is still open, as the next call closes it.
  putcv(slnun, "ANCL", rt::text_array_view(yes), 1, 1, 1, 1, "This is an analyse-closure Solution file", errmes);
  clseq(slnun, "keep", errmes);
  // The unit is closed by now, so the flag must no longer say that the Solution file is open.
  nglg1.slnop = false;
  keep_solution_file();
  // The run's files are what it was asked for, though it ends with an
  // error: they take their names (the files still open at their close).
  std::string why;
  // A failure here is only reported; the run still goes on to its closing message and the final
  // stop.
  if (rt::end_of_run_outputs(true, why) != 0) kx_output::kx_to_out_1('t', 0, " %% " + why);
  const char* word = nganalpolclosure.analysepolclosure != 0 ? "policy-closure-analyse" : "analyse-closure";
  kx_output::kx_to_out_9('t', 0, R"(\\n %% Have now completed the )", "\"", "simulation = ", word, " ;", "\"",
                         R"( case.\\n  Are about to end with a fatal error.\\n )",
                         R"( You should be able to load the SL4 and SLC files into Tessary.\\n )",
                         "Good luck with sorting out your closure problem! ");
  // The run ends with the user error code although its files are complete, so a caller sees a
  // failure exit after a successful analysis too.
  analyse_closure_stop("E-Solution contains closure and zero endogenous values", termination::user_err_id, errmes);
}
