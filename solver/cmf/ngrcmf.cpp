/*
 * Reads a Command file against a table of the statement forms it may contain, and is called twice
 * for each file. input_options builds the table and ngrcmf hands it to cmrdf, which does the
 * reading and keeps its results outside this code. The preliminary call returns whatever it found,
 * so that the caller can set up storage before the full call. The full call stops the program if
 * the file has an error; otherwise it frees the stored lines, so it must be the last reader of
 * them.
 */
#include "solver/cmf/ngrcmf.h"

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/run_control.h"

// Each entry is one statement form. Words joined by | are alternatives, so "log file|only = * ;"
// admits both `log file = a.log ;` and `log only = b.log ;`. A new form needs room under MSCMD and
// must fit the 256 characters of a table row; the longest now, for complementarity, has a little
// over 210.
std::vector<std::string> input_options() {
  // Debug switch 130 adds path to the method statement. The entry is replaced, not added, so the
  // number and order of the forms are the same either way.
  const bool debg130 = ngdebg::debg(130) != 0;
  return {
      "equations file = * ;",
      "solution file = * ;",
      "exogenous ... ;",
      "endogenous ... ;",
      "rest exogenous|endogenous ;",
      "use environment|lu|equations|slc|bcv file * ;",
      "take closure from environment|lu|solution file * ;",
      "modify closure from environment|lu|solution file * ;",
      "swap ... ;",
      "cumulatively-retained endogenous ... ;",
      "shock ... ;",
      "threshold parameter = * ;",
      "save environment|LU file * ;",
      "verbal description = ... ;",
      debg130 ? "method = johansen|euler|midpoint|GRAGG|newton|path ;" : "method = johansen|euler|midpoint|GRAGG|newton ;",
      "steps = ... ;",
      "SSL = NONE|all|last ;",
      "SUP = NONE|all|last ;",
      "display file|width|length|decimals = * ;",
      "extrapolation accuracy file = yes|NO ;",
      "file * = * ;",
      "updated file|terminal|formula ... ;",
      "intermediate file|extra * = * ;",
      "model = * ;",
      "version = * ;",
      "identifier = ... ;",
      "XAC-retained ... ;",
      "log file|only = * ;",
      "simulation = YES|no|analyse-closure|policy-closure-analyse ;",
      "CPU = yes|each-action|NO ;",
      "EAA = yes|NO ;",
      "NRP = yes|NO ;",
      "NEQ = yes|NO ;",
      "NDS = yes|NO ;",
      "NWR = yes|NO ;",
      "NUD = yes|NO ;",
      "NIR = yes|NO ;",
      "IZ1 = yes|NO ;",
      "KZ2 = yes|NO ;",
      "DWS = yes|NO ;",
      "RQF = * ;",
      "TWC = yes|NO ;",
      "NWE = yes|NO ;",
      "subintervals = * ;",
      "Auxiliary files = * ;",
      "BCV file = * ;",
      "NSC = yes|NO ;",
      "DPN = yes|NO ;",
      "D1C = yes|NO ;",
      "DOI = yes|NO ;",
      "NEL = yes|NO ;",
      "NSE = yes|NO ;",
      "M28 = yes|NO ;",
      "xwrite ... ;",
      "xdisplay ... ;",
      "xfile ... ;",
      "xset ... ;",
      "xsubset ... ;",
      "NAS = yes|NO ;",
      "NWT = yes|NO ;",
      "SUI = yes|NO ;",
      "automatic accuracy = yes|NO ;",
      "accuracy figures|percent|criterion = * ;",
      "minimum subinterval length|fails = * ;",
      "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
      "scale equations = yes|NO ;",
      "statements to shock variable with none exogenous are ok = yes|NO ;",
      "debug options = ... ;",
      "levels results = YES|no ;",
      "closure information file = * ;",
      "SVI file = * ;",
      "start with * = * ;",
      "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
      "ashock ... ;",
      "assertions = YES|no|warn ;",
      "subtotal ... ;",
      "slc file|system_coefficients = YES|no ;",
      "xtransfer ... ;",
      "tshock ... ;",
      "duplicate headers = DELETE|keep|warn|ignore ;",
      "randomize = YES|no ;",
      "set elements read style = NIMRO|flexible ;",
      "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance = ... ;",
      "auto_shocks = YES|no ;",
      "CVL file|system_coefficients = * ;",
      "UDC file = * ;",
      "AVC file = * ;",
      "final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|tpercent_change ... ;",
      "structurally singular solve modified equations = yes|NO ;",
      "initialise|initialize coefficients = * ;",
      "share_memory ... ;",
      "KestranLU = YES|no ;",
      "KXLUSearchDepth = * ;",
      "KXLUEpsColFilter = * ;",
      "KXLUTreatAsZero = * ;",
      "KXLUThresholdReuseU = * ;",
      "KXLUOptimize = * ;",
      "KXLUMaxColDense = * ;",
      " = YES|no ;",
      "Markowitz pivots in MA48 = yes|NO ;",
      "ma48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
      "Newton shock|steps-per-euler|extra-steps-at-end = * ;",
      "report Newton errors|min_error = * ;",
      "xpostsim ... ;",
      "arithmetic problems = fatal|warn ;",
      "LU decompose transpose = yes|NO ;",
      "postsim = YES|no ;",
      "WHS = YES|no ;",
      "ESH = yes|NO ;",
      "servants = no|1|2 ;",
      "condensation information file = * ;",
      "submatrix nonzeros information file = * ;",
      "pivots ... ;",
      "base analyse-closure file = * ;",
      "WriteHAV2 = Never|Always|IfNeeded ;",
      "homogeneity check|simulation = real|nominal ;",
      "WriteHAV3 = Never|Always|IfNeeded ;",
      "data job min|low memory = YES|no ;",
      "threads = * ;",
      "tear-case = * ;",
      "mc66-blocks = * ;",
  };
}

