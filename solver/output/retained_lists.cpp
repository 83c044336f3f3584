/*
 * Settles what the user says about a simulation before its Solution file is begun: two component
 * lists and the verbal description. Each entry point asks kxcmdf whether a Command file is in use
 * and then takes the Command-file route or the terminal route. The two choosers wrap cmchss and
 * chss, feeding them the module tables together with the sizes and work arrays held in
 * choice_tables. Counts and lists go back through `out`, while the numbers of list entries are
 * also published in fvinc5. A message starting with "E" after a chooser or description reader ends
 * the run.
 */
#include "solver/output/retained_lists.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/closure/choice_of_components.h"
#include "solver/closure/cmchss.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/verbal_description.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/base/run_control.h"

namespace {

constexpr char kRetainedListsName[] = "NGSSIM";
constexpr std::int32_t kRetainedListsLineLength = 80;

// The message is stored in errmes before the stop. The throw keeps the noreturn promise even if
// error_stop were to come back.
[[noreturn]] void retained_lists_stop(const std::string& message, std::int32_t code, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kRetainedListsName, message, code);
  throw std::logic_error("error_stop returned");
}

// A message a chooser or reader left in the buffer ends the run with it.
void retained_lists_stop_on_error(rt::text_ref errmes) {
  // substr(0, 1) of an empty buffer is empty, so no message means no stop. The text is copied into
  // a string because the stop assigns to the very buffer it was read from.
  if (errmes.view().substr(0, 1) == "E")
    retained_lists_stop(std::string(errmes.trimmed()), termination::user_err_id, errmes);
}

// The tables every choice is made over.
struct choice_tables {
  // The sizes are copied from the modules when the object is built, so fvinc1 and fvinc5 must be
  // set up first. Members are initialised in the order declared: mbncol has to stay above bset and
  // sset, which are sized from it.
  std::int32_t numbvc = fvinc1::numbvc;
  std::int32_t mmlist = fvinc5::mmlist;
  std::int32_t mbncol = std::max(fvinc5::mbncol, 1);
  rt::farray<char, 1> bset, sset;
  rt::farray<std::int32_t, 1> comps, vord{1};
  // Passed as the old list, with 0 entries, when the choice is made out of all components.
  rt::farray<std::int32_t, 1> nolist{1};
  std::int32_t mmcomp;
  // comps takes its size from the parameter and not from the member mmcomp, which is declared
  // after it and has no value yet at that point.
  explicit choice_tables(std::int32_t mmcomp_) : bset(mbncol), sset(mbncol), comps(std::max(mmcomp_, 1)), mmcomp(std::max(mmcomp_, 1)) {}
  std::int32_t dbvcsn() const { return std::max<std::int32_t>(static_cast<std::int32_t>(fvinc1::bvcstn.size()), 1); }
};

// The Command-file chooser over the condensed-plus-backsolved variables.
void choose_from_command_file(choice_tables& t, std::string_view olddes, std::string_view newdes,
                              std::string_view deflt, rt::farray_view<std::int32_t, 1> oldcom, std::int32_t noldls,
                              rt::farray_view<std::int32_t, 1> oldlis, const endogenous_list& endo,
                              rt::farray<std::int32_t, 1>& newcom, std::int32_t& nnewls,
                              rt::farray<std::int32_t, 1>& newlis, std::int32_t& totalc, rt::text_ref errmes) {
  namespace n = nbngcom1;
  rt::ftext<77> sbtdes(" ");
  // The lists being chosen from (oldcom, oldlis) and the endogenous ones are separate arguments:
  // for the XAC-retained choice the first are all components while endo still gives the endogenous
  // ones.
  cmchss(olddes, newdes, deflt, t.numbvc, rt::text_array_view(fvinc1::bvcnam), fvinc1::bvcncp, t.mmlist, "MMLIST",
         oldcom, noldls, oldlis, endo.bndcmp, endo.tndlst, fvinc5::endlst, newcom, nnewls, newlis, totalc,
         kRetainedListsLineLength, t.mbncol, t.bset, t.mbncol, t.sset, t.mmcomp, "MMCOMP", t.comps, true, n::numst,
         n::numst, rt::text_array_view(n::stnam), fvinc1::bvcnin, t.dbvcsn(), fvinc1::bvcstn, kxcm::mmcmch, kxcm::cmch,
         kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, sbtdes.ref(), true, n::ssz, n::stelst, n::sttp, n::stadd,
         std::max<std::int32_t>(static_cast<std::int32_t>(fvinc3::stel.size()), 1), rt::text_array_view(fvinc3::stel),
         n::numss, n::numss, n::ssltsn, n::ssbgsn, n::ssios, n::ssmpst, fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp,
         true, rt::text_array_view(fvinc1::bvclvn), errmes);
  retained_lists_stop_on_error(errmes);
}

