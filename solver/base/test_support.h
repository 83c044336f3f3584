// Helpers for tests of the solver library: a fresh run state with the
// terminal and error stream captured, and the exit code of a stop.
//
//   kx_testing::fresh_run run;                     // state reset, output captured
//   int code = kx_testing::exit_code_of([] { termination::kxstop(e); });
//   EXPECT_THAT(run.out_lines(), Contains(" (The program has completed without error.)"));
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/warning_count.h"
#include "solver/cmf/nbunits.h"
#include "solver/model/axs_splitting.h"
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
#include "solver/model/ngcallbacks.h"
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxcda.h"
// modules table and nbcddec
#include "solver/model/nbcddec.h"
#include "solver/model/table.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/run_control.h"

namespace kx_testing {

// Resets the module state of the base layer and the run control to what
// start-up leaves (no log, program "NGPROG").
inline void reset_base_state() {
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
  // modules table and nbcddec
  table::reset_state();
  nbcddec::reset_state();
  // set expressions, simulation arrays, table operations
  ngbas1::reset_setexp();
  fvinc5::reset_state();
  ngmemwf::reset_work_files();
  kxrun_unset();
  kxrun_defaults("NGPROG");
}

// Splits captured text into lines (without their line ends).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::string::size_type from = 0;
  while (from < text.size()) {
    auto at = text.find('\n', from);
    if (at == std::string::npos) at = text.size();
    v.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return v;
}

// A fresh run state for one test, with the terminal and the error stream
// written into buffers. The sinks go back to the real streams afterwards.
class fresh_run {
 public:
  fresh_run() {
    reset_base_state();
    kx_output::state.terminal = &out_;
    kx_output::state.error = &err_;
  }
  ~fresh_run() { reset_base_state(); }
  fresh_run(const fresh_run&) = delete;
  fresh_run& operator=(const fresh_run&) = delete;

  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }
  std::vector<std::string> out_lines() const { return lines_of(out_.str()); }
  std::vector<std::string> err_lines() const { return lines_of(err_.str()); }
  void clear() {
    out_.str("");
    err_.str("");
  }

 private:
  std::ostringstream out_;
  std::ostringstream err_;
};

// Runs `body` and returns the exit code of the stop it made, or -1 when it
// returned without stopping.
template <class F>
int exit_code_of(F&& body) {
  try {
    body();
  } catch (const rt::ProcessExit& e) {
    return e.code();
  }
  return -1;
}

}  // namespace kx_testing