// A prelim of 1 asks for the preliminary pass; any other value gives the full one. The table is
// built afresh in both, so debug switch 130 should not change between them.
void ngrcmf(std::int32_t prelim, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGRCMF");
  const std::vector<std::string> list = input_options();
  // Checked before cmrdf sees the table. A list of exactly MSCMD entries is still accepted.
  if (static_cast<std::int32_t>(list.size()) > MSCMD) {
    errmes = "E-MSCMD too small";
    termination::error_stop("NGRCMF", errmes, termination::kInternalError);
    return;
  }
  const auto n = static_cast<std::int32_t>(list.size());
  rt::farray<rt::ftext<256>, 1> table(n);
  // The table counts from 1 and the vector from 0, so row 1 takes list[0] and row n takes list[n -
  // 1].
  for (std::int32_t k = 1; k <= n; ++k) table(k) = list[static_cast<std::size_t>(k - 1)];
  bool ok = false;
  cmrdf(0, n, table, prelim == 1, ok, errmes);
  // Errors are not acted on in this pass: ok is ignored and the stored lines are kept, because the
  // second pass still has to read them.
  if (prelim == 1) return;
  if (!ok) {
    kx_output::kx_to_out_1('t', 0, R"(\\n There is at least one error in your Command file.)");
    // 'n' stands for no log. It is set beforehand so that the test below has a defined value
    // whatever kxlog does.
    char logch = 'n';
    std::int32_t logun = 0;
    kxlog(logch, logun, errmes);
    // The user is sent to the log only if there is one to look at; without it, the general message
    // stands alone.
    if (logch != 'n') {
      kxiefn(0, logun, "To see the error(s), look at the LOG file", errmes);
      kx_output::kx_to_out_1('t', 0, "(Search for %% in this LOG file.)");
    }
    // Set after the calls to kxlog and kxiefn, which are handed the same errmes, so the stop
    // reports this text and not something they left in it.
    errmes = "E-Error in command file input";
    termination::error_stop("NGRCMF", errmes, termination::kError);
    return;
  }
  // After a good full pass the lines must still be held. If they are not, the run ends with the
  // deallocation code instead of trying to free them.
  if (!kxcm::cmflines.allocated()) {
    termination::error_stop("NGRCMF", errmes, termination::kDeallocationError);
    return;
  }
  kxcm::cmflines.deallocate();
  // Both numbers go to zero together with the storage, so later code does not take the freed lines
  // as still present.
  kxcm::numcmflines = 0;
  kxcm::dimcmflines = 0;
}