// The terminal chooser (ways a, m, 1, f, s, L, w).
void choose_at_terminal(choice_tables& t, std::string_view olddes, std::string_view newdes,
                        rt::farray_view<std::int32_t, 1> oldcom, std::int32_t totold,
                        rt::farray_view<std::int32_t, 1> oldlis, rt::farray<std::int32_t, 1>& newcom,
                        std::int32_t& totnew, rt::farray<std::int32_t, 1>& newlis, std::int32_t& totalc,
                        rt::text_ref errmes) {
  namespace n = nbngcom1;
  std::int32_t nvch = 0;
  chss(olddes, newdes, "am1fsLw", t.numbvc, rt::text_array_view(fvinc1::bvcnam), fvinc1::bvcncp, t.mmlist, "MMLIST",
       oldcom, totold, oldlis, newcom, totnew, newlis, totalc, kRetainedListsLineLength, t.mbncol, t.bset, t.mbncol,
       t.sset, true, n::numst, n::numst, rt::text_array_view(n::stnam), t.numbvc, fvinc1::bvcnin, t.dbvcsn(),
       fvinc1::bvcstn, false, 1, t.vord, nvch, true, n::ssz, n::stelst, n::sttp, n::stadd,
       std::max<std::int32_t>(static_cast<std::int32_t>(fvinc3::stel.size()), 1), rt::text_array_view(fvinc3::stel),
       n::numss, n::numss, n::ssltsn, n::ssbgsn, n::ssios, n::ssmpst, fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp,
       errmes);
  retained_lists_stop_on_error(errmes);
}

}  // namespace

bool xac_list_wanted(std::int32_t nmsts0) { return nmsts0 > 1 || ngdebg::debg(1) != 0; }

