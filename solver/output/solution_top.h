// The set-up of a simulation and the top of its Solution file: the table of
// all the model's variables, the model identity, the verbal description, the
// closure and the shocks over the condensed and backsolved variables, the
// answers that say which solutions follow, the cumulatively-retained
// endogenous list, the sets and subsets and the description of the condensed
// and backsolved variables; and the CND work file, from which the end-of-run
// writers take the retained lists.
//
// The generated main program calls `ngssim` once per run on the first pass
// of the first multi-step solution of the first subinterval ("all", or
// "notstss" when post-simulation work follows) and, with post-simulation
// work, once more with "juststss" in the third post-simulation pass, so that
// the sets reach the file after the post-simulation statements completed
// them:
//
//   ngssim(psimmod1::dopostsim ? "notstss" : "all", fvinc1::fmrhsc, ssl, autacc, errmes);
//   ...
//   ngssim("juststss", fvinc1::fmrhsc, ssl, autacc, errmes);   // third post-simulation pass
//
// The Solution file is open on ngun1.slnun in the run's Solution-file form
// (kxbas1_variables::state.programslfilewritetype): "ha", a Header Array
// file, or "4b", a sequential file of records, in which the items that both
// forms hold as headers are written as a name record followed by "4b" data
// records.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The lists ngssim makes for the Solution file, one count per condensed or
// backsolved variable: exogenous, endogenous and shocked counts (the lists
// themselves are the run's exlst, endlst and shlst), and the
// cumulatively-retained endogenous list (counts `cumrespointer`, entries
// `cndlst`, fvinc5::tcnlst of them, `tcend` components) and the XAC-retained
// list (`slxcmp`, `slxlst`, fvinc5::tsxlst, `tslx`), made only when
// `slxmade`. The list arrays have room for fvinc5::mmlist entries.
struct ngssim_lists {
  rt::farray<std::int32_t, 1> bexcmp, bndcmp, bshcmp;
  rt::farray<std::int32_t, 1> cumrespointer, cndlst, slxcmp, slxlst;
  std::int32_t tcend = 0, tslx = 0;
  bool slxmade = false;
};

// Steps of the set-up that ngssim calls at their places. Each is the routine
// named after it by default (`direct_*`); a test may put another in its
// place. A step left empty stops the run as an internal error.
namespace ngssim_steps {
// Makes the retained lists in `lists` (from the endogenous counts bndcmp) and
// reads the verbal description (module verbal_description), with the
// multi-step solutions as the Command file stated them (/cpin1/, /cpch1/,
// /cplog4/) and the current ones (fvinc1::method, fvinc5::nmstsl, mstsl,
// `autacc`). `iscmdf` a Command file is in use, `isrec` recovery mode.
void direct_retained_lists(ngssim_lists& lists, bool iscmdf, bool isrec, bool autacc, rt::text_ref errmes);
// Policy-closure analysis: replaces the run's shocks (fvinc1::shcomp,
// fvinc5::shlst, tshlst, shock, tshock) by the markers against the base run.
void direct_replace_shocks(bool iscmdf, rt::text_ref errmes);
// Analyse-closure runs: marks the Solution file (ngun1.slnun), closes and
// keeps it and ends the run.
void direct_end_analyse_closure(rt::text_ref errmes);

inline std::function<void(ngssim_lists& lists, bool iscmdf, bool isrec, bool autacc, rt::text_ref errmes)>
    retained_lists = direct_retained_lists;
inline std::function<void(bool iscmdf, rt::text_ref errmes)> replace_shocks = direct_replace_shocks;
inline std::function<void(rt::text_ref errmes)> end_analyse_closure = direct_end_analyse_closure;

// Puts the routines back in place of every step.
inline void use_direct_steps() {
  retained_lists = direct_retained_lists;
  replace_shocks = direct_replace_shocks;
  end_analyse_closure = direct_end_analyse_closure;
}
}  // namespace ngssim_steps

// What ngssim keeps between calls: the top of the Solution file has been
// written (never cleared in a run).
struct ngssim_saved_t {
  bool wrtpsl = false;
};
inline ngssim_saved_t ngssim_saved;

// The argument counts (fvinc1::bvcnin) and argument set numbers
// (fvinc1::bvcstn, room fvinc1::dbvcsn) of the condensed and backsolved
// variables, in variable-number order.
void ngbvc1(rt::text_ref errmes);

// `action` "all", "notstss" (all but the sets and subsets) or "juststss"
// (only the sets and subsets); `ssl` the Command file's SSL setting ("n" no
// separate multi-step solutions kept); `autacc` automatic accuracy. The top's
// shocks (SHOC) are the simulation's totals, read back from the shock work
// file whenever it is open (or `lhrhdn`), whatever share of them the pass
// holds; `lhrhdn` (the pass formed its shock side at once) leaves the totals
// in fvinc5::shock, otherwise the pass's shares are put back after the top.
void ngssim(std::string_view action, bool lhrhdn, std::string_view ssl, bool autacc, rt::text_ref errmes);
