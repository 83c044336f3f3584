// The reset behind kx_testing::fresh_run. It lives in one source file so
// that a change to a module's state recompiles only this file, not every test.
#include "solver/base/test_support.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/warning_count.h"
#include "solver/base/nbunits.h"
// extra Command-file statements
#include "solver/cmf/extra_commons.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/formula_rewriter.h"
#include "solver/model/fvinc3.h"
// element stores, condensed tables
#include "solver/model/fvinc.h"
#include "solver/model/fvinc6.h"
// the solver's work arrays
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/fvinc8.h"
#include "solver/model/kxaccsum.h"
#include "solver/model/kxcwk.h"
#include "solver/model/kxiwk.h"
#include "solver/model/kxrwk.h"
#include "solver/model/simres0.h"
// character-coefficient stores
#include "solver/model/fvinc4.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/psimmod2.h"
#include "solver/model/kxdup1.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbstack.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/ngcallbacks.h"
// arithmetic-error and assertion reports
#include "solver/model/aritherror.h"
// --- end ---
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxcda.h"
// run flags of the set statements
#include "solver/model/fvinc1_run_flags.h"
// modules table and nbcddec
#include "solver/model/nbcddec.h"
#include "solver/model/table.h"
// actual file names, subset information
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/ss_info.h"
// --- coefficient sizes, allocation and memory control ---
#include "solver/model/coefficient_allocation.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/memory_control.h"
#include "solver/sim/pass_flags.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
// --- end ---
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"
// run state of the multi-step driver, post-simulation passes, /sh0x/
#include "solver/model/sh0x.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/steps/ngcsm2.h"
#include "solver/runstate/cplog4.h"
// set mappings: the run-wide "Map Checks" record
// set mappings: the run-wide "Map Checks" record and the terminal-data unit
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/sets/mapping_methods.h"
// --- data files: later owners' state (/cplog1/, /cplog1a/, /dolevl/) ---
#include "solver/model/dolevl.h"
#include "solver/runstate/cplog1.h"
// --- end ---
// --- data files d: debug options, servant state and run-file units ---
#include "solver/runstate/ngun1.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/mslave.h"
#include "solver/print/ngslc.h"
#include "solver/runstate/ngaal.h"
// --- end data files d ---
// closure and shocks
#include "solver/closure/verbal_description.h"

namespace kx_testing {

void reset_base_state() {
  kx_output::reset_state();
  kx_callinfo::cinfo = kx_callinfo::callinfo{};
  termination::warning_count = {};
  termination_types::destroy_file_termination_type();
  termination_types::state = termination_types::State{};
  kxbas1_variables::state = kxbas1_variables::State{};
  nbunits::infun = 0;
  nbunits::eltun = 0;
  nbunits::recun = 0;
  nbsdec::state = {};
  nbpflags::state = {};
  kxdup1::reset_state();
  kxcda_state::state = {};
  nbngcom1::reset_state();
  fvinc3::reset_state();
  // element stores, condensed tables
  fvinc6::reset_state();
  fvinc1::reset_condensed_tables();
  // the solver's work arrays
  fvinc8::reset_state();
  kxcwk::reset_state();
  kxiwk::reset_state();
  kxrwk::reset_state();
  kxaccsum::reset_state();
  fvinc1b::reset_state();
  fvcomp::reset_state();
  fvinc5b::reset_state();
  simres0::reset_state();
  // character-coefficient stores
  fvinc4::reset_state();
  psimmod2::reset_state();
  ngmemwf::coeffmemalloc = ngmemwf::updatedcoeffmemalloc = 0;
  ngcallbacks::reset_state();
  axs_splitting::reset_state();
  // formula rewriter stacks
  nbstack::reset_state();
  nbfvim::reset_state();
  nbrw = {};
  // arithmetic-error and assertion reports: the current action, the count
  // of failing elements and the values file's header count
  aritherror::state = aritherror::State{};
  ngbas1::reset_failure_counts();
  // --- end ---
  // modules table and nbcddec
  table::reset_state();
  nbcddec::reset_state();
  // set expressions, simulation arrays, table operations
  ngbas1::reset_setexp();
  fvinc5::reset_state();
  ngmemwf::reset_work_files();
  // memory estimates and coefficient totals of the memory reports
  ngmemwf::reset_memory_estimates();
  coefficient_totals::reset_state();
  // run state of the multi-step driver, post-simulation passes, /sh0x/
  ngrun1::reset_state();
  psimmod1::reset_state();
  sh0x = {};
  ngcsm2_given::reset_state();
  cplog4 = {};
  // run flags of the set statements, top of the element-name store
  fvinc1::reset_run_flags();
  fvinc1::tpstel = 0;
  // set mappings: the run-wide "Map Checks" record and the terminal-data unit
  mapping_methods::reset_state();
  fvinc1::rdtun = 0;
  reset_pass_flags();
  // actual file names, subset information
  actual_file_names::reset_state();
  ss_info::reset_state();
  // closure and shocks
  verbal_description::reset_state();
  // --- coefficient sizes, allocation and memory control ---
  nbngcom1::maxdimptrngprog = 7;
  nbngcom1::reset_coefficient_memory();
  ngbas1::reset_memory_modes();
  ngbas1::progscratchdir = "";
  ngrcw1 = {};
  ngrcw2 = {};
  ngrun1::wrcvl = false;
  memory_control::reset_state();
  // --- end ---
  // --- data files: later owners' state (/cplog1/, /cplog1a/, /dolevl/) ---
  cplog1 = {};
  cplog1a = {};
  dolevl = {};
  // --- end ---
  // --- data files d: debug options, servant state and run-file units ---
  ngdebg::debg.fill(0);
  mslave::state = {};
  ngun1 = {};
  cplog7 = {};
  ngslc1 = {};
  // --- end data files d ---
  // --- what the homogeneity checks read: the checks asked for, the
  // precision of the coefficients, the Solution file and the condensed
  // system's counts ---
  ngbas1::homotypetocheck = ngbas1::autohomosimtodo = ' ';
  ngbas1::usedoublec = false;
  ngbas1::slnfil = "";
  fvinc1::totrow = fvinc1::totcol = fvinc1::numcvc = 0;
  fvinc1::pgdsim = false;
  // --- end ---
  // --- extra Command-file statements: the parsers' shared blocks ---
  fvl1 = {};
  nssbfi = {};
  nbieos = {};
  nbsrwd1 = {};
  // --- end ---
  kxrun_unset();
  kxrun_defaults("NGPROG");
}

}  // namespace kx_testing