void ngssim_retained_lists(const endogenous_list& endo, std::int32_t nmsts0, bool svslx, std::int32_t mmcomp,
                           retained_lists& out, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRetainedListsName);
  choice_tables t(mmcomp);
  // At least one element each, so the arrays can be allocated and passed on even when numbvc or
  // mmlist is 0.
  const std::int32_t nv = std::max(t.numbvc, 1), nl = std::max(t.mmlist, 1);
  bool iscmdf = false, isrec = false;
  kxcmdf(iscmdf, errmes);
  // Releasing the arrays first lets the same `out` be filled again by a later call.
  out.cumrespointer.deallocate();
  out.cndlst.deallocate();
  out.slxcmp.deallocate();
  out.slxlst.deallocate();
  out.cumrespointer.allocate(nv);
  out.cndlst.allocate(nl);
  out.slxmade = false;
  out.tcend = out.tslx = 0;

  // The cumulatively-retained endogenous components, chosen out of the
  // endogenous ones.
  std::int32_t tcnlst = 0;
  if (iscmdf) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n CUMULATIVELY-RETAINED ENDOGENOUS\\n --------------------------------\\n)");
    choose_from_command_file(t, "endogenous", "cumulatively-retained endogenous", "a", endo.bndcmp, endo.tndlst,
                             fvinc5::endlst, endo, out.cumrespointer, tcnlst, out.cndlst, out.tcend, errmes);
  } else {
    // Only a non-empty choice leaves this loop. An empty one is asked again if kxrec reports
    // recovery mode, and otherwise ends the run, since further input could not be trusted to
    // answer the repeated question.
    for (;;) {
      choose_at_terminal(t, "endogenous", "cumulatively-retained endogenous", endo.bndcmp, endo.tndlst,
                         fvinc5::endlst, out.cumrespointer, tcnlst, out.cndlst, out.tcend, errmes);
      if (out.tcend > 0) break;
      kx_output::kx_to_out_1('t', 0, R"(\\n At least one component must be cumulatively-retained endogenous.)");
      kxrec(isrec, errmes);
      if (!isrec)
        retained_lists_stop("E-Unexpected input in non-recovery mode", termination::inp_non_recov_err_id, errmes);
      kx_output::kx_to_out_1('t', 0, " Please respond again.");
    }
  }
  fvinc5::tcnlst = tcnlst;

  // The XAC-retained components, only when the run can extrapolate or the
  // debug option asks for them.
  fvinc5::tsxlst = 0;
  // On this return slxmade is false, both XAC counts are 0 and slxcmp and slxlst are unallocated,
  // so slxmade must be tested before those arrays are indexed.
  if (!xac_list_wanted(nmsts0)) return;
  out.slxcmp.allocate(nv);
  out.slxlst.allocate(nl);
  out.slxmade = true;
  std::int32_t tsxlst = 0;
  if (iscmdf) {
    // Full counts bvcncp with an empty old list mean that every component may be chosen, exogenous
    // ones too. With no statement, the default "d" gives the endogenous list.
    choose_from_command_file(t, "all", "XAC-retained", "d", fvinc1::bvcncp, 0, t.nolist, endo, out.slxcmp, tsxlst,
                             out.slxlst, out.tslx, errmes);
  } else if (svslx) {
    choose_at_terminal(t, "all", "XAC-retained", fvinc1::bvcncp, 0, t.nolist, out.slxcmp, tsxlst, out.slxlst,
                       out.tslx, errmes);
  } else {
    // Without a question the endogenous list is copied as it stands.
    eqptr(t.numbvc, endo.bndcmp, t.mmlist, endo.tndlst, fvinc5::endlst, out.slxcmp, tsxlst, out.slxlst, errmes);
    out.tslx = 0;
    // The total adds up the counts and not the list entries, because a wholly chosen variable has
    // a count but no entries. Counts 3, 4 and 0 give 7 components although the list holds just 3
    // entries.
    for (std::int32_t i = 1; i <= t.numbvc; ++i) out.tslx += out.slxcmp(i);
    kx_output::kx_to_out_3('t', 0, R"(\\n  Total number (of components) chosen to\\n   be XAC-retained is )",
                           std::to_string(out.tslx), R"(.\\n)");
  }
  fvinc5::tsxlst = tsxlst;
}

void ngssim_verbal_description(const method_values& stated, const method_values& current, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRetainedListsName);
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  // Both readers take an array of lines here; this one is passed with a count of 0.
  rt::farray<verbal_description::line_t, 1> unused(1);
  if (iscmdf) {
    zbvdcf(0, "MMDES1", rt::text_array_view(unused), 0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
           kxcm::ncm, stated.method, stated.nmstsl, stated.mstsl, stated.nsint, stated.autacc, errmes);
  } else {
    vbdsc(0, 0, rt::text_array_view(unused), current.method, current.nmstsl, current.mstsl, current.nsint,
          current.autacc, errmes);
  }
  // Covers both routes: a Command file without a verbal description statement, for example, ends
  // the run here with the reader's message.
  retained_lists_stop_on_error(errmes);
}
